// The play screen's info panel about a type on a lot (with the game's fonts), the income box
// over a hovered building, the tooltips and their tints, and the texts of a lot's running work.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/render2d/CAtlasTexture.h"
#include "game/level/GBuildingProcess.h"
#include "tests/game/play/PlayWorld.h"

namespace brasquel::test {
namespace {

constexpr u32 Short = GPlayInfo::TooltipShortColor;
constexpr u32 Covered = GPlayInfo::TooltipCoveredColor;

std::string pictureOf(BaseNode* node) {
    auto* sprite =
        node && node->isKindOf(NodeTypeSprite) ? static_cast<SpriteNode*>(node) : nullptr;
    if (!sprite) return "<not a sprite>";
    return sprite->getAtlasTexture() ? std::string(sprite->getAtlasTexture()->getName().c_str())
                                     : std::string();
}

class InfoPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.writePicture("scenes/images/GameMenu/Icons/Resort3.png", 4, 4, 80);
        w.writePicture("scenes/images/GameMenu/Icons/Cafe.png", 4, 4, 80);
        w.writePicture("scenes/images/GameMenu/Icons/Cafe_snow.png", 4, 4, 80);
        w.startInfo(LotWorld::lot("P1", "Empty", 100, 100, true) +
                    LotWorld::lot("H", "Palace1", 300, 100, true));
        panel = w.page(6)->findChildByName("BuildingInfoNode", 1);
        ASSERT_NE(panel, nullptr);
    }
    BaseNode* part(const char* name) const { return panel->findChildByName(name, 1); }
    TextNode* textPart(const char* name) const { return static_cast<TextNode*>(part(name)); }
    BaseNode* star(int k) const {
        return part("Preview")->findChildByName(("Star" + std::to_string(k)).c_str(), 1);
    }

    InfoWorld w;
    BaseNode* panel = nullptr;
};

TEST_F(InfoPanelTest, LevelThreeLodgingShowsRoundedCostAndTwoFilledStars) {
    w.info->info().fillBuildingInfo(panel, w.type("Resort3"), w.lotNamed("P1"), true);
    EXPECT_EQ(InfoWorld::textOf(part("NameText")), "Resort: $80,000");
    EXPECT_EQ(textPart("NameText")->getLineCount(), 1u);
    EXPECT_EQ(pictureOf(star(1)), "levels/common/Stars/FilledStar.png");
    EXPECT_EQ(pictureOf(star(2)), "levels/common/Stars/FilledStar.png");
    EXPECT_EQ(pictureOf(star(3)), "levels/common/Stars/EmptyStar.png");
    EXPECT_EQ(pictureOf(part("Preview")), "scenes/images/GameMenu/Icons/Resort3.png");
    EXPECT_TRUE(part("StatsText")->isVisible());
    // The full description, as the flag asks.
    EXPECT_EQ(InfoWorld::textOf(part("DescriptionNode")->findChildByName("Text", 1)),
              "Sea view, pools and a long beach.");
    EXPECT_TRUE(part("DescriptionNode")->isVisible());
    w.info->info().fillBuildingInfo(panel, w.type("Resort3"), w.lotNamed("P1"), false);
    EXPECT_EQ(InfoWorld::textOf(part("DescriptionNode")->findChildByName("Text", 1)), "Sea view.");
}

TEST_F(InfoPanelTest, NameThatWrapsPutsThePriceOnItsOwnLine) {
    w.type("Resort3")->DisplayName = "LongName";
    w.info->info().fillBuildingInfo(panel, w.type("Resort3"), w.lotNamed("P1"), true);
    EXPECT_EQ(InfoWorld::textOf(part("NameText")),
              "The grand old seaside palace of the western bay:\n$80,000");
    EXPECT_GT(textPart("NameText")->getLineCount(), 1u);
}

// The sum on the name line is what the player pays: building a type on a place costs the type's
// Cost (not its sale price, the worth of a lot of that type), and the place's own type shows its
// price, as the buy tab does (with the level's price factors for an owned place). The player's
// own place says that sum is its worth: nothing is to pay for it.
TEST_F(InfoPanelTest, TheNameLineShowsTheCostOfBuildingAndThePriceOfThePlaceItself) {
    GBuildingNode* hotel = w.lotNamed("H");
    w.info->info().fillBuildingInfo(panel, w.type("Palace2"), hotel, true);
    EXPECT_EQ(InfoWorld::textOf(part("NameText")), "Palace: $700");
    w.configuration->Factors.OwnedBuildingPriceBonus = 20.0f;
    w.info->info().fillBuildingInfo(panel, hotel->getCurrentType(), hotel, true);
    EXPECT_EQ(InfoWorld::textOf(part("NameText")), "Palace: worth $600");
    w.info->info().fillBuildingInfo(panel, w.type("Resort3"), hotel, true);
    EXPECT_EQ(InfoWorld::textOf(part("NameText")), "Resort: $80,000");
    // A name too long for the word beside it keeps the plain sum on its one line.
    hotel->getCurrentType()->DisplayName = "LongName";
    w.info->info().fillBuildingInfo(panel, hotel->getCurrentType(), hotel, true);
    EXPECT_EQ(InfoWorld::textOf(part("NameText")),
              "The grand old seaside palace of the western bay:\n$600");
    hotel->getCurrentType()->DisplayName = "PalaceName";
    // A place the player does not own shows its price to pay, while it is on sale; its owner
    // not selling it, it has no price to show.
    hotel->setOwned(false);
    hotel->setForSale(true);
    w.info->info().fillBuildingInfo(panel, hotel->getCurrentType(), hotel, true);
    EXPECT_EQ(InfoWorld::textOf(part("NameText")).rfind("Palace: $", 0), 0u)
        << InfoWorld::textOf(part("NameText"));
    hotel->setForSale(false);
    w.info->info().fillBuildingInfo(panel, hotel->getCurrentType(), hotel, true);
    EXPECT_EQ(InfoWorld::textOf(part("NameText")), "Palace");
    hotel->setOwned(true);
}

// The player's own building earns on its panel what its card over the town says: a lodging under
// repair nothing (no income line), as its card's "x $0".
TEST_F(InfoPanelTest, AnOwnedLodgingUnderRepairEarnsOnItsPanelWhatItsCardSays) {
    GBuildingNode* hotel = w.lotNamed("H");
    w.info->info().fillBuildingInfo(panel, hotel->getCurrentType(), hotel, true);
    EXPECT_EQ(InfoWorld::textOf(part("StatsText")).rfind("Income ", 0), 0u)
        << InfoWorld::textOf(part("StatsText"));
    hotel->setProcess(BuildingProcessMaintenance, nullptr);
    EXPECT_EQ(hotel->formatIncomeText(nullptr), L"0");
    w.info->info().fillBuildingInfo(panel, hotel->getCurrentType(), hotel, true);
    const std::string stats = InfoWorld::textOf(part("StatsText"));
    EXPECT_EQ(stats.find("Income"), std::string::npos) << stats;
    // Another type on the same lot still shows what it would earn there.
    w.info->info().fillBuildingInfo(panel, w.type("Resort3"), hotel, true);
    EXPECT_EQ(InfoWorld::textOf(part("StatsText")).rfind("Income ", 0), 0u);
    hotel->setProcess(BuildingProcessNone, nullptr);
}

// The player's own building says on its panel, and on its card over the town, what the level pays
// it now, in each state: the economy's own figures for the lot (its paid income, the boost of its
// running feature, the guests it serves), which add up to the level's daily income. A lot the
// level does not pay (being built, upgraded or restored, broken, dirty, a ruin, for sale) shows no
// earnings and serves nobody, whatever its type would earn: its name and beds are those of the
// level it is becoming, with no earnings of another level beside them. A boosting feature that
// was running when its lot stopped working (broken, dirty, put on sale) boosts nothing: the lot
// earns no boost while it does not work. Each cafe stands over a hotel of its own, whose ten
// guests it serves while it works.
TEST(OwnBuildingEarningsTest, ThePanelAndTheCardSayWhatTheLevelPaysInEachState) {
    InfoWorld w;
    w.allow({}, {{"Cafe", 0}});
    // An aqua park that earns, and serves the guests around it, once restored.
    GBuildingConfig* park = w.type("Quarters");
    park->Income = 300.0f;
    park->ServeArea = vector2df(300.0f, 200.0f);
    park->ServeIncome = 2.0f;
    const std::vector<std::pair<const char*, const char*>> lots = {
        {"Working", "Cafe"}, {"Feature", "Cafe"},   {"Broken", "Cafe"},
        {"Dirty", "Cafe"},   {"ForSale", "Cafe"},   {"Built", "BuildingPlace"},
        {"Ruin", "Quarters"}, {"Restored", "Quarters"}, {"Upgraded", "Palace1"},
        {"FeatureBroken", "Cafe"}, {"FeatureDirty", "Cafe"}, {"FeatureForSale", "Cafe"}};
    std::string scene;
    for (size_t i = 0; i < lots.size(); ++i) {
        const f32 x = 400.0f * static_cast<f32>(i);
        scene += LotWorld::lot(lots[i].first, lots[i].second, x, 0, true);
        scene += LotWorld::lot(("Hotel" + std::to_string(i)).c_str(), "Hotel1", x, 80, true);
    }
    w.startInfo(scene);
    w.level->Money = 1.0e6f;
    w.level->Materials = 1000.0f;
    w.level->Workers = 100;
    GGameLevelScene& level = *w.level;
    struct Row {
        const char* lot;
        std::function<bool(GBuildingNode*)> state;
        bool paid;
    } rows[] = {
        {"Working", [](GBuildingNode*) { return true; }, true},
        {"Feature", [&](GBuildingNode* lot) { return level.activateFeature(lot, 0); }, true},
        {"Broken", [](GBuildingNode* lot) { lot->setProblemState(BuildingProblemBroken);
                                             return true; }, false},
        {"Dirty", [](GBuildingNode* lot) { lot->setProblemState(BuildingProblemDirty);
                                            return true; }, false},
        {"ForSale", [](GBuildingNode* lot) { lot->setForSale(true); return true; }, false},
        {"Built", [&](GBuildingNode* lot) { return level.buildBuilding(lot, w.type("Cafe")); },
         false},
        {"Ruin", [](GBuildingNode* lot) { return lot->getProblemState() == BuildingProblemRuin; },
         false},
        {"Restored", [&](GBuildingNode* lot) { return level.restoreBuilding(lot); }, false},
        {"Upgraded", [&](GBuildingNode* lot) { return level.upgradeBuilding(lot); }, false},
        // The feature started, then the lot stopped working under it: the feature still runs.
        {"FeatureBroken", [&](GBuildingNode* lot) {
             if (!level.activateFeature(lot, 0)) return false;
             lot->setProblemState(BuildingProblemBroken);
             return lot->getFeatureState(0) == GBuildingFeatureState::Active; }, false},
        {"FeatureDirty", [&](GBuildingNode* lot) {
             if (!level.activateFeature(lot, 0)) return false;
             lot->setProblemState(BuildingProblemDirty);
             return lot->getFeatureState(0) == GBuildingFeatureState::Active; }, false},
        {"FeatureForSale", [&](GBuildingNode* lot) {
             if (!level.activateFeature(lot, 0)) return false;
             lot->setForSale(true);
             return lot->getFeatureState(0) == GBuildingFeatureState::Active; }, false},
    };
    for (const Row& row : rows) ASSERT_TRUE(row.state(w.lotNamed(row.lot))) << row.lot;
    level.recalculateEconomy();

    f32 paidSum = 0.0f;
    for (const CRefPtr<GBuildingNode>& lot : level.getBuildings()) paidSum += lot->getPaidIncome();
    EXPECT_FLOAT_EQ(level.Income, paidSum);

    for (const Row& row : rows) {
        GBuildingNode* lot = w.focus(row.lot);
        const GBuildingConfig* type = lot->getCurrentType();
        const s32 paid = static_cast<s32>(std::floor(lot->getPaidIncome() + 0.5f));
        const s32 boost = static_cast<s32>(std::floor(lot->getPaidBoostIncome() + 0.5f));
        const s32 served = lot->countGuestsServedNow();
        // The level pays the working lots, and a working cafe serves its hotel's guests.
        EXPECT_EQ(paid > 0, row.paid) << row.lot;
        EXPECT_EQ(served, row.paid && type->ServeIncome > 0.0f ? 10 : 0) << row.lot;
        EXPECT_EQ(boost > 0, std::string(row.lot) == "Feature") << row.lot;
        std::string expected;
        if (paid != 0 || boost != 0) {
            expected = "Income " + toUtf8(groupDigits(paid, L',').c_str());
            if (boost > 0) expected += " + $" + toUtf8(groupDigits(boost, L',').c_str());
            expected += "\n";
        }
        if (type->GuestsCount > 0)
            expected += "Guests " + std::to_string(type->getGuestsCount(nullptr)) + " guests\n";
        if (type->ServeIncome > 0.0f) expected += "Serves " + std::to_string(served) + " guests\n";
        w.info->reselectBuilding(lot);
        EXPECT_EQ(w.textAt("ActionsTabScene/Tab6/BuildingInfoNode/StatsText"), expected)
            << row.lot;
        // The card over the lot: the same figure.
        EXPECT_FALSE(w.hover(lot));
        EXPECT_EQ(w.textAt("IncomeGuestsInfoNode/IncomeText"),
                  "x $" + toUtf8(groupDigits(paid + boost, L',').c_str()))
            << row.lot;
        if (!row.paid) EXPECT_EQ(w.textAt("IncomeGuestsInfoNode/IncomeText"), "x $0") << row.lot;
        if (type->ServeIncome > 0.0f)
            EXPECT_EQ(w.textAt("IncomeGuestsInfoNode/GuestsText"),
                      "x " + std::to_string(served) + " guests")
                << row.lot;
        EXPECT_TRUE(w.unhover(lot));
        lot->setFocused(false);
    }
    // The upgrade's panel names the level it becomes, whose beds its figures gave.
    EXPECT_EQ(w.lotNamed("Upgraded")->getCurrentType()->Name, CNameId("Palace2"));
}

TEST_F(InfoPanelTest, EmptyPlaceShowsOnlyItsNameAndIcon) {
    // Whatever an earlier fill showed is hidden again.
    w.info->info().fillBuildingInfo(panel, w.type("Resort3"), w.lotNamed("P1"), true);
    w.info->info().fillBuildingInfo(panel, w.type("Empty"), w.lotNamed("P1"), true);
    const std::string name = InfoWorld::textOf(part("NameText"));
    // the player's own place: what it is worth
    ASSERT_GE(name.size(), 12u);
    EXPECT_EQ(name.substr(name.size() - 12), ": worth $100") << name;
    for (const char* hidden : {"StatsText", "AfterUpgradeNode", "BrokenNode", "DescriptionNode"})
        EXPECT_FALSE(part(hidden)->isVisible()) << hidden;
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(pictureOf(star(k)), "") << k;
}

TEST_F(InfoPanelTest, GuestsFactorShowsTheExtraGuests) {
    w.configuration->Factors.GuestsCountM = 1.25f;
    w.info->info().fillBuildingInfo(panel, w.type("Resort3"), w.lotNamed("P1"), true);
    const std::string stats = InfoWorld::textOf(part("StatsText"));
    // One word for both counts: "20 + 5 guests", not "20 guests + 5 guests".
    EXPECT_NE(stats.find("Guests 20 + 5 guests\n"), std::string::npos) << stats;
    const s32 income =
        static_cast<s32>(std::floor(w.lotNamed("P1")->getIncome(w.type("Resort3")) + 0.5f));
    EXPECT_EQ(stats.rfind("Income " + toUtf8(groupDigits(income, L',').c_str()) + "\n", 0), 0u)
        << stats;
}

TEST_F(InfoPanelTest, OwnedWorkingLodgingShowsTheUpgradeAndABrokenOneTheMarker) {
    GBuildingNode* hotel = w.lotNamed("H");
    ASSERT_TRUE(hotel->isWorking());
    w.info->info().fillBuildingInfo(panel, hotel->getCurrentType(), hotel, true);
    EXPECT_TRUE(part("AfterUpgradeNode")->isVisible());
    EXPECT_FALSE(part("BrokenNode")->isVisible());
    const s32 next = static_cast<s32>(std::floor(hotel->getIncome(w.type("Palace2")) + 0.5f));
    EXPECT_EQ(w.textAt("ActionsTabScene/Tab6/BuildingInfoNode/AfterUpgradeNode/IncomeNode/Text"),
              "Income " + toUtf8(groupDigits(next, L',').c_str()));
    EXPECT_EQ(w.textAt("ActionsTabScene/Tab6/BuildingInfoNode/AfterUpgradeNode/GuestsNode/Text"),
              "Guests 14");

    hotel->setProblemState(BuildingProblemBroken);
    w.info->info().fillBuildingInfo(panel, hotel->getCurrentType(), hotel, true);
    EXPECT_FALSE(part("AfterUpgradeNode")->isVisible());
    EXPECT_TRUE(part("BrokenNode")->isVisible());
}

TEST_F(InfoPanelTest, DescriptionPlacementFollowsTheFiguresAndTheName) {
    // Top-aligned description: under the figures, 17 up.
    w.info->info().fillBuildingInfo(panel, w.type("Resort3"), w.lotNamed("P1"), true);
    const TextNode* stats = textPart("StatsText");
    ASSERT_GT(stats->getTextHeight(), 0.0f);
    EXPECT_FLOAT_EQ(part("DescriptionNode")->getPosition().Y,
                    stats->getPosition().Y + stats->getTextHeight() - 17.0f);
    EXPECT_FLOAT_EQ(part("DescriptionNode")->getPosition().X, 84.0f);

    // Another alignment: under the figures, 6 up; without figures, 15 under the name.
    BaseNode* scratch = w.base(w.page(7), "Scratch");
    BaseNode* other = w.infoPanel(scratch, 2);
    w.info->info().fillBuildingInfo(other, w.type("Resort3"), w.lotNamed("P1"), true);
    const auto* otherStats = static_cast<TextNode*>(other->findChildByName("StatsText", 1));
    EXPECT_FLOAT_EQ(other->findChildByName("DescriptionNode", 1)->getPosition().Y,
                    otherStats->getPosition().Y + otherStats->getTextHeight() - 6.0f);
    w.info->info().fillBuildingInfo(other, w.type("Tower"), w.lotNamed("P1"), true);
    EXPECT_EQ(InfoWorld::textOf(otherStats), "");
    const auto* name = static_cast<TextNode*>(other->findChildByName("NameText", 1));
    EXPECT_FLOAT_EQ(other->findChildByName("DescriptionNode", 1)->getPosition().Y,
                    name->getPosition().Y + name->getTextHeight() + 15.0f);
}

TEST_F(InfoPanelTest, SnowSettingPicksTheSnowIcon) {
    w.info->info().fillBuildingInfo(panel, w.type("Cafe"), w.lotNamed("P1"), true);
    EXPECT_EQ(pictureOf(part("Preview")), "scenes/images/GameMenu/Icons/Cafe.png");
    // A type that is no lodging shows no stars.
    EXPECT_EQ(pictureOf(star(1)), "");
    w.configuration->SettingIndex = 4;
    w.info->info().fillBuildingInfo(panel, w.type("Cafe"), w.lotNamed("P1"), true);
    EXPECT_EQ(pictureOf(part("Preview")), "scenes/images/GameMenu/Icons/Cafe_snow.png");
    // An icon that does not load leaves the sprite empty.
    w.info->info().fillBuildingInfo(panel, w.type("Tower"), w.lotNamed("P1"), true);
    EXPECT_EQ(pictureOf(part("Preview")), "");
}

TEST_F(InfoPanelTest, LotPagesFillTheirPanelsWhenSelected) {
    GBuildingNode* hotel = w.focus("H");
    w.info->reselectBuilding(hotel);
    EXPECT_NE(w.textAt("ActionsTabScene/Tab6/BuildingInfoNode/NameText").find("Palace: worth $"),
              std::string::npos);
    EXPECT_EQ(w.textAt("ActionsTabScene/Tab6/HintText"), "%Hint_BuildingTab%");
}

// ---- The income box ----

// The card over a hovered building stands at the lot, moved by as little as it takes for all it
// draws to keep its margin inside the screen on every side. The test's cards draw their lines from
// their corner, 200 x 22: the screen holds such a card from 4 to 820 across and 4 to 742 down.
TEST(IncomeBoxTest, StaysOnTheScreenAboveAHoveredBuilding) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("West", "Palace1", 0, 200, true) +
                LotWorld::lot("East", "Palace1", 900, 300, true) +
                LotWorld::lot("North", "Palace1", 300, 0, true) +
                LotWorld::lot("South", "Palace1", 600, 760, true) +
                LotWorld::lot("Corner", "Palace1", 1000, 766, false) +
                LotWorld::lot("Market", "Palace1", 500, 250, false));
    struct Row {
        const char* lot;
        const char* box;
        f32 x, y;
    } rows[] = {{"West", "IncomeGuestsInfoNode", 4.0f, 200.0f},
                {"East", "IncomeGuestsInfoNode", 820.0f, 300.0f},
                {"North", "IncomeGuestsInfoNode", 300.0f, 4.0f},
                {"South", "IncomeGuestsInfoNode", 600.0f, 742.0f},
                {"Corner", "GuestsInfoNode", 820.0f, 742.0f},
                {"Market", "GuestsInfoNode", 500.0f, 250.0f}};
    for (const Row& row : rows) {
        GBuildingNode* lot = w.lotNamed(row.lot);
        EXPECT_FALSE(w.hover(lot));
        EXPECT_TRUE(w.visibleAt(row.box)) << row.lot;
        const vector3df at = w.at(row.box)->getPosition();
        EXPECT_FLOAT_EQ(at.X, row.x) << row.lot;
        EXPECT_FLOAT_EQ(at.Y, row.y) << row.lot;
        EXPECT_FLOAT_EQ(at.Z, 100.0f) << row.lot;
        EXPECT_EQ(w.textAt(std::string(row.box) + "/NameText"), "Palace");
        EXPECT_EQ(w.textAt(std::string(row.box) + "/GuestsText"), "x 10 guests");
        EXPECT_EQ(w.info->m_previewedPlace, lot);
        EXPECT_TRUE(w.unhover(lot));
        EXPECT_FALSE(w.visibleAt(row.box));
        EXPECT_EQ(w.info->m_previewedPlace, nullptr);
    }
    EXPECT_TRUE(w.hover(w.lotNamed("West")) == false);
    EXPECT_EQ(w.textAt("IncomeGuestsInfoNode/IncomeText"),
              "x $" + toUtf8(w.lotNamed("West")->formatIncomeText(nullptr).c_str()));
}

// A lot bought, and then sold to a buyer, while the pointer rests on it: right after the press
// that changed its owner the card over it is the one of its owner now, alone (the other card's
// name once stayed drawn over the new card's money line), with what that owner's card says.
TEST(IncomeBoxTest, UnderARestingPointerTheCardFollowsTheLotsOwner) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("Market", "Palace1", 500, 250, false));
    w.level->Money = 1.0e6f;
    GBuildingNode* lot = w.focus("Market");
    lot->setForSale(true);
    w.info->reselectBuilding(lot);
    EXPECT_FALSE(w.hover(lot));
    ASSERT_TRUE(w.visibleAt("GuestsInfoNode"));
    ASSERT_FALSE(w.visibleAt("IncomeGuestsInfoNode"));
    const struct Row {
        const char* change;
        int page;  // the page that holds the button
        const char* button;
        bool owned;  // the owner after the press
        const char* shown;
        const char* closed;
    } rows[] = {{"bought", 7, "BuyButton", true, "IncomeGuestsInfoNode", "GuestsInfoNode"},
                {"sold to a buyer", 9, "AcceptSellOfferButton", false, "GuestsInfoNode",
                 "IncomeGuestsInfoNode"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        // The player's own lot put on sale, and a buyer's offer for it.
        if (!row.owned) {
            lot->setForSale(true);
            lot->showBuyOffer(true);
        }
        BaseNode* button = w.page(row.page)->findChildByName(row.button, 1);
        ASSERT_NE(button, nullptr);
        w.info->onNodePressed(makeEvent<CEventNodePressed>(button).get());
        ASSERT_EQ(lot->isOwnedByThePlayer(), row.owned);
        w.info->onLevelChanged(nullptr);
        EXPECT_TRUE(w.visibleAt(row.shown));
        EXPECT_FALSE(w.visibleAt(row.closed));
        EXPECT_EQ(w.textAt(std::string(row.shown) + "/NameText"), "Palace");
        EXPECT_EQ(w.textAt(std::string(row.shown) + "/IncomeText"),
                  row.owned ? "x $" + toUtf8(lot->formatIncomeText(nullptr).c_str()) : "x ");
    }
}

// A lot whose type changes while the pointer rests on it (an upgrade begun, undone, begun
// again: each gives the lot a new copy of its type and lets an older one go) shows the card of
// the type it has now, after each change; the card never reads a type the lot has let go.
TEST(IncomeBoxTest, UnderARestingPointerTheCardFollowsTheLotsType) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("Home", "Palace1", 500, 250, true));
    w.level->Money = 1.0e6f;
    w.level->Materials = 1000.0f;
    w.level->Workers = 100;
    GBuildingNode* lot = w.lotNamed("Home");
    EXPECT_FALSE(w.hover(lot));
    ASSERT_TRUE(w.visibleAt("IncomeGuestsInfoNode"));
    ASSERT_EQ(w.textAt("IncomeGuestsInfoNode/GuestsText"), "x 10 guests");
    const struct Row {
        const char* change;
        std::function<bool()> apply;
        const char* type;
        const char* guests;
    } rows[] = {
        {"upgrade begun", [&] { return w.level->upgradeBuilding(lot); }, "Palace2", "x 14 guests"},
        {"upgrade undone", [&] { lot->abortProcess(); return true; }, "Palace1", "x 10 guests"},
        {"upgrade begun again", [&] { return w.level->upgradeBuilding(lot); }, "Palace2",
         "x 14 guests"},
        {"undone again", [&] { lot->abortProcess(); return true; }, "Palace1", "x 10 guests"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(row.apply());
        ASSERT_TRUE(lot->getCurrentType()->Name == CNameId(row.type));
        w.info->onLevelChanged(nullptr);
        EXPECT_EQ(w.info->m_previewedType, lot->getCurrentType());
        EXPECT_TRUE(w.visibleAt("IncomeGuestsInfoNode"));
        EXPECT_FALSE(w.visibleAt("GuestsInfoNode"));
        EXPECT_EQ(w.textAt("IncomeGuestsInfoNode/NameText"), "Palace");
        EXPECT_EQ(w.textAt("IncomeGuestsInfoNode/GuestsText"), row.guests);
    }
}

// ---- Tooltips ----

TEST(TooltipTest, ValueLinesTurnRedWhatTheLevelCannotCover) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("P1", "Empty", 100, 100, true));
    w.level->Materials = 99.5f;
    w.level->Workers = 2;
    w.info->info().showCostTooltip(vector3df(120, 632, 0), L"%Hint_RepairBuildingTitle%", 100, 2);
    EXPECT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/MaterialsText"), "x 100");
    EXPECT_EQ(w.tintAt("MaterialsWorkersTooltipNode/MaterialsText"), Short);
    EXPECT_EQ(w.tintAt("MaterialsWorkersTooltipNode/WorkersText"), Covered);
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/NameText"), "%Hint_RepairBuildingTitle%");
    EXPECT_FLOAT_EQ(w.at("MaterialsWorkersTooltipNode")->getPosition().X, 120.0f);
    w.info->info().showWorkersTooltip(vector3df(0, 632, 0), L"%T%", 3);
    EXPECT_EQ(w.textAt("WorkersInfoNode/WorkersText"), "x 3");
    EXPECT_EQ(w.tintAt("WorkersInfoNode/WorkersText"), Short);

    w.level->Money = 1000.0f;
    w.info->info().showMoneyTooltip(vector3df(0, 632, 0), L"%Hint_SaleBuildingTitle%", false,
                                    25000);
    EXPECT_EQ(w.textAt("MoneyInfoNode/MoneyText"), "x $25,000");
    EXPECT_EQ(w.tintAt("MoneyInfoNode/MoneyText"), Covered);
    w.info->info().showMoneyTooltip(vector3df(0, 632, 0), L"%Hint_BuyBuildingTitle%", true, 25000);
    EXPECT_EQ(w.tintAt("MoneyInfoNode/MoneyText"), Short);
}

// The money a work costs stands at the end of the cost tooltip's and the feature tooltip's title
// line, light red one short of the money; work that costs no money leaves it empty. A level
// change re-tints it.
TEST(TooltipTest, ThePriceOfTheWorkStandsOnTheTitleLine) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("P1", "Empty", 100, 100, true));
    w.level->Materials = 500.0f;
    w.level->Workers = 5;
    w.level->Money = 23999.0f;
    GPlayInfo& info = w.info->info();
    info.showCostTooltip(vector3df(120, 632, 0), L"%Hint_UpgradeBuildingTitle%", 10, 1, 24000);
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/MoneyText"), "$24,000");
    EXPECT_EQ(w.tintAt("MaterialsWorkersTooltipNode/MoneyText"), Short);
    EXPECT_EQ(w.tintAt("MaterialsWorkersTooltipNode/MaterialsText"), Covered);
    w.level->Money = 24000.0f;
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/MoneyText"), "$24,000");
    EXPECT_EQ(w.tintAt("MaterialsWorkersTooltipNode/MoneyText"), Covered);
    info.showCostTooltip(vector3df(120, 632, 0), L"%Hint_RepairBuildingTitle%", 10, 1);
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/MoneyText"), "");

    w.at("MaterialsWorkersTooltipNode")->setVisible(false);  // as leaving its button does
    w.level->Money = 4999.0f;
    info.showFeatureInfo(vector3df(600, 632, 0), L"Happy hour", 5000);
    EXPECT_EQ(w.textAt("FeatureInfoNode/NameText"), "Happy hour");
    EXPECT_EQ(w.textAt("FeatureInfoNode/MoneyText"), "$5,000");
    EXPECT_EQ(w.tintAt("FeatureInfoNode/MoneyText"), Short);
    w.level->Money = 5000.0f;
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(w.tintAt("FeatureInfoNode/MoneyText"), Covered);
    EXPECT_EQ(w.textAt("FeatureInfoNode/NameText"), "Happy hour");
}

TEST(TooltipTest, MoneyDropRetintsTheVisibleTooltipAtTheNextLevelChange) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("P1", "Empty", 100, 100, true));
    w.level->Money = 5000.0f;
    w.info->info().showMoneyTooltip(vector3df(210, 632, 0), L"%Hint_BuyBuildingTitle%", true, 4000);
    EXPECT_EQ(w.tintAt("MoneyInfoNode/MoneyText"), Covered);
    w.level->Money = 3000.0f;
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(w.tintAt("MoneyInfoNode/MoneyText"), Short);
    EXPECT_EQ(w.textAt("MoneyInfoNode/NameText"), "%Hint_BuyBuildingTitle%");
    EXPECT_FLOAT_EQ(w.at("MoneyInfoNode")->getPosition().X, 210.0f);
    // A hidden tooltip is not shown again.
    w.at("MoneyInfoNode")->setVisible(false);
    w.info->onLevelChanged(nullptr);
    EXPECT_FALSE(w.visibleAt("MoneyInfoNode"));
}

TEST(TooltipTest, BuildEntryHoverShowsItsCostAndTheTypeOnTheBuildPage) {
    InfoWorld w;
    ListNode* list = w.startOnHotelsList({"Camping1", "Hostel1"});
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(w.info->onListItemHovered(makeEvent<CEventNodeListItemHovered>(list, 0).get()));
    EXPECT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/MaterialsText"), "x 10");
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/WorkersText"), "x 1");
    EXPECT_FLOAT_EQ(w.at("MaterialsWorkersTooltipNode")->getPosition().Y, 632.0f);
    EXPECT_TRUE(w.page(1)->findChildByName("BuildingInfoNode", 1)->isVisible());
    EXPECT_FALSE(w.page(1)->findChildByName("LabelText", 1)->isVisible());
    EXPECT_NE(InfoWorld::textOf(w.page(1)->findChildByName("HintText", 1)).find("Build a "),
              std::string::npos);
    // Leaving the list takes the preview and the type away again.
    EXPECT_TRUE(w.unhover(list));
    EXPECT_FALSE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_FALSE(w.page(1)->findChildByName("BuildingInfoNode", 1)->isVisible());
    EXPECT_TRUE(w.page(1)->findChildByName("LabelText", 1)->isVisible());
    EXPECT_EQ(InfoWorld::textOf(w.page(1)->findChildByName("HintText", 1)),
              "%Hint_BuildTab_Hotels%");
    EXPECT_EQ(w.info->m_previewedPlace, nullptr);
}

// ---- The texts of a lot's running work ----

TEST(ProcessTextsTest, TitleAndHintByWorkAndKind) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("Palace", "Palace1", 0, 0, true) +
                LotWorld::lot("Villa", "Palace2", 0, 0, true) +
                LotWorld::lot("Ruin", "Ruin", 0, 0, true) +
                LotWorld::lot("Tower", "Tower", 0, 0, true) +
                LotWorld::lot("Pyramid", "Pyramid", 0, 0, true) +
                LotWorld::lot("Station", "Station", 0, 0, true) +
                LotWorld::lot("Quarters", "Quarters", 0, 0, true) +
                LotWorld::lot("Fountain", "Fountain", 0, 0, true));
    struct Row {
        const char* lot;
        s32 kind;
        const char* title;
        const char* hint;
    } rows[] = {
        {"Palace", BuildingProcessConstruction, "Building", "Workers are building"},
        {"Villa", BuildingProcessConstruction, "Upgrading", "Workers are upgrading"},
        {"Palace", BuildingProcessDemolition, "%InProgress_Destroy%", "%InProgress_DestroyHint%"},
        {"Ruin", BuildingProcessMaintenance, "%FishingCenterInProgress%",
         "%FishingCenterInProgressHint%"},
        {"Tower", BuildingProcessMaintenance, "Building", "Workers are building"},
        {"Station", BuildingProcessMaintenance, "Building", "Workers are building"},
        {"Quarters", BuildingProcessMaintenance, "Building", "Workers are building"},
        {"Pyramid", BuildingProcessMaintenance, "%PyramidInProgress%", "%PyramidInProgressHint%"},
        {"Palace", BuildingProcessMaintenance, "%InProgress_Repare%", "%InProgress_RepareHint%"},
        {"Pyramid", BuildingProcessFeature, "%PyramidConfInProgress%",
         "%PyramidConfInProgressHint%"},
        {"Fountain", BuildingProcessFeature, "%InProgress_Feature%", "%InProgress_FeatureHint%"},
        {"Palace", BuildingProcessNone, "before", "before"},
        {"Palace", BuildingProcessTimedService, "before", "before"},
    };
    for (const Row& row : rows) {
        GBuildingNode* lot = w.lotNamed(row.lot);
        lot->setProcess(row.kind, nullptr);
        stringw title = L"before";
        stringw hint = L"before";
        w.info->info().getProcessTexts(lot, title, hint);
        EXPECT_EQ(toUtf8(title.c_str()), row.title) << row.lot << " " << row.kind;
        EXPECT_EQ(toUtf8(hint.c_str()), row.hint) << row.lot << " " << row.kind;
        lot->releaseProcess();
    }
}

TEST(ProcessTextsTest, BuildingPageShowsTheWorkOnItsProgressPanel) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("P1", "BuildingPlace", 100, 100, true));
    GBuildingNode* place = w.focus("P1");
    ASSERT_TRUE(w.level->buildBuilding(place, w.type("Palace1")));
    w.info->reselectBuilding(place);
    EXPECT_EQ(w.textAt("ActionsTabScene/Tab6/ProgressNode/Text"), "Building");
    EXPECT_EQ(w.textAt("ActionsTabScene/Tab6/ProgressNode/HintText"), "Workers are building");
    EXPECT_EQ(w.textAt("ActionsTabScene/Tab6/HintText"), "Workers are building");
}

}  // namespace
}  // namespace brasquel::test
