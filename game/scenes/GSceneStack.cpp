/*
 * Holds the table of rows for panels opened over a scene, with two lookups over it: panelOver
 * gives a row by its enum value, and stateOf turns a row's state name into the engine's id.
 */
#include "game/scenes/GSceneStack.h"

#include "engine/core/CNameTable.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GComicsScene.h"
#include "game/scenes/GInGameMenuScene.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GMainMenuScene.h"
#include "game/scenes/GMapScene.h"
#include "game/scenes/GSelectPlayerScene.h"

namespace brasquel::scenestack {

namespace {

// The main menu is the scene the intro goes on to.
constexpr const char* MainMenuFile = GIntroScene::NextSceneFile;

// The switch states: the engine's, the main menu's slides and its cut, the options' slide back,
// and the comics' hand-over to a mini-game.
constexpr const char* NavFrom = oskel::SceneNode::NavFromState;
constexpr const char* NavTo = oskel::SceneNode::NavToState;
constexpr const char* NavBackTo = oskel::SceneNode::NavBackToState;
constexpr const char* NavFromSlide = GMainMenuScene::SlideAwayState;
constexpr const char* NavToSlide = GMainMenuScene::SlideInState;
constexpr const char* NavBackToSlide = GMainMenuScene::SlideBackState;
// The quit panels use this no-transition state both to leave the scene below and to come back to
// it.
constexpr const char* NoTransTo = GMainMenuScene::NoTransitionState;
constexpr const char* NavBackFromSlide = "NavBackFromSlide";
constexpr const char* NavFromComics3 = "NavFromComics3";
constexpr const char* NavToComics3 = GLoadingLevelScene::FromComicState;

// Indexed by EPanelOver, so the rows must stay in the enum's order, one per value, 18 in all. Only
// the main menu's options row names its own back-from state, and only the comics row leaves the
// scene below out of sight. The rows for the completed level and the completed mini-game have no
// back-to state.
const SPanelOver Panels[PanelOverCount] = {
    {MainMenuFile, GMainMenuScene::SelectPlayerFile, NavFrom, NavTo, nullptr, NavBackToSlide, true},
    {MainMenuFile, GMainMenuScene::SelectPlayerFile, NavFromSlide, NavTo, nullptr, NavBackToSlide,
     true},
    {GMainMenuScene::SelectPlayerFile, GSelectPlayerScene::InputNameFile, NavFrom, NavTo, nullptr,
     NavBackTo, true},
    {MainMenuFile, GMainMenuScene::QuitFile, NoTransTo, NavTo, nullptr, NoTransTo, true},
    {MainMenuFile, GMainMenuScene::CreditsFile, NavFromSlide, NavTo, nullptr, NavBackToSlide, true},
    {MainMenuFile, GMainMenuScene::OptionsFile, NavFromSlide, NavToSlide, NavBackFromSlide,
     NavBackToSlide, true},
    {MainMenuFile, GMainMenuScene::AchievementsFile, NavFromSlide, NavTo, nullptr,
     GAchievementsScene::BackEnterState, true},
    {GInGameMenuScene::SceneFile, GInGameMenuScene::OptionsFile, NavFrom, NavTo, nullptr, NavBackTo,
     true},
    {GInGameMenuScene::SceneFile, GInGameMenuScene::HelpFile, NavFrom, NavTo, nullptr, NavBackTo,
     true},
    {GInGameMenuScene::SceneFile, GInGameMenuScene::QuitFile, NoTransTo, NavTo, nullptr, NoTransTo,
     true},
    {GLoadingLevelScene::GamePlayFile, GInGameMenuScene::SceneFile, NavFrom, NavTo, nullptr,
     NavBackTo, true},
    {GLoadingLevelScene::GamePlayFile, GInGameMenuScene::HelpFile, NavFrom, NavTo, nullptr,
     NavBackTo, true},
    {GLoadingLevelScene::GamePlayFile, GLevelObjectivesScene::SceneFile, NavFrom, NavTo, nullptr,
     NavBackTo, true},
    {GLoadingLevelScene::GamePlayFile, GLevelCompletedScene::SceneFile, NavFrom, NavTo, nullptr,
     nullptr, true},
    {GLoadingLevelScene::GamePlayFile, GAchievementUnlockedScene::SceneFile, NavFrom, NavTo,
     nullptr, NavBackTo, true},
    {GMapScene::ShopFile, GAchievementUnlockedScene::SceneFile, NavFrom, NavTo, nullptr, NavBackTo,
     true},
    {MiniGameLevels, GMiniCompletedScene::SceneFile, NavFrom, NavTo, nullptr, nullptr, true},
    {ComicsScenes, GComicsScene::LoadingLevelFile, NavFromComics3, NavToComics3, nullptr, NavBackTo,
     false},
};

}  // namespace

// A value past the last row falls back to the first row rather than reading beyond the table.
const SPanelOver& panelOver(EPanelOver which) {
    return Panels[which < PanelOverCount ? static_cast<size_t>(which) : 0];
}

// A null name gives -1, the engine's default state; any other name gives its name-table id.
oskel::s32 stateOf(const char* name) { return name ? oskel::CNameId(name).getId() : -1; }

}  // namespace brasquel::scenestack
