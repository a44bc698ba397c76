// Whole walks run on a real window against scenes of the test (the game's own scenes are driven
// by the walks of tests/game/walks/).

#include <gtest/gtest.h>

#include "tests/game/autoplay/AutoplayTestSupport.h"

using namespace autoplay_test;

// ---- Whole walks on a real window ----

// A click lands on the design point the walk names, through the screen fit of the live window:
// the identity at 1024 x 768, bars left and right at 1280 x 720, a stretch at 1280 x 1024 in
// full screen.
TEST(LiveWalk, ClicksLandOnTheirDesignPointThroughTheScreenFit) {
    const struct {
        s32 width, height;
        bool fullscreen;
    } screens[] = {{1024, 768, false}, {1280, 720, false}, {1280, 1024, true}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        LiveWindow window(s.width, s.height, s.fullscreen);
        REQUIRE_WINDOW(window);
        CRefPtr<TestScene> scene = makeTestScene("Board");
        ProbeControl* probe = addProbe(scene.get(), "Target", 100, 200, 300, 150);
        window.scenes->setScene(scene.get());
        CRefPtr<CWalkRunner> runner = window.run(
            "wait scene TestScene\n"
            "click Target at 10 20\n"
            "click Target\n"
            "quit 0\n");
        ASSERT_FALSE(runner->hasFailed()) << runner->getFailure();
        const dimension2di& screen = window.device->getVideoDriver()->getScreenSize();
        EXPECT_EQ(screen.Width, s.width);
        EXPECT_EQ(screen.Height, s.height);
        const SScreenFit& fit = window.frames->fit;
        EXPECT_EQ(fit.stretched, s.height != 720);  // near the design's ratio: stretched
        EXPECT_EQ(fit.positionX, s.width == 1280 && s.height == 720 ? 160 : 0);  // the left bar

        std::vector<SPointerRecord> downs;
        for (const SPointerRecord& r : probe->pointer)
            if (r.type == EventMouseLeftDown) downs.push_back(r);
        ASSERT_EQ(downs.size(), 2u);
        const struct {
            f32 x, y;  // in the probe
        } points[] = {{10, 20}, {150, 75}};
        for (int i = 0; i < 2; ++i) {
            const f32 wx = static_cast<f32>(fit.positionX) + (100 + points[i].x) * fit.scaleX;
            const f32 wy = static_cast<f32>(fit.positionY) + (200 + points[i].y) * fit.scaleY;
            EXPECT_NEAR(downs[static_cast<size_t>(i)].x, wx, 1.0f) << i;
            EXPECT_NEAR(downs[static_cast<size_t>(i)].y, wy, 1.0f) << i;
            EXPECT_NEAR(downs[static_cast<size_t>(i)].local.X, points[i].x, 1.5f) << i;
            EXPECT_NEAR(downs[static_cast<size_t>(i)].local.Y, points[i].y, 1.5f) << i;
        }
        EXPECT_EQ(runner->getExpectedExitCode(), 0);
    }
}

// Steps wait for the switch between two scenes to end: the click on the new scene's probe (a
// node of the same name is in the old scene too) comes only after the new scene has entered.
TEST(LiveWalk, NoStepActsWhileAScreenSwitchRuns) {
    LiveWindow window(1024, 768, false);
    REQUIRE_WINDOW(window);
    CRefPtr<TestScene> first = makeTestScene("First");
    CRefPtr<TestScene> second = makeTestScene("Second");
    giveStates(first.get(), 100, 700);
    giveStates(second.get(), 700, 100);
    first->next = second.get();
    ProbeControl* old = addProbe(first.get(), "Target", 100, 100, 200, 100);
    ProbeControl* target = addProbe(second.get(), "Target", 500, 400, 200, 100);
    window.scenes->setScene(first.get());
    CRefPtr<CWalkRunner> runner = window.run(
        "wait scene TestScene\n"
        "key Space\n"
        "click Target\n"
        "shot notblank varied Target\n"
        "quit 0\n");
    ASSERT_FALSE(runner->hasFailed()) << runner->getFailure();
    EXPECT_EQ(window.scenes->getCurrentScene(), second.get());
    std::vector<SPointerRecord> downs;
    for (const SPointerRecord& r : target->pointer)
        if (r.type == EventMouseLeftDown) downs.push_back(r);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_FALSE(downs[0].switchRunning);
    for (const SPointerRecord& r : old->pointer) EXPECT_NE(r.type, EventMouseLeftDown);
    ASSERT_FALSE(first->keys.empty());
    EXPECT_EQ(first->keys[0].key, kVirtualKeySpace);
}

// A step that never comes true fails the walk with the step, the top scene and its named nodes.
TEST(LiveWalk, AFailingStepPrintsTheStepAndTheTree) {
    LiveWindow window(1024, 768, false);
    REQUIRE_WINDOW(window);
    CRefPtr<TestScene> scene = makeTestScene("Board");
    BaseNode* panel = test::newNode("Panel", scene.get()).get();
    addProbe(panel, "Target", 100, 200, 300, 150);
    window.scenes->setScene(scene.get());
    SRunnerOptions options;
    options.stepGameTimeoutMs = 300;
    CRefPtr<CWalkRunner> runner = window.run(
        "wait scene TestScene\n"
        "\n"
        "expect text Target \"something else\"  # it says ready\n"
        "quit 0\n",
        options);
    ASSERT_TRUE(runner->hasFailed());
    EXPECT_TRUE(runner->isFinished());
    const std::string& failure = runner->getFailure();
    EXPECT_NE(
        failure.find("failed at line 3: expect text Target \"something else\"  # it says ready"),
        std::string::npos)
        << failure;
    EXPECT_NE(failure.find("ms of game time"), std::string::npos) << failure;
    EXPECT_NE(failure.find("its text is \"ready\""), std::string::npos) << failure;
    EXPECT_NE(failure.find("Top scene: TestScene \"Board\", no switch running"), std::string::npos)
        << failure;
    EXPECT_NE(
        failure.find(
            "Board/Panel/Target [ProbeControl] visible enabled (100,200)-(400,350) text=\"ready\""),
        std::string::npos)
        << failure;
    EXPECT_NE(window.output.find(failure), std::string::npos);  // printed as well
    EXPECT_EQ(runner->getStepIndex(), 1u);
}

// A text that must change from the one noted before it, a property of a node found by its class,
// and the walk's short form, which ends at its "short" step while the full form goes on past it.
TEST(LiveWalk, ChangedTextsAndTheShortForm) {
    const char* walkText =
        "wait scene TestScene\n"
        "note Target\n"
        "click Target\n"
        "expect changed Target\n"
        "expect text Target \"lit\"\n"
        "expect node ProbeControl Text \"lit\"\n"
        "full: click Target\n"
        "full: expect text Target \"ready\"\n"
        "short: expect text Target \"lit\"\n"
        "short\n"
        "click Target\n"
        "expect changed Target\n"
        "quit 3\n";
    for (const bool shortForm : {true, false}) {
        SCOPED_TRACE(shortForm ? "short form" : "full form");
        LiveWindow window(1024, 768, false);
        REQUIRE_WINDOW(window);
        CRefPtr<TestScene> scene = makeTestScene("Board");
        ProbeControl* target = addProbe(scene.get(), "Target", 100, 100, 200, 100);
        window.scenes->setScene(scene.get());
        SRunnerOptions options;
        options.shortForm = shortForm;
        CRefPtr<CWalkRunner> runner = window.run(walkText, options);
        ASSERT_FALSE(runner->hasFailed()) << runner->getFailure();
        EXPECT_EQ(runner->getExpectedExitCode(), shortForm ? 0 : 3);
        // One click in the short form; in the full form the full-form click and the one after
        // the short form's end as well.
        size_t presses = 0;
        for (const SPointerRecord& r : target->pointer)
            presses += r.type == EventMouseLeftDown ? 1 : 0;
        EXPECT_EQ(presses, shortForm ? 1u : 3u);
        EXPECT_TRUE(target->lit);
    }

    // A text that stays as noted, and a path never noted, fail with the reason.
    const struct {
        const char* walk;
        const char* reason;
    } failures[] = {
        {"wait scene TestScene\nnote Target\nexpect changed Target\nquit 0\n",
         "its text is \"ready\", as noted before"},
        {"wait scene TestScene\nexpect changed Target\nquit 0\n",
         "no text was noted for \"Target\" before"},
        {"wait scene TestScene\nexpect node ProbeControl Text \"gone\"\nquit 0\n",
         "its Text is \"ready\""},
        {"wait scene TestScene\nexpect node TextNode Text \"x\"\nquit 0\n",
         "no TextNode with a property Text below the top scene"},
    };
    for (const auto& c : failures) {
        LiveWindow window(1024, 768, false);
        REQUIRE_WINDOW(window);
        CRefPtr<TestScene> scene = makeTestScene("Board");
        addProbe(scene.get(), "Target", 100, 100, 200, 100);
        window.scenes->setScene(scene.get());
        SRunnerOptions options;
        options.stepGameTimeoutMs = 300;
        CRefPtr<CWalkRunner> runner = window.run(c.walk, options);
        ASSERT_TRUE(runner->hasFailed()) << c.walk;
        EXPECT_NE(runner->getFailure().find(c.reason), std::string::npos) << runner->getFailure();
    }
}

// Keys, typed text (any code point), the focus, pointer moves and drags, log lines, game time
// and shots, all through the window system's queue.
TEST(LiveWalk, KeysTextFocusPointerLogAndShots) {
    LiveWindow window(1024, 768, false);
    REQUIRE_WINDOW(window);
    CRefPtr<TestScene> scene = makeTestScene("Board");
    ProbeControl* target = addProbe(scene.get(), "Target", 100, 100, 200, 100);
    ProbeControl* other = addProbe(scene.get(), "Other", 600, 100, 200, 100);
    window.scenes->setScene(scene.get());
    const u32 before = window.device->getTimer()->getTime();
    CRefPtr<CWalkRunner> runner = window.run(
        "wait scene TestScene\n"
        "text \"Zo\xC3\xAB\xE2\x82\xAC!\"\n"
        "key ctrl+shift+S\n"
        "keydown Escape\n"
        "keyup Escape\n"
        "focus lost\n"
        "expect log \"Application deactivated.\"\n"
        "focus gained\n"
        "expect log \"Application activated.\"\n"
        "hover Other\n"
        "shot notblank varied Target varied Other\n"
        "click Target\n"
        "shot unlike Target\n"
        "drag Target at 5 5 to Other at 50 50\n"
        "wait time 250\n"
        "expect text Other \"ready\"\n"
        "expect visible Other yes\n"
        "expect enabled Other yes\n"
        "quit 3\n");
    ASSERT_FALSE(runner->hasFailed()) << runner->getFailure();
    EXPECT_EQ(runner->getExpectedExitCode(), 3);
    EXPECT_GE(window.device->getTimer()->getTime() - before, 250u);

    // The typed characters come as key downs carrying them, each followed by its key up.
    std::u32string typed;
    const std::vector<SKeyRecord>& keys = scene->keys;
    size_t i = 0;
    for (; i + 1 < keys.size() && typed.size() < 5; i += 2) {
        EXPECT_TRUE(keys[i].down);
        EXPECT_FALSE(keys[i + 1].down);
        EXPECT_EQ(keys[i].character, keys[i + 1].character);
        typed += static_cast<char32_t>(keys[i].character);
    }
    EXPECT_EQ(typed, U"Zo\u00eb\u20ac!");
    EXPECT_TRUE(keys[0].shift);  // a capital
    // Control and shift, then S with both, and the releases.
    ASSERT_GE(keys.size(), i + 8);
    EXPECT_EQ(keys[i].key, kVirtualKeyControl);
    EXPECT_EQ(keys[i + 1].key, kVirtualKeyShift);
    EXPECT_EQ(keys[i + 2].key, kVirtualKeyS);
    EXPECT_TRUE(keys[i + 2].down && keys[i + 2].control && keys[i + 2].shift);
    EXPECT_FALSE(keys[i + 3].down);
    EXPECT_EQ(keys[i + 6].key, kVirtualKeyEscape);
    EXPECT_TRUE(keys[i + 6].down);
    EXPECT_FALSE(keys[i + 7].down);

    // The device's focus messages (the window system may add its own; the walk waited for the
    // device's lines of both).
    const std::vector<bool>& focus = window.frames->focus;
    const auto lost = std::find(focus.begin(), focus.end(), false);
    ASSERT_NE(lost, focus.end());
    EXPECT_NE(std::find(lost, focus.end(), true), focus.end());

    // The hover reached the other probe; the drag was pressed on the target and released over
    // the other.
    ASSERT_FALSE(other->pointer.empty());
    EXPECT_EQ(other->pointer[0].type, static_cast<u32>(EventMouseMove));
    EXPECT_NEAR(other->pointer[0].local.X, 100.0f, 1.5f);
    bool pressed = false, released = false;
    for (const SPointerRecord& r : target->pointer)
        pressed = pressed || r.type == EventMouseLeftDown;
    for (const SPointerRecord& r : other->pointer)
        released = released || r.type == EventMouseLeftUp;
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(released);
    EXPECT_NEAR(other->pointer.back().local.X, 50.0f, 1.5f);
}

// Frames slower than the device lets the game catch up on: each takes this much real time, so
// that on a clock twenty times as fast as real time every turn lags more than 200 ms behind and
// advances the game by one step of 10 ms. Counts the game time the update steps add up to, and
// lights the probe once it reaches the time given.
class SlowFrames : public CEventReceiver {
public:
    static constexpr u32 FrameRealMs = 15;

    SlowFrames(ProbeControl* probe, u64 lightAtMs) : m_probe(probe), m_lightAtMs(lightAtMs) {
        setCategoryMask(CategorySystemFlow);
    }
    bool onEvent(CEvent* event) override {
        if (event->getTypeId() == EventSystemFlowUpdate) {
            gameMs += static_cast<CEventSystemFlowUpdate*>(event)->getElapsed();
            if (m_probe && gameMs >= m_lightAtMs) m_probe->text = L"lit";
        } else if (event->getTypeId() == EventSystemFlowRender) {
            sleepMs(FrameRealMs);
        }
        return false;
    }
    u64 gameMs = 0;

private:
    ProbeControl* m_probe;
    u64 m_lightAtMs;
};

// On a machine that cannot keep up, the device's clock runs far ahead of the game: the walk's
// waits and step limits count the game's own time, so a step the game needs 300 ms for passes
// within a limit of 1000 ms however far the clock has run, "wait time" lasts that much of the
// game, and a step that never comes true still fails once the game has had its limit.
TEST(LiveWalk, WaitsAndLimitsCountTheGameTimeWhileFramesLagBehindTheClock) {
    constexpr u64 ClockFactor = 20;
    constexpr u64 LitAfterMs = 300;
    constexpr u64 WaitMs = 400;
    constexpr u32 LimitMs = 1000;
    constexpr u64 StepMs = 10;
    const struct {
        const char* walk;
        bool passes;
    } cases[] = {
        {"wait scene TestScene\n"
         "expect text Target \"lit\"\n"
         "wait time 400\n"
         "quit 0\n",
         true},
        {"wait scene TestScene\n"
         "expect text Target \"never\"\n"
         "quit 0\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walk);
        LiveWindow window(1024, 768, false, std::make_unique<CScaledClock>(ClockFactor));
        REQUIRE_WINDOW(window);
        CRefPtr<TestScene> scene = makeTestScene("Board");
        ProbeControl* target = addProbe(scene.get(), "Target", 100, 100, 200, 100);
        window.scenes->setScene(scene.get());
        auto slow = makeRef<SlowFrames>(target, LitAfterMs);
        window.device->addEventReceiver(slow.get(), 0);
        SRunnerOptions options;
        options.stepGameTimeoutMs = LimitMs;
        const u32 clockBefore = window.device->getTimer()->getTime();
        CRefPtr<CWalkRunner> runner = window.run(c.walk, options);
        const u64 clockRan = window.device->getTimer()->getTime() - clockBefore;
        window.device->removeEventReceiver(slow.get());

        // The runner counted the same steps; the clock ran on far ahead of them.
        EXPECT_EQ(runner->getGameTimeMs(), slow->gameMs);
        EXPECT_GE(clockRan, 4 * slow->gameMs);
        if (c.passes) {
            ASSERT_FALSE(runner->hasFailed()) << runner->getFailure();
            // The probe lit, then the wait took its whole time.
            EXPECT_GE(slow->gameMs, LitAfterMs + WaitMs);
            EXPECT_LE(slow->gameMs, LitAfterMs + WaitMs + 100 * StepMs);
        } else {
            ASSERT_TRUE(runner->hasFailed());
            const std::string& failure = runner->getFailure();
            EXPECT_NE(failure.find("failed at line 2"), std::string::npos) << failure;
            EXPECT_NE(failure.find("ms of the device's clock"), std::string::npos) << failure;
            // The limit was the game's: it had all of it, and hardly more.
            EXPECT_GT(slow->gameMs, LimitMs);
            EXPECT_LE(slow->gameMs, LimitMs + 100 * StepMs);
        }
    }
}

// Shot checks that fail: a frame like the one before it, and a flat frame that should not be.
TEST(LiveWalk, ShotsThatFailTheirChecks) {
    const struct {
        const char* walk;
        const char* failure;
    } cases[] = {
        {"wait scene TestScene\nshot\nshot unlike Target\nquit 0\n",
         "The shot is like the one before it inside"},
        {"wait scene TestScene\nshot notblank\nquit 0\n", "The shot (1024 x 768) is blank"},
        {"wait scene TestScene\nshot unlike\nquit 0\n",
         "There is no earlier shot to compare the shot with"},
    };
    for (size_t n = 0; n < 3; ++n) {
        LiveWindow window(1024, 768, false);
        REQUIRE_WINDOW(window);
        CRefPtr<TestScene> scene = makeTestScene("Board");
        if (n == 0) addProbe(scene.get(), "Target", 100, 100, 200, 100);
        window.scenes->setScene(scene.get());
        CRefPtr<CWalkRunner> runner = window.run(cases[n].walk);
        ASSERT_TRUE(runner->hasFailed()) << cases[n].walk;
        EXPECT_NE(runner->getFailure().find(cases[n].failure), std::string::npos)
            << runner->getFailure();
    }
}

// "back" presses Escape only when another scene is on top, and waits for the scene named.
TEST(LiveWalk, BackLeavesTheSceneOnTopWithEscape) {
    class OtherScene : public TestScene {
    public:
        using TestScene::TestScene;
        const stringw& getClassName() const override {
            static const stringw name(L"OtherScene");
            return name;
        }
        bool onKeyDown(CEvent* event) override {
            const bool consumed = TestScene::onKeyDown(event);
            if (static_cast<CEventKeyboardKey*>(event)->getKey() == VirtualKeyEscape && back &&
                getSceneManager())
                getSceneManager()->switchScene(this, back);
            return consumed;
        }
        SceneNode* back = nullptr;
    };
    LiveWindow window(1024, 768, false);
    REQUIRE_WINDOW(window);
    CRefPtr<TestScene> first = makeTestScene("First");
    auto other = makeRef<OtherScene>(CCreationContext());
    other->setNameId(test::id("Other"));
    other->setBounds(1024, 768);
    // Escape leads to a scene of the first one's class.
    CRefPtr<TestScene> last = makeTestScene("Last");
    giveStates(first.get(), 100, 100);
    giveStates(other.get(), 100, 100);
    giveStates(last.get(), 100, 100);
    first->next = other.get();
    other->back = last.get();
    window.scenes->setScene(first.get());
    CRefPtr<CWalkRunner> runner = window.run(
        "wait scene TestScene\n"
        "back TestScene\n"
        "key Space\n"
        "wait scene OtherScene\n"
        "back TestScene\n"
        "quit 0\n");
    ASSERT_FALSE(runner->hasFailed()) << runner->getFailure();
    EXPECT_EQ(window.scenes->getCurrentScene(), last.get());
    std::vector<u32> firstKeys, otherKeys;
    for (const SKeyRecord& k : first->keys)
        if (k.down) firstKeys.push_back(k.key);
    for (const SKeyRecord& k : other->keys)
        if (k.down) otherKeys.push_back(k.key);
    EXPECT_EQ(firstKeys, (std::vector<u32>{kVirtualKeySpace}));  // no Escape while on top
    EXPECT_EQ(otherKeys, (std::vector<u32>{VirtualKeyEscape}));
}
