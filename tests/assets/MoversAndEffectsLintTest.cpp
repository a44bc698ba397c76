// The movers' and effects' lint: the real content, loaded by the preloader's own steps, against
// the tables of the code that moves and shows it: the main menu's street figures (where they sit,
// the paths they take, the states their bodies play), the level world's movers and circling
// birds, the templates the levels' spawners name, the weather and the fireworks. Each check also
// runs on a broken copy, where it must find the fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/CNameTable.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/SpawnerNode.h"
#include "engine/scene/CNodeFactory.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/model/GLevelWeatherFiles.h"
#include "game/level/GNeutralCarTraffic.h"
#include "game/level/GPathMovableNode.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GMainMenuMovers.h"
#include "game/scenes/GMainMenuScene.h"
#include "game/world/GCircularBirdNode.h"
#include "game/world/GFireworkNode.h"
#include "game/world/GMeshParticlesNode.h"
#include "game/world/GPathMovers.h"
#include "game/world/GWeatherParticlesNode.h"
#include "game/world/OnceSpawnerNode.h"
#include "tests/game/play/CampaignWorld.h"

namespace brasquel::test {
namespace {

using namespace oskel;

CampaignWorld* g_world = nullptr;
[[maybe_unused]] ::testing::Environment* const g_environment =
    addCampaignWorldEnvironment(BRASQUEL_ASSETS_DIR, g_world);

constexpr const char* MenuFile = "scenes/MainMenuScene.oscn";
constexpr const char* LevelsFolder = "levels";
constexpr const char* CampaignLevelPrefix = "level";
constexpr const char* MiniGamePrefix = "minigame_";

std::string narrow(const stringw& text) { return toUtf8(text.c_str()); }
std::string nameOf(const BaseNode* node) { return node->getNodeName().c_str(); }

using oskel::test::joined;

bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& problem) {
        return problem.find(text) != std::string::npos;
    });
}

// Every node of the tree, the root first.
std::vector<BaseNode*> treeOf(BaseNode* root) {
    std::vector<BaseNode*> nodes;
    std::vector<BaseNode*> pending{root};
    while (!pending.empty()) {
        BaseNode* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        nodes.push_back(node);
        for (BaseNode* child : node->getChildren()) pending.push_back(child);
    }
    return nodes;
}

// Each file loaded as the game loads it, handed to the check; one that does not load is a problem.
void forEachScene(const std::vector<std::string>& files, std::vector<std::string>& problems,
                  const std::function<void(const std::string&, BaseNode*)>& check) {
    for (const std::string& file : files) {
        CRefPtr<BaseNode> root = g_world->loadScene(file);
        if (root)
            check(file, root.get());
        else
            problems.push_back(file + " does not load");
    }
}

// The states of the list that the node's body (its MoverBodyName child) lacks, as one problem.
void checkBody(const BaseNode* figure, const std::vector<std::string>& states,
               const std::string& where, std::vector<std::string>& problems) {
    if (states.empty()) return;
    const BaseNode* body = figure->findChildByName(MoverBodyName, 1);
    if (!body) {
        problems.push_back(where + " has no " + MoverBodyName);
        return;
    }
    std::string missing;
    for (const std::string& state : states)
        if (!body->findState(CNameId(state.c_str()).getId())) missing += " " + state;
    if (!missing.empty())
        problems.push_back(where + ": its " + MoverBodyName + " lacks the states" + missing);
}

// ---- The main menu's street ----

size_t longestPath(const GLevelPaths::PathList& list) {
    size_t points = 0;
    for (const auto& path : list) points = std::max(points, path->Points.size());
    return points;
}

// Every mover of the street finds the menu at its class's depth through ancestors that stand at
// the menu's origin (its path is in the menu's coordinates), its body plays its class's states,
// its class's group of the paths has a path to walk, and every class of the table is there.
std::vector<std::string> streetProblems(GMainMenuScene& menu, const GLevelPaths& paths) {
    std::vector<std::string> problems;
    std::vector<bool> seen(MainMenuMoverCount, false);
    for (BaseNode* node : treeOf(&menu)) {
        auto* mover = dynamic_cast<GMainMenuMover*>(node);
        if (!mover) continue;
        const SMainMenuMoverRow& row = mover->getRow();
        seen[static_cast<size_t>(&row - getMainMenuMoverRows().data())] = true;
        const std::string where = nameOf(node) + " (" + narrow(node->getClassName()) + ")";
        if (mover->findMenu() != &menu) {
            problems.push_back(where + " does not find the menu " + std::to_string(row.menuDepth) +
                               " links up");
        } else {
            for (BaseNode* up = node->getParent(); up && up != &menu; up = up->getParent())
                if (up->getPosition().X != 0.0f || up->getPosition().Y != 0.0f)
                    problems.push_back(where + ": its ancestor " + nameOf(up) +
                                       " is not at the menu's origin");
        }
        checkBody(node, row.bodyStates, where, problems);
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        const SMainMenuMoverRow& row = getMainMenuMoverRows()[i];
        const std::string cls = narrow(row.className());
        if (!seen[i]) problems.push_back("no " + cls + " on the street");
        const size_t points = row.pathGroup
                                  ? longestPath(paths.getCarPaths(CNameId(row.pathGroup).getId()))
                                  : longestPath(paths.getPedestrianPaths());
        if (points < 2)
            problems.push_back(std::string("the ") +
                               (row.pathGroup ? row.pathGroup : "pedestrian") +
                               " paths have no path of two points for " + cls);
    }
    return problems;
}

CRefPtr<GMainMenuScene> loadMenu(const std::string& file) {
    CRefPtr<BaseNode> loaded = g_world->loadScene(file);
    return CRefPtr<GMainMenuScene>(dynamic_cast<GMainMenuScene*>(loaded.get()));
}

CRefPtr<GLevelPaths> readPaths(const std::string& text) {
    auto paths = makeRef<GLevelPaths>();
    const std::string file = g_world->copyFile(GMainMenuScene::PathsFile, "scenes/LintPaths.xml",
                                               [&](std::string& bytes) { bytes = text; });
    CXmlReader* reader = g_world->files->createXmlReader(stringc(file.c_str()));
    EXPECT_NE(reader, nullptr);
    if (reader) {
        EXPECT_TRUE(paths->read(reader));
        reader->drop();
    }
    return paths;
}

// Replaces the first occurrence of the text in the bytes (the test fails when there is none).
void replaceFirst(std::string& bytes, const std::string& from, const std::string& to) {
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
}

// ---- The level world's movers and the templates its spawners name ----

const SWorldMoverRow* worldMoverRowOf(const BaseNode* node) {
    for (const SWorldMoverRow& row : getWorldMoverRows())
        if (node->isKindOf(row.typeId)) return &row;
    return nullptr;
}

// Every template of the collection that is a mover of the table plays the row's states on its
// body, every row has a template, and every circling bird's template is there with the birds'
// states on its body.
std::vector<std::string> levelMoverProblems(TemplateCollectionNode& templates) {
    std::vector<std::string> problems;
    std::vector<std::string> found;
    for (BaseNode* figure : templates.getChildren()) {
        const std::string where = std::string("the template ") + nameOf(figure);
        if (const SWorldMoverRow* row = worldMoverRowOf(figure)) {
            found.push_back(narrow(row->className()));
            checkBody(figure, pathDirectionStates(row->flaps), where, problems);
        }
        for (BaseNode* node : treeOf(figure)) {
            if (!node->isKindOf(GameNodeTypeCircularBirdNode)) continue;
            const s32 bird = static_cast<GCircularBirdNode*>(node)->getBirdTemplate();
            const BaseNode* birdTemplate = templates.findTemplate(bird);
            if (!birdTemplate)
                problems.push_back(where + ": its circling bird's template " +
                                   CNameTable::instance().getName(bird).c_str() + " is missing");
            else
                checkBody(birdTemplate, pathDirectionStates(true),
                          where + ": its circling bird's template " + nameOf(birdTemplate),
                          problems);
        }
    }
    for (const SWorldMoverRow& row : getWorldMoverRows())
        if (std::find(found.begin(), found.end(), narrow(row.className())) == found.end())
            problems.push_back("no template is a " + narrow(row.className()));
    return problems;
}

// The templates the spawners of the tree name (its once spawners' and circling birds' too).
std::vector<s32> spawnedTemplates(BaseNode* root) {
    std::vector<s32> ids;
    for (BaseNode* node : treeOf(root)) {
        stringc list;
        if (node->isKindOf(NodeTypeSpawner))
            list = static_cast<SpawnerNode*>(node)->getObjTemplate();
        else if (node->isKindOf(GameNodeTypeOnceSpawnerNode))
            list = static_cast<OnceSpawnerNode*>(node)->getObjTemplateIDs();
        else if (node->isKindOf(GameNodeTypeCircularBirdNode))
            ids.push_back(static_cast<GCircularBirdNode*>(node)->getBirdTemplate());
        const array<CNameId> names = parseNameIdList(list);
        for (u32 i = 0; i < names.size(); ++i) ids.push_back(names[i].getId());
    }
    return ids;
}

// Every template a spawner of the files or of the collection's templates names is in the
// collection.
std::vector<std::string> spawnedTemplateProblems(const std::vector<std::string>& files,
                                                 TemplateCollectionNode& templates) {
    std::vector<std::string> problems;
    auto check = [&](BaseNode* root, const std::string& where) {
        for (const s32 id : spawnedTemplates(root))
            if (!templates.findTemplate(id))
                problems.push_back(where + ": a spawner names the template " +
                                   CNameTable::instance().getName(id).c_str() +
                                   ", which the level collection lacks");
    };
    forEachScene(files, problems,
                 [&](const std::string& file, BaseNode* root) { check(root, file); });
    for (BaseNode* figure : templates.getChildren())
        check(figure, "the template " + nameOf(figure));
    return problems;
}

// The level scene files of the folders whose names begin with the prefix: the campaign's levels
// (their templates come from the level collection), or the mini-games.
std::vector<std::string> levelFiles(const std::string& prefix) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(g_world->assets / LevelsFolder)) {
        const std::string folder = entry.path().filename().string();
        if (folder.rfind(prefix, 0) != 0) continue;
        const std::string file =
            std::string(LevelsFolder) + "/" + folder + "/" + GLoadingLevelScene::LevelSceneFile;
        if (std::filesystem::is_regular_file(g_world->assets / file)) files.push_back(file);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every car a level's traffic paths name is a car template of the collection, as the traffic
// takes it (a name it cannot drive is skipped there, and the path's traffic thins out).
std::vector<std::string> trafficProblems(const std::vector<std::string>& pathFiles,
                                         TemplateCollectionNode& templates) {
    std::vector<std::string> problems;
    const s32 group = CNameId(GNeutralCarTraffic::PathGroup).getId();
    for (const std::string& file : pathFiles) {
        auto paths = makeRef<GLevelPaths>();
        CXmlReader* reader = g_world->files->createXmlReader(stringc(file.c_str()));
        if (!reader || !paths->read(reader)) problems.push_back(file + ": does not read whole");
        if (reader) reader->drop();
        for (const CRefPtr<GLevelPath>& path : paths->getCarPaths(group))
            for (const CNameId& car : path->Cars)
                if (!GNeutralCarTraffic::findCarTemplate(&templates, car.getId()))
                    problems.push_back(file + ": a " + GNeutralCarTraffic::PathGroup +
                                       " path names " + car.getName().c_str() +
                                       ", which is no car template");
    }
    return problems;
}

// The campaign levels' paths files, and copies of the benchmark levels' among the content.
std::vector<std::string> levelPathFiles() {
    std::vector<std::string> files;
    for (std::string file : levelFiles(CampaignLevelPrefix))
        files.push_back(file.substr(0, file.rfind('/') + 1) + GLevelPaths::LevelFile);
    const std::filesystem::path bench = g_world->assets.parent_path() / "bench" / LevelsFolder;
    for (const auto& entry : std::filesystem::directory_iterator(bench)) {
        const std::filesystem::path source = entry.path() / GLevelPaths::LevelFile;
        if (!std::filesystem::is_regular_file(source)) continue;
        std::ifstream in(source, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        files.push_back(g_world->copyFile(
            files.front(), "levels/LintBench_" + entry.path().filename().string() + ".xml",
            [&](std::string& bytes) { bytes = text; }));
    }
    return files;
}

// ---- The weather and the fireworks ----

// The node's settings file is there and reads as the node reads it (a file of another root logs
// a warning).
void checkSettings(GMeshParticlesNode& node, const std::string& file, const std::string& where,
                   std::vector<std::string>& problems) {
    if (!g_world->files->existFile(stringc(file.c_str()))) {
        problems.push_back(where + ": its settings file " + file + " is missing");
        return;
    }
    const size_t firstLine = g_world->log.lines().size();
    node.setConfigurationFilename(stringc(file.c_str()));
    for (const std::string& warning : g_world->log.warningsSince(firstLine))
        problems.push_back(where + ": " + warning);
}

// Each weather's settings read as the weather node reads them, and its picture is an atlas frame.
std::vector<std::string> weatherProblems(const std::vector<SLevelWeatherFiles>& weathers) {
    std::vector<std::string> problems;
    for (const SLevelWeatherFiles& weather : weathers) {
        const std::string file = weather.configuration;
        CRefPtr<BaseNode> node = CRefPtr<BaseNode>::fromRaw(CNodeFactory::instance().createNode(
            GWeatherParticlesNode::staticClassName(),
            CCreationContext(g_world->content.get(), file.c_str())));
        if (auto* particles = dynamic_cast<GWeatherParticlesNode*>(node.get()))
            checkSettings(*particles, file, "the weather", problems);
        else
            problems.push_back("no weather node is made");
        CRefPtr<CResource> atlas = CRefPtr<CResource>::fromRaw(
            g_world->content->getContentByPath(TypeCodeAtlasTexture, weather.atlas, false));
        if (!atlas || atlas->getTypeCode() != TypeCodeAtlasTexture)
            problems.push_back(file + ": its picture " + weather.atlas + " is no atlas frame");
    }
    return problems;
}

// Every particle node of the scene files reads its settings file and draws an atlas frame.
std::vector<std::string> particleNodeProblems(const std::vector<std::string>& files) {
    std::vector<std::string> problems;
    forEachScene(files, problems, [&](const std::string& file, BaseNode* root) {
        for (BaseNode* node : treeOf(root)) {
            auto* particles = dynamic_cast<GMeshParticlesNode*>(node);
            if (!particles) continue;
            const std::string where = file + ": " + nameOf(node);
            checkSettings(*particles, particles->getConfigurationFilename().c_str(), where,
                          problems);
            if (!particles->getAtlasTexture()) problems.push_back(where + " has no picture");
        }
    });
    return problems;
}

// Each file the preloader adds to the level collection as a firework is a firework rocket that
// something in it answers its boost, and is in the collection by its name.
std::vector<std::string> fireworkProblems(const std::vector<std::string>& files,
                                          TemplateCollectionNode& templates) {
    std::vector<std::string> problems;
    forEachScene(files, problems, [&](const std::string& file, BaseNode* root) {
        if (!root->isKindOf(GameNodeTypeFireworkNode))
            problems.push_back(file + ": its root is a " + narrow(root->getClassName()) +
                               ", not a " + narrow(GFireworkNode::staticClassName()));
        const std::vector<BaseNode*> nodes = treeOf(root);
        if (std::none_of(nodes.begin(), nodes.end(), [](const BaseNode* node) {
                return node->findState(getFireworkBoostId()) != nullptr;
            }))
            problems.push_back(file + ": nothing in it answers " +
                               CNameTable::instance().getName(getFireworkBoostId()).c_str());
        if (!templates.findTemplate(root->getNameId()))
            problems.push_back(file + ": the level collection has no template " + nameOf(root));
    });
    return problems;
}

std::vector<std::string> fireworkFiles() {
    u32 count = 0;
    const char* const* files = GIntroScene::getFireworkFiles(count);
    return std::vector<std::string>(files, files + count);
}

class MoversAndEffectsLint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_world, nullptr);
        EXPECT_TRUE(g_world->preloaderProblems.empty()) << joined(g_world->preloaderProblems);
        ASSERT_NE(g_world->levelTemplates(), nullptr);
    }
    CampaignWorld& world() { return *g_world; }
};

TEST_F(MoversAndEffectsLint, TheMainMenusStreetMoversFindTheMenuTheirPathsAndTheirStates) {
    CRefPtr<GMainMenuScene> menu = loadMenu(MenuFile);
    ASSERT_TRUE(menu);
    ASSERT_NE(menu->getBackgroundPaths(), nullptr);
    const std::vector<std::string> problems = streetProblems(*menu, *menu->getBackgroundPaths());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// A body without a state, a mover one link deeper, a moved ancestor, a class gone from the
// street, and a group of paths without a path to walk.
TEST_F(MoversAndEffectsLint, TheStreetsCheckFindsABrokenCopy) {
    const SMainMenuMoverRow& bike = getMainMenuMoverRows()[MainMenuBike];
    const std::string lost = bike.bodyStates[4];
    const std::string broken =
        world().copyFile(MenuFile, "scenes/LintBrokenStreet.oscn", [&](std::string& bytes) {
            replaceFirst(bytes, "<State Name=\"" + lost + "\"", "<State Name=\"Lost\"");
        });
    CRefPtr<GMainMenuScene> menu = loadMenu(broken);
    ASSERT_TRUE(menu);
    const GLevelPaths& paths = *menu->getBackgroundPaths();
    std::vector<std::string> problems = streetProblems(*menu, paths);
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_TRUE(mentions(problems, "lacks the states " + lost)) << problems[0];

    // Found in memory on the broken copy (a resource of its own): a walker moved one link
    // deeper, the bike's parent moved off the origin, every cloud gone.
    std::vector<CRefPtr<GMainMenuMover>> movers;  // held while they leave their parents
    for (BaseNode* node : treeOf(menu.get()))
        if (auto* mover = dynamic_cast<GMainMenuMover*>(node)) movers.emplace_back(mover);
    for (const CRefPtr<GMainMenuMover>& mover : movers) {
        const SMainMenuMoverRow& row = mover->getRow();
        BaseNode* parent = mover->getParent();
        if (&row == &getMainMenuMoverRows()[MainMenuCloud]) {
            parent->removeChild(mover.get());
        } else if (&row == &getMainMenuMoverRows()[MainMenuBike]) {
            parent->setPosition(vector3df(12.0f, 0.0f, parent->getPosition().Z));
        }
    }
    const auto walker =
        std::find_if(movers.begin(), movers.end(), [](const CRefPtr<GMainMenuMover>& mover) {
            return &mover->getRow() == &getMainMenuMoverRows()[MainMenuPedestrian];
        });
    ASSERT_NE(walker, movers.end());
    {
        const CRefPtr<GMainMenuMover>& keep = *walker;
        BaseNode* parent = keep->getParent();
        auto extra = makeRef<BaseNode>(CCreationContext(world().content.get(), ""));
        extra->setNameId(CNameId("Extra").getId());
        parent->removeChild(keep.get());
        parent->addChild(extra.get());
        extra->addChild(keep.get());
    }
    problems = streetProblems(*menu, paths);
    EXPECT_TRUE(mentions(problems, "does not find the menu 5 links up")) << joined(problems);
    EXPECT_TRUE(mentions(problems, "is not at the menu's origin")) << joined(problems);
    EXPECT_TRUE(mentions(problems, "no GMainMenuCloudNode on the street")) << joined(problems);

    // The street's paths with a bike path of one point and no walkers' paths.
    const CRefPtr<GLevelPaths> shortPaths = readPaths(
        "<LevelPaths><CarPaths><Path ID=\"Bike\"><p p=\"1;2\"/></Path>"
        "<Path ID=\"Path\"><p p=\"1;2\"/><p p=\"3;4\"/></Path>"
        "<Path ID=\"Clouds\"><p p=\"1;2\"/><p p=\"3;4\"/></Path></CarPaths></LevelPaths>");
    problems = streetProblems(*loadMenu(MenuFile), *shortPaths);
    EXPECT_EQ(problems.size(), 2u) << joined(problems);
    EXPECT_TRUE(mentions(problems, "the Bike paths have no path of two points"))
        << joined(problems);
    EXPECT_TRUE(mentions(problems, "the pedestrian paths have no path of two points"))
        << joined(problems);
}

TEST_F(MoversAndEffectsLint, TheLevelsMoversPlayTheirStatesAndEverySpawnedTemplateIsThere) {
    std::vector<std::string> problems = levelMoverProblems(*world().levelTemplates());
    EXPECT_TRUE(problems.empty()) << joined(problems);
    const std::vector<std::string> files = levelFiles(CampaignLevelPrefix);
    ASSERT_GE(files.size(), static_cast<size_t>(CampaignLevelCount));
    problems = spawnedTemplateProblems(files, *world().levelTemplates());
    EXPECT_TRUE(problems.empty()) << joined(problems);
    problems = trafficProblems(levelPathFiles(), *world().levelTemplates());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// A walker's body without a direction, a bird's body without a flap, a circling bird without
// its template, a spawner naming a template the collection lacks.
TEST_F(MoversAndEffectsLint, TheLevelMoversCheckFindsABrokenCopy) {
    TemplateCollectionNode& real = *world().levelTemplates();
    const std::string direction = pathDirectionName(PathLeftDown);
    const std::string flap = pathDirectionStates(true)[1];
    const std::string file = world().copyFile(
        "levels/common/TemplateCollection.oscn", "levels/common/LintBrokenMovers.oscn",
        [&](std::string& bytes) {
            // The first walker's body: its template's name, then its states.
            const size_t walker = bytes.find("Value=\"Walker1\"");
            ASSERT_NE(walker, std::string::npos);
            const size_t state = bytes.find("<State Name=\"" + direction + "\"", walker);
            ASSERT_NE(state, std::string::npos);
            bytes.replace(state, 13 + direction.size(), "<State Name=\"Lost");
            replaceFirst(bytes, "<State Name=\"" + flap + "\"", "<State Name=\"Lost\"");
            replaceFirst(bytes, "Name=\"BirdTemplateID\" Value=\"",
                         "Name=\"BirdTemplateID\" Value=\"NoSuchBird");
        });
    CRefPtr<BaseNode> loaded = world().loadScene(file);
    auto* broken = dynamic_cast<TemplateCollectionNode*>(loaded.get());
    ASSERT_NE(broken, nullptr);
    const std::vector<std::string> problems = levelMoverProblems(*broken);
    EXPECT_EQ(problems.size(), 3u) << joined(problems);
    EXPECT_TRUE(mentions(problems, "Walker1: its Body lacks the states " + direction))
        << joined(problems);
    EXPECT_TRUE(mentions(problems, "lacks the states " + flap)) << joined(problems);
    EXPECT_TRUE(mentions(problems, "NoSuchBird")) << joined(problems);

    // Without the template, the check of what spawners name finds every spawner naming it.
    const std::string level = world().copyFile(
        "levels/level3/Level.oscn", "levels/level3/LintBroken.oscn", [&](std::string& bytes) {
            replaceFirst(bytes, "Value=\"Walker1;", "Value=\"NoSuchWalker;");
        });
    const std::vector<std::string> spawned = spawnedTemplateProblems({level}, real);
    ASSERT_EQ(spawned.size(), 1u) << joined(spawned);
    EXPECT_TRUE(mentions(spawned, "names the template NoSuchWalker")) << spawned[0];

    // A traffic path naming a walker and a template the collection lacks.
    const std::string paths = world().copyFile(
        std::string("levels/level3/") + GLevelPaths::LevelFile, "levels/level3/LintBrokenPaths.xml",
        [&](std::string& bytes) { replaceFirst(bytes, "Cars=\"Car1;Car2;", "Cars=\"Walker1;NoCar;"); });
    const std::vector<std::string> traffic = trafficProblems({paths}, real);
    EXPECT_EQ(traffic.size(), 2u) << joined(traffic);
    EXPECT_TRUE(mentions(traffic, "names Walker1, which is no car template")) << joined(traffic);
    EXPECT_TRUE(mentions(traffic, "names NoCar, which is no car template")) << joined(traffic);
}

TEST_F(MoversAndEffectsLint, TheWeatherAndTheFireworksAreThere) {
    std::vector<std::string> problems = weatherProblems(getAllLevelWeatherFiles());
    EXPECT_TRUE(problems.empty()) << joined(problems);
    ASSERT_EQ(getAllLevelWeatherFiles().size(), 2u);
    problems = fireworkProblems(fireworkFiles(), *world().levelTemplates());
    EXPECT_TRUE(problems.empty()) << joined(problems);
    EXPECT_FALSE(fireworkFiles().empty());
    const std::vector<std::string> games = levelFiles(MiniGamePrefix);
    ASSERT_FALSE(games.empty());
    problems = particleNodeProblems(games);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// A weather file of another root, one missing, a picture in no atlas; a firework that is no
// rocket, one that nothing in answers the boost, one the collection lacks.
TEST_F(MoversAndEffectsLint, TheWeatherAndFireworksChecksFindABrokenCopy) {
    const SLevelWeatherFiles rain = getAllLevelWeatherFiles()[0];
    const std::string otherRoot = world().copyFile(
        rain.configuration, "levels/common/Effects/LintOtherRoot.xml", [](std::string& bytes) {
            replaceFirst(bytes, "<WeatherParticle", "<HintParticle");
            const size_t end = bytes.rfind("</WeatherParticle>");
            ASSERT_NE(end, std::string::npos);
            bytes.replace(end, 18, "</HintParticle>");
        });
    std::vector<std::string> problems =
        weatherProblems({{otherRoot.c_str(), rain.atlas},
                         {"levels/common/Effects/NoSuchWeather.xml", rain.atlas},
                         {rain.configuration, "particles/NoSuchDrop.png"}});
    EXPECT_EQ(problems.size(), 3u) << joined(problems);
    EXPECT_TRUE(mentions(problems, "another root than WeatherParticle: " + otherRoot))
        << joined(problems);
    EXPECT_TRUE(mentions(problems, "NoSuchWeather.xml is missing")) << joined(problems);
    EXPECT_TRUE(mentions(problems, "particles/NoSuchDrop.png is no atlas frame"))
        << joined(problems);

    // A hint ring whose settings file is gone.
    const std::string key = "Name=\"ConfigurationFilename\" Value=\"";
    std::string game;
    for (const std::string& file : levelFiles(MiniGamePrefix)) {
        std::ifstream in(world().assets / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        if (bytes.find(key) != std::string::npos) game = file;
    }
    ASSERT_FALSE(game.empty()) << "no mini-game with a particle node";
    std::string settings;
    const std::string noRing = world().copyFile(
        game, game.substr(0, game.rfind('/')) + "/LintNoRing.oscn", [&](std::string& bytes) {
            const size_t at = bytes.find(key) + key.size();
            settings = bytes.substr(at, bytes.find('"', at) - at);
            bytes.insert(at, "NoSuch");
        });
    problems = particleNodeProblems({noRing});
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_TRUE(mentions(problems, "NoSuch" + settings + " is missing")) << problems[0];

    const std::string first = fireworkFiles()[0];
    const std::string notRocket = world().copyFile(
        first, "levels/common/Fireworks/LintNotRocket.oscn", [](std::string& bytes) {
            replaceFirst(bytes, "Type=\"GFireworkNode\"", "Type=\"BaseNode\"");
        });
    const std::string noBoost =
        world().copyFile(first, "levels/common/Fireworks/LintNoBoost.oscn", [](std::string& bytes) {
            // Every state of the name, wherever it stands.
            const std::string boost = "<State Name=\"Boost\"";
            for (size_t at = bytes.find(boost); at != std::string::npos; at = bytes.find(boost))
                bytes.replace(at, boost.size(), "<State Name=\"Lost\"");
            replaceFirst(bytes, "Value=\"Firework1\"", "Value=\"NoSuchFirework\"");
        });
    problems = fireworkProblems({notRocket, noBoost}, *world().levelTemplates());
    EXPECT_EQ(problems.size(), 3u) << joined(problems);
    EXPECT_TRUE(mentions(problems, "LintNotRocket.oscn: its root is a BaseNode"))
        << joined(problems);
    EXPECT_TRUE(mentions(problems, "LintNoBoost.oscn: nothing in it answers Boost"))
        << joined(problems);
    EXPECT_TRUE(mentions(problems, "no template NoSuchFirework")) << joined(problems);
}

}  // namespace
}  // namespace brasquel::test
