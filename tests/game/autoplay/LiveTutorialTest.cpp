// Walks that follow a tutorial step by step.

#include <gtest/gtest.h>

#include "tests/game/autoplay/AutoplayTestSupport.h"

using namespace autoplay_test;

// ---- Following a tutorial ----

namespace {

// A plain rectangle of one colour, drawn; the window's and the arrow's looks of the tutorial's
// tests.
class Swatch : public BaseNode {
public:
    Swatch(const CCreationContext& context, BaseNode* parent = nullptr,
           SceneManager* manager = nullptr)
        : BaseNode(context, parent, manager) {}
    BaseNode* clone(BaseNode* parent, SceneManager* manager) const override {
        Swatch* made = static_cast<Swatch*>(cloneAs<Swatch>(this, parent, manager));
        made->hittable = hittable;
        return made;
    }
    // A hittable swatch is where its control takes the pointer.
    bool hitTest(const vector2df& point) const override {
        return hittable && isVisible() && getAbsoluteBoundsRect().isPointInside(point);
    }
    bool hittable = false;
    void render(DrawList& list) override {
        if (!isVisible()) return;
        if (isTransformDirty()) updateAbsoluteTransform();
        list.push_back(SDrawItem{this, getDepth(), 0});
        BaseNode::render(list);
    }
    void renderClipped(IVideoDriver* driver, const rectf* clip) override {
        const rectf r = getAbsoluteBoundsRect();
        SMaterial plain;
        plain.Lighting = false;
        plain.ZBuffer = 0;
        plain.ZWriteEnable = false;
        driver->setMaterial(plain);
        driver->draw2DRectangle(
            SColor(0xffe0a020u),
            recti(static_cast<s32>(r.UpperLeftCorner.X), static_cast<s32>(r.UpperLeftCorner.Y),
                  static_cast<s32>(r.LowerRightCorner.X), static_cast<s32>(r.LowerRightCorner.Y)),
            nullptr);
        BaseNode::renderClipped(driver, clip);
    }
};

// A button of the test: its face takes the pointer.
ButtonNode* placeButton(BaseNode* parent, const char* name, f32 x, f32 y, f32 w, f32 h) {
    ButtonNode* button =
        test::placeNode(parent, new ButtonNode(CCreationContext()), name, x, y, w, h);
    test::placeNode(button, new Swatch(CCreationContext()), "Face", 0, 0, w, h)->hittable = true;
    return button;
}

// Records the names of the pressed nodes that reach the host's own handling, and of the nodes
// that began a press (which the tutorial lets through).
class PressRecorder : public CEventReceiver {
public:
    bool onEvent(CEvent* event) override {
        if (event->getTypeId() == EventNodePressed)
            names.push_back(
                static_cast<CEventNodePressed*>(event)->getNode()->getNodeName().c_str());
        if (event->getTypeId() == EventNodePressPreview)
            begun.push_back(
                static_cast<CEventNodePressPreview*>(event)->getNode()->getNodeName().c_str());
        return false;
    }
    std::vector<std::string> names;
    std::vector<std::string> begun;
};

// Runs the controller one update step at a time, as a host does.
class TutorialDriver : public CEventReceiver {
public:
    explicit TutorialDriver(GTutorialController* tutorial) : m_tutorial(tutorial) {
        setCategoryMask(CategorySystemFlow);
    }
    bool onEvent(CEvent* event) override {
        if (event->getTypeId() == EventSystemFlowUpdate)
            m_tutorial->update(static_cast<CEventSystemFlowUpdate*>(event)->getElapsed());
        return false;
    }

private:
    GTutorialController* m_tutorial;
};

// A host scene with two buttons ("Allowed" in the middle, "Other" in the top left corner) and a
// hidden one ("Hidden"), a
// template collection with a drawn tutorial window (text, skip button and its highlight, a
// message box "Button") and a drawn arrow whose tip is its origin, and a controller over the
// host that the window's device registers and the update steps drive.
struct TutorialHost {
    explicit TutorialHost(const std::string& steps) {
        scene = makeTestScene("Host");
        placeButton(scene.get(), "Allowed", 400, 200, 120, 40);
        placeButton(scene.get(), "Other", 0, 0, 80, 40);
        placeButton(scene.get(), "Hidden", 600, 0, 80, 40)->setVisible(false);
        templates = makeRef<TemplateCollectionNode>(CCreationContext());
        // The window takes the pointer's events to its buttons: a control.
        auto window = CRefPtr<BaseNode>::fromRaw(new ControlNode(CCreationContext()));
        window->setNameId(test::id("TutorialWindow"));
        test::placeNode(window.get(), new Swatch(CCreationContext()), "Panel", -40, -20, 300, 90);
        test::placeNode(window.get(), new TextNode(CCreationContext()), "Text", 0, 0, 200, 30);
        placeButton(window.get(), "Button", 140, 30, 80, 24);
        ButtonNode* skip = placeButton(window.get(), "SkipTutorialButton", 0, 0, 120, 24);
        test::placeNode(skip, new BaseNode(CCreationContext()), "bg", 0, 0, 120, 24);
        templates->addTemplate(window.get());
        auto arrow = CRefPtr<BaseNode>::fromRaw(new BaseNode(CCreationContext()));
        arrow->setNameId(test::id("TutorialArrow"));
        test::placeNode(arrow.get(), new Swatch(CCreationContext()), "Shape", -10, -40, 20, 40);
        templates->addTemplate(arrow.get());

        tutorial = CRefPtr<GTutorialController>::fromRaw(
            new GTutorialController(scene.get(), templates.get(), nullptr));
        CRefPtr<CXmlReader> reader = oskel::test::readerOf("<Tutorial>" + steps + "</Tutorial>");
        loaded = tutorial->load(reader.get(), nullptr);
        presses = makeRef<PressRecorder>();
        scene->addPreReceiver(tutorial.get());
        scene->addPostReceiver(presses.get());
        driver = makeRef<TutorialDriver>(tutorial.get());
    }
    // Starts the tutorial on the window's device and runs the walk.
    CRefPtr<CWalkRunner> run(LiveWindow& window, const std::string& walk,
                             SRunnerOptions options = SRunnerOptions()) {
        window.scenes->setScene(scene.get());
        window.device->addEventReceiver(driver.get(), 1);
        tutorial->start();
        options.findTutorial = [this](SceneNode* top) {
            return top == scene.get() ? tutorial.get() : nullptr;
        };
        CRefPtr<CWalkRunner> runner = window.run(walk, options);
        tutorial->stop();
        window.device->removeEventReceiver(driver.get());
        scene->removePreReceiver(tutorial.get());
        scene->removePostReceiver(presses.get());
        return runner;
    }

    CRefPtr<TestScene> scene;
    CRefPtr<TemplateCollectionNode> templates;
    CRefPtr<GTutorialController> tutorial;
    CRefPtr<PressRecorder> presses;
    CRefPtr<TutorialDriver> driver;
    bool loaded = false;
};

// The arrow's tip four units into the top edge of "Allowed".
const char* const kArrowOnAllowed = "<Arrow Position=\"460 204 0\" Rotation=\"0\"></Arrow>";

}  // namespace

TEST(WalkFile, TutorialStepsAreRead) {
    SWalk walk;
    std::string error;
    ASSERT_TRUE(
        parseWalk("tutorial step\n"
                  "tutorial step shot save first\n"
                  "tutorial shown\n"
                  "tutorial shown \"%Tut_Key%\"\n"
                  "tutorial tip yes\n"
                  "tutorial over\n"
                  "tutorial shown \"%Tut_Key%\" in GGamePlayScene\n"
                  "tutorial shown in GMapScene\n"
                  "expect clock \"00:12\"\n"
                  "tutorial arrow Scene/Allowed\n"
                  "quit 0\n",
                  walk, error))
        << error;
    ASSERT_EQ(walk.steps.size(), 11u);
    EXPECT_EQ(walk.steps[0].kind, EStepKind::TutorialStep);
    EXPECT_FALSE(walk.steps[0].flag);
    EXPECT_TRUE(walk.steps[1].flag);
    EXPECT_EQ(walk.steps[1].shot.save, "first");
    EXPECT_EQ(walk.steps[2].kind, EStepKind::TutorialShown);
    EXPECT_FALSE(walk.steps[2].hasValue);
    EXPECT_TRUE(walk.steps[3].hasValue);
    EXPECT_EQ(walk.steps[3].value, "%Tut_Key%");
    EXPECT_EQ(walk.steps[4].kind, EStepKind::TutorialTip);
    EXPECT_TRUE(walk.steps[4].flag);
    EXPECT_EQ(walk.steps[5].kind, EStepKind::TutorialOver);
    EXPECT_TRUE(walk.steps[2].name.empty());
    EXPECT_EQ(walk.steps[6].kind, EStepKind::TutorialShown);
    EXPECT_EQ(walk.steps[6].value, "%Tut_Key%");
    EXPECT_EQ(walk.steps[6].name, "GGamePlayScene");
    EXPECT_FALSE(walk.steps[7].hasValue);
    EXPECT_EQ(walk.steps[7].name, "GMapScene");
    EXPECT_EQ(walk.steps[8].kind, EStepKind::ExpectClock);
    EXPECT_EQ(walk.steps[8].value, "00:12");
    EXPECT_EQ(walk.steps[9].kind, EStepKind::TutorialArrow);
    EXPECT_EQ(walk.steps[9].target.path, "Scene/Allowed");

    const std::string usage =
        "line 1: tutorial step [shot] [save NAME] | shown [\"TEXT\"] [in CLASS] | arrow PATH | "
        "tip yes|no | over | skip";
    const struct {
        const char* text;
        std::string error;
    } mistakes[] = {
        {"tutorial\nquit 0\n", usage},
        {"tutorial walk\nquit 0\n", usage},
        {"tutorial step save x\nquit 0\n", "line 1: save goes with shot"},
        {"tutorial step shot save\nquit 0\n", usage},
        {"tutorial step shot save a/b\nquit 0\n", usage},
        {"tutorial tip maybe\nquit 0\n", usage},
        {"tutorial over now\nquit 0\n", usage},
        {"tutorial shown a b\nquit 0\n", usage},
        {"tutorial shown a in\nquit 0\n", usage},
        {"tutorial shown in\nquit 0\n", usage},
        {"tutorial shown a in B c\nquit 0\n", usage},
        {"tutorial arrow\nquit 0\n", usage},
    };
    for (const auto& m : mistakes) {
        EXPECT_FALSE(parseWalk(m.text, walk, error)) << m.text;
        EXPECT_EQ(error, m.error) << m.text;
    }
}

// A message box, a press with a click away first, a step that ends by itself with its window
// hidden, and a tip: each played on its target, the arrow and the window in the tree and in the
// frames.
TEST(LiveWalk, TheTutorialIsFollowedStepByStep) {
    LiveWindow window(1024, 768, false);
    REQUIRE_WINDOW(window);
    TutorialHost host(
        "<Hint MessageBox=\"true\"><Text Value=\"Welcome\"></Text><TextBgType Value=\"1\">"
        "</TextBgType><Actions></Actions><Arrows></Arrows></Hint>"
        "<Hint><Text Value=\"Press\"></Text><Actions><Action Type=\"ControlPress\" "
        "Controls=\"Allowed\"></Action></Actions><Arrows>" +
        std::string(kArrowOnAllowed) +
        "</Arrows></Hint>"
        "<Hint><Actions><Action Type=\"Timed\" Time=\"300\"></Action></Actions><Arrows>"
        "</Arrows></Hint>"
        "<Hint Tip=\"true\" MessageBox=\"true\"><Text Value=\"A tip\"></Text><Actions>"
        "</Actions><Arrows></Arrows></Hint>");
    ASSERT_TRUE(host.loaded);
    ASSERT_EQ(host.tutorial->getStepCount(), 4u);
    SRunnerOptions options;
    options.tutorialWaitMs = 20000;
    CRefPtr<CWalkRunner> runner = host.run(window,
                                           "wait scene TestScene\n"
                                           "tutorial shown \"Welcome\"\n"
                                           "tutorial tip no\n"
                                           "tutorial step shot\n"
                                           "tutorial shown \"Press\"\n"
                                           "tutorial arrow Allowed\n"
                                           "tutorial step shot\n"
                                           "tutorial step\n"
                                           "tutorial tip yes\n"
                                           "tutorial step\n"
                                           "tutorial over\n"
                                           "quit 0\n",
                                           options);
    std::string pressed;
    for (const std::string& name : host.presses->names) pressed += " " + name;
    ASSERT_FALSE(runner->hasFailed())
        << runner->getFailure() << "pressed:" << pressed << window.output;
    // The click away landed on "Other", which the press step refused; the message boxes'
    // "Button" and the allowed press went on to the host.
    EXPECT_EQ(host.presses->begun,
              (std::vector<std::string>{"Button", "Other", "Allowed", "Button"}));
    EXPECT_EQ(host.presses->names, (std::vector<std::string>{"Button", "Allowed", "Button"}));
    EXPECT_EQ(host.tutorial->getCurrentIndex(), 4);
    EXPECT_EQ(host.tutorial->getWindow(), nullptr);
}

// What a tutorial step does not find fails the walk with its reason.
TEST(LiveWalk, TutorialStepsFailWithoutTheirArrowsOrTheirTutorial) {
    const struct {
        std::string steps, walk, reason;
    } cases[] = {
        {"<Hint><Text Value=\"Press\"></Text><Actions><Action Type=\"ControlPress\" "
         "Controls=\"Allowed\"></Action></Actions><Arrows><Arrow Position=\"100 500 0\" "
         "Rotation=\"0\"></Arrow></Arrows></Hint>",
         "tutorial step\n", "step 1 of 1: no arrow stands over its target"},
        {"<Hint><Text Value=\"Press\"></Text><Actions><Action Type=\"ControlPress\" "
         "Controls=\"Hidden\"></Action></Actions><Arrows></Arrows></Hint>",
         "tutorial step\n", "step 1 of 1: none of the controls it allows is shown"},
        {"<Hint><Text Value=\"Wait\"></Text><Actions></Actions><Arrows></Arrows></Hint>",
         "tutorial over\n", "step 1 of the tutorial is current"},
        {"<Hint><Text Value=\"Press\"></Text><Actions><Action Type=\"ControlPress\" "
         "Controls=\"Allowed\"></Action></Actions><Arrows>" +
             std::string(kArrowOnAllowed) + "</Arrows></Hint>",
         "tutorial tip yes\n", "step 1: a tutorial step, not a tip"},
        {"<Hint><Text Value=\"Press\"></Text><Actions><Action Type=\"ControlPress\" "
         "Controls=\"Allowed\"></Action></Actions><Arrows>" +
             std::string(kArrowOnAllowed) + "</Arrows></Hint>",
         "tutorial shown \"Other\"\n", "step 1: its text is \"Press\""},
        {"<Hint><Text Value=\"Press\"></Text><Actions><Action Type=\"ControlPress\" "
         "Controls=\"Allowed\"></Action></Actions><Arrows>" +
             std::string(kArrowOnAllowed) + "</Arrows></Hint>",
         "tutorial arrow Other\n", "step 1: no arrow's tip lies on Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walk);
        LiveWindow window(1024, 768, false);
        REQUIRE_WINDOW(window);
        TutorialHost host(c.steps);
        // The steps give up after a second of game time.
        SRunnerOptions options;
        options.stepGameTimeoutMs = 1000;
        options.tutorialWaitMs = 1000;
        CRefPtr<CWalkRunner> runner =
            host.run(window, "wait scene TestScene\n" + c.walk + "quit 0\n", options);
        ASSERT_TRUE(runner->hasFailed());
        EXPECT_NE(runner->getFailure().find(c.reason), std::string::npos) << runner->getFailure();
        EXPECT_TRUE(host.presses->names.empty());
    }
}
