// The achievements screen (its three lists and the earned count, filled on every entry, the
// money shown as money, going back) and the pop-up that announces one achievement (its parts,
// how a caller shows it, how it closes).

#include <gtest/gtest.h>

#include "engine/core/StringUtils.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/scene/NodeEvents.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "tests/game/scenes/ShopWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// The loop bound for the per-achievement checks, cast to s32 to match the loop's index.
constexpr s32 kCount = static_cast<s32>(GAchievementsProgress::AchievementCount);

// UTF-8 text so EXPECT_EQ can compare against literals and print readable failures.
std::string narrow(const stringw& text) { return toUtf8(text.c_str()); }

// The screen as its scene file lays it out: "Scene" with "TabScene" (three pages with a list
// each), "EarnedText" and the back button.
CRefPtr<GAchievementsScene> makeAchievements(ShopWorld& world) {
    auto scene = makeRef<GAchievementsScene>(world.context("AchievementsScene"));
    scene->setNameId(id("AchievementsScene"));
    scene->setBounds(1024, 768);
    auto* body = addControl(scene.get(), "Scene", 0, 0, nullptr);
    auto tabs = makeRef<TabSceneNode>(CCreationContext());
    tabs->setNameId(id("TabScene"));
    // All three pages hold a list of the same name, so the scene can only tell them apart by the
    // page each sits in; FindsItsListsAndText checks that two of them differ.
    tabs->setTabsCount(3);
    body->addChild(tabs.get());
    for (const char* page : {"Tab1", "Tab2", "Tab3"}) {
        BaseNode* node = addControl(tabs.get(), page, 0, 0, nullptr);
        auto list = makeRef<ListNode>(CCreationContext());
        list->setNameId(id("AchievementsList"));
        node->addChild(list.get());
    }
    for (const char* button : {"Tab1Button", "Tab2Button", "Tab3Button"})
        addControl(tabs.get(), button, 0, 0);
    // The tab scene is told it is loaded only after its pages and buttons exist.
    tabs->onLoaded();
    ShopWorld::addText(body, "EarnedText");
    addControl(body, "BackButton", 40, 700);
    // Comes last, once every part is in place, because the scene looks up its lists and earned
    // text here; parts of the wrong node kind are left null, as the next test shows.
    scene->onLoaded();
    return scene;
}

// A plain scene reading the world's content, as a scene loaded from a file does.
CRefPtr<SceneNode> contentScene(ShopWorld& world, const char* name) {
    auto scene = makeRef<SceneNode>(world.context(name));
    scene->setNameId(id(name));
    scene->setBounds(800, 600);
    return scene;
}

bool enterScene(GBaseSceneNode* scene) {
    // The arguments run from the source (none) to this scene as target, which the scene treats as
    // being entered and refills its lists; the answer is the scene's own.
    return scene->onEvent(makeEvent<CEventNodeSceneSwitchBegin>(nullptr, scene, true).get());
}

// The states the scene started on its own node, as its entry and exit transitions.
struct StateLog : CEventReceiver {
    // Records the name of each state started and answers false, so the event still reaches the
    // node's other receivers.
    bool onEvent(CEvent* event) override {
        if (event->getTypeId() == EventNodeStateStarted)
            states.push_back(nameOf(static_cast<CEventNodeState*>(event)->getStateId()));
        return false;
    }
    std::vector<std::string> states;
};

}  // namespace

TEST(Achievements, FindsItsListsAndText) {
    ShopWorld world;
    CRefPtr<GAchievementsScene> scene = makeAchievements(world);
    EXPECT_EQ(scene->getTypeId(), GameNodeTypeAchievementsScene);
    for (s32 kind : {s32(GameNodeTypeAchievementsScene), s32(GameNodeTypeBaseScene),
                     s32(NodeTypeScene), s32(NodeTypeControl), s32(NodeTypeBase)})
        EXPECT_TRUE(scene->isKindOf(kind)) << kind;
    ASSERT_NE(scene->getAllList(), nullptr);
    ASSERT_NE(scene->getEarnedList(), nullptr);
    ASSERT_NE(scene->getToEarnList(), nullptr);
    EXPECT_NE(scene->getAllList(), scene->getEarnedList());
    EXPECT_NE(scene->getEarnedText(), nullptr);
    EXPECT_FALSE(scene->isBackByKey());

    // A node of the name but of another kind counts as missing, and the entry copes.
    auto other = makeRef<GAchievementsScene>(world.context("AchievementsScene"));
    BaseNode* tabs = newNode("TabScene", newNode("Scene", other.get()).get()).get();
    newNode("AchievementsList", newNode("Tab1", tabs).get());
    newNode("EarnedText", other->findChildByName(id("Scene"), 1));
    other->onLoaded();
    EXPECT_EQ(other->getAllList(), nullptr);
    EXPECT_EQ(other->getEarnedList(), nullptr);
    EXPECT_EQ(other->getEarnedText(), nullptr);
    EXPECT_TRUE(enterScene(other.get()));
}

// A fresh tracker: nothing is earned, so the earned list is empty and both other lists hold all
// 12. Column 0 holds the name key, column 1 the before-earning description, column 2 the progress
// text. Icons are shared between the lists but differ between achievements.
TEST(Achievements, AResetTrackerHasNothingEarnedAndTwelveToEarn) {
    ShopWorld world;
    CRefPtr<GAchievementsScene> scene = makeAchievements(world);
    EXPECT_TRUE(enterScene(scene.get()));
    EXPECT_EQ(narrow(scene->getEarnedText()->getText()), "0/12");
    EXPECT_EQ(scene->getEarnedList()->getItemsCount(), 0u);
    ListNode* all = scene->getAllList();
    ListNode* toEarn = scene->getToEarnList();
    ASSERT_EQ(all->getItemsCount(), 12u);
    ASSERT_EQ(toEarn->getItemsCount(), 12u);
    EXPECT_EQ(narrow(all->getItemText(0, 2)), "1/6");
    EXPECT_EQ(narrow(toEarn->getItemText(0, 2)), "1/6");
    EXPECT_EQ(narrow(all->getItemText(4, 2)), "0/50");
    EXPECT_EQ(narrow(all->getItemText(9, 2)), "$0/$10,000,000");
    GAchievementsProgress& progress = *world.services.progress;
    for (s32 i = 0; i < kCount; ++i) {
        EXPECT_EQ(all->getItemText(i, 0), progress.getNameKey(i)) << i;
        EXPECT_EQ(all->getItemText(i, 1), progress.getDescBeforeKey(i)) << i;
        EXPECT_EQ(toEarn->getItemText(i, 1), progress.getDescBeforeKey(i)) << i;
        EXPECT_NE(all->getItemImage(i, 0), nullptr) << i;
        EXPECT_EQ(all->getItemImage(i, 0), toEarn->getItemImage(i, 0)) << i;
    }
    EXPECT_NE(all->getItemImage(0, 0), all->getItemImage(1, 0));
}

TEST(Achievements, MoneyIsShownAsMoney) {
    ShopWorld world;
    // Progress of 3000000 on achievement 8 shows as money in both lists, "$3,000,000/$7,500,000".
    world.services.progress->addProgress(8, 3000000);
    CRefPtr<GAchievementsScene> scene = makeAchievements(world);
    enterScene(scene.get());
    EXPECT_EQ(narrow(scene->getAllList()->getItemText(8, 2)), "$3,000,000/$7,500,000");
    EXPECT_EQ(narrow(scene->getToEarnList()->getItemText(8, 2)), "$3,000,000/$7,500,000");
    // progressText can be called on its own; with the dictionary cleared, the dollar signs go but
    // the thousands separators stay.
    EXPECT_EQ(narrow(GAchievementsScene::progressText(*world.services.progress, 7)),
              "$0/$2,500,000");
    // Without a dictionary the numbers stand alone.
    world.services.dictionary = nullptr;
    EXPECT_EQ(narrow(GAchievementsScene::progressText(*world.services.progress, 8)),
              "3,000,000/7,500,000");
}

TEST(Achievements, EarnedAchievementsMoveToTheEarnedList) {
    ShopWorld world;
    GAchievementsProgress& progress = *world.services.progress;
    // 5 is more than achievement 1 needs and still counts as earned; achievement 7's 3000000
    // passes its 2500000, and 11 stays at 29/30, giving "2/12".
    progress.addProgress(1, 5);        // above its threshold: earned all the same
    progress.addProgress(7, 3000000);  // earned
    progress.addProgress(11, 29);      // one short
    CRefPtr<GAchievementsScene> scene = makeAchievements(world);
    enterScene(scene.get());
    EXPECT_EQ(narrow(scene->getEarnedText()->getText()), "2/12");
    ListNode* all = scene->getAllList();
    // In the full list an earned row shows the already-earned key as its progress and switches to
    // the after-earning description.
    EXPECT_EQ(narrow(all->getItemText(1, 2)), "%Achievements_AlreadyEarned%");
    EXPECT_EQ(all->getItemText(1, 1), progress.getDescAfterKey(1));
    EXPECT_EQ(narrow(all->getItemText(11, 2)), "29/30");

    ListNode* earned = scene->getEarnedList();
    ASSERT_EQ(earned->getItemsCount(), 2u);
    EXPECT_EQ(earned->getItemText(0, 0), progress.getNameKey(1));
    // Earned rows begin their description with a newline and leave the progress column empty.
    EXPECT_EQ(earned->getItemText(0, 1), stringw(L"\n") + progress.getDescAfterKey(1));
    EXPECT_EQ(narrow(earned->getItemText(0, 2)), "");
    EXPECT_EQ(earned->getItemText(1, 0), progress.getNameKey(7));
    EXPECT_EQ(earned->getItemImage(1, 0), all->getItemImage(7, 0));

    ListNode* toEarn = scene->getToEarnList();
    // The to-earn list keeps the order and skips earned rows: 12 − 2 = 10, so its row 1 is
    // achievement 2.
    ASSERT_EQ(toEarn->getItemsCount(), 10u);
    EXPECT_EQ(toEarn->getItemText(0, 0), progress.getNameKey(0));
    EXPECT_EQ(toEarn->getItemText(1, 0), progress.getNameKey(2));  // 1 is earned
    EXPECT_EQ(toEarn->getItemText(9, 0), progress.getNameKey(11));
}

TEST(Achievements, EveryEntryFillsTheListsAgain) {
    ShopWorld world;
    CRefPtr<GAchievementsScene> scene = makeAchievements(world);
    enterScene(scene.get());
    EXPECT_EQ(scene->getToEarnList()->getItemsCount(), 12u);
    world.services.progress->addProgress(2, 3);
    world.services.progress->addProgress(3, 3);
    // Lists are filled only when the scene is entered, so progress added while it is showing
    // appears only after the next entry.
    EXPECT_EQ(narrow(scene->getEarnedText()->getText()), "0/12");
    enterScene(scene.get());
    EXPECT_EQ(narrow(scene->getEarnedText()->getText()), "2/12");
    EXPECT_EQ(scene->getEarnedList()->getItemsCount(), 2u);
    EXPECT_EQ(scene->getToEarnList()->getItemsCount(), 10u);
    // Leaving fills nothing.
    world.services.progress->reset();
    // With the scene as source and no target this is a leaving switch; it answers false, and the
    // text still reads "2/12" despite the reset.
    EXPECT_FALSE(
        scene->onEvent(makeEvent<CEventNodeSceneSwitchBegin>(scene.get(), nullptr, true).get()));
    EXPECT_EQ(narrow(scene->getEarnedText()->getText()), "2/12");
}

TEST(Achievements, TheBackButtonEscapeAndReturnGoBackSlidingTheMenuIn) {
    // Way 0 presses BackButton, way 1 sends Escape, way 2 Enter; each way gets a new world so no
    // state carries over.
    for (int way = 0; way < 3; ++way) {
        ShopWorld world;
        CRefPtr<SceneNode> menu = makeScene("MainMenu");
        auto log = makeRef<StateLog>();
        menu->addPreReceiver(log.get());
        world.show(menu.get());
        CRefPtr<GAchievementsScene> scene = makeAchievements(world);
        ASSERT_TRUE(menu->switchTo(scene.get(), true));
        // Two steps let the entry transition finish, and the log is then cleared so only the
        // states of going back are recorded.
        world.step(1000);
        world.step(1000);
        log->states.clear();
        if (way == 0)
            EXPECT_TRUE(scene->onEvent(
                makeEvent<CEventNodePressed>(scene->findChildByName(id("BackButton"), 0)).get()));
        else
            EXPECT_TRUE(keyUp(scene.get(), way == 1 ? VirtualKeyEscape : VirtualKeyEnter));
        world.step(1000);
        world.step(1000);
        EXPECT_EQ(world.manager->getCurrentScene(), menu.get()) << way;
        ASSERT_FALSE(log->states.empty()) << way;
        // The first state the menu starts on the way back must be the slide-in.
        EXPECT_EQ(log->states.front(), "NavBackToSlide") << way;
        // The log is detached before the menu and the log go out of scope.
        menu->removePreReceiver(log.get());
    }
    // Another key or another button does nothing.
    ShopWorld world;
    CRefPtr<GAchievementsScene> scene = makeAchievements(world);
    // Space and a tab button go unhandled and answer false.
    EXPECT_FALSE(keyUp(scene.get(), VirtualKeySpace));
    EXPECT_FALSE(scene->onEvent(
        makeEvent<CEventNodePressed>(scene->findChildByName(id("Tab2Button"), 0)).get()));
}

// ---- The pop-up ----

TEST(AchievementPopUp, ShowsTheIconNameAndEarnedDescription) {
    ShopWorld world;
    // getContentByPath hands back a reference the caller releases: held takes this one over, and
    // the icon below is dropped by hand.
    CResource* loaded = world.content->getContentByPath(
        TypeCodeSceneNode, stringc(GAchievementUnlockedScene::SceneFile), true);
    ASSERT_NE(loaded, nullptr);
    CRefPtr<CResource> held = CRefPtr<CResource>::fromRaw(loaded);
    auto* popUp = dynamic_cast<GAchievementUnlockedScene*>(loaded);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getTypeId(), GameNodeTypeAchievementUnlockedScene);
    EXPECT_TRUE(popUp->isKindOf(GameNodeTypeBaseScene));
    EXPECT_TRUE(popUp->isBackByKey());
    ASSERT_NE(popUp->getImage(), nullptr);
    ASSERT_NE(popUp->getNameText(), nullptr);
    ASSERT_NE(popUp->getDescriptionText(), nullptr);
    // Sets the name text to the name key, the description to the after-earning key and the image
    // to the atlas texture at the icon path; the pointer compare shows the same loaded resource is
    // used.
    popUp->setAchievement(10);
    GAchievementsProgress& progress = *world.services.progress;
    EXPECT_EQ(popUp->getNameText()->getText(), progress.getNameKey(10));
    EXPECT_EQ(popUp->getDescriptionText()->getText(), progress.getDescAfterKey(10));
    CResource* icon =
        world.content->getContentByPath(TypeCodeAtlasTexture, progress.getIconPath(10), true);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(static_cast<CResource*>(popUp->getImage()->getAtlasTexture()), icon);
    icon->drop();

    // Without its parts it takes the call all the same.
    auto bare = makeRef<GAchievementUnlockedScene>(world.context("Bare"));
    bare->onLoaded();
    bare->setAchievement(3);
    EXPECT_EQ(bare->getImage(), nullptr);
}

TEST(AchievementPopUp, ClosesOnEscapeReturnAndItsOkButton) {
    for (int way = 0; way < 3; ++way) {
        ShopWorld world;
        CRefPtr<SceneNode> shop = contentScene(world, "Shop");
        world.show(shop.get());
        // show loads the pop-up over the shop and plays its cue once; after the two steps it is
        // the current scene, with the shop still visible under it.
        ASSERT_TRUE(GAchievementUnlockedScene::show(shop.get(), 2));
        EXPECT_EQ(world.services.playedCues(), std::vector<std::string>{"AchievementUnlocked"});
        world.step(1000);
        world.step(1000);
        auto* popUp = dynamic_cast<GAchievementUnlockedScene*>(world.manager->getCurrentScene());
        ASSERT_NE(popUp, nullptr);
        EXPECT_TRUE(shop->isVisible());  // kept visible under the pop-up
        EXPECT_FALSE(keyUp(popUp, VirtualKeySpace));
        if (way == 0) {
            // Way 0 adds an OkButton under "Scene" and presses it; ways 1 and 2 use Escape and
            // Enter.
            BaseNode* ok = newNode("OkButton", popUp->findChildByName(id("Scene"), 1)).get();
            EXPECT_TRUE(popUp->onEvent(makeEvent<CEventNodePressed>(ok).get()));
        } else {
            EXPECT_TRUE(keyUp(popUp, way == 1 ? VirtualKeyEscape : VirtualKeyEnter));
        }
        world.step(1000);
        world.step(1000);
        EXPECT_EQ(world.manager->getCurrentScene(), shop.get()) << way;
        // Closing returns to the shop and leaves no pop-up open.
        EXPECT_EQ(world.popUps(), 0u) << way;
    }
}

TEST(AchievementPopUp, IsNotShownFromAFileOfAnotherKind) {
    ShopWorld world;
    CRefPtr<SceneNode> shop = contentScene(world, "Shop");
    world.show(shop.get());
    // Rewrites the pop-up's scene file as a plain SceneNode, so the loaded node is of the wrong
    // kind and show answers false.
    world.write(GAchievementUnlockedScene::SceneFile,
                "<?xml version=\"1.0\"?><SceneNode Type=\"SceneNode\"><Properties>"
                "<string Name=\"Name\" Value=\"Other\"/></Properties></SceneNode>");
    EXPECT_FALSE(GAchievementUnlockedScene::show(shop.get(), 2));
    // Nor without a content manager to load it with.
    EXPECT_FALSE(GAchievementUnlockedScene::show(makeScene("Bare").get(), 2));
    // With the file gone, loading fails too. After all three refusals the shop is still current
    // and no cue was played.
    std::filesystem::remove(world.folder / GAchievementUnlockedScene::SceneFile);
    EXPECT_FALSE(GAchievementUnlockedScene::show(shop.get(), 2));
    world.step(1000);
    EXPECT_EQ(world.manager->getCurrentScene(), shop.get());
    EXPECT_TRUE(world.services.playedCues().empty());
}
