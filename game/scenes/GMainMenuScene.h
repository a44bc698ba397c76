#pragma once

#include "engine/core/CRefPtr.h"
#include "engine/scene/SceneContract.h"
#include "game/config/GNodeClass.h"
#include "game/scenes/GBaseSceneNode.h"

namespace oskel {
class ControlNode;
class CSoundGroupManager;
class TextNode;
}  // namespace oskel

namespace brasquel {

class GLevelPaths;

// The main menu: greets the active player, plays the menu music and the street's ambience, owns
// the paths its background movers follow and sends the player on to the other screens. Entered
// from the level-completed screen it first rolls the final credits behind a back button.
class GMainMenuScene : public GBaseSceneNode {
public:
    static constexpr const char* SceneFile = "scenes/MainMenuScene.oscn";
    // The nodes the code binds below the root: the menu's body with its greeting and buttons, and
    // the background's part that rolls the credits behind a back button.
    static constexpr const char* BodyNode = "Scene";
    static constexpr const char* WelcomeTextNode = "WelcomeText";
    static constexpr const char* BackgroundNode = "BgScene";
    static constexpr const char* ActiveBackgroundNode = "ActiveBg";
    static constexpr const char* ScrollBackButton = "BackButton";
    static constexpr const char* ClipNode = "ClipNode";
    static constexpr const char* NewGameButton = "NewGameButton";
    static constexpr const char* ChangePlayerButton = "ChangePlayerButton";
    static constexpr const char* OptionsButton = "OptionsButton";
    static constexpr const char* AchievementsButton = "AchievementsButton";
    static constexpr const char* CreditsButton = "CreditsButton";
    static constexpr const char* QuitButton = "QuitButton";
    static constexpr const char* BalloonButton = "Baloon";
    static constexpr const char* SecondBalloonButton = "Baloon2";
    // The states the code plays: the slides to and from the screens over the menu, the entry
    // without a transition, the credits' roll and the back button's coming and going.
    static constexpr const char* SlideAwayState = "NavFromSlide";
    static constexpr const char* SlideInState = "NavToSlide";
    static constexpr const char* SlideBackState = "NavBackToSlide";
    static constexpr const char* NoTransitionState = "NoTransTo";
    static constexpr const char* ScrollingState = "Scrolling";
    static constexpr const char* AppearState = "Appear";
    static constexpr const char* DisappearState = "Disappear";
    // What the code relies on in its scene file.
    static const oskel::SSceneContract& contract();

    static constexpr const char* PathsFile = "scenes/BgTrafficPaths.xml";
    static constexpr const char* WelcomeKey = "MainMenu_WelcomeTxt";
    static constexpr const char* SelectPlayerFile = "scenes/SelectPlayerScene.oscn";
    static constexpr const char* QuitFile = "scenes/QuitConfirmationScene.oscn";
    static constexpr const char* LoadingLevelFile = "scenes/LoadingLevelScene.oscn";
    static constexpr const char* MapFile = "scenes/MapScene.oscn";
    // The level a new player starts with, straight from the menu.
    static constexpr const char* FirstLevelName = "level1";
    static constexpr const char* CreditsFile = "scenes/CreditsScene.oscn";
    static constexpr const char* OptionsFile = "scenes/OptionsScene.oscn";
    static constexpr const char* AchievementsFile = "scenes/AchievementsScene.oscn";
    // What the first entry of the run tells the player when their progress cannot be kept: there
    // is no data folder, or it cannot be written in.
    static constexpr const char* NoDataFolderText = "Progress_NoDataFolder";
    static constexpr const char* ReadOnlyFolderText = "Progress_ReadOnlyFolder";
    // Where the menu waits, out of sight, while the credits roll.
    static constexpr oskel::f32 ScrollShift = 1024.0f;

    GMainMenuScene(const oskel::CCreationContext& context, oskel::BaseNode* parent = nullptr,
                   oskel::SceneManager* manager = nullptr);
    ~GMainMenuScene() override;

    BRASQUEL_NODE_CLASS()
    void onLoaded() override;

    bool onSceneChangeStarted(oskel::CEvent* event) override;
    bool onSceneChangeFinished(oskel::CEvent* event) override;
    // A save that failed on the way to the menu (the player just chosen) is told over it.
    bool onUpdate(oskel::u32 periodMs) override;
    bool onStateFinished(oskel::CEvent* event) override;
    bool onNodeHovered(oskel::CEvent* event) override;
    bool onNodePressed(oskel::CEvent* event) override;
    bool onMessageBoxResult(oskel::CEvent* event) override;

    // Brings the menu back over the rolling credits and hides them; immediately: without the
    // transitions.
    void closeScroll(bool immediately);

    GLevelPaths* getBackgroundPaths() const { return m_paths.get(); }
    oskel::TextNode* getWelcomeText() const { return m_welcomeText; }
    oskel::BaseNode* getSceneNode() const { return m_sceneNode; }
    oskel::ControlNode* getScrollBackButton() const { return m_backButton; }
    oskel::BaseNode* getClipNode() const { return m_clipNode; }

private:
    void readPaths();
    void stopMenuCues();
    void resumeStreetSounds(oskel::CSoundGroupManager* groups);
    void startNewGame();
    // The first entry of the run: the player told that their progress cannot be kept, when so;
    // true while that message box is open.
    bool tellStartNotice();
    // Without a player the name entry opens over the player selection.
    void askForPlayer();

    oskel::CRefPtr<GLevelPaths> m_paths;
    oskel::TextNode* m_welcomeText = nullptr;
    oskel::BaseNode* m_sceneNode = nullptr;
    oskel::ControlNode* m_backButton = nullptr;
    oskel::BaseNode* m_clipNode = nullptr;
    // The start's message box is open: the player is asked for once it is closed.
    bool m_tellingStartNotice = false;
};

}  // namespace brasquel
