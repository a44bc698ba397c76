#pragma once

#include <memory>
#include <vector>

#include "engine/core/CRefPtr.h"
#include "game/config/GNodeClass.h"
#include "game/play/GPlayScreenNames.h"
#include "game/scenes/GBaseSceneNode.h"
#include "game/scenes/IGamePlayScreen.h"

namespace oskel {
class TabSceneNode;
struct SSceneContract;
}  // namespace oskel

namespace brasquel {

class GBuildingNode;
class GGameLevelScene;
class GPlayBuildMenus;
class GPlayEnd;
class GPlayGoals;
class GPlayHud;
class GPlayInfo;
class GPlayLotPanels;
class GPlayOfferTabs;
class GPlayPart;
class GTutorialController;
class ITutorial;

// The play screen: the scene that lies over the level world while a level runs. It starts the
// level it is handed and runs it every frame (its clock, alarms, music, pending actions, focus
// and pause, the tutorial and the objective hints), and owns the parts that show the level: the
// HUD counters, the goals, the build menus, the offer tabs, the lot pages, the info and hover,
// and the level's end. Once its scene file is loaded each part binds its own nodes; the screen
// hands the level's game events to the parts and offers them the player's presses and hovers in
// turn. Everything it shows is drawn by its child nodes.
class GGamePlayScene : public GBaseSceneNode, public IGamePlayScreen {
    OSKEL_DECLARE_EVENT_MAP()

public:
    // The play screen's frame-update period.
    static constexpr oskel::u32 UpdatePeriod = 20;
    // The actions the next frame carries out, left by the last scene change.
    enum EPendingAction : oskel::s32 {
        PendingNone = 0,
        PendingShowObjectives = 1,
        PendingStartTutorial = 2,
        PendingCheckLevelEnd = 3,
    };
    GGamePlayScene(const oskel::CCreationContext& context, oskel::BaseNode* parent = nullptr,
                   oskel::SceneManager* manager = nullptr);
    ~GGamePlayScene() override;

    BRASQUEL_NODE_CLASS()
    void onLoaded() override;

    // ---- Level start, frame and flow ----
    bool loadLevel(const oskel::stringc& folder, oskel::SceneNode* level) override;
    // The box that tells the player of a level refused for refused records names this many of
    // each file's records ("..." for the rest); the log line names them all.
    static constexpr size_t NoticeRecordsPerFile = 1;
    oskel::stringc getRefusedRecords() const override { return m_refusedRecords; }
    bool isLevelMusicPlaying() const override;
    void playLevelMusic() override;
    oskel::CNameId getLevelMusicCue() const override;
    bool onUpdate(oskel::u32 periodMs) override;
    bool onSceneChangeStarted(oskel::CEvent* event) override;
    bool onSceneChangeFinished(oskel::CEvent* event) override;
    bool onKeyUp(oskel::CEvent* event) override;
    bool onNodeUnfocused(oskel::CEvent* event) override;
    // Losing the window's activation pauses the level's sounds and, during play, opens the
    // in-game menu and draws a frame at once. Never taken.
    bool onWindowActivation(oskel::CEvent* event) override;
    void stopTutorial();

    // ---- Game events ----
    bool onDayEnded(oskel::CEvent* event);
    bool onBuildingBuilt(oskel::CEvent* event);
    bool onBuildingIncome(oskel::CEvent* event);
    bool onResourcesReturned(oskel::CEvent* event);
    // The level's counters, lots or goals changed: every part refreshes.
    bool onLevelChanged(oskel::CEvent* event);
    // The selected lot's page shown, its sounds switched and the preview kept.
    bool onBuildingSelected(oskel::CEvent* event);
    // The level's completion notice ends the level (not forced); true. Any other event of the
    // notice's id is not taken.
    bool onLevelFinished(oskel::CEvent* event);

    // ---- Presses and hovers, offered to the parts in turn ----
    // Over the objective hint's bubble (its guide or its speech bubble) a move hovers nothing
    // below, and a press closes the hint and goes on to the game menu's controls below it, never
    // to the town; other input goes on to the children. A move onto the game menu leaves the
    // town's lots.
    bool routeToChildren(oskel::u32 mode, oskel::CEvent* event) override;
    bool onNodePressed(oskel::CEvent* event) override;
    // The box of a failed save at the level's end is closed: the level's end goes on.
    bool onMessageBoxResult(oskel::CEvent* event) override;
    bool onListItemPressed(oskel::CEvent* event) override;
    bool onListItemHovered(oskel::CEvent* event) override;
    bool onNodeHovered(oskel::CEvent* event) override;
    bool onNodeUnhovered(oskel::CEvent* event) override;

    // Runs the selection handler for the building as if it had just been selected again.
    void reselectBuilding(GBuildingNode* building);
    // The build lists, offer tabs, lot pages and status page refreshed for the level.
    void refreshPanels();
    // Whether the objective hint window shows a hint now (a press would close it).
    bool isHintShowing() const;

    // ---- The parts (the level's end, its results and achievements: `end()`) ----
    GPlayHud& hud() const { return *m_hud; }
    GPlayGoals& goals() const { return *m_goals; }
    GPlayBuildMenus& buildMenus() const { return *m_buildMenus; }
    GPlayOfferTabs& offerTabs() const { return *m_offerTabs; }
    GPlayLotPanels& lotPanels() const { return *m_lotPanels; }
    GPlayInfo& info() const { return *m_info; }
    GPlayEnd& end() const { return *m_end; }

    // ---- What tests and the walks read ----
    GGameLevelScene* getLevelScene() const { return m_levelScene.get(); }
    oskel::s32 getPendingAction() const { return m_pendingAction; }
    oskel::BaseNode* getHintWindow() const { return m_hintWindow.get(); }
    // The running tutorial as the play screen made it, or none.
    GTutorialController* getTutorialController() const;
    // The level folder's step file.
    static constexpr const char* TutorialFile = "Tutorial.xml";
    // What the code binds in its scene file (the names table's bound nodes).
    static const oskel::SSceneContract& contract();

protected:
    // ---- Bound nodes (borrowed from the scene tree; null when missing) ----
    oskel::BaseNode* m_internalScene = nullptr;
    oskel::BaseNode* m_gameMenu = nullptr;
    oskel::TabSceneNode* m_actionsTabScene = nullptr;
    // The pages of the actions tab scene, which the parts fill.
    oskel::BaseNode* m_tabs[playnames::TabCount] = {};

    // ---- Flow ----
    oskel::CRefPtr<GGameLevelScene> m_levelScene;
    oskel::CRefPtr<ITutorial> m_tutorial;
    oskel::CRefPtr<oskel::BaseNode> m_hintWindow;
    oskel::s32 m_hintCountdown = 0;
    std::vector<oskel::stringw> m_shownHints;
    // Whether the shown hint has looked for the pointer resting where it opened.
    bool m_hintPointerChecked = true;
    bool m_objectivesShown = false;
    bool m_tutorialStarted = false;
    bool m_musicStarted = false;
    bool m_alarmOn = false;
    bool m_entered = false;
    // The level's clock and sounds were stopped for a box over the screen.
    bool m_stoppedForNotice = false;
    oskel::s32 m_musicCue = -1;
    // The shared tables' refused records the last loadLevel refused its level for.
    oskel::stringc m_refusedRecords;
    oskel::s32 m_pendingAction = PendingNone;

    // The level's clock and alarms for the running level.
    void updateClock();
    // Shows, keeps or closes the hint window after the elapsed time.
    void updateHintWindow(oskel::u32 elapsedMs);
    // Closes the objective hint when it shows one (its countdown restarts at the next frame).
    void closeHint();
    // Whether the point lies on the shown hint's bubble or its guide.
    bool isOverHint(oskel::s32 x, oskel::s32 y) const;
    // Takes the hover from every control below the hint.
    void unhoverBelowHint();
    // Takes the hover from the town's lots while the pointer is over the game menu.
    void leaveTownUnderMenu();
    // Carries out the pending action; true when there was one.
    bool runPendingAction();
    // The developer key's effect on the level; false for another key.
    bool runDeveloperKey(oskel::u32 key, bool shift);
    void openObjectives();
    // Makes, loads and switches the tutorial as the player's settings ask, and puts it before
    // the handlers of the play screen, the level, the actions tab scene and every lot.
    void setUpTutorial(const oskel::stringc& folder);
    // The skip button's press: false for another control's name.
    bool pressSkipTutorial(oskel::s32 name);
    // A box over the screen stops the running level's clock and sounds; its close starts again
    // what it stopped, and only that (a level held still before it stays still).
    void onCoveredByNotice(bool covered) override;

private:
    // What the parts reach the screen through (made first, let go of last).
    class PartContext;
    std::unique_ptr<PartContext> m_context;
    // The parts, and the order in which they bind, refresh and are offered presses and hovers.
    // The info part is made first: the build menus and the lot pages ask it.
    std::unique_ptr<GPlayInfo> m_info;
    std::unique_ptr<GPlayHud> m_hud;
    std::unique_ptr<GPlayGoals> m_goals;
    std::unique_ptr<GPlayBuildMenus> m_buildMenus;
    std::unique_ptr<GPlayOfferTabs> m_offerTabs;
    std::unique_ptr<GPlayLotPanels> m_lotPanels;
    std::unique_ptr<GPlayEnd> m_end;
    std::vector<GPlayPart*> m_parts;
};

}  // namespace brasquel
