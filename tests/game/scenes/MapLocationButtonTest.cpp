// The map's location button: the platform and the star its calls leave, in the order the map
// makes them; the selector and the wave; a button without its template; the level name as a
// node property.

#include <gtest/gtest.h>

#include "engine/properties/CPropertySet.h"
#include "engine/scene/animation/Animator.h"
#include "game/config/GNodeTypeIds.h"
#include "tests/game/scenes/MapWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// Each value stands for one setter call with its argument, so a case can list the calls in the
// order they are made.
enum ECall { Enable, Disable, Playable, Unplayable, MiniGame, NotMiniGame };

// Turns one ECall into its setter call on the button; the switch has a case for each of the six
// values.
void apply(GMapLocationButton* button, ECall call) {
    switch (call) {
        case Enable:
            button->setEnabled(true);
            break;
        case Disable:
            button->setEnabled(false);
            break;
        case Playable:
            button->setPlayable(true);
            break;
        case Unplayable:
            button->setPlayable(false);
            break;
        case MiniGame:
            button->setMiniGameLocation(true);
            break;
        case NotMiniGame:
            button->setMiniGameLocation(false);
            break;
    }
}

}  // namespace

// The button reports its own type id and is a kind of its own id and of the three base kinds, but
// not of the shop button's; the cast helper returns it unchanged and gives null for the scene.
TEST(MapLocationButton, IsAButtonOfItsOwnKind) {
    MapWorld world;
    GMapLocationButton* button = world.addLocation(world.scene.get(), "Location0", 0, 0);
    EXPECT_EQ(button->getTypeId(), GameNodeTypeMapLocationButton);
    // Each id is cast to s32 so the braced list has a single element type for the range loop.
    for (s32 kind : {s32(GameNodeTypeMapLocationButton), s32(NodeTypeButton), s32(NodeTypeControl),
                     s32(NodeTypeBase)})
        EXPECT_TRUE(button->isKindOf(kind)) << kind;
    EXPECT_FALSE(button->isKindOf(GameNodeTypeShopButton));
    EXPECT_EQ(button->getClassName(), stringw(L"GMapLocationButton"));
    EXPECT_EQ(asMapLocationButton(button), button);
    EXPECT_EQ(asMapLocationButton(world.scene.get()), nullptr);
}

// The calls in the map's order (and out of it) and the platform and star they leave.
TEST(MapLocationButton, CallOrderDecidesThePlatformAndTheStar) {
    // starVisible is checked against the star sprite and also against isEnabled, since in every
    // row the star shows exactly when the button ends enabled.
    const struct {
        std::vector<ECall> calls;
        const char* platform;
        bool starVisible;
    } cases[] = {
        {{Enable, Playable}, GMapLocationButton::PlatformImage, true},
        {{Enable, Unplayable}, GMapLocationButton::RedPlatformImage, true},
        {{Enable, Unplayable, MiniGame}, GMapLocationButton::GreenPlatformImage, true},
        {{Enable, Unplayable, NotMiniGame}, GMapLocationButton::RedPlatformImage, true},
        {{Enable, MiniGame, Unplayable}, GMapLocationButton::RedPlatformImage, true},
        {{Disable}, GMapLocationButton::GreyPlatformImage, false},
        // a closed location keeps its grey platform whatever comes after
        {{Disable, Playable, MiniGame}, GMapLocationButton::GreyPlatformImage, false},
        {{Disable, Unplayable}, GMapLocationButton::GreyPlatformImage, false},
        // opened again: the plain platform and the star are back
        {{Disable, Enable}, GMapLocationButton::PlatformImage, true},
        {{Enable, Unplayable, Disable, Enable}, GMapLocationButton::PlatformImage, true},
    };
    // One world for all rows, but each row adds a new button with its own name, so no calls carry
    // over from an earlier row.
    MapWorld world;
    int row = 0;
    for (const auto& c : cases) {
        GMapLocationButton* button =
            world.addLocation(world.scene.get(), ("Location" + std::to_string(row)).c_str(), 0, 0);
        // Asserting the parts first stops a row before apply runs on a button whose template lacks
        // them.
        ASSERT_NE(button->getPlatformSprite(), nullptr);
        ASSERT_NE(button->getStarSprite(), nullptr);
        // Order matters: {Enable, Unplayable, MiniGame} expects green, while {Enable, MiniGame,
        // Unplayable} expects red, because the later call decides.
        for (ECall call : c.calls) apply(button, call);
        EXPECT_EQ(pictureOf(button->getPlatformSprite()), c.platform) << "row " << row;
        EXPECT_EQ(button->getStarSprite()->isVisible(), c.starVisible) << "row " << row;
        EXPECT_EQ(button->isEnabled(), c.starVisible) << "row " << row;
        ++row;
    }
}

// Only RankExpert and RankGamer name a star picture; RankNone and the out-of-range ranks 3 and -1
// are expected to show "-".
TEST(MapLocationButton, TheRankChoosesTheStar) {
    const struct {
        s32 rank;
        const char* star;
    } cases[] = {
        {GMapLocationButton::RankExpert, GMapLocationButton::GoldStarImage},
        {GMapLocationButton::RankGamer, GMapLocationButton::SilverStarImage},
        {GMapLocationButton::RankNone, "-"},
        {3, "-"},
        {-1, "-"},
    };
    MapWorld world;
    GMapLocationButton* button = world.addLocation(world.scene.get(), "Location0", 0, 0);
    for (const auto& c : cases) {
        // Setting the expert rank before each case makes every row start from a star already
        // shown, so a rank with no star must replace it rather than find none there.
        button->setRank(GMapLocationButton::RankExpert);  // a star shown before
        button->setRank(c.rank);
        EXPECT_EQ(pictureOf(button->getStarSprite()), c.star) << c.rank;
    }
}

TEST(MapLocationButton, TheSelectorShowsWhileSelected) {
    MapWorld world;
    GMapLocationButton* button = world.addLocation(world.scene.get(), "Location0", 0, 0);
    ASSERT_NE(button->getSelector(), nullptr);
    button->setSelected(true);
    EXPECT_TRUE(button->getSelector()->isVisible());
    button->setSelected(false);
    EXPECT_FALSE(button->getSelector()->isVisible());
}

// The wave must become the star group's running animator, and its animation time must start at the
// phase's share of MapWorld::WaveMs, truncated to u32; phase 0 expects time 0.
TEST(MapLocationButton, TheWaveStartsAtItsPhase) {
    MapWorld world;
    // The wave state is looked up by the id of the name "Wave".
    const s32 wave = CNameId("Wave").getId();
    for (f32 phase : {0.0f, 0.4f, 0.8f}) {
        GMapLocationButton* button = world.addLocation(world.scene.get(), "Location", 0, 0);
        button->startWave(phase);
        ASSERT_NE(button->getStarGroup(), nullptr);
        Animator* animator = button->getStarGroup()->findState(wave);
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(button->getStarGroup()->getRunningAnimator(), animator) << phase;
        EXPECT_EQ(animator->getAnimation(0)->getTime(),
                  static_cast<u32>(phase * static_cast<f32>(MapWorld::WaveMs)))
            << phase;
    }
}

// Without a template (no "Star" group, no selector) every call is taken and changes nothing.
TEST(MapLocationButton, WithoutItsTemplateEveryCallIsHarmless) {
    MapWorld world;
    // A null template and the "Button" template both leave the button without a selector, star
    // group, star or platform.
    for (const char* templateName : {static_cast<const char*>(nullptr), "Button"}) {
        GMapLocationButton* button =
            world.addLocation(world.scene.get(), "Bare", 0, 0, "level1", templateName);
        EXPECT_EQ(button->getSelector(), nullptr);
        EXPECT_EQ(button->getStarGroup(), nullptr);
        EXPECT_EQ(button->getStarSprite(), nullptr);
        EXPECT_EQ(button->getPlatformSprite(), nullptr);
        // Every setter and startWave is called on the bare button, and the sequence ends with
        // setEnabled(true), so the enabled state is still expected to be kept without any parts.
        button->setEnabled(false);
        button->setPlayable(false);
        button->setMiniGameLocation(true);
        button->setRank(GMapLocationButton::RankExpert);
        button->setSelected(true);
        button->startWave(0.5f);
        button->setEnabled(true);
        EXPECT_TRUE(button->isEnabled());
        // The level name passed to addLocation is expected to survive all those calls.
        EXPECT_EQ(button->getAssociatedLevelName(), stringc("level1"));
    }
}

// The level name is written only when there is one, read back, copied and cloned.
TEST(MapLocationButton, TheLevelNameIsANodeProperty) {
    // A button added without a level name is expected to write no AssociatedLevelName property at
    // all.
    MapWorld world;
    GMapLocationButton* unnamed = world.addLocation(world.scene.get(), "Unnamed", 0, 0);
    auto set = makeRef<CPropertySet>();
    unnamed->saveProperties(set.get());
    // A negative index from getPropertyIndex means the set has no property of that name.
    EXPECT_LT(set->getPropertyIndex("AssociatedLevelName"), 0);

    GMapLocationButton* named = world.addLocation(world.scene.get(), "Named", 0, 0, "level12");
    auto saved = makeRef<CPropertySet>();
    named->saveProperties(saved.get());
    ASSERT_GE(saved->getPropertyIndex("AssociatedLevelName"), 0);
    EXPECT_EQ(saved->getString("AssociatedLevelName"), stringc("level12"));

    GMapLocationButton* loaded = world.addLocation(world.scene.get(), "Loaded", 0, 0);
    // Loading the saved set gives a button with no name of its own the name "level12".
    loaded->loadProperties(saved.get());
    EXPECT_EQ(loaded->getAssociatedLevelName(), stringc("level12"));
    // A set without the name leaves the one there.
    loaded->loadProperties(set.get());
    // The empty set was loaded after the named one, and the name "level12" is still expected.
    EXPECT_EQ(loaded->getAssociatedLevelName(), stringc("level12"));

    // The clone is made with the world's manager and must still cast to a location button.
    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(named->clone(nullptr, world.manager.get()));
    GMapLocationButton* cloned = asMapLocationButton(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getAssociatedLevelName(), stringc("level12"));
    EXPECT_NE(cloned->getPlatformSprite(), nullptr);
    EXPECT_NE(cloned->getPlatformSprite(), named->getPlatformSprite());  // its own parts

    GMapLocationButton* target = world.addLocation(world.scene.get(), "Target", 0, 0, "other");
    // copyFrom is expected to overwrite the target's own name "other" with the source's "level12".
    target->copyFrom(named, world.manager.get());
    EXPECT_EQ(target->getAssociatedLevelName(), stringc("level12"));
}
