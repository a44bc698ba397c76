#pragma once

// The scenes the game opens over another that stays on the scene stack below them, in one table:
// which scene file opens over which, the states the switch plays both ways, and whether the
// scene below stays in sight (drawn in one sorted list with the one above it). The scenes' code
// opens and leaves them through its rows; the asset lint checks the scene files against it.

#include "engine/core/OskelTypes.h"

namespace brasquel::scenestack {

// A row's scene below that is one of many: the start of their scene files' names.
constexpr const char* MiniGameLevels = "levels/minigame_";
constexpr const char* ComicsScenes = "scenes/ComicsScene";

// A scene opened over another. The state names are played on the direct children of the scenes'
// roots; a null `backFrom` is the engine's default, a null `backTo` says the panel never goes
// back to the scene below (it goes further).
struct SPanelOver {
    const char* below;     // the scene file left on the stack (or the start of their names)
    const char* panel;     // the scene file opened over it
    const char* leave;     // the state the scene below is left with
    const char* enter;     // the state the panel enters with
    const char* backFrom;  // the panel's state as it goes back to the scene below
    const char* backTo;    // the state the scene below comes back with
    bool inSight;          // the scene below is drawn under the panel
};

enum EPanelOver : oskel::u32 {
    MainMenuSelectPlayerAtStart,  // no player yet: the selection, then the name entry over it
    MainMenuSelectPlayer,
    SelectPlayerInputName,
    MainMenuQuit,
    MainMenuCredits,
    MainMenuOptions,
    MainMenuAchievements,
    InGameMenuOptions,
    InGameMenuHelp,
    InGameMenuQuit,
    PlayInGameMenu,
    PlayHelp,
    PlayObjectives,
    PlayCompleted,
    PlayAchievementUnlocked,
    ShopAchievementUnlocked,
    MiniGameCompleted,
    ComicsMiniGameLoading,  // a comic opens its mini-game's loading screen and comes back after
    PanelOverCount
};

const SPanelOver& panelOver(EPanelOver which);

// The state's id, or -1 (the engine's default) for none.
oskel::s32 stateOf(const char* name);

}  // namespace brasquel::scenestack
