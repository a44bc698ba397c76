/*
 * Exercises the scene manager through the SceneWorld helpers: setting and switching scenes, the
 * stack of previous scenes that goBack walks, message boxes made by a creator, on-top checks, the
 * event queue, per-scene timer schedulers, depth-sorted drawing, nested managers, loading scenes
 * from files, template collections and queued removals. Each test builds a fresh SceneWorld and
 * shows scenes on its manager. It moves time forward with step or drains the queue with deliver,
 * then checks the manager's children, current scene, focus, visibility and the log of recorded
 * events. Timed states such as NavTo or NavFrom set how long a transition lasts, so whether a step
 * is shorter or longer than those durations decides if a transition is still running.
 */
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/content/CContentManager.h"
#include "engine/io/CFileSystem.h"
#include "engine/scene/CSceneNodeProcessor.h"

#include "engine/video/CNullDriver.h"
#include "tests/scene/SceneTestSupport.h"

namespace oskel::test {
namespace {

// Event types that most tests pass to w.record, so the log shows when each of these notices
// reaches a scene.
const std::vector<u32> kSwitchNotices = {EventNodeSceneSwitch, EventNodeSceneSwitchEnd, EventNodeSceneSwitchBegin,
                                         EventNodeMessageBoxResult};

// A scene whose nodes play the named states for the given time.
CRefPtr<SceneNode> timedScene(const char* name, std::vector<std::pair<const char*, u32>> states) {
    CRefPtr<SceneNode> scene = makeScene(name);
    // All states go on one 10 by 10 hit node named Body at the origin, so a transition lasts as
    // long as the matching state; later tests look this node up by name.
    HitNode* body = addHitNode(scene.get(), "Body", 0, 0, 10, 10);
    for (auto& s : states) body->addState(timedState(s.first, s.second).get());
    return scene;
}

// Names of the direct children in tree order, used to check which scenes the manager still holds
// and in which order; a node without a name gives an empty string, as the message box test
// expects.
std::vector<std::string> childNames(BaseNode* node) {
    std::vector<std::string> names;
    for (BaseNode* child : node->getChildren()) names.emplace_back(child->getNodeName().c_str());
    return names;
}

TEST(SceneManagerSetScene, InputWaitsForNavToThenFocusSwitchEndAndMouseMove) {
    SceneWorld w;
    // The cursor is placed over the control Ok, which sits at 100,100, before the switch, so the
    // mouse move that arrives with focus lands on it.
    w.device.cursor.setPosition(110, 105);
    auto scene = timedScene("Main", {{"NavTo", 100}});
    ControlNode* ok = addControl(scene.get(), "Ok", 100, 100);
    w.record(scene.get(), "main", {EventNodeSceneSwitch, EventNodeSceneSwitchBegin, EventNodeSceneSwitchEnd, EventMouseMove});

    EXPECT_TRUE(w.manager->setScene(scene.get()));
    EXPECT_EQ(w.manager->getCurrentScene(), scene.get());
    EXPECT_TRUE(w.manager->isInTransition(scene.get()));
    // setScene logs these two entries at once; the third entry comes only when the 100 ms entry
    // has ended.
    EXPECT_EQ(w.log, (std::vector<std::string>{"main 37 ->Main", "main 39 ->Main"}));
    EXPECT_FALSE(w.down(110, 105));  // dropped, not queued
    EXPECT_FALSE(ok->isPressed());
    EXPECT_FALSE(scene->isFocused());

    // After 60 ms of the 100 ms NavTo the scene is still entering; the second step brings the
    // total to 120 ms, past the end.
    w.step(60);
    EXPECT_TRUE(w.manager->isInTransition(scene.get()));
    w.step(60);
    EXPECT_FALSE(w.manager->isInTransition(scene.get()));
    EXPECT_TRUE(scene->isFocused());
    EXPECT_EQ(w.log, (std::vector<std::string>{"main 37 ->Main", "main 39 ->Main", "main 38 ->Main"}));
    // The mouse move at the cursor, in window coordinates, hovers the control under it.
    EXPECT_TRUE(ok->isHovered());
    // Once focused, the same press that was dropped during the entry now reaches the control.
    EXPECT_TRUE(w.down(110, 105));
    EXPECT_TRUE(ok->isPressed());
}

TEST(SceneManagerSetScene, NoneRemovesEveryChildAfterTheNextUpdate) {
    SceneWorld w;
    auto a = makeScene("A");
    w.show(a.get());
    w.record(a.get(), "a", kSwitchNotices);
    EXPECT_TRUE(w.manager->setScene(nullptr));
    // Clearing the scene notifies the old one at once, with no target after the arrow.
    EXPECT_EQ(w.log, (std::vector<std::string>{"a 37 A>-", "a 39 A>-"}));
    EXPECT_EQ(w.manager->getCurrentScene(), nullptr);
    // The old scene stays a child until the queued removal runs in deliver; only then is it
    // unbound and its scheduler released.
    EXPECT_EQ(w.manager->getChildCount(), 1u);
    w.deliver();
    EXPECT_EQ(w.manager->getChildCount(), 0u);
    EXPECT_EQ(a->getSceneManager(), nullptr);
    EXPECT_EQ(w.manager->getSchedulerCount(), 0u);
}

TEST(SceneManagerSetScene, SettingTheSceneShownAlreadyKeepsIt) {
    SceneWorld w;
    auto a = makeScene("A");
    auto b = makeScene("B");
    w.show(a.get());
    // B is still entering when setScene names it again after 10 ms.
    w.manager->switchScene(a.get(), b.get());
    w.step(10);
    EXPECT_TRUE(w.manager->setScene(b.get()));
    // Two steps: one lets the queued removal of A run, the next lets B settle and take focus.
    w.step(10);
    w.step(10);
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"B"}));
    EXPECT_EQ(b->getParent(), w.manager.get());
    // setScene resets the stack, so B keeps no link to A even though it came in through a switch.
    EXPECT_EQ(b->getPreviousScene(), nullptr);  // the stack is B alone
    EXPECT_EQ(w.manager->getCurrentScene(), b.get());
    EXPECT_TRUE(b->isFocused());
}

TEST(SceneManagerSwitch, BothTransitionsEndBeforeInputThenTheOldSceneHides) {
    SceneWorld w;
    auto a = timedScene("A", {{"NavFrom", 100}});
    // A takes 100 ms to leave and B 200 ms to enter, so the two transitions end at different
    // steps.
    auto b = timedScene("B", {{"NavTo", 200}});
    ControlNode* ok = addControl(b.get(), "Ok", 100, 100);
    w.show(a.get());
    w.record(a.get(), "a", kSwitchNotices);
    w.record(b.get(), "b", kSwitchNotices);

    EXPECT_TRUE(a->switchTo(b.get()));
    // The new scene is added after the old one, which stays a child while it leaves.
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(b->getPreviousScene(), a.get());
    EXPECT_EQ(w.manager->getCurrentScene(), b.get());
    EXPECT_EQ(w.log, (std::vector<std::string>{"a 37 A>B", "a 39 A>B", "b 37 A>B", "b 39 A>B"}));
    w.log.clear();

    // 120 ms is past A's 100 ms but short of B's 200 ms.
    w.step(120);  // A has finished NavFrom, B still enters
    EXPECT_EQ(w.log, (std::vector<std::string>{"a 38 A>B"}));
    EXPECT_FALSE(a->isVisible());
    // Once its leave ends, the old scene is hidden and its own clock is stopped.
    EXPECT_FALSE(a->getTimerScheduler()->isEnabled());
    // Input is still refused because B's entry runs until 200 ms.
    EXPECT_FALSE(w.down(110, 105));
    // 120 + 100 = 220 ms, past the end of B's entry.
    w.step(100);
    EXPECT_EQ(w.log, (std::vector<std::string>{"a 38 A>B", "b 38 A>B"}));
    EXPECT_TRUE(b->isFocused());
    EXPECT_TRUE(w.down(110, 105));
    EXPECT_TRUE(ok->isPressed());
    EXPECT_TRUE(b->isVisible());
}

TEST(SceneManagerSwitch, KeepingThePreviousSceneLeavesItShownAndRunning) {
    SceneWorld w;
    auto a = makeScene("A");
    auto b = makeScene("B");
    w.show(a.get());
    // The final true asks to keep the previous scene shown and its clock running.
    EXPECT_TRUE(w.manager->switchScene(a.get(), b.get(), -1, -1, true));
    w.step(10);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->getTimerScheduler()->isEnabled());
    // Each scene gets its own scheduler, so pausing one leaves the other alone.
    EXPECT_NE(a->getTimerScheduler(), b->getTimerScheduler());
    EXPECT_EQ(w.manager->getCurrentScene(), b.get());
}

TEST(SceneManagerSwitch, RefusedForScenesInTransitionAndForCircles) {
    SceneWorld w;
    auto a = makeScene("A");
    auto b = timedScene("B", {{"NavTo", 100}});
    auto c = makeScene("C");
    w.show(a.get());
    // A switch to the same scene, or to none, is refused.
    EXPECT_FALSE(w.manager->switchScene(a.get(), a.get()));
    EXPECT_FALSE(w.manager->switchScene(a.get(), nullptr));
    EXPECT_TRUE(w.manager->switchScene(a.get(), b.get()));
    // B has a 100 ms NavTo and has only just started it.
    EXPECT_FALSE(w.manager->switchScene(c.get(), b.get()));  // B is entering
    // 200 ms ends B's entry, so the refusals below come from the stack alone.
    w.step(200);
    // A lies below B: switching from B to A would make a circle.
    EXPECT_FALSE(w.manager->switchScene(b.get(), a.get()));
    EXPECT_EQ(a->getPreviousScene(), nullptr);
    // B's previous scene is A, so making B lie below A would close a loop; a scene below itself is
    // refused too, and the value stays unchanged.
    EXPECT_FALSE(a->setPreviousScene(b.get()));
    EXPECT_FALSE(a->setPreviousScene(a.get()));
    EXPECT_EQ(a->getPreviousScene(), nullptr);
    // Walks of the stack end: go back still works.
    EXPECT_TRUE(b->goBack(0));
    w.step(10);
    EXPECT_EQ(w.manager->getCurrentScene(), a.get());
}

TEST(SceneManagerSwitch, SwitchingAwayFromASceneStillEnteringEndsItsEntry) {
    SceneWorld w;
    // The long 1000 ms states make sure both transitions are still running when the second switch
    // comes after 10 ms.
    auto a = timedScene("A", {{"NavFrom", 1000}});
    auto b = timedScene("B", {{"NavTo", 1000}, {"NavFrom", 1000}});
    auto c = makeScene("C");
    w.show(a.get());
    w.record(b.get(), "b", kSwitchNotices);
    EXPECT_TRUE(w.manager->switchScene(a.get(), b.get()));
    w.step(10);
    // A switch away from B while B enters forces both parts of the earlier change to their end.
    EXPECT_TRUE(w.manager->switchScene(b.get(), c.get()));
    // B's NavTo jumped to its end, and so did A's NavFrom: the old change is complete.
    EXPECT_FALSE(w.manager->isInTransition(a.get()));
    EXPECT_FALSE(a->isVisible());
    // deliver flushes the notices queued by the forced ending; the log must show B's first entry
    // for the A to B change and its end entry.
    w.deliver();
    EXPECT_EQ(w.log[0], "b 37 A>B");
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "b 38 A>B"), w.log.end());
    // 1100 ms is past B's 1000 ms NavFrom, so the B to C change ends and C is settled.
    w.step(1100);
    EXPECT_FALSE(w.manager->isInTransition(b.get()));
    EXPECT_EQ(w.manager->getCurrentScene(), c.get());
    EXPECT_TRUE(c->isFocused());
    EXPECT_EQ(c->getPreviousScene(), b.get());
}

// A scene that asks for another switch from its switch-begin handler.
class ChainingScene : public SceneNode {
public:
    using SceneNode::SceneNode;
    // Clones through cloneAs so that a copy is still a ChainingScene and keeps this handler.
    BaseNode* clone(BaseNode* parent, SceneManager* manager) const override {
        return cloneAs<ChainingScene>(this, parent, manager);
    }
    // Reacts only to the switch-begin notice that names this scene as the target, and only while
    // next is set.
    bool onEvent(CEvent* event) override {
        if (event->getTypeId() == EventNodeSceneSwitchBegin && next &&
            static_cast<CEventNodeSceneSwitch*>(event)->getToScene() == this) {
            // The local reference holds the target while next is cleared; clearing it first means
            // a later begin notice for this scene does not switch again.
            CRefPtr<SceneNode> to = next;
            next = nullptr;
            switchTo(to.get());
        }
        // Always passes the event on so the base scene still handles the switch notice.
        return SceneNode::onEvent(event);
    }
    CRefPtr<SceneNode> next;
};

TEST(SceneManagerSwitch, ASwitchAskedForDuringASwitchRunsWhenItReturns) {
    SceneWorld w;
    auto a = makeScene("A");
    auto b = makeScene<ChainingScene>("B");
    auto c = makeScene("C");
    b->next = c;
    w.show(a.get());
    // switchScene returns only after the switch asked for inside it has run, so C is already
    // current and all three scenes are children.
    EXPECT_TRUE(w.manager->switchScene(a.get(), b.get()));
    EXPECT_EQ(w.manager->getCurrentScene(), c.get());
    EXPECT_EQ(c->getPreviousScene(), b.get());
    EXPECT_EQ(b->getPreviousScene(), a.get());
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"A", "B", "C"}));
    // None of the three scenes has timed states, so one 10 ms step ends every transition.
    w.step(10);
    EXPECT_TRUE(w.manager->getTransitions().empty());
    EXPECT_TRUE(c->isFocused());
    EXPECT_FALSE(b->isVisible());
}

// Builds the stack S1 below S2 below S3; S1 takes 100 ms to come back and S3 100 ms to leave
// backwards, while the untimed switches end within each 10 ms step.
struct StackWorld : SceneWorld {
    StackWorld() {
        s1 = timedScene("S1", {{"NavBackTo", 100}});
        s2 = makeScene("S2");
        s3 = timedScene("S3", {{"NavBackFrom", 100}});
        show(s1.get());
        manager->switchScene(s1.get(), s2.get());
        step(10);
        manager->switchScene(s2.get(), s3.get());
        step(10);
    }
    CRefPtr<SceneNode> s1, s2, s3;
};

TEST(SceneManagerGoBack, StepsDownTheStackAndRemovesTheScenesAbove) {
    StackWorld w;
    // S1 lies two below the top, so it is hidden with its clock stopped.
    EXPECT_FALSE(w.s1->isVisible());
    EXPECT_FALSE(w.s1->getTimerScheduler()->isEnabled());
    // There are only two scenes below S3, so stepping six down is refused and nothing changes.
    EXPECT_FALSE(w.s3->goBack(5));
    EXPECT_EQ(w.manager->getCurrentScene(), w.s3.get());

    w.record(w.s1.get(), "s1", kSwitchNotices);
    w.record(w.s3.get(), "s3", kSwitchNotices);
    // goBack(1) skips S2 and goes straight to S1.
    EXPECT_TRUE(w.s3->goBack(1));
    // Both scenes are notified at once, each entry marked as a backward change from S3 to S1.
    EXPECT_EQ(w.log, (std::vector<std::string>{"s3 37 S3>S1 back", "s1 37 S3>S1 back", "s3 39 S3>S1 back",
                                               "s1 39 S3>S1 back"}));
    // The scene being returned to is shown and its clock restarted before any time passes.
    EXPECT_TRUE(w.s1->isVisible());
    EXPECT_TRUE(w.s1->getTimerScheduler()->isEnabled());
    EXPECT_EQ(w.manager->getCurrentScene(), w.s1.get());
    w.deliver();
    // S2 is removed by the queued removal, but S3 stays while its 100 ms NavBackFrom runs.
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"S1", "S3"}));
    // 120 ms is past S3's 100 ms, so S3 is removed and S1 takes focus.
    w.step(120);
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"S1"}));
    EXPECT_TRUE(w.s1->isFocused());
    EXPECT_EQ(w.manager->getSchedulerCount(), 1u);
    // Existing comment covers the case: S1 has no previous scene.
    EXPECT_FALSE(w.s1->goBack(0));  // nothing below the bottom
}

TEST(SceneManagerGoBack, GoBackToTypeFindsTheNearestSceneOfTheType) {
    StackWorld w;
    // No message box lies on the stack, so the search fails and S3 stays current.
    EXPECT_FALSE(w.s3->goBackToType(NodeTypeMessageBox));
    EXPECT_EQ(w.manager->getCurrentScene(), w.s3.get());
    // The search starts below S3 and takes the nearest match, S2, not S1.
    EXPECT_TRUE(w.s3->goBackToType(NodeTypeScene));
    EXPECT_EQ(w.manager->getCurrentScene(), w.s2.get());
    // goBackTo needs the target to lie below the scene going back; S3 is no longer on the stack
    // under S2.
    EXPECT_FALSE(w.manager->goBackTo(w.s2.get(), w.s3.get()));  // not below
}

// A message box of the tests: closes on a click of a child named "Button" with its index.
class TestBox : public SceneNode, public IMessageBox {
public:
    using SceneNode::SceneNode;
    // Reports the message box type, which the manager checks before it accepts a created box.
    s32 getTypeId() const override { return NodeTypeMessageBox; }
    bool isKindOf(s32 t) const override { return t == NodeTypeMessageBox || SceneNode::isKindOf(t); }
    // The three setters only store the texts so the test can read them back.
    void setButtonTexts(const array<stringw>& texts) override { buttons = texts; }
    void setTitleText(const stringw& text) override { title = text; }
    void setBodyText(const stringw& text) override { body = text; }
    s32 getResult() const override { return result; }
    // On a press, counts only children named Button to find the index of the pressed one, stores
    // it as the result and goes back to the owner with the backward animations; returning true
    // stops the press there.
    bool onEvent(CEvent* event) override {
        if (event->getTypeId() == EventNodePressed) {
            BaseNode* pressed = static_cast<CEventNodePressed*>(event)->getNode();
            s32 index = 0;
            for (BaseNode* child : getChildren()) {
                // Children with other names do not advance the index.
                if (child->getNameId() != CNameId("Button").getId()) continue;
                if (child == pressed) {
                    result = index;
                    goBack(0, id("NavBackFrom"), id("NavBackTo"));
                    return true;
                }
                ++index;
            }
        }
        return SceneNode::onEvent(event);
    }
    // Used as the message box creator: two Button controls, at x 10 and x 80, both at y 10.
    static SceneNode* create(const CCreationContext& context) {
        auto* box = new TestBox(context, nullptr, nullptr);
        addControl(box, "Button", 10, 10, "Button");
        addControl(box, "Button", 80, 10, "Button");
        return box;
    }
    array<stringw> buttons;
    stringw title, body;
    // Stays -1 until a button is pressed.
    s32 result = -1;
};

TEST(SceneManagerMessageBox, OwnerGetsTheResultAndNoSwitchEvents) {
    SceneWorld w;
    w.manager->setMessageBoxCreator(&TestBox::create);
    // A template named Ask with bounds 200 by 100; the showMessageBox call looks it up by this id.
    BaseNode* layout = newNode("Ask", w.templates.get()).get();
    layout->setBounds(200, 100);
    w.templates->onLoaded();
    auto owner = makeScene("Owner");
    w.show(owner.get());
    w.record(owner.get(), "owner", kSwitchNotices);

    array<stringw> texts;
    texts.push_back(L"Yes");
    texts.push_back(L"No");
    // The texts, title and body are handed to the box through its setters before it is shown.
    SceneNode* shown = owner->showMessageBox(id("Ask"), texts, L"Title", L"Body");
    ASSERT_NE(shown, nullptr);
    auto* box = static_cast<TestBox*>(shown);
    w.record(box, "box", {EventNodeSceneSwitchEnd});
    EXPECT_EQ(box->buttons.size(), 2u);
    EXPECT_EQ(box->title, stringw(L"Title"));
    // The click below adds the button offsets to this 300,250 position.
    EXPECT_EQ(box->getPosition(), vector3df(300, 250, 0));
    EXPECT_EQ(box->getPreviousScene(), owner.get());
    EXPECT_FALSE(owner->isFocused());
    EXPECT_EQ(w.manager->getCurrentScene(), box);
    // The box is added after its owner and has no name, hence the empty string.
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"Owner", ""}));
    w.step(10);
    // Only the box's end entry appears: the owner, though recorded, gets no switch notices for a
    // box.
    EXPECT_EQ(w.log, (std::vector<std::string>{"box 38 Owner>"}));
    EXPECT_TRUE(box->isFocused());
    // The owner stays visible under the box.
    EXPECT_TRUE(owner->isVisible());

    // The second button: 300 + 80 + 10, 250 + 10 + 5.
    w.down(390, 265);
    w.up(390, 265);
    // deliver runs the queued press, which sets the result and sends the box back.
    w.deliver();
    EXPECT_EQ(w.manager->getCurrentScene(), owner.get());
    w.step(10);
    // The owner receives the result entry carrying index 1, the second button.
    EXPECT_EQ(w.log, (std::vector<std::string>{"box 38 Owner>", "owner 40 1"}));
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"Owner"}));
    EXPECT_FALSE(w.manager->isInTransition(owner.get()));
}

// A box stands above all its owner draws: at the owner's depth when nothing of it stands
// nearer, else just above its nearest part (a body at a depth of its own, or a part of it).
TEST(SceneManagerMessageBox, TheBoxCoversAllItsOwnerDraws) {
    // Depths along z; a larger value stands nearer.
    struct Case {
        f32 ownerDepth;
        f32 bodyDepth, partDepth;  // relative to the owner, the part to the body
        f32 boxDepth;              // the box's, relative to the manager
    };
    // Worked rows: owner 0, body 1000, part 50 puts the part at 1050, so the box goes to 1051;
    // owner 3000, body 10, part 0 puts the nearest part at 3010, so 3011; in the first two rows
    // nothing stands nearer than the owner, so the box takes depth 0.
    const Case cases[] = {
        {0, 0, 0, 0},         // all at the owner's depth
        {0, -20, 5, 0},       // below it
        {0, 1000, 0, 1001},   // a body nearer
        {0, 1000, 50, 1051},  // a part of the body nearer still
        {3000, 10, 0, 3011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxDepth);
        SceneWorld w;
        w.manager->setMessageBoxCreator(&TestBox::create);
        newNode("Ask", w.templates.get())->setBounds(200, 100);
        w.templates->onLoaded();
        auto owner = makeScene("Owner");
        owner->setPosition(vector3df(0, 0, c.ownerDepth));
        HitNode* body = addHitNode(owner.get(), "Body", 0, 0, 10, 10);
        body->setPosition(vector3df(0, 0, c.bodyDepth));
        HitNode* part = addHitNode(body, "Part", 0, 0, 10, 10);
        part->setPosition(vector3df(0, 0, c.partDepth));
        w.show(owner.get());
        SceneNode* box = owner->showMessageBox(id("Ask"), {}, L"", L"");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getPosition(), vector3df(300, 250, c.boxDepth));
        // The absolute transform is brought up to date so getDepth reflects the position just set.
        box->updateAbsoluteTransform();
        EXPECT_GE(box->getDepth(), part->getDepth());
    }
}

TEST(SceneManagerMessageBox, UnknownTemplateGivesNoneAndKeepsTheOwnerFocused) {
    SceneWorld w;
    w.manager->setMessageBoxCreator(&TestBox::create);
    auto owner = makeScene("Owner");
    w.show(owner.get());
    // An unknown template gives none and the owner keeps focus; no child is added.
    EXPECT_EQ(owner->showMessageBox(id("NoSuchBox"), {}, L"", L""), nullptr);
    EXPECT_TRUE(owner->isFocused());
    EXPECT_EQ(w.manager->getChildCount(), 1u);
    // Without a creator of its own or a default one: none as well. (The device has installed the
    // node library's default creator: it is put back at the end.)
    const SceneManager::MessageBoxCreator installed = SceneManager::getDefaultMessageBoxCreator();
    SceneManager::setDefaultMessageBoxCreator(nullptr);
    w.manager->setMessageBoxCreator(nullptr);
    EXPECT_EQ(owner->showMessageBox(id("Button"), {}, L"", L""), nullptr);
    EXPECT_TRUE(owner->isFocused());
    // A creator that makes no message box is refused.
    w.manager->setMessageBoxCreator([](const CCreationContext& c) -> SceneNode* { return new SceneNode(c); });
    EXPECT_EQ(owner->showMessageBox(id("Button"), {}, L"", L""), nullptr);
    EXPECT_TRUE(owner->isFocused());
    EXPECT_EQ(w.manager->getChildCount(), 1u);
    // The default creator serves every manager without one.
    SceneManager::setDefaultMessageBoxCreator(&TestBox::create);
    w.manager->setMessageBoxCreator(nullptr);
    SceneNode* box = owner->showMessageBox(id("Button"), {}, L"", L"");
    // The default creator is put back before the assertion, so a failing ASSERT cannot leave the
    // global setting changed.
    SceneManager::setDefaultMessageBoxCreator(installed);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isKindOf(NodeTypeMessageBox));
    // The box got focus, so its owner lost it.
    EXPECT_FALSE(owner->isFocused());
}

// What lies on top: a node of the current scene once its entry has ended; not while it enters,
// not once another scene or a message box lies over its scene, and not in a manager shown inside
// a scene that is covered. A node no manager shows is covered by nothing.
TEST(SceneManagerOnTop, OnlyTheCurrentSettledSceneAndTheManagersInsideIt) {
    SceneWorld w;
    w.manager->setMessageBoxCreator(&TestBox::create);
    BaseNode* layout = newNode("Ask", w.templates.get()).get();
    layout->setBounds(200, 100);
    w.templates->onLoaded();
    // Lower has a 100 ms NavTo and a 100 ms NavBackTo, so both its entry and its return have a
    // window where it is not settled.
    auto lower = timedScene("Lower", {{"NavTo", 100}, {"NavBackTo", 100}});
    BaseNode* body = lower->findChildByName("Body", 1);
    // A second manager placed inside Lower, with Level as its scene; update(0) ends Level's
    // untimed entry.
    CRefPtr<SceneManager> inner = CRefPtr<SceneManager>::fromRaw(w.device.createSceneManager());
    lower->addChild(inner.get());
    auto level = makeScene("Level");
    BaseNode* lot = addHitNode(level.get(), "Lot", 0, 0, 10, 10);
    inner->setScene(level.get());
    inner->update(0);
    ASSERT_FALSE(inner->isInTransition(level.get()));
    auto upper = makeScene("Upper");

    // Checks the scene itself, a node of it, and a node of the inner manager's scene; all three
    // must agree in each case.
    auto row = [&](const char* when, bool lowerOnTop) {
        EXPECT_EQ(SceneManager::isOnTop(lower.get()), lowerOnTop) << when;
        EXPECT_EQ(SceneManager::isOnTop(body), lowerOnTop) << when;
        EXPECT_EQ(SceneManager::isOnTop(lot), lowerOnTop) << when;
    };
    EXPECT_TRUE(SceneManager::isOnTop(nullptr));
    EXPECT_TRUE(SceneManager::isOnTop(lot));  // its manager shown nowhere yet
    w.manager->setScene(lower.get());
    row("entering", false);
    w.step(1000);
    row("entered", true);

    // The second argument keeps Lower shown, yet it is covered.
    ASSERT_TRUE(lower->switchTo(upper.get(), true));
    row("another scene over it", false);
    w.step(1000);
    row("another scene over it, entered", false);
    EXPECT_TRUE(SceneManager::isOnTop(upper.get()));
    // Going back starts Lower's 100 ms NavBackTo, during which it is not on top.
    ASSERT_TRUE(upper->goBack(0));
    row("coming back", false);
    w.step(1000);
    row("back", true);

    SceneNode* box = lower->showMessageBox(id("Ask"), {}, L"", L"");
    ASSERT_NE(box, nullptr);
    w.step(10);
    row("a message box over it", false);
    EXPECT_TRUE(SceneManager::isOnTop(box));
    // Closing the box with the backward animations returns Lower to the top.
    ASSERT_TRUE(box->goBack(0, id("NavBackFrom"), id("NavBackTo")));
    w.step(10);
    row("the box closed", true);

    // A scene over the level in its own manager covers the level alone.
    auto over = makeScene("Over");
    // Level is kept shown under Over in the inner manager.
    ASSERT_TRUE(inner->switchScene(level.get(), over.get(), -1, -1, true));
    EXPECT_FALSE(SceneManager::isOnTop(lot));
    EXPECT_TRUE(SceneManager::isOnTop(body));
}

// Posts two events to its targets when it handles a game event.
class Poster : public BaseNode {
public:
    using BaseNode::BaseNode;
    // Logs the name and type id of every event it gets; on its first value-changed event it posts
    // two events to itself, and it never marks an event as handled.
    bool onEvent(CEvent* event) override {
        log->push_back(std::string(getNodeName().c_str()) + " " + std::to_string(event->getTypeId()));
        if (event->getTypeId() == EventNodeValueChanged && !posted) {
            posted = true;
            postEvent(this, DispatchSelf, makeRef<CEventNodePressDone>(this).get());
            postEvent(this, DispatchSelf, makeRef<CEventNodePressed>(this).get());
        }
        return false;
    }
    std::vector<std::string>* log = nullptr;
    // Guards the posting so it happens once; set ahead of time it makes the node only log.
    bool posted = false;
};

TEST(SceneManagerQueue, EventsPostedDuringDeliveryComeNextLastPostedFirst) {
    SceneWorld w;
    auto scene = makeScene("Main");
    auto* poster = new Poster(CCreationContext(), scene.get(), nullptr);
    poster->setNameId(id("P"));
    poster->log = &w.log;
    // After the drop, the scene's reference keeps the node alive.
    poster->drop();
    w.show(scene.get());
    w.log.clear();
    poster->postEvent(poster, DispatchSelf, makeRef<CEventNodeValueChanged>(poster).get());
    poster->postEvent(poster, DispatchSelf, makeRef<CEventNodePress>(poster).get());
    w.deliver();
    // The first queued event is handled, then the two it posted, the later-posted one first, then
    // the second event queued before delivery.
    EXPECT_EQ(w.log, (std::vector<std::string>{"P 60", "P 59", "P 58", "P 56"}));
    EXPECT_EQ(w.manager->getQueuedEventCount(), 0u);
}

TEST(SceneManagerQueue, ARemovedNodeWithQueuedEventsIsNotUsedAfterItIsFreed) {
    SceneWorld w;
    auto scene = makeScene("Main");
    w.show(scene.get());
    std::vector<std::string> log;
    BaseNode* raw = nullptr;
    {
        auto* poster = new Poster(CCreationContext(), scene.get(), nullptr);
        poster->setNameId(id("P"));
        poster->log = &log;
        // Set beforehand so the node posts nothing and logs only the queued event.
        poster->posted = true;
        poster->drop();
        raw = poster;
        poster->postEvent(poster, DispatchSelf, makeRef<CEventNodePress>(poster).get());
    }
    scene->removeChild(raw);  // the tree's reference goes: only the queue holds the node now
    w.deliver();              // under the address sanitizer a freed receiver would be caught here
    // The event still reaches the removed node, which the queue keeps alive until delivery.
    EXPECT_EQ(log, (std::vector<std::string>{"P 56"}));
}

TEST(SceneManagerSchedulers, EveryShownSceneHasOneAndRemovedScenesReleaseTheirs) {
    SceneWorld w;
    // Receivers the device already has before any scene is shown.
    const u32 baseReceivers = w.device.getEventReceiverCount();
    auto a = makeScene("A");
    auto b = makeScene("B");
    // Setting the same scene five times must not add schedulers or receivers.
    for (int i = 0; i < 5; ++i) {
        w.manager->setScene(a.get());
        w.step(10);
    }
    EXPECT_EQ(w.manager->getSchedulerCount(), 1u);
    // The first scheduler adds one device receiver.
    EXPECT_EQ(w.device.getEventReceiverCount(), baseReceivers + 1);
    CTimerScheduler* first = a->getTimerScheduler();
    ASSERT_NE(first, nullptr);
    w.manager->switchScene(a.get(), b.get());
    w.step(10);
    EXPECT_EQ(w.manager->getSchedulerCount(), 2u);
    EXPECT_NE(b->getTimerScheduler(), first);
    // Pausing the lower scene's clock does not stop the upper one's.
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(b->getTimerScheduler()->isEnabled());
    // One step ends the backward change, the next runs the queued removal of B.
    b->goBack(0);
    w.step(10);
    w.step(10);
    EXPECT_EQ(w.manager->getSchedulerCount(), 1u);
    // A removed scene no longer holds a scheduler.
    EXPECT_EQ(b->getTimerScheduler(), nullptr);
    EXPECT_EQ(w.device.getEventReceiverCount(), baseReceivers + 1);
    w.manager->setScene(nullptr);
    w.deliver();
    EXPECT_EQ(w.manager->getSchedulerCount(), 0u);
    // Releasing the last scheduler takes the device back to its starting count of receivers.
    EXPECT_EQ(w.device.getEventReceiverCount(), baseReceivers);
}

// Records the order in which the frame draws it.
class DrawRecorder : public HitNode {
public:
    using HitNode::HitNode;
    // Records the node's name in place of drawing, so the test reads the draw order.
    void renderClipped(IVideoDriver*, const rectf*) override { order->push_back(getNodeName().c_str()); }
    std::vector<std::string>* order = nullptr;
};

// Adds a recorder at depth z with the given draw key; the parent's reference keeps it after the
// drop.
DrawRecorder* addDrawn(BaseNode* parent, const char* name, f32 z, DrawKey key, std::vector<std::string>* order) {
    auto* node = new DrawRecorder(CCreationContext(), nullptr, nullptr);
    node->setNameId(id(name));
    node->setPosition(vector3df(0, 0, z));
    node->key = key;
    node->order = order;
    parent->addChild(node);
    node->drop();
    return node;
}

TEST(SceneManagerDrawing, ItemsAreDrawnByDepthThenKeyOrInCollectionOrder) {
    SceneWorld w;
    std::vector<std::string> order;
    auto scene = makeScene("Main");
    addDrawn(scene.get(), "deep", 5, 0, &order);
    addDrawn(scene.get(), "key9", 1, 9, &order);
    addDrawn(scene.get(), "key2", 1, 2, &order);
    addDrawn(scene.get(), "front", -3, 7, &order);
    w.show(scene.get());
    order.clear();
    IVideoDriver* driver = w.device.getVideoDriver();
    ASSERT_NE(driver, nullptr);
    w.manager->render(driver);
    // front at z -3 comes first; key2 and key9 share z 1 and go by key; deep at z 5 comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"front", "key2", "key9", "deep"}));
    order.clear();
    w.manager->setSortEnabled(false);
    w.manager->render(driver);
    // With sorting off, nodes are drawn in the order they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"deep", "key9", "key2", "front"}));
    // A hidden scene draws nothing.
    order.clear();
    scene->setVisible(false);
    w.manager->render(driver);
    EXPECT_TRUE(order.empty());
    // Called with no driver only to check that it returns.
    w.manager->render(nullptr);
}

TEST(SceneManagerNested, AManagerInsideASceneUpdatesRoutesAndDraws) {
    SceneWorld w;
    std::vector<std::string> order;
    auto outer = makeScene("Outer");
    addDrawn(outer.get(), "outerBack", 0, 1, &order);
    CRefPtr<SceneManager> inner = CRefPtr<SceneManager>::fromRaw(w.device.createSceneManager());
    inner->setNameId(id("World"));
    // Depth 1 places the inner manager between outerBack at 0 and outerFront at 2.
    inner->setPosition(vector3df(0, 0, 1));
    outer->addChild(inner.get());
    addDrawn(outer.get(), "outerFront", 2, 0, &order);
    inner->setTemplateCollection(w.templates.get());
    // The inner manager takes its updates from this local scheduler, so its queue runs only when
    // source.update is called.
    CTimerScheduler source;
    inner->setEventSource(&source);
    EXPECT_EQ(inner->getUpdateSource(), &source);

    auto world = makeScene("Level");
    ControlNode* house = addControl(world.get(), "House", 100, 100);
    addDrawn(world.get(), "worldItem", 0, 0, &order);
    w.record(world.get(), "world", {EventNodeSceneSwitchEnd});
    inner->setScene(world.get());
    EXPECT_EQ(world->getSceneManager(), inner.get());
    w.show(outer.get());
    // The outer manager's binding does not reach into the inner tree.
    EXPECT_EQ(world->getSceneManager(), inner.get());
    EXPECT_EQ(world->getScene(), world.get());
    EXPECT_EQ(inner->getSceneManager(), w.manager.get());
    EXPECT_TRUE(w.log.empty());
    source.update(10);  // the inner queue is delivered on its own source
    EXPECT_EQ(w.log, (std::vector<std::string>{"world 38 ->Level"}));
    EXPECT_TRUE(world->isFocused());
    // The outer activation (34) stopped at the inner manager: the inner scene's control
    // applied its template once, from the inner manager.
    EXPECT_EQ(house->getTemplateInstance()->getChildCount(), 1u);

    // Input through the outer scene reaches the inner current scene.
    w.move(110, 105);
    EXPECT_TRUE(house->isHovered());

    // One item for the inner manager, drawn at its depth; its own list is drawn then.
    order.clear();
    w.manager->render(w.device.getVideoDriver());
    // The inner manager is one item at depth 1 and draws its own list there, so worldItem falls
    // between the outer items.
    EXPECT_EQ(order, (std::vector<std::string>{"outerBack", "worldItem", "outerFront"}));
}

TEST(SceneManagerDevice, TheDeviceMakesEmptyManagers) {
    SceneWorld w;
    CRefPtr<SceneManager> made = CRefPtr<SceneManager>::fromRaw(w.device.createSceneManager());
    // A fresh manager is of the base kind but not a scene, and has no scene, templates or content
    // manager.
    EXPECT_EQ(made->getTypeId(), NodeTypeSceneManager);
    EXPECT_TRUE(made->isKindOf(NodeTypeBase));
    EXPECT_FALSE(made->isKindOf(NodeTypeScene));
    EXPECT_EQ(made->getCategoryMask(), 0x102fu);
    EXPECT_EQ(made->getCurrentScene(), nullptr);
    EXPECT_EQ(made->getTemplateCollection(), nullptr);
    EXPECT_FALSE(made->isSortEnabled());
    EXPECT_EQ(made->getContentManager(), nullptr);
    // Updating an empty manager succeeds.
    EXPECT_TRUE(made->update(0));
}

}  // namespace
}  // namespace oskel::test

namespace oskel::test {
namespace {

TEST(SceneManagerFiles, SwitchToFileTakesOnlyScenes) {
    SceneWorld w;
    // The process id keeps the directory apart from other runs of the tests.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("oskel-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Two files: a scene named Next and a file whose root is a control, not a scene.
    std::ofstream(dir / "next.oscn", std::ios::binary)
        << "<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"Next\"/></Properties></SceneNode>";
    std::ofstream(dir / "control.oscn", std::ios::binary) << "<SceneNode Type=\"ControlNode\"/>";
    // Builds the loading chain: a file system, a processor registry holding the scene node
    // processor, and a content manager over both; the registry keeps the processor after the drop.
    auto fs = CRefPtr<CFileSystem>::fromRaw(new CFileSystemLinux());
    auto processors = makeRef<CContentProcessorsManager>();
    auto* processor = new CSceneNodeProcessor(fs.get(), &CNodeFactory::instance());
    processors->registerProcessor(processor);
    processor->drop();
    auto cm = makeRef<CContentManager>(fs.get(), processors.get());

    // The scene is created with the content manager in its context, and switchToFile loads through
    // it.
    auto main = makeRef<SceneNode>(CCreationContext(cm.get(), "main"));
    main->setNameId(id("Main"));
    w.show(main.get());
    // An empty path, a missing file and a file whose root is not a scene all give none, and the
    // manager is left unchanged.
    EXPECT_EQ(main->switchToFile(""), nullptr);
    EXPECT_EQ(main->switchToFile((dir / "missing.oscn").string().c_str()), nullptr);
    EXPECT_EQ(main->switchToFile((dir / "control.oscn").string().c_str()), nullptr);
    EXPECT_EQ(w.manager->getCurrentScene(), main.get());
    EXPECT_EQ(w.manager->getChildCount(), 1u);

    SceneNode* next = main->switchToFile((dir / "next.oscn").string().c_str());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getNodeName(), "Next");
    EXPECT_EQ(w.manager->getCurrentScene(), next);
    // A loaded scene is stacked on the scene that switched to it, like a plain switch.
    EXPECT_EQ(next->getPreviousScene(), main.get());
    w.step(10);
    EXPECT_TRUE(next->isFocused());
    // The scenes are cleared and the queue drained before the directory is removed.
    w.manager->setScene(nullptr);
    w.deliver();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace oskel::test

namespace oskel::test {
namespace {

TEST(SceneManagerSchedulers, PausingTheLowerScenesClockFreezesOnlyItsAnimations) {
    SceneWorld w;
    // Each Body plays a 1000 ms Idle state; after that state has run its course the node's x is 1.
    auto a = timedScene("A", {{"Idle", 1000}});
    auto b = timedScene("B", {{"Idle", 1000}});
    w.show(a.get());
    // A is kept shown and running under B.
    w.manager->switchScene(a.get(), b.get(), -1, -1, true);
    w.step(10);
    BaseNode* bodyA = a->findChildByName("Body");
    BaseNode* bodyB = b->findChildByName("Body");
    bodyA->playState(id("Idle"), nullptr, -1);
    bodyB->playState(id("Idle"), nullptr, -1);
    // Only A's clock stops; B's keeps running.
    a->getTimerScheduler()->setEnabled(false);
    w.step(1100);
    // 1100 ms is past B's 1000 ms, so B's body has moved while A's has not.
    EXPECT_EQ(bodyA->getPosition().X, 0.0f);
    EXPECT_EQ(bodyB->getPosition().X, 1.0f);
    // After A's clock is turned back on, the next 1100 ms let its state finish.
    a->getTimerScheduler()->setEnabled(true);
    w.step(1100);
    EXPECT_EQ(bodyA->getPosition().X, 1.0f);
}

TEST(SceneManagerSwitch, WithoutALeavingSceneTheSceneGoesLastAndTheCurrentStays) {
    SceneWorld w;
    auto a = makeScene("A");
    auto overlay = makeScene("Overlay");
    auto first = makeScene("First");
    // With no leaving scene, an empty manager simply gains the new scene.
    EXPECT_TRUE(w.manager->switchScene(nullptr, first.get()));  // an empty manager
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"First"}));
    w.step(10);
    w.manager->setScene(a.get());
    w.step(10);
    // With a current scene, a switch from none adds the new scene last but leaves A current and
    // stacks nothing under the overlay.
    EXPECT_TRUE(w.manager->switchScene(nullptr, overlay.get()));
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"A", "Overlay"}));
    EXPECT_EQ(w.manager->getCurrentScene(), a.get());
    EXPECT_EQ(overlay->getPreviousScene(), nullptr);
    w.step(10);
    // The overlay still takes focus once its entry ends.
    EXPECT_TRUE(overlay->isFocused());
}

TEST(SceneManagerTemplates, ANewCollectionReachesEveryControlOfEveryScene) {
    SceneWorld w;
    auto a = makeScene("A");
    auto b = makeScene("B");
    // Both controls use the template named C from the world's collection.
    ControlNode* inA = addControl(a.get(), "C", 0, 0);
    ControlNode* inB = addControl(b.get(), "C", 0, 0);
    w.show(a.get());
    w.manager->switchScene(a.get(), b.get(), -1, -1, true);
    w.step(10);
    // With the world's collection the template gives one child.
    EXPECT_EQ(inA->getTemplateInstance()->getChildCount(), 1u);

    // A new collection whose Button template has two hit children, Left and Right.
    auto wider = makeRef<TemplateCollectionNode>(CCreationContext());
    BaseNode* button = newNode("Button", wider.get()).get();
    addHitNode(button, "Left", 0, 0, 10, 10);
    addHitNode(button, "Right", 10, 0, 10, 10);
    wider->onLoaded();
    w.manager->setTemplateCollection(wider.get());
    EXPECT_EQ(w.manager->getTemplateCollection(), wider.get());
    // Setting it re-applies the templates to controls in every scene, including A, which lies
    // below B.
    EXPECT_EQ(inA->getTemplateInstance()->getChildCount(), 2u);
    EXPECT_EQ(inB->getTemplateInstance()->getChildCount(), 2u);
}

}  // namespace
}  // namespace oskel::test

namespace oskel::test {
namespace {

TEST(SceneManagerRemovals, EachNodeOnceAndOnlyDirectChildren) {
    SceneWorld w;
    auto a = makeScene("A");
    w.show(a.get());
    CRefPtr<BaseNode> loose = newNode("Loose", w.manager.get());
    CRefPtr<BaseNode> inside = newNode("Inside", a.get());
    // The node is queued twice, a grandchild is queued, and null is queued; only the direct child
    // is removed, and just once.
    w.manager->queueRemoval(loose.get());
    w.manager->queueRemoval(loose.get());
    w.manager->queueRemoval(inside.get());
    w.manager->queueRemoval(nullptr);
    const int before = loose->getReferenceCount();
    w.deliver();
    EXPECT_EQ(loose->getReferenceCount(), before - 2);  // the tree's and the list's references
    EXPECT_EQ(loose->getParent(), nullptr);
    EXPECT_EQ(inside->getParent(), a.get());  // not a direct child: left alone
    EXPECT_EQ(childNames(w.manager.get()), (std::vector<std::string>{"A"}));
}

}  // namespace
}  // namespace oskel::test

namespace oskel::test {
namespace {

TEST(SceneManagerInput, ACurrentSceneTakenOutByOtherCodeGetsNoInput) {
    SceneWorld w;
    // The scene gets an empty creation context; the manager's tree will hold its only reference.
    auto* scene = new SceneNode(CCreationContext());
    w.show(scene);
    scene->drop();  // the manager's tree holds it alone
    w.manager->removeChild(scene);  // under the address sanitizer a freed scene would be caught below
    // With the current scene gone from the tree, a mouse move and a key press both report that
    // nothing took them.
    EXPECT_FALSE(w.move(10, 10));
    EXPECT_FALSE(w.key(37));
    // Clears the scene and drains the queue so the manager ends empty.
    w.manager->setScene(nullptr);
    w.deliver();
    EXPECT_EQ(w.manager->getCurrentScene(), nullptr);
}

}  // namespace
}  // namespace oskel::test
