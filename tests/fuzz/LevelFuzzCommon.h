#pragma once

// What the fuzz targets of a level's files share: the game's node classes registered as the
// game registers them, files of the game's assets, and a level played for a while as the play
// screen sets it up (the game's buildings catalogue, no upgrades, no paths, the level entered).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioPropertyTypes.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/nodes/EngineNodes.h"
#include "engine/properties/CPropertyTypeRegistry.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/NodeEvents.h"
#include "engine/video/render2d/RenderPropertyTypes.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/model/GLevelUpgrades.h"
#include "tests/fuzz/GameFuzzCommon.h"

namespace brasquel::fuzz {

inline std::vector<oskel::u8> assetBytes(const char* name) {
    const std::filesystem::path path = std::filesystem::path(BRASQUEL_ASSETS_DIR) / name;
    std::vector<oskel::u8> bytes(std::filesystem::file_size(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return bytes;
}

// The property types and node classes of scene files, registered once as the device and the
// game register them.
inline void registerSceneClasses() {
    static const bool registered = [] {
        using namespace oskel;
        registerRenderPropertyTypes(CPropertyTypeRegistry::instance());
        registerAudioPropertyTypes(CPropertyTypeRegistry::instance());
        registerEngineNodes(CNodeFactory::instance());
        u32 count = 0;
        const SGameNodeClass* rows = getApplicationNodeClasses(count);
        registerGameNodeClasses(CNodeFactory::instance(), rows, count);
        rows = getPreloaderNodeClasses(count);
        registerGameNodeClasses(CNodeFactory::instance(), rows, count);
        return true;
    }();
    (void)registered;
}

// The game's buildings catalogue, read once.
inline GBuildingsConfiguration* shippedBuildings() {
    static GBuildingsConfiguration* catalogue = [] {
        auto* made = new GBuildingsConfiguration();
        oskel::CRefPtr<oskel::CXmlReader> reader = readerOf(
            assetBytes("levels/common/BuildingsConfiguration.xml"), "BuildingsConfiguration.xml");
        if (!made->read(reader.get())) std::abort();
        return made;
    }();
    return catalogue;
}

// The level set up with the configuration and played for a second of its time; every lot
// then stands in the level's world.
inline void playLevel(GGameLevelScene* scene, GLevelConfiguration* configuration) {
    using namespace oskel;
    for (const CRefPtr<GBuildingNode>& lot : scene->getBuildings()) {
        const vector3df& at = lot->getPosition();
        if (!(at.X >= -1.0e6f && at.X <= 1.0e6f && at.Y >= -1.0e6f && at.Y <= 1.0e6f)) std::abort();
    }
    CTimerScheduler scheduler;
    scene->setSceneManager(nullptr, scene, &scheduler);
    scene->setBuildingsConfiguration(shippedBuildings());
    scene->setLevelConfiguration(configuration);
    auto upgrades = makeRef<GLevelUpgrades>();
    upgrades->collect(nullptr, nullptr, 0);
    scene->setUpgradeEffects(upgrades.get());
    scene->setLevelPaths(makeRef<GLevelPaths>().get());
    scene->setPaused(false);
    // Entered as the play screen's level layer enters it: its clock starts.
    scene->onEvent(makeEvent<CEventNodeSceneSwitchBegin>(nullptr, scene, true).get());
    for (int step = 0; step < 50; ++step) scheduler.update(GGameLevelScene::StepPeriodMs);
    if (!scene->getUpdateSource()) std::abort();  // the level did run
    for (u32 i = 0; i < configuration->Objectives->size(); ++i)
        static_cast<void>(configuration->Objectives->get(i)->getProgressText(*scene, nullptr));
    scene->onEvent(makeEvent<CEventNodeSceneSwitchBegin>(scene, nullptr, false).get());
    scene->setLevelConfiguration(nullptr);
    scene->setSceneManager(nullptr, nullptr, nullptr);
}

}  // namespace brasquel::fuzz
