#pragma once

#include "engine/scene/SceneContract.h"
#include "game/scenes/GBaseSceneNode.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

// The pause menu over the play screen: resume, restart the level, options, help, back to the
// main menu, or quit. Escape and Return resume.
class GInGameMenuScene : public GBaseSceneNode {
public:
    static constexpr const char* SceneFile = "scenes/InGameMenuScene.oscn";
    static constexpr const char* OptionsFile = "scenes/OptionsScene.oscn";
    static constexpr const char* HelpFile = "scenes/HelpScene.oscn";
    static constexpr const char* QuitFile = "scenes/QuitConfirmationScene.oscn";
    static constexpr const char* BodyNode = "Scene";
    // The ways back to the level and off to the main menu, told apart by their names when
    // pressed.
    static constexpr const char* ResumeButton = "ResumeButton";
    static constexpr const char* MainMenuButton = "MainMenuButton";
    // What the code relies on in its scene file.
    static const oskel::SSceneContract& contract();

    GInGameMenuScene(const oskel::CCreationContext& context, oskel::BaseNode* parent = nullptr,
                     oskel::SceneManager* manager = nullptr);

    BRASQUEL_GAME_SCENE_CLASS()

    bool onSceneChangeStarted(oskel::CEvent* event) override;
    bool onSceneChangeFinished(oskel::CEvent* event) override;
    bool onNodePressed(oskel::CEvent* event) override;
    // Opened over the play screen, and back on top after a screen it opened, the menu's ring
    // stands on its default button (Resume), where Return leads: the pointer that rests where a
    // button appears (the play screen's panel lies under the last ones) gives that button the
    // hover only, not the ring.
    bool routeToChildren(oskel::u32 mode, oskel::CEvent* event) override;

private:
    bool m_ringToDefault = false;
};

// Asks whether to quit: yes ends the program, no (or Escape) brings back the scene below as it
// was, without a transition.
class GQuitConfirmationScene : public GBaseSceneNode {
public:
    static constexpr const char* SceneFile = GInGameMenuScene::QuitFile;
    // The ways back to the scene below and out of the game, told apart by their names when
    // pressed.
    static constexpr const char* NoButton = "NoButton";
    static constexpr const char* YesButton = "YesButton";
    // What the code relies on in its scene file.
    static const oskel::SSceneContract& contract();

    GQuitConfirmationScene(const oskel::CCreationContext& context,
                           oskel::BaseNode* parent = nullptr,
                           oskel::SceneManager* manager = nullptr);

    BRASQUEL_GAME_SCENE_CLASS()

    bool onSceneChangeStarted(oskel::CEvent* event) override;
    bool onNodePressed(oskel::CEvent* event) override;
    bool onKeyUp(oskel::CEvent* event) override;

private:
    void stay();
};

}  // namespace brasquel
