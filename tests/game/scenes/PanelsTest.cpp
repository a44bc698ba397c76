// The panels over the play screen and the mini-games, with stand-ins for the level and the play
// screen: the objectives (texts by level index, the level's music kept playing), the level
// results (scores, layouts, the count-up, the cues, where closing leads) and the mini-game
// results (two count-ups, one close).

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/event/VirtualKeys.h"
#include "game/level/IGameLevelInfo.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "game/scenes/IGamePlayScreen.h"
#include "tests/game/scenes/ShellWorld.h"
#include "tests/support/ScreenStubs.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// A level as the panels read it.
class StubLevel : public KindScene, public StubLevelInfo {
public:
    // Values the panels read from the level. A time of 90000 shows as 01:30; score 8500 and expert
    // score 12000 show with thousands separators.
    StubLevel() : KindScene("Level", GameNodeTypeGameLevelScene) {
        name = L"12";
        description = L"Build a park";
        score = 8500;
        expertScore = 12000;
        time = 90000;
        gain = 9000.0f;
    }
};

// A play-screen kind whose info part is what the objectives use for music: tests read musicStarts
// and set musicPlaying.
class StubPlayScreen : public KindScene, public StubPlayScreenInfo {
public:
    StubPlayScreen() : KindScene("Play", GameNodeTypeGamePlayScene) {}
};

// Text table for the panels; each panel puts its value where #p stands.
constexpr const char* kTexts =
    "<s n=\"GamePlay_LEVEL\">Level #p</s><s n=\"MainMenu_WelcomeTxt\">Welcome, #p!</s>"
    "<s n=\"Obj_ExpertTimeTxt\">Expert time: #p</s><s n=\"Obj_ExpertScoreTxt\">Expert score: #p</s>"
    "<s n=\"Obj_ScoreTxt\">Score to reach: #p</s>"
    "<s n=\"LevelCompleted_ComplScoreTxt\">Completion: #p</s>"
    "<s n=\"LevelCompleted_ComplScoreBeforeTxt\">Completed before: #p</s>"
    "<s n=\"LevelCompleted_BonusScoreTxt\">Bonus: #p</s><s n=\"LevelCompleted_ScoreTxt\">Score: "
    "#p</s>"
    "<s n=\"LevelCompleted_ExpertTimeTxt\">Expert time: #p</s>"
    "<s n=\"LevelCompleted_TimeTxt\">Time: #p</s><s n=\"LevelCompleted_Done\">Well done, #p!</s>";

// Panel world: it registers the three cues the panels play. It creates a second scene manager as
// the world layer, puts the stub level on it and hands it to services.
struct PanelWorld : ShellWorld {
    PanelWorld() : ShellWorld("panels", kTexts) {
        const GSoundCueIds& cues = GSoundCueIds::get();
        addCue(cues.ObjectivesWindow, 0);
        addCue(cues.AchievementUnlocked, 0);
        addCue(cues.MenuMusic, 1);
        layer = CRefPtr<SceneManager>::fromRaw(device.createSceneManager());
        level = makeRef<StubLevel>();
        layer->setScene(level.get());
        services.worldSceneManager = layer.get();
    }
    // True only when the world layer holds no scene and the world scheduler is enabled; the
    // closing tests use this to see the layer cleared.
    bool layerCleared() const {
        return layer->getCurrentScene() == nullptr && services.worldScheduler->isEnabled();
    }
    // Scenes of the given kinds shown one over the other, the last kept below the next.
    void stackOf(std::vector<CRefPtr<KindScene>> scenes) {
        // Keeps the scenes referenced for the test's whole life. Each switch passes true to keep
        // the previous scene below, and a 1000 ms step finishes each transition.
        below = scenes;
        show(below[0].get());
        for (size_t i = 1; i < below.size(); ++i) {
            ASSERT_TRUE(below[i - 1]->switchTo(below[i].get(), true));
            step(1000);
        }
    }
    // Opens the panel over the last scene of the stack and lets its entry end.
    void open(SceneNode* panel) {
        // The panel opens over the top of the stack. 100 ms is enough for its entry to end.
        ASSERT_TRUE(below.back()->switchTo(panel, true));
        step(100);  // the entry's transition
    }
    std::string current() const {
        SceneNode* scene = manager->getCurrentScene();
        // The name of the current scene, or "-" when there is none.
        return scene ? scene->getNodeName().c_str() : "-";
    }

    CRefPtr<SceneManager> layer;
    CRefPtr<StubLevel> level;
    std::vector<CRefPtr<KindScene>> below;
};

CRefPtr<KindScene> kind(const char* name, s32 type) { return makeRef<KindScene>(name, type); }

TextNode* addText(BaseNode* parent, const char* name, const wchar_t* text = L"") {
    auto node = makeRef<TextNode>(CCreationContext());
    node->setNameId(id(name));
    node->setText(text);
    parent->addChild(node.get());
    return node.get();
}

// Builds the objectives panel. Its six texts start as "file", so a test can tell whether the panel
// overwrote them, and the clock and star nodes are plain nodes whose visibility is checked.
CRefPtr<GLevelObjectivesScene> makeObjectives(ShellWorld& world) {
    auto panel = makeRef<GLevelObjectivesScene>(world.context("Objectives"));
    panel->setNameId(id("Objectives"));
    addTransitionStates(panel.get());
    BaseNode* scene = newNode("Scene", panel.get()).get();
    for (const char* name :
         {"LevelText", "WelcomeText", "InfoText", "ExpertTimeText", "ExpertScoreText", "ScoreText"})
        addText(scene, name, L"file");
    for (const char* name : {"Clock", "GStar", "SStar"}) newNode(name, scene);
    addControl<ButtonNode>(scene, "OkButton", 400, 600);
    panel->onLoaded();
    return panel;
}

// Reports "(none)" for a missing node, so a failed binding shows in the expectation.
std::string textOf(const TextNode* node) { return node ? utf8(node->getText()) : "(none)"; }

}  // namespace

// Level index 0 shows the welcome line with the player's name. Index 3 shows every line. Indexes 1
// and 2 hide the clock, the expert time, the silver star and the score line, while the gold star
// and expert score stay visible.
TEST(LevelObjectivesScene, TheTextsAndLinesFollowTheLevelIndex) {
    struct Case {
        s32 levelIndex;
        bool welcome;
        bool allLines;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, false},
                          Case{3, false, true}}) {
        SCOPED_TRACE(c.levelIndex);
        SavedPlayers players;
        players.add({L"Zoë"}, true);
        players.profiles().getActiveProfile()->setInt(ProfileKeyLevelIndex, c.levelIndex);
        PanelWorld world;
        auto play = makeRef<StubPlayScreen>();
        world.stackOf({kind("Loading", GameNodeTypeLoadingLevelScene)});
        // Passing false, unlike stackOf, switches from loading to play without keeping loading
        // below.
        ASSERT_TRUE(world.below[0]->switchTo(play.get(), false));
        world.step(1000);
        CRefPtr<GLevelObjectivesScene> panel = makeObjectives(world);
        panel->setLevelScene(world.level.get());
        ASSERT_TRUE(play->switchTo(panel.get(), true));
        world.step(100);
        EXPECT_EQ(world.started("ObjectivesWindow"), 1u);
        EXPECT_EQ(textOf(panel->getLevelText()), "Level 12");
        EXPECT_EQ(panel->getWelcomeText()->isVisible(), c.welcome);
        if (c.welcome) {
            EXPECT_EQ(textOf(panel->getWelcomeText()), "Welcome, Zoë!");
        }
        EXPECT_EQ(textOf(panel->getInfoText()), "Build a park");
        EXPECT_EQ(textOf(panel->getExpertTimeText()), "- Expert time: 05:00");
        EXPECT_EQ(textOf(panel->getExpertScoreText()), "- Expert score: 12,000");
        EXPECT_EQ(textOf(panel->getScoreText()), "- Score to reach: 8,500");
        EXPECT_TRUE(panel->getGStarNode()->isVisible());
        EXPECT_TRUE(panel->getExpertScoreText()->isVisible());
        EXPECT_EQ(panel->getClockNode()->isVisible(), c.allLines);
        EXPECT_EQ(panel->getExpertTimeText()->isVisible(), c.allLines);
        EXPECT_EQ(panel->getSStarNode()->isVisible(), c.allLines);
        EXPECT_EQ(panel->getScoreText()->isVisible(), c.allLines);
    }
}

// Times and scores at the ends of the int range (a damaged score table): the panels show them
// held to what an int of milliseconds or points holds, never wrapped round or overflowing.
TEST(LevelObjectivesScene, ATimeLimitBeyondWhatMillisecondsHoldShowsTheLongest) {
    // 2147484 times 1000 is 2,147,484,000, just past INT_MAX (2,147,483,647), so it is the first
    // limit whose milliseconds do not fit in an int. It shows the same longest text as INT_MAX.
    // INT_MIN shows 00:00.
    const std::string longest = utf8(formatMinutesSeconds(static_cast<u32>(INT_MAX)));
    for (s32 limit : {INT_MAX, 2147484, INT_MIN}) {
        SCOPED_TRACE(limit);
        SavedPlayers players;
        players.add({L"Zoë"}, true);
        players.profiles().getActiveProfile()->setInt(ProfileKeyLevelIndex, 5);
        PanelWorld world;
        world.level->timeLimit = limit;
        world.stackOf({kind("Play", GameNodeTypeGamePlayScene)});
        CRefPtr<GLevelObjectivesScene> panel = makeObjectives(world);
        panel->setLevelScene(world.level.get());
        world.open(panel.get());
        EXPECT_EQ(textOf(panel->getExpertTimeText()),
                  "- Expert time: " + (limit > 0 ? longest : std::string("00:00")));
    }
}

// After the 100 ms entry, 1800 ms pass with no music start. By 2100 ms the play screen's music has
// started once.
TEST(LevelObjectivesScene, TheLevelsMusicIsKeptPlayingAfterTwoSeconds) {
    PanelWorld world;
    auto play = makeRef<StubPlayScreen>();
    world.stackOf({kind("Loading", GameNodeTypeLoadingLevelScene)});
    ASSERT_TRUE(world.below[0]->switchTo(play.get(), false));
    world.step(1000);
    CRefPtr<GLevelObjectivesScene> panel = makeObjectives(world);
    panel->setLevelScene(world.level.get());
    ASSERT_TRUE(play->switchTo(panel.get(), true));
    world.step(100);
    for (int i = 0; i < 60; ++i) world.step(30);  // 1800 ms
    EXPECT_EQ(play->musicStarts, 0u);
    for (int i = 0; i < 10; ++i) world.step(30);
    EXPECT_EQ(play->musicStarts, 1u);
    // While the music reports playing it is left alone. Once it reports stopped, a single step
    // starts it again.
    for (int i = 0; i < 10; ++i) world.step(30);
    EXPECT_EQ(play->musicStarts, 1u);  // playing: left alone
    play->musicPlaying = false;        // stopped: started again
    world.step(30);
    EXPECT_EQ(play->musicStarts, 2u);
    // OK goes back to the play screen.
    EXPECT_TRUE(press(panel.get(), panel->findChildByName("OkButton", 0)));
    EXPECT_EQ(world.transition(), "NavBackFrom>NavBackTo");
    world.step(1000);
    EXPECT_EQ(world.manager->getCurrentScene(), play.get());
}

// The level is missing either way: no level set, or a level set but not configured. Only the entry
// cue plays, and the texts keep "file" with the score line visible.
TEST(LevelObjectivesScene, WithoutALevelOnlyTheCuePlays) {
    for (bool configured : {true, false}) {
        PanelWorld world;
        world.level->configured = configured;
        world.stackOf({kind("Play", GameNodeTypeGamePlayScene)});  // a play screen's kind only
        CRefPtr<GLevelObjectivesScene> panel = makeObjectives(world);
        panel->setLevelScene(configured ? nullptr : world.level.get());
        world.open(panel.get());
        EXPECT_EQ(world.started("ObjectivesWindow"), 1u);
        EXPECT_EQ(textOf(panel->getLevelText()), "file");
        EXPECT_EQ(textOf(panel->getScoreText()), "file");
        EXPECT_TRUE(panel->getScoreText()->isVisible());
        // The scene below is a plain play-kind scene with no play-screen interface. 2400 ms pass
        // with no music to start, and Escape still leaves.
        for (int i = 0; i < 80; ++i) world.step(30);  // no play screen's interface: no music
        EXPECT_TRUE(keyUp(panel.get(), VirtualKeyEscape));
        EXPECT_EQ(world.transition(), "NavBackFrom>NavBackTo");
    }
}

namespace {

// Builds the level results panel. The five rows sit at x 81, z 1 and y 126, 162, 198, 234 and 270,
// each holding a "Text" child. The layout test checks these positions to see which rows moved.
CRefPtr<GLevelCompletedScene> makeCompleted(ShellWorld& world) {
    auto panel = makeRef<GLevelCompletedScene>(world.context("Completed"));
    panel->setNameId(id("Completed"));
    addTransitionStates(panel.get());
    BaseNode* scene = newNode("Scene", panel.get()).get();
    f32 y = 126;
    for (const char* row :
         {"ExpertTimeNode", "TimeNode", "TimeScoreNode", "ExpertScoreNode", "ScoreNode"}) {
        BaseNode* node = newNode(row, scene).get();
        node->setPosition(vector3df(81, y, 1));
        addText(node, "Text");
        y += 36;
    }
    addText(scene, "DoneText");
    addControl<ButtonNode>(scene, "OkButton", 400, 600);
    panel->onLoaded();
    return panel;
}

// Reads a row's text through the panel's own lookup, so a row it cannot find shows "(none)".
std::string rowText(const GLevelCompletedScene& panel, const char* row) {
    return textOf(panel.getText(row));
}

}  // namespace

// The completion score and the bonus against the level's score, and the completion row's words,
// which say what its figure is in each case: the first finish counts the completion; a replay's
// gain over the best (its score less the best before, 0 below the best) seldom reaches the
// completion score, which then counted at an earlier finish; a replay that gains more than the
// completion score counts it again.
TEST(LevelCompleted, TheCompletionScoreAndTheBonusAgainstTheLevelsScore) {
    // Each case gives the level's gain and the best before. At 8499.9 the completion is 0 and the
    // bonus 8,499, truncated, not rounded. At 12345 the bonus is 12345 - 8500 = 3,845. A replay
    // gaining 8600 over a best of 100 counts the completion again with bonus 8600 - 8500 = 100.
    struct Case {
        const char* label;
        s32 bestBefore;
        f32 gain;
        const char* completion;
        const char* bonus;
    };
    const Case cases[] = {
        {"a first finish just below the level's score", 0, 8499.9f, "- Completion: 0",
         "- Bonus: 8,499"},
        {"a first finish at the level's score", 0, 8500.0f, "- Completion: 8,500", "- Bonus: 0"},
        {"a first finish above it", 0, 12345.0f, "- Completion: 8,500", "- Bonus: 3,845"},
        {"a replay above the best", 8500, 3500.0f, "- Completed before: 0", "- Bonus: 3,500"},
        {"a replay below the best", 12000, 0.0f, "- Completed before: 0", "- Bonus: 0"},
        {"a replay that gains the level's score again", 100, 8600.0f, "- Completion: 8,500",
         "- Bonus: 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PanelWorld world;
        world.level->gain = c.gain;
        world.stackOf({kind("Play", GameNodeTypeGamePlayScene)});
        CRefPtr<GLevelCompletedScene> panel = makeCompleted(world);
        panel->setLevelScene(world.level.get());
        panel->setBestBefore(c.bestBefore);
        world.open(panel.get());
        EXPECT_EQ(rowText(*panel, "TimeScoreNode"), c.completion);
        EXPECT_EQ(rowText(*panel, "ExpertScoreNode"), c.bonus);
        // Right after entry the score row still shows 0, since the count-up has not begun. The
        // time rows show their final values at once.
        EXPECT_EQ(rowText(*panel, "ScoreNode"), "- Score: 0");
        EXPECT_EQ(rowText(*panel, "ExpertTimeNode"), "- Expert time: 05:00");
        EXPECT_EQ(rowText(*panel, "TimeNode"), "- Time: 01:30");
    }
}

// Times at INT_MAX show the longest formatted time. A gain of 3e10, beyond any int, counts up in
// 1800 ms and stops at 2,147,483,647.
TEST(LevelCompleted, TimesAndScoresAtTheEndsOfTheIntRangeAreHeldThere) {
    const std::string longest = utf8(formatMinutesSeconds(static_cast<u32>(INT_MAX)));
    PanelWorld world;
    world.level->timeLimit = INT_MAX;
    world.level->time = INT_MAX;
    world.level->score = INT_MAX;
    world.level->gain = 3.0e10f;
    world.stackOf({kind("Play", GameNodeTypeGamePlayScene)});
    CRefPtr<GLevelCompletedScene> panel = makeCompleted(world);
    panel->setLevelScene(world.level.get());
    world.open(panel.get());
    EXPECT_EQ(rowText(*panel, "ExpertTimeNode"), "- Expert time: " + longest);
    EXPECT_EQ(rowText(*panel, "TimeNode"), "- Time: " + longest);
    for (int i = 0; i < 60; ++i) world.step(30);  // counted up to the end
    EXPECT_EQ(panel->getCountPhase(), 0);
    EXPECT_EQ(rowText(*panel, "ScoreNode"), "- Score: 2,147,483,647");
}

// Level 3 hides the time rows and moves the completion and bonus rows up to y 126 and 162, with
// the score at 283. Level 35 hides the score rows and places the time rows at x 80, y 145 and 283.
// Level 4 shows all rows with the score at its built y of 270.
TEST(LevelCompleted, TheLayoutFollowsTheLevelNumber) {
    struct Case {
        const wchar_t* name;
        bool times, scores;
        f32 scoreY;
    };
    for (const Case& c : {Case{L"3", false, true, 283}, Case{L"4", true, true, 270},
                          Case{L"35", true, false, 270}}) {
        SCOPED_TRACE(utf8(c.name));
        PanelWorld world;
        world.level->name = c.name;
        world.stackOf({kind("Play", GameNodeTypeGamePlayScene)});
        CRefPtr<GLevelCompletedScene> panel = makeCompleted(world);
        panel->setLevelScene(world.level.get());
        world.open(panel.get());
        EXPECT_EQ(panel->getNode("ExpertTimeNode")->isVisible(), c.times);
        EXPECT_EQ(panel->getNode("TimeNode")->isVisible(), c.times);
        for (const char* row : {"TimeScoreNode", "ExpertScoreNode", "ScoreNode"})
            EXPECT_EQ(panel->getNode(row)->isVisible(), c.scores) << row;
        EXPECT_EQ(panel->getNode("ScoreNode")->getPosition().Y, c.scoreY);
        if (!c.times) {
            EXPECT_EQ(panel->getNode("TimeScoreNode")->getPosition(), vector3df(81, 126, 1));
            EXPECT_EQ(panel->getNode("ExpertScoreNode")->getPosition(), vector3df(81, 162, 1));
        }
        if (!c.scores) {
            EXPECT_EQ(panel->getNode("ExpertTimeNode")->getPosition(), vector3df(80, 145, 1));
            EXPECT_EQ(panel->getNode("TimeNode")->getPosition(), vector3df(80, 283, 1));
        }
    }
}

// The count starts in its pause phase (1) and stays there through 90 ms. At 120 ms it reaches
// phase 2 with 0 shown.
TEST(LevelCompleted, TheScoreCountsUpAfterAPauseAndTheCuesPlayOnce) {
    PanelWorld world;
    world.level->gain = 9000.0f;
    world.stackOf({kind("Play", GameNodeTypeGamePlayScene)});
    CRefPtr<GLevelCompletedScene> panel = makeCompleted(world);
    panel->setLevelScene(world.level.get());
    world.open(panel.get());
    EXPECT_EQ(panel->getCountPhase(), 1);
    for (int i = 0; i < 3; ++i) world.step(30);
    EXPECT_EQ(panel->getCountPhase(), 1);  // 90 ms: still the pause
    world.step(30);
    EXPECT_EQ(panel->getCountPhase(), 2);
    EXPECT_EQ(panel->getShownScore(), 0.0f);
    // One 30 ms step of counting adds 9000 * 0.75 * 0.03 = 202.5, shown as 202.
    world.step(30);
    EXPECT_NEAR(panel->getShownScore(), 9000.0f * 0.75f * 0.03f, 0.01f);
    EXPECT_EQ(rowText(*panel, "ScoreNode"), "- Score: 202");
    EXPECT_EQ(rowText(*panel, "TimeNode"), "- Time: 01:30");  // the final value from the start
    // At three quarters of 9000 per second, the count needs about 1333 ms. After 1350 ms it has
    // ended (phase 0) on exactly 9000.
    for (int i = 0; i < 44; ++i) world.step(30);              // 1.35 s of counting
    EXPECT_EQ(panel->getCountPhase(), 0);
    EXPECT_EQ(panel->getShownScore(), 9000.0f);
    EXPECT_EQ(rowText(*panel, "ScoreNode"), "- Score: 9,000");
    // The fanfare after two seconds, the menu music after five, each once.
    EXPECT_EQ(world.started("AchievementUnlocked"), 0u);
    // About 2170 ms after the entry, the fanfare has started once. About 5470 ms after, the menu
    // music has started once and the fanfare has not repeated.
    for (int i = 0; i < 20; ++i) world.step(30);
    EXPECT_EQ(world.started("AchievementUnlocked"), 1u);
    EXPECT_EQ(world.started("MenuMusic"), 0u);
    for (int i = 0; i < 110; ++i) world.step(30);
    EXPECT_EQ(world.started("AchievementUnlocked"), 1u);
    EXPECT_EQ(world.started("MenuMusic"), 1u);
}

// The texts shown at entry stay unless the panel refreshes them. After the level's time is zeroed,
// level 35 still shows score 0 and time 01:30. Level 2 keeps its time text while its score counts
// above 0.
TEST(LevelCompleted, TheLastLevelKeepsItsScoreTextAndTheFirstOnesTheirTimeText) {
    for (const wchar_t* name : {L"35", L"2"}) {
        PanelWorld world;
        world.level->name = name;
        world.stackOf({kind("Play", GameNodeTypeGamePlayScene)});
        CRefPtr<GLevelCompletedScene> panel = makeCompleted(world);
        panel->setLevelScene(world.level.get());
        world.open(panel.get());
        world.level->time = 0;  // what the entry showed stays unless refreshed
        for (int i = 0; i < 20; ++i) world.step(30);
        if (utf8(name) == "35") {
            EXPECT_EQ(rowText(*panel, "ScoreNode"), "- Score: 0");
            EXPECT_EQ(rowText(*panel, "TimeNode"), "- Time: 01:30");
        } else {
            EXPECT_EQ(rowText(*panel, "TimeNode"), "- Time: 01:30");
            EXPECT_NE(rowText(*panel, "ScoreNode"), "- Score: 0");
        }
    }
}

// With nothing to count, the first step after the 120 ms pause ends the count.
TEST(LevelCompleted, AScoreOfNothingEndsTheCountAsItStarts) {
    PanelWorld world;
    world.level->gain = 0.0f;
    world.stackOf({kind("Play", GameNodeTypeGamePlayScene)});
    CRefPtr<GLevelCompletedScene> panel = makeCompleted(world);
    panel->setLevelScene(world.level.get());
    world.open(panel.get());
    for (int i = 0; i < 4; ++i) world.step(30);
    ASSERT_EQ(panel->getCountPhase(), 2);
    world.step(30);
    EXPECT_EQ(panel->getCountPhase(), 0);
}

// The stack below the panel is Menu, Opener, Loading, Play, and the scene files carry a Name
// property so current() tells which one was loaded. A new level with a comic opens the comic and
// an old one returns to the opener. The first level from the menu loads the map file. The last
// level with credits due goes to the menu and clears the saved flag.
TEST(LevelCompleted, ClosingGoesBackToTheMapOrPastItAndOpensTheComic) {
    struct Case {
        const char* label;
        const wchar_t* level;
        s32 maxUnlocked, levelIndex;
        bool finalCredits;
        s32 opener;  // the kind of scene that opened the level
        const char* reached;
        bool flagAfter;
    };
    const Case cases[] = {
        {"a new level with a comic", L"5", 5, 5, true, GameNodeTypeMapScene, "Comic", true},
        {"an old level: no comic", L"5", 6, 5, true, GameNodeTypeMapScene, "Opener", true},
        {"location 1 replayed from the map", L"2", 1, 1, true, GameNodeTypeMapScene, "Opener",
         true},
        {"the first level from the menu", L"1", 1, 1, true, GameNodeTypeMainMenuScene, "MapFile",
         true},
        {"the last level, credits due", L"35", 40, 40, true, GameNodeTypeMapScene, "Menu", false},
        {"the last level again", L"35", 40, 40, false, GameNodeTypeMapScene, "Opener", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SavedPlayers players;
        players.add({L"Zoë"}, true);
        CProfile* profile = players.profiles().getActiveProfile();
        profile->setInt(ProfileKeyMaxUnlockedLevelIndex, c.maxUnlocked);
        profile->setInt(ProfileKeyLevelIndex, c.levelIndex);
        profile->setBool(ProfileKeyShowFinalCredits, c.finalCredits);
        PanelWorld world;
        world.write("scenes/ComicsTest.oscn",
                    "<SceneNode Type=\"SceneNode\"><Properties>"
                    "<string Name=\"Name\" Value=\"Comic\"/>"
                    "</Properties></SceneNode>");
        world.write(GLevelCompletedScene::MapFile,
                    "<SceneNode Type=\"SceneNode\"><Properties>"
                    "<string Name=\"Name\" Value=\"MapFile\"/>"
                    "</Properties></SceneNode>");
        auto entry = makeRef<ComicsEntry>();
        entry->Level = 5;
        entry->ScenePath = L"scenes/ComicsTest.oscn";
        const std::string table =
            "<ComicsConfiguration><Comics><Level Value=\"5\"/>"
            "<ScenePath Value=\"scenes/ComicsTest.oscn\"/></Comics>"
            "</ComicsConfiguration>";
        world.write("comics.xml", table);
        CXmlReader* reader = world.device.getFileSystem()->createXmlReader(stringc("comics.xml"));
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(world.services.comics->load(reader));
        reader->drop();
        world.level->name = c.level;
        world.stackOf({kind("Menu", GameNodeTypeMainMenuScene), kind("Opener", c.opener),
                       kind("Loading", GameNodeTypeLoadingLevelScene),
                       kind("Play", GameNodeTypeGamePlayScene)});
        CRefPtr<GLevelCompletedScene> panel = makeCompleted(world);
        panel->setLevelScene(world.level.get());
        world.open(panel.get());
        // The world layer is cleared by the OK press itself, before any step.
        EXPECT_FALSE(world.layerCleared());
        EXPECT_TRUE(press(panel.get(), panel->findChildByName("OkButton", 0)));
        EXPECT_TRUE(world.layerCleared());
        for (int i = 0; i < 4; ++i) world.step(1000);
        EXPECT_EQ(world.current(), c.reached);
        EXPECT_EQ(profile->getBool(ProfileKeyShowFinalCredits), c.flagAfter);
        // Only where the flag was cleared is the file reread, to show the clearing was saved.
        if (c.finalCredits && !c.flagAfter) {
            EXPECT_FALSE(players.reread()->getProfile(0)->getBool(ProfileKeyShowFinalCredits));
        }
    }
}

// The comic's page file is missing, so every attempt to open it logs a load failure. Enter closes
// the panel. The OK press and Escape behind it are still taken as handled, yet only one load is
// logged.
TEST(LevelCompleted, OkQueuedBehindReturnClosesOnce) {
    SavedPlayers players;
    players.add({L"Zoë"}, true);
    players.profiles().getActiveProfile()->setInt(ProfileKeyMaxUnlockedLevelIndex, 5);
    players.profiles().getActiveProfile()->setInt(ProfileKeyLevelIndex, 5);
    PanelWorld world;
    // A comic whose page is missing: each attempt to open it is logged.
    world.write("comics.xml",
                "<ComicsConfiguration><Comics><Level Value=\"5\"/>"
                "<ScenePath Value=\"scenes/Missing.oscn\"/></Comics>"
                "</ComicsConfiguration>");
    CXmlReader* reader = world.device.getFileSystem()->createXmlReader(stringc("comics.xml"));
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(world.services.comics->load(reader));
    reader->drop();
    world.stackOf({kind("Menu", GameNodeTypeMainMenuScene), kind("Map", GameNodeTypeMapScene),
                   kind("Extra", GameNodeTypeMapScene),
                   kind("Loading", GameNodeTypeLoadingLevelScene),
                   kind("Play", GameNodeTypeGamePlayScene)});
    CRefPtr<GLevelCompletedScene> panel = makeCompleted(world);
    panel->setLevelScene(world.level.get());
    world.open(panel.get());
    LogCapture logs;
    EXPECT_TRUE(keyUp(panel.get(), VirtualKeyEnter));
    // The press that was queued behind the key, and another key.
    EXPECT_TRUE(press(panel.get(), panel->findChildByName("OkButton", 0)));
    EXPECT_TRUE(keyUp(panel.get(), VirtualKeyEscape));
    for (int i = 0; i < 4; ++i) world.step(1000);
    // With the comic unusable, closing lands two links below the play screen (past Loading) on the
    // second map scene. Afterwards Space is no longer handled.
    EXPECT_EQ(world.current(), "Extra");                               // two links down
    EXPECT_EQ(linesOf(logs, "Unable to load scene file").size(), 1u);  // closed once
    EXPECT_FALSE(keyUp(panel.get(), VirtualKeySpace));
}

namespace {

// Builds the mini-game results panel with a time row, a score row, a done text and an OK button.
CRefPtr<GMiniCompletedScene> makeMiniCompleted(ShellWorld& world) {
    auto panel = makeRef<GMiniCompletedScene>(world.context("MiniCompleted"));
    panel->setNameId(id("MiniCompleted"));
    addTransitionStates(panel.get());
    BaseNode* scene = newNode("Scene", panel.get()).get();
    for (const char* row : {"TimeNode", "ScoreNode"}) addText(newNode(row, scene).get(), "Text");
    addText(scene, "DoneText");
    addControl<ButtonNode>(scene, "OkButton", 400, 600);
    panel->onLoaded();
    return panel;
}

}  // namespace

// The result code 77 is kept as given. The fanfare plays on entry and both figures start at zero.
// The done text greets the player by name.
TEST(MiniCompleted, TimeAndScoreCountUpTogether) {
    for (s32 score : {4000, 0}) {
        SCOPED_TRACE(score);
        SavedPlayers players;
        players.add({L"Zoë"}, true);
        PanelWorld world;
        world.stackOf({kind("Mini", GameNodeTypeMiniGameScene)});
        CRefPtr<GMiniCompletedScene> panel = makeMiniCompleted(world);
        panel->setResults(77, 120000, score);
        world.open(panel.get());
        EXPECT_EQ(panel->getResultCode(), 77);
        EXPECT_EQ(world.started("AchievementUnlocked"), 1u);
        EXPECT_EQ(textOf(panel->getTimeText()), "- Time: 00:00");
        EXPECT_EQ(textOf(panel->getScoreText()), "- Score: 0");
        EXPECT_EQ(textOf(panel->getDoneText()), "Well done, Zoë!");
        for (int i = 0; i < 4; ++i) world.step(30);  // the pause
        ASSERT_EQ(panel->getCountPhase(), 2);
        // After the pause, 660 ms of counting show 120000 * 0.75 * 0.66 = 59400 ms, shown as
        // 00:59. About 720 ms later the count has ended on 02:00 and the full score, even when the
        // score is 0.
        for (int i = 0; i < 22; ++i) world.step(30);  // 660 ms: about half
        EXPECT_NEAR(panel->getShownTime(), 120000.0f * 0.75f * 0.66f, 1.0f);
        EXPECT_EQ(textOf(panel->getTimeText()), "- Time: 00:59");
        for (int i = 0; i < 24; ++i) world.step(30);
        EXPECT_EQ(panel->getCountPhase(), 0);
        EXPECT_EQ(textOf(panel->getTimeText()), "- Time: 02:00");
        EXPECT_EQ(textOf(panel->getScoreText()), score ? "- Score: 4,000" : "- Score: 0");
    }
}

// Below the mini-game are Loading, Map and Menu. Closing 30 ms into the count still leaves at
// once.
TEST(MiniCompleted, ClosingGoesBackTwoLinksOnceAndClearsTheWorldLayer) {
    PanelWorld world;
    world.stackOf({kind("Menu", GameNodeTypeMainMenuScene), kind("Map", GameNodeTypeMapScene),
                   kind("Loading", GameNodeTypeLoadingLevelScene),
                   kind("Mini", GameNodeTypeMiniGameScene)});
    CRefPtr<GMiniCompletedScene> panel = makeMiniCompleted(world);
    panel->setResults(0, 1000, 10);
    world.open(panel.get());
    world.step(30);  // closing during the count leaves at once
    // Both Enter and the queued OK are handled, and the world layer is cleared. The panel ends on
    // Map, two links below the mini-game, so it closed once and not twice.
    EXPECT_TRUE(keyUp(panel.get(), VirtualKeyEnter));
    EXPECT_TRUE(press(panel.get(), panel->findChildByName("OkButton", 0)));
    EXPECT_TRUE(world.layerCleared());
    EXPECT_EQ(world.transition(), "NavBackFrom>NavBackTo");
    for (int i = 0; i < 4; ++i) world.step(1000);
    EXPECT_EQ(world.current(), "Map");
}
