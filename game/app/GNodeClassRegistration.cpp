/*
 * Keeps two fixed tables of the game's node classes, each row made by nodeClassOf from its class:
 * a short one that getApplicationNodeClasses returns and a long one that getPreloaderNodeClasses
 * returns. Both tables are function-local statics, so they are built on the first call and the
 * pointers handed out stay valid for the rest of the program. isGameNodeClass searches both tables
 * by name. registerGameNodeClasses passes rows unchanged to the engine's registerNodeClasses, so
 * callers choose which table to register and when. GRectangleNode is in both tables; registering a
 * name a second time keeps its first creator.
 */
#include "game/app/GNodeClassRegistration.h"

#include <initializer_list>

#include "engine/scene/BaseNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GEllipseSectorNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/GPathMovableNode.h"
#include "game/minigames/GMiniGameAuctionScene.h"
#include "game/minigames/GMiniGameHidden2Scene.h"
#include "game/minigames/GMiniGameHiddenScene.h"
#include "game/play/GGamePlayScene.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GComicsScene.h"
#include "game/scenes/GHelpScene.h"
#include "game/scenes/GInGameMenuScene.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GLogosScene.h"
#include "game/scenes/GMainMenuMovers.h"
#include "game/scenes/GMainMenuScene.h"
#include "game/scenes/GMapLocationButton.h"
#include "game/scenes/GMapScene.h"
#include "game/scenes/GOptionsScene.h"
#include "game/scenes/GSelectPlayerScene.h"
#include "game/scenes/GShopButton.h"
#include "game/scenes/GShopScene.h"
#include "game/world/GBaloonNode.h"
#include "game/world/GCircularBirdNode.h"
#include "game/world/GFireworkNode.h"
#include "game/world/GHOHintParticlesNode.h"
#include "game/world/GLakeWaveNode.h"
#include "game/world/GPathMovers.h"
#include "game/world/GPicEffectNode.h"
#include "game/world/GRectangleNode.h"
#include "game/world/GSelectGridNode.h"
#include "game/world/GShieldEffectNode.h"
#include "game/world/GShieldStarNode.h"
#include "game/world/GSpiralMovableNode.h"
#include "game/world/GWeatherParticlesNode.h"
#include "game/world/OnceSpawnerNode.h"

namespace brasquel {

using namespace oskel;

namespace {

// Takes the array by reference so the template deduces N from the array's real length, so a row
// added to a table is counted without a separate size to keep in step. Example: the five-row
// application table sets count to 5.
template <u32 N>
const SGameNodeClass* rowsOf(const SGameNodeClass (&rows)[N], u32& count) {
    count = N;
    return rows;
}

}  // namespace

const SGameNodeClass* getApplicationNodeClasses(u32& count) {
    // Static, so the rows are made once, on the first call; later calls return the same array.
    static const SGameNodeClass rows[] = {
        nodeClassOf<GDebugStatsScene>(),
        nodeClassOf<GLogosScene>(),
        nodeClassOf<GIntroScene>(),
        nodeClassOf<GQuitConfirmationScene>(),
        nodeClassOf<GRectangleNode>(),
    };
    // The caller reads exactly count rows from the returned pointer.
    return rowsOf(rows, count);
}

const SGameNodeClass* getPreloaderNodeClasses(u32& count) {
    // Static like the application table. Its order is the order registerGameNodeClasses registers
    // the rows in.
    static const SGameNodeClass rows[] = {
        nodeClassOf<GMainMenuScene>(),
        nodeClassOf<GMainMenuPedestrianNode>(),
        nodeClassOf<GMainMenuCarNode>(),
        nodeClassOf<GMainMenuBikeNode>(),
        nodeClassOf<GMainMenuCloudNode>(),
        nodeClassOf<GSelectPlayerScene>(),
        nodeClassOf<GSelectPlayerInputNameScene>(),
        nodeClassOf<GShopButton>(),
        nodeClassOf<GShopScene>(),
        nodeClassOf<GMapLocationButton>(),
        nodeClassOf<GMapScene>(),
        nodeClassOf<GComicsScene>(),
        nodeClassOf<GLoadingLevelScene>(),
        nodeClassOf<GGamePlayScene>(),
        nodeClassOf<GLevelObjectivesScene>(),
        nodeClassOf<GEllipseSectorNode>(),
        nodeClassOf<GRectangleNode>(),
        nodeClassOf<GLevelCompletedScene>(),
        nodeClassOf<GAchievementUnlockedScene>(),
        nodeClassOf<GAchievementsScene>(),
        nodeClassOf<GHelpScene>(),
        nodeClassOf<GCreditsScene>(),
        nodeClassOf<GInGameMenuScene>(),
        nodeClassOf<GOptionsScene>(),
        nodeClassOf<GMiniCompletedScene>(),
        nodeClassOf<GMiniGameHiddenScene>(),
        nodeClassOf<GMiniGameHidden2Scene>(),
        nodeClassOf<GMiniGameAuctionScene>(),
        nodeClassOf<GBuildingNode>(),
        nodeClassOf<GGameLevelScene>(),
        nodeClassOf<GPathMovableNode>(),
        nodeClassOf<GSpiralMovableNode>(),
        nodeClassOf<GBaloonNode>(),
        nodeClassOf<GPicEffectNode>(),
        nodeClassOf<GShieldStarNode>(),
        nodeClassOf<GShieldEffectNode>(),
        nodeClassOf<GLakeWaveNode>(),
        nodeClassOf<GBirdNode>(),
        nodeClassOf<GCircularBirdNode>(),
        nodeClassOf<GCarNode>(),
        nodeClassOf<GPedestrianNode>(),
        nodeClassOf<GTextTrailNode>(),
        nodeClassOf<GFireworkNode>(),
        nodeClassOf<OnceSpawnerNode>(),
        nodeClassOf<GHOHintParticlesNode>(),
        nodeClassOf<GWeatherParticlesNode>(),
        nodeClassOf<GSelectGridNode>(),
    };
    return rowsOf(rows, count);
}

bool isGameNodeClass(const stringw& name) {
    // Runs through both getters in turn, using the count each one reports. It returns at the first
    // name that matches, so a class listed in both tables (GRectangleNode) is found in the first.
    for (auto* get : {getApplicationNodeClasses, getPreloaderNodeClasses}) {
        u32 count = 0;
        // count is filled in by the getter; its starting value of 0 only matters if a getter does
        // not set it.
        const SGameNodeClass* rows = get(count);
        for (u32 i = 0; i < count; ++i)
            if (name == rows[i].name) return true;
    }
    return false;
}

// The count passed in is not checked against a table's length: the caller must give one that
// matches the pointer, as the two getters report.
u32 registerGameNodeClasses(CNodeFactory& factory, const SGameNodeClass* rows, u32 count) {
    return registerNodeClasses(factory, rows, count);
}

}  // namespace brasquel
