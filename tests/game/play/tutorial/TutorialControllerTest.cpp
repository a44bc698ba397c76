#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "game/play/tutorial/GTutorialAction.h"
#include "tests/game/play/tutorial/TutorialWorld.h"

namespace brasquel::test {
namespace {

std::string captionOf(const ButtonNode* button) {
    return button ? toUtf8(button->getText().c_str()) : std::string("<none>");
}

// The names of the states a node is put into.
class StateRecorder : public CEventReceiver {
public:
    bool onEvent(CEvent* event) override {
        if (event->getTypeId() == EventNodeStateStarted)
            states.push_back(CNameId::fromId(static_cast<CEventNodeState*>(event)->getStateId())
                                 .getName()
                                 .c_str());
        return false;
    }
    std::vector<std::string> states;
};

bool hasChild(const BaseNode* parent, const BaseNode* child) {
    for (const BaseNode* c : parent->getChildren())
        if (c == child) return true;
    return false;
}

TEST(TutorialController, BuildsItsHiddenWindowAndArrowLayerOverTheHost) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial = world.controller("<Hint><Text Value=\"a\"/></Hint>");
    BaseNode* window = tutorial->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), world.host.get());
    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(tutorial->getArrowLayer(), nullptr);
    EXPECT_EQ(tutorial->getArrowLayer()->getParent(), world.host.get());
    EXPECT_FLOAT_EQ(tutorial->getArrowLayer()->getPosition().Z, GTutorialController::ArrowDepth);
    EXPECT_EQ(tutorial->getTextNode(), window->findChildByName("Text", 1));
    EXPECT_EQ(tutorial->getSkipButton(), window->findChildByName("SkipTutorialButton", 1));
    ASSERT_NE(tutorial->getSkipHighlight(), nullptr);
    EXPECT_EQ(tutorial->getSkipHighlight()->getParent(), tutorial->getSkipButton());
    EXPECT_EQ(tutorial->getCategoryMask(), u32(CategoryKeyboard | CategoryMouse | CategoryNode));
    EXPECT_EQ(tutorial->getStepCount(), 1u);
    EXPECT_EQ(tutorial->getRequestReceiver(), &world.requests);
    EXPECT_TRUE(world.tutorial.inputs.empty());
}

TEST(TutorialController, WithoutHostTemplatesOrWindowItStaysInert) {
    TutorialWorld world;
    auto bare = makeRef<TemplateCollectionNode>(world.context(""));
    const struct {
        BaseNode* host;
        TemplateCollectionNode* templates;
        const char* label;
    } cases[] = {{nullptr, world.templates.get(), "no host"},
                 {world.host.get(), nullptr, "no templates"},
                 {world.host.get(), bare.get(), "no window template"}};
    for (const auto& c : cases) {
        const u32 children = world.host->getChildCount();
        auto tutorial = CRefPtr<GTutorialController>::fromRaw(
            new GTutorialController(c.host, c.templates, nullptr));
        CRefPtr<CXmlReader> reader = TutorialWorld::stepFile("<Hint><Text Value=\"a\"/></Hint>");
        EXPECT_FALSE(tutorial->load(reader.get(), &world.requests)) << c.label;
        EXPECT_EQ(tutorial->getRequestReceiver(), &world.requests) << c.label;
        EXPECT_EQ(tutorial->getStepCount(), 0u) << c.label;
        tutorial->start();
        EXPECT_TRUE(world.tutorial.inputs.empty()) << c.label;
        EXPECT_FALSE(tutorial->onEvent(makeEvent<CEventNodePressed>(world.named("X")).get()));
        EXPECT_FALSE(tutorial->update(20)) << c.label;
        tutorial = nullptr;
        // Whatever was built is taken off the host again.
        EXPECT_EQ(world.host->getChildCount(), children) << c.label;
    }
}

TEST(TutorialController, ShowsEachStepsWindowTextSkipButtonAndArrows) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial = world.controller(
        "<Hint><Position Value=\"100;200;55\"/><TextPosition Value=\"10;20\"/>"
        "<TextBgType Value=\"1\"/><Text Value=\"%Tut_One%\"/>"
        "<Arrows><Arrow Position=\"5;6\" Rotation=\"90\"/><Arrow Position=\"7;8\"/></Arrows>"
        "<Actions><Action Type=\"Timed\" Time=\"40\"/></Actions></Hint>"
        "<Hint Tip=\"true\"><Position Value=\"300;400\"/><Text Value=\"%Tut_Two%\"/>"
        "<Arrows><Arrow Position=\"9;10\"/></Arrows></Hint>");
    StateRecorder looks;
    tutorial->getTextNode()->addPreReceiver(&looks);
    tutorial->start();
    EXPECT_TRUE(world.tutorial.isListed(tutorial.get()));
    EXPECT_EQ(world.tutorial.priorities, std::vector<s32>{0});
    BaseNode* window = tutorial->getWindow();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->getPosition(), vector3df(100, 200, GTutorialController::WindowDepth));
    TextNode* text = tutorial->getTextNode();
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getPosition(), vector3df(10, 20, GTutorialController::TextDepth));
    EXPECT_EQ(looks.states, std::vector<std::string>{"Type2"});
    ButtonNode* skip = tutorial->getSkipButton();
    EXPECT_TRUE(skip->isVisible());
    EXPECT_FLOAT_EQ(skip->getPosition().Y, 20 + GTutorialController::SkipButtonOffset);
    EXPECT_EQ(captionOf(skip), "%GamePlay_SkipTutorialBtn%");
    EXPECT_EQ(world.tutorial.started("TutorialWindow"), 1u);
    EXPECT_EQ(LotWorld::runningState(window), "NavTo");
    BaseNode* arrows = tutorial->getArrowLayer();
    ASSERT_EQ(arrows->getChildCount(), 2u);
    EXPECT_EQ(arrows->getChildren()[0]->getPosition(), vector3df(5, 6, 0));
    EXPECT_EQ(arrows->getChildren()[0]->getRotation(), vector3df(0, 0, 90));
    EXPECT_EQ(arrows->getChildren()[1]->getPosition(), vector3df(7, 8, 0));
    EXPECT_TRUE(arrows->getChildren()[1]->isVisible());

    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 0);
    EXPECT_TRUE(tutorial->update(20));
    // The tip: the same window moved, its caption changed, its arrows rebuilt, no new cue.
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
    EXPECT_TRUE(tutorial->isCurrentStepTip());
    EXPECT_EQ(window->getPosition(), vector3df(300, 400, GTutorialController::WindowDepth));
    EXPECT_EQ(looks.states, (std::vector<std::string>{"Type2", "Type1"}));
    EXPECT_EQ(captionOf(skip), "%GamePlay_SkipTipsBtn%");
    EXPECT_EQ(world.tutorial.started("TutorialWindow"), 1u);
    ASSERT_EQ(arrows->getChildCount(), 1u);
    EXPECT_EQ(arrows->getChildren()[0]->getPosition(), vector3df(9, 10, 0));
    text->removePreReceiver(&looks);
}

TEST(TutorialController, EmptyTextHidesTheWindowUnlessTheStepIsLinnet) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial = world.controller(
        "<Hint><Arrows><Arrow Position=\"1;2\"/></Arrows>"
        "<Actions><Action Type=\"Timed\" Time=\"20\"/></Actions></Hint>"
        "<Hint Linnet=\"true\"><Actions><Action Type=\"Timed\" Time=\"20\"/></Actions></Hint>"
        "<Hint><Text Value=\"back\"/></Hint>");
    tutorial->start();
    EXPECT_FALSE(tutorial->getWindow()->isVisible());
    EXPECT_EQ(tutorial->getArrowLayer()->getChildCount(), 1u);
    EXPECT_EQ(world.tutorial.started("TutorialWindow"), 0u);
    // Its action still runs.
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
    EXPECT_TRUE(tutorial->getWindow()->isVisible());
    EXPECT_FALSE(tutorial->getTextNode()->isVisible());
    EXPECT_FALSE(tutorial->getSkipButton()->isVisible());
    EXPECT_EQ(tutorial->getArrowLayer()->getChildCount(), 0u);
    EXPECT_EQ(world.tutorial.started("TutorialWindow"), 1u);
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_TRUE(tutorial->getTextNode()->isVisible());
    EXPECT_TRUE(tutorial->getSkipButton()->isVisible());
    EXPECT_EQ(world.tutorial.started("TutorialWindow"), 1u);
}

TEST(TutorialController, UpdateIsTrueOnTheCallThatPassesTheLastStepAndFalseAfter) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial = world.controller(
        "<Hint><Text Value=\"a\"/><Arrows><Arrow/></Arrows>"
        "<Actions><Action Type=\"Timed\"/></Actions></Hint>");
    tutorial->start();
    BaseNode* window = tutorial->getWindow();
    BaseNode* arrows = tutorial->getArrowLayer();
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
    EXPECT_TRUE(hasChild(world.host.get(), window));
    EXPECT_FALSE(tutorial->update(20));
    EXPECT_FALSE(hasChild(world.host.get(), window));
    EXPECT_FALSE(hasChild(world.host.get(), arrows));
    EXPECT_EQ(tutorial->getWindow(), nullptr);
    EXPECT_FALSE(tutorial->update(20));
    EXPECT_FALSE(tutorial->onEvent(makeEvent<CEventNodePressed>(world.named("A")).get()));
}

TEST(TutorialController, SwitchedOffCategoriesArePassedOverAndEndTheCurrentStep) {
    TutorialWorld world;
    const std::string tips =
        "<Hint Tip=\"true\"><Text Value=\"a\"/></Hint>"
        "<Hint Tip=\"true\"><Text Value=\"b\"/></Hint>";
    CRefPtr<GTutorialController> tipsOnly = world.controller(tips);
    tipsOnly->disableTips();
    tipsOnly->start();
    EXPECT_EQ(tipsOnly->getCurrentIndex(), 2);
    EXPECT_FALSE(tipsOnly->getWindow()->isVisible());
    EXPECT_FALSE(tipsOnly->update(20));
    EXPECT_EQ(tipsOnly->getWindow(), nullptr);

    CRefPtr<GTutorialController> mixed = world.controller(
        "<Hint><Text Value=\"step\"/></Hint>" + tips + "<Hint><Text Value=\"step 2\"/></Hint>");
    mixed->start();
    EXPECT_EQ(mixed->getCurrentIndex(), 0);
    EXPECT_TRUE(mixed->update(20));
    EXPECT_EQ(mixed->getCurrentIndex(), 0);  // a step without actions waits
    mixed->disableTutorialSteps();
    EXPECT_TRUE(mixed->update(20));
    EXPECT_EQ(mixed->getCurrentIndex(), 1);
    EXPECT_TRUE(mixed->isCurrentStepTip());
    mixed->disableTips();
    EXPECT_TRUE(mixed->update(20));
    EXPECT_EQ(mixed->getCurrentIndex(), 4);
    EXPECT_FALSE(mixed->update(20));
}

TEST(TutorialController, SkipPressIsSwallowedWhileTheWindowIsHiddenAndPassedWhileShown) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial = world.controller(
        "<Hint><Actions><Action Type=\"MouseClick\"/></Actions></Hint>"
        "<Hint><Text Value=\"b\"/><Actions><Action Type=\"MouseClick\"/></Actions></Hint>");
    tutorial->start();
    BaseNode* skip = world.named("SkipTutorialButton");
    ASSERT_FALSE(tutorial->getWindow()->isVisible());
    EXPECT_TRUE(TutorialWorld::press(tutorial.get(), skip));
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 0);  // the click filter never saw it
    EXPECT_EQ(world.tutorial.started("ButtonMissed"), 0u);
    EXPECT_TRUE(TutorialWorld::press(tutorial.get(), world.named("Other")));
    EXPECT_TRUE(tutorial->update(20));
    ASSERT_TRUE(tutorial->getWindow()->isVisible());
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), skip));
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
}

TEST(TutorialController, SkipHighlightFollowsTheMouse) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial = world.controller("<Hint><Text Value=\"a\"/></Hint>");
    ButtonNode* skip = tutorial->getSkipButton();
    // A hit area of the button, as its look would give it.
    BaseNode* area = world.text(skip, "Area", 0, 0);
    tutorial->start();
    for (BaseNode* node : {tutorial->getWindow(), static_cast<BaseNode*>(skip), area})
        node->updateAbsoluteTransform();
    const vector3df at = area->getAbsoluteTransform().getTranslation();
    BaseNode* highlight = tutorial->getSkipHighlight();
    highlight->setVisible(false);
    auto move = [&](f32 x, f32 y) {
        return tutorial->onEvent(
            makeEvent<CEventMouseMove>(static_cast<s32>(x), static_cast<s32>(y)).get());
    };
    EXPECT_FALSE(move(at.X + 5, at.Y + 5));
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_FALSE(move(at.X + 500, at.Y + 5));
    EXPECT_FALSE(highlight->isVisible());
}

TEST(TutorialController, MessageBoxButtonEndsItsStepOnlyAndResumesTheLevel) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial = world.controller(
        "<Hint MessageBox=\"true\" Linnet=\"true\"><TextBgType Value=\"1\"/><Text Value=\"a\"/>"
        "<Actions><Action Type=\"ControlPress\" Controls=\"Other\"/></Actions></Hint>"
        "<Hint MessageBox=\"true\"><Text Value=\"b\"/></Hint>");
    tutorial->start();
    BaseNode* button = world.named("Button");
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), button));
    EXPECT_EQ(world.requests.flags, std::vector<u8>{0});
    EXPECT_EQ(world.tutorial.started("ButtonMissed"), 0u);  // the filter never saw it
    EXPECT_FALSE(tutorial->getStep(0)->Actions[0]->isDone());
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
    // The earlier press does not end this one.
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), button));
    EXPECT_EQ(world.requests.flags, (std::vector<u8>{0, 0}));
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 2);

    // Outside a message box step "Button" is a press like any other.
    TutorialWorld::add(world.host.get(), new ButtonNode(world.context("")), "X");
    CRefPtr<GTutorialController> plain = world.controller(
        "<Hint><Text Value=\"c\"/><Actions><Action Type=\"ControlPress\" Controls=\"X\"/>"
        "</Actions></Hint>",
        false);
    plain->start();
    EXPECT_TRUE(TutorialWorld::press(plain.get(), button));
    EXPECT_EQ(world.tutorial.started("ButtonMissed"), 1u);
    EXPECT_EQ(world.requests.flags, (std::vector<u8>{0, 0}));
}

// The keyboard on the bubble: a step closed by its OK starts with the ring on the OK, and Return
// presses it (key down and key up both the tutorial's); on any other step, or with another key,
// the keys pass on.
TEST(TutorialController, ReturnPressesTheOkOfAStepClosedByItWhereTheRingStarts) {
    TutorialWorld world;
    TutorialWorld::add(world.host.get(), new ButtonNode(world.context("")), "X");
    CRefPtr<GTutorialController> tutorial = world.controller(
        "<Hint><Text Value=\"a\"/><Actions><Action Type=\"ControlPress\" Controls=\"X\"/>"
        "</Actions></Hint>"
        "<Hint MessageBox=\"true\"><TextBgType Value=\"1\"/><Text Value=\"b\"/></Hint>"
        "<Hint MessageBox=\"true\"/>");
    // The host hands the tutorial its events first, as the game's screens do.
    world.host->addPreReceiver(tutorial.get());
    tutorial->start();
    ButtonNode* ok = tutorial->getOkButton();
    ButtonNode* skip = tutorial->getSkipButton();
    ASSERT_TRUE(ok && skip);
    const auto key = [&](bool down, u32 which) {
        if (down)
            return tutorial->onEvent(
                makeEvent<CEventKeyboardKeyDown>(u16(0), which, false, false).get());
        return tutorial->onEvent(makeEvent<CEventKeyboardKeyUp>(u16(0), which, false, false).get());
    };

    // A step without an OK leaves Return to the screen.
    EXPECT_FALSE(key(true, VirtualKeyEnter));
    EXPECT_FALSE(key(false, VirtualKeyEnter));
    EXPECT_FALSE(ok->isFocused());
    EXPECT_FALSE(ok->isPressRunning());
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), world.named("X")));
    EXPECT_TRUE(tutorial->update(20));
    ASSERT_EQ(tutorial->getCurrentIndex(), 1);

    // The OK's step: the ring on the OK, not on Skip; other keys pass; Return presses the OK.
    EXPECT_TRUE(ok->isFocused());
    EXPECT_FALSE(skip->isFocused());
    EXPECT_FALSE(key(true, VirtualKeyEscape));
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
    // Return: the OK plays its press (whose end comes back through the host as the OK's own
    // press, as a click's does), once for the key's down; its up is the tutorial's too.
    StateRecorder looks;
    ok->addPreReceiver(&looks);
    EXPECT_TRUE(key(true, VirtualKeyEnter));
    EXPECT_TRUE(key(false, VirtualKeyEnter));
    ok->removePreReceiver(&looks);
    EXPECT_EQ(std::count(looks.states.begin(), looks.states.end(), "Press"), 1)
        << looks.states.size();
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), ok));
    EXPECT_TRUE(tutorial->update(20));
    ASSERT_EQ(tutorial->getCurrentIndex(), 2);

    // A closed step whose window is hidden (no text) has no OK to press.
    ASSERT_FALSE(tutorial->getWindow()->isVisible());
    EXPECT_FALSE(key(true, VirtualKeyEnter));
}

// One ring on a bubble, on the OK that Return presses: also when the window lost the focus while
// the steps before showed (a press elsewhere on the screen), which makes it hand the focus to
// its default child, the skip button, as it takes it back.
TEST(TutorialController, AStepClosedByItsOkRingsTheOkAlone) {
    TutorialWorld world;
    ControlNode* elsewhere = static_cast<ControlNode*>(
        TutorialWorld::add(world.host.get(), new ButtonNode(world.context("")), "Elsewhere"));
    CRefPtr<GTutorialController> tutorial = world.controller(
        "<Hint MessageBox=\"true\"><TextBgType Value=\"1\"/><Text Value=\"a\"/></Hint>"
        "<Hint><Text Value=\"b\"/><Actions><Action Type=\"Timed\" Time=\"20\"/></Actions></Hint>"
        "<Hint MessageBox=\"true\"><TextBgType Value=\"1\"/><Text Value=\"c\"/></Hint>"
        "<Hint MessageBox=\"true\"><TextBgType Value=\"1\"/><Text Value=\"d\"/></Hint>");
    auto* window = static_cast<ControlNode*>(tutorial->getWindow());
    ButtonNode* ok = tutorial->getOkButton();
    ButtonNode* skip = tutorial->getSkipButton();
    ASSERT_TRUE(window && ok && skip);
    ASSERT_TRUE(window->getWantFocus() && skip->getWantFocus());
    tutorial->start();
    EXPECT_TRUE(ok->isFocused());
    EXPECT_FALSE(skip->isFocused());
    ASSERT_FALSE(TutorialWorld::press(tutorial.get(), ok));
    EXPECT_TRUE(tutorial->update(20));
    ASSERT_EQ(tutorial->getCurrentIndex(), 1);
    // The player presses elsewhere on the screen: the window lets go of the focus, the OK keeps
    // its own flag.
    elsewhere->setFocused(true);
    ASSERT_FALSE(window->isFocused());
    EXPECT_TRUE(tutorial->update(20));
    ASSERT_EQ(tutorial->getCurrentIndex(), 2);
    EXPECT_TRUE(window->isFocused());
    EXPECT_TRUE(ok->isFocused());
    EXPECT_FALSE(skip->isFocused());
    // A step closed by its OK after another: the window had the focus all along.
    ASSERT_FALSE(TutorialWorld::press(tutorial.get(), ok));
    EXPECT_TRUE(tutorial->update(20));
    ASSERT_EQ(tutorial->getCurrentIndex(), 3);
    EXPECT_TRUE(ok->isFocused());
    EXPECT_FALSE(skip->isFocused());
}

// A step waiting for a press of a control its host's scene does not hold is named in the log
// (the file, the step, the control) and passed over; one that can still end (another control of
// its list is there, an OK closes it, a timer ends it) is named and kept.
TEST(TutorialController, AStepWaitingForAControlThatDoesNotExistIsNamedAndPassedOver) {
    const struct {
        const char* step;
        bool passedOver;
        std::vector<std::string> named;
    } cases[] = {
        {"<Hint><Text Value=\"a\"/><Actions><Action Type=\"ControlPress\" Controls=\"Gone\"/>"
         "</Actions></Hint>",
         true,
         {"steps.xml: step 2: Gone"}},
        {"<Hint><Text Value=\"a\"/><Actions><Action Type=\"ControlPress\" Controls=\"Gone;Lost\"/>"
         "<Action Type=\"GeneratePauseRequest\"/></Actions></Hint>",
         true,
         {"steps.xml: step 2: Gone", "steps.xml: step 2: Lost"}},
        {"<Hint><Text Value=\"a\"/><Actions><Action Type=\"ControlPress\" Controls=\"Gone;There\"/>"
         "</Actions></Hint>",
         false,
         {"steps.xml: step 2: Gone"}},
        {"<Hint MessageBox=\"true\"><Text Value=\"a\"/><Actions><Action Type=\"ControlPress\" "
         "Controls=\"Gone\"/></Actions></Hint>",
         false,
         {"steps.xml: step 2: Gone"}},
        {"<Hint><Text Value=\"a\"/><Actions><Action Type=\"ControlPress\" Controls=\"Gone\"/>"
         "<Action Type=\"Timed\" Time=\"500\"/></Actions></Hint>",
         false,
         {"steps.xml: step 2: Gone"}},
        {"<Hint><Text Value=\"a\"/><Actions><Action Type=\"ControlPress\"/></Actions></Hint>",
         true,
         {"steps.xml: step 2: (none named)"}},
        {"<Hint><Text Value=\"a\"/><Actions><Action Type=\"ControlPress\" Controls=\"There\"/>"
         "</Actions></Hint>",
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TutorialWorld world;
        // The control lies deep in the host's scene, beside the host.
        BaseNode* panel =
            TutorialWorld::add(world.host.get(), new BaseNode(world.context("")), "Panel");
        TutorialWorld::add(panel, new ButtonNode(world.context("")), "There");
        std::string file =
            "<Tutorial><Hint><Text Value=\"first\"/><Actions>"
            "<Action Type=\"Timed\" Time=\"20\"/></Actions></Hint>" +
            std::string(c.step) + "<Hint><Text Value=\"last\"/></Hint></Tutorial>";
        world.write("steps.xml", file);
        auto tutorial = CRefPtr<GTutorialController>::fromRaw(
            new GTutorialController(world.host.get(), world.templates.get(), world.content.get()));
        CXmlReader* reader = world.play.fileSystem->createXmlReader(stringc("steps.xml"));
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(tutorial->load(reader, &world.requests));
        reader->drop();
        tutorial->start();
        oskel::test::LogCapture logs;
        EXPECT_TRUE(tutorial->update(20));
        std::vector<std::string> named;
        for (const auto& line : logs.lines()) {
            EXPECT_EQ(line.text, "Tutorial step names a control that does not exist");
            EXPECT_EQ(line.level, LogWarning);
            named.push_back(line.hint);
        }
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(tutorial->getCurrentIndex(), c.passedOver ? 2 : 1);
        EXPECT_EQ(toUtf8(tutorial->getTextNode()->getText().c_str()), c.passedOver ? "last" : "a");
        // A pause the step passed over would ask for is never asked.
        EXPECT_TRUE(world.requests.flags.empty());
    }
}

// Whether the tutorial is over: stopped, past its last step, or its last step's end come before
// an update moved past it (the press that leaves the screen); not while a step is to come.
TEST(TutorialController, ItIsOverOnceItsLastStepHasEnded) {
    TutorialWorld world;
    TutorialWorld::add(world.host.get(), new ButtonNode(world.context("")), "Leave");
    const std::string steps =
        "<Hint MessageBox=\"true\"><Text Value=\"a\"/></Hint>"
        "<Hint><Text Value=\"b\"/><Actions><Action Type=\"ControlPress\" Controls=\"Leave\"/>"
        "</Actions></Hint>";
    CRefPtr<GTutorialController> tutorial = world.controller(steps);
    tutorial->start();
    EXPECT_FALSE(tutorial->isOver());
    // The first step's end: another step is to come.
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), tutorial->getOkButton()));
    EXPECT_FALSE(tutorial->isOver());
    EXPECT_TRUE(tutorial->update(20));
    ASSERT_EQ(tutorial->getCurrentIndex(), 1);
    EXPECT_FALSE(tutorial->isOver());
    // A refused press ends nothing; the press the last step asks for ends the tutorial at once.
    EXPECT_TRUE(TutorialWorld::press(tutorial.get(), world.named("Other")));
    EXPECT_FALSE(tutorial->isOver());
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), world.named("Leave")));
    EXPECT_TRUE(tutorial->isOver());
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_TRUE(tutorial->isOver());

    // Steps after the current one that are switched off do not keep it going; a stopped one is
    // over.
    CRefPtr<GTutorialController> tipsLeft = world.controller(
        "<Hint MessageBox=\"true\"><Text Value=\"a\"/></Hint>"
        "<Hint Tip=\"true\"><Text Value=\"tip\"/></Hint>");
    tipsLeft->start();
    EXPECT_FALSE(TutorialWorld::press(tipsLeft.get(), tipsLeft->getOkButton()));
    EXPECT_FALSE(tipsLeft->isOver());
    tipsLeft->disableTips();
    EXPECT_TRUE(tipsLeft->isOver());
    CRefPtr<GTutorialController> stopped = world.controller(steps);
    stopped->start();
    stopped->stop();
    EXPECT_TRUE(stopped->isOver());
}

TEST(TutorialController, StopUnregistersAndClearsWithoutTheStepEndHooks) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial = world.controller(
        "<Hint><Text Value=\"a\"/><Arrows><Arrow/></Arrows>"
        "<Actions><Action Type=\"GeneratePauseRequest\"/></Actions></Hint>");
    tutorial->start();
    EXPECT_EQ(world.requests.flags, std::vector<u8>{1});
    BaseNode* window = tutorial->getWindow();
    BaseNode* arrows = tutorial->getArrowLayer();
    tutorial->stop();
    EXPECT_FALSE(world.tutorial.isListed(tutorial.get()));
    EXPECT_FALSE(hasChild(world.host.get(), window));
    EXPECT_FALSE(hasChild(world.host.get(), arrows));
    EXPECT_EQ(world.requests.flags, std::vector<u8>{1});
    EXPECT_FALSE(tutorial->update(20));
}

TEST(TutorialController, AHostTornDownWithoutStopLeavesNothingFreedInUse) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial =
        world.controller("<Hint><Text Value=\"a\"/><Arrows><Arrow/></Arrows></Hint>");
    tutorial->start();
    ASSERT_TRUE(world.tutorial.isListed(tutorial.get()));
    CRefPtr<GTutorialController> kept = tutorial;
    tutorial = nullptr;
    world.host = nullptr;  // the host goes; the device still lists the controller
    EXPECT_FALSE(kept->onEvent(makeEvent<CEventMouseMove>(5, 5).get()));
    EXPECT_FALSE(TutorialWorld::press(kept.get(), world.named("SkipTutorialButton")));
    EXPECT_TRUE(kept->update(20));
    kept->stop();
    EXPECT_FALSE(world.tutorial.isListed(kept.get()));
    EXPECT_EQ(kept->getWindow(), nullptr);
}

}  // namespace
}  // namespace brasquel::test

namespace brasquel::test {
namespace {

// A controller over the world's host loaded from one of the game's own step files.
CRefPtr<GTutorialController> gameTutorial(TutorialWorld& world, const char* file,
                                          bool withReceiver) {
    std::ifstream in(std::string(BRASQUEL_ASSETS_DIR) + "/" + file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    auto made = CRefPtr<GTutorialController>::fromRaw(
        new GTutorialController(world.host.get(), world.templates.get(), world.content.get()));
    CRefPtr<CXmlReader> reader = oskel::test::readerOf(text);
    EXPECT_TRUE(made->load(reader.get(), withReceiver ? &world.requests : nullptr)) << file;
    return made;
}

}  // namespace

// The first map tutorial asks for Play: a press of the Shop button is refused with the miss
// sound and changes nothing, Play goes on.
TEST(GameTutorials, TheMapsFirstTutorialRefusesTheShopWithItsCue) {
    TutorialWorld world;
    for (const char* name : {"PlayButton", "ShopButton"})
        TutorialWorld::add(world.host.get(), new ButtonNode(world.context("")), name);
    CRefPtr<GTutorialController> tutorial =
        gameTutorial(world, "scenes/MapTutorial1.xml", false);
    tutorial->start();
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), world.named("Button")));
    EXPECT_TRUE(tutorial->update(20));
    ASSERT_EQ(tutorial->getCurrentIndex(), 1);
    EXPECT_TRUE(TutorialWorld::press(tutorial.get(), world.named("ShopButton")));
    EXPECT_EQ(world.tutorial.started("ButtonMissed"), 1u);
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), world.named("PlayButton")));
    EXPECT_EQ(world.tutorial.started("ButtonMissed"), 1u);
}

// The first level's tutorial pauses the level while a step done on the play screen's controls
// is read, and resumes it when the step is done; a step done on a lot (its press plays on the
// level's clock) or waiting for building work leaves the level running. The lesson on materials
// and workers buys nothing: the player points at the first offers.
TEST(GameTutorials, TheFirstLevelsReadingStepsPauseTheLevelAndTheLessonBuysNothing) {
    TutorialWorld world;
    CRefPtr<GTutorialController> tutorial =
        gameTutorial(world, "levels/level1/Tutorial.xml", true);
    ASSERT_GE(tutorial->getStepCount(), 12u);
    u32 lessons = 0;
    for (u32 i = 0; i < tutorial->getStepCount(); ++i) {
        const GTutorialHint* step = tutorial->getStep(i);
        bool pauses = false, lot = false, waits = false, buys = false, points = false;
        for (u32 k = 0; k < step->Actions.size(); ++k) {
            GTutorialAction* a = step->Actions[k].get();
            pauses = pauses || dynamic_cast<GGeneratePauseRequestAction*>(a);
            lot = lot || dynamic_cast<GBuildingPressAction*>(a);
            waits = waits || dynamic_cast<GBuildingCompletedAction*>(a);
            buys = buys || dynamic_cast<GListItemPressAction*>(a);
            points = points || dynamic_cast<GListItemHoveredAction*>(a);
        }
        EXPECT_EQ(pauses, !lot && !waits) << "step " << i;
        if (step->Text == stringw(L"%Tut_L1_Materials%") ||
            step->Text == stringw(L"%Tut_L1_Workers%")) {
            ++lessons;
            EXPECT_FALSE(buys) << "step " << i;
            EXPECT_TRUE(points) << "step " << i;
        }
    }
    EXPECT_EQ(lessons, 2u);
    // Shown, a reading step pauses the level; its button resumes it.
    tutorial->start();
    EXPECT_EQ(world.requests.flags, std::vector<u8>{1});
    EXPECT_FALSE(TutorialWorld::press(tutorial.get(), world.named("Button")));
    EXPECT_EQ(world.requests.flags, (std::vector<u8>{1, 0}));
}

}  // namespace brasquel::test
