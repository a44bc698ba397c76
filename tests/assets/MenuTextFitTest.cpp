// Every text the menus' code writes fits its box with what the game can put there: the map's
// hints for every location (done and not done, with the longest level time), the shop's cards
// and hints for every upgrade with the most points a player can have, the players' names at
// their widest, the delete question, the achievements' lists and pop-ups.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/nodes/EditNode.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/NodeEvents.h"
#include "engine/video/render2d/CFont.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GProfileKeys.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GSharedTables.h"
#include "game/play/GGamePlayScene.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GMainMenuScene.h"
#include "game/scenes/GMapLocationButton.h"
#include "game/scenes/GMapScene.h"
#include "game/scenes/GSceneSupport.h"
#include "game/scenes/GShopButton.h"
#include "game/scenes/GShopScene.h"
#include "tests/assets/LayoutWorld.h"

namespace brasquel::test {
namespace {

using namespace oskel;

// The font of the name entry's field and of the players' list.
constexpr const char* NameFont = "scenes/fonts/body_18.ofnt";
// The map's locations, levels and mini-games together.
constexpr s32 LocationCount = 39;

void hover(BaseNode* scene, BaseNode* node) {
    scene->onEvent(makeEvent<CEventNodeHovered>(node, nullptr).get());
}

void unhover(BaseNode* scene, BaseNode* node) {
    scene->onEvent(makeEvent<CEventNodeUnhovered>(node, nullptr).get());
}

// The active player's progress: every location open; with `done`, every one completed with the
// best score the level scores table allows and the longest time limit of the campaign as its
// time.
void setProgress(bool done) {
    CProfile* player = layoutWorld().player.profile();
    player->setInt(ProfileKeyMaxUnlockedLevelIndex, LocationCount - 1);
    player->setInt(ProfileKeyLevelIndex, LocationCount - 1);
    std::string scores, times;
    s32 longest = 0, best = 0;
    for (s32 level = 1; level <= CampaignLevelCount; ++level) {
        const std::string key = "level" + std::to_string(level);
        if (const SLevelScore* entry = layoutWorld().scoresOnFile->find(stringc(key.c_str()))) {
            longest = std::max(longest, entry->Time);
            best = std::max(best, entry->ExpertScore);
        }
    }
    for (s32 i = 0; done && i < LocationCount; ++i) {
        scores += (i ? ";" : "") + std::to_string(best);
        times += (i ? ";" : "") + std::to_string(longest * 1000);
    }
    player->setString(ProfileKeyScores, stringc(scores.c_str()));
    player->setString(ProfileKeyTimes, stringc(times.c_str()));
}

TEST(MenuTexts, TheMapsHintForEveryLocation) {
    Problems problems;
    for (bool done : {false, true}) {
        setProgress(done);
        CRefPtr<SceneNode> scene = enterScene("scenes/MapScene.oscn");
        auto* map = dynamic_cast<GMapScene*>(scene.get());
        ASSERT_NE(map, nullptr);
        for (GMapLocationButton* location : map->getLocationButtons()) {
            hover(map, location);
            settle();
            const std::string where = std::string("scenes/MapScene.oscn, ") +
                                      location->getNodeName().c_str() + " hovered" +
                                      (done ? " (done)" : "");
            std::vector<const BaseNode*> hints;
            for (u32 i = 0; i < GMapScene::HintCount; ++i)
                if (BaseNode* hint = map->getLevelHint(i)) hints.push_back(hint);
            checkDrawnTexts(where, hints, true, problems);
            unhover(map, location);
        }
    }
    setProgress(false);
    layoutWorld().menus->setScene(nullptr);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// The outline of the shop hint's panel.
constexpr f32 HintPanelBorder = 2.0f;

// The shop with the most points a player can have (every level's best score), every card
// hovered with its hint, whose texts keep inside its panel's border.
TEST(MenuTexts, TheShopsHintForEveryUpgrade) {
    Problems problems;
    setProgress(true);
    CRefPtr<SceneNode> scene = enterScene("scenes/ShopScene.oscn");
    auto* shop = dynamic_cast<GShopScene*>(scene.get());
    ASSERT_NE(shop, nullptr);
    checkDrawnTexts("scenes/ShopScene.oscn with every level's best score", {}, true, problems);
    for (GShopButton* button : shop->getShopButtons()) {
        hover(shop, button);
        settle();
        const std::string where =
            std::string("scenes/ShopScene.oscn, ") + button->getNodeName().c_str() + " hovered";
        checkDrawnTexts(where, {shop->getHintNode()}, true, problems);
        checkTextsInsideBox(where, shop->getHintNode(),
                            shop->getHintNode()->findChildByName("Panel", 1), HintPanelBorder,
                            problems);
        unhover(shop, button);
    }
    setProgress(false);
    layoutWorld().menus->setScene(nullptr);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// A player's name as long as the name entry takes, of the widest letter its font has: the
// greeting, the players' list and the delete question.
class WidestPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        CRefPtr<BaseNode> entry = layoutWorld().loadScene("scenes/SelectPlayerInputNameScene.oscn");
        BaseNode* edit = entry ? entry->findChildByName("NameEdit", 0) : nullptr;
        ASSERT_TRUE(edit && edit->isKindOf(NodeTypeEdit));
        const s32 length = static_cast<EditNode*>(edit)->getMaxTextLength();
        ASSERT_GT(length, 0);
        // The widest of the letters and digits the field takes, in the font of the field and of
        // the players' list.
        CRefPtr<CResource> loaded = CRefPtr<CResource>::fromRaw(layoutWorld().content->getContentByPath(
            TypeCodeFont, stringc(NameFont), false));
        auto* font = dynamic_cast<CFont*>(loaded.get());
        ASSERT_NE(font, nullptr);
        wchar_t widest = L'W';
        f32 most = 0.0f;
        for (const wchar_t* set : {L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", L"abcdefghijklmnopqrstuvwxyz",
                                   L"0123456789"})
            for (const wchar_t* c = set; *c; ++c) {
                const wchar_t one[2] = {*c, 0};
                vector2df size;
                font->getTextDimension(size, one, vector2df(0.0f, 0.0f));
                if (size.X > most) {
                    most = size.X;
                    widest = *c;
                }
            }
        name = stringw();
        for (s32 i = 0; i < length; ++i) name.append(widest);
        CProfileManager& profiles = CProfileManager::instance();
        before = profiles.getProfileIndex(profiles.getActiveProfile());
        ASSERT_TRUE(profiles.addProfile(name));
        index = profiles.getProfileIndex(profiles.findProfile(name));
        profiles.setActiveProfile(index);
    }
    void TearDown() override {
        layoutWorld().menus->setScene(nullptr);
        layoutWorld().menus->update(0);
        CProfileManager& profiles = CProfileManager::instance();
        if (index >= 0) profiles.removeProfile(index);
        profiles.setActiveProfile(profiles.getProfileIndex(profiles.findProfile(L"Planner")));
    }
    stringw name;
    s32 index = -1;
    s32 before = -1;
};

TEST_F(WidestPlayer, IsGreetedListedAndAskedAbout) {
    Problems problems;
    const std::string who = " (player " + narrowText(name) + ")";
    ASSERT_TRUE(enterScene("scenes/MainMenuScene.oscn"));
    checkDrawnTexts("scenes/MainMenuScene.oscn" + who, {}, true, problems);
    CRefPtr<SceneNode> players = enterScene("scenes/SelectPlayerScene.oscn");
    ASSERT_TRUE(players);
    checkDrawnTexts("scenes/SelectPlayerScene.oscn" + who, {}, true, problems);
    // The delete question, as the delete button asks it.
    BaseNode* button = nodeAtPath(players.get(), "Scene/DeletePlayerButton");
    ASSERT_NE(button, nullptr);
    players->onEvent(makeEvent<CEventNodePressed>(button).get());
    settle();
    checkDrawnTexts("scenes/SelectPlayerScene.oscn, the delete question" + who, {}, true,
                    problems);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// What the main menu's first entry tells a player whose progress cannot be saved, shown over the
// real menu as the menu shows it: the box stands on the screen, every picture and text of it
// inside the 1024 x 768 (a menu without the screen's size once put it off the top left), and its
// text fits its box.
TEST(MenuTexts, TheStartsNoticesStandOnTheScreenOverTheMenu) {
    Problems problems;
    const rectf screen(0.0f, 0.0f, DesignWidth, DesignHeight);
    for (const char* key : {GMainMenuScene::NoDataFolderText, GMainMenuScene::ReadOnlyFolderText}) {
        CRefPtr<SceneNode> entered = enterScene("scenes/MainMenuScene.oscn");
        auto* menu = dynamic_cast<GMainMenuScene*>(entered.get());
        ASSERT_NE(menu, nullptr);
        SceneNode* box = menu->showNotice(scenes::dictionaryText(key, stringw()));
        ASSERT_NE(box, nullptr) << key;
        settle();
        const std::string where = std::string("scenes/MainMenuScene.oscn, the notice ") + key;
        u32 parts = 0;
        for (const SDrawn& item : collectDrawn(layoutWorld().menus.get())) {
            if (!isWithin(item.node, box) || isEmpty(item.rect)) continue;
            ++parts;
            if (!liesWithin(item.rect, screen))
                problems.add(where, nodePath(item.node) + " " + describe(item.rect) +
                                        " reaches past the screen's 1024 x 768");
        }
        EXPECT_GT(parts, 0u) << key;
        checkDrawnTexts(where, {box}, true, problems);
        layoutWorld().menus->setScene(nullptr);
        layoutWorld().menus->update(0);
    }
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// What a screen tells when a save outside a level failed, by its cause, shown over each screen it
// opens over (the players list, the menu, the options, the shop, a mini-game's results): the box
// stands on the screen and its text fits it.
TEST(MenuTexts, TheFailedSavesNoticesStandOnTheScreenOverEachOfTheirScreens) {
    Problems problems;
    const rectf screen(0.0f, 0.0f, DesignWidth, DesignHeight);
    for (const char* file : {"scenes/SelectPlayerScene.oscn", "scenes/MainMenuScene.oscn",
                             "scenes/OptionsScene.oscn", "scenes/ShopScene.oscn",
                             "scenes/MiniCompletedScene.oscn"}) {
        for (const char* key : {scenes::SaveFailedReadOnlyText, scenes::SaveFailedDiskFullText,
                                scenes::SaveFailedOtherText}) {
            CRefPtr<SceneNode> entered = enterScene(file);
            auto* scene = dynamic_cast<GBaseSceneNode*>(entered.get());
            ASSERT_NE(scene, nullptr) << file;
            SceneNode* box = scene->showNotice(scenes::dictionaryText(key, stringw()));
            ASSERT_NE(box, nullptr) << file << " " << key;
            settle();
            const std::string where = std::string(file) + ", the notice " + key;
            for (const SDrawn& item : collectDrawn(layoutWorld().menus.get()))
                if (isWithin(item.node, box) && !isEmpty(item.rect) &&
                    !liesWithin(item.rect, screen))
                    problems.add(where, nodePath(item.node) + " " + describe(item.rect) +
                                            " reaches past the screen's 1024 x 768");
            checkDrawnTexts(where, {box}, true, problems);
            layoutWorld().menus->setScene(nullptr);
            layoutWorld().menus->update(0);
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// What the game tells of damaged tables every town needs, with the most it names: the preloader's
// box for both files damaged as a whole, or both with refused records; the loading screen's box
// for a town that needs refused records of both files, the most it lists of each. Shown over the
// real menu as the screens show them, each text fits its box (above its button).
TEST(MenuTexts, TheDamagedTablesNoticesFitTheirBox) {
    Problems problems;
    SRefusedRecords records;
    records.Files = {
        {"levels/common/BuildingsConfiguration.xml", {"BusinessHotel3", "GuestHouse3", "HotelN63"}},
        {"levels/common/UpgradesConfiguration.xml",
         {"TruckStationFeature2", "AquaParkFeature2", "REAgencyFeature2"}}};
    const struct {
        const char* key;
        stringc parameter;
    } notices[] = {
        {GIntroScene::DamagedTablesText, records.files()},
        {GIntroScene::RefusedRecordsText, records.files()},
        {GLoadingLevelScene::RefusedRecordsText,
         records.text(GGamePlayScene::NoticeRecordsPerFile)},
    };
    for (const auto& notice : notices) {
        CRefPtr<SceneNode> entered = enterScene("scenes/MainMenuScene.oscn");
        auto* menu = dynamic_cast<GMainMenuScene*>(entered.get());
        ASSERT_NE(menu, nullptr);
        SceneNode* box =
            menu->showNotice(scenes::dictionaryText(notice.key, widenLatin1(notice.parameter)));
        ASSERT_NE(box, nullptr) << notice.key;
        settle();
        checkDrawnTexts(std::string("the notice ") + notice.key, {box}, true, problems);
        layoutWorld().menus->setScene(nullptr);
        layoutWorld().menus->update(0);
    }
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// The achievements' three lists and the pop-up of every achievement.
TEST(MenuTexts, TheAchievementsListsAndPopUps) {
    Problems problems;
    CRefPtr<SceneNode> scene = enterScene("scenes/AchievementsScene.oscn");
    ASSERT_TRUE(scene);
    BaseNode* tabs = scene->findChildByName("TabScene", 0);
    ASSERT_TRUE(tabs && tabs->isKindOf(NodeTypeTabScene));
    for (s32 tab = 0; tab < 3; ++tab) {
        static_cast<TabSceneNode*>(tabs)->selectTab(tab, true);
        settle();
        checkDrawnTexts("scenes/AchievementsScene.oscn, tab " + std::to_string(tab + 1), {}, true,
                        problems);
    }
    for (u32 i = 0; i < GAchievementsProgress::AchievementCount; ++i) {
        CRefPtr<BaseNode> loaded = layoutWorld().loadScene(GAchievementUnlockedScene::SceneFile);
        auto* popUp = dynamic_cast<GAchievementUnlockedScene*>(loaded.get());
        ASSERT_NE(popUp, nullptr);
        popUp->setAchievement(i);
        layoutWorld().menus->setScene(popUp);
        settle();
        checkDrawnTexts(std::string(GAchievementUnlockedScene::SceneFile) + ", achievement " +
                            std::to_string(i + 1),
                        {}, true, problems);
    }
    layoutWorld().menus->setScene(nullptr);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

}  // namespace
}  // namespace brasquel::test
