#include "game/app/GNodeClassRegistration.h"

#include <initializer_list>
#include <new>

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

// A new node of the class, made with the context, no parent and no scene manager.
template <class T>
BaseNode* createNode(const CCreationContext& context) {
    return new (std::nothrow) T(context, nullptr, nullptr);
}

// The kinds below a class's own: its bases' type ids down to the root.
using SBases = std::initializer_list<s32>;
const SBases GameSceneBases = {GameNodeTypeBaseScene, NodeTypeScene, NodeTypeControl, NodeTypeBase};
const SBases MiniGameBases = {GameNodeTypeMiniGameScene, GameNodeTypeBaseScene, NodeTypeScene,
                              NodeTypeControl, NodeTypeBase};
const SBases PathMoverBases = {GameNodeTypePathMovableNode, NodeTypeBase};
const SBases ButtonBases = {NodeTypeButton, NodeTypeControl, NodeTypeBase};
const SBases NodeBases = {NodeTypeBase};

// A class's row: its name and type id as the class itself gives them, its own id and its bases'
// as its kinds (ended by -1), its creator.
template <class T>
SGameNodeClass nodeClass(SBases bases) {
    SGameNodeClass row{T::staticClassName(), T::staticTypeId(), {}, &createNode<T>};
    u32 kinds = 0;
    row.kindOf[kinds++] = row.typeId;
    for (s32 id : bases)
        if (kinds + 1 < SGameNodeClass::MaxKinds) row.kindOf[kinds++] = id;
    while (kinds < SGameNodeClass::MaxKinds) row.kindOf[kinds++] = -1;
    return row;
}

template <u32 N>
const SGameNodeClass* rowsOf(const SGameNodeClass (&rows)[N], u32& count) {
    count = N;
    return rows;
}

}  // namespace

const SGameNodeClass* getApplicationNodeClasses(u32& count) {
    static const SGameNodeClass rows[] = {
        nodeClass<GDebugStatsScene>(GameSceneBases),
        nodeClass<GLogosScene>(GameSceneBases),
        nodeClass<GIntroScene>(GameSceneBases),
        nodeClass<GQuitConfirmationScene>(GameSceneBases),
        nodeClass<GRectangleNode>(NodeBases),
    };
    return rowsOf(rows, count);
}

const SGameNodeClass* getPreloaderNodeClasses(u32& count) {
    static const SGameNodeClass rows[] = {
        nodeClass<GMainMenuScene>(GameSceneBases),
        nodeClass<GMainMenuPedestrianNode>(PathMoverBases),
        nodeClass<GMainMenuCarNode>(PathMoverBases),
        nodeClass<GMainMenuBikeNode>(PathMoverBases),
        nodeClass<GMainMenuCloudNode>(PathMoverBases),
        nodeClass<GSelectPlayerScene>(GameSceneBases),
        nodeClass<GSelectPlayerInputNameScene>(GameSceneBases),
        nodeClass<GShopButton>(ButtonBases),
        nodeClass<GShopScene>(GameSceneBases),
        nodeClass<GMapLocationButton>(ButtonBases),
        nodeClass<GMapScene>(GameSceneBases),
        nodeClass<GComicsScene>(GameSceneBases),
        nodeClass<GLoadingLevelScene>(GameSceneBases),
        nodeClass<GGamePlayScene>(GameSceneBases),
        nodeClass<GLevelObjectivesScene>(GameSceneBases),
        nodeClass<GEllipseSectorNode>(NodeBases),
        nodeClass<GRectangleNode>(NodeBases),
        nodeClass<GLevelCompletedScene>(GameSceneBases),
        nodeClass<GAchievementUnlockedScene>(GameSceneBases),
        nodeClass<GAchievementsScene>(GameSceneBases),
        nodeClass<GHelpScene>(GameSceneBases),
        nodeClass<GCreditsScene>(GameSceneBases),
        nodeClass<GInGameMenuScene>(GameSceneBases),
        nodeClass<GOptionsScene>(GameSceneBases),
        nodeClass<GMiniCompletedScene>(GameSceneBases),
        nodeClass<GMiniGameHiddenScene>(MiniGameBases),
        nodeClass<GMiniGameHidden2Scene>(MiniGameBases),
        nodeClass<GMiniGameAuctionScene>(MiniGameBases),
        nodeClass<GBuildingNode>({NodeTypeControl, NodeTypeBase}),
        nodeClass<GGameLevelScene>({NodeTypeScene, NodeTypeControl, NodeTypeBase}),
        nodeClass<GPathMovableNode>(NodeBases),
        nodeClass<GSpiralMovableNode>(NodeBases),
        nodeClass<GBaloonNode>(NodeBases),
        nodeClass<GPicEffectNode>(NodeBases),
        nodeClass<GShieldStarNode>(NodeBases),
        nodeClass<GShieldEffectNode>(NodeBases),
        nodeClass<GLakeWaveNode>(NodeBases),
        nodeClass<GBirdNode>(PathMoverBases),
        nodeClass<GCircularBirdNode>(NodeBases),
        nodeClass<GCarNode>(PathMoverBases),
        nodeClass<GPedestrianNode>(PathMoverBases),
        nodeClass<GTextTrailNode>(PathMoverBases),
        nodeClass<GFireworkNode>(NodeBases),
        nodeClass<OnceSpawnerNode>(NodeBases),
        nodeClass<GHOHintParticlesNode>(NodeBases),
        nodeClass<GWeatherParticlesNode>(NodeBases),
        nodeClass<GSelectGridNode>(NodeBases),
    };
    return rowsOf(rows, count);
}

bool isGameNodeClass(const stringw& name) {
    for (auto* get : {getApplicationNodeClasses, getPreloaderNodeClasses}) {
        u32 count = 0;
        const SGameNodeClass* rows = get(count);
        for (u32 i = 0; i < count; ++i)
            if (name == rows[i].name) return true;
    }
    return false;
}

u32 registerGameNodeClasses(CNodeFactory& factory, const SGameNodeClass* rows, u32 count) {
    u32 registered = 0;
    for (u32 i = 0; rows && i < count; ++i) {
        if (!rows[i].creator) continue;
        factory.registerNodeClass(stringw(rows[i].name), rows[i].creator);
        ++registered;
    }
    return registered;
}

}  // namespace brasquel
