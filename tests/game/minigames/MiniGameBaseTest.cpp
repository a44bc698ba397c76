/*
 * Checks behaviour shared by the mini-game scenes through the MiniWorld harness. It covers reading
 * MiniGameConfiguration.xml, with damaged-file logging and time-limit clamping; the auction's turn
 * sequence; and the intro, briefing and playing phases. It also covers what finish writes into the
 * player profile and hands to the completed scene. The finish tests set profile keys, enter a
 * game, set score and time on a probe and call finish. They then read the profile in memory, a
 * fresh reading of the players' file and the completed scene. The last test checks which class
 * names the node factory builds and clones.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/core/event/VirtualKeys.h"
#include "tests/game/minigames/MiniGameWorld.h"

namespace brasquel::test {
namespace {

// ---- Configuration ----

struct ConfigCase {
    const char* label;
    const char* file;  // nullptr: no file
    bool loaded;
    s32 maxLevelTime;
    s32 expertScore;
};

TEST(MiniGameBase, ReadsItsConfigurationFile) {
    // Rows give a label, the file text, whether loading succeeds, and the expected limit and
    // expert score. A MaxLevelTime after the root's end is ignored, so that row's limit is the
    // clamp's lower bound. With no file, nothing is read or clamped and both values stay 0.
    const ConfigCase cases[] = {
        {"only the time limit", "<MiniGame><MaxLevelTime Value=\"90000\"/></MiniGame>", true, 90000,
         0},
        {"both values",
         "<MiniGame><ExpertScore Value=\"700\"/><MaxLevelTime Value=\"8000\"/></MiniGame>", true,
         8000, 700},
        {"a missing Value keeps the value before",
         "<MiniGame><MaxLevelTime Value=\"5000\"/><MaxLevelTime/><ExpertScore/></MiniGame>", true,
         5000, 0},
        {"nothing after the end of MiniGame",
         "<MiniGame><ExpertScore Value=\"3\"/></MiniGame><MaxLevelTime Value=\"77000\"/>", true,
         GMiniGameScene::TimeLimitBounds.min, 3},
        {"no file", nullptr, false, 0, 0},
    };
    // A fresh world per case, so no file or profile carries over from the row before.
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.label);
        MiniWorld world;
        if (c.file) world.write("levels/mg/MiniGameConfiguration.xml", c.file);
        auto game = world.makeGame<GMiniGameHiddenScene>();
        LogCapture logs;
        // The argument is a directory; the test writes MiniGameConfiguration.xml inside it.
        EXPECT_EQ(game->loadConfiguration(stringc("levels/mg/")), c.loaded);
        EXPECT_EQ(game->getMaxLevelTime(), c.maxLevelTime);
        EXPECT_EQ(game->getExpertScore(), c.expertScore);
        // There is exactly one "Unable to find" line when there is no file, and none otherwise.
        EXPECT_EQ(linesOf(logs, "Unable to find configuration for the minigame").size(),
                  c.loaded ? 0u : 1u);
    }
}

// A damaged configuration still lets the game be played (the loading screen enters it
// whatever the answer): the file and its damage are logged, numbers out of range keep their
// defaults, and the time limit is brought to a few seconds at least and an hour at most.
TEST(MiniGameBase, ADamagedConfigurationIsLoggedAndItsTimeLimitMadeSound) {
    // The limit is clamped into TimeLimitBounds: a negative or unreadable limit becomes the lower
    // bound, and 2147483647 becomes the upper. An expert score of -5 reads as 0.
    const s32 least = GMiniGameScene::TimeLimitBounds.min;
    const s32 most = GMiniGameScene::TimeLimitBounds.max;
    const struct {
        const char* label;
        std::string file;
        const char* damage;  // the end of the damage line's hint; none: the file is whole
        s32 maxLevelTime;
        s32 expertScore;
    } cases[] = {
        {"empty", "", "it holds no element", least, 0},
        {"another root", "<Level><MaxLevelTime Value=\"90000\"/></Level>",
         "its root element is not \"MiniGame\"", 90000, 0},
        {"cut", "<MiniGame><ExpertScore Value=\"300\"/><MaxLevelTime Val",
         "it ends before the end of \"MiniGame\"", least, 300},
        {"random bytes", std::string("\x93\x01\xff\xfe\x7fMiniGame\x01\x02", 13),
         "it holds no element", least, 0},
        {"negative limit", "<MiniGame><MaxLevelTime Value=\"-90000\"/></MiniGame>", nullptr, least,
         0},
        {"huge limit", "<MiniGame><MaxLevelTime Value=\"2147483647\"/></MiniGame>", nullptr, most,
         0},
        {"wrong types",
         "<MiniGame><MaxLevelTime Value=\"soon\"/><ExpertScore Value=\"-5\"/></MiniGame>", nullptr,
         least, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MiniWorld world;
        world.write("levels/mg/MiniGameConfiguration.xml", c.file);
        auto game = world.makeGame<GMiniGameHiddenScene>();
        game->onLoaded();
        LogCapture logs;
        // Only a whole file returns true. A damaged one returns false yet keeps what it held; for
        // example, the cut file still yields expert score 300.
        EXPECT_EQ(game->loadConfiguration(stringc("levels/mg/")), c.damage == nullptr);
        EXPECT_EQ(game->getMaxLevelTime(), c.maxLevelTime);
        EXPECT_EQ(game->getExpertScore(), c.expertScore);
        const std::vector<std::string> damage =
            linesOf(logs, "Mini-game configuration is damaged, what could be read is kept");
        if (c.damage)
            EXPECT_EQ(damage,
                      std::vector<std::string>{
                          std::string("Mini-game configuration is damaged, what could be "
                                      "read is kept|levels/mg/MiniGameConfiguration.xml: ") +
                          c.damage});
        else
            EXPECT_TRUE(damage.empty());
        // Whatever the file gave, the hidden-object game shows its limit as a time.
        world.enter(game.get());
        // The limit shows as five characters with no minus sign, even for the damaged rows,
        // because it was clamped.
        const std::string shown = textOf(MiniWorld::uiText(game.get(), "TimeCurr"));
        EXPECT_EQ(shown.size(), 5u) << shown;
        EXPECT_EQ(shown.find('-'), std::string::npos) << shown;
    }
}

TEST(MiniGameBase, TheAuctionKeepsItsTurnSequenceWithDefaults) {
    MiniWorld world;
    // An S element without M or D takes M = 2 and D = 1. A given attribute overrides only itself,
    // so M=7 keeps D at 1.
    world.write("levels/mg/MiniGameConfiguration.xml",
                "<MiniGame><Sequence><S/><S M=\"4\" D=\"3\"/><S M=\"7\"/></Sequence>"
                "<MaxLevelTime Value=\"60000\"/></MiniGame>");
    auto game = world.makeGame<GMiniGameAuctionScene>();
    ASSERT_TRUE(game->loadConfiguration(stringc("levels/mg/")));
    const auto& steps = game->getTurnSequence();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].M, 2);
    EXPECT_EQ(steps[0].D, 1);
    EXPECT_EQ(steps[1].M, 4);
    EXPECT_EQ(steps[1].D, 3);
    EXPECT_EQ(steps[2].M, 7);
    EXPECT_EQ(steps[2].D, 1);
    // MaxLevelTime placed after Sequence is still read.
    EXPECT_EQ(game->getMaxLevelTime(), 60000);
}

// ---- Phases ----

TEST(MiniGameBase, TheGuideSpeaksAfterTheIntroAndLeavesAtTheFirstClick) {
    MiniWorld world;
    auto game = world.makeGame<GMiniGameHiddenScene>();
    game->onLoaded();
    BaseNode* text = game->getLinetText();
    ASSERT_NE(text, nullptr);
    world.enter(game.get());
    EXPECT_EQ(game->getPhase(), MiniGamePhase::Intro);
    // The guide's text starts with this tint, before Appear has played.
    EXPECT_EQ(text->getTintColor(), 0x00FFFFFFu);
    // The intro lasts 300 ms: at 290 ms it still runs, and 10 ms more opens the briefing and plays
    // Appear.
    MiniWorld::run(game.get(), 290);
    EXPECT_EQ(game->getPhase(), MiniGamePhase::Intro);
    EXPECT_FALSE(plays(text, "Appear"));
    MiniWorld::run(game.get(), 10);
    EXPECT_EQ(game->getPhase(), MiniGamePhase::Briefing);
    EXPECT_TRUE(plays(text, "Appear"));
    world.frame();
    // Any click ends the briefing, and both the guide and its text play Disappear.
    world.down(5, 5);
    EXPECT_EQ(game->getPhase(), MiniGamePhase::Playing);
    EXPECT_TRUE(plays(game->getLinet(), "Disappear"));
    EXPECT_TRUE(plays(text, "Disappear"));
}

// ---- The end of a game ----

struct FinishCase {
    const char* label;
    s32 maxUnlocked, levelIndex;
    // Scores and times are ';'-separated lists indexed by level; missing entries before the level
    // are padded with 0.
    const char* scores;
    const char* times;
    s32 score, timeMs;
    s32 wantMaxUnlocked, wantLevelIndex;
    const char* wantScores;
    const char* wantTimes;
    // The gain the completed scene reports is the rise over the stored score, or 0 when the old
    // score is kept.
    s32 wantGain;
};

TEST(MiniGameBase, FinishWritesTheResultIntoTheProfile) {
    // With index 3 and empty lists, the lists grow to four entries with the result last. A stored
    // 500 beats 400, so the score and gain stay put, yet the time still becomes 1200. A score of
    // 650 beats 500 for a gain of 650 - 500 = 150. Max unlocked 1 below index 2 moves max to 2 and
    // the index on to 3.
    const FinishCase cases[] = {
        {"empty lists, index 3", 4, 3, "", "", 90, 1500, 4, 3, "0;0;0;90", "0;0;0;1500", 90},
        {"score 0 gains nothing", 4, 3, "", "", 0, 1500, 4, 3, "0;0;0;0", "0;0;0;1500", 0},
        {"a better stored score stays", 4, 2, "1;2;500", "1;2;900", 400, 1200, 4, 2, "1;2;500",
         "1;2;1200", 0},
        {"a better score replaces it", 4, 2, "1;2;500", "1;2;900", 650, 800, 4, 2, "1;2;650",
         "1;2;800", 150},
        {"max 4 index 2: unchanged", 4, 2, "", "", 10, 10, 4, 2, "0;0;10", "0;0;10", 10},
        {"max 1 index 2: unlocked", 1, 2, "", "", 10, 10, 2, 3, "0;0;10", "0;0;10", 10},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.label);
        MiniWorld world;
        CProfile* profile = world.profile();
        profile->setInt(ProfileKeyMaxUnlockedLevelIndex, c.maxUnlocked);
        profile->setInt(ProfileKeyLevelIndex, c.levelIndex);
        profile->setString(ProfileKeyScores, c.scores);
        profile->setString(ProfileKeyTimes, c.times);
        // Built straight from a context, with no configuration file loaded.
        auto game = makeRef<Probe<GMiniGameHiddenScene>>(world.context("MiniGame"));
        world.enter(game.get());
        game->setScore(c.score);
        game->setGameTime(static_cast<u32>(c.timeMs));
        game->finish();
        EXPECT_EQ(profile->getInt(ProfileKeyMaxUnlockedLevelIndex), c.wantMaxUnlocked);
        EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), c.wantLevelIndex);
        EXPECT_EQ(std::string(profile->getString(ProfileKeyScores).c_str()), c.wantScores);
        EXPECT_EQ(std::string(profile->getString(ProfileKeyTimes).c_str()), c.wantTimes);
        // Saved: a fresh reading of the players' file holds the same lists.
        CRefPtr<CProfileManager> again = world.players.reread();
        ASSERT_GT(again->getProfileCount(), 0u);
        EXPECT_EQ(std::string(again->getProfile(0)->getString(ProfileKeyScores).c_str()),
                  c.wantScores);
        GMiniCompletedScene* completed = world.completed();
        ASSERT_NE(completed, nullptr);
        // The completed scene gets the time exactly as set.
        EXPECT_EQ(completed->getResultTime(), c.timeMs);
        EXPECT_EQ(completed->getResultScore(), c.wantGain);
    }
}

TEST(MiniGameBase, WithoutAPlayerTheCompletedSceneStillOpens) {
    MiniWorld world;
    // With no profile, finish records nothing and reports a gain of 0. The completed scene still
    // opens, and its result code is the configured 90000 ms limit.
    world.players.clear();
    ASSERT_EQ(world.profile(), nullptr);
    auto game = makeRef<Probe<GMiniGameHiddenScene>>(world.context("MiniGame"));
    world.write("levels/mg/MiniGameConfiguration.xml",
                "<MiniGame><MaxLevelTime Value=\"90000\"/></MiniGame>");
    ASSERT_TRUE(game->loadConfiguration(stringc("levels/mg/")));
    world.enter(game.get());
    game->setScore(300);
    game->setGameTime(4000);
    game->finish();
    GMiniCompletedScene* completed = world.completed();
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->getResultCode(), 90000);
    EXPECT_EQ(completed->getResultTime(), 4000);
    EXPECT_EQ(completed->getResultScore(), 0);
}

// A mini-game's records that cannot be written (a full disk) are told over its results once they
// are on screen: the box says the disk may be full. The results count on under it and take none
// of its presses; once it is closed, Return leads on from them as ever.
TEST(MiniGameBase, RecordsThatCannotBeWrittenAreToldOverTheResults) {
    MiniWorld world;
    // The templates need the menu message box so the failure can be shown.
    addMenuMessageBox(world.templates.get());
    world.templates->onLoaded();
    CProfile* profile = world.profile();
    profile->setInt(ProfileKeyMaxUnlockedLevelIndex, 1);
    profile->setInt(ProfileKeyLevelIndex, 2);
    // Saving once beforehand puts max unlocked 1 on disk, which the later reread must still show.
    ASSERT_TRUE(world.players.profiles().saveUserProfiles());
    auto game = makeRef<Probe<GMiniGameHiddenScene>>(world.context("MiniGame"));
    world.enter(game.get());
    game->setScore(10);
    game->setGameTime(100);
    {
        // Writes through the players' files fail with ENOSPC while this guard is in scope, which
        // ends right after finish.
        FailingFileWrites full(world.players.files, ENOSPC);
        game->finish();
    }
    // The profile in memory still moves on to max unlocked 2; only the save failed.
    EXPECT_EQ(profile->getInt(ProfileKeyMaxUnlockedLevelIndex), 2);
    GMiniCompletedScene* completed = world.completed();
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(boxOnTop(*world.manager), "no box");  // not before the results are there
    // After these steps the completed scene is in place and the box has opened over it.
    world.step(1000);
    world.step(100);
    ASSERT_EQ(boxOnTop(*world.manager), "Not saved: the disk is full.");
    // The box is the current scene, with the completed scene beneath it.
    EXPECT_EQ(world.manager->getCurrentScene()->getPreviousScene(), completed);
    // The file on disk still holds the value from before the game.
    EXPECT_EQ(world.players.reread()->getProfile(0)->getInt(ProfileKeyMaxUnlockedLevelIndex), 1);
    EXPECT_TRUE(closeBoxOnTop(*world.manager));
    world.step(1000);
    ASSERT_EQ(world.completed(), completed);
    // Return arrives as a key-up once the box is closed, and leads from the results to the map.
    world.input<CEventKeyboardKeyUp>(u16(0), VirtualKeyEnter, false, false);
    world.step(1000);
    world.step(1000);
    EXPECT_EQ(world.manager->getCurrentScene(), world.map.get());
}

// The progress keys move once per visit, even when the completed scene cannot open and the
// game stays on screen.
TEST(MiniGameBase, FinishRunsOncePerVisit) {
    // Runs with and without a completed scene; without one the game stays current, so finish can
    // be called on it again.
    for (bool withCompleted : {true, false}) {
        SCOPED_TRACE(withCompleted ? "the completed scene opens" : "no completed scene");
        MiniWorld world(withCompleted);
        CProfile* profile = world.profile();
        profile->setInt(ProfileKeyMaxUnlockedLevelIndex, 1);
        profile->setInt(ProfileKeyLevelIndex, 2);
        auto game = makeRef<Probe<GMiniGameHiddenScene>>(world.context("MiniGame"));
        world.enter(game.get());
        game->setScore(10);
        game->setGameTime(100);
        // First finish: index 2 lies past max 1, so max becomes 2 and the index 3.
        game->finish();
        EXPECT_TRUE(game->isFinished());
        EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), 3);
        EXPECT_EQ(world.completed() != nullptr, withCompleted);
        if (!withCompleted) {
            EXPECT_EQ(world.manager->getCurrentScene(), game.get());
        }
        // A second finish with another result must change nothing: the lists still hold 10 and 100
        // at index 2.
        game->setScore(20);
        game->setGameTime(200);
        game->finish();
        EXPECT_EQ(profile->getInt(ProfileKeyMaxUnlockedLevelIndex), 2);
        EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), 3);
        EXPECT_EQ(std::string(profile->getString(ProfileKeyScores).c_str()), "0;0;10");
        EXPECT_EQ(std::string(profile->getString(ProfileKeyTimes).c_str()), "0;0;100");
    }
}

// A damaged level index in the profile neither indexes nor pads the lists; the player still
// sees the completed scene.
TEST(MiniGameBase, ABadLevelIndexWritesNothing) {
    // Both negative indices and one far past any list are rejected.
    for (s32 index : {-1, -400, 5000000}) {
        SCOPED_TRACE(index);
        MiniWorld world;
        CProfile* profile = world.profile();
        profile->setInt(ProfileKeyMaxUnlockedLevelIndex, 0);
        profile->setInt(ProfileKeyLevelIndex, index);
        profile->setString(ProfileKeyScores, "5;6");
        profile->setString(ProfileKeyTimes, "7;8");
        auto game = makeRef<Probe<GMiniGameHiddenScene>>(world.context("MiniGame"));
        world.enter(game.get());
        game->setScore(100);
        game->setGameTime(100);
        LogCapture logs;
        // finish logs an error and leaves every key and list as it was; the completed scene still
        // opens, with a gain of 0.
        game->finish();
        EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), index);
        EXPECT_EQ(profile->getInt(ProfileKeyMaxUnlockedLevelIndex), 0);
        EXPECT_EQ(std::string(profile->getString(ProfileKeyScores).c_str()), "5;6");
        EXPECT_EQ(std::string(profile->getString(ProfileKeyTimes).c_str()), "7;8");
        EXPECT_FALSE(world.errors(logs).empty());
        ASSERT_NE(world.completed(), nullptr);
        EXPECT_EQ(world.completed()->getResultScore(), 0);
    }
}

// ---- Each class ----

TEST(MiniGameClasses, TheFactoryMakesEachGameAndNeverTheBase) {
    MiniWorld world;
    const struct {
        const wchar_t* name;
        s32 typeId;
    } games[] = {{L"GMiniGameHiddenScene", GameNodeTypeMiniGameHiddenScene},
                 {L"GMiniGameHidden2Scene", GameNodeTypeMiniGameHidden2Scene},
                 {L"GMiniGameAuctionScene", GameNodeTypeMiniGameAuctionScene}};
    for (const auto& g : games) {
        CRefPtr<BaseNode> node = CRefPtr<BaseNode>::fromRaw(
            CNodeFactory::instance().createNode(g.name, CCreationContext()));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getTypeId(), g.typeId);
        // Each game node must count as every type in its chain, from its own down to NodeTypeBase.
        for (s32 kind : {g.typeId, static_cast<s32>(GameNodeTypeMiniGameScene),
                         static_cast<s32>(GameNodeTypeBaseScene), static_cast<s32>(NodeTypeScene),
                         static_cast<s32>(NodeTypeControl), static_cast<s32>(NodeTypeBase)})
            EXPECT_TRUE(node->isKindOf(kind)) << kind;
        // Each game exposes the IMiniGame interface.
        EXPECT_NE(IMiniGame::of(node.get()), nullptr);
        // A clone keeps the concrete class name.
        CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(node->clone(nullptr, nullptr));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getClassName(), stringw(g.name));
    }
    GMiniGameScene base{CCreationContext()};
    // The base scene refuses to clone, and the factory has no entry for it.
    EXPECT_EQ(base.clone(nullptr, nullptr), nullptr);
    EXPECT_EQ(CNodeFactory::instance().createNode(L"GMiniGameScene", CCreationContext()), nullptr);
}

}  // namespace
}  // namespace brasquel::test
