// The build menus part against a fake context: the category buttons, the lists it owns, and
// what it asks of the other parts.

#include <gtest/gtest.h>

#include "game/play/parts/GPlayBuildMenus.h"
#include "tests/game/play/parts/FakePlayContext.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

TEST(PlayBuildMenus, CategoryButtonsOpenTheirPageAndAskForItsHint) {
    PartsWorld w;
    // The fake stands in for both the screen context and the info part, so requests from either
    // side land in one ordered requests list.
    GPlayBuildMenus menus(w.fake, w.fake);
    menus.bind(w.menu);
    ASSERT_NE(menus.m_joysBuildList, nullptr);
    const struct {
        const char* button;
        s32 page;
        s32 kind;
    } cases[] = {
        {"HotelsButton", playnames::TabHotels, playnames::BuildListHotels},
        {"JoysButton", playnames::TabJoys, playnames::BuildListJoys},
        {"FactoriesButton", playnames::TabFactories, playnames::BuildListFactories}};
    for (const auto& c : cases) {
        // Clearing first keeps asked() from matching a line recorded by an earlier button.
        w.fake.requests.clear();
        bool consumed = false;
        EXPECT_TRUE(menus.press(id(c.button), consumed)) << c.button;
        EXPECT_TRUE(consumed) << c.button;
        EXPECT_TRUE(w.fake.asked("showPage " + std::to_string(c.page))) << c.button;
        EXPECT_TRUE(w.fake.asked("updateBuildTabHint " + std::to_string(c.kind))) << c.button;
    }
    bool consumed = false;
    // SellButton is not one of the category buttons, so press declines it and leaves consumed
    // false.
    EXPECT_FALSE(menus.press(id("SellButton"), consumed));
    EXPECT_FALSE(consumed);
}

TEST(PlayBuildMenus, TakesOnlyItsOwnListsAndHandsTheHoverToTheInfo) {
    PartsWorld w;
    w.allow({"Camping1"});
    w.run(LotWorld::lot("Place", "BuildingPlace", 300, 100, true));
    GPlayBuildMenus menus(w.fake, w.fake);
    menus.bind(w.menu);
    menus.fillHotelsBuildList();
    // The checks below need at least one hotel entry, which the allowed Camping1 is expected to
    // provide.
    ASSERT_GT(menus.m_hotelsBuildList->getItemsCount(), 0u);
    EXPECT_EQ(menus.getBuildListKind(menus.m_hotelsBuildList), playnames::BuildListHotels);
    // A list from the offer panel is not this part's own, so hover and press both return false.
    EXPECT_FALSE(menus.hoverListItem(w.offerList(false), 0));
    EXPECT_FALSE(menus.pressListItem(w.offerList(false), 0));
    w.fake.requests.clear();
    EXPECT_TRUE(menus.hoverListItem(menus.m_hotelsBuildList, 0));
    // Kind 0, item 0 and a non-null building config format as "hoverBuildEntry 0 0 type".
    EXPECT_TRUE(w.fake.asked("hoverBuildEntry 0 0 type"));
    // A press with no focused place builds nothing and asks for no page.
    w.fake.requests.clear();
    // The press still returns true because the list is the part's own.
    EXPECT_TRUE(menus.pressListItem(menus.m_hotelsBuildList, 0));
    EXPECT_TRUE(w.fake.requests.empty());
}
