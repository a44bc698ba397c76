// Every text of the play screen fits its box with what the game can put there: the screen over a
// running level, its panels filled by its own code with every campaign level's goals and texts,
// every building type on a place in each of its states, the campaign's largest sums and times,
// and every hint and tooltip title the code shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/scene/NodeEvents.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/nodes/TextNode.h"
#include "game/config/GMoneyText.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelModifier.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GProfileKeys.h"
#include "game/play/GGamePlayScene.h"
#include "game/play/parts/GPlayEnd.h"
#include "game/play/parts/GPlayGoals.h"
#include "game/play/parts/GPlayHud.h"
#include "game/play/parts/GPlayInfo.h"
#include "game/play/parts/GPlayOfferTabs.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "tests/assets/LayoutWorld.h"

namespace brasquel::test {
namespace {

using namespace oskel;

// The level the play screen runs: the campaign's last, with the most upgrades owned.
constexpr s32 RunLevel = CampaignLevelCount;
// The figures the screen must hold: as many digits as the campaign's largest of each kind (its
// largest goals, start money, deliveries and time limit), every digit a nine, so that a player who
// plays on past a goal still sees the whole figure.
constexpr const char* ConfigurationFile = "LevelConfiguration.xml";
// The money letter's template.
constexpr const char* MoneyLetterTemplate = "MoneyLetter";
// How long the results take to count their score and time up.
constexpr u32 ResultsCountMs = 8000;

std::string levelFolder(s32 level) { return "levels/level" + std::to_string(level) + "/"; }

// The lodging type of the highest level in the catalogue (its card holds the most).
GBuildingConfig* highestLodging() {
    GBuildingConfig* hotel = nullptr;
    for (const auto& [name, type] : layoutWorld().services.buildings->getTypes())
        if (type->Type == BuildingKindLodging && (!hotel || type->Level > hotel->Level))
            hotel = type.get();
    return hotel;
}

// The campaign's level configurations, in level order (null for one that does not read).
std::vector<CRefPtr<GLevelConfiguration>> campaignConfigurations() {
    std::vector<CRefPtr<GLevelConfiguration>> configurations;
    for (s32 level = 1; level <= CampaignLevelCount; ++level) {
        auto configuration = makeRef<GLevelConfiguration>();
        const std::string file = levelFolder(level) + ConfigurationFile;
        CXmlReader* reader = layoutWorld().files->createXmlReader(stringc(file.c_str()));
        const bool read = reader && configuration->read(reader);
        if (reader) reader->drop();
        // The time limit and scores come from the scores table, as the level start joins them.
        configuration->joinLevelScores(*layoutWorld().scoresOnFile);
        configurations.push_back(read ? configuration : nullptr);
    }
    return configurations;
}

// The largest number of as many digits as the value has.
f32 allNines(f32 value) {
    f32 nines = 9.0f;
    while (nines < value) nines = nines * 10.0f + 9.0f;
    return nines;
}

// The largest figures of the campaign's levels.
struct SCampaignExtremes {
    f32 money = 0.0f;
    f32 income = 0.0f;
    s32 guests = 0;
    s32 workers = 0;
    f32 materials = 0.0f;
    s32 seconds = 0;
};

SCampaignExtremes extremesOf(const std::vector<CRefPtr<GLevelConfiguration>>& configurations) {
    SCampaignExtremes most;
    for (const CRefPtr<GLevelConfiguration>& configuration : configurations) {
        if (!configuration) continue;
        most.money = std::max(most.money, configuration->InitMoney);
        most.seconds = std::max(most.seconds, configuration->LevelTime);
        most.workers = std::max(most.workers, configuration->InitWorkersCount);
        most.materials = std::max(most.materials, configuration->InitMaterialsCount);
        for (u32 i = 0; i < configuration->MaterialsOffers.size(); ++i)
            most.materials = std::max(most.materials, configuration->MaterialsOffers[i]->Amount);
        for (u32 i = 0; i < configuration->WorkersOffers.size(); ++i)
            most.workers = std::max(most.workers,
                                    static_cast<s32>(configuration->WorkersOffers[i]->Amount));
        const GLevelObjectiveList* goals = configuration->Objectives.get();
        for (u32 i = 0; goals && i < goals->size(); ++i) {
            GLevelObjective* goal = goals->get(i);
            if (auto* money = dynamic_cast<GLevelObjectiveMoney*>(goal))
                most.money = std::max(most.money, money->Value);
            if (auto* income = dynamic_cast<GLevelObjectiveIncome*>(goal))
                most.income = std::max(most.income, income->Value);
            if (auto* guests = dynamic_cast<GLevelObjectiveGuestsCount*>(goal))
                most.guests = std::max(most.guests, guests->Value);
            if (auto* workers = dynamic_cast<GLevelObjectiveWorkers*>(goal))
                most.workers = std::max(most.workers, workers->Value);
        }
    }
    return most;
}

// The level's counters at what makes its open goals' progress longest: one short of the
// largest goal of each kind.
void setLongestProgress(GGameLevelScene& level, const GLevelConfiguration& configuration) {
    level.Money = 0.0f;
    level.Income = 0.0f;
    level.TotalIncome = 0.0f;
    level.Guests = 0;
    level.TotalGuests = 0;
    level.WorkersTotal = 0;
    const GLevelObjectiveList* goals = configuration.Objectives.get();
    for (u32 i = 0; goals && i < goals->size(); ++i) {
        GLevelObjective* goal = goals->get(i);
        if (auto* money = dynamic_cast<GLevelObjectiveMoney*>(goal))
            level.Money = std::max(level.Money, money->Value - 1.0f);
        if (auto* income = dynamic_cast<GLevelObjectiveIncome*>(goal))
            level.Income = std::max(level.Income, income->Value - 1.0f);
        if (auto* guests = dynamic_cast<GLevelObjectiveGuestsCount*>(goal))
            level.Guests = std::max(level.Guests, guests->Value - 1);
        if (auto* workers = dynamic_cast<GLevelObjectiveWorkers*>(goal))
            level.WorkersTotal = std::max(level.WorkersTotal, workers->Value - 1);
    }
}

// The play screen over the running level, shown as the player sees it once the objectives
// window is closed.
class PlayScreenTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::vector<std::string> problems;
        s_started = new SStartedLevel(layoutWorld().load(levelFolder(RunLevel), RunLevel, problems));
        if (s_started->screen) layoutWorld().show(*s_started, problems);
        settle();
        s_loadProblems = new std::vector<std::string>(problems);
    }
    static void TearDownTestSuite() {
        if (s_started) layoutWorld().stop(*s_started);
        delete s_started;
        s_started = nullptr;
        delete s_loadProblems;
        s_loadProblems = nullptr;
    }
    void SetUp() override {
        for (const std::string& problem : *s_loadProblems) ADD_FAILURE() << problem;
        ASSERT_TRUE(s_loadProblems->empty());
        play = dynamic_cast<GGamePlayScene*>(s_started->screen.get());
        level = s_started->level.get();
        ASSERT_NE(play, nullptr);
        ASSERT_NE(level, nullptr);
        own = CRefPtr<GLevelConfiguration>(level->getLevelConfiguration());
        configurations = campaignConfigurations();
        for (s32 i = 0; i < CampaignLevelCount; ++i)
            ASSERT_TRUE(configurations[static_cast<size_t>(i)]) << levelFolder(i + 1);
    }
    void TearDown() override {
        if (level && own) level->setLevelConfiguration(own.get());
    }

    // The play screen's node at the path below it.
    BaseNode* node(const std::string& path) const { return nodeAtPath(play, path); }

    static SStartedLevel* s_started;
    static std::vector<std::string>* s_loadProblems;
    GGamePlayScene* play = nullptr;
    GGameLevelScene* level = nullptr;
    CRefPtr<GLevelConfiguration> own;
    std::vector<CRefPtr<GLevelConfiguration>> configurations;
};

SStartedLevel* PlayScreenTexts::s_started = nullptr;
std::vector<std::string>* PlayScreenTexts::s_loadProblems = nullptr;

constexpr const char* ActionsPath = "InternalGamePlayScene/GameMenu/ActionsTabScene";

// The goal rows' boxes drawn now in each of the lists lie apart: a row's box is no taller than
// the line its text steps the next row down by.
void checkGoalBoxesApart(const std::string& where, const std::vector<const BaseNode*>& lists,
                         Problems& problems) {
    const std::vector<SDrawn> drawn = collectDrawn(layoutWorld().menus.get());
    for (const BaseNode* list : lists) {
        std::vector<const SDrawn*> boxes;
        for (const SDrawn& item : drawn)
            if (item.node->getNodeName() == "Box" && isWithin(item.node, list))
                boxes.push_back(&item);
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
                if (overlaps(boxes[a]->rect, boxes[b]->rect))
                    problems.add(where, nodePath(boxes[a]->node) + " " + describe(boxes[a]->rect) +
                                            " overlaps " + nodePath(boxes[b]->node) + " " +
                                            describe(boxes[b]->rect));
    }
}

constexpr const char* GoalsPath = "InternalGamePlayScene/GameMenu/GoalsNode";
constexpr const char* StatusPath = "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8";

// Each level's goals, in the goal panel with their progress at its longest and on the status
// page without it, with the level's status lines.
TEST_F(PlayScreenTexts, EveryLevelsGoalsAndStatus) {
    Problems problems;
    const BaseNode* goals = node(GoalsPath);
    const BaseNode* status = node(StatusPath);
    ASSERT_NE(goals, nullptr);
    ASSERT_NE(status, nullptr);
    static_cast<TabSceneNode*>(node(ActionsPath))->selectTab(playnames::TabStatus, true);
    for (s32 i = 1; i <= CampaignLevelCount; ++i) {
        GLevelConfiguration& configuration = *configurations[static_cast<size_t>(i - 1)];
        level->setLevelConfiguration(&configuration);
        setLongestProgress(*level, configuration);
        play->goals().initGoals();
        play->hud().refreshStatusTexts();
        settle();
        checkDrawnTexts(levelFolder(i) + " (goals)", {goals, status}, true, problems);
        checkGoalBoxesApart(levelFolder(i) + " (goals)", {goals, status}, problems);
    }
    EXPECT_TRUE(problems.empty()) << problems.text();
}

constexpr const char* MenuPath = "InternalGamePlayScene/GameMenu";
constexpr const char* BuildingPagePath = "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6";
// The controls of the building page whose hover shows a hint, a tooltip or a description.
constexpr const char* HoveredButtons[] = {"UpgradeButton",    "RepairButton",
                                          "CleanButton",      "DestroyButton",
                                          "SellButton",       "CustomServeButton",
                                          "ActiveFeature1Button", "ActiveFeature2Button"};

// The pop-ups of the play screen's menu: what a hover shows over the page.
std::vector<const BaseNode*> popUpsOf(BaseNode* menu) {
    std::vector<const BaseNode*> found;
    for (const char* name : {"IncomeGuestsInfoNode", "GuestsInfoNode", "MaterialsWorkersTooltipNode",
                             "WorkersInfoNode", "MoneyInfoNode", "FeatureInfoNode"})
        if (BaseNode* popUp = menu->findChildByName(name, 1)) found.push_back(popUp);
    return found;
}

// The borders of the framed boxes: a frame's one-pixel line, the tooltips' panel outline.
constexpr f32 FrameBorder = 1.0f;
constexpr f32 TooltipBorder = 2.0f;
// The edge the top bar's panels draw inside their outline.
constexpr f32 HudPanelBorder = 4.0f;

// The texts of the shown pop-ups, and of the upgrade line on the building card, keep inside
// their boxes' borders.
void checkFramedTexts(BaseNode* menu, BaseNode* page, const std::string& where,
                      Problems& problems) {
    for (const char* name : {"IncomeGuestsInfoNode", "GuestsInfoNode"})
        if (BaseNode* card = menu->findChildByName(name, 1); card && card->isVisible())
            checkTextsInsideBox(where, card, card->findChildByName("Frame", 1), FrameBorder,
                                problems);
    for (const char* name : {"MaterialsWorkersTooltipNode", "WorkersInfoNode", "MoneyInfoNode",
                             "FeatureInfoNode"})
        if (BaseNode* tooltip = menu->findChildByName(name, 1); tooltip && tooltip->isVisible())
            checkTextsInsideBox(where, tooltip, tooltip->findChildByName("Panel", 1),
                                TooltipBorder, problems);
    BaseNode* upgrade = page->findChildByName("AfterUpgradeNode", 1);
    if (upgrade && upgrade->isVisible() && upgrade->getParent()->isVisible())
        checkTextsInsideBox(where, upgrade, upgrade->findChildByName("Frame", 1), FrameBorder,
                            problems);
}

// The building card leaves a lodging's description one line above the line that tells what an
// upgrade brings: a second line would run under it.
void checkDescriptionAboveUpgradeLine(BaseNode* page, const std::string& where,
                                      Problems& problems) {
    BaseNode* card = page->findChildByName("BuildingInfoNode", 1);
    BaseNode* upgrade = card ? card->findChildByName("AfterUpgradeNode", 1) : nullptr;
    BaseNode* description = card ? card->findChildByName("DescriptionNode", 1) : nullptr;
    auto* text =
        description ? dynamic_cast<TextNode*>(description->findChildByName("Text", 1)) : nullptr;
    if (!upgrade || !upgrade->isVisible() || !text || !description->isVisible()) return;
    if (text->getLineCount() > 1)
        problems.add(where, textLabel(*text) + " takes " + std::to_string(text->getLineCount()) +
                                " lines where the card leaves one above the upgrade line");
}

// Every building type on a place of the player's in each state its page shows (working,
// broken, or a place to build on), and on a place to buy; on the building page every control's
// hover with the hint, tooltip or description it shows.
TEST_F(PlayScreenTexts, EveryBuildingTypeOnAPlaceInEachState) {
    Problems problems;
    BaseNode* menu = node(MenuPath);
    BaseNode* actions = node(ActionsPath);
    BaseNode* buildingPage = node(BuildingPagePath);
    ASSERT_TRUE(menu && actions && buildingPage);
    ASSERT_FALSE(level->getBuildings().empty());
    GBuildingNode* place = level->getBuildings().front().get();
    std::vector<const BaseNode*> shown = popUpsOf(menu);
    shown.push_back(actions);
    for (const auto& [name, type] : layoutWorld().services.buildings->getTypes()) {
        const std::string typeName = name.getName().c_str();
        struct SState {
            const char* label;
            bool owned;
            s32 problem;
            bool forSale;
        };
        // A place to buy as its owner keeps it (its page says it is not sold, with no price) and
        // while it is on sale (its price on the page, the name line and the Buy button's tooltip).
        std::vector<SState> states = {{"a place of the player's", true, 0, false},
                                      {"a place its owner does not sell", false, 0, false},
                                      {"a place on sale", false, 0, true}};
        if (type->Level > 0) states.push_back({"broken", true, 1, false});
        for (const SState& state : states) {
            place->setOwned(state.owned);
            place->setType(type.get(), false);
            place->setProblemState(state.problem);
            place->setForSale(state.forSale);
            place->setFocused(true);
            play->reselectBuilding(place);
            settle();
            const std::string where =
                levelFolder(RunLevel) + " " + typeName + " on " + state.label;
            checkDrawnTexts(where, shown, true, problems);
            checkDescriptionAboveUpgradeLine(buildingPage, where, problems);
            checkFramedTexts(menu, buildingPage, where, problems);
            // The card over the lot, hovered in the town.
            play->onNodeHovered(makeEvent<CEventNodeHovered>(place, nullptr).get());
            checkDrawnTexts(where + ", its lot hovered", shown, true, problems);
            checkFramedTexts(menu, buildingPage, where + ", its lot hovered", problems);
            play->onNodeUnhovered(makeEvent<CEventNodeUnhovered>(place, nullptr).get());
            if (!state.owned) {
                // The Buy button's hint, and its price when it has one.
                BaseNode* buy = node(std::string(ActionsPath) + "/Tab7/BuyButton");
                if (buy) {
                    play->onNodeHovered(makeEvent<CEventNodeHovered>(buy, nullptr).get());
                    checkDrawnTexts(where + ", BuyButton hovered", shown, true, problems);
                    checkFramedTexts(menu, buildingPage, where + ", BuyButton hovered", problems);
                    play->onNodeUnhovered(makeEvent<CEventNodeUnhovered>(buy, nullptr).get());
                }
                place->setForSale(false);
            }
            if (!state.owned || state.problem != 0) continue;
            for (const char* button : HoveredButtons) {
                std::vector<BaseNode*> controls;
                collectNamed(buildingPage, button, controls);
                for (BaseNode* control : controls) {
                    if (!control->isVisible() || !control->getParent()->isVisible()) continue;
                    play->onNodeHovered(makeEvent<CEventNodeHovered>(control, nullptr).get());
                    checkDrawnTexts(where + ", " + button + " hovered", shown, true, problems);
                    checkFramedTexts(menu, buildingPage, where + ", " + button + " hovered",
                                     problems);
                    play->onNodeUnhovered(makeEvent<CEventNodeUnhovered>(control, nullptr).get());
                }
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// A press of a control of that name, as its pressed notice reaches the play screen.
void press(GGamePlayScene& play, const char* name) {
    CRefPtr<ControlNode> pressed = makeRef<ControlNode>(CCreationContext());
    pressed->setNameId(CNameId(name).getId());
    play.onNodePressed(makeEvent<CEventNodePressed>(pressed.get()).get());
}

// Every entry of the three build lists hovered on a place to build on, with its card, cost
// tooltip and hint; every offer of the materials and workers lists of every level hovered, with
// its hint.
TEST_F(PlayScreenTexts, EveryBuildEntryAndEveryLevelsOffers) {
    Problems problems;
    BaseNode* menu = node(MenuPath);
    BaseNode* actions = node(ActionsPath);
    ASSERT_TRUE(menu && actions && actions->isKindOf(NodeTypeTabScene));
    std::vector<const BaseNode*> shown = popUpsOf(menu);
    shown.push_back(actions);
    GBuildingNode* place = level->getBuildings().front().get();
    GBuildingConfig* empty = layoutWorld().services.buildings->find(CNameId("BuildingPlace"));
    ASSERT_NE(empty, nullptr);
    place->setOwned(true);
    place->setType(empty, false);
    place->setProblemState(0);
    place->setFocused(true);
    play->reselectBuilding(place);
    for (const char* category : {"HotelsButton", "JoysButton", "FactoriesButton"}) {
        press(*play, category);
        settle();
        std::vector<BaseNode*> lists;
        for (const char* name : {"HotelsBuildList", "JoysBuildList", "FactoriesBuildList"})
            collectNamed(actions, name, lists);
        for (BaseNode* found : lists) {
            auto* list = static_cast<ListNode*>(found);
            if (!list->getParent()->isVisible()) continue;
            for (u32 item = 0; item < list->getItemsCount(); ++item) {
                play->onListItemHovered(
                    makeEvent<CEventNodeListItemHovered>(list, static_cast<s32>(item)).get());
                checkDrawnTexts(levelFolder(RunLevel) + " " + nodePath(list) + " entry " +
                                    std::to_string(item) + " hovered",
                                shown, true, problems);
            }
        }
        press(*play, "BackToBuildButton");
    }
    // The offers of the levels with the dearest of each offer: their prices and hints are the
    // longest.
    std::set<s32> dearest;
    for (bool workers : {false, true}) {
        std::map<u32, std::pair<f32, s32>> most;
        for (s32 i = 1; i <= CampaignLevelCount; ++i) {
            const GLevelConfiguration& c = *configurations[static_cast<size_t>(i - 1)];
            const auto& offers = workers ? c.WorkersOffers : c.MaterialsOffers;
            for (u32 k = 0; k < offers.size(); ++k)
                if (offers[k]->Price > most[k].first) most[k] = {offers[k]->Price, i};
        }
        for (const auto& entry : most) dearest.insert(entry.second.second);
    }
    auto* tabs = static_cast<TabSceneNode*>(actions);
    for (s32 i : dearest) {
        level->setLevelConfiguration(configurations[static_cast<size_t>(i - 1)].get());
        level->Money = 0.0f;
        play->offerTabs().fillMaterialsList();
        play->offerTabs().fillWorkersList();
        for (const auto& [tab, name] : {std::pair<s32, const char*>{playnames::TabMaterials,
                                                                    "BuyMaterialsList"},
                                        {playnames::TabWorkers, "TrainWorkersList"}}) {
            tabs->selectTab(tab, true);
            play->offerTabs().refreshMaterialsTab();
            play->offerTabs().refreshWorkersTab();
            settle();
            const std::string where = levelFolder(i) + " " + name;
            checkDrawnTexts(where, shown, true, problems);
            std::vector<BaseNode*> lists;
            collectNamed(actions, name, lists);
            for (BaseNode* found : lists) {
                auto* list = static_cast<ListNode*>(found);
                for (u32 item = 0; item < list->getItemsCount(); ++item) {
                    play->onListItemHovered(
                        makeEvent<CEventNodeListItemHovered>(list, static_cast<s32>(item)).get());
                    checkDrawnTexts(where + " offer " + std::to_string(item) + " hovered", shown,
                                    true, problems);
                }
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// Every level's objectives window, as the goals button opens it over the play screen; the
// results of the last level (the largest scores) finished at its time limit.
TEST_F(PlayScreenTexts, EveryLevelsObjectivesWindowAndTheResults) {
    Problems problems;
    CProfile* player = layoutWorld().player.profile();
    const s32 location = player->getInt(ProfileKeyLevelIndex);
    press(*play, "GoalsButton");
    settle();
    CRefPtr<SceneNode> shown(layoutWorld().menus->getCurrentScene());
    ASSERT_TRUE(shown && shown->isKindOf(GameNodeTypeLevelObjectivesScene));
    for (s32 i = 1; i <= CampaignLevelCount; ++i) {
        level->setLevelConfiguration(configurations[static_cast<size_t>(i - 1)].get());
        player->setInt(ProfileKeyLevelIndex, locationOfLevel(i));
        // The window fills itself again as if it were opened for this level.
        shown->onEvent(makeEvent<CEventNodeSceneSwitch>(nullptr, shown.get(), true).get());
        checkDrawnTexts(levelFolder(i) + " " + nodePath(shown.get()), {shown.get()}, true,
                        problems);
    }
    ASSERT_TRUE(shown->goBack(0));
    settle();
    level->setLevelConfiguration(own.get());
    level->LevelTimeMs = static_cast<f32>(own->LevelTime) * 1000.0f;
    player->setInt(ProfileKeyLevelIndex, location);
    ASSERT_TRUE(play->end().showLevelCompleted());
    settle();
    auto* results = dynamic_cast<GLevelCompletedScene*>(layoutWorld().menus->getCurrentScene());
    ASSERT_NE(results, nullptr);
    // The score and the time counted up to the end.
    for (u32 ms = 0; ms < ResultsCountMs && results->getCountPhase() != 0; ms += CampaignWorld::TurnMs)
        settle(CampaignWorld::TurnMs);
    checkDrawnTexts(levelFolder(RunLevel) + " " + nodePath(results), {results}, true, problems);
    ASSERT_TRUE(results->goBack(0));
    settle();
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// The objective hint's bubble holds every hint it shows: the hint of each campaign level's goals
// and every completion hint of the dictionary (those of a level held up by its lots' repairs and
// cleaning too), drawn in the window as the play screen shows it.
TEST_F(PlayScreenTexts, TheObjectiveHintHoldsEveryCompletionHint) {
    Problems problems;
    BaseNode* window = play->getHintWindow();
    ASSERT_NE(window, nullptr);
    auto* line = dynamic_cast<TextNode*>(window->findChildByName(playnames::Text, 1));
    ASSERT_NE(line, nullptr);
    std::set<std::string> hints;
    for (const CRefPtr<GLevelConfiguration>& configuration : configurations) {
        const GLevelObjectiveList* goals = configuration->Objectives.get();
        for (u32 i = 0; goals && i < goals->size(); ++i)
            if (!goals->get(i)->getHintText().empty())
                hints.insert(narrowText(goals->get(i)->getHintText()));
    }
    const std::string completion = "GamePlay_Complete";
    for (const auto& entry : layoutWorld().services.dictionary->getTexts())
        if (entry.first.compare(0, completion.size(), completion) == 0)
            hints.insert("%" + entry.first + "%");
    ASSERT_GE(hints.size(), 7u);
    window->setVisible(true);
    for (const std::string& hint : hints) {
        line->setText(widenLatin1(hint.c_str()));
        settle();
        checkDrawnTexts("objective hint " + hint, {window}, true, problems);
    }
    window->setVisible(false);
    line->setText(stringw());
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// The counters of the top bar, the tabs and the status page with the campaign's largest figures
// (every digit a nine) and its longest time limit.
TEST_F(PlayScreenTexts, TheCountersHoldTheCampaignsLargestFigures) {
    Problems problems;
    const SCampaignExtremes most = extremesOf(configurations);
    ASSERT_GT(most.money, 0.0f);
    ASSERT_GT(most.seconds, 0);
    BaseNode* menu = node(MenuPath);
    ASSERT_NE(menu, nullptr);
    level->Money = allNines(most.money);
    level->Income = allNines(most.income);
    level->TotalIncome = level->Income;
    level->Guests = static_cast<s32>(allNines(static_cast<f32>(most.guests)));
    level->TotalGuests = level->Guests;
    level->WorkersTotal = static_cast<s32>(allNines(static_cast<f32>(most.workers)));
    level->Workers = level->WorkersTotal;
    level->Materials = allNines(most.materials);
    play->onLevelChanged(nullptr);
    static_cast<TabSceneNode*>(node(ActionsPath))->selectTab(playnames::TabStatus, true);
    const stringw longest = formatMinutesSeconds(static_cast<u32>(most.seconds) * 1000u);
    for (const char* path : {"InternalGamePlayScene/GameMenu/TimeNode/TimeText",
                             "InternalGamePlayScene/GameMenu/TimeNode/TargetTimeText"})
        if (auto* text = asTextNode(node(path))) text->setText(longest);
    settle();
    checkDrawnTexts(levelFolder(RunLevel) + " with the campaign's largest figures", {menu}, true,
                    problems);
    // The top bar's panels keep their figures inside the edge their picture draws round them.
    for (const char* panel : {"MoneyNode", "RatingNode", "TimeNode"}) {
        BaseNode* holder = menu->findChildByName(panel, 1);
        ASSERT_NE(holder, nullptr) << panel;
        checkTextsInsideBox(levelFolder(RunLevel) + " with the campaign's largest figures",
                            holder, holder->findChildByName("Panel", 1), HudPanelBorder,
                            problems);
    }
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// The largest income bonus a lot's smile can show: a giver of every kind serving it at once, the
// luckiest place of the campaign, and every bonus that every upgrade gives, on every kind of lot.
f32 largestBonus(const std::vector<CRefPtr<GLevelConfiguration>>& configurations,
                 GLevelConfiguration& upgraded) {
    f32 bonus = 0.0f;
    for (const auto& [name, type] : layoutWorld().services.buildings->getTypes())
        bonus += std::max({0.0f, type->ServeAreaIncomeBonus, type->BrokenServeAreaIncomeBonus});
    f32 luck = 0.0f, station1 = 0.0f, station2 = 0.0f;
    for (const CRefPtr<GLevelConfiguration>& configuration : configurations) {
        luck = std::max(luck, configuration->IncomeBonus1);
        station1 = std::max(station1, configuration->StationIncomeBonus1);
        station2 = std::max(station2, configuration->StationIncomeBonus2);
    }
    for (const auto& [name, upgrade] : layoutWorld().services.upgrades->getRecords())
        upgrade->LevelModifiers->applyAll(&upgraded);
    const GLevelFactors& f = upgraded.Factors;
    return bonus + luck + std::max(0.0f, f.PyramidIncomeBonus) +
           std::max(0.0f, f.StationIncomeBonus1 + station1) +
           std::max(0.0f, f.StationIncomeBonus2 + station2) +
           std::max(0.0f, f.AquaParkIncomeBonus) + std::max(0.0f, f.PRIncomeBonus);
}

// The texts a lot draws in the level world with the largest figures they can show: the price
// tag at the dearest price of the run level's building types (its own prices, with the
// campaign's highest offer on top) and a money letter's tag with as much, the workers count of
// the campaign's largest crew, every digit a nine, and the smile with the largest bonus.
TEST_F(PlayScreenTexts, TheLotsTextsHoldTheLargestFigures) {
    Problems problems;
    GBuildingNode* place = level->getBuildings().front().get();
    f32 multiplier = 1.0f;
    for (const CRefPtr<GLevelConfiguration>& configuration : configurations)
        multiplier = std::max(multiplier, configuration->BuildingsBuyRequestPriceMultiplier.Max);
    // The prices of every type on the lot; the lot then holds the highest hotel (a smile shows on
    // a hotel only).
    f32 dearest = 0.0f;
    GBuildingConfig* hotel = nullptr;
    place->setOwned(true);
    for (const auto& [name, type] : layoutWorld().services.buildings->getTypes()) {
        place->setType(type.get(), false);
        dearest = std::max(dearest, place->getPrice(nullptr));
        if (type->Type == BuildingKindLodging && (!hotel || type->Level > hotel->Level))
            hotel = type.get();
    }
    ASSERT_NE(hotel, nullptr);
    place->setType(hotel, false);
    const SCampaignExtremes most = extremesOf(configurations);
    BaseNode* tag = place->getView().getForSaleNode();
    ASSERT_NE(tag, nullptr);
    tag->setVisible(true);
    auto* price = asTextNode(tag->findChildByName("PriceText", 1));
    ASSERT_NE(price, nullptr);
    const s32 figure = static_cast<s32>(allNines(dearest * multiplier));
    price->setText(moneyText(layoutWorld().services.dictionary.get(), figure));
    place->getView().showWorkersCount(static_cast<s32>(allNines(static_cast<f32>(most.workers))));
    // A money letter over the lot, as the level hangs one there, with the same amount.
    BaseNode* letterTemplate =
        GBuildingProcess::findTemplate(layoutWorld().levelTemplates(), MoneyLetterTemplate);
    ASSERT_NE(letterTemplate, nullptr);
    CRefPtr<BaseNode> letter = GBuildingProcess::cloneInto(letterTemplate, place, true);
    ASSERT_TRUE(letter);
    auto* amount = asTextNode(letter->findChildByName("Text", 1));
    ASSERT_NE(amount, nullptr);
    amount->setText(price->getText());
    // The smile the lot found in its building's template, as the lot finds it.
    BaseNode* smile = place->findChildByName("SmileIcon", 1);
    if (!smile && place->getTemplateInstance())
        smile = place->getTemplateInstance()->findChildByName("SmileIcon", 1);
    auto* bonus = asTextNode(smile);
    ASSERT_NE(bonus, nullptr);
    const s32 largest = static_cast<s32>(std::ceil(
        largestBonus(configurations, *configurations[static_cast<size_t>(RunLevel - 1)])));
    bonus->setText(stringw(L"+") + stringw(largest) + L"%");
    bonus->setVisible(true);
    settle();
    // The lot's texts are drawn with the level world beneath the play screen.
    size_t texts = 0;
    for (const SDrawn& item : collectDrawn(layoutWorld().menus.get()))
        texts += item.text && isWithin(item.node, place) ? 1 : 0;
    EXPECT_GE(texts, 4u);
    checkDrawnTexts(levelFolder(RunLevel) + " " + place->getNodeName().c_str() +
                        " with the largest price, crew and bonus",
                    {place}, false, problems);
    tag->setVisible(false);
    bonus->setVisible(false);
    place->removeChild(letter.get());
    place->getView().showWorkersCount(0);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// An owned hotel put up for sale shows its price tag together with its stars and its smile, and
// pointing at it shows its card over it: the tag and its clock must leave the stars and the smile
// in view, and the card must leave the tag in view.
TEST_F(PlayScreenTexts, ALodgingForSaleShowsItsStarsAndSmileBesideItsPriceTag) {
    GBuildingNode* lot = level->getBuildings().back().get();
    // The lot's own type (a place's type may be the lot's alone): kept to restore it after.
    CRefPtr<GBuildingConfig> before(lot->getCurrentType());
    const bool wasOwned = lot->isOwnedByThePlayer();
    GBuildingConfig* hotel = highestLodging();
    ASSERT_NE(hotel, nullptr);
    lot->setOwned(true);
    lot->setType(hotel, false);
    lot->setForSale(true);
    // The stars and the smile as the lot shows them on an owned hotel with a bonus.
    ASSERT_NE(lot->getTemplateInstance(), nullptr);
    BaseNode* stars = lot->getTemplateInstance()->findChildByName("StarIcons", 1);
    BaseNode* smile = lot->getTemplateInstance()->findChildByName("SmileIcon", 1);
    ASSERT_NE(stars, nullptr);
    ASSERT_NE(smile, nullptr);
    stars->setVisible(true);
    for (BaseNode* star : stars->getChildren()) star->setVisible(true);
    smile->setVisible(true);
    asTextNode(smile)->setText(L"+105%");
    BaseNode* tag = lot->getView().getForSaleNode();
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(tag->isVisible());
    play->info().showBuildingIncomeInfo(hotel, lot);
    BaseNode* menu = node(MenuPath);
    ASSERT_NE(menu, nullptr);
    BaseNode* card = menu->findChildByName(playnames::IncomeGuestsInfoNode, 1);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    settle();
    std::vector<const SDrawn*> tagParts, shown, cardParts;
    const std::vector<SDrawn> drawn = collectDrawn(layoutWorld().menus.get());
    for (const SDrawn& item : drawn) {
        if (isEmpty(item.rect)) continue;
        if (isWithin(item.node, tag)) tagParts.push_back(&item);
        else if (isWithin(item.node, stars) || isWithin(item.node, smile)) shown.push_back(&item);
        else if (isWithin(item.node, card)) cardParts.push_back(&item);
    }
    EXPECT_GE(tagParts.size(), 2u);
    EXPECT_GE(shown.size(), 3u);
    EXPECT_GE(cardParts.size(), 2u);
    auto expectApart = [](const std::vector<const SDrawn*>& above,
                          const std::vector<const SDrawn*>& below) {
        for (const SDrawn* part : above)
            for (const SDrawn* item : below)
                EXPECT_FALSE(overlaps(part->rect, item->rect))
                    << nodePath(part->node) << " " << describe(part->rect) << " covers "
                    << nodePath(item->node) << " " << describe(item->rect);
    };
    expectApart(tagParts, shown);
    expectApart(cardParts, tagParts);
    card->setVisible(false);
    lot->setForSale(false);
    stars->setVisible(false);
    smile->setVisible(false);
    lot->setType(before.get(), false);
    lot->setOwned(wasOwned);
}

// The card over a lot stays whole on the screen wherever the lot stands: every part it draws
// (its frame, name, icons and lines, measured as drawn) keeps the card's margin inside the screen,
// for lots at each edge and corner of the town and for the leftmost camping of the second level,
// whose card once stood against the screen's left edge; the player's own lot's card and that of a
// place not owned alike.
TEST_F(PlayScreenTexts, TheCardOverALotStaysOnTheScreenWhereverTheLotStands) {
    GBuildingNode* lot = level->getBuildings().back().get();
    CRefPtr<GBuildingConfig> before(lot->getCurrentType());
    const bool wasOwned = lot->isOwnedByThePlayer();
    const vector3df wasAt = lot->getPosition();
    GBuildingConfig* hotel = highestLodging();
    ASSERT_NE(hotel, nullptr);
    lot->setType(hotel, false);
    BaseNode* menu = node("InternalGamePlayScene/GameMenu");
    ASSERT_NE(menu, nullptr);
    // Where a lot's top left corner may stand: the town is 1024 x 640, a lot 135 x 60.
    const struct Place {
        const char* where;
        f32 x, y;
    } places[] = {{"the left edge", 0, 300},         {"level 2's leftmost camping", 20, 202},
                  {"the right edge", 889, 300},      {"the top", 450, 0},
                  {"the bottom", 450, 580},          {"the top left corner", 0, 0},
                  {"the top right corner", 889, 0},  {"the bottom left corner", 0, 580},
                  {"the bottom right corner", 889, 580}};
    const rectf screen(0.0f, 0.0f, DesignWidth, DesignHeight);
    Problems problems;
    for (const bool owned : {true, false}) {
        BaseNode* card = menu->findChildByName(
            owned ? playnames::IncomeGuestsInfoNode : playnames::GuestsInfoNode, 1);
        ASSERT_NE(card, nullptr);
        lot->setOwned(owned);
        for (const Place& place : places) {
            const std::string where = std::string(owned ? "the own lot's card" : "a card") +
                                      " at " + place.where;
            lot->setPosition(vector3df(place.x, place.y, wasAt.Z));
            EXPECT_FALSE(play->onNodeHovered(makeEvent<CEventNodeHovered>(lot, nullptr).get()));
            ASSERT_TRUE(card->isVisible()) << where;
            settle();
            rectf drawn;
            size_t parts = 0;
            for (const SDrawn& item : collectDrawn(layoutWorld().menus.get())) {
                if (isEmpty(item.rect) || !isWithin(item.node, card)) continue;
                drawn = parts++ ? unite(drawn, item.rect) : item.rect;
            }
            EXPECT_GE(parts, 4u) << where;
            if (!liesWithin(drawn, screen, GPlayInfo::CardScreenMargin))
                problems.add(where, nodePath(card) + " is drawn at " + describe(drawn) +
                                        ", not inside the screen's 1024 x 768 by its margin");
            play->onNodeUnhovered(makeEvent<CEventNodeUnhovered>(lot, nullptr).get());
        }
    }
    lot->setPosition(wasAt);
    lot->setType(before.get(), false);
    lot->setOwned(wasOwned);
    settle();
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// A lot bought while the pointer rests on it, then sold to a buyer: right after each, the frame
// shows the card of its owner now and nothing of the other card; in particular no other text is
// drawn over the card's lines (the name of the card of a place on offer once stood over the money
// line of the card of the place bought).
TEST_F(PlayScreenTexts, TheCardOverALotBoughtOrSoldUnderThePointerIsItsOwnersAlone) {
    GBuildingNode* lot = level->getBuildings().back().get();
    CRefPtr<GBuildingConfig> before(lot->getCurrentType());
    const bool wasOwned = lot->isOwnedByThePlayer();
    const f32 money = level->Money;
    GBuildingConfig* hotel = highestLodging();
    ASSERT_NE(hotel, nullptr);
    lot->setType(hotel, false);
    lot->setOwned(false);
    lot->setForSale(true);
    level->Money = 1.0e9f;
    EXPECT_FALSE(play->onNodeHovered(makeEvent<CEventNodeHovered>(lot, nullptr).get()));
    BaseNode* menu = node("InternalGamePlayScene/GameMenu");
    ASSERT_NE(menu, nullptr);
    BaseNode* owned = menu->findChildByName(playnames::IncomeGuestsInfoNode, 1);
    BaseNode* offered = menu->findChildByName(playnames::GuestsInfoNode, 1);
    ASSERT_TRUE(owned && offered);
    ASSERT_TRUE(offered->isVisible());
    const struct Row {
        const char* change;
        std::function<bool()> act;
        BaseNode* shown;
        BaseNode* closed;
    } rows[] = {
        {"bought", [&] { return level->buyBuilding(lot); }, owned, offered},
        {"sold to a buyer",
         [&] {
             lot->setForSale(true);
             lot->showBuyOffer(true);
             return level->acceptSellOffer(lot);
         },
         offered, owned},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(row.act());
        EXPECT_TRUE(play->onLevelChanged(nullptr));
        settle();
        size_t shownParts = 0, closedParts = 0;
        const std::vector<SDrawn> drawn = collectDrawn(layoutWorld().menus.get());
        for (const SDrawn& item : drawn) {
            if (isEmpty(item.rect)) continue;
            shownParts += isWithin(item.node, row.shown) ? 1 : 0;
            closedParts += isWithin(item.node, row.closed) ? 1 : 0;
        }
        EXPECT_GE(shownParts, 3u);
        EXPECT_EQ(closedParts, 0u);
        for (const SDrawn& line : drawn) {
            if (!line.text || isEmpty(line.rect) || !isWithin(line.node, row.shown)) continue;
            for (const SDrawn& item : drawn)
                if (item.text && &item != &line && !isEmpty(item.rect) &&
                    overlaps(item.rect, line.rect, OverlapTolerance))
                    ADD_FAILURE() << nodePath(item.node) << " " << describe(item.rect)
                                  << " is drawn over " << nodePath(line.node) << " "
                                  << describe(line.rect);
        }
    }
    play->onNodeUnhovered(makeEvent<CEventNodeUnhovered>(lot, nullptr).get());
    lot->resetSaleState();
    lot->setType(before.get(), false);
    lot->setOwned(wasOwned);
    level->Money = money;
    level->recalculateEconomy();
}

}  // namespace
}  // namespace brasquel::test
