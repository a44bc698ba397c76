// The building lot: its parts and look in every state, its prices, income, serve areas, sale
// and offers, feature timers and clocks, on a level scene read from a scene file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/model/UpgradesConfiguration.h"
#include "game/level/model/GLevelUpgrades.h"
#include "tests/game/level/LotWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// Fixture for the lot tests: each test gets its own LotWorld, and loadRow turns a list of (name,
// type) pairs into scene text and loads it into that world.
class LotTest : public ::testing::Test {
protected:
    // Lots in a row 200 apart (serve rectangles of 300 x 200 reach the neighbours only).
    GGameLevelScene* loadRow(std::initializer_list<std::pair<const char*, const char*>> lots,
                             bool owned = true) {
        // Scene text is built from one LotWorld::lot piece per pair. Each lot sits 200 further
        // along x on the line y = 300, and every lot shares the same owned flag. Three lots land
        // at x 100, 300 and 500, so a 300-wide serve rectangle around one reaches only its direct
        // neighbours.
        std::string text;
        f32 x = 100.0f;
        for (const auto& l : lots) {
            text += LotWorld::lot(l.first, l.second, x, 300.0f, owned);
            x += 200.0f;
        }
        // Hands back whatever loadLevel returns. Every caller asserts the result before looking up
        // lots, so a failed load stops the test there.
        return w.loadLevel(text);
    }
    // Casts without a type check, so the node must really be a TextNode. The wide text is turned
    // into UTF-8 so it can be compared with narrow literals.
    static std::string textOf(const BaseNode* node) {
        return toUtf8(static_cast<const TextNode*>(node)->getText().c_str());
    }

    // One world per fixture object. gtest builds a fresh fixture for each TEST_F, so no lot, cue
    // or log carries over between tests.
    LotWorld w;
};

// Looks only at direct children and matches by name id. It returns an empty vector when nothing
// matches, which the tests use both to count duplicate parts and to prove a part was removed.
std::vector<BaseNode*> childrenNamed(const BaseNode* parent, const char* name) {
    std::vector<BaseNode*> found;
    for (BaseNode* child : parent->getChildren())
        if (child->getNameId() == id(name)) found.push_back(child);
    return found;
}

}  // namespace

// A lot made from an empty creation context must report its class, type id, kind chain, update
// period, starting timers and a level-0 type. Properties set through a property set must survive a
// save, a load and a clone.
TEST_F(LotTest, ClassIdentityAndProperties) {
    GBuildingNode node{CCreationContext()};
    EXPECT_EQ(node.getClassName(), stringw(L"GBuildingNode"));
    EXPECT_EQ(node.getTypeId(), GameNodeTypeBuildingNode);
    EXPECT_TRUE(node.isKindOf(GameNodeTypeBuildingNode));
    EXPECT_TRUE(node.isKindOf(NodeTypeControl));
    EXPECT_TRUE(node.isKindOf(NodeTypeBase));
    EXPECT_FALSE(node.isKindOf(NodeTypeScene));
    EXPECT_EQ(node.getUpdatePeriod(), GBuildingNode::UpdatePeriodMs);
    EXPECT_EQ(node.getMsSinceMoneyLetter(), 5000);
    EXPECT_EQ(node.getMsSinceMaintenance(), 10000);
    EXPECT_EQ(node.getCurrentType()->Level, 0);

    auto set = makeRef<CPropertySet>();
    node.saveProperties(set.get());
    // A negative index means the property is absent, so a lot still holding its default values
    // writes neither of these two.
    EXPECT_LT(set->getPropertyIndex("IsOwnedByThePlayer"), 0);
    EXPECT_LT(set->getPropertyIndex("LuckinessType"), 0);
    set->addBool("IsOwnedByThePlayer", true);
    // A luckiness of -1 is not the default, so the later save has to write it out.
    set->addInt("LuckinessType", -1);
    node.loadProperties(set.get());
    EXPECT_TRUE(node.isOwnedByThePlayer());
    EXPECT_EQ(node.getLuckinessType(), -1);
    auto saved = makeRef<CPropertySet>();
    node.saveProperties(saved.get());
    EXPECT_TRUE(saved->getBool("IsOwnedByThePlayer"));
    EXPECT_EQ(saved->getInt("LuckinessType"), -1);

    // A clone made with no extra arguments must still carry the loaded ownership and luckiness.
    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(node.clone(nullptr, nullptr));
    auto* lot = static_cast<GBuildingNode*>(copy.get());
    EXPECT_TRUE(lot->isOwnedByThePlayer());
    EXPECT_EQ(lot->getLuckinessType(), -1);
}

// After start, the parts found in the template instance are used where they stand. The other parts
// are clones placed under the lot itself, hidden and internal, and applying the template again
// must not add a second copy of any of them.
TEST_F(LotTest, PartsAreFoundOrMadeOnceAndStayInternal) {
    ASSERT_TRUE(loadRow({{"A", "Hotel3"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    ASSERT_TRUE(a);
    // The parts listed below are looked up in this instance by name at depth 1, so each one is a
    // direct child of the instance.
    ControlNode* instance = a->getTemplateInstance();
    ASSERT_TRUE(instance);
    // The template's own parts are taken where they stand.
    EXPECT_EQ(a->getView().getSmileIcon(), instance->findChildByName("SmileIcon", 1));
    EXPECT_EQ(a->getView().getWorkersText(), instance->findChildByName("WorkersText", 1));
    EXPECT_EQ(a->getView().getSelector(), instance->findChildByName("Selector", 1));
    EXPECT_EQ(a->getView().getStarIcons(), instance->findChildByName("StarIcons", 1));
    // A Hotel3 instance has exactly three star children in its star row.
    EXPECT_EQ(a->getView().getStars().size(), 3u);
    // The rest are clones of the collection's templates under the lot, internal and hidden.
    const GBuildingView& look = a->getView();
    // Each of these six made parts must hang directly under the lot, not under the template
    // instance, and start hidden.
    for (BaseNode* part : {look.getForSaleNode(), look.getPhoneIcon(), look.getServeAreaNode(),
                           look.getFeatureIcon(0), look.getFeatureIcon(1), look.getMoneyBurst()}) {
        ASSERT_TRUE(part);
        EXPECT_EQ(part->getParent(), a);
        EXPECT_TRUE(part->isInternal());
        EXPECT_FALSE(part->isVisible());
    }
    ASSERT_TRUE(a->getView().getPriceText());
    // The price text lives inside the for-sale node, so showing or hiding that node shows or hides
    // the price with it.
    EXPECT_EQ(a->getView().getPriceText()->getParent(), a->getView().getForSaleNode());
    EXPECT_FALSE(a->getView().getWorkersText()->isVisible());

    // Two more applyTemplate calls must find and reuse the parts already made. A second copy of
    // any part would raise this count and fail the check below.
    const size_t children = a->getChildCount();
    a->applyTemplate();
    a->applyTemplate();
    EXPECT_EQ(a->getChildCount(), children);
    for (const char* name :
         {"ForSaleNode", "PhoneIcon", "ServeArea", "Feature1Icon", "Feature2Icon", "MoneyBurst"})
        EXPECT_EQ(childrenNamed(a, name).size(), 1u) << name;

    // A copy of the lot copies none of the made parts: it makes its own.
    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(a->clone(nullptr, w.manager.get()));
    for (const char* name : {"ForSaleNode", "PhoneIcon", "ServeArea", "MoneyBurst"})
        EXPECT_TRUE(childrenNamed(copy.get(), name).empty()) << name;
    auto* lot = static_cast<GBuildingNode*>(copy.get());
    EXPECT_EQ(lot->getCurrentType()->Name, a->getCurrentType()->Name);
    EXPECT_TRUE(lot->isOwnedByThePlayer());
}

// recordStates logs every state name the lot enters. Applying the template must enter Setting2
// before Done and enter Owned again after Done. A later setOwned(false) must log NotOwned and
// nothing else.
TEST_F(LotTest, ApplyingTheTemplateEntersTheSettingAndOwnershipStates) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}));
    w.recordStates(w.lotNamed("A"), "A");
    w.start();
    const std::vector<std::string> states = w.statesOf("A");
    // std::find returns the first occurrence, so the order check compares the first Setting2 with
    // the first Done.
    auto at = [&](const char* s) { return std::find(states.begin(), states.end(), s); };
    ASSERT_NE(at("Setting2"), states.end());
    ASSERT_NE(at("Done"), states.end());
    ASSERT_NE(at("Owned"), states.end());
    EXPECT_LT(at("Setting2"), at("Done"));
    // Ownership is entered again after "Done".
    EXPECT_NE(std::find(at("Done"), states.end(), std::string("Owned")), states.end());
    // Clearing the log leaves statesOf with only what setOwned(false) enters.
    w.log.clear();
    w.lotNamed("A")->setOwned(false);
    EXPECT_EQ(w.statesOf("A"), (std::vector<std::string>{"NotOwned"}));
}

// Walks through types, ownership and a hidden star, checking whether the star row shows and which
// image each star uses.
TEST_F(LotTest, StarsFollowLevelOwnerTypeAndTheHiddenStar) {
    ASSERT_TRUE(loadRow({{"A", "Hotel3"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    struct Case {
        const char* type;
        bool owned;
        s32 hidden;
        bool rowShown;
        std::vector<int> shown;  // per star: 0 hidden, 1 filled, 2 empty
    } cases[] = {
        {"Hotel3", true, -1, true, {1, 1, 2}}, {"Hotel3", true, 2, true, {1, 0, 2}},
        {"Hotel1", true, -1, true, {2, 2, 2}}, {"Hotel3", false, -1, false, {}},
        {"Empty", true, -1, false, {}},        {"Shop", true, -1, false, {}},
    };
    for (const Case& c : cases) {
        // The false flag means no snapshot is restored. The restore tests pass true after
        // saveStateSnapshot.
        a->setType(w.type(c.type), false);
        a->setOwned(c.owned);
        // The hidden value counts stars from 1: in the table, 2 hides the second star (index 1)
        // and leaves the third empty. A value of -1 hides none. When the lot is not owned, or is
        // Empty or a Shop, the whole row is hidden.
        a->getView().showStars(-1, c.hidden);
        EXPECT_EQ(a->getView().getStarIcons()->isVisible(), c.rowShown) << c.type;
        // Only the stars listed in shown are checked. An empty list means only the row's
        // visibility matters for that case.
        for (size_t i = 0; i < c.shown.size(); ++i) {
            auto* star = static_cast<SpriteNode*>(a->getView().getStars()[i].get());
            EXPECT_EQ(star->isVisible(), c.shown[i] != 0) << c.type << " " << i;
            // A hidden star's texture is left unchecked.
            if (c.shown[i] == 0) continue;
            ASSERT_TRUE(star->getAtlasTexture()) << c.type << " " << i;
            const std::string image =
                star->getAtlasTexture()->getCreationContext().getName().c_str();
            EXPECT_EQ(image, c.shown[i] == 1 ? "levels/common/Stars/FilledStar.png"
                                             : "levels/common/Stars/EmptyStar.png")
                << c.type << " " << i;
        }
    }
    a->setType(w.type("Hotel3"), false);
    a->setOwned(true);
    // The expected point adds the lot's position (100, 300), the row's offset (10, 40), and two
    // further 10s in x and one 10 in y.
    const vector3df p = a->getView().getStarPosition();  // star 2 of the row at (10, 40) in the lot
    EXPECT_EQ(p, vector3df(100.0f + 10.0f + 10.0f + 10.0f, 300.0f + 40.0f + 10.0f, 0.0f));
}

// With luckiness type 1, the lot's income bonus is IncomeBonus1. The smile text is the bonus cut
// toward zero, with a plus sign when positive: 12.7 gives "+12%", -0.5 gives "0%" rather than
// "-0%", and -3.2 gives "-3%". In the table, 12.7 is Blue, 15 is Green and any negative value is
// Red.
TEST_F(LotTest, TheSmileShowsTheBonusTruncatedWithItsColour) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}));
    // The bonus is zeroed before start, so the lot begins with no bonus and each case's change is
    // what the smile shows.
    w.configuration->IncomeBonus1 = 0.0f;
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    struct Case {
        f32 bonus;
        const char* text;
        const char* image;
    } cases[] = {{12.7f, "+12%", "Blue"},
                 {15.0f, "+15%", "Green"},
                 {-0.5f, "0%", "Red"},
                 {-3.2f, "-3%", "Red"},
                 {5e-7f, nullptr, nullptr}};
    for (const Case& c : cases) {
        w.configuration->IncomeBonus1 = c.bonus;
        // Calling setLuckinessType in every case makes the lot read the new IncomeBonus1 and
        // redraw the smile.
        a->setLuckinessType(1);
        EXPECT_FLOAT_EQ(a->getIncomeBonus(), c.bonus);
        BaseNode* smile = a->getView().getSmileIcon();
        ASSERT_TRUE(smile);
        // A null text marks the case where the smile must be hidden: a bonus of 5e-7 counts as no
        // bonus.
        if (!c.text) {
            EXPECT_FALSE(smile->isVisible());
            continue;
        }
        EXPECT_TRUE(smile->isVisible()) << c.bonus;
        EXPECT_EQ(textOf(smile), c.text);
        // The face is taken as the smile's first child and cast to a SpriteNode.
        auto* face = static_cast<SpriteNode*>(smile->getChildren().front());
        ASSERT_TRUE(face->getAtlasTexture());
        EXPECT_EQ(std::string(face->getAtlasTexture()->getCreationContext().getName().c_str()),
                  std::string("levels/common/Smiles/") + c.image + ".png");
    }
    // Without the level's luckiness display the smile is hidden and let go.
    w.configuration->IsBuildingPlaceLuckinessOn = false;
    // Once the level's luckiness display is off, applying the template again lets the smile go,
    // and its getter returns null.
    a->applyTemplate();
    EXPECT_EQ(a->getView().getSmileIcon(), nullptr);
}

// showWorkersCount(n) writes "x" followed by n into WorkersText. A count of 0 hides it.
TEST_F(LotTest, WorkersCountTakesTheSmilesPlace) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    a->getView().showWorkersCount(3);
    ASSERT_TRUE(a->getView().getWorkersText()->isVisible());
    EXPECT_EQ(textOf(a->getView().getWorkersText()), "x3");
    // at the smile's place
    EXPECT_EQ(a->getView().getWorkersText()->getPosition(), vector3df(90.0f, 5.0f, 0.0f));
    a->getView().showWorkersCount(0);
    EXPECT_FALSE(a->getView().getWorkersText()->isVisible());
}

// getStateCue picks the cue from the current process and the type. With no process the lot uses
// its type's cue, Bus for Hotel1. Construction gives Building for Hotel1 and Upgrading for Hotel3.
// Maintenance gives CleaningDecoration for the Garden and Building for the hotel. Timed service
// and feature give an empty cue.
TEST_F(LotTest, StateCues) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    const GSoundCueIds& cues = GSoundCueIds::get();
    struct Case {
        const char* type;
        s32 kind;
        CNameId cue;
    } cases[] = {{"Hotel1", BuildingProcessNone, CNameId("Bus")},
                 {"Hotel1", BuildingProcessConstruction, cues.Building},
                 {"Hotel3", BuildingProcessConstruction, cues.Upgrading},
                 {"Hotel1", BuildingProcessDemolition, cues.Destroying},
                 {"Garden", BuildingProcessMaintenance, cues.CleaningDecoration},
                 {"Hotel1", BuildingProcessMaintenance, cues.Building},
                 {"Hotel1", BuildingProcessTimedService, CNameId()},
                 {"Hotel1", BuildingProcessFeature, CNameId()}};
    for (const Case& c : cases) {
        a->setType(w.type(c.type), false);
        // No extra data is passed with the process.
        a->setProcess(c.kind, nullptr);
        EXPECT_EQ(a->getStateCue(), c.cue) << c.type << " " << c.kind;
    }
    // The process is cleared first so the running feature, not a process, decides the cue.
    a->setProcess(BuildingProcessNone, nullptr);
    a->setType(w.type("REAgency"), false);
    // Starting the second feature of an REAgency makes the cue FeatureREAgency.
    a->startFeature(1);
    EXPECT_EQ(a->getStateCue(), cues.FeatureREAgency);
    a->playStateSound();
    a->playStateSound();  // the same cue again changes nothing
    // w.cues() records the name of every cue played. A single entry proves the second
    // playStateSound did not start the same cue again.
    EXPECT_EQ(w.cues(), (std::vector<std::string>{"FeatureREAgency"}));
    ASSERT_TRUE(a->getStateSound());
    SoundCue* sound = a->getStateSound();
    // After stopStateSound the lot holds no sound. The stopped cue is expected to fade out over
    // 1000 ms.
    a->stopStateSound();
    EXPECT_EQ(a->getStateSound(), nullptr);
    EXPECT_EQ(sound->getFadeDuration(), 1000);
}

// Saving a snapshot and then restoring the type with true turns an active feature into a
// recharging one. Its recharge is the recharge time times the share of the run already used.
// Features that were not running stay Ready. Only Feature1Stop is logged, and the icon switches to
// Recharging.
TEST_F(LotTest, RestoringASnapshotTurnsActiveFeaturesToRecharging) {
    ASSERT_TRUE(loadRow({{"A", "REAgency"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    a->setType(w.type("REAgency"), false);
    a->startFeature(0);
    // The feature is advanced by 2000 ms here.
    a->advanceFeatures(2000);  // 6000 of 8000 left
    ASSERT_EQ(a->getFeatureStates()[0].remaining, 6000);
    a->saveStateSnapshot();
    w.recordStates(a, "A");
    a->setType(w.type("Hotel1"), false);
    // The true flag restores the snapshot saved above onto the new type.
    a->setType(w.type("REAgency"), true);
    ASSERT_EQ(a->getFeatureStates().size(), 2u);
    EXPECT_EQ(a->getFeatureState(0), GBuildingFeatureState::Recharging);
    EXPECT_EQ(a->getFeatureStates()[0].remaining, 5000);  // (1 - 6000 / 8000) x 20000
    EXPECT_EQ(a->getFeatureState(1), GBuildingFeatureState::Ready);
    // Only the stop of feature 1 has been recorded since recordStates.
    EXPECT_EQ(w.statesOf("A"), (std::vector<std::string>{"Feature1Stop"}));
    EXPECT_EQ(LotWorld::runningState(a->getView().getFeatureIcon(0)), "Recharging");

    // A feature whose new type has no duration recharges fully instead of dividing by zero.
    auto type = CRefPtr<GBuildingConfig>::fromRaw(w.type("REAgency")->copy());
    // This copy has a zero run length for the first feature, so the used share cannot be worked
    // out by dividing.
    type->Features[0].DurationTime = 0;
    a->setType(w.type("REAgency"), false);
    a->startFeature(0);
    a->saveStateSnapshot();
    a->setType(type.get(), true);
    // With no run length, the feature recharges for its whole recharge of 20000.
    EXPECT_EQ(a->getFeatureStates()[0].remaining, 20000);
    EXPECT_EQ(a->getFeatureState(6), GBuildingFeatureState::Recharging);
}

// A feature whose run and recharge are the longest an int holds, stopped by a restore: its
// recharge is its share of the recharge, and one stopped a moment before its run ends (the float
// product rounds past what an int holds) recharges for the whole recharge, never more.
TEST_F(LotTest, RestoringASnapshotKeepsALongRechargeWithinTheRecharge) {
    // Both the run and the recharge are set to the int maximum, so the recharge product works at
    // the very edge of what an s32 holds.
    ASSERT_TRUE(loadRow({{"A", "REAgency"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    auto type = CRefPtr<GBuildingConfig>::fromRaw(w.type("REAgency")->copy());
    constexpr s32 longest = 2147483647;
    type->Features[0].DurationTime = longest;
    type->Features[0].RechargeTime = longest;
    const struct {
        s32 run;  // ms of the run before the restore
        s32 left;
        s32 recharge;
    } cases[] = {{1073741823, 1073741824, 1073741824}, {longest - 1, 1, longest}};
    for (const auto& c : cases) {
        // SCOPED_TRACE tags any failure with the run length of its case.
        SCOPED_TRACE(c.run);
        // Setting the long type without a restore and starting the feature again begins each case
        // from a fresh run.
        a->setType(type.get(), false);
        a->startFeature(0);
        a->advanceFeatures(c.run);
        ASSERT_EQ(a->getFeatureStates()[0].remaining, c.left);
        a->saveStateSnapshot();
        // Switching to Hotel1 and back with true applies the snapshot saved just before.
        a->setType(w.type("Hotel1"), false);
        a->setType(type.get(), true);
        EXPECT_EQ(a->getFeatureState(0), GBuildingFeatureState::Recharging);
        EXPECT_EQ(a->getFeatureStates()[0].remaining, c.recharge);
    }
}

// A Ruin type brings the Ruin problem but no icon. ServiceB adds a RepairIcon running Active.
// Dirty swaps it for a DirtyIcon, and None removes that too.
TEST_F(LotTest, ProblemStatesFromTypesAndTheirIcons) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    a->setType(w.type("Ruin"), false);
    EXPECT_EQ(a->getProblemState(), BuildingProblemRuin);
    EXPECT_EQ(a->getView().getProblemIcon(), nullptr);
    a->setProblemState(BuildingProblemServiceB);
    ASSERT_TRUE(a->getView().getProblemIcon());
    EXPECT_EQ(a->getView().getProblemIcon()->getNameId(), id("RepairIcon"));
    EXPECT_EQ(LotWorld::runningState(a->getView().getProblemIcon()), "Active");
    a->setProblemState(BuildingProblemDirty);
    // The old icon is removed from the lot, not just hidden: no child named RepairIcon is left.
    EXPECT_EQ(childrenNamed(a, "RepairIcon").size(), 0u);
    ASSERT_EQ(childrenNamed(a, "DirtyIcon").size(), 1u);
    a->setProblemState(BuildingProblemNone);
    EXPECT_EQ(childrenNamed(a, "DirtyIcon").size(), 0u);

    // A decoration that gives a bonus starts dirty on a lot the player does not own, where the
    // level says so.
    w.configuration->IsNotOwnedDecorationsDirty = true;
    // This setting and the lot being unowned must both be in place before the Garden type is set,
    // since the problem state is chosen when the type is set.
    a->setOwned(false);
    a->setType(w.type("Garden"), false);
    EXPECT_EQ(a->getProblemState(), BuildingProblemDirty);
}

// Setting a null type is refused. The lot keeps Hotel1 and logs exactly one line, at error level.
TEST_F(LotTest, NoTypeIsRefusedWithALogLine) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    // LogCapture collects every log line written while it is alive.
    oskel::test::LogCapture logs;
    a->setType(nullptr, false);
    EXPECT_EQ(a->getCurrentType()->Name, CNameId("Hotel1"));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].level, LogError);
}

// setHighlightColor tints the plain sprites of the lot and its template instance with additive
// blending. The selector and the stars keep opaque white and normal blending.
TEST_F(LotTest, HighlightTintsSpritesButNotTheParts) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    auto* plain = static_cast<SpriteNode*>(w.sprite(a, "Roof"));
    auto* selector = static_cast<SpriteNode*>(w.sprite(a, "Selector"));
    auto* inside = static_cast<SpriteNode*>(w.sprite(a->getTemplateInstance(), "Window"));
    auto* star = static_cast<SpriteNode*>(w.sprite(a->getTemplateInstance(), "StarIcons"));
    a->getView().setHighlightColor(GBuildingView::HighlightFocus);
    EXPECT_EQ(plain->getTintColor(), GBuildingView::HighlightFocus);
    EXPECT_EQ(plain->getBlendType(), SpriteNode::BlendAdditive);
    EXPECT_EQ(inside->getTintColor(), GBuildingView::HighlightFocus);
    // 0xFFFFFFFF is opaque white, meaning the sprite is not tinted.
    EXPECT_EQ(selector->getTintColor(), 0xFFFFFFFFu);
    EXPECT_EQ(selector->getBlendType(), SpriteNode::BlendNormal);
    EXPECT_EQ(star->getTintColor(), 0xFFFFFFFFu);
    // A translucent template instance keeps its sprites as they are.
    inside->setTintColor(0xFFFFFFFFu);
    // The 0xCC top byte makes the instance translucent, the same tint previewBuilding gives. The
    // lot then leaves the instance's sprites alone but still tints its own.
    a->getTemplateInstance()->setTintColor(0xCCFFFFFFu);
    a->getView().setHighlightColor(GBuildingView::HighlightBonus);
    EXPECT_EQ(inside->getTintColor(), 0xFFFFFFFFu);
    EXPECT_EQ(plain->getTintColor(), GBuildingView::HighlightBonus);
}

// On an Empty lot, previewBuilding switches the template to the given type and tints the instance
// translucent. A null type brings back Empty at full opacity. On a lot that already has a
// building, the template does not change.
TEST_F(LotTest, PreviewShowsATypeTranslucentOnAnEmptyPlaceOnly) {
    ASSERT_TRUE(loadRow({{"A", "Empty"}, {"B", "Hotel1"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    a->getView().previewBuilding(w.type("Hotel1"));
    EXPECT_EQ(a->getTemplateName(), id("Hotel1"));
    EXPECT_EQ(a->getTemplateInstance()->getTintColor(), 0xCCFFFFFFu);
    a->getView().previewBuilding(nullptr);
    EXPECT_EQ(a->getTemplateName(), id("Empty"));
    EXPECT_EQ(a->getTemplateInstance()->getTintColor(), 0xFFFFFFFFu);
    GBuildingNode* b = w.lotNamed("B");
    b->getView().previewBuilding(w.type("Hotel3"));
    EXPECT_EQ(b->getTemplateName(), id("Hotel1"));
}

// Lot A stands at (100, 300), so a press at (150, 320) lands on it.
TEST_F(LotTest, APressDoesNotFocusTheLotTheLevelSelectsIt) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    w.frame();
    // The press is taken and marks the lot pressed without giving it focus.
    EXPECT_TRUE(w.down(150, 320));
    EXPECT_TRUE(a->isPressed());
    EXPECT_FALSE(a->isFocused());
    w.up(150, 320);
    // The lot never takes the focus itself: the focus it has now is the level's selection.
    EXPECT_FALSE(a->isFocused());
    // The level selects the lot during the 20 ms step after the release, and the focus comes with
    // that selection.
    w.step(20);
    EXPECT_EQ(w.level->getSelectedBuilding(), a);
    EXPECT_TRUE(a->isFocused());
}

// A lot put on sale by the level plays ForSale and shows the for-sale node with its progress and
// background. It draws a countdown within BuildingsSellTime.
TEST_F(LotTest, ReapplyingOnSaleDrawsANewCountdown) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}, false));
    // The countdown is drawn between these two values, in ms.
    w.configuration->BuildingsSellTime = {10000.0f, 60000.0f};
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    a->setForSale(true);
    EXPECT_EQ(w.cues(), (std::vector<std::string>{"ForSale"}));
    EXPECT_TRUE(a->getView().getForSaleNode()->isVisible());
    BaseNode* progress = a->getView().getForSaleNode()->findChildByName("Progress", 1);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(a->getView().getForSaleNode()->findChildByName("Bg", 1)->isVisible());
    const s32 first = a->getSaleTimerTotal();
    EXPECT_GE(first, 10000);
    EXPECT_LE(first, 60000);
    // The timer is advanced so that a reset to 0 after applyTemplate can be seen, along with a
    // second ForSale cue.
    a->advanceOfferTimer(1000);
    a->applyTemplate();
    EXPECT_EQ(a->getSaleTimerElapsed(), 0);
    EXPECT_EQ(w.cues(), (std::vector<std::string>{"ForSale", "ForSale"}));
}

// ---- Economy ----

TEST_F(LotTest, PricesAndOffers) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    GLevelFactors& f = w.configuration->Factors;
    // The expected prices fit a Hotel1 price of 100. Owned, it gets +20% and costs 120. Unowned
    // and not for sale, it gets +50% and -10% and costs 140. On sale, only the -10% applies and it
    // costs 90.
    f.OwnedBuildingPriceBonus = 20.0f;
    EXPECT_FLOAT_EQ(a->getPrice(), 120.0f);
    a->setOwned(false);
    f.BuyBuildingPriceDiscount = 10.0f;
    f.BuyNotForSaleBuildingPriceBonus = 50.0f;
    EXPECT_FLOAT_EQ(a->getPrice(), 140.0f);
    a->setForSale(true);
    EXPECT_FLOAT_EQ(a->getPrice(), 90.0f);
    EXPECT_FLOAT_EQ(a->getPrice(w.type("Hotel3")), 900.0f);  // another type: its SellPrice
    // The price text shows the current price, as it stands on sale.
    EXPECT_EQ(textOf(a->getView().getPriceText()), "90");

    // The offer: price x multiplier to the nearest thousand.
    a->setForSale(false);
    a->setOwned(true);
    f.OwnedBuildingPriceBonus = 0.0f;
    a->setType(w.type("Hotel3"), false);
    // With the multiplier fixed at 1.2 the offer is certain. With the request time at 100,
    // advancing 150 surely brings an offer. Hotel3's 900 x 1.2 = 1080 rounds to 1000. The copy
    // priced 400 gives 480, which rounds to 0.
    w.configuration->BuildingsBuyRequestPriceMultiplier = {1.2f, 1.2f};
    w.configuration->BuildingsBuyRequestTime = {100.0f, 100.0f};
    a->setForSale(true);
    a->advanceOfferTimer(150);
    ASSERT_TRUE(a->hasBuyOffer());
    EXPECT_EQ(a->getOfferAmount(), 1000);
    auto cheap = CRefPtr<GBuildingConfig>::fromRaw(w.type("Hotel3")->copy());
    cheap->SellPrice = 400.0f;
    a->setType(cheap.get(), false);
    EXPECT_EQ(a->getOfferAmount(), 0);
}

TEST_F(LotTest, ServeRectanglesThatOnlyTouchDoNotServe) {
    // The cafe's serve rectangle at (100, 300) is (20, 228) to (320, 428).
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("Cafe", "Cafe", 100, 300, true) +
                            LotWorld::lot("Touching", "Hotel1", 320, 300, true) +
                            LotWorld::lot("Inside", "Hotel1", 319, 300, true)));
    w.start();
    GBuildingNode* cafe = w.lotNamed("Cafe");
    // Rect is given as left, top, right, bottom, matching the corners in the comment above.
    EXPECT_EQ(cafe->getServeRect(cafe->getCurrentType()), GBuildingNode::Rect(20, 228, 320, 428));
    const std::vector<GBuildingNode*> served = cafe->collectServedBuildings(cafe->getCurrentType());
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], w.lotNamed("Inside"));
    // The ten guests come from the single served hotel.
    EXPECT_EQ(cafe->countServedGuests(cafe->getCurrentType()), 10);
    // 10 guests x 2 + 50 of its own.
    EXPECT_FLOAT_EQ(cafe->getIncome(), 70.0f);
    // formatIncomeText writes the same income as plain text.
    EXPECT_EQ(std::string(toUtf8(cafe->formatIncomeText().c_str())), "70");
}

TEST_F(LotTest, OneBonusPerServingType) {
    // Two gardens and a shop around one hotel: one garden bonus and the shop's.
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("G1", "Garden", 100, 300, true) +
                            LotWorld::lot("Hotel", "Hotel1", 250, 300, true) +
                            LotWorld::lot("G2", "Garden", 400, 300, true) +
                            LotWorld::lot("Shop", "Shop", 250, 420, true)));
    w.start();
    GBuildingNode* hotel = w.lotNamed("Hotel");
    // The bonus is recalculated explicitly before it is read.
    hotel->recalculateIncomeBonus();
    EXPECT_FLOAT_EQ(hotel->getIncomeBonus(), 15.0f);
    ASSERT_EQ(hotel->getBonusGivers().size(), 2u);
    EXPECT_EQ(hotel->getBonusGivers()[0], w.lotNamed("G1"));
    EXPECT_EQ(hotel->getBonusGivers()[1], w.lotNamed("Shop"));
    // The 15% bonus fits a hotel income of 100, giving 115. The givers are listed G1 first, then
    // Shop, and G2 adds nothing because a Garden bonus is already taken.
    EXPECT_FLOAT_EQ(hotel->getIncome(), 115.0f);
    // A giver running a process gives nothing; a broken one its broken bonus (none here).
    w.lotNamed("G1")->setProcess(BuildingProcessMaintenance, nullptr);
    hotel->recalculateIncomeBonus();
    // G1 is busy with maintenance, so G2 now gives the Garden bonus in its place and the total
    // stays at 15.
    EXPECT_EQ(hotel->getBonusGivers()[0], w.lotNamed("G2"));
    EXPECT_FLOAT_EQ(hotel->getIncomeBonus(), 15.0f);
}

// A served lot gives its guests only while it is at rest and has no problem: broken, dirty,
// a ruin, a service wanted, or any work on it hold its guests back.
TEST_F(LotTest, ServedGuestsComeOnlyFromLotsWithoutProblemOrWork) {
    // The two lots stand 150 apart, so the hotel is inside the cafe's serve rectangle.
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("Cafe", "Cafe", 100, 300, true) +
                            LotWorld::lot("Hotel", "Hotel1", 250, 300, true)));
    w.start();
    GBuildingNode* cafe = w.lotNamed("Cafe");
    GBuildingNode* hotel = w.lotNamed("Hotel");
    struct Case {
        s32 problem;
        s32 process;
        s32 guests;
    };
    const Case cases[] = {
        {BuildingProblemNone, BuildingProcessNone, 10},
        {BuildingProblemBroken, BuildingProcessNone, 0},
        {BuildingProblemDirty, BuildingProcessNone, 0},
        {BuildingProblemRuin, BuildingProcessNone, 0},
        {BuildingProblemServiceA, BuildingProcessNone, 0},
        {BuildingProblemServiceB, BuildingProcessNone, 0},
        {BuildingProblemNone, BuildingProcessConstruction, 0},
        {BuildingProblemNone, BuildingProcessDemolition, 0},
        {BuildingProblemNone, BuildingProcessMaintenance, 0},
        {BuildingProblemNone, BuildingProcessTimedService, 0},
        {BuildingProblemNone, BuildingProcessFeature, 0},
    };
    for (const Case& c : cases) {
        // Each case sets both the problem and the process, so the previous case's values are
        // overwritten.
        hotel->setProblemState(c.problem);
        hotel->setProcess(c.process, nullptr);
        EXPECT_EQ(cafe->countServedGuests(nullptr), c.guests)
            << "problem " << c.problem << ", work " << c.process;
        // The cafe earns 50 of its own plus 2 per served guest.
        EXPECT_FLOAT_EQ(cafe->getIncome(), 50.0f + 2.0f * static_cast<f32>(c.guests));
    }
    // Both values are reset after the loop.
    hotel->setProcess(BuildingProcessNone, nullptr);
    hotel->setProblemState(BuildingProblemNone);
}

// An offer is the price times the buyer's factor to the nearest thousand, halves up.
TEST_F(LotTest, AnOfferIsRoundedToTheNearestThousand) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("A", "Hotel3", 100, 100, true)));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    // With a multiplier of 1.0 the offer is the price rounded. 1500 rounds up to 2000 and 1499
    // down to 1000. 500 gives 1000 and 499 gives 0. 123456 gives 123000.
    w.configuration->BuildingsBuyRequestPriceMultiplier = {1.0f, 1.0f};
    w.configuration->BuildingsBuyRequestTime = {100.0f, 100.0f};
    a->setForSale(true);
    a->advanceOfferTimer(150);
    ASSERT_TRUE(a->hasBuyOffer());
    const struct {
        f32 price;
        s32 offer;
    } cases[] = {{1620.0f, 2000}, {1420.0f, 1000}, {1500.0f, 2000}, {1499.0f, 1000},
                 {499.0f, 0},     {500.0f, 1000},  {2000.0f, 2000}, {123456.0f, 123000}};
    for (const auto& c : cases) {
        // Each case uses a fresh copy with its own SellPrice. Replacing the type makes the lot
        // work out the offer from the new price.
        auto priced = CRefPtr<GBuildingConfig>::fromRaw(w.type("Hotel3")->copy());
        priced->SellPrice = c.price;
        a->setType(priced.get(), false);
        EXPECT_EQ(a->getOfferAmount(), c.offer) << c.price;
    }
}

// A type's card shows the income it would earn on the lot: the bonuses the level gives that type,
// not those of the type standing there now. An empty place gets the aqua parks' bonus, an aqua
// park does not; a station bonus goes to the types it names.
TEST(LotIncome, ACardsIncomeIsTheIncomeTheTypeEarnsOnceBuilt) {
    // This test builds its own LotWorld for each pass. The park pass uses a copy of Cafe with Type
    // set to 7 and Income set to 1000, and it must earn exactly 1000.
    for (const bool park : {true, false}) {
        LotWorld w;
        CRefPtr<GBuildingConfig> type(w.type("Hotel1"));
        if (park) {
            type = CRefPtr<GBuildingConfig>::fromRaw(w.type("Cafe")->copy());
            type->Type = 7;
            type->Income = 1000.0f;
        }
        // The hotel pass expects 120, which fits 100 with the station bonus of 15 for Hotel1 plus
        // the aqua park bonus of 5 given to the empty place.
        const f32 expected = park ? 1000.0f : 120.0f;
        w.configuration->Factors.AquaParkIncomeBonus = 5.0f;
        w.configuration->StationIncomeBonus1 = 15.0f;
        w.configuration->StationIncomeBonus1BuildingTypes.push_back(CNameId("Hotel1"));
        ASSERT_TRUE(w.loadLevel(LotWorld::lot("Place", "Empty", 100, 300, true)));
        w.start();
        GBuildingNode* lot = w.lotNamed("Place");
        lot->recalculateIncomeBonus();
        // The card income is taken before building and must equal the income after setType and a
        // fresh bonus calculation.
        const f32 card = lot->getIncome(type.get());
        lot->setType(type.get(), false);
        lot->recalculateIncomeBonus();
        EXPECT_FLOAT_EQ(lot->getIncome(), expected) << (park ? "aqua park" : "hotel");
        EXPECT_FLOAT_EQ(card, expected) << (park ? "aqua park" : "hotel");
    }
}

// A cafe type whose ServeIncome is below 1 serves no guests, while the configured Cafe serves 10.
TEST_F(LotTest, ServeIncomeBelowOneServesNoGuests) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("Cafe", "Cafe", 100, 300, true) +
                            LotWorld::lot("Hotel", "Hotel1", 250, 300, true)));
    w.start();
    auto half = CRefPtr<GBuildingConfig>::fromRaw(w.type("Cafe")->copy());
    half->ServeIncome = 0.5f;
    EXPECT_EQ(w.lotNamed("Cafe")->countServedGuests(half.get()), 0);
    EXPECT_EQ(w.lotNamed("Cafe")->countServedGuests(w.type("Cafe")), 10);
}

// Both cafes reach the hotel. The First cafe claims it, so only First counts its 10 guests and
// Second counts none.
TEST_F(LotTest, TheFirstLotToClaimKeepsTheGuests) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("First", "Cafe", 100, 300, true) +
                            LotWorld::lot("Hotel", "Hotel1", 250, 300, true) +
                            LotWorld::lot("Second", "Cafe", 400, 300, true)));
    w.start();
    GBuildingNode* hotel = w.lotNamed("Hotel");
    EXPECT_EQ(hotel->getServingBuilding(id("Cafe")), w.lotNamed("First"));
    EXPECT_EQ(w.lotNamed("First")->countServedGuests(nullptr), 10);
    EXPECT_EQ(w.lotNamed("Second")->countServedGuests(nullptr), 0);
    // Serving types are highlighted when the hotel's own type is shown.
    auto* roof = static_cast<SpriteNode*>(w.sprite(w.lotNamed("First"), "Roof"));
    // Showing the serve area for the hotel's own type tints the lots that serve it with
    // HighlightGuests.
    hotel->getView().showServeArea(hotel->getCurrentType());
    EXPECT_EQ(roof->getTintColor(), GBuildingView::HighlightGuests);
}

TEST_F(LotTest, TheServeAreaCoversTheServedLotsOnTheGrid) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("Shop", "Empty", 100, 300, true) +
                            LotWorld::lot("Hotel", "Hotel1", 250, 300, true)));
    w.start();
    GBuildingNode* shop = w.lotNamed("Shop");
    auto* roof = static_cast<SpriteNode*>(w.sprite(w.lotNamed("Hotel"), "Roof"));
    // A Shop type is shown on the Empty lot, and the hotel within reach is tinted HighlightBonus.
    shop->getView().showServeArea(w.type("Shop"));
    BaseNode* area = shop->getView().getServeAreaNode();
    ASSERT_TRUE(area->isVisible());
    // The box from (100, 300) to (385, 360): 280 x 120 on the grid of 40.
    EXPECT_EQ(area->getBounds(), vector3df(280.0f, 120.0f, 0.0f));
    // The pivot is half the bounds, 140 by 60.
    EXPECT_EQ(area->getPivotPoint(), vector2df(140.0f, 60.0f));
    EXPECT_EQ(area->getPosition(), vector3df(142.5f, 30.0f, -500.0f));
    // A Shop type's area runs Blue, a Cafe type's runs Green, and a null type hides the area.
    EXPECT_EQ(LotWorld::runningState(area), "Blue");
    EXPECT_EQ(roof->getTintColor(), GBuildingView::HighlightBonus);
    shop->getView().showServeArea(w.type("Cafe"));
    EXPECT_EQ(LotWorld::runningState(area), "Green");
    shop->getView().showServeArea(nullptr);
    EXPECT_FALSE(area->isVisible());
}

TEST_F(LotTest, ABoostingFeaturePaysInQuartersAndRecharges) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("Cafe", "Cafe", 100, 300, true) +
                            LotWorld::lot("Hotel", "Hotel1", 250, 300, true)));
    w.start();
    // The recorder sits on the screen as a pre-receiver and collects the amounts, feature indices
    // and event ids that the cafe's events carry.
    GameEventRecorder parents;
    w.screen->addPreReceiver(&parents);
    GBuildingNode* cafe = w.lotNamed("Cafe");
    cafe->startFeature(0);
    EXPECT_EQ(cafe->getFeatureState(0), GBuildingFeatureState::Active);
    EXPECT_EQ(LotWorld::runningState(cafe->getView().getFeatureIcon(0)), "Active");
    // Each payment: 10 guests x 4 x 0.25.
    const u32 period = GBuildingNode::UpdatePeriodMs;
    std::vector<u32> paidAt;
    u32 recharging = 0, ready = 0;
    // t is the time after each regular update. The two extra updates made while the lot is broken
    // are not counted in it.
    for (u32 t = period; t <= 44000; t += period) {
        const size_t before = parents.amounts.size();
        cafe->update(period);
        if (parents.amounts.size() > before) paidAt.push_back(t);
        // This records the first step at which the feature is Recharging.
        if (!recharging && cafe->getFeatureState(0) == GBuildingFeatureState::Recharging)
            recharging = t;
        if (recharging && !ready && cafe->getFeatureState(0) == GBuildingFeatureState::Ready)
            ready = t;
        // At 20000 the feature is already recharging. While the lot is broken, two updates must
        // leave the remaining time unchanged.
        if (t == 20000) {
            // Broken, the timers stand still.
            cafe->setProblemState(BuildingProblemBroken);
            const s32 left = cafe->getFeatureStates()[0].remaining;
            cafe->update(period);
            cafe->update(period);
            EXPECT_EQ(cafe->getFeatureStates()[0].remaining, left);
            cafe->setProblemState(BuildingProblemNone);
        }
    }
    // The tick starts at a quarter, then a third, counted from the step that paid.
    EXPECT_EQ(paidAt, (std::vector<u32>{3050, 7100, 11150, 12000}));
    for (f32 amount : parents.amounts) EXPECT_FLOAT_EQ(amount, 10.0f);
    EXPECT_EQ(recharging, 12000u);
    // The feature becomes ready at 42000, 30000 after its recharge began at 12000.
    EXPECT_EQ(ready, 42000u);
    // One feature event names feature 0, and exactly one ProcessEnded event is sent.
    EXPECT_EQ(parents.features, (std::vector<s32>{0}));
    EXPECT_EQ(std::count(parents.ids.begin(), parents.ids.end(), GameEventBuildingProcessEnded), 1);
    EXPECT_EQ(LotWorld::runningState(cafe->getView().getFeatureIcon(0)), "Ready");
    w.screen->removePreReceiver(&parents);
}

// On an owned lot, the offer timer counts to 1000, and the offer arrives in the step after that.
// The phone icon then runs Active, the timer changes to the 2000 wait, the price text shows the
// offer of 1,000 (900 x 1.2 = 1080, rounded), and BuyRequest plays after ForSale.
TEST_F(LotTest, AnOwnedLotOnSaleWaitsGetsAnOfferAndTheOfferExpires) {
    ASSERT_TRUE(loadRow({{"A", "Hotel3"}}));
    w.configuration->BuildingsBuyRequestTime = {1000.0f, 1000.0f};
    w.configuration->BuildingsBuyRequestTimeWaiting = {2000.0f, 2000.0f};
    w.configuration->BuildingsBuyRequestPriceMultiplier = {1.2f, 1.2f};
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    a->setForSale(true);
    EXPECT_EQ(a->getSaleTimerTotal(), 1000);
    EXPECT_FALSE(a->getView().getPhoneIcon()->isVisible());
    // At exactly the total the offer has not come yet. Another 50 ms brings it.
    a->advanceOfferTimer(1000);
    EXPECT_FALSE(a->hasBuyOffer());
    a->advanceOfferTimer(50);
    ASSERT_TRUE(a->hasBuyOffer());
    EXPECT_TRUE(a->getView().getPhoneIcon()->isVisible());
    EXPECT_EQ(LotWorld::runningState(a->getView().getPhoneIcon()), "Active");
    EXPECT_EQ(a->getSaleTimerTotal(), 2000);
    EXPECT_EQ(textOf(a->getView().getPriceText()), "1,000");
    EXPECT_EQ(w.cues(), (std::vector<std::string>{"ForSale", "BuyRequest"}));
    // Halfway through the 2000 ms wait, the phone's clock sector stands at 180 of 360.
    a->advanceOfferTimer(1000);
    BaseNode* sector =
        a->getView().getPhoneIcon()->findChildByName("Progress", 1)->getChildren()[1];
    EXPECT_EQ(static_cast<GEllipseSectorNode*>(sector)->Angle2, 180);
    // Once the wait runs out, the offer is gone, the timer is back to 1000 and the price is 900
    // again.
    a->advanceOfferTimer(1050);
    EXPECT_FALSE(a->hasBuyOffer());
    EXPECT_FALSE(a->getView().getPhoneIcon()->isVisible());
    EXPECT_EQ(a->getSaleTimerTotal(), 1000);
    EXPECT_EQ(textOf(a->getView().getPriceText()), "900");
}

// A lot put on sale by the level counts down 1000 ms. At 500 its clock is half full. After 1050 it
// is no longer for sale and its node is hidden.
TEST_F(LotTest, ALotOnSaleByTheLevelLeavesTheSaleOnTime) {
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}, false));
    w.configuration->BuildingsSellTime = {1000.0f, 1000.0f};
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    a->setForSale(true);
    a->advanceOfferTimer(500);
    BaseNode* sector =
        a->getView().getForSaleNode()->findChildByName("Progress", 1)->getChildren()[1];
    EXPECT_EQ(static_cast<GEllipseSectorNode*>(sector)->Angle2, 180);
    a->advanceOfferTimer(550);
    EXPECT_FALSE(a->isForSale());
    EXPECT_FALSE(a->getView().getForSaleNode()->isVisible());
}

TEST_F(LotTest, TheClockTurnsColoursAndAlertsOnce) {
    LotWorld& world = w;
    // The clock's second child is the sector and its third is the hand.
    BaseNode* clock = world.clock(world.screen.get(), "Clock");
    auto* sector = static_cast<GEllipseSectorNode*>(clock->getChildren()[1]);
    BaseNode* hand = clock->getChildren()[2];
    // The fraction sets Angle2 to fraction x 360 and turns the hand about z by the same angle. The
    // fill goes from green at 0 to yellow at 0.5 to orange at 0.8. At 0.8 the sector enters Alert,
    // and the TimedActionEnd cue plays first at 0.9.
    GBuildingView::setCountdownClock(clock, 0.0f);
    EXPECT_EQ(sector->Angle2, 0);
    EXPECT_EQ(sector->FillColor, 0xFF00FF00u);
    GBuildingView::setCountdownClock(clock, 0.5f);
    EXPECT_EQ(sector->Angle2, 180);
    EXPECT_EQ(sector->FillColor, 0xFFFFFF00u);
    EXPECT_EQ(hand->getRotation(), vector3df(0.0f, 0.0f, 180.0f));
    EXPECT_TRUE(world.cues().empty());
    GBuildingView::setCountdownClock(clock, 0.8f);
    EXPECT_EQ(sector->Angle2, 288);
    EXPECT_EQ(sector->FillColor, 0xFFFF6600u);
    EXPECT_EQ(LotWorld::runningState(sector), "Alert");
    GBuildingView::setCountdownClock(clock, 0.9f);
    EXPECT_EQ(world.cues(), (std::vector<std::string>{"TimedActionEnd"}));
    // A node with too few children shows nothing.
    BaseNode* small = world.base(world.screen.get(), "Small");
    world.sprite(small, "Face");
    GBuildingView::setCountdownClock(small, 0.5f);
    EXPECT_EQ(small->getChildren()[0]->getRotation(), vector3df(0.0f, 0.0f, 0.0f));
}

TEST_F(LotTest, APausedLevelFreezesEveryTimer) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("Cafe", "Cafe", 100, 300, true) +
                            LotWorld::lot("Hotel", "Hotel1", 250, 300, true)));
    w.configuration->BuildingsBuyRequestTime = {5000.0f, 5000.0f};
    w.start();
    GBuildingNode* cafe = w.lotNamed("Cafe");
    GBuildingNode* hotel = w.lotNamed("Hotel");
    hotel->setForSale(true);
    cafe->startFeature(0);
    // w.run advances the whole world by the given ms.
    w.run(1000);
    const s32 letter = cafe->getMsSinceMoneyLetter();
    EXPECT_GT(letter, 5000);
    const s32 remaining = cafe->getFeatureStates()[0].remaining;
    const s32 sale = hotel->getSaleTimerElapsed();
    EXPECT_GT(sale, 0);
    w.level->setPaused(true);
    w.run(1000);
    EXPECT_EQ(cafe->getMsSinceMoneyLetter(), letter);
    // The two timers start at 5000 and 10000 and advance together, so a gap of exactly 5000 shows
    // that maintenance also stood still during the pause.
    EXPECT_EQ(cafe->getMsSinceMaintenance(), letter + 5000);
    EXPECT_EQ(cafe->getFeatureStates()[0].remaining, remaining);
    EXPECT_EQ(hotel->getSaleTimerElapsed(), sale);
    w.level->setPaused(false);
    w.run(1000);
    EXPECT_GT(cafe->getMsSinceMoneyLetter(), letter);
}

// A lot in no scene returns true from update and moves no timer, even after it is given the level
// configuration.
TEST_F(LotTest, AnUnlinkedLotsUpdateDoesNothing) {
    GBuildingNode lot{CCreationContext()};
    auto type = CRefPtr<GBuildingConfig>::fromRaw(new GBuildingConfig());
    type->Level = 1;
    lot.setOwned(true);
    lot.setType(type.get(), false);
    EXPECT_TRUE(lot.update(1000));
    EXPECT_EQ(lot.getMsSinceMoneyLetter(), 5000);
    EXPECT_EQ(lot.getSaleTimerElapsed(), 0);
    lot.setLevelConfiguration(w.configuration.get());
    EXPECT_TRUE(lot.update(1000));
    EXPECT_EQ(lot.getMsSinceMoneyLetter(), 5000);  // still no level scene
}

// A sale countdown of no length shows a full clock (no division by zero) and ends at once.
TEST_F(LotTest, ASaleOfNoLengthEndsAtOnce) {
    // A not-owned lot with a zero-length sale countdown.
    ASSERT_TRUE(loadRow({{"A", "Hotel1"}}, false));
    w.configuration->BuildingsSellTime = {0.0f, 0.0f};
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    a->setForSale(true);
    EXPECT_EQ(a->getSaleTimerTotal(), 0);
    // With a total of 0 the clock is drawn full at 360, yet the lot stays on sale until the next
    // step.
    a->advanceOfferTimer(0);
    BaseNode* sector =
        a->getView().getForSaleNode()->findChildByName("Progress", 1)->getChildren()[1];
    EXPECT_EQ(static_cast<GEllipseSectorNode*>(sector)->Angle2, 360);
    EXPECT_TRUE(a->isForSale());
    // One update period ends a sale of no length.
    a->advanceOfferTimer(GBuildingNode::UpdatePeriodMs);
    EXPECT_FALSE(a->isForSale());
}

// Feature icons follow what the bought upgrades unlock: a single icon stands between the two
// homes, two stand at their own; none while workers are shown or the lot is not owned.
TEST_F(LotTest, FeatureIconsFollowTheUnlockedFeatures) {
    ASSERT_TRUE(loadRow({{"A", "REAgency"}}));
    w.start();
    GBuildingNode* a = w.lotNamed("A");
    BaseNode* icon1 = a->getView().getFeatureIcon(0);
    BaseNode* icon2 = a->getView().getFeatureIcon(1);
    ASSERT_TRUE(icon1 && icon2);
    a->getView().updateFeatureIcons();
    // With no upgrades record on the level, no feature is unlocked and the icons stay hidden.
    EXPECT_FALSE(a->isFeatureUnlocked(0));  // no upgrades record yet
    EXPECT_FALSE(icon1->isVisible());

    // An empty upgrades record unlocks only the first feature.
    auto none = makeRef<GLevelUpgrades>();
    w.level->setUpgradeEffects(none.get());
    EXPECT_EQ(w.level->getUpgradeEffects(), none.get());
    EXPECT_TRUE(a->isFeatureUnlocked(0));
    EXPECT_FALSE(a->isFeatureUnlocked(1));
    EXPECT_FALSE(a->isFeatureUnlocked(2));  // beyond the type's features
    a->getView().updateFeatureIcons();
    EXPECT_TRUE(icon1->isVisible());
    EXPECT_FALSE(icon2->isVisible());
    EXPECT_EQ(icon1->getPosition(), vector3df(40.0f, 70.0f, 0.0f));  // between (20, 70), (60, 70)

    // The upgrades file counts features from 1: its 2 is the second feature.
    auto table = makeRef<UpgradesConfiguration>();
    CRefPtr<CXmlReader> reader = oskel::test::readerOf(
        "<UpgradesConfiguration><Upgrade><Name Value=\"Agents\"/><Level Value=\"0\"/><Price "
        "Value=\"0\"/><AllowsBuildingFeature Building=\"REAgency\" FeatureIndex=\"2\"/></Upgrade>"
        "</UpgradesConfiguration>");
    ASSERT_TRUE(table->load(reader.get()));
    auto both = makeRef<GLevelUpgrades>();
    // Collecting this table unlocks REAgency's second feature as well.
    both->collect(table.get(), nullptr, 0);
    w.level->setUpgradeEffects(both.get());
    EXPECT_TRUE(a->isFeatureUnlocked(1));
    a->getView().updateFeatureIcons();
    EXPECT_TRUE(icon1->isVisible());
    EXPECT_TRUE(icon2->isVisible());
    EXPECT_EQ(icon1->getPosition(), vector3df(20.0f, 70.0f, 0.0f));
    EXPECT_EQ(icon2->getPosition(), vector3df(60.0f, 70.0f, 0.0f));

    // Showing a workers count hides both icons, and a count of 0 brings them back. An unowned lot
    // hides them, and so does a broken lot once the icons are updated.
    a->getView().showWorkersCount(3);
    EXPECT_FALSE(icon1->isVisible());
    EXPECT_FALSE(icon2->isVisible());
    a->getView().showWorkersCount(0);
    EXPECT_TRUE(icon1->isVisible());
    a->setOwned(false);
    EXPECT_FALSE(icon1->isVisible());
    a->setOwned(true);
    a->setProblemState(BuildingProblemBroken);  // not working
    a->getView().updateFeatureIcons();
    EXPECT_FALSE(icon1->isVisible());
}
