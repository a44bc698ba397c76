// A node expected drawn where it stands, and the drawn probe that leaves the frame as it was.

#include <gtest/gtest.h>

#include "tests/game/autoplay/AutoplayTestSupport.h"

using namespace autoplay_test;

// ---- A node drawn where it stands ----

namespace {

// A rectangle of one colour (translucent when its alpha is below 255), drawn at its bounds
// moved by an offset: a node whose picture lies elsewhere than where it stands.
class Paint : public BaseNode {
public:
    explicit Paint(const CCreationContext& context) : BaseNode(context) {}
    void render(DrawList& list) override {
        if (!isVisible()) return;
        if (isTransformDirty()) updateAbsoluteTransform();
        list.push_back(SDrawItem{this, getDepth(), 0});
        BaseNode::render(list);
    }
    void renderClipped(IVideoDriver* driver, const rectf* clip) override {
        const rectf r = getAbsoluteBoundsRect();
        SMaterial plain;
        plain.MaterialType = colour.getAlpha() < 255 ? EMT_TRANSPARENT_VERTEX_ALPHA : EMT_SOLID;
        plain.Lighting = false;
        plain.ZBuffer = 0;
        plain.ZWriteEnable = false;
        driver->setMaterial(plain);
        driver->draw2DRectangle(colour,
                                recti(static_cast<s32>(r.UpperLeftCorner.X + offset.X),
                                      static_cast<s32>(r.UpperLeftCorner.Y + offset.Y),
                                      static_cast<s32>(r.LowerRightCorner.X + offset.X),
                                      static_cast<s32>(r.LowerRightCorner.Y + offset.Y)),
                                nullptr);
        BaseNode::renderClipped(driver, clip);
    }
    SColor colour{0xfff0e020u};
    vector2df offset;
};

Paint* addPaint(BaseNode* parent, const char* name, f32 x, f32 y, f32 w, f32 h, u32 colour) {
    Paint* paint = test::placeNode(parent, new Paint(CCreationContext()), name, x, y, w, h);
    paint->colour = SColor(colour);
    return paint;
}

// A scene of another class, laid over the first with the first kept visible below it.
class OverlayScene : public TestScene {
public:
    using TestScene::TestScene;
    const stringw& getClassName() const override {
        static const stringw name(L"OverlayScene");
        return name;
    }
};

}  // namespace

// "expect drawn" judges the frames as drawn on the window: a probe in the open passes, found
// below the top scene or below its scene on the stack, with the frame the player sees left as
// it was; a node hidden, empty, covered by another scene's node or drawn elsewhere than it
// stands fails, and so does a node veiled by a scene above its own when it must be uncovered.
TEST(LiveWalk, ANodeIsExpectedDrawnWhereItStands) {
    const struct {
        const char* step;
        const char* failure;  // none: the step passes
    } cases[] = {
        {"expect drawn Shown", nullptr},
        {"expect drawn Target in TestScene uncovered", nullptr},
        {"expect drawn Shown in OverlayScene uncovered", nullptr},
        {"expect drawn Veiled in TestScene", nullptr},
        {"expect drawn Veiled in TestScene uncovered",
         "another scene draws over 100% of its picture"},
        {"expect drawn Covered in TestScene", "hiding it changes only 0% of its picture"},
        {"expect drawn Aside in TestScene", "it is drawn elsewhere: its picture spans"},
        {"expect drawn Hidden in TestScene", "it is hidden (itself or a node above it)"},
        {"expect drawn Empty in TestScene", "it draws nothing at (700,600)-(800,700)"},
        {"expect drawn Target in MissingScene", "no scene of the class MissingScene"},
        {"expect drawn Missing", "no node \"Missing\" below the OverlayScene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        LiveWindow window(1024, 768, false);
        REQUIRE_WINDOW(window);
        CRefPtr<TestScene> first = makeTestScene("First");
        addProbe(first.get(), "Target", 100, 100, 200, 100);
        addPaint(first.get(), "Covered", 100, 400, 200, 100, 0xff20c0f0u);
        addPaint(first.get(), "Veiled", 400, 400, 200, 100, 0xff20c0f0u);
        addPaint(first.get(), "Aside", 700, 100, 100, 100, 0xff20c0f0u)->offset =
            vector2df(-300, 250);
        addPaint(first.get(), "Hidden", 700, 400, 100, 100, 0xff20c0f0u)->setVisible(false);
        addPaint(first.get(), "Empty", 700, 600, 100, 100, 0x00000000u);
        auto overlay = makeRef<OverlayScene>(CCreationContext());
        overlay->setNameId(test::id("Overlay"));
        overlay->setBounds(1024, 768);
        addPaint(overlay.get(), "Cover", 90, 390, 220, 120, 0xff903020u);
        addPaint(overlay.get(), "Veil", 390, 390, 220, 120, 0x80000000u);
        addPaint(overlay.get(), "Shown", 500, 50, 100, 100, 0xffe0e0e0u);
        window.scenes->setScene(first.get());
        window.scenes->switchScene(first.get(), overlay.get(), -1, -1, true);
        SRunnerOptions options;
        options.stepGameTimeoutMs = 300;
        CRefPtr<CWalkRunner> runner =
            window.run(std::string("wait scene OverlayScene\n") + "shot save before\n" + c.step +
                           "\nshot\nquit 0\n",
                       options);
        if (!c.failure) {
            ASSERT_FALSE(runner->hasFailed()) << runner->getFailure();
            continue;
        }
        ASSERT_TRUE(runner->hasFailed());
        EXPECT_NE(runner->getFailure().find(c.failure), std::string::npos) << runner->getFailure();
        EXPECT_NE(runner->getFailure().find("failed at line 3"), std::string::npos)
            << runner->getFailure();
    }
}

// The probe draws the frame again with nodes and scenes hidden: afterwards every node shows as
// before, and the frame on the window is the one the player saw.
TEST(LiveWalk, ADrawnProbeLeavesTheFrameAsItWas) {
    LiveWindow window(1024, 768, false);
    REQUIRE_WINDOW(window);
    CRefPtr<TestScene> first = makeTestScene("First");
    addProbe(first.get(), "Target", 100, 100, 200, 100);
    auto overlay = makeRef<OverlayScene>(CCreationContext());
    overlay->setNameId(test::id("Overlay"));
    overlay->setBounds(1024, 768);
    addPaint(overlay.get(), "Shown", 500, 50, 100, 100, 0xffe0e0e0u);
    window.scenes->setScene(first.get());
    window.scenes->switchScene(first.get(), overlay.get(), -1, -1, true);
    CRefPtr<CImage> before, after;
    SRunnerOptions options;
    options.saveShot = [&](CImage* image, const std::string& name) {
        (name.find("before") != std::string::npos ? before : after) = CRefPtr<CImage>(image);
        return true;
    };
    CRefPtr<CWalkRunner> runner = window.run(
        "wait scene OverlayScene\n"
        "shot save before\n"
        "expect drawn Target in TestScene uncovered\n"
        "expect drawn Shown\n"
        "shot save after\n"
        "quit 0\n",
        options);
    ASSERT_FALSE(runner->hasFailed()) << runner->getFailure();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(first->findChildByName(test::id("Target"), 1)->isVisible());
    ASSERT_TRUE(before && after);
    EXPECT_FALSE(differsInside(*before, *after, wholeImage(*before)));
}
