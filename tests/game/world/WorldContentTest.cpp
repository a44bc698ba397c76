// The world's own content files as the game loads them (the game's node classes registered
// through the application's table, the level atlases and collections): every effect template of
// the level collection, spawned as a spawner makes it, leaves when its life ends, and so does the
// mini-games' shield spark of the menus' collection; every firework rocket bursts and leaves; a
// winter level gets the snow and any other level the rain.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/CRandom.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/SpawnerNode.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/world/GFireworkNode.h"
#include "game/world/GLevelWeather.h"
#include "game/world/GWeatherParticlesNode.h"
#include "tests/game/world/WeatherFiles.h"
#include "tests/nodes/NodeContent.h"
#include "tests/support/ShownSceneTest.h"

using namespace oskel;
using namespace oskel::test;
using namespace brasquel;
using brasquel::test::weatherFilePps;

namespace {

// Each call to content.step advances the scene by this many milliseconds, so every time limit
// below is reached on a 30 ms grid.
constexpr u32 StepMs = 30;
// The level collection: its effect, building and place templates are used by most tests here, and
// by the bird case of the spark test.
constexpr const char* LevelTemplates = "levels/common/TemplateCollection.oscn";
// The menus' collection: it holds the shield spark, and the hidden-object levels' hint gathers its
// sparks from it.
constexpr const char* MenuTemplates = "scenes/TemplateCollection.oscn";

// The node content's folder with the game's assets mounted after it, the game's classes
// registered, and the level's atlases, particles and templates loaded.
class WorldContentTest : public ShownSceneTest {
protected:
    // Both class tables are registered before any content is loaded, so that every scene file
    // loaded later can build the game's node classes.
    WorldContentTest() : ShownSceneTest(5) {
        u32 count = 0;
        // The table getter writes its row count into count; the same variable is reused for the
        // preloader table below.
        const SGameNodeClass* rows = getApplicationNodeClasses(count);
        registerGameNodeClasses(CNodeFactory::instance(), rows, count);
        rows = getPreloaderNodeClasses(count);
        registerGameNodeClasses(CNodeFactory::instance(), rows, count);
        EXPECT_TRUE(content.fileSystem->addArchive(BRASQUEL_ASSETS_DIR, false, false));
        // The atlases and the particle collection are loaded up front and held in kept until the
        // fixture ends, so the templates loaded later can draw.
        for (const char* name : {"atlases/Buildings.xml", "atlases/Env1.xml", "atlases/Env2.xml"})
            keep(TypeCodeAtlasCollection, name);
        keep(TypeCodeParticleCollection, "levels/common/ParticleCollection.xml");
    }
    // Releases every resource that keep collected, once each, after the test body and its scene
    // are done.
    ~WorldContentTest() override {
        for (CResource* resource : kept) resource->drop();
    }

    // A failed load is a non-fatal expectation that names the path, and null is not stored, so
    // callers must still check the pointer they get back.
    CResource* keep(u32 typeCode, const char* name) {
        CResource* resource = content.manager->getContentByPath(typeCode, name, true);
        EXPECT_NE(resource, nullptr) << name;
        if (resource) kept.push_back(resource);
        return resource;
    }

    // The level collection, installed as the scene manager's templates.
    TemplateCollectionNode* levelTemplates() {
        // The dynamic_cast gives null if the path holds some other kind of node; the collection is
        // then not installed, and the caller's assertion stops the test.
        auto* templates =
            dynamic_cast<TemplateCollectionNode*>(keep(TypeCodeSceneNode, LevelTemplates));
        // The spawners below are given only a template's name, so the collection has to sit in the
        // scene manager before any spawn.
        if (templates) content.sceneManager->setTemplateCollection(templates);
        return templates;
    }

    std::vector<CResource*> kept;
};

TEST_F(WorldContentTest, EveryEffectTemplateSpawnedWithALifeLeavesAtItsEnd) {
    TemplateCollectionNode* templates = levelTemplates();
    ASSERT_NE(templates, nullptr);
    // The spawner's life range, and the templates that take it.
    const vector2df life(1500.0f, 2500.0f);
    const char* const effects[] = {"Balloon1",    "Balloon2",    "Balloon3",
                                   "RisingHeart", "RisingNote",  "RisingCoin",
                                   "SpiralLeaf",  "SpiralFlake", "LakeWave"};
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        ASSERT_NE(templates->findChildByName(name), nullptr);
        // A fresh spawner for each template keeps one template's clone from being counted against
        // the next.
        auto spawner = makeRef<SpawnerNode>(CCreationContext(content.manager, ""));
        spawner->setPosition(vector3df(300.0f, 400.0f, 0.0f));
        spawner->setObjectsLifeTimeRange(life);
        scene->addChild(spawner.get());
        // Only the one clone made here: the spawner does not run on its own.
        spawner->setEnabled(false);
        spawner->setObjTemplate(name);
        // Exactly one clone is made; it carries its template's name, which the next lines check.
        spawner->spawn(1);
        ASSERT_EQ(spawner->getChildren().size(), 1u);
        const BaseNode* made = *spawner->getChildren().begin();
        EXPECT_EQ(made->getNodeName(), stringc(name));
        // The clone is drawn once before the clock starts, so its first frame is set up like that
        // of a spawned effect.
        draw();
        // Alive through the shortest life the range gives (but for the fading last part)...
        u32 elapsed = 0;
        // Worked out for X = 1500: the last step is taken at elapsed 1440, the loop stops at 1470,
        // and after each of the 49 steps the clone must still be there.
        for (; elapsed + StepMs < static_cast<u32>(life.X); elapsed += StepMs) {
            content.step(StepMs);
            // 300 is a multiple of 30, so this draws at 0, 300, … 1200 ms, enough to drive the
            // drawing path without drawing every step.
            if (elapsed % 300 == 0) draw();
            ASSERT_EQ(spawner->getChildren().size(), 1u) << "gone after " << elapsed << " ms";
        }
        // ... and gone soon after the longest.
        for (; elapsed < static_cast<u32>(life.Y) + 4 * StepMs; elapsed += StepMs) {
            content.step(StepMs);
            if (spawner->getChildren().empty()) break;
        }
        EXPECT_TRUE(spawner->getChildren().empty()) << "still there after " << elapsed << " ms";
        // Removed so that the next template starts from an empty scene.
        scene->removeChild(spawner.get());
    }
}

TEST_F(WorldContentTest, TheShieldSparkEndsByItsOwnTimesAndTheCirclingBirdStays) {
    // The spark gathers around the mini-games' hint: it comes from the menus' collection, the
    // bird from the level's.
    struct SCase {
        const char* collection;
        const char* name;
        bool stays;
    };
    // No life range is set for these spawners, so the spark has to end on the times its own
    // template gives, while the bird must still be there after the same 10 s.
    for (const SCase& c : {SCase{MenuTemplates, "ShieldSpark", false},
                           SCase{LevelTemplates, "CircularBird", true}}) {
        SCOPED_TRACE(c.name);
        // Each case installs its own collection; keep holds both of them until the fixture ends.
        auto* templates =
            dynamic_cast<TemplateCollectionNode*>(keep(TypeCodeSceneNode, c.collection));
        ASSERT_NE(templates, nullptr);
        content.sceneManager->setTemplateCollection(templates);
        auto spawner = makeRef<SpawnerNode>(CCreationContext(content.manager, ""));
        spawner->setPosition(vector3df(300.0f, 400.0f, 0.0f));
        scene->addChild(spawner.get());
        spawner->setEnabled(false);
        spawner->setObjTemplate(c.name);
        spawner->spawn(4);
        ASSERT_EQ(spawner->getChildren().size(), 4u);
        draw();
        // A bird that found the template flies with a body of its own.
        for (const BaseNode* child : spawner->getChildren()) {
            EXPECT_EQ(child->getNodeName(), stringc(c.name));
            if (c.stays) {
                // A bird that stays must have children of its own, which the spark is not required
                // to have.
                EXPECT_FALSE(child->getChildren().empty());
            }
        }
        for (u32 elapsed = 0; elapsed < 10000; elapsed += StepMs) {
            content.step(StepMs);
            if (elapsed % 300 == 0) draw();
        }
        // After 333 steps (10 s), every spark is gone and all four birds remain.
        EXPECT_EQ(spawner->getChildren().size(), c.stays ? 4u : 0u);
        scene->removeChild(spawner.get());
    }
}

// A copy of the collection's template, in the scene, at a lot's place.
BaseNode* placeTemplate(TemplateCollectionNode* templates, const char* name, SceneNode* scene) {
    BaseNode* found = templates->findTemplate(CNameId(name).getId());
    if (!found) return nullptr;
    BaseNode* made = found->clone(scene, scene->getSceneManager());
    made->setPosition(vector3df(400.0f, 400.0f, 0.0f));
    return made;
}

// Counts direct children only (grandchildren are not visited), comparing the class name as a wide
// string.
u32 childrenOfClass(const BaseNode* node, const char* className) {
    u32 count = 0;
    for (const BaseNode* child : node->getChildren())
        if (child->getClassName() == stringw(className)) ++count;
    return count;
}

// Node names and state names are both looked up by CNameId ids, so one helper serves
// findChildByName and setState.
s32 stateId(const char* name) { return CNameId(name).getId(); }

TEST_F(WorldContentTest, EveryActiveFeatureSendsUpItsPicturesWhileItRuns) {
    TemplateCollectionNode* templates = levelTemplates();
    ASSERT_NE(templates, nullptr);
    auto buildings = makeRef<GBuildingsConfiguration>();
    CRefPtr<CXmlReader> reader = CRefPtr<CXmlReader>::fromRaw(
        content.fileSystem->createXmlReader("levels/common/BuildingsConfiguration.xml"));
    // The building types and the number of features each one has come from the configuration file,
    // so the test follows whatever that file lists.
    ASSERT_TRUE(buildings->read(reader.get()));
    u32 features = 0;
    // A type with two features is checked as Feature1 and Feature2: its spawner child is named
    // "Feature1Effect", and its states are "Feature1" and "Feature1Stop".
    for (const auto& [name, type] : buildings->getTypes()) {
        for (u32 index = 1; index <= type->Features.size(); ++index) {
            const std::string feature = "Feature" + std::to_string(index);
            SCOPED_TRACE(std::string(name.getName().c_str()) + " " + feature);
            ++features;
            // A new copy of the lot for each feature, so no state from the previous feature
            // carries over.
            BaseNode* lot = placeTemplate(templates, name.getName().c_str(), scene);
            ASSERT_NE(lot, nullptr);
            BaseNode* spawner = lot->findChildByName(stateId((feature + "Effect").c_str()), 1);
            ASSERT_NE(spawner, nullptr);
            draw();
            // The spawner is stepped without the feature state first, to show that nothing rises
            // on its own.
            content.step(StepMs, 60);
            EXPECT_TRUE(spawner->getChildren().empty()) << "rising before the feature runs";
            // The lot enters the feature's state on its template's copy, as a lot does.
            lot->setState(stateId(feature.c_str()));
            // 60 steps of 30 ms, drawing before each step, give 1.8 s of the feature running.
            for (u32 step = 0; step < 60; ++step) {
                draw();
                content.step(StepMs);
            }
            EXPECT_GE(childrenOfClass(spawner, "GPicEffectNode"), 2u);
            // Every child of the spawner must be a picture effect, so nothing else is spawned
            // alongside them.
            EXPECT_EQ(childrenOfClass(spawner, "GPicEffectNode"), spawner->getChildren().size());
            // The first has risen well above where it came from.
            EXPECT_LT(spawner->getChildren().front()->getPosition().Y, -20.0f);
            lot->setState(stateId((feature + "Stop").c_str()));
            // 120 steps (3.6 s) after the stop state, by which time every picture must have ended.
            for (u32 step = 0; step < 120; ++step) {
                draw();
                content.step(StepMs);
            }
            EXPECT_TRUE(spawner->getChildren().empty()) << "still rising after the feature";
            scene->removeChild(lot);
        }
    }
    // More than five features in all, so the loops cannot pass by checking nothing.
    EXPECT_GT(features, 5u);
}

TEST_F(WorldContentTest, AnEmptyPlaceShowsItsGridWhilePointedAtOrSelected) {
    TemplateCollectionNode* templates = levelTemplates();
    ASSERT_NE(templates, nullptr);
    BaseNode* place = placeTemplate(templates, "BuildingPlace", scene);
    ASSERT_NE(place, nullptr);
    BaseNode* grid = place->findChildByName(stateId("PlaceGrid"), 1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getClassName(), stringw(L"GSelectGridNode"));
    // Hover and focus each show the grid; it hides only when the last of them ends (FocusKillHover
    // keeps it because the focus remains). The run is repeated to show that the grid comes back
    // after being hidden.
    const struct {
        const char* state;
        bool shown;
    } steps[] = {{"NormalHover", true},    {"NormalKillHover", false},
                 {"Focus", true},          {"FocusHover", true},
                 {"FocusKillHover", true}, {"KillFocus", false},
                 {"NormalHover", true},    {"Focus", true},
                 {"FocusKillHover", true}, {"KillFocus", false}};
    // The grid starts hidden, before any state is entered.
    EXPECT_FALSE(grid->isVisible());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.state);
        // Each state is followed by one draw and one step before the grid's visibility is checked.
        place->setState(stateId(step.state));
        draw();
        content.step(StepMs);
        EXPECT_EQ(grid->isVisible(), step.shown);
    }
    // A building's template has no grid.
    BaseNode* camping = placeTemplate(templates, "Camping1", scene);
    ASSERT_NE(camping, nullptr);
    EXPECT_EQ(camping->findChildByName(stateId("PlaceGrid"), 0), nullptr);
}

TEST_F(WorldContentTest, TheHiddenObjectHintGathersShieldSparksAroundItsSpark) {
    auto* templates = dynamic_cast<TemplateCollectionNode*>(keep(TypeCodeSceneNode, MenuTemplates));
    ASSERT_NE(templates, nullptr);
    content.sceneManager->setTemplateCollection(templates);
    for (const char* folder : {"minigame_hidden1", "minigame_hidden2", "minigame_hidden3"}) {
        SCOPED_TRACE(folder);
        const std::string file = std::string("levels/") + folder + "/Level.oscn";
        // Only the level's HintTrailNode is cloned into the scene; the level itself stays a loaded
        // resource held by keep.
        auto* game = dynamic_cast<BaseNode*>(keep(TypeCodeSceneNode, file.c_str()));
        ASSERT_NE(game, nullptr);
        const BaseNode* found = game->findChildByName(stateId("HintTrailNode"), 0);
        ASSERT_NE(found, nullptr);
        BaseNode* trail = found->clone(scene, content.sceneManager.get());
        BaseNode* sparks = trail->findChildByName(stateId("HintSparks"), 1);
        ASSERT_NE(sparks, nullptr);
        draw();
        // Before "Start" the trail is stepped on its own, and no spark may appear.
        content.step(StepMs, 20);
        EXPECT_TRUE(sparks->getChildren().empty()) << "sparks before the hint";
        // The hint walks: the sparks gather on the spark, within the ring around it.
        trail->setState(stateId("Start"));
        for (u32 step = 0; step < 20; ++step) {
            draw();
            content.step(StepMs);
        }
        // Twenty steps (600 ms) after "Start", at least five shield effects have gathered.
        EXPECT_GE(childrenOfClass(sparks, "GShieldEffectNode"), 5u);
        for (const BaseNode* spark : sparks->getChildren()) {
            // Each spark's position must lie within 42 px of the spark node's origin on both axes.
            EXPECT_LE(std::fabs(spark->getPosition().X), 42.0f);
            EXPECT_LE(std::fabs(spark->getPosition().Y), 42.0f);
        }
        trail->setState(stateId("Stop"));
        // 60 steps (1.8 s) after "Stop", all the sparks must be gone.
        for (u32 step = 0; step < 60; ++step) {
            draw();
            content.step(StepMs);
        }
        EXPECT_TRUE(sparks->getChildren().empty()) << "sparks after the hint";
        scene->removeChild(trail);
    }
}

TEST_F(WorldContentTest, EveryFireworkBurstsAndLeavesWithinTenSeconds) {
    // The four firework folders are numbered 1 to 4, and each rocket is expected to be named after
    // its number.
    for (u32 index = 1; index <= 4; ++index) {
        const std::string file = "levels/common/Fireworks/" + std::to_string(index) + "/f.oscn";
        SCOPED_TRACE(file);
        CResource* loaded =
            content.manager->getContentByPath(TypeCodeSceneNode, file.c_str(), true);
        ASSERT_NE(loaded, nullptr);
        // Null unless the file's root node is a GFireworkNode.
        auto* rocket = dynamic_cast<GFireworkNode*>(static_cast<BaseNode*>(loaded));
        ASSERT_NE(rocket, nullptr);
        // Holding the loaded reference keeps the rocket valid after it leaves the scene, so its
        // position can still be read at the end.
        CRefPtr<BaseNode> held = CRefPtr<BaseNode>::fromRaw(rocket);
        EXPECT_EQ(rocket->getNodeName(), stringc(("Firework" + std::to_string(index)).c_str()));
        rocket->setPosition(vector3df(400.0f, 600.0f, 0.0f));
        scene->addChild(rocket);
        draw();
        // Zero means "not seen": the first recorded time is StepMs, so a real time is never 0.
        u32 boostAt = 0, goneAt = 0;
        // Stops at the first step after which the rocket has no parent, or after 10000 ms.
        for (u32 elapsed = StepMs; elapsed <= 10000 && !goneAt; elapsed += StepMs) {
            content.step(StepMs);
            draw();
            // A negative remaining move time marks the end of the flight; the first step at which
            // it shows is taken as the burst.
            if (!boostAt && rocket->getRemainingMoveTime() < 0) boostAt = elapsed;
            // A rocket without a parent has taken itself out of the scene.
            if (!rocket->getParent()) goneAt = elapsed;
        }
        ASSERT_GT(boostAt, 0u) << "never burst";
        ASSERT_GT(goneAt, 0u) << "still there after 10 s";
        // The burst plays before the rocket leaves.
        EXPECT_GT(goneAt, boostAt + 10 * StepMs);
        // It flew upwards before it burst.
        EXPECT_LT(rocket->getPosition().Y, 600.0f);
    }
}

TEST_F(WorldContentTest, AWinterLevelGetsTheSnowAndOtherLevelsTheRain) {
    // The expected rates are read from the effect files themselves, so the test follows those
    // files.
    const s32 snowPps = weatherFilePps("levels/common/Effects/Snow.xml");
    const s32 rainPps = weatherFilePps("levels/common/Effects/Rain.xml");
    ASSERT_GT(snowPps, 0);
    ASSERT_GT(rainPps, 0);
    // Equal rates would let a level that got the wrong weather pass the PPS check.
    ASSERT_NE(snowPps, rainPps);
    const struct {
        const char* level;
        s32 setting;
        s32 pps;
        const char* picture;
    } cases[] = {{"WinterLevel.xml", 4, snowPps, "particles/Snow.png"},
                 {"HarbourLevel.xml", 2, rainPps, "particles/Rain.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // A plain Linux file system reads the fixture files by absolute path, outside the mounted
        // assets.
        CRefPtr<CFileSystem> files = CRefPtr<CFileSystem>::fromRaw(new CFileSystemLinux());
        const std::string path = std::string(WORLD_FIXTURES_DIR) + "/" + c.level;
        CRefPtr<CXmlReader> reader =
            CRefPtr<CXmlReader>::fromRaw(files->createXmlReader(path.c_str()));
        ASSERT_TRUE(reader);
        auto level = makeRef<GLevelConfiguration>();
        ASSERT_TRUE(level->read(reader.get()));
        // The winter fixture has setting index 4 and the harbour fixture 2; setUpLevelWeather
        // picks the weather from this index alone.
        EXPECT_EQ(level->SettingIndex, c.setting);

        auto weather = makeRef<GWeatherParticlesNode>(CCreationContext(content.manager, ""));
        // It fills in PPS and the atlas picture for the setting; the next lines check both against
        // the case.
        setUpLevelWeather(*weather, level->SettingIndex, content.manager);
        EXPECT_EQ(weather->PPS, c.pps);
        ASSERT_NE(weather->getAtlasTexture(), nullptr);
        EXPECT_EQ(weather->getAtlasTexture()->getName(), stringc(c.picture));
        EXPECT_NE(weather->getAtlasTexture()->getTexture(), nullptr);
        // A weather request: it falls once drawn.
        scene->addChild(weather.get());
        weather->setEnabled(true);
        draw();
        // Stepped after one draw, the enabled node must have live particles.
        content.step(StepMs, 10);
        EXPECT_GT(weather->getLiveCount(), 0u);
        scene->removeChild(weather.get());
    }
}

}  // namespace
