// The cue names, the cue helper, the installed game services and the logos queue.

#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/CSoundGroupManager.h"
#include "game/config/ComicsConfiguration.h"
#include "game/config/GExternalHooks.h"
#include "game/config/GLogosConfiguration.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/config/LevelScores.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "tests/game/config/FakeGameServices.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/FakeSound.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;

using brasquel::test::FakeGameServices;
using oskel::test::FakeSound;

// Each cue member is reached through a table of member pointers, so entry i of the table must sit
// in the same place as names()[i]. A cue added to one but not the other fails here.
TEST(CueNames, TheFortyNamesTheComicsTextAndTheRainInDeclarationOrder) {
    const GSoundCueIds& ids = GSoundCueIds::get();
    // Two calls give the same address, so get() hands out one shared set of ids.
    EXPECT_EQ(&ids, &GSoundCueIds::get());  // one set
    const CNameId GSoundCueIds::*members[] = {
        &GSoundCueIds::ObjectivesWindow, &GSoundCueIds::AchievementUnlocked, &GSoundCueIds::TutorialWindow,
        &GSoundCueIds::ButtonMissed, &GSoundCueIds::ButtonClick, &GSoundCueIds::ButtonOver,
        &GSoundCueIds::ObjFound, &GSoundCueIds::HOHint, &GSoundCueIds::ComicsMusic, &GSoundCueIds::MiniGamesMusic,
        &GSoundCueIds::MenuMusic, &GSoundCueIds::MainMenuAmbient, &GSoundCueIds::MainMenuCarOut,
        &GSoundCueIds::MainMenuCarTo, &GSoundCueIds::Bus, &GSoundCueIds::Helicopter, &GSoundCueIds::Building,
        &GSoundCueIds::Upgrading, &GSoundCueIds::Destroying, &GSoundCueIds::CleaningDecoration,
        &GSoundCueIds::Sold, &GSoundCueIds::Bought, &GSoundCueIds::FeatureCommercial,
        &GSoundCueIds::FeatureFactory, &GSoundCueIds::FeatureREAgency, &GSoundCueIds::FeaturePRAgency,
        &GSoundCueIds::TimedActionEnd, &GSoundCueIds::AlmostEnd, &GSoundCueIds::TimeOver,
        &GSoundCueIds::LevelCompleted, &GSoundCueIds::Income, &GSoundCueIds::MaterialsDelivered,
        &GSoundCueIds::WorkersTrained, &GSoundCueIds::Broken, &GSoundCueIds::Dirty, &GSoundCueIds::MoneyLetter,
        &GSoundCueIds::GameCar, &GSoundCueIds::ForSale, &GSoundCueIds::BuyRequest,
        &GSoundCueIds::SoundVolumeChange, &GSoundCueIds::ComicsText, &GSoundCueIds::Rain};
    // The table has 42 entries and must equal Count, or the build stops. So indices 0 to 41 cover
    // every cue and none is skipped silently.
    static_assert(sizeof(members) / sizeof(members[0]) == GSoundCueIds::Count, "every cue is listed");
    // A set keeps one copy of each id. If two cues shared an id, its size would fall below Count
    // in the check after the loop.
    std::set<s32> seen;
    for (u32 i = 0; i < GSoundCueIds::Count; ++i) {
        const CNameId& id = ids.*members[i];
        EXPECT_FALSE(id.isEmpty()) << i;
        // The same text anywhere else is the same name id.
        EXPECT_EQ(id, CNameId(GSoundCueIds::names()[i])) << GSoundCueIds::names()[i];
        EXPECT_EQ(id.getName(), stringc(GSoundCueIds::names()[i]));
        seen.insert(id.getId());
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(GSoundCueIds::Count));  // no two alike
    // Spot checks pin the order at both ends. The forty named cues fill 0 to 39, then ComicsText
    // is 40 and Rain is 41.
    EXPECT_STREQ(GSoundCueIds::names()[0], "ObjectivesWindow");
    EXPECT_STREQ(GSoundCueIds::names()[39], "SoundVolumeChange");
    EXPECT_STREQ(GSoundCueIds::names()[40], "ComicsText");
    EXPECT_STREQ(GSoundCueIds::names()[41], "Rain");
}

// Scenes start another instance even when the cue plays already, with the group's fade-in.
TEST(CueNames, GameCuesPlayAnotherInstanceWithTheGroupsFadeIn) {
    // The fake brings its own empty sound group manager, so the click cue is unknown until it is
    // registered below.
    FakeGameServices services;
    // install returns the services installed before, and they are put back at the end so later
    // tests see them unchanged.
    IGameServices* before = IGameServices::install(&services);
    const CNameId& click = GSoundCueIds::get().ButtonClick;
    EXPECT_FALSE(playGameCue(click));  // the sound pack lacks it: nothing plays

    // The cue is built by hand in group 0 with one fake sound, so registering it makes the click
    // playable.
    auto cue = makeRef<SoundCue>(click);
    cue->setGroup(0);
    auto sound = makeRef<FakeSound>();
    cue->addSound(sound.get());
    ASSERT_TRUE(services.groups->registerCue(cue.get()));
    // The fade-in is set on the group after registering, and the played instance still takes it,
    // as the check on getPlaying(1) shows.
    services.groups->getGroupSettings(0).fadeInMs = 250;
    EXPECT_TRUE(playGameCue(click));
    // Playing the same cue again starts a second instance rather than restarting the first, so two
    // are playing.
    EXPECT_TRUE(playGameCue(services.groups.get(), click));
    ASSERT_EQ(services.groups->getPlayingCount(), 2u);
    EXPECT_EQ(services.groups->getPlaying(1)->getFadeDuration(), 250);
    // With an explicit null manager there is nowhere to play, so the answer is false.
    EXPECT_FALSE(playGameCue(nullptr, click));

    // Installing null leaves no services, so the one-argument form finds no manager.
    IGameServices::install(nullptr);
    EXPECT_FALSE(playGameCue(click));  // no services: no sound groups
    IGameServices::install(before);
}

TEST(GameServices, InstallingReplacesAndReturnsTheServicesBefore) {
    FakeGameServices first, second;
    // A lambda with no captures converts to the plain function pointer registerClasses, so the
    // second services answer 1.
    second.registerClasses = [] { return 1u; };
    IGameServices* before = IGameServices::install(&first);
    EXPECT_EQ(IGameServices::get(), &first);
    EXPECT_EQ(IGameServices::install(&second), &first);
    EXPECT_EQ(IGameServices::get()->getLevelScores(), second.scores.get());
    EXPECT_EQ(IGameServices::get()->registerNodeClasses(), 1u);
    // The fake records each registerNodeClasses call in calls. An empty list on the first shows
    // the call went to the installed second.
    EXPECT_TRUE(first.calls.empty());  // asked of the second only
    // Restoring hands back the second, which was the one installed at that moment.
    EXPECT_EQ(IGameServices::install(before), &second);
}

TEST(ExternalHooks, NotificationsDoNothingAndTheTimeAddsUp) {
    auto hooks = makeRef<GExternalHooks>();
    // Both notifications answer true, and onLevelCompleted changes nothing that is checked.
    // addTime sums its arguments, 10 + 7 = 17.
    EXPECT_TRUE(hooks->onLoadingFinished());
    EXPECT_TRUE(hooks->onShutdown());
    hooks->onLevelCompleted("level1", "245");
    hooks->addTime(10);
    hooks->addTime(7);
    EXPECT_EQ(hooks->getTime(), 17u);
}

TEST(LogosQueue, TheLogosAreTakenOutOneByOneInTheirOrder) {
    // The text holds two Logo entries and one MMLogo. The MMLogo goes to its own list, which
    // takeFirstLogo never takes from.
    GLogosConfiguration logos;
    CRefPtr<CXmlReader> reader = oskel::test::readerOf(
        "<Logos><Logo Image=\"a.png\" Time=\"100\"/><MMLogo Image=\"m.png\"/>"
        "<Logo Image=\"b.png\" Skippable=\"true\"/></Logos>");
    ASSERT_TRUE(logos.load(reader.get()));
    GLogoEntry logo;
    // Each take removes the front of the queue and writes it into logo, so the file order a then b
    // comes back.
    ASSERT_TRUE(logos.takeFirstLogo(logo));
    EXPECT_EQ(logo.Image, stringc("a.png"));
    EXPECT_EQ(logo.Time, 100);
    ASSERT_TRUE(logos.takeFirstLogo(logo));
    EXPECT_EQ(logo.Image, stringc("b.png"));
    EXPECT_TRUE(logo.Skippable);
    // After two takes the queue is empty, so the answer is false.
    EXPECT_FALSE(logos.takeFirstLogo(logo));
    EXPECT_EQ(logo.Image, stringc("b.png"));  // left as it was
    EXPECT_EQ(logos.getMMLogos().size(), 1u);  // the link logos stay
}

// A link logo's coordinates beyond the screen's world keep 0, each with its warning, x first.
TEST(LogosQueue, ALinkLogoBeyondTheWorldWarnsOfEachCoordinateInTurn) {
    // LogCapture gathers the lines logged during its lifetime, so the range warnings can be picked
    // out by their text.
    oskel::test::LogCapture logs;
    GLogosConfiguration logos;
    CRefPtr<CXmlReader> reader = oskel::test::readerOf(
        "<Logos><MMLogo Image=\"m.png\" Pos=\"2e6;-3e6\"/></Logos>");
    ASSERT_TRUE(logos.load(reader.get()));
    ASSERT_EQ(logos.getMMLogos().size(), 1u);
    // Both 2e6 and -3e6 fall outside the accepted range, so each coordinate keeps its default of
    // 0.
    EXPECT_EQ(logos.getMMLogos()[0].Pos, irr::core::vector2df(0.0f, 0.0f));
    std::vector<std::string> hints;
    // Only the range warnings are kept. Their hints must name x and then y, one warning for each.
    for (const auto& line : logs.lines())
        if (line.text == "Value out of range, the default is kept") hints.push_back(line.hint);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_NE(hints[0].find("MMLogo Pos 2000000 (0 taken)"), std::string::npos) << hints[0];
    EXPECT_NE(hints[1].find("MMLogo Pos -3000000 (0 taken)"), std::string::npos) << hints[1];
}
