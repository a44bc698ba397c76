// The walk files: the header, the steps and their mistakes, and the profile a header writes.

#include <gtest/gtest.h>

#include "tests/game/autoplay/AutoplayTestSupport.h"

using namespace autoplay_test;

// ---- Walk files ----

TEST(WalkFile, HeaderAndStepsAreRead) {
    // The header runs up to the blank line. It holds two players (the first is quoted because it
    // has a space and UTF-8 bytes), an active player, two set values, and the video and display
    // lines. Each step after it keeps its file line number and its text.
    SWalk walk;
    std::string error;
    ASSERT_TRUE(
        parseWalk("# a walk\n"
                  "player \"Zo\xC3\xAB B\"   # the first player is active\n"
                  "player Max\n"
                  "active Max\n"
                  "set Max int LevelIndex 3\n"
                  "set common bool WindowsCursor true\n"
                  "video opengl\n"
                  "display windowed\n"
                  "\n"
                  "wait scene GLogosScene\n"
                  "anytime click Scene/Logo2 at 10.5 -2\n"
                  "drag Knob to Slider at 100 5\n"
                  "key ctrl+shift+S\n"
                  "text \"say \\\"hi\\\"\"\n"
                  "expect log \"Scene entered\" \"GIntroScene\"\n"
                  "expect visible Logo1 no\n"
                  "shot notblank unlike Logo2 varied area 0 0 10 10 save logos\n"
                  "shot unlike varied Logo1\n"
                  "expect cursor visible\n"
                  "expect cursor hidden\n"
                  "expect opened \"scenes/A.oscn\"\n"
                  "back GMainMenuScene\n"
                  "quit 0\n",
                  walk, error))
        << error;
    // Header lines become profile data, not steps; the quoted name loses its quotes and keeps its
    // UTF-8 bytes as they are.
    ASSERT_EQ(walk.profile.players.size(), 2u);
    EXPECT_EQ(walk.profile.players[0], "Zo\xC3\xAB B");
    EXPECT_EQ(walk.profile.active, "Max");
    // There are four values: the two set lines in their order, then one for "video opengl" and one
    // for "display windowed". The video line goes in under the key VideoDriver with the text "3".
    ASSERT_EQ(walk.profile.values.size(), 4u);
    EXPECT_EQ(walk.profile.values[0].profile, "Max");
    EXPECT_EQ(walk.profile.values[1].profile, "");  // the common profile
    EXPECT_EQ(walk.profile.values[2].key, "VideoDriver");
    EXPECT_EQ(walk.profile.values[2].value, "3");
    EXPECT_EQ(walk.profile.values[3].value, "false");

    ASSERT_EQ(walk.steps.size(), 14u);
    EXPECT_EQ(walk.steps[0].kind, EStepKind::WaitScene);
    EXPECT_EQ(walk.steps[0].line, 10);
    EXPECT_EQ(walk.steps[0].text, "wait scene GLogosScene");
    const SWalkStep& click = walk.steps[1];
    // The anytime prefix is a flag on the step, not part of its kind; "at 10.5 -2" gives the
    // target a point, here with a fraction and a negative number.
    EXPECT_TRUE(click.anytime);
    EXPECT_EQ(click.target.path, "Scene/Logo2");
    EXPECT_TRUE(click.target.hasPoint);
    EXPECT_FLOAT_EQ(click.target.x, 10.5f);
    EXPECT_FLOAT_EQ(click.target.y, -2.0f);
    // In a drag the path before "to" is the start and the path after it is the end; the "at" that
    // follows the end gives the start no point.
    EXPECT_EQ(walk.steps[2].to.path, "Slider");
    EXPECT_FALSE(walk.steps[2].target.hasPoint);
    // Inside a quoted word, \" stands for a quote, so the typed text holds both quotes.
    EXPECT_EQ(walk.steps[4].name, "say \"hi\"");
    // The second quoted word of "expect log" is its hint. It is kept in value with hasValue set,
    // so the runner can tell a hint from none.
    EXPECT_EQ(walk.steps[5].value, "GIntroScene");
    EXPECT_TRUE(walk.steps[5].hasValue);
    // "no" clears flag.
    EXPECT_FALSE(walk.steps[6].flag);
    const SShotChecks& shot = walk.steps[7].shot;
    EXPECT_TRUE(shot.notBlank);
    // "unlike" followed by a node path compares only inside that node's region. "varied area 0 0
    // 10 10" is a region given by numbers rather than a node, and x2 is the third of those
    // numbers.
    EXPECT_TRUE(shot.unlikeInRegion);
    EXPECT_EQ(shot.unlikeRegion.path, "Logo2");
    ASSERT_EQ(shot.varied.size(), 1u);
    EXPECT_TRUE(shot.varied[0].isArea);
    EXPECT_FLOAT_EQ(shot.varied[0].x2, 10.0f);
    EXPECT_EQ(shot.save, "logos");
    // Here "unlike" is followed by the check word "varied", so it gets no region and "varied"
    // takes Logo1.
    EXPECT_TRUE(walk.steps[8].shot.unlike);  // over the whole frame
    EXPECT_FALSE(walk.steps[8].shot.unlikeInRegion);
    EXPECT_EQ(walk.steps[8].shot.varied[0].path, "Logo1");
    // "expect cursor visible" and "expect cursor hidden" share one kind and are told apart by
    // flag.
    EXPECT_EQ(walk.steps[9].kind, EStepKind::ExpectCursor);
    EXPECT_TRUE(walk.steps[9].flag);
    EXPECT_EQ(walk.steps[10].kind, EStepKind::ExpectCursor);
    EXPECT_FALSE(walk.steps[10].flag);
    // The quotes around the file name are dropped in name.
    EXPECT_EQ(walk.steps[11].kind, EStepKind::ExpectOpened);
    EXPECT_EQ(walk.steps[11].name, "scenes/A.oscn");
    // "back" keeps in name the scene class it returns to.
    EXPECT_EQ(walk.steps[12].kind, EStepKind::Back);
    EXPECT_EQ(walk.steps[12].name, "GMainMenuScene");
}

TEST(WalkFile, AWalkMayKeepTheProfileAndEndWithTheGameEndingByItself) {
    SWalk walk;
    std::string error;
    // "profile kept" is a header line, so only the wait and ended lines become steps. ended may
    // close a walk in place of quit and keeps its exit code in number.
    ASSERT_TRUE(parseWalk("profile kept\nwait scene A\nended 0\n", walk, error)) << error;
    EXPECT_TRUE(walk.profile.kept);
    EXPECT_FALSE(walk.profile.noDataHome);
    // Without a seed line the walk is not seeded.
    EXPECT_FALSE(walk.seeded);
    ASSERT_EQ(walk.steps.size(), 2u);
    EXPECT_EQ(walk.steps[1].kind, EStepKind::Ended);
    EXPECT_EQ(walk.steps[1].number, 0);
}

TEST(WalkFile, AWalkMayRunWithoutADataHome) {
    SWalk walk;
    std::string error;
    // Each profile word sets its own flag and leaves the other clear.
    ASSERT_TRUE(parseWalk("profile none\nwait scene A\nquit 0\n", walk, error)) << error;
    EXPECT_TRUE(walk.profile.noDataHome);
    EXPECT_FALSE(walk.profile.kept);
}

TEST(WalkFile, TheDiskFillsAndTheSavedFileIsRead) {
    SWalk walk;
    std::string error;
    // disk lines are steps, not header lines, so they count among the five steps and may stand
    // anywhere among the others.
    ASSERT_TRUE(parseWalk("disk full\nexpect saved Scores \"1;2\"\ndisk room\ndisk readonly\n"
                          "quit 0\n",
                          walk, error))
        << error;
    ASSERT_EQ(walk.steps.size(), 5u);
    EXPECT_EQ(walk.steps[0].kind, EStepKind::Disk);
    // "full" and "readonly" set flag and "room" clears it; the word itself stays in value, which
    // the runner uses to pick the disk state.
    EXPECT_TRUE(walk.steps[0].flag);
    EXPECT_EQ(walk.steps[0].value, "full");
    EXPECT_EQ(walk.steps[1].kind, EStepKind::ExpectSaved);
    EXPECT_EQ(walk.steps[1].name, "Scores");
    // The quoted value loses its quotes; the semicolon inside it is kept.
    EXPECT_EQ(walk.steps[1].value, "1;2");
    EXPECT_EQ(walk.steps[2].kind, EStepKind::Disk);
    EXPECT_FALSE(walk.steps[2].flag);
    EXPECT_EQ(walk.steps[2].value, "room");
    EXPECT_EQ(walk.steps[3].kind, EStepKind::Disk);
    EXPECT_TRUE(walk.steps[3].flag);
    EXPECT_EQ(walk.steps[3].value, "readonly");
}

TEST(WalkFile, TheHeaderMaySeedTheRandomGenerator) {
    SWalk walk;
    std::string error;
    // seed is a header line, so the player and seed lines come before the wait and do not count as
    // steps.
    ASSERT_TRUE(parseWalk("player Ann\nseed 42\nwait scene A\nquit 0\n", walk, error)) << error;
    EXPECT_TRUE(walk.seeded);
    // 42 is kept as an unsigned number; the mistakes below show that -1 and a missing number are
    // refused.
    EXPECT_EQ(walk.seed, 42u);
    EXPECT_EQ(walk.steps.size(), 2u);
}

TEST(WalkFile, MistakesAreReportedWithTheirLine) {
    // Each case is a whole walk text and the exact error expected. Errors about a single line
    // begin with "line N:". The checks of the walk as a whole (the closing step, and the players
    // named by set and active) carry no line.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "the walk must end with quit or ended"},
        {"wait scene A\n", "the walk must end with quit or ended"},
        {"quit 0\nwait scene A\n", "line 2: nothing may follow quit or ended"},
        {"ended 0\nquit 0\n", "line 2: nothing may follow quit or ended"},
        {"ended\n", "line 1: ended CODE"},
        {"profile new\nquit 0\n", "line 1: profile kept|none"},
        {"wait scene A\nplayer Ann\nquit 0\n", "line 2: the header comes before the steps"},
        {"jump A\nquit 0\n", "line 1: unknown step \"jump\""},
        {"click\nquit 0\n", "line 1: a node path is missing"},
        {"click A at 1\nquit 0\n", "line 1: \"at\" needs two numbers"},
        {"click A B\nquit 0\n", "line 1: extra words; use: click|hover PATH [at X Y]"},
        {"text \"open\nquit 0\n", "line 1: a quote is not closed"},
        {"wait time -5\nquit 0\n",
         "line 1: wait scene CLASS [dismissing CLASS] | wait minigame | wait time MS"},
        {"expect visible A maybe\nquit 0\n", "line 1: yes or no"},
        {"expect visible A no at B\nquit 0\n",
         "line 1: expect visible PATH yes|no [in CLASS]"},
        {"expect cursor shown\nquit 0\n", "line 1: visible, hidden or system"},
        {"back\nquit 0\n", "line 1: back CLASS"},
        {"shot sharp\nquit 0\n", "line 1: unknown shot check \"sharp\""},
        {"shot blank notblank\nquit 0\n", "line 1: a blank shot has no varied pixels"},
        {"shot save a/b\nquit 0\n", "line 1: save NAME (a file name)"},
        {"quit zero\n", "line 1: quit CODE"},
        {"set Ann int X 1\nquit 0\n", "\"set\" names \"Ann\", which is not a player of the header"},
        {"player Ann\nactive Bob\nquit 0\n",
         "the active player \"Bob\" is not a player of the header"},
        {"set common long X 1\nquit 0\n", "line 1: the type is int, bool, float or string"},
        {"display big\nquit 0\n", "line 1: display windowed|fullscreen"},
        {"seed -1\nquit 0\n", "line 1: seed N"},
        {"seed\nquit 0\n", "line 1: seed N"},
        {"wait scene A\nseed 3\nquit 0\n", "line 2: the header comes before the steps"},
        {"note\nquit 0\n", "line 1: note PATH"},
        {"short now\nquit 0\n", "line 1: short takes nothing"},
        {"full:\nquit 0\n", "line 1: \"full:\" needs a step"},
        {"short: quit 0\n", "line 1: \"short:\" cannot lead quit, ended or short"},
        {"minigame play\nquit 0\n", "line 1: minigame brief|win|lose"},
        {"minigame\nquit 0\n", "line 1: minigame brief|win|lose"},
        {"expect profile Scores matches \"(1\"\nquit 0\n",
         "line 1: \"(1\" is not a regular expression"},
        {"expect node A B\nquit 0\n",
         "line 1: expect text PATH [matches] \"TEXT\" | changed PATH | node CLASS KEY \"VALUE\" | "
         "visible PATH yes|no [in CLASS] | enabled PATH yes|no [in CLASS] | log \"TEXT\" "
         "[\"HINT\"] | profile KEY "
         "[matches] \"VALUE\" | setting KEY \"VALUE\" | title \"TEXT\" | cursor visible|hidden | "
         "opened \"FILE\" | quiet | state PATH \"STATE\" | drawn PATH [in CLASS] [uncovered] | "
         "saved KEY \"VALUE\" | clock \"MM:SS\""},
        {"disk\nquit 0\n", "line 1: disk full|readonly|room"},
        {"disk empty\nquit 0\n", "line 1: disk full|readonly|room"},
    };
    // A fresh walk and error for each case, so one case's leftovers cannot make the next pass; the
    // walk text is printed with any failure to name the case.
    for (const auto& c : cases) {
        SWalk walk;
        std::string error;
        EXPECT_FALSE(parseWalk(c.text, walk, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// "expect visible" and "expect enabled" look below the top scene, or with "in CLASS" below the
// scene of that class on the stack (a play screen under its results).
TEST(WalkFile, VisibleAndEnabledBelowASceneOfTheStack) {
    // The first step looks for its node below GGamePlayScene. The second has no "in CLASS" and
    // keeps an empty name, which the runner takes as the top scene.
    SWalk walk;
    std::string error;
    ASSERT_TRUE(parseWalk("expect visible ObjectiveHintWindow no in GGamePlayScene\n"
                          "expect enabled Scene/OkButton yes\n"
                          "quit 0\n",
                          walk, error))
        << error;
    ASSERT_EQ(walk.steps.size(), 3u);
    EXPECT_EQ(walk.steps[0].kind, EStepKind::ExpectVisible);
    EXPECT_EQ(walk.steps[0].target.path, "ObjectiveHintWindow");
    EXPECT_FALSE(walk.steps[0].flag);
    EXPECT_EQ(walk.steps[0].name, "GGamePlayScene");
    EXPECT_EQ(walk.steps[1].kind, EStepKind::ExpectEnabled);
    EXPECT_TRUE(walk.steps[1].flag);
    EXPECT_EQ(walk.steps[1].name, "");
}

// The mini-game steps and the expectations of a pattern.
TEST(WalkFile, MiniGameStepsAndPatterns) {
    SWalk walk;
    std::string error;
    ASSERT_TRUE(
        parseWalk("minigame brief\n"
                  "minigame win\n"
                  "minigame lose\n"
                  "expect profile Times matches \"([0-9]+;)*[0-9]+\"\n"
                  "expect text Scene/TimeText matches \"0[0-9]:[0-5][0-9]\"\n"
                  "expect text Scene/ScoreText \"matches\"\n"
                  "quit 0\n",
                  walk, error))
        << error;
    ASSERT_EQ(walk.steps.size(), 7u);
    // The three mini-game goals share one kind and differ only by name.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(walk.steps[i].kind, EStepKind::MiniGame);
    EXPECT_EQ(walk.steps[0].name, "brief");
    EXPECT_EQ(walk.steps[1].name, "win");
    EXPECT_EQ(walk.steps[2].name, "lose");
    EXPECT_EQ(walk.steps[3].kind, EStepKind::ExpectProfile);
    // The word "matches" before the quoted value sets pattern, and the value keeps the regular
    // expression as written.
    EXPECT_TRUE(walk.steps[3].pattern);
    EXPECT_EQ(walk.steps[3].name, "Times");
    EXPECT_EQ(walk.steps[3].value, "([0-9]+;)*[0-9]+");
    EXPECT_EQ(walk.steps[4].kind, EStepKind::ExpectText);
    EXPECT_TRUE(walk.steps[4].pattern);
    EXPECT_EQ(walk.steps[4].target.path, "Scene/TimeText");
    // A text that reads "matches" is a plain value.
    EXPECT_FALSE(walk.steps[5].pattern);
    EXPECT_EQ(walk.steps[5].value, "matches");
}

TEST(WalkFile, KeyStrokesAndTypedText) {
    // Each case gives the key text, whether it parses, the three modifiers expected and the SDL
    // keycode. "ctrl++" takes its last + as the key, Kp names keypad keys, and an unknown modifier
    // or key name fails.
    const struct {
        const char* text;
        bool ok, shift, control, alt;
        int32_t key;
    } cases[] = {
        {"Escape", true, false, false, false, SDLK_ESCAPE},
        {"return", true, false, false, false, SDLK_RETURN},
        {"A", true, false, false, false, SDLK_a},
        {"ctrl+shift+S", true, true, true, false, SDLK_s},
        {"alt+F4", true, false, false, true, SDLK_F4},
        {"ctrl++", true, false, true, false, SDLK_PLUS},
        {"KpPlus", true, false, false, false, SDLK_KP_PLUS},
        {"shift+KpMultiply", true, true, false, false, SDLK_KP_MULTIPLY},
        {"hyper+A", false, false, false, false, 0},
        {"Bogus", false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SKeyStroke stroke;
        std::string error;
        // A fresh stroke each time; a failing case moves on without its stroke being looked at.
        EXPECT_EQ(parseKeyStroke(c.text, stroke, error), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(stroke.keycode, c.key) << c.text;
        EXPECT_EQ(stroke.shift, c.shift) << c.text;
        EXPECT_EQ(stroke.control, c.control) << c.text;
        EXPECT_EQ(stroke.alt, c.alt) << c.text;
    }
    std::vector<char32_t> points;
    // Z and o, then a two-byte sequence (U+00EB), a three-byte one (U+20AC) and a four-byte one
    // (U+1F642).
    ASSERT_TRUE(decodeUtf8("Zo\xC3\xAB\xE2\x82\xAC\xF0\x9F\x99\x82", points));
    EXPECT_EQ(points, (std::vector<char32_t>{U'Z', U'o', 0xEB, 0x20AC, 0x1F642}));
    // Each bad input breaks UTF-8 in one way: a lead byte with nothing after it, a byte that never
    // starts a sequence, a three-byte sequence cut short, a following byte that is not 10xxxxxx,
    // and an encoded UTF-16 surrogate.
    for (const char* bad : {"\xC3", "\xFF", "\xE2\x82", "\xC3\x28", "\xED\xA0\x80"})
        EXPECT_FALSE(decodeUtf8(bad, points));
}

// ---- The profile file of a walk's header ----

TEST(WalkProfiles, TheHeaderIsWrittenAsTheGameReadsItBack) {
    test::LogCapture logs;
    // The folder is named after the process id, so two test processes running at once use
    // different folders.
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("brasquel-walk-profiles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    // Set with overwrite before the device is created, so the device is made while XDG_DATA_HOME
    // names this folder.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    IDevice* device = createDevice(SDeviceParameters());
    ASSERT_NE(device, nullptr);
    SWalk walk;
    std::string error;
    // The header gives two players with the second active, one value of each type and the video
    // driver; quit closes the walk, which parseWalk requires.
    ASSERT_TRUE(parseWalk(
        "player Ann\nplayer \"Zo\xC3\xAB\"\nactive \"Zo\xC3\xAB\"\n"
        "set \"Zo\xC3\xAB\" int MaxUnlockedLevelIndex 9\nset Ann string Scores 10;20\n"
        "set Ann float MusicVolume 12.5\nset common bool VSync false\nvideo opengl\nquit 0\n",
        walk, error))
        << error;
    // The profile is written to disk through the device, and the manager is then asked to load
    // that file as the game would.
    ASSERT_TRUE(writeWalkProfiles(walk.profile, device, error)) << error;
    CProfileManager& profiles = CProfileManager::instance();
    EXPECT_EQ(profiles.getProfileCount(), 0u);  // forgotten: the game reads them from the file
    ASSERT_TRUE(profiles.load());
    ASSERT_EQ(profiles.getProfileCount(), 2u);
    CProfile* active = profiles.getActiveProfile();
    ASSERT_NE(active, nullptr);
    // The active player is the second one, and its name is read back from UTF-8 into a wide
    // string.
    EXPECT_EQ(active->getName(), stringw(L"Zo\u00eb"));
    EXPECT_EQ(active->getInt("MaxUnlockedLevelIndex"), 9);
    EXPECT_EQ(active->getInt("LevelIndex"), -1);  // the new-profile defaults
    // Index 0 is Ann, the first player line of the header.
    CProfile* ann = profiles.getProfile(0);
    EXPECT_EQ(ann->getString("Scores"), stringc("10;20"));
    EXPECT_FLOAT_EQ(ann->getFloat("MusicVolume"), 12.5f);
    EXPECT_FALSE(profiles.getCommonProfile()->getBool("VSync"));
    // "video opengl" lands in the common profile as the DriverOpenGL value.
    EXPECT_EQ(profiles.getCommonProfile()->getInt("VideoDriver"), DriverOpenGL);

    // Values that cannot be read are refused.
    ASSERT_TRUE(parseWalk("player Ann\nset Ann int LevelIndex three\nquit 0\n", walk, error));
    // parseWalk takes the value as text; only writing it checks it against the int type.
    EXPECT_FALSE(writeWalkProfiles(walk.profile, device, error));
    EXPECT_EQ(error, "not an int: three");
    while (profiles.getProfileCount() > 0) profiles.removeProfile(0);
    // The profiles were removed above, so the singleton manager holds none after this test; then
    // the device is dropped and the temporary folder deleted.
    device->drop();
    std::filesystem::remove_all(data);
}
