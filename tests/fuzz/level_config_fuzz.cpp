// Fuzz target of the level configuration reader: arbitrary bytes as a "LevelConfiguration.xml".
// Reading must never crash, overrun or hang, and every number read lies in its range; the
// requests it read then run on a scheduler, and a whole file is played as the game plays it:
// the game's first level scene set up with it and run for a second of its time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/io/CMemoryFile.h"
#include "engine/scene/CSceneNodeProcessor.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/GRandomEventRequest.h"
#include "tests/fuzz/LevelFuzzCommon.h"
#include "tests/properties/PropertyTestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

bool inside(f32 value, f32 low, f32 high) { return value >= low && value <= high; }

// The numbers the range rule keeps sound.
bool sound(const GLevelConfiguration& level) {
    return level.DayLength >= 1 && inside(level.InitMoney, 0.0f, 1.0e9f) &&
           inside(level.InitMaterialsCount, 0.0f, 1.0e9f) && level.InitWorkersCount >= 0 &&
           level.SettingIndex >= 1 && level.SettingIndex <= LevelSettingCount &&
           inside(level.BuildingsSellTime.Min, 0.0f, 1.0e9f) &&
           inside(level.BuildingsSellTime.Max, 0.0f, 1.0e9f) && level.Score >= 0 &&
           level.ExpertScore >= 0;
}

// The game's first level scene, read once; each input plays a copy of it.
GGameLevelScene* firstLevelScene() {
    static GGameLevelScene* scene = [] {
        fuzz::registerSceneClasses();
        std::vector<u8> bytes = fuzz::assetBytes("levels/level1/Level.oscn");
        CRefPtr<CMemoryFile> file = makeRef<CMemoryFile>(
            bytes.data(), static_cast<s32>(bytes.size()), "levels/level1/Level.oscn", false);
        static test::FakeContentManager* manager = new test::FakeContentManager();
        CRefPtr<CSceneNodeProcessor> processor =
            makeRef<CSceneNodeProcessor>(nullptr, &CNodeFactory::instance());
        CResource* loaded = processor->load(manager, file.get(),
                                            CCreationContext(manager, "levels/level1/Level.oscn"));
        if (!loaded || !static_cast<BaseNode*>(loaded)->isKindOf(GameNodeTypeGameLevelScene))
            std::abort();
        return static_cast<GGameLevelScene*>(static_cast<BaseNode*>(loaded));
    }();
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    CRandom::instance().seed(7);
    CRefPtr<CXmlReader> reader = fuzz::readerOf(data, size, "levels/fuzz/LevelConfiguration.xml");
    auto level = makeRef<GLevelConfiguration>();
    const bool whole = level->read(reader.get());
    if (!sound(*level)) std::abort();
    level->getRatingThreshold(3);
    for (u32 i = 0; i < level->Objectives->size(); ++i) {
        level->Objectives->get(i)->getInfoText(nullptr, true);
        level->Objectives->get(i)->getHintText();
    }
    auto scheduler = makeRef<CTimerScheduler>();
    level->RandomEvents->startAll(nullptr, scheduler.get());
    for (int update = 0; update < 4; ++update) scheduler->update(RandomEventRequestPeriodMs);
    level->RandomEvents->stopAll();
    if (!whole) return 0;  // the play screen refuses it
    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(firstLevelScene()->clone(nullptr, nullptr));
    fuzz::playLevel(static_cast<GGameLevelScene*>(copy.get()), level.get());
    return 0;
}
