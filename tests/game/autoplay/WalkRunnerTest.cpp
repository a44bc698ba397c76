// The walk runner's drivers, the shot checks and the live tree of named nodes.

#include <gtest/gtest.h>

#include "tests/game/autoplay/AutoplayTestSupport.h"

using namespace autoplay_test;

// ---- The runner and the device's drivers ----

namespace {

// A null driver made in one fixed place: the driver made after one has gone lands on the very
// address of the one before, as the allocator may also do with the real drivers of a reset.
class SamePlaceDriver : public CNullDriver {
public:
    using CNullDriver::CNullDriver;
    static void* operator new(std::size_t size);
    static void operator delete(void* place);
};

alignas(SamePlaceDriver) unsigned char g_driverPlace[sizeof(SamePlaceDriver)];
bool g_driverPlaceTaken = false;

void* SamePlaceDriver::operator new(std::size_t size) {
    if (size > sizeof g_driverPlace || g_driverPlaceTaken) throw std::bad_alloc();
    g_driverPlaceTaken = true;
    return g_driverPlace;
}

void SamePlaceDriver::operator delete(void*) { g_driverPlaceTaken = false; }

}  // namespace

// A reset makes the device's driver again; the new one may be made where the old one was. The
// runner is a screenshot user of the new driver all the same (from its first frame), and leaves
// alone the registrations others made with it.
TEST(WalkRunnerDrivers, TheShotUserFollowsADriverMadeAgainAtTheSameAddress) {
    test::LogCapture logs;
    auto* device = new test::SteppedDevice();
    device->setVideoDriver(
        new SamePlaceDriver(device->getParameters(), device->getFileSystem(), device->getTimer()));
    IVideoDriver* first = device->getVideoDriver();
    SWalk walk;
    std::string error;
    ASSERT_TRUE(parseWalk("wait time 100000\nquit 0\n", walk, error)) << error;
    std::string output;
    SRunnerOptions options;
    options.print = [&output](const std::string& line) { output += line; };
    auto runner = makeRef<CWalkRunner>(walk, options);
    runner->attach(device, nullptr);
    EXPECT_EQ(first->getScreenShotUserCount(), 1u);

    // The reset: the driver goes and the next one is made in its place, where another user (the
    // game with its developer keys) registers as soon as it is announced.
    u32 othersRegistered = 0;
    std::vector<std::string> deviceEvents;
    auto* other = new test::Recorder(&deviceEvents, "", CategoryDevice);
    other->action = [&](CEvent* event) {
        if (event->getTypeId() != EventDeviceVideoDriverCreated) return;
        static_cast<CEventDeviceVideoDriverCreated*>(event)->getVideoDriver()->addScreenShotUser();
        ++othersRegistered;
    };
    device->addEventReceiver(other, 0);
    device->releaseVideoDriver();
    device->setVideoDriver(
        new SamePlaceDriver(device->getParameters(), device->getFileSystem(), device->getTimer()));
    IVideoDriver* second = device->getVideoDriver();
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));  // the fixture's premise
    EXPECT_EQ(othersRegistered, 1u);
    EXPECT_EQ(second->getScreenShotUserCount(), 2u);  // the other user and the runner

    // The loop's turns register nothing more.
    device->run();
    EXPECT_FALSE(runner->hasFailed()) << runner->getFailure();
    EXPECT_EQ(second->getScreenShotUserCount(), 2u);

    // Detaching takes back the runner's registration only.
    runner->detach();
    EXPECT_EQ(second->getScreenShotUserCount(), 1u);
    device->removeEventReceiver(other);
    other->drop();
    device->drop();
    EXPECT_FALSE(g_driverPlaceTaken);
}

TEST(WalkFile, DrawnStepsAreRead) {
    const struct {
        const char* line;
        const char* path;
        const char* scene;
        bool uncovered;
    } steps[] = {
        {"expect drawn NewGameButton", "NewGameButton", "", false},
        {"expect drawn Panel/Ok in MainMenuScene", "Panel/Ok", "MainMenuScene", false},
        {"expect drawn OkButton uncovered", "OkButton", "", true},
        {"expect drawn Ok in GNameEntryScene uncovered", "Ok", "GNameEntryScene", true},
    };
    for (const auto& c : steps) {
        SWalkStep step;
        std::string error;
        ASSERT_TRUE(parseStepLine(c.line, step, error)) << c.line << ": " << error;
        EXPECT_EQ(step.kind, EStepKind::ExpectDrawn) << c.line;
        EXPECT_EQ(step.target.path, c.path) << c.line;
        EXPECT_EQ(step.name, c.scene) << c.line;
        EXPECT_EQ(step.flag, c.uncovered) << c.line;
    }
    for (const char* wrong :
         {"expect drawn", "expect drawn \"\"", "expect drawn Ok in", "expect drawn Ok in \"\"",
          "expect drawn Ok covered", "expect drawn Ok uncovered in Menu"}) {
        SWalkStep step;
        std::string error;
        EXPECT_FALSE(parseStepLine(wrong, step, error)) << wrong;
        EXPECT_FALSE(error.empty()) << wrong;
    }
}

// ---- Shot checks ----

TEST(ShotChecks, BlankDifferentAndVariedPixels) {
    auto a = makeRef<CImage>(CCreationContext(), ECF_A8R8G8B8, dimension2di(40, 30));
    a->fill(0xff000000u);
    auto b = makeRef<CImage>(CCreationContext(), ECF_A8R8G8B8, dimension2di(40, 30));
    b->fill(0x00000000u);  // only the alpha differs
    EXPECT_TRUE(isBlank(*a));
    EXPECT_FALSE(differsInside(*a, *b, wholeImage(*a)));
    b->setPixel(30, 20, 0xff102030u);
    EXPECT_FALSE(isBlank(*b));
    EXPECT_TRUE(differsInside(*a, *b, wholeImage(*a)));
    EXPECT_TRUE(differsInside(*a, *b, rectf(29.5f, 19.5f, 30.5f, 20.5f)));
    EXPECT_FALSE(differsInside(*a, *b, rectf(0, 0, 30, 20)));  // the pixel lies just outside
    EXPECT_TRUE(isVariedInside(*b, rectf(25, 15, 35, 25)));
    EXPECT_FALSE(isVariedInside(*b, rectf(0, 0, 20, 20)));
    EXPECT_FALSE(isVariedInside(*b, rectf(100, 100, 200, 200)));  // off the image: nothing there
    auto other = makeRef<CImage>(CCreationContext(), ECF_A8R8G8B8, dimension2di(41, 30));
    EXPECT_FALSE(differsInside(*a, *other, wholeImage(*a)));  // sizes differ: not comparable
}

// Whether a node is drawn where it stands, from frames of 40 x 30 painted by hand: the node's
// picture is a 10 x 10 block at (10,10) in a rectangle (10,10)-(20,20); what differs per case
// is how the frame shows it.
TEST(ShotChecks, ANodeIsDrawnWhereItStandsNotBehindOrBesideIt) {
    auto image = [](u32 background) {
        auto made = makeRef<CImage>(CCreationContext(), ECF_A8R8G8B8, dimension2di(40, 30));
        made->fill(background);
        return made;
    };
    auto paint = [](CImage* onto, s32 x0, s32 y0, s32 x1, s32 y1, u32 colour) {
        for (s32 y = y0; y < y1; ++y)
            for (s32 x = x0; x < x1; ++x) onto->setPixel(x, y, colour);
    };
    constexpr u32 kGround = 0xff204060u, kPicture = 0xffe0c020u, kCover = 0xff802020u,
                  kVeiled = 0xff706010u, kNearGround = 0xff284868u;
    const rectf rect(10, 10, 20, 20);
    enum class Look { Fine, Empty, Faint, Elsewhere, Covered, HalfCovered, Veiled };
    const struct {
        Look look;
        bool uncovered;
        bool drawn;
        const char* why;
    } cases[] = {
        {Look::Fine, false, true, "100 pixels of picture, 100% inside its rectangle, 100% shown"},
        {Look::Fine, true, true, "0% covered"},
        {Look::Empty, false, false, "it draws nothing at (10,10)-(20,20)"},
        {Look::Faint, false, false, "it draws nothing"},  // within the noise of a pixel
        {Look::Elsewhere, false, false, "it is drawn elsewhere: its picture spans (25,5)-(35,15)"},
        {Look::Covered, false, false, "hiding it changes only 0% of its picture in the frame"},
        {Look::HalfCovered, false, false, "hiding it changes only 50% of its picture"},
        {Look::Veiled, false, true, "100% shown"},  // it shows through a veil
        {Look::Veiled, true, false, "another scene draws over 100% of its picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto alone = image(kGround), aloneBare = image(kGround);
        auto frame = image(kGround), bare = image(kGround), below = image(kGround);
        switch (c.look) {
            case Look::Fine:
            case Look::Covered:
            case Look::HalfCovered:
            case Look::Veiled:
                paint(alone.get(), 10, 10, 20, 20, kPicture);
                paint(below.get(), 10, 10, 20, 20, kPicture);
                paint(frame.get(), 10, 10, 20, 20, c.look == Look::Veiled ? kVeiled : kPicture);
                if (c.look == Look::Veiled) paint(bare.get(), 10, 10, 20, 20, 0xff102030u);
                if (c.look == Look::Covered) paint(frame.get(), 8, 8, 22, 22, kCover);
                if (c.look == Look::Covered) paint(bare.get(), 8, 8, 22, 22, kCover);
                if (c.look == Look::HalfCovered) paint(frame.get(), 8, 8, 15, 22, kCover);
                if (c.look == Look::HalfCovered) paint(bare.get(), 8, 8, 15, 22, kCover);
                break;
            case Look::Empty:
                break;
            case Look::Faint:
                paint(alone.get(), 10, 10, 20, 20, kNearGround);
                paint(frame.get(), 10, 10, 20, 20, kNearGround);
                break;
            case Look::Elsewhere:
                paint(alone.get(), 25, 5, 35, 15, kPicture);
                paint(frame.get(), 25, 5, 35, 15, kPicture);
                paint(below.get(), 25, 5, 35, 15, kPicture);
                break;
        }
        SDrawnFrames frames;
        frames.frame = frame.get();
        frames.bare = bare.get();
        frames.alone = alone.get();
        frames.aloneBare = aloneBare.get();
        frames.below = below.get();
        std::string why;
        EXPECT_EQ(isDrawnInside(frames, rect, c.uncovered, why), c.drawn) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // Frames that cannot be compared.
    auto small = image(kGround), large = image(kGround);
    auto other = makeRef<CImage>(CCreationContext(), ECF_A8R8G8B8, dimension2di(41, 30));
    SDrawnFrames unlike;
    unlike.frame = small.get();
    unlike.bare = other.get();
    unlike.alone = large.get();
    unlike.aloneBare = large.get();
    std::string why;
    EXPECT_FALSE(isDrawnInside(unlike, rect, false, why));
    EXPECT_EQ(why, "the frames to compare are missing or differ in size");
    unlike.bare = small.get();
    EXPECT_FALSE(isDrawnInside(unlike, rect, true, why));  // uncovered needs the frame below
}

// ---- The live tree ----

TEST(LiveTree, NodesByPathWithTheirKindVisibilityStateTextAndRectangle) {
    auto scenes = makeRef<SceneManager>(CCreationContext());
    CRefPtr<TestScene> scene = makeTestScene("Menu");
    BaseNode* panel = test::newNode("Panel", scene.get()).get();
    ProbeControl* ok = addProbe(panel, "Ok", 100, 50, 200, 40);
    ProbeControl* deep = addProbe(ok, "Deep", 10, 10, 20, 20);
    BaseNode* other = test::newNode("Ok", scene.get()).get();  // the same name, a direct child
    ASSERT_TRUE(scenes->setScene(scene.get()));
    CLiveTree tree(scenes.get());
    EXPECT_EQ(tree.getTopScene(), scene.get());
    EXPECT_EQ(tree.findNode("Ok"), other);  // anywhere below the scene, the direct children first
    EXPECT_EQ(tree.findNode("Panel/Ok"), ok);
    EXPECT_EQ(tree.findNode("Panel/Ok/Deep"), deep);
    EXPECT_EQ(tree.findNode("Ok/Deep"), nullptr);     // the first "Ok" has no such child
    EXPECT_EQ(tree.findNode("Panel/Deep"), nullptr);  // not a direct child
    EXPECT_EQ(tree.findNode("Panel//Ok"), nullptr);
    EXPECT_EQ(tree.findNode(""), nullptr);
    EXPECT_EQ(tree.findNode("."), scene.get());  // the top scene itself

    // A scene made of its template (a message box): a path finds the parts of the instance,
    // below the scene as below a control, when the scene's own children lack the name.
    auto templates = makeRef<TemplateCollectionNode>(CCreationContext());
    auto box = makeRef<BaseNode>(CCreationContext());
    box->setNameId(test::id("Box"));
    test::newNode("Body", test::newNode("Frame", box.get()).get());
    ASSERT_TRUE(templates->addTemplate(box.get()));
    scenes->setTemplateCollection(templates.get());
    scene->setTemplateByName("Box");
    scene->applyTemplate();
    ASSERT_NE(scene->getTemplateInstance(), nullptr);
    BaseNode* body = tree.findNode("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getParent()->getNodeName(), stringc("Frame"));
    EXPECT_EQ(tree.findNode("Frame/Body"), body);
    EXPECT_EQ(tree.findNode("Panel/Ok"), ok);  // the scene's own children still come first
    EXPECT_EQ(tree.findNode("Body/Frame"), nullptr);
    scene->setTemplateByName(nullptr);
    scenes->setTemplateCollection(nullptr);

    scenes->setPosition(vector3df(160, 0, 0));
    scenes->setScale(vector3df(0.9375f, 0.9375f, 1));
    scenes->markTransformDirty();
    scenes->updateAbsoluteTransform();
    scene->updateAbsoluteTransform();
    panel->updateAbsoluteTransform();
    ok->updateAbsoluteTransform();
    deep->updateAbsoluteTransform();
    SNodeInfo info = CLiveTree::describe(ok);
    EXPECT_EQ(info.kind, "ProbeControl");
    EXPECT_TRUE(info.visible);
    EXPECT_TRUE(info.isControl);
    EXPECT_TRUE(info.enabled);
    EXPECT_TRUE(info.hasText);
    EXPECT_EQ(info.text, "ready");
    EXPECT_NEAR(info.rect.UpperLeftCorner.X, 160 + 100 * 0.9375f, 0.01f);
    EXPECT_NEAR(info.rect.LowerRightCorner.Y, (50 + 40) * 0.9375f, 0.01f);
    EXPECT_FALSE(CLiveTree::describe(panel).hasText);
    EXPECT_FALSE(CLiveTree::describe(panel).isControl);

    // Hidden or disabled above: the node counts as hidden or disabled.
    panel->setVisible(false);
    ok->setEnabled(false);
    info = CLiveTree::describe(deep);
    EXPECT_FALSE(info.visible);
    EXPECT_FALSE(info.enabled);
    panel->setVisible(true);
    ok->setEnabled(true);

    // Points: the centre, or a point of the node's own space, through the placement.
    vector2df centre = CLiveTree::windowPoint(ok, SWalkTarget{"Ok", false, 0, 0});
    EXPECT_NEAR(centre.X, 160 + 200 * 0.9375f, 0.01f);
    EXPECT_NEAR(centre.Y, 70 * 0.9375f, 0.01f);
    vector2df point = CLiveTree::windowPoint(deep, SWalkTarget{"Ok/Deep", true, 5, 5});
    EXPECT_NEAR(point.X, 160 + 115 * 0.9375f, 0.01f);
    EXPECT_NEAR(point.Y, 65 * 0.9375f, 0.01f);
    rectf area;
    std::string error;
    ASSERT_TRUE(tree.regionRect(SWalkRegion{true, "", 0, 668, 1024, 768}, area, error));
    EXPECT_NEAR(area.UpperLeftCorner.X, 160, 0.01f);
    EXPECT_NEAR(area.LowerRightCorner.X, 160 + 960, 0.01f);
    EXPECT_NEAR(area.UpperLeftCorner.Y, 668 * 0.9375f, 0.01f);
    EXPECT_FALSE(tree.regionRect(SWalkRegion{false, "Missing", 0, 0, 0, 0}, area, error));
    EXPECT_EQ(error, "no node \"Missing\" below the top scene");

    const std::string dump = tree.dump();
    EXPECT_NE(dump.find("Top scene: TestScene \"Menu\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("Panel/Ok [ProbeControl] visible enabled (254,47)-(441,84) text=\"ready\""),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("Panel/Ok/Deep [ProbeControl]"), std::string::npos) << dump;
    scenes->setScene(nullptr);
    scenes->update(0);
}

// A node a control's template instance holds (a lot's picture and what it spawns) is found by
// its class and property like any node below the top scene.
TEST(LiveTree, NodesWithAPropertyInTemplateInstancesToo) {
    auto scenes = makeRef<SceneManager>(CCreationContext());
    auto templates = makeRef<TemplateCollectionNode>(CCreationContext());
    CRefPtr<BaseNode> card = test::newNode("Card");
    test::placeNode(card.get(), new SpriteNode(CCreationContext()), "Sparkle", 0, 0, 10, 10);
    ASSERT_TRUE(templates->addTemplate(card.get()));
    scenes->setTemplateCollection(templates.get());
    CRefPtr<TestScene> scene = makeTestScene("Menu");
    ProbeControl* lot = addProbe(scene.get(), "Lot", 100, 50, 200, 40);
    ASSERT_TRUE(scenes->setScene(scene.get()));
    CLiveTree tree(scenes.get());
    std::string seen;
    EXPECT_FALSE(tree.findNodeWithProperty("SpriteNode", "Name", "Sparkle", seen));
    lot->setTemplateName(test::id("Card"));
    ASSERT_NE(lot->getTemplateInstance(), nullptr);
    EXPECT_TRUE(tree.findNodeWithProperty("SpriteNode", "Name", "Sparkle", seen));
    scenes->setScene(nullptr);
    scenes->update(0);
}
