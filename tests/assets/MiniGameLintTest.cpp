// The mini-games' lint: each mini-game level of the code's table, loaded as the game loads it
// and configured by its own class, against what its code relies on: the briefing, the score
// entry its configuration leads to, the hidden items with their click points, hint paths and
// previews, the auction's banknotes and the templates the games take from the menus' collection.
// Each check also runs on a broken copy, where it must find the fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/TextNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GLevelPaths.h"
#include "game/minigames/GMiniGameAuctionScene.h"
#include "game/minigames/GMiniGameHidden2Scene.h"
#include "game/minigames/GMiniGameHiddenScene.h"
#include "game/minigames/GMiniGameLevels.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/world/GPathMovers.h"
#include "tests/game/play/CampaignWorld.h"
#include "tests/support/QuietLogTest.h"

namespace brasquel::test {

using namespace oskel;

namespace {

const std::filesystem::path SourceDir = BRASQUEL_SOURCE_DIR;
// The click points the mini-games' generator records: folder, item, x, y on the screen.
constexpr const char* ClickPointsFile = "tests/assets/MiniGameClickPoints.txt";
// The auction is made to last a minute: the campaign's scores for it stand on that.
constexpr s32 AuctionMs = 60000;
// The hint trail's sparks, spawned from the menus' collection by the hidden-object scenes.
constexpr const char* HintSparkTemplate = "ShieldSpark";

CampaignWorld* g_world = nullptr;
[[maybe_unused]] ::testing::Environment* const g_environment =
    addCampaignWorldEnvironment(BRASQUEL_ASSETS_DIR, g_world);

using oskel::test::joined;

bool lists(const std::vector<std::string>& problems, const std::string& problem) {
    for (const std::string& line : problems)
        if (line.find(problem) != std::string::npos) return true;
    return false;
}

std::string narrow(const stringw& text) { return toUtf8(text.c_str()); }

struct SClickPoint {
    std::string folder;
    std::string item;
    f32 x = 0.0f;
    f32 y = 0.0f;
};

std::vector<SClickPoint> miniGameClickPoints() {
    std::vector<SClickPoint> points;
    std::ifstream file(SourceDir / ClickPointsFile);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        SClickPoint point;
        if (fields >> point.folder >> point.item >> point.x >> point.y) points.push_back(point);
    }
    return points;
}

void updateTransforms(BaseNode* node) {
    node->updateAbsoluteTransform();
    for (BaseNode* child : node->getChildren()) updateTransforms(child);
}

bool isWithin(const BaseNode* node, const BaseNode* ancestor) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

// The node or one below it has the state.
bool answers(BaseNode* node, const char* state) {
    if (node->findState(CNameId(state).getId())) return true;
    for (BaseNode* child : node->getChildren())
        if (answers(child, state)) return true;
    return false;
}

// The first text at or below the node, or none.
TextNode* firstText(BaseNode* node) {
    if (!node) return nullptr;
    if (node->isKindOf(NodeTypeText)) return static_cast<TextNode*>(node);
    for (BaseNode* child : node->getChildren())
        if (TextNode* text = firstText(child)) return text;
    return nullptr;
}

// A text at or below the node shows a "%key%" of the dictionary.
bool showsTextKey(BaseNode* node) {
    if (!node) return false;
    if (node->isKindOf(NodeTypeText)) {
        const std::string text = narrow(static_cast<TextNode*>(node)->getText());
        const size_t open = text.find('%');
        const size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close != std::string::npos && g_world->services.dictionary->hasKey(stringc(
                                              text.substr(open + 1, close - open - 1).c_str())))
            return true;
    }
    for (BaseNode* child : node->getChildren())
        if (showsTextKey(child)) return true;
    return false;
}

std::string levelFolder(const char* name) {
    return std::string(GLoadingLevelScene::LevelsFolder) + name + "/";
}

// The level's configuration as its game reads it from the text; false when it does not read
// whole.
bool configure(GMiniGameScene* game, std::string text, const std::string& file) {
    IReadableFile* memory = g_world->files->createMemoryReadFile(
        text.data(), static_cast<s32>(text.size()), stringc(file.c_str()), false);
    CXmlReader* reader = memory ? g_world->files->createXmlReader(memory) : nullptr;
    if (memory) memory->drop();
    const bool whole = reader && game->readConfiguration(reader);
    if (reader) reader->drop();
    return whole;
}

std::string fileText(const std::string& name) {
    std::ifstream in(std::filesystem::path(BRASQUEL_ASSETS_DIR) / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A mini-game level: its scene as the game loads it (a copy of its own, so that a case may break
// it), configured from the text of its configuration file.
struct SLevel {
    std::string name;
    std::string file;  // the scene file
    std::string configurationFile;
    std::string configuration;  // its text
    CRefPtr<BaseNode> scene;
};

SLevel loadLevel(const char* name) {
    SLevel level;
    level.name = name;
    level.file = levelFolder(name) + GLoadingLevelScene::LevelSceneFile;
    level.configurationFile = levelFolder(name) + GMiniGameScene::ConfigurationFile;
    level.configuration = fileText(level.configurationFile);
    CRefPtr<BaseNode> loaded = g_world->loadScene(level.file);
    if (loaded) level.scene = CRefPtr<BaseNode>::fromRaw(loaded->clone(nullptr, nullptr));
    return level;
}

GMiniGameScene* gameOf(const SLevel& level) { return asMiniGameScene(level.scene.get()); }

// What the level's briefing, configuration and score entry lack.
std::vector<std::string> configurationProblems(const SLevel& level) {
    GMiniGameScene* game = gameOf(level);
    if (!game) return {level.file + ": does not load as a mini-game"};
    std::vector<std::string> problems;
    if (!showsTextKey(game->nodeAt(GMiniGameScene::LinetTextPath)))
        problems.push_back(level.file + ": " + GMiniGameScene::LinetTextPath +
                           " shows no briefing key");
    if (!configure(game, level.configuration, level.configurationFile))
        problems.push_back(level.configurationFile + ": does not read whole");
    const s32 time = game->getMaxLevelTime();
    const bool auction = game->isKindOf(GameNodeTypeMiniGameAuctionScene);
    if (auction && time != AuctionMs)
        problems.push_back(level.configurationFile + ": the auction runs " + std::to_string(time) +
                           " ms, not a minute");
    // The auction's expert picks right every second, a pass half as often; a hidden-object
    // game's expert score is the score of a win.
    const s32 perTurn = GMiniGameAuctionScene::PointsPerTurn;
    const SLevelScore wanted =
        auction ? SLevelScore{time * perTurn / 2000, time * perTurn / 1000, time / 1000}
                : SLevelScore{game->getExpertScore(), game->getExpertScore(), time / 1000};
    const SLevelScore* entry = g_world->scoresOnFile->find(stringc(level.name.c_str()));
    auto triple = [](const SLevelScore& s) {
        return std::to_string(s.Score) + " " + std::to_string(s.ExpertScore) + " " +
               std::to_string(s.Time);
    };
    if (!entry)
        problems.push_back("the level scores lack " + level.name);
    else if (triple(*entry) != triple(wanted))
        problems.push_back("the level scores give " + level.name + " " + triple(*entry) +
                           ", its configuration " + triple(wanted));
    return problems;
}

// The pictures of the names that do not load.
std::vector<std::string> missingPictures(const std::vector<std::string>& names) {
    std::vector<std::string> problems;
    for (const std::string& name : names) {
        CResource* texture =
            g_world->content->getContentByPath(TypeCodeAtlasTexture, stringc(name.c_str()), false);
        if (!texture || texture->getTypeCode() != TypeCodeAtlasTexture)
            problems.push_back(name + " does not load as a picture");
        if (texture) texture->drop();
    }
    return problems;
}

// What a configured hidden-object level's items lack: each is named once, has a click point (and
// every point an item) where a click finds it, a hint path of its name that ends there, and in
// the ordered game a preview.
std::vector<std::string> itemProblems(const SLevel& level, const std::vector<SClickPoint>& points) {
    auto* game = dynamic_cast<GHiddenObjectScene*>(gameOf(level));
    if (!game) return {level.file + ": does not load as a hidden-object game"};
    std::vector<std::string> problems;
    BaseNode* items = game->nodeAt(GHiddenObjectScene::HitObjectsPath);
    if (!items || items->getChildCount() == 0) return {level.file + ": no hidden items"};
    updateTransforms(game);
    std::set<std::string> names;
    for (BaseNode* item : items->getChildren())
        if (!names.insert(item->getNodeName().c_str()).second)
            problems.push_back(level.file + ": two items are named " + item->getNodeName().c_str());
    std::set<std::string> pointed;
    for (const SClickPoint& point : points)
        if (point.folder == level.name) pointed.insert(point.item);
    for (const std::string& name : names)
        if (!pointed.count(name))
            problems.push_back(level.file + ": " + name + " has no click point");
    auto* ordered = dynamic_cast<GMiniGameHidden2Scene*>(game);
    for (const SClickPoint& point : points) {
        if (point.folder != level.name) continue;
        const std::string where = level.file + ": " + point.item;
        const s32 id = CNameId(point.item.c_str()).getId();
        BaseNode* item = items->findChildByName(id, 1);
        BaseNode* found = game->findNodeAt(vector2df(point.x, point.y));
        if (!item || !isWithin(found, item))
            problems.push_back(where + ": a click at its point finds " +
                               (found ? std::string(found->getNodeName().c_str()) : "nothing"));
        const auto route = game->getHintPaths()->getCarPaths(id);
        if (route.size() != 1 || route[0]->Points.size() < 2) {
            problems.push_back(where + ": no hint path of two points or more");
        } else {
            const auto& last = route[0]->Points.back();
            if (last.x != point.x || last.y != point.y)
                problems.push_back(where + ": its hint path does not end on its point");
        }
        if (!ordered) continue;
        const auto file = ordered->getItemFiles().find(id);
        if (file == ordered->getItemFiles().end() || file->second.empty())
            problems.push_back(where + ": no preview file");
        else
            for (const std::string& missing :
                 missingPictures({GMiniGameHidden2Scene::previewPath(file->second).c_str()}))
                problems.push_back(where + ": " + missing);
    }
    return problems;
}

// Every banknote the auction deals, normal and under the cursor.
std::vector<std::string> banknotes(s32 lowest, s32 highest) {
    std::vector<std::string> names;
    for (s32 value = lowest; value <= highest; ++value)
        for (bool hovered : {false, true})
            names.push_back(GMiniGameAuctionScene::banknotePath(value, hovered).c_str());
    return names;
}

// The templates missing from the menus' collection or not of their kind.
std::vector<std::string> templateProblems(
    const std::vector<minigames::SMiniGameTemplate>& templates) {
    std::vector<std::string> problems;
    TemplateCollectionNode* collection = g_world->menuTemplates();
    for (const minigames::SMiniGameTemplate& wanted : templates) {
        BaseNode* found =
            collection ? collection->findTemplate(CNameId(wanted.name).getId()) : nullptr;
        if (!found || !found->isKindOf(wanted.kind))
            problems.push_back(std::string(wanted.name) + " is no template of kind " +
                               std::to_string(wanted.kind));
    }
    return problems;
}

// Every test fails on a warning or error line logged while it ran, but for the lines a broken
// copy is meant to cause.
class MiniGameLint : public oskel::test::QuietLogTest {
protected:
    const LogCapture* watchedLog() const override { return g_world ? &g_world->log : nullptr; }
};

// Every level of the code's table: its briefing, configuration and score entry; the hidden
// items of the hidden-object games; the auction's banknotes; the games' templates.
TEST_F(MiniGameLint, EveryLevelIsAsItsGameTakesIt) {
    const std::vector<SClickPoint> points = miniGameClickPoints();
    ASSERT_FALSE(points.empty()) << ClickPointsFile;
    std::vector<std::string> problems;
    std::set<std::string> hiddenObjectLevels;
    for (const minigames::SMiniGameLevel& row : minigames::miniGameLevels()) {
        const SLevel level = loadLevel(row.name);
        for (const std::string& problem : configurationProblems(level)) problems.push_back(problem);
        if (!dynamic_cast<GHiddenObjectScene*>(gameOf(level))) continue;
        hiddenObjectLevels.insert(level.name);
        for (const std::string& problem : itemProblems(level, points)) problems.push_back(problem);
    }
    std::set<std::string> pointed;
    for (const SClickPoint& point : points) pointed.insert(point.folder);
    EXPECT_EQ(pointed, hiddenObjectLevels) << "the click points' folders";
    EXPECT_EQ(hiddenObjectLevels.size(), 3u);
    for (const std::string& problem : missingPictures(banknotes(
             GMiniGameAuctionScene::LowestBanknote, GMiniGameAuctionScene::HighestBanknote)))
        problems.push_back(problem);
    for (const std::string& problem : templateProblems(minigames::miniGameTemplates()))
        problems.push_back(problem);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// What the template lacks of the flying points: the trail's text child and the states it plays.
std::vector<std::string> flyingPointsProblems(const char* name) {
    TemplateCollectionNode* collection = g_world->menuTemplates();
    BaseNode* trail = collection ? collection->findTemplate(CNameId(name).getId()) : nullptr;
    if (!trail) return {std::string(name) + ": no template"};
    std::vector<std::string> problems;
    BaseNode* text = trail->findChildByName(GTextTrailNode::TextChild, 1);
    if (!text || !text->isKindOf(NodeTypeText))
        problems.push_back(std::string(name) + ": no text " + GTextTrailNode::TextChild);
    for (const char* state : {GTextTrailNode::StartState, GTextTrailNode::DieState})
        if (!answers(trail, state))
            problems.push_back(std::string(name) + ": nothing answers " + state);
    return problems;
}

// The flying points show their number in the trail's text and answer its start and its end (a
// template of another class does not); the hint trail's sparks are shield effects.
TEST_F(MiniGameLint, TheFlyingPointsAndTheHintSparksAreWhatTheirClassesPlay) {
    EXPECT_EQ(flyingPointsProblems(GMiniGameAuctionScene::FlyingPointsTemplate),
              std::vector<std::string>());
    const std::string star = GMiniGameScene::FoundStarTemplate;
    EXPECT_EQ(flyingPointsProblems(GMiniGameScene::FoundStarTemplate),
              (std::vector<std::string>{star + ": no text Text", star + ": nothing answers Start",
                                        star + ": nothing answers Die"}));
    EXPECT_EQ(templateProblems({{HintSparkTemplate, GameNodeTypeShieldEffectNode}}),
              std::vector<std::string>());
}

// A level broken in one way each: the check of that fault finds it.
TEST_F(MiniGameLint, TheChecksFindABrokenCopy) {
    const std::vector<SClickPoint> points = miniGameClickPoints();
    ASSERT_FALSE(points.empty());
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    auto itemOf = [](const SLevel& level, size_t index) {
        return gameOf(level)->nodeAt(GHiddenObjectScene::HitObjectsPath)->getChildren()[index];
    };
    struct SCase {
        const char* label;
        const char* level;
        std::function<void(SLevel&, std::vector<SClickPoint>&)> breakIt;
        const char* reported;
    };
    const std::vector<SCase> cases = {
        {"a briefing without its text key", "minigame_hidden1",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             TextNode* text = firstText(gameOf(level)->nodeAt(GMiniGameScene::LinetTextPath));
             ASSERT_NE(text, nullptr);
             text->setText(L"Hello");
         },
         "shows no briefing key"},
        {"a time limit the scores do not stand on", "minigame_hidden1",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             level.configuration = replaced(level.configuration, "180000", "120000");
         },
         "its configuration 1000 1000 120"},
        {"a configuration of another root", "minigame_hidden3",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             level.configuration = replaced(level.configuration, "<MiniGame>", "<Game>");
         },
         "does not read whole"},
        {"an auction of half a minute", "minigame_auction",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             level.configuration = replaced(level.configuration, "60000", "30000");
         },
         "the auction runs 30000 ms, not a minute"},
        {"an item renamed", "minigame_hidden1",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             itemOf(level, 0)->setNameId(CNameId("Stranger").getId());
         },
         "Stranger has no click point"},
        {"two items of one name", "minigame_hidden3",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             itemOf(level, 1)->setNameId(itemOf(level, 0)->getNameId());
         },
         "two items are named"},
        {"an item moved off its click point", "minigame_hidden2",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             BaseNode* item = itemOf(level, 0);
             item->setPosition(item->getPosition() + vector3df(400.0f, 300.0f, 0.0f));
         },
         ": a click at its point finds"},
        {"a click point beside its item", "minigame_hidden1",
         [&](SLevel&, std::vector<SClickPoint>& moved) {
             for (SClickPoint& point : moved)
                 if (point.folder == "minigame_hidden1" && point.item == "Glasses")
                     point.y -= 9.0f;  // above the glasses' rims: clear
         },
         "Glasses: a click at its point finds"},
        {"the hint paths of another level", "minigame_hidden1",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             level.configuration = replaced(level.configuration, "minigame_hidden1/HintPaths",
                                            "minigame_hidden2/HintPaths");
         },
         "no hint path of two points or more"},
        {"hint paths that end elsewhere", "minigame_hidden3",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             auto* game = static_cast<GHiddenObjectScene*>(gameOf(level));
             level.configuration = replaced(level.configuration, "minigame_hidden3/HintPaths",
                                            "minigame_hidden3/NoHintPaths");
             // The paths of the level read, each with its last point moved.
             CXmlReader* reader = g_world->files->createXmlReader(
                 stringc((levelFolder("minigame_hidden3") + "HintPaths.xml").c_str()));
             ASSERT_NE(reader, nullptr);
             EXPECT_TRUE(game->getHintPaths()->read(reader));
             reader->drop();
             for (BaseNode* item :
                  gameOf(level)->nodeAt(GHiddenObjectScene::HitObjectsPath)->getChildren())
                 for (const auto& path : game->getHintPaths()->getCarPaths(item->getNameId()))
                     path->Points.back().x += 5.0f;
         },
         "its hint path does not end on its point"},
        {"an item without its preview", "minigame_hidden2",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             level.configuration =
                 replaced(level.configuration, "Filename=\"Shell\"", "Filename=\"\"");
         },
         "Shell: no preview file"},
        {"a preview that is not there", "minigame_hidden2",
         [&](SLevel& level, std::vector<SClickPoint>&) {
             level.configuration =
                 replaced(level.configuration, "Filename=\"Fish\"", "Filename=\"Whale\"");
         },
         "Preview/Whale.png does not load as a picture"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        SLevel level = loadLevel(c.level);
        ASSERT_NE(gameOf(level), nullptr);
        std::vector<SClickPoint> broken = points;
        c.breakIt(level, broken);
        std::vector<std::string> problems = configurationProblems(level);
        if (dynamic_cast<GHiddenObjectScene*>(gameOf(level)))
            for (const std::string& problem : itemProblems(level, broken))
                problems.push_back(problem);
        EXPECT_TRUE(lists(problems, c.reported)) << "wanted " << c.reported << joined(problems);
    }
    forgiveLog();

    // A banknote beyond the dealt ones, and templates of the wrong kind or not there.
    EXPECT_EQ(missingPictures(banknotes(GMiniGameAuctionScene::HighestBanknote + 1,
                                        GMiniGameAuctionScene::HighestBanknote + 1)),
              (std::vector<std::string>{"levels/minigame_auction/Money/7.png does not load as a "
                                        "picture",
                                        "levels/minigame_auction/Money/7over.png does not load "
                                        "as a picture"}));
    forgiveLog();
    EXPECT_EQ(
        templateProblems({{GMiniGameScene::FoundStarTemplate, GameNodeTypeTextTrailNode},
                          {"NoSuchStar", GameNodeTypeShieldStarNode}}),
        (std::vector<std::string>{
            std::string(GMiniGameScene::FoundStarTemplate) + " is no template of kind " +
                std::to_string(GameNodeTypeTextTrailNode),
            "NoSuchStar is no template of kind " + std::to_string(GameNodeTypeShieldStarNode)}));
}

}  // namespace
}  // namespace brasquel::test
