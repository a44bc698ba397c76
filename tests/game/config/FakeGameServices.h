#pragma once

#include <string>
#include <vector>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CRefPtr.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CTextDictionary.h"
#include "game/config/ComicsConfiguration.h"
#include "game/config/GExternalHooks.h"
#include "game/config/GLogosConfiguration.h"
#include "game/config/IGameServices.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/UpgradesConfiguration.h"

namespace brasquel::test {

// Game services of a test: tables of their own (empty until the test fills them; a test drops
// one to answer none), a sound group manager of their own, the scene managers, files and
// dictionary the test hands in, and records of the class registrations and window captions
// asked for. Not installed: the test installs them (or a derived class does).
class FakeGameServices : public IGameServices {
public:
    ComicsConfiguration* getComicsConfiguration() const override { return comics.get(); }
    UpgradesConfiguration* getUpgradesConfiguration() const override { return upgrades.get(); }
    LevelScores* getLevelScores() const override { return scores.get(); }
    GBuildingsConfiguration* getBuildingsConfiguration() const override { return buildings.get(); }
    GExternalHooks* getExternalHooks() const override { return hooks.get(); }
    GLogosConfiguration* getLogosConfiguration() const override { return logos.get(); }
    oskel::SceneManager* getSceneManager() const override { return sceneManager; }
    oskel::SceneManager* getWorldSceneManager() const override { return worldSceneManager; }
    oskel::CSoundGroupManager* getSoundGroupManager() const override { return groups.get(); }
    // Recorded as "register"; the number registerClasses answers (none without it).
    oskel::u32 registerNodeClasses() override {
        calls.push_back("register");
        return registerClasses ? registerClasses() : 0;
    }
    void releaseUnused() override {}
    oskel::CFileSystem* getFileSystem() const override { return fileSystem; }
    oskel::CTextDictionary* getTextDictionary() const override { return dictionary.get(); }
    // Recorded as "closeDevice".
    void closeDevice() override { calls.push_back("closeDevice"); }
    void setWindowCaption(const oskel::stringw& caption) override {
        captions.push_back(oskel::toUtf8(caption.c_str()));
    }
    // True once when startNotice is set (the run's first menu entry), then false.
    bool takeStartNotice() override {
        const bool due = startNotice;
        startNotice = false;
        return due;
    }

    oskel::CRefPtr<ComicsConfiguration> comics = oskel::makeRef<ComicsConfiguration>();
    oskel::CRefPtr<UpgradesConfiguration> upgrades = oskel::makeRef<UpgradesConfiguration>();
    oskel::CRefPtr<LevelScores> scores = oskel::makeRef<LevelScores>();
    oskel::CRefPtr<GBuildingsConfiguration> buildings = oskel::makeRef<GBuildingsConfiguration>();
    oskel::CRefPtr<GExternalHooks> hooks = oskel::makeRef<GExternalHooks>();
    oskel::CRefPtr<GLogosConfiguration> logos = oskel::makeRef<GLogosConfiguration>();
    oskel::CRefPtr<oskel::CSoundGroupManager> groups = oskel::makeRef<oskel::CSoundGroupManager>();
    oskel::CRefPtr<oskel::CTextDictionary> dictionary;
    oskel::SceneManager* sceneManager = nullptr;
    oskel::SceneManager* worldSceneManager = nullptr;
    oskel::CFileSystem* fileSystem = nullptr;
    oskel::u32 (*registerClasses)() = nullptr;
    bool startNotice = false;
    std::vector<std::string> calls;
    std::vector<std::string> captions;
};

}  // namespace brasquel::test
