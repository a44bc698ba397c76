#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <optional>

#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/io/CFileSystem.h"
#include "engine/nodes/MessageBoxNode.h"
#include "engine/platform/FileSystemPosix.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/properties/EngineSettings.h"
#include "engine/scene/NodeEvents.h"
#include "game/config/GListTexts.h"
#include "game/level/model/GGameEvents.h"
#include "game/scenes/GSceneSupport.h"
#include "tests/game/play/PlayWorld.h"

namespace brasquel::test {
namespace {

// Level 7's one goal, still open at the start (the level starts with 5000).
const char* kMoneyGoal = "<Objective Type=\"Money\" Value=\"6000\"/>";
// Met at the start by the hotel the player owns there (a goal the file's start values meet
// refuses the level).
const char* kMetAtStartGoal =
    "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Hotel1\" MustOwn=\"true\" "
    "Value=\"1\"/>";
// Level 7's scores: plain, expert, and the expert time in seconds.
constexpr s32 kScore = 1000;
constexpr s32 kExpertScore = 3000;
constexpr s32 kExpertTime = 100;

const char* const kInGameMenuFile = "scenes/InGameMenuScene.oscn";
const char* const kRefusedLine =
    "Level completion refused: the profile's level index is out of range";

// A game event of the notice's id that is not the level's notice.
class BareGameEvent : public CEventGame {};

// The play world with the level-end services and scenes: level 7 with its goal open, entered
// (its objectives panel, missing, counts as shown).
struct LevelEnd {
    LevelEnd() {
        world.writeLevel(levelConfigurationXml("7", true, kMoneyGoal));
        SLevelScore& entry = services.scores->get("level7");
        entry.Score = kScore;
        entry.ExpertScore = kExpertScore;
        entry.Time = kExpertTime;
        writeEndScenes(world);
        profile()->setString(ProfileKeyLevelName, "Level7");
    }
    bool enter() {
        if (!world.prepare()) return false;
        world.enter();
        return true;
    }
    // The level meets its goal: its economy is worked out again, as after any change.
    void meetGoal() const {
        world.level->Money = 7000.0f;
        world.level->recalculateEconomy();
    }
    CProfile* profile() const { return world.player.profile(); }
    GGamePlayScene* screen() const { return world.screenNode.get(); }
    SceneNode* top() const { return world.manager->getCurrentScene(); }
    GAchievementsProgress& progress() const { return *services.progress; }
    // One short of the counter's threshold, so that the next count crosses it.
    void nearlyEarn(u32 counter) const {
        progress().addProgress(
            counter, progress().getThreshold(counter) - 1 - progress().getCounter(counter));
    }

    PlayWorld world;
    EndServices services{world.play};
};

bool keyUp(GGamePlayScene* screen, u32 key, bool shift) {
    return screen->onEvent(makeEvent<CEventKeyboardKeyUp>(u16(0), key, shift, false).get());
}

bool focus(GGamePlayScene* screen, bool active) {
    return screen->onEvent(makeEvent<CEventSystemFlowWindowFocus>(active).get());
}

TEST(GamePlayEnd, CompleteLevelRecordsTheProgress) {
    struct Case {
        const char* label;
        s32 index, maxUnlocked;
        const char *scores, *times;
        bool forced;
        f32 timeMs, gainBefore;
        // After.
        s32 index2, maxUnlocked2, tutorialLevel2;
        const char *scores2, *times2;
        f32 gain;
        s32 levelsCounted, expertsCounted;
        // The best score before, handed to the results.
        s32 bestBefore;
    };
    // The clock and the results show whole seconds, cut off: the expert time (100 s) holds while
    // they show 01:40, up to its last millisecond.
    const Case cases[] = {
        {"first completion of index 4 with Max 3", 4, 3, "10;20", "", false, 50000.0f, 0.0f, 5, 4,
         4, "10;20;0;0;3000", "0;0;0;0;50000", 3000.0f, 1, 1, 0},
        {"a replay with a lower score and a faster time", 1, 5, "0;5000", "0;90000", false,
         60000.0f, 0.0f, 1, 5, 1, "0;5000", "0;60000", 0.0f, 0, 0, 5000},
        {"a forced end in time scores the plain score", 0, 0, "", "", true, 1000.0f, 0.0f, 0, 0, 0,
         "1000", "1000", 1000.0f, 1, 0, 0},
        {"a late end, the clock a second past the limit, scores the plain score", 2, 1, "", "",
         false, 101000.0f, 0.0f, 3, 2, 2, "0;0;1000", "0;0;101000", 1000.0f, 1, 0, 0},
        {"an end at the expert time is expert", 2, 1, "", "", false, 100000.0f, 0.0f, 3, 2, 2,
         "0;0;3000", "0;0;100000", 3000.0f, 1, 1, 0},
        {"an end the clock still shows at the limit is expert", 2, 1, "", "", false, 100999.0f,
         0.0f, 3, 2, 2, "0;0;3000", "0;0;100999", 3000.0f, 1, 1, 0},
        {"a stored time of 0 takes any time", 0, 3, "500", "0", false, 200000.0f, 0.0f, 0, 3, 0,
         "1000", "200000", 500.0f, 0, 0, 500},
        {"the level's own gain is added, then no longer expert", 0, 3, "", "", false, 5000.0f,
         250.75f, 0, 3, 0, "3250", "5000", 3250.0f, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LevelEnd end;
        ASSERT_TRUE(end.enter());
        CProfile* profile = end.profile();
        profile->setInt(ProfileKeyLevelIndex, c.index);
        profile->setInt(ProfileKeyMaxUnlockedLevelIndex, c.maxUnlocked);
        profile->setString(ProfileKeyScores, c.scores);
        profile->setString(ProfileKeyTimes, c.times);
        end.world.level->LevelTimeMs = c.timeMs;
        end.world.level->ScoreGain = c.gainBefore;
        const s32 levels = end.progress().getCounter(GAchievementsProgress::LevelsCompleted);
        const s32 experts = end.progress().getCounter(GAchievementsProgress::ExpertScores);

        EXPECT_TRUE(end.screen()->end().completeLevel(c.forced));
        EXPECT_TRUE(end.screen()->end().isLevelCompleted());
        EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), c.index2);
        EXPECT_EQ(profile->getInt(ProfileKeyMaxUnlockedLevelIndex), c.maxUnlocked2);
        EXPECT_EQ(profile->getInt(ProfileKeyShowTutorialLevel), c.tutorialLevel2);
        EXPECT_EQ(std::string(profile->getString(ProfileKeyScores).c_str()), c.scores2);
        EXPECT_EQ(std::string(profile->getString(ProfileKeyTimes).c_str()), c.times2);
        EXPECT_EQ(end.world.level->ScoreGain, c.gain);
        EXPECT_EQ(end.progress().getCounter(GAchievementsProgress::LevelsCompleted),
                  levels + c.levelsCounted);
        EXPECT_EQ(end.progress().getCounter(GAchievementsProgress::ExpertScores),
                  experts + c.expertsCounted);
        // The progress was saved into the profile with the lists.
        EXPECT_EQ(profile->getString(ProfileKeyAchievementsProgress), end.progress().toText());
        EXPECT_EQ(end.services.recorder->calls,
                  std::vector<std::string>{"Level7|" +
                                           std::string(decimalText(s32(c.timeMs / 1000)).c_str())});
        EXPECT_EQ(end.services.started("LevelCompleted"), 1u);
        // No achievement crossed: the level-completed scene follows at once.
        end.world.advance(1000);
        ASSERT_NE(end.top(), nullptr);
        ASSERT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
        EXPECT_EQ(static_cast<GLevelCompletedScene*>(end.top())->getBestBefore(), c.bestBefore);
    }
}

TEST(GamePlayEnd, CompletingStopsTheLevelSounds) {
    LevelEnd end;
    ASSERT_TRUE(end.enter());
    end.world.advance(2000);
    ASSERT_TRUE(end.screen()->isLevelMusicPlaying());
    end.meetGoal();
    end.services.groups->update(20);  // the manager lets go of the stopped instances
    EXPECT_FALSE(end.screen()->isLevelMusicPlaying());
    EXPECT_EQ(end.services.started("LevelCompleted"), 1u);
}

// The real level meets its goal, its notice ends the level, the profile is written and the two
// level achievements are announced, expert first, each after the play screen is back, then the
// level-completed scene.
TEST(GamePlayEnd, FlowFromTheMetGoalToTheCompletedScene) {
    LevelEnd end;
    end.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, -1);
    end.nearlyEarn(GAchievementsProgress::LevelsCompleted);
    end.nearlyEarn(GAchievementsProgress::ExpertScores);
    ASSERT_TRUE(end.enter());
    EXPECT_FALSE(end.screen()->end().isLevelCompleted());

    end.meetGoal();
    EXPECT_TRUE(end.screen()->end().isLevelCompleted());
    EXPECT_EQ(end.profile()->getInt(ProfileKeyMaxUnlockedLevelIndex), 0);
    EXPECT_EQ(end.profile()->getInt(ProfileKeyLevelIndex), 1);
    EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyScores).c_str()), "3000");
    EXPECT_GT(parseIntListNarrow(end.profile()->getString(ProfileKeyTimes))[0], 0);
    EXPECT_EQ(end.world.level->ScoreGain, 3000.0f);
    // The expert achievement is shown, the level one waits.
    EXPECT_EQ(end.screen()->end().getAchievementQueue(),
              std::vector<s32>{s32(GAchievementsProgress::LevelsCompleted)});
    end.world.advance(1000);
    EXPECT_EQ(popUpName(end.world), "%Achievements_12Name%");
    EXPECT_EQ(end.services.started("AchievementUnlocked"), 1u);

    // Back on the play screen the next frame shows the next pop-up, then the completed scene.
    for (const char* next : {"%Achievements_11Name%", "<none>"}) {
        SCOPED_TRACE(next);
        ASSERT_TRUE(end.top()->goBack());
        bool checked = false;
        for (int step = 0; step < 50; ++step) {
            end.world.advance(20);
            checked =
                checked || end.screen()->getPendingAction() == GGamePlayScene::PendingCheckLevelEnd;
        }
        EXPECT_TRUE(checked);
        EXPECT_EQ(popUpName(end.world), next);
    }
    EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
    EXPECT_EQ(end.services.started("AchievementUnlocked"), 2u);
    EXPECT_EQ(end.services.started("LevelCompleted"), 1u);
    EXPECT_TRUE(end.screen()->end().getAchievementQueue().empty());
}

TEST(GamePlayEnd, AnUnloadablePopUpIsSkipped) {
    LevelEnd end;
    end.world.write(GAchievementUnlockedScene::SceneFile,
                    endSceneFile("GInGameMenuScene", "NotThePopUp"));
    end.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, -1);
    end.nearlyEarn(GAchievementsProgress::LevelsCompleted);
    end.nearlyEarn(GAchievementsProgress::ExpertScores);
    ASSERT_TRUE(end.enter());
    end.meetGoal();
    EXPECT_TRUE(end.progress().isEarned(GAchievementsProgress::LevelsCompleted));
    EXPECT_TRUE(end.progress().isEarned(GAchievementsProgress::ExpertScores));
    EXPECT_TRUE(end.screen()->end().getAchievementQueue().empty());
    end.world.advance(1000);
    EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
    EXPECT_EQ(end.services.started("AchievementUnlocked"), 0u);
}

// A level-completed scene that does not load leaves the play screen running; the next return
// from a pop-up tries again.
TEST(GamePlayEnd, AMissingCompletedSceneIsTriedAgainAfterAPopUp) {
    LevelEnd end;
    std::filesystem::remove(end.world.folder / GLevelCompletedScene::SceneFile);
    ASSERT_TRUE(end.enter());
    end.meetGoal();
    end.world.advance(1000);
    EXPECT_EQ(end.top(), end.screen());
    end.world.write(GLevelCompletedScene::SceneFile,
                    endSceneFile("GLevelCompletedScene", "LevelCompletedScene"));
    end.nearlyEarn(GAchievementsProgress::MoneyLow);
    end.world.level->Money =
        static_cast<f32>(end.progress().getThreshold(GAchievementsProgress::MoneyLow));
    EXPECT_TRUE(end.screen()->end().checkMoneyAchievements());
    end.world.advance(1000);
    ASSERT_EQ(popUpName(end.world), "%Achievements_8Name%");
    ASSERT_TRUE(end.top()->goBack());
    end.world.advance(1000);
    EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
}

// A level index that would index and pad the lists far out (a hand-edited profile) is refused:
// the lists stay, one line is logged, and the level still ends.
TEST(GamePlayEnd, AnAbsurdLevelIndexWritesNoListButTheLevelEnds) {
    for (s32 index : {-1, 5000}) {
        SCOPED_TRACE(index);
        LevelEnd end;
        ASSERT_TRUE(end.enter());
        end.profile()->setInt(ProfileKeyLevelIndex, index);
        end.profile()->setString(ProfileKeyScores, "7;8");
        end.profile()->setString(ProfileKeyTimes, "9");
        oskel::test::LogCapture logs;
        end.meetGoal();
        EXPECT_EQ(linesOf(logs, kRefusedLine).size(), 1u);
        EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyScores).c_str()), "7;8");
        EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyTimes).c_str()), "9");
        EXPECT_EQ(end.profile()->getInt(ProfileKeyLevelIndex), index);
        EXPECT_EQ(end.world.level->ScoreGain, f32(kExpertScore));
        EXPECT_EQ(end.services.started("LevelCompleted"), 1u);
        end.world.advance(1000);
        EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
    }
}

// A damaged score table (the expert score and time at the top of the int range) and a level
// played past what an int of milliseconds holds: the clock, the target time, the score and the
// time stored are held at the end of the int range, never overflow (the sanitizer build stops
// on an overflow) or wrap round.
TEST(GamePlayEnd, ScoresAndTimesBeyondTheIntRangeAreHeldAtItsEnd) {
    LevelEnd end;
    SLevelScore& entry = end.services.scores->get("level7");
    entry.ExpertScore = INT_MAX;
    entry.Time = INT_MAX;
    ASSERT_TRUE(end.enter());
    EXPECT_EQ(end.world.textOf("GameMenu/TimeNode/TargetTimeText"),
              toUtf8(formatMinutesSeconds(static_cast<u32>(INT_MAX)).c_str()));
    end.profile()->setInt(ProfileKeyLevelIndex, 3);
    end.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, 2);
    end.world.level->LevelTimeMs = 3.0e9f;
    end.world.level->ScoreGain = 1.0e10f;
    end.world.advance(100);  // the clock with a limit and a time beyond the int range
    EXPECT_TRUE(end.screen()->end().completeLevel(false));
    EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyScores).c_str()), "0;0;0;2147483647");
    EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyTimes).c_str()), "0;0;0;2147483647");
    EXPECT_EQ(end.services.recorder->calls, std::vector<std::string>{"Level7|3000000"});
    EXPECT_EQ(end.world.level->ScoreGain, static_cast<f32>(INT_MAX));
}

// After the level has ended, a repeated notice and the developer key change nothing: no second
// score gain, no profile write, no second cue.
TEST(GamePlayEnd, TheLevelEndsOnce) {
    LevelEnd end;
    end.services.developerKeys = true;
    ASSERT_TRUE(end.enter());
    end.meetGoal();
    ASSERT_TRUE(end.screen()->end().isLevelCompleted());
    CProfile* profile = end.profile();
    const stringc scores = profile->getString(ProfileKeyScores);
    const stringc progress = profile->getString(ProfileKeyAchievementsProgress);
    const s32 levelIndex = profile->getInt(ProfileKeyLevelIndex);
    const f32 gain = end.world.level->ScoreGain;
    // Something the second end would overwrite if it wrote.
    profile->setString(ProfileKeyTimes, "1");
    end.world.level->LevelTimeMs = 0.5f;

    EXPECT_TRUE(end.screen()->onEvent(makeEvent<GEventLevelCompleted>(u8(1)).get()));
    EXPECT_TRUE(keyUp(end.screen(), VirtualKeyE, true));
    EXPECT_TRUE(end.screen()->end().completeLevel(false));
    EXPECT_EQ(profile->getString(ProfileKeyScores), scores);
    EXPECT_EQ(profile->getString(ProfileKeyTimes), stringc("1"));
    EXPECT_EQ(profile->getString(ProfileKeyAchievementsProgress), progress);
    EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), levelIndex);
    EXPECT_EQ(end.world.level->ScoreGain, gain);
    EXPECT_EQ(end.services.started("LevelCompleted"), 1u);
    EXPECT_EQ(end.services.recorder->calls.size(), 1u);
}

TEST(GamePlayEnd, OnlyTheLevelsNoticeEndsTheLevel) {
    LevelEnd end;
    ASSERT_TRUE(end.enter());
    EXPECT_FALSE(end.screen()->onEvent(makeEvent<BareGameEvent>().get()));
    EXPECT_FALSE(end.screen()->onEvent(makeEvent<GEventLevelCompleted>(u8(0)).get()));
    EXPECT_FALSE(end.screen()->end().isLevelCompleted());
    EXPECT_TRUE(std::string(end.profile()->getString(ProfileKeyScores).c_str()).empty());
    EXPECT_TRUE(end.screen()->onEvent(makeEvent<GEventLevelCompleted>(u8(1)).get()));
    EXPECT_TRUE(end.screen()->end().isLevelCompleted());
}

// A level whose goal is met as it is handed its configuration sends its notice before it lies
// under the play screen, where nobody hears it. It still ends, once, through the whole level end,
// after its objectives panel (when there is one) was closed; a level with its goal open does not.
TEST(GamePlayEnd, ALevelWonAtItsStartEndsAfterItsObjectives) {
    struct Case {
        const char* label;
        const char* goal;
        bool panel;  // the objectives panel's scene file exists
        bool ends;
    };
    const Case cases[] = {
        {"met at the start, the panel closed", kMetAtStartGoal, true, true},
        {"met at the start, no panel", kMetAtStartGoal, false, true},
        {"open at the start, the panel closed", kMoneyGoal, true, false},
        {"open at the start, no panel", kMoneyGoal, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LevelEnd end;
        end.world.writeLevel(levelConfigurationXml("7", true, c.goal));
        if (c.panel)
            end.world.write(GLevelObjectivesScene::SceneFile,
                            endSceneFile("GLevelObjectivesScene", "LevelObjectivesScene"));
        ASSERT_TRUE(c.ends ? end.world.prepare(PlayWorld::lot("H1", "Hotel1", 100, 100, true))
                           : end.world.prepare());
        EXPECT_EQ(end.world.level->isReadyToComplete(), c.ends);
        EXPECT_FALSE(end.screen()->end().isLevelCompleted());

        end.world.enter();
        if (c.panel) {
            // The panel comes first and stays over the level until it is closed.
            ASSERT_NE(end.top(), nullptr);
            ASSERT_EQ(end.top()->getTypeId(), GameNodeTypeLevelObjectivesScene);
            end.world.advance(3000);
            EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelObjectivesScene);
            EXPECT_FALSE(end.screen()->end().isLevelCompleted());
            EXPECT_EQ(end.services.started("LevelCompleted"), 0u);
            ASSERT_TRUE(end.top()->goBack());
        }
        end.world.advance(1000);

        EXPECT_EQ(end.screen()->end().isLevelCompleted(), c.ends);
        EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyScores).c_str()),
                  c.ends ? std::to_string(kExpertScore) : std::string());
        EXPECT_EQ(end.services.recorder->calls.size(), c.ends ? 1u : 0u);
        ASSERT_NE(end.top(), nullptr);
        EXPECT_EQ(end.top()->getTypeId(),
                  c.ends ? s32(GameNodeTypeLevelCompletedScene) : s32(GameNodeTypeGamePlayScene));
        end.world.advance(3000);
        EXPECT_EQ(end.services.started("LevelCompleted"), c.ends ? 1u : 0u);
        EXPECT_EQ(end.services.recorder->calls.size(), c.ends ? 1u : 0u);
    }
}

// A notice lost while the level lay outside the play screen, followed by an achievement pop-up:
// back from the pop-up the level end is recorded before the level-completed scene opens.
TEST(GamePlayEnd, AnEndOwedAfterAPopUpIsRecordedBeforeTheResults) {
    LevelEnd end;
    ASSERT_TRUE(end.enter());
    BaseNode* internal = end.world.find("");
    ASSERT_TRUE(internal->removeChild(end.world.layer.get()));
    end.meetGoal();
    EXPECT_TRUE(end.world.level->isReadyToComplete());
    EXPECT_FALSE(end.screen()->end().isLevelCompleted());
    internal->insertChild(end.world.layer.get(), nullptr);

    end.world.visit<GAchievementUnlockedScene>("Achievement");
    EXPECT_TRUE(end.screen()->end().isLevelCompleted());
    EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyScores).c_str()),
              std::to_string(kExpertScore));
    EXPECT_EQ(end.services.started("LevelCompleted"), 1u);
    ASSERT_NE(end.top(), nullptr);
    EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
}

// The level's end closes the objective hint it ends under, by its own goal or by the developers'
// key: the pop-ups and the results lie over the screen from then on, which stands still beneath
// them, and no hint is left showing (or opens again) below them.
TEST(GamePlayEnd, TheLevelsEndClosesTheObjectiveHint) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "the developers' key" : "the goal met");
        LevelEnd end;
        end.services.developerKeys = true;
        ASSERT_TRUE(end.enter());
        // The one goal left open, the money, is hinted.
        end.world.advance(100);
        ASSERT_EQ(std::string(end.world.level->CompletionHint.c_str()),
                  "%GamePlay_CompleteHintMoney%");
        ASSERT_EQ(end.services.started("TutorialWindow"), 1u);
        BaseNode* window = end.screen()->getHintWindow();
        ASSERT_NE(window, nullptr);
        window->setVisible(true);  // the test template's "NavTo" shows nothing by itself
        end.world.advance(20);
        ASSERT_TRUE(end.screen()->isHintShowing());
        if (key)
            EXPECT_TRUE(keyUp(end.screen(), VirtualKeyE, false));
        else
            end.meetGoal();
        ASSERT_TRUE(end.screen()->end().isLevelCompleted());
        EXPECT_FALSE(end.screen()->isHintShowing());
        end.world.advance(12000);
        ASSERT_NE(end.top(), nullptr);
        EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
        EXPECT_FALSE(end.screen()->isHintShowing());
        EXPECT_EQ(end.services.started("TutorialWindow"), 1u);
    }
}

// The level's end closes every pop-up of the pointer as it closes the hint: a tooltip, the
// feature's pop-up or a lot's card that shows when the level ends, by its own goal or by the
// developers' key, is closed right then, and stays closed under the pop-ups and the results.
TEST(GamePlayEnd, TheLevelsEndClosesEveryTooltipAndCard) {
    const vector3df at(300.0f, 632.0f, 0.0f);
    const struct PopUp {
        const char* node;
        std::function<void(GPlayInfo&)> show;
    } popUps[] = {
        {"MoneyInfoNode", [&](GPlayInfo& info) { info.showMoneyTooltip(at, L"%T%", true, 800); }},
        {"MaterialsWorkersTooltipNode",
         [&](GPlayInfo& info) { info.showCostTooltip(at, L"%T%", 10, 1); }},
        {"WorkersInfoNode", [&](GPlayInfo& info) { info.showWorkersTooltip(at, L"%T%", 1); }},
        {"FeatureInfoNode", [&](GPlayInfo& info) { info.showFeatureInfo(at, L"%T%"); }},
        {"IncomeGuestsInfoNode",
         [](GPlayInfo& info) { info.m_incomeGuestsInfoNode->setVisible(true); }},
        {"GuestsInfoNode", [](GPlayInfo& info) { info.m_guestsInfoNode->setVisible(true); }},
    };
    for (bool key : {false, true}) {
        for (const PopUp& popUp : popUps) {
            SCOPED_TRACE(std::string(popUp.node) +
                         (key ? " at the developers' key" : " at the goal met"));
            LevelEnd end;
            end.services.developerKeys = true;
            ASSERT_TRUE(end.enter());
            BaseNode* shown = end.world.find(std::string("GameMenu/") + popUp.node);
            ASSERT_NE(shown, nullptr);
            popUp.show(end.screen()->info());
            ASSERT_TRUE(shown->isVisible());
            if (key)
                EXPECT_TRUE(keyUp(end.screen(), VirtualKeyE, false));
            else
                end.meetGoal();
            ASSERT_TRUE(end.screen()->end().isLevelCompleted());
            EXPECT_FALSE(shown->isVisible());
            end.world.advance(12000);
            ASSERT_NE(end.top(), nullptr);
            EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
            EXPECT_FALSE(shown->isVisible());
        }
    }
}

// Developer key E ends the level at once, its objectives open: with Shift as a forced end.
TEST(GamePlayEnd, DeveloperKeyEEndsTheLevel) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift" : "alone");
        LevelEnd end;
        end.services.developerKeys = true;
        ASSERT_TRUE(end.enter());
        EXPECT_TRUE(keyUp(end.screen(), VirtualKeyE, shift));
        EXPECT_TRUE(end.screen()->end().isForcedEnd());
        EXPECT_TRUE(end.screen()->end().isLevelCompleted());
        EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyScores).c_str()),
                  std::to_string(shift ? kScore : kExpertScore));
        end.world.advance(1000);
        EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
    }
}

TEST(GamePlayEnd, MoneyAchievementsTakeTheRoundedMoney) {
    struct Case {
        const char* label;
        f32 money;
        s32 before;  // counters 7 to 9 beforehand
        s32 after;
        bool popUp;  // counter 7's pop-up shown
        bool saved;
    };
    const Case cases[] = {
        {"half a unit short rounds up to the threshold", 2499999.5f, 0, 2500000, true, true},
        {"less than half a unit short stays below", 2499999.25f, 0, 2499999, false, true},
        {"no more than the counters changes nothing", 2000000.0f, 2000000, 2000000, false, false},
        {"debts change nothing", -50000.0f, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LevelEnd end;
        ASSERT_TRUE(end.enter());
        for (u32 counter : {GAchievementsProgress::MoneyLow, GAchievementsProgress::MoneyMiddle,
                            GAchievementsProgress::MoneyHigh})
            end.progress().addProgress(counter, c.before);
        end.profile()->setString(ProfileKeyAchievementsProgress, "");
        end.world.level->Money = c.money;
        EXPECT_EQ(end.screen()->end().checkMoneyAchievements(), c.popUp);
        for (u32 counter : {GAchievementsProgress::MoneyLow, GAchievementsProgress::MoneyMiddle,
                            GAchievementsProgress::MoneyHigh})
            EXPECT_EQ(end.progress().getCounter(counter), c.after) << counter;
        EXPECT_EQ(end.profile()->getString(ProfileKeyAchievementsProgress).empty(), !c.saved);
        end.world.advance(1000);
        EXPECT_EQ(popUpName(end.world), c.popUp ? "%Achievements_8Name%" : "<none>");
    }
}

// The day's end and a building's income feed the money achievements.
TEST(GamePlayEnd, DayEndAndIncomeCheckTheMoney) {
    for (bool dayEnd : {true, false}) {
        SCOPED_TRACE(dayEnd ? "day end" : "income");
        LevelEnd end;
        ASSERT_TRUE(end.world.prepare(PlayWorld::lot("H1", "Hotel1", 100, 100, true)));
        end.world.enter();
        end.world.level->Money = 2600000.0f;
        if (dayEnd)
            EXPECT_TRUE(end.screen()->onEvent(makeEvent<GEventDayEnded>().get()));
        else
            EXPECT_TRUE(end.screen()->onEvent(
                makeEvent<GEventBuildingIncome>(end.world.lotNamed("H1"), 10.0f).get()));
        EXPECT_EQ(end.progress().getCounter(GAchievementsProgress::MoneyLow), 2600000);
        end.world.advance(1000);
        EXPECT_EQ(popUpName(end.world), "%Achievements_8Name%");
    }
}

// An accepted offer for a lot feeds the money achievements.
TEST(GamePlayEnd, AnAcceptedOfferChecksTheMoney) {
    LevelEnd end;
    ASSERT_TRUE(end.world.prepare(PlayWorld::lot("H1", "Hotel1", 100, 100, true)));
    end.world.enter();
    end.nearlyEarn(GAchievementsProgress::MoneyLow);
    end.world.level->Money =
        static_cast<f32>(end.progress().getThreshold(GAchievementsProgress::MoneyLow));
    GBuildingNode* lot = end.world.lotNamed("H1");
    lot->setForSale(true);
    lot->showBuyOffer(true);
    lot->setFocused(true);
    CRefPtr<ControlNode> pressed = makeRef<ControlNode>(end.world.context(""));
    pressed->setNameId(CNameId("AcceptSellOfferButton").getId());
    EXPECT_FALSE(end.screen()->onEvent(makeEvent<CEventNodePressed>(pressed.get()).get()));
    ASSERT_FALSE(lot->isOwnedByThePlayer());
    // The counter, one short before, took the money.
    EXPECT_GE(end.progress().getCounter(GAchievementsProgress::MoneyLow),
              end.progress().getThreshold(GAchievementsProgress::MoneyLow));
    end.world.advance(1000);
    EXPECT_EQ(popUpName(end.world), "%Achievements_8Name%");
}

TEST(GamePlayEnd, LosingTheWindowDuringPlayOpensTheMenu) {
    LevelEnd end;
    end.world.write(kInGameMenuFile, endSceneFile("GInGameMenuScene", "InGameMenuScene"));
    ASSERT_TRUE(end.enter());
    ASSERT_EQ(end.top(), end.screen());
    EXPECT_FALSE(end.services.groups->getGroupSettings(2).paused);
    EXPECT_FALSE(focus(end.screen(), false));
    EXPECT_TRUE(end.services.groups->getGroupSettings(2).paused);
    EXPECT_EQ(end.services.renders, 1);
    end.world.advance(1000);
    ASSERT_NE(end.top(), nullptr);
    EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeInGameMenuScene);
    // The menu lies over the level, which stands still.
    EXPECT_FALSE(end.world.level->getTimerScheduler()->isEnabled());
}

TEST(GamePlayEnd, LosingTheWindowUnderTheObjectivesOnlyPauses) {
    LevelEnd end;
    end.world.write(kInGameMenuFile, endSceneFile("GInGameMenuScene", "InGameMenuScene"));
    end.world.write(GLevelObjectivesScene::SceneFile,
                    endSceneFile("GLevelObjectivesScene", "LevelObjectivesScene"));
    ASSERT_TRUE(end.enter());
    end.world.advance(1000);
    SceneNode* objectives = end.top();
    ASSERT_NE(objectives, nullptr);
    ASSERT_EQ(objectives->getTypeId(), GameNodeTypeLevelObjectivesScene);
    EXPECT_FALSE(focus(end.screen(), false));
    EXPECT_TRUE(end.services.groups->getGroupSettings(2).paused);
    EXPECT_EQ(end.services.renders, 0);
    end.world.advance(1000);
    EXPECT_EQ(end.top(), objectives);
}

// The window lost in any frame before the objectives open (the play screen entered, the panel
// not yet switched to) only pauses the level's sounds: no menu, and the objectives still open.
TEST(GamePlayEnd, LosingTheWindowBeforeTheObjectivesOpenOnlyPauses) {
    auto prepared = [](LevelEnd& end) {
        end.world.write(kInGameMenuFile, endSceneFile("GInGameMenuScene", "InGameMenuScene"));
        end.world.write(GLevelObjectivesScene::SceneFile,
                        endSceneFile("GLevelObjectivesScene", "LevelObjectivesScene"));
        if (!end.world.prepare()) return false;
        end.world.manager->setScene(end.screen());
        return true;
    };
    // The frame in which the objectives open.
    u32 opening = 0;
    {
        LevelEnd end;
        ASSERT_TRUE(prepared(end));
        while (opening < 200 && end.top() == end.screen()) {
            end.world.advance(20);
            ++opening;
        }
        ASSERT_NE(end.top(), end.screen());
        ASSERT_EQ(end.top()->getTypeId(), GameNodeTypeLevelObjectivesScene);
        ASSERT_GT(opening, 1u);
    }
    for (u32 frame : {0u, opening / 2, opening - 1}) {
        SCOPED_TRACE(frame);
        LevelEnd end;
        ASSERT_TRUE(prepared(end));
        end.world.advance(20 * frame);
        ASSERT_EQ(end.top(), end.screen());
        EXPECT_FALSE(focus(end.screen(), false));
        EXPECT_TRUE(end.services.groups->getGroupSettings(2).paused);
        EXPECT_EQ(end.services.renders, 0);
        end.world.advance(1000);
        ASSERT_NE(end.top(), nullptr);
        EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelObjectivesScene);
    }
}

TEST(GamePlayEnd, RegainingTheWindowChangesNothing) {
    LevelEnd end;
    end.world.write(kInGameMenuFile, endSceneFile("GInGameMenuScene", "InGameMenuScene"));
    ASSERT_TRUE(end.enter());
    EXPECT_FALSE(focus(end.screen(), true));
    EXPECT_FALSE(end.services.groups->getGroupSettings(2).paused);
    EXPECT_EQ(end.services.renders, 0);
    end.world.advance(1000);
    EXPECT_EQ(end.top(), end.screen());
    // After a loss, regaining does not resume the level's sounds: entering the play screen
    // again does.
    end.services.groups->setGroupPaused(true, 2);
    EXPECT_FALSE(focus(end.screen(), true));
    EXPECT_TRUE(end.services.groups->getGroupSettings(2).paused);
}

}  // namespace

namespace {

// The shared profile manager writes its files under the title's folder: ".." is one the file
// system refuses, so that every save fails (as on a full disk). The memory-only manager of the
// tests comes back after.
struct Storage {
    explicit Storage(const char* title) {
        files->setPublisherName("Quorvane");
        files->setTitleName(title);
        CProfileManager::instance().setServices(files, settings.get());
    }
    ~Storage() {
        CProfileManager::instance().setServices(nullptr, nullptr);
        files->drop();
    }
    CFileSystem* files = new CFileSystemLinux();
    CRefPtr<CPropertySet> settings = createEngineSettings();
};

// The message box of the menus: a title, a body and two buttons.
void addMessageBox(PlayWorld& world) {
    BaseNode* box = world.topTemplate("MessageBox2Buttons", new ControlNode(world.context("")));
    for (const char* name : {"TitleText", "BodyText"}) world.text(box, name);
    addControl<ButtonNode>(box, "Button", 20, 70);
    addControl<ButtonNode>(box, "Button", 120, 70);
}

}  // namespace

// A save that fails at the level's end (a full disk) is no success: the player is told in a box
// with one button, the pop-ups and the results wait for it, and the progress stays in the
// profile, so that the next save point writes it.
TEST(GamePlayEnd, AFailedSaveAtTheLevelsEndIsToldAndTheResultsWait) {
    LevelEnd end;
    addMessageBox(end.world);
    end.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, -1);
    ASSERT_TRUE(end.enter());
    Storage storage("..");
    test::LogCapture logs;
    end.meetGoal();
    EXPECT_TRUE(end.screen()->end().isLevelCompleted());
    EXPECT_TRUE(logs.contains("The progress of the level could not be saved", LogError));
    EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyScores).c_str()), "3000");
    end.world.advance(1000);
    auto* box = dynamic_cast<MessageBoxNode*>(end.top());
    ASSERT_NE(box, nullptr) << end.top()->getClassName().c_str();
    ASSERT_NE(box->getButton(1), nullptr);
    EXPECT_TRUE(box->getButton(0)->isVisible());
    EXPECT_FALSE(box->getButton(1)->isVisible());
    EXPECT_NE(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
    // Closed, the results follow.
    EXPECT_TRUE(box->onEvent(makeEvent<CEventNodePressed>(box->getButton(0)).get()));
    end.world.advance(2000);
    EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
}

// A save that fails at the level's end tells the player the cause it met, which the system gave
// the write: a folder that can no longer be written in (a read-only file system, no permission),
// a full disk or quota, or another failure, each in words of its own; whatever the cause, the
// results wait for the box.
TEST(GamePlayEnd, AFailedSaveAtTheLevelsEndTellsTheCauseItMet) {
    // Every file the game makes fails with the error number.
    struct Failing : platform::IFileSyscalls {
        int error = 0;
        int openForWriting(const char*) override {
            errno = error;
            return -1;
        }
    };
    const struct Row {
        const char* cause;
        int error;
        const char* text;
    } rows[] = {
        {"a read-only file system", EROFS, scenes::SaveFailedReadOnlyText},
        {"no permission", EACCES, scenes::SaveFailedReadOnlyText},
        {"an operation not permitted", EPERM, scenes::SaveFailedReadOnlyText},
        {"a full disk", ENOSPC, scenes::SaveFailedDiskFullText},
        {"a full quota", EDQUOT, scenes::SaveFailedDiskFullText},
        {"a failing device", EIO, scenes::SaveFailedOtherText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cause);
        LevelEnd end;
        addMessageBox(end.world);
        end.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, -1);
        ASSERT_TRUE(end.enter());
        Storage storage("Brasquel");
        Failing calls;
        calls.error = row.error;
        storage.files->setFileSyscalls(&calls);
        end.meetGoal();
        storage.files->setFileSyscalls(nullptr);
        EXPECT_TRUE(end.screen()->end().isLevelCompleted());
        end.world.advance(1000);
        auto* box = dynamic_cast<MessageBoxNode*>(end.top());
        ASSERT_NE(box, nullptr) << end.top()->getClassName().c_str();
        EXPECT_NE(toUtf8(box->getBodyText().c_str()).find(row.text), std::string::npos)
            << toUtf8(box->getBodyText().c_str());
        EXPECT_TRUE(box->onEvent(makeEvent<CEventNodePressed>(box->getButton(0)).get()));
        end.world.advance(2000);
        EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
    }
}

// Where nothing can be saved at all (no data folder, or one that cannot be written in) the
// player was told at the start: the level's end tells nothing more, and the results come.
TEST(GamePlayEnd, WhereNothingCanBeSavedTheLevelsEndTellsNothingMore) {
    LevelEnd end;
    addMessageBox(end.world);
    end.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, -1);
    ASSERT_TRUE(end.enter());
    Storage storage("..");
    static_cast<void>(CProfileManager::instance().loadUserProfiles());
    ASSERT_EQ(CProfileManager::instance().getStorage(), ProfileStorageNoFolder);
    test::LogCapture logs;
    end.meetGoal();
    EXPECT_TRUE(end.screen()->end().isLevelCompleted());
    EXPECT_TRUE(logs.contains("The progress of the level could not be saved", LogError));
    EXPECT_EQ(std::string(end.profile()->getString(ProfileKeyScores).c_str()), "3000");
    end.world.advance(2000);
    EXPECT_EQ(dynamic_cast<MessageBoxNode*>(end.top()), nullptr);
    EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
}

// A screen that cannot open over a running level (the in-game menu's file lost) is told in a
// box over the play screen: the level stands still while the box is up, as under any screen over
// it, and goes on once the box is closed.
TEST(GamePlayEnd, TheLevelStandsStillUnderTheBoxOfAScreenThatCouldNotOpen) {
    LevelEnd end;
    addMessageBox(end.world);
    ASSERT_TRUE(end.enter());
    ASSERT_EQ(end.top(), end.screen());
    CTimerScheduler* clock = end.world.level->getTimerScheduler();
    ASSERT_TRUE(clock && clock->isEnabled());
    f32 levelTime = end.world.level->LevelTimeMs;
    end.world.advance(1000);
    ASSERT_GT(end.world.level->LevelTimeMs, levelTime);

    test::LogCapture logs;
    EXPECT_TRUE(keyUp(end.screen(), VirtualKeyEscape, false));
    EXPECT_TRUE(logs.contains("Unable to load scene file", LogError));
    auto* box = dynamic_cast<MessageBoxNode*>(end.top());
    ASSERT_NE(box, nullptr) << end.top()->getClassName().c_str();
    EXPECT_TRUE(end.screen()->isTellingScreenNotOpened());
    // Right after the box opened, and for as long as it stays up.
    EXPECT_FALSE(clock->isEnabled());
    EXPECT_TRUE(end.services.groups->getGroupSettings(2).paused);
    levelTime = end.world.level->LevelTimeMs;
    end.world.advance(10000);
    EXPECT_EQ(end.world.level->LevelTimeMs, levelTime);
    EXPECT_FALSE(clock->isEnabled());

    EXPECT_TRUE(box->onEvent(makeEvent<CEventNodePressed>(box->getButton(0)).get()));
    end.world.advance(1000);
    ASSERT_EQ(end.top(), end.screen());
    EXPECT_FALSE(end.screen()->isTellingScreenNotOpened());
    EXPECT_TRUE(clock->isEnabled());
    EXPECT_FALSE(end.services.groups->getGroupSettings(2).paused);
    EXPECT_GT(end.world.level->LevelTimeMs, levelTime);
}

// A level held still before such a box opened (a tutorial's bubble, or its clock not started
// yet) stays still once the box is closed.
TEST(GamePlayEnd, ALevelHeldStillStaysStillOnceTheBoxIsClosed) {
    for (const bool tutorialPause : {true, false}) {
        SCOPED_TRACE(tutorialPause ? "held by the tutorial" : "its clock stopped");
        LevelEnd end;
        addMessageBox(end.world);
        ASSERT_TRUE(end.enter());
        if (tutorialPause) end.world.level->setPaused(true);
        CTimerScheduler* clock = end.world.level->getTimerScheduler();
        clock->setEnabled(false);
        EXPECT_TRUE(keyUp(end.screen(), VirtualKeyEscape, false));
        auto* box = dynamic_cast<MessageBoxNode*>(end.top());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->onEvent(makeEvent<CEventNodePressed>(box->getButton(0)).get()));
        end.world.advance(1000);
        ASSERT_EQ(end.top(), end.screen());
        EXPECT_FALSE(clock->isEnabled());
    }
}

// A save that works tells nothing: the results come at once.
TEST(GamePlayEnd, ASaveThatWorksTellsNothing) {
    LevelEnd end;
    addMessageBox(end.world);
    end.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, -1);
    ASSERT_TRUE(end.enter());
    Storage storage("Brasquel");
    test::LogCapture logs;
    end.meetGoal();
    end.world.advance(2000);
    EXPECT_FALSE(logs.contains("The progress of the level could not be saved"));
    EXPECT_EQ(end.top()->getTypeId(), GameNodeTypeLevelCompletedScene);
}

}  // namespace brasquel::test

namespace brasquel::test {
namespace {

// What the town shows at a moment: every lot's type, owner, problem and work, the level's
// figures, and each goal as the level and as the screen's goal list see it.
struct TownFigures {
    explicit TownFigures(const LevelEnd& end) {
        GGameLevelScene& level = *end.world.level;
        for (const CRefPtr<GBuildingNode>& lot : level.getBuildings()) {
            lots.push_back(std::string(lot->getCurrentType()->Name.getName().c_str()) +
                           (lot->isOwnedByThePlayer() ? " owned" : "") + " problem " +
                           std::to_string(lot->getProblemState()) +
                           (lot->getProcess() ? " at work" : "") +
                           (lot->isWorking() ? " working" : ""));
        }
        money = level.Money;
        income = level.Income;
        guests = level.Guests;
        completed = level.Completed;
        const GLevelObjectiveList& objectives = *level.getLevelConfiguration()->Objectives;
        for (u32 i = 0; i < objectives.size(); ++i)
            goals.push_back(objectives.get(i)->isCompleted(level));
        for (CheckBoxNode* box : end.world.probe()->m_goalBoxes)
            if (box && box->isVisible()) goalBoxes.push_back(box->isChecked());
    }
    bool operator==(const TownFigures& o) const {
        return lots == o.lots && money == o.money && income == o.income && guests == o.guests &&
               completed == o.completed && goals == o.goals && goalBoxes == o.goalBoxes;
    }

    std::vector<std::string> lots;
    f32 money = 0.0f;
    f32 income = 0.0f;
    s32 guests = 0;
    bool completed = false;
    std::vector<bool> goals;
    std::vector<bool> goalBoxes;
};

std::ostream& operator<<(std::ostream& out, const TownFigures& town) {
    for (const std::string& lot : town.lots) out << "[" << lot << "] ";
    out << "money " << town.money << " income " << town.income << " guests " << town.guests
        << (town.completed ? " completed" : " open") << " goals";
    for (bool goal : town.goals) out << (goal ? " met" : " open");
    out << " boxes";
    for (bool box : town.goalBoxes) out << (box ? " ticked" : " empty");
    return out;
}

}  // namespace

// A level that ends under a box (its progress not saved, or its results that could not open)
// stays as it ended: its clock stops at the end and nothing starts it again, so that no request
// comes due under the box (a hotel breaking down, which would untick the guests' goal), and no
// lot, figure or goal moves, under the box as after it, around the results.
TEST(GamePlayEnd, ALevelEndedUnderABoxStaysAsItEnded) {
    // The hotel breaks down between one and two minutes in: due while the box is up.
    const std::string goals =
        std::string(kMoneyGoal) + "<Objective Type=\"GuestsCount\" Value=\"10\"/>";
    const std::string breakdown =
        "<RandomEvents><Event Type=\"OneTimeBrokenBuildingRequest\" TimeRange=\"60000;120000\" "
        "PlaceNames=\"H1\"/></RandomEvents>";
    std::string configuration = levelConfigurationXml("7", true, goals);
    configuration.insert(configuration.rfind("</Level>"), breakdown);

    for (const bool resultsMissing : {false, true}) {
        SCOPED_TRACE(resultsMissing ? "the results could not open" : "the save failed");
        LevelEnd end;
        addMessageBox(end.world);
        end.world.writeLevel(configuration);
        if (resultsMissing)
            std::filesystem::remove(end.world.folder / GLevelCompletedScene::SceneFile);
        end.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, -1);
        ASSERT_TRUE(end.world.prepare(PlayWorld::lot("H1", "Hotel1", 100, 100, true)));
        end.world.enter();
        ASSERT_EQ(end.top(), end.screen());
        ASSERT_FALSE(end.world.level->isReadyToComplete());
        // Saves fail in the first row only.
        std::optional<Storage> storage;
        if (!resultsMissing) storage.emplace("..");

        end.meetGoal();
        ASSERT_TRUE(end.screen()->end().isLevelCompleted());
        CTimerScheduler* clock = end.world.level->getTimerScheduler();
        ASSERT_NE(clock, nullptr);
        EXPECT_FALSE(clock->isEnabled());
        end.world.advance(1000);
        auto* box = dynamic_cast<MessageBoxNode*>(end.top());
        ASSERT_NE(box, nullptr) << end.top()->getClassName().c_str();
        EXPECT_EQ(end.screen()->end().isTellingSaveFailure(), !resultsMissing);
        const TownFigures atTheEnd(end);
        ASSERT_EQ(atTheEnd.goals, (std::vector<bool>{true, true}));
        ASSERT_EQ(atTheEnd.goalBoxes, (std::vector<bool>{true, true}));

        // Three minutes of the main loop under the box.
        end.world.advance(180000);
        EXPECT_EQ(end.top(), box);
        EXPECT_FALSE(clock->isEnabled());
        EXPECT_EQ(TownFigures(end), atTheEnd);

        // Closed: the results come over the town as it ended (or, where they cannot open, the
        // play screen is back on top), which stays so.
        EXPECT_TRUE(box->onEvent(makeEvent<CEventNodePressed>(box->getButton(0)).get()));
        end.world.advance(2000);
        ASSERT_NE(end.top(), nullptr);
        EXPECT_EQ(end.top()->getTypeId(), resultsMissing ? s32(GameNodeTypeGamePlayScene)
                                                         : s32(GameNodeTypeLevelCompletedScene));
        end.world.advance(60000);
        EXPECT_FALSE(clock->isEnabled());
        EXPECT_EQ(TownFigures(end), atTheEnd);
    }
}

// Once the level has ended, a return to its screen (from an achievement's pop-up) or a resume
// from its tutorial leaves its clock stopped; before the end both start it, as ever.
TEST(GamePlayEnd, NothingStartsTheClockOfAnEndedLevel) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "after the end" : "before the end");
        LevelEnd end;
        // Without the results' file (and a box to tell it) the play screen stays on top.
        std::filesystem::remove(end.world.folder / GLevelCompletedScene::SceneFile);
        ASSERT_TRUE(end.enter());
        CTimerScheduler* clock = end.world.level->getTimerScheduler();
        ASSERT_TRUE(clock && clock->isEnabled());
        if (ended) ASSERT_TRUE(end.screen()->end().completeLevel(true));
        end.world.advance(1000);
        ASSERT_EQ(end.top(), end.screen());
        // Back from a pop-up.
        end.world.visit<GAchievementUnlockedScene>("Achievement");
        ASSERT_EQ(end.top(), end.screen());
        EXPECT_EQ(clock->isEnabled(), !ended);
        // The tutorial pauses the level, then resumes it.
        for (const u8 pause : {u8(1), u8(0)})
            EXPECT_TRUE(end.world.level->onEvent(makeEvent<GEventTutorialFlag>(pause).get()));
        EXPECT_EQ(clock->isEnabled(), !ended);
    }
}

}  // namespace brasquel::test
