// Fuzz target of level scenes: arbitrary bytes as a level's "Level.oscn", read through the scene
// node processor with the engine's and the game's node classes registered, as the loading screen
// reads it. The tree's loading (onLoaded and the classes' properties) must never crash, overrun,
// recurse without end or hang, and the lots it places lie in the level's world. A level scene is
// then set up with the game's buildings catalogue and a level of the game and played for some
// steps; any tree is copied, stepped, drawn and written out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioPropertyTypes.h"
#include "engine/core/CRandom.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/io/CMemoryFile.h"
#include "engine/nodes/EngineNodes.h"
#include "engine/properties/CPropertyTypeRegistry.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/CSceneNodeProcessor.h"
#include "engine/video/render2d/RenderPropertyTypes.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GBuildingsConfiguration.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/GLevelConfiguration.h"
#include "game/level/GLevelPaths.h"
#include "game/level/GLevelUpgrades.h"
#include "tests/fuzz/GameFuzzCommon.h"
#include "tests/properties/PropertyTestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

struct Setup {
    CRefPtr<GBuildingsConfiguration> buildings = makeRef<GBuildingsConfiguration>();
    std::vector<u8> level;

    Setup() {
        fuzz::quietLog();
        registerRenderPropertyTypes(CPropertyTypeRegistry::instance());
        registerAudioPropertyTypes(CPropertyTypeRegistry::instance());
        registerEngineNodes(CNodeFactory::instance());
        u32 count = 0;
        const SGameNodeClass* rows = getApplicationNodeClasses(count);
        registerGameNodeClasses(CNodeFactory::instance(), rows, count);
        rows = getPreloaderNodeClasses(count);
        registerGameNodeClasses(CNodeFactory::instance(), rows, count);
        const std::filesystem::path assets(BRASQUEL_ASSETS_DIR);
        CRefPtr<CXmlReader> catalogue =
            fuzz::readerOf(bytes(assets / "levels/common/BuildingsConfiguration.xml"),
                           "BuildingsConfiguration.xml");
        if (!buildings->read(catalogue.get())) std::abort();
        level = bytes(assets / "levels/level1/LevelConfiguration.xml");
    }

    static std::vector<u8> bytes(const std::filesystem::path& path) {
        std::vector<u8> out(std::filesystem::file_size(path));
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f || std::fread(out.data(), 1, out.size(), f) != out.size()) std::abort();
        std::fclose(f);
        return out;
    }
};

Setup& setup() {
    static Setup* s = new Setup();
    return *s;
}

// The level played for a few seconds of its time, as the play screen sets it up.
void play(GGameLevelScene* scene) {
    Setup& s = setup();
    for (const CRefPtr<GBuildingNode>& lot : scene->getBuildings()) {
        const vector3df& at = lot->getPosition();
        if (!(at.X >= -1.0e6f && at.X <= 1.0e6f && at.Y >= -1.0e6f && at.Y <= 1.0e6f)) std::abort();
    }
    CRefPtr<CXmlReader> reader =
        fuzz::readerOf(s.level.data(), s.level.size(), "LevelConfiguration.xml");
    auto configuration = makeRef<GLevelConfiguration>();
    if (!configuration->read(reader.get())) std::abort();
    CTimerScheduler scheduler;
    scene->setSceneManager(nullptr, scene, &scheduler);
    scene->setBuildingsConfiguration(s.buildings.get());
    scene->setLevelConfiguration(configuration.get());
    auto upgrades = makeRef<GLevelUpgrades>();
    upgrades->collect(nullptr, nullptr, 0);
    scene->setUpgradeEffects(upgrades.get());
    scene->setLevelPaths(makeRef<GLevelPaths>().get());
    scene->setPaused(false);
    for (int step = 0; step < 100; ++step) scheduler.update(20);
    scene->setLevelConfiguration(nullptr);
    scene->setSceneManager(nullptr, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setup();
    CRandom::instance().seed(5);
    std::vector<u8> bytes(data, data + size);
    CRefPtr<CMemoryFile> file = makeRef<CMemoryFile>(bytes.data(), static_cast<s32>(bytes.size()),
                                                     "levels/fuzz/Level.oscn", false);
    CRefPtr<test::FakeContentManager> manager = makeRef<test::FakeContentManager>();
    CRefPtr<CSceneNodeProcessor> processor =
        makeRef<CSceneNodeProcessor>(nullptr, &CNodeFactory::instance());
    CResource* loaded = processor->load(manager.get(), file.get(),
                                        CCreationContext(manager.get(), "levels/fuzz/Level.oscn"));
    if (!loaded) return 0;
    CRefPtr<BaseNode> root = CRefPtr<BaseNode>::fromRaw(static_cast<BaseNode*>(loaded));

    if (root->isKindOf(GameNodeTypeGameLevelScene)) play(static_cast<GGameLevelScene*>(root.get()));

    {
        CTimerScheduler scheduler;
        CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(root->clone(nullptr, nullptr));
        if (copy) {
            copy->setSceneManager(nullptr, nullptr, &scheduler);
            for (int i = 0; i < 10; ++i) scheduler.update(20);
            DrawList list;
            copy->render(list);
            sortDrawList(list);
            copy->stopAllStates(true);
            copy->setSceneManager(nullptr, nullptr, nullptr);
        }
    }
    CRefPtr<CVirtualFile> out = makeRef<CVirtualFile>("out.oscn");
    static_cast<void>(processor->save(manager.get(), root.get(), out.get(), nullptr));
    return 0;
}
