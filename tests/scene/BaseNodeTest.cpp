/*
 * Checks the scene node base class: world transforms and hit bounds, tint passed down the tree,
 * the draw list that render fills and sortDrawList orders, clipping through a null video driver,
 * finding, moving and removing children, posting events to a queue, saving and loading properties,
 * playing states, and cloning. Each test builds its own small tree with the shared helpers,
 * refreshes transforms or renders when the checked values depend on it, and compares against
 * worked numbers. The state tests share one fixture whose recorders write every event a watched
 * node sees into a single log, and whose scheduler advances time only when a test attaches it and
 * calls run.
 */
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/event/SDeviceParameters.h"
#include "engine/scene/ControlNode.h"
#include "engine/video/CNullDriver.h"
#include "tests/scene/NodeTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace oskel::test;

namespace {

// ---- Transforms ----

struct TransformCase {
    // Label that SCOPED_TRACE prints when a case fails.
    const char* what;
    // The parent's transform, applied on top of the child's own.
    vector3df parentPosition, parentRotation, parentScale;
    vector3df position, rotation, scale;
    // Point of the child's own space that lands on its position; in the first case (50,50) maps to
    // (200,100).
    vector2df pivot;
    // A point in the child's own space and where it must land in world space.
    vector3df point, expected;
};

// Worked cases: (60,50) is 10 right of the pivot (50,50), a 90 degree turn makes that offset
// (0,10), and at (200,100) it lands on (200,110); (5,5) scaled by (2,3) is (10,15), plus (10,20)
// gives (20,35); the child's (10,10) plus (1,1) is (11,11), doubled by the parent to (22,22), plus
// (100,0) gives (122,22).
TEST(BaseNodeTransform, MapsOwnPointsThroughPivotRotationScaleAndParents) {
    const vector3df zero(0, 0, 0), one(1, 1, 1);
    const TransformCase cases[] = {
        {"pivot lands on position", zero, zero, one, {200, 100, 0}, {0, 0, 90}, one, {50, 50}, {50, 50, 0}, {200, 100, 0}},
        {"rotation turns about the pivot", zero, zero, one, {200, 100, 0}, {0, 0, 90}, one, {50, 50}, {60, 50, 0}, {200, 110, 0}},
        {"scale then translate", zero, zero, one, {10, 20, 0}, zero, {2, 3, 1}, {0, 0}, {5, 5, 0}, {20, 35, 0}},
        {"negative scale mirrors", zero, zero, one, {100, 0, 0}, zero, {-1, 1, 1}, {0, 0}, {10, 5, 0}, {90, 5, 0}},
        {"parent scales the child's offset", {100, 0, 0}, zero, {2, 2, 1}, {10, 10, 0}, zero, one, {0, 0}, {1, 1, 0}, {122, 22, 0}},
        {"parent rotation turns the child", zero, {0, 0, 90}, one, {10, 0, 0}, zero, one, {0, 0}, {0, 0, 0}, {0, 10, 0}},
        {"depths add up", {0, 0, 2}, zero, one, {0, 0, 3}, zero, one, {0, 0}, {0, 0, 0}, {0, 0, 5}},
        {"identity child takes the parent's", {7, 8, 1}, zero, one, zero, zero, one, {0, 0}, {1, 1, 0}, {8, 9, 1}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRefPtr<BaseNode> parent = newNode("parent");
        CRefPtr<BaseNode> child = newNode("child", parent.get());
        parent->setPosition(c.parentPosition);
        parent->setRotation(c.parentRotation);
        parent->setScale(c.parentScale);
        child->setPosition(c.position);
        child->setRotation(c.rotation);
        child->setScale(c.scale);
        child->setPivotPoint(c.pivot);
        // Only the parent is refreshed; the child's world transform must follow from it, as the
        // dirty checks below confirm.
        parent->updateAbsoluteTransform();
        const vector3df out = child->transformPoint(c.point);
        // Turns go through sine and cosine, so the results are compared within 1e-3 rather than
        // exactly.
        EXPECT_NEAR(out.X, c.expected.X, 1e-3f);
        EXPECT_NEAR(out.Y, c.expected.Y, 1e-3f);
        EXPECT_NEAR(out.Z, c.expected.Z, 1e-3f);
        EXPECT_FALSE(parent->isTransformDirty());
        EXPECT_FALSE(child->isTransformDirty());
    }
}

// The point is taken back into the node's own space, then checked against its bounds with strict
// comparisons.
TEST(BaseNodeTransform, BoundsTestUsesTheInverseTransformAndStrictEdges) {
    CRefPtr<BaseNode> node = newNode("n");
    node->setPosition(vector3df(200, 100, 0));
    node->setRotation(vector3df(0, 0, 90));
    node->setPivotPoint(vector2df(50, 50));
    node->updateAbsoluteTransform();
    EXPECT_TRUE(node->isPointInBounds(vector2df(200, 100)));   // the pivot
    // (260,100) is 60 right of the pivot; undoing the turn makes that (0,-60), and adding the
    // pivot gives local (50,-10), above the top edge.
    EXPECT_FALSE(node->isPointInBounds(vector2df(260, 100)));  // outside after the turn
    node->setRotation(vector3df(0, 0, 0));
    node->setPivotPoint(vector2df(0, 0));
    node->updateAbsoluteTransform();
    // With no turn and no pivot, (200,150) is local (0,50), which lies on the border and so counts
    // as outside; (201,101) is local (1,1), just inside.
    EXPECT_FALSE(node->isPointInBounds(vector2df(200, 150)));  // on the edge
    EXPECT_TRUE(node->isPointInBounds(vector2df(201, 101)));
}

// Channels multiply, with the top byte as alpha: alpha 0x80 times 0xff stays 0x80, red 0xff times
// 0x80 gives 0x80, and green and blue are 0 in the parent, so the child ends at 0x80800000.
TEST(BaseNodeColor, TintsModulateDownTheTree) {
    CRefPtr<BaseNode> parent = newNode("parent");
    CRefPtr<BaseNode> child = newNode("child", parent.get());
    parent->setTintColor(0x80ff0000u);
    child->setTintColor(0xff8080ffu);
    // Only the parent is refreshed; the child's absolute color must follow from it.
    parent->updateAbsoluteColor();
    EXPECT_EQ(child->getAbsoluteColor(), 0x80800000u);
}

// ---- Draw items ----

TEST(BaseNodeDrawing, ItemsSortByDepthThenKeyWithParentDepths) {
    CRefPtr<BaseNode> root = newNode("root");
    // Adds a HitNode under parent with a depth and a draw key; drop gives up the reference from
    // new, so the node stays alive through its parent.
    auto add = [](BaseNode* parent, const char* name, f32 z, DrawKey key) {
        auto* node = new HitNode(CCreationContext(), parent, nullptr);
        node->drop();
        node->setNameId(id(name));
        node->setPosition(vector3df(0, 0, z));
        node->key = key;
        return node;
    };
    // far sits at depth 5; its child at -4 ends at depth 5 + -4 = 1.
    HitNode* far = add(root.get(), "far", 5, 1);
    add(far, "farChild", -4, 9);   // depth 1
    // keyB, keyA and farChild all sit at depth 1, so their keys decide: 7, then 9, then
    // 0xf0000000.
    add(root.get(), "keyB", 1, 0xf0000000u);
    add(root.get(), "keyA", 1, 7);
    add(root.get(), "near", 0, 3);
    // At depth -1 this node would sort first if drawn; its absence from the order shows that
    // invisible nodes add no item.
    auto* hidden = add(root.get(), "hidden", -1, 0);
    hidden->setVisible(false);

    DrawList list;
    root->render(list);
    // render gives tree order; the sort orders by depth, then by key. The root adds no item of its
    // own here.
    sortDrawList(list);
    std::vector<std::string> order;
    for (const SDrawItem& item : list) order.push_back(item.node->getNodeName().c_str());
    EXPECT_EQ(order, (std::vector<std::string>{"near", "keyA", "farChild", "keyB", "far"}));
    // Index 2 is farChild, whose depth includes its parent's: 5 + -4 = 1.
    EXPECT_FLOAT_EQ(list[2].depth, 1.0f);
}

// Lists of every length (shorter and longer than the distance the walk fetches ahead), whose
// children have none, one or two children of their own, under a plain node and under a control:
// each node is drawn once, parents before their children, in the order of the lists, at its
// moved depth.
TEST(BaseNodeDrawing, LongChildListsDrawEveryNodeOnceInOrder) {
    // Every pairing of plain or control root with each child count: 2 × 9 = 18 cases.
    const std::vector<std::pair<bool, u32>> cases = [] {
        std::vector<std::pair<bool, u32>> all;
        for (bool control : {false, true})
            for (u32 count : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 13u, 100u})
                all.emplace_back(control, count);
        return all;
    }();
    for (const auto& [control, count] : cases) {
        SCOPED_TRACE(testing::Message() << (control ? "control, " : "node, ") << count);
        CRefPtr<BaseNode> root =
            control ? CRefPtr<BaseNode>::fromRaw(new ControlNode(CCreationContext()))
                    : newNode("root");
        // The order the walk must emit: each child, then its own children.
        std::vector<const BaseNode*> expected;
        for (u32 i = 0; i < count; ++i) {
            auto* node = new HitNode(CCreationContext(), root.get(), nullptr);
            node->drop();
            expected.push_back(node);
            // i % 3 gives the children 0, 1, 2, 0, ... children of their own; with a count of 4
            // that is 0+1+2+0 = 3 more nodes, 7 in all.
            for (u32 j = 0; j < i % 3; ++j) {
                auto* below = new HitNode(CCreationContext(), node, nullptr);
                below->drop();
                // One unit deeper than its parent, so after the parents move to 10 these nodes
                // must be at 11.
                below->setPosition(vector3df(0, 0, 1));
                expected.push_back(below);
            }
        }
        // Drawn once, then moved: the second drawing gives the new depths.
        DrawList first;
        // A first pass at the old positions, so a walk that reused depths from an earlier pass
        // would fail the checks below.
        root->render(first);
        // Only the direct children move; the deeper nodes move with them.
        for (BaseNode* child : root->getChildren()) child->setPosition(vector3df(0, 0, 10));
        DrawList list;
        root->render(list);
        // ASSERT ends this case on a size mismatch, so the loop below never reads past the end of
        // expected.
        ASSERT_EQ(list.size(), expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].node, expected[i]) << i;
            const bool top = list[i].node->getParent() == root.get();
            EXPECT_FLOAT_EQ(list[i].depth, top ? 10.0f : 11.0f) << i;
        }
    }
}

// Keys are pointer-sized: two textures whose addresses differ only above the low 32 bits are
// two keys, in address order.
TEST(BaseNodeDrawing, KeysKeepThePointersWhole) {
    // Checked at compile time: on a platform with narrower keys the test does not build.
    static_assert(sizeof(DrawKey) >= sizeof(void*), "a key holds a pointer");
    CRefPtr<BaseNode> root = newNode("root");
    const DrawKey low = 0x10;
    // high sets the key's top bit and shares the low bits 0x10 with low; with 8-byte keys the top
    // bit is above the low 32, so a key cut to 32 bits would make high equal low.
    const DrawKey high = (DrawKey(1) << (8 * sizeof(DrawKey) - 1)) | low;
    // Added in the order high, low, high2; the sort must put low first and keep the two equal keys
    // in tree order.
    for (const auto& [name, key] : {std::pair<const char*, DrawKey>{"high", high}, {"low", low}, {"high2", high}}) {
        auto* node = new HitNode(CCreationContext(), root.get(), nullptr);
        node->drop();
        node->setNameId(id(name));
        node->key = key;
    }
    DrawList list;
    root->render(list);
    sortDrawList(list);
    std::vector<std::string> order;
    for (const SDrawItem& item : list) order.push_back(item.node->getNodeName().c_str());
    EXPECT_EQ(order, (std::vector<std::string>{"low", "high", "high2"}));
    EXPECT_EQ(list[1].key, high);
}

// Gives each clip test its own null video driver, which renderClipped needs, and drops it when the
// test ends.
class ClipFixture : public ::testing::Test {
protected:
    ClipFixture() : driver(createNullDriver(SDeviceParameters(), nullptr)) {}
    ~ClipFixture() override { driver->drop(); }
    IVideoDriver* driver;
};

// Worked cases for the 100×50 clipper at (10,20): plain gives (10,20,110,70); cut by (0,0,60,60)
// gives (10,20,60,60); a 90 degree turn maps local corners (100,0) to (0,100) and (0,50) to
// (-50,0), so x runs -40 to 10 and y 20 to 120; mirroring sends x to -100..0, plus 10 gives
// -90..10, cut to 0..10, with the corners swapped back into order.
TEST_F(ClipFixture, ClipRectanglesAreIntersectedAndNormalised) {
    struct Case {
        const char* what;
        vector3df rotation, scale;
        bool outerClip;
        rectf expected;
    };
    const Case cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}, false, rectf(10, 20, 110, 70)},
        {"cut by the given clip", {0, 0, 0}, {1, 1, 1}, true, rectf(10, 20, 60, 60)},
        {"rotated", {0, 0, 90}, {1, 1, 1}, false, rectf(-40, 20, 10, 120)},
        {"mirrored and cut", {0, 0, 0}, {-1, 1, 1}, true, rectf(0, 20, 10, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRefPtr<BaseNode> clipper = newNode("clipper");
        clipper->setChildrenClipped(true);
        clipper->setBounds(100, 50);
        clipper->setPosition(vector3df(10, 20, 0));
        clipper->setRotation(c.rotation);
        clipper->setScale(c.scale);
        auto* child = new HitNode(CCreationContext(), clipper.get(), nullptr);
        child->drop();
        DrawList list;
        clipper->render(list);
        // Only the clipper is an item, with key 0; its child is not listed separately but is drawn
        // inside renderClipped, recording the clip it was given.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].node, clipper.get());
        EXPECT_EQ(list[0].key, 0u);
        const rectf outer(0, 0, 60, 60);
        // Without an outer clip, only the clipper's own rectangle limits the child.
        clipper->renderClipped(driver, c.outerClip ? &outer : nullptr);
        // One recorded clip means the child was drawn once.
        ASSERT_EQ(child->clips.size(), 1u);
        const rectf& got = child->clips[0];
        EXPECT_NEAR(got.UpperLeftCorner.X, c.expected.UpperLeftCorner.X, 1e-3f);
        EXPECT_NEAR(got.UpperLeftCorner.Y, c.expected.UpperLeftCorner.Y, 1e-3f);
        EXPECT_NEAR(got.LowerRightCorner.X, c.expected.LowerRightCorner.X, 1e-3f);
        EXPECT_NEAR(got.LowerRightCorner.Y, c.expected.LowerRightCorner.Y, 1e-3f);
    }
}

// The clipper's rectangle and the given clip do not meet, so the child must not be drawn at all.
TEST_F(ClipFixture, NothingIsDrawnOutsideTheGivenClip) {
    CRefPtr<BaseNode> clipper = newNode("clipper");
    clipper->setChildrenClipped(true);
    auto* child = new HitNode(CCreationContext(), clipper.get(), nullptr);
    child->drop();
    DrawList list;
    clipper->render(list);
    const rectf elsewhere(500, 500, 600, 600);
    clipper->renderClipped(driver, &elsewhere);
    EXPECT_TRUE(child->clips.empty());
}

// ---- Tree ----

TEST(BaseNodeTree, FindChildByNameHonoursDepthAndPrefersDirectChildren) {
    // root → a → b → c, with one "dup" under a (two levels down) and a later one directly under
    // root.
    CRefPtr<BaseNode> root = newNode("root");
    CRefPtr<BaseNode> a = newNode("a", root.get());
    CRefPtr<BaseNode> b = newNode("b", a.get());
    CRefPtr<BaseNode> c = newNode("c", b.get());
    CRefPtr<BaseNode> deepDup = newNode("dup", a.get());
    CRefPtr<BaseNode> dup = newNode("dup", root.get());
    struct Case {
        const char* name;
        s32 depth;
        BaseNode* expected;
    };
    // The depth limits how many levels are searched: 1 finds only direct children; 0 and -1 both
    // reach c three levels down, while -2 finds nothing, not even b at two. A direct child wins
    // over an earlier match found deeper.
    const Case cases[] = {
        {"a", 1, a.get()},  {"b", 1, nullptr}, {"b", 2, b.get()},    {"c", 2, nullptr},
        {"c", 3, c.get()},  {"c", 0, c.get()}, {"c", -1, c.get()},   {"b", -2, nullptr},
        {"dup", 0, dup.get()}, {"nobody", 0, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " at depth " + std::to_string(k.depth));
        EXPECT_EQ(root->findChildByName(k.name, k.depth), k.expected);
    }
}

TEST(BaseNodeTree, FindNodeAtSkipsInvisibleAndUnhittableSubtrees) {
    CRefPtr<BaseNode> root = newNode("root");
    CRefPtr<BaseNode> group = newNode("group", root.get());
    auto* target = new HitNode(CCreationContext(), group.get(), nullptr);
    target->drop();
    // The lookup works on world transforms, so they are refreshed first.
    root->updateAbsoluteTransform();
    EXPECT_EQ(root->findNodeAt(vector2df(50, 50)), target);
    // (150,50) is outside the target's bounds, and nothing else can be hit.
    EXPECT_EQ(root->findNodeAt(vector2df(150, 50)), nullptr);
    group->setVisible(false);
    EXPECT_EQ(root->findNodeAt(vector2df(50, 50)), nullptr);
    group->setVisible(true);
    // Switching off hits on the group hides its whole subtree from the lookup, even though the
    // target itself is unchanged.
    group->setCanBeHit(false);
    EXPECT_EQ(root->findNodeAt(vector2df(50, 50)), nullptr);
}

TEST(BaseNodeTree, ChildrenMoveBetweenParentsAndLoseTheirScene) {
    CTimerScheduler scheduler;
    CRefPtr<BaseNode> a = newNode("a");
    CRefPtr<BaseNode> b = newNode("b");
    // The scheduler is the third argument; the grandchild, added later, picks it up through its
    // parents.
    a->setSceneManager(nullptr, nullptr, &scheduler);
    CRefPtr<BaseNode> child = newNode("child", a.get());
    CRefPtr<BaseNode> grandchild = newNode("grandchild", child.get());
    EXPECT_EQ(grandchild->getSceneBinding().scheduler, &scheduler);
    // Two references: the test's CRefPtr and the parent's.
    EXPECT_EQ(child->getReferenceCount(), 2);
    child->setParent(b.get());
    EXPECT_EQ(a->getChildCount(), 0u);
    EXPECT_EQ(child->getParent(), b.get());
    // b has no scene, so the move clears the binding in the whole moved subtree.
    EXPECT_EQ(grandchild->getSceneBinding().scheduler, nullptr);
    EXPECT_EQ(child->getReferenceCount(), 2);
    CRefPtr<BaseNode> first = newNode("first");
    // With nullptr as the second argument the new child goes to the front of the list.
    b->insertChild(first.get(), nullptr);
    EXPECT_EQ(b->getChildren().front(), first.get());
    EXPECT_TRUE(b->removeChild(child.get()));
    // A second removal finds nothing and returns false.
    EXPECT_FALSE(b->removeChild(child.get()));
    // Removal releases the parent's reference, leaving only the test's.
    EXPECT_EQ(child->getReferenceCount(), 1);
}

// Records what was queued instead of delivering it, so the test can see who would receive each
// event and how.
struct RecordingQueue : INodeEventQueue {
    void queueEvent(CEventReceiver* receiver, u32 mode, CEvent* event) override {
        entries.push_back({receiver, mode, event->getTypeId()});
    }
    struct Entry {
        CEventReceiver* receiver;
        u32 mode;
        u32 type;
    };
    std::vector<Entry> entries;
};

// Four posts, one entry: with no queue nothing happens, with a queue the parent receives the
// event, the category mask then refuses it, and a null receiver queues nothing.
TEST(BaseNodeEvents, PostingNeedsAQueueAndAReceiverThatAcceptsTheEvent) {
    CRefPtr<BaseNode> parent = newNode("parent");
    CRefPtr<BaseNode> child = newNode("child", parent.get());
    CRefPtr<CEventNodePressed> pressed = makeRef<CEventNodePressed>(child.get());
    child->postEventToParent(DispatchSelfThenParents, pressed.get());  // no scene: nothing
    RecordingQueue queue;
    // The queue is the fourth argument; the child reaches it through its parent.
    parent->setSceneManager(nullptr, nullptr, nullptr, &queue);
    child->postEventToParent(DispatchSelfThenParents, pressed.get());
    parent->setCategoryMask(CategoryDevice);
    child->postEventToParent(DispatchSelfThenParents, pressed.get());  // refused by the mask
    child->postEvent(nullptr, DispatchSelf, pressed.get());
    ASSERT_EQ(queue.entries.size(), 1u);
    EXPECT_EQ(queue.entries[0].receiver, parent.get());
    EXPECT_EQ(queue.entries[0].mode, static_cast<u32>(DispatchSelfThenParents));
    EXPECT_EQ(queue.entries[0].type, static_cast<u32>(EventNodePressed));
}

// ---- Properties ----

TEST(BaseNodeProperties, OnlyValuesThatDifferFromTheDefaultsAreSaved) {
    // change alters a fresh node; saved lists the property names expected, in the order they are
    // written.
    struct Case {
        const char* what;
        void (*change)(BaseNode*);
        std::vector<std::string> saved;
    };
    // Worked limits: a scale off by 5e-7 is still the default and off by 1e-5 is not; a tint that
    // differs only in alpha counts; bounds of (100,100) are clamped back to the defaults, so
    // nothing is saved; the name is written before the other properties.
    const Case cases[] = {
        {"defaults", [](BaseNode*) {}, {}},
        {"scale within a millionth", [](BaseNode* n) { n->setScale(vector3df(1, 1.0000005f, 1)); }, {}},
        {"scale beyond", [](BaseNode* n) { n->setScale(vector3df(1, 1.00001f, 1)); }, {"Scale"}},
        {"tint alpha 254", [](BaseNode* n) { n->setTintColor(0xfeffffffu); }, {"TintColor"}},
        {"depth only", [](BaseNode* n) { n->setPosition(vector3df(0, 0, 0.5f)); }, {"Position"}},
        {"bounds clamped to defaults", [](BaseNode* n) { n->setBounds(100, 100); }, {}},
        {"pivot", [](BaseNode* n) { n->setPivotPoint(vector2df(0, 0.1f)); }, {"PivotPoint"}},
        {"flags", [](BaseNode* n) { n->setVisible(false); n->setCanBeHit(false); n->setChildrenClipped(true); },
         {"Visible", "CanBeHit", "ChildrenClipped"}},
        {"name first", [](BaseNode* n) { n->setNameId(id("Title")); n->setRotation(vector3df(0, 0, 5)); },
         {"Name", "Rotation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRefPtr<BaseNode> node = newNode();
        c.change(node.get());
        CRefPtr<CPropertySet> set = makeRef<CPropertySet>();
        node->saveProperties(set.get());
        std::vector<std::string> names;
        // Names are read back in the order the set holds them.
        for (u32 i = 0; i < set->getPropertyCount(); ++i) names.push_back(set->getPropertyName(i).c_str());
        EXPECT_EQ(names, c.saved);
    }
}

// Bounds of (-5,30,7) load as (0,30,0), and a Position given as an int replaces (1,2,3) with zero;
// the setter through the property table keeps (-5,30,7), so the clamping happens only when
// loading.
TEST(BaseNodeProperties, LoadingAppliesPresentValuesAndZerosWrongTypes) {
    CRefPtr<BaseNode> node = newNode();
    CRefPtr<CPropertySet> set = makeRef<CPropertySet>();
    set->addString("Name", "Panel");
    set->addVector3d("Bounds", vector3df(-5, 30, 7));
    set->addInt("Position", 3);  // wrong type: zero
    set->addBool("Visible", false);
    node->setPosition(vector3df(1, 2, 3));
    node->loadProperties(set.get());
    EXPECT_EQ(node->getNodeName(), "Panel");
    EXPECT_EQ(node->getBounds(), vector3df(0, 30, 0));
    EXPECT_EQ(node->getPosition(), vector3df(0, 0, 0));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getScale(), vector3df(1, 1, 1));  // absent: unchanged
    // The table's setter stores bounds unchanged.
    node->setPropertyByName("Bounds", makePropertyDataVector3d(vector3df(-5, 30, 7)));
    EXPECT_EQ(node->getBounds(), vector3df(-5, 30, 7));
}

// ---- States ----

class StateFixture : public ::testing::Test {
protected:
    // Every test starts with a root whose events are logged under the label "root".
    StateFixture() {
        root = newNode("root");
        watch(root.get(), "root");
    }
    // Runs before any member is destroyed, so each node in recorders is still held by root or by
    // kept when its recorder is detached.
    ~StateFixture() override {
        for (auto& entry : recorders) entry.first->removePreReceiver(entry.second.get());
    }
    void watch(BaseNode* node, const char* label) {
        // Each recorder lives on the heap so that its address, given to the node, stays valid as
        // the vector grows.
        recorders.emplace_back(node, std::make_unique<EventRecorder>(log, label));
        node->addPreReceiver(recorders.back().second.get());
    }
    CRefPtr<BaseNode> child(const char* name) {
        CRefPtr<BaseNode> node = newNode(name, root.get());
        watch(node.get(), name);
        kept.push_back(node);  // alive until the recorders are gone
        return node;
    }
    // Steps of 10 ms; a time that is not a multiple of 10 rounds up, so run(205) makes 21 updates.
    void run(u32 ms) {
        for (u32 t = 0; t < ms; t += 10) scheduler.update(10);
    }
    // Counts exact matches of a whole log line.
    size_t count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
    // Position of the first exact match, or -1 if the line was never logged.
    s32 index(const std::string& line) const {
        auto it = std::find(log.begin(), log.end(), line);
        return it == log.end() ? -1 : static_cast<s32>(it - log.begin());
    }

    // Attached to a node only when a test calls setSceneManager; without it no time passes for the
    // states.
    CTimerScheduler scheduler;
    CRefPtr<BaseNode> root;
    std::vector<std::string> log;
    std::vector<std::pair<BaseNode*, std::unique_ptr<EventRecorder>>> recorders;
    std::vector<CRefPtr<BaseNode>> kept;
};

// A leaf without a Show animator logs its two lines at once, inside setState.
TEST_F(StateFixture, ALeafReportsItsOwnStartAndEnd) {
    root->setState(id("Show"));
    EXPECT_EQ(log, (std::vector<std::string>{"root 73 Show root", "root 75 Show root"}));
}

// Each child without the state logs its pair in child order, and root's closing line comes only
// after all of them.
TEST_F(StateFixture, ChildrenWithoutTheStatePassItThrough) {
    child("a");
    child("b");
    child("c");
    root->setState(id("Show"));
    EXPECT_EQ(log, (std::vector<std::string>{"root 73 Show root", "root 69 Show a", "root 71 Show a",
                                             "root 69 Show b", "root 71 Show b", "root 69 Show c",
                                             "root 71 Show c", "root 75 Show root"}));
    // A counter of 0 means no child is left unfinished.
    EXPECT_EQ(root->getStateCounter(id("Show")), 0);
}

// fast's animation ends within the first 200 ms and slow's within the next 200; root reports its
// end only after slow.
TEST_F(StateFixture, ParentFinishesAfterItsSlowestChild) {
    CRefPtr<BaseNode> fast = child("fast");
    CRefPtr<BaseNode> slow = child("slow");
    fast->addState(animatorWith("Show", {positionAnimation({{0, 0}, {100, 10}}).get()}).get());
    slow->addState(animatorWith("Show", {positionAnimation({{0, 0}, {300, 10}}).get()}).get());
    // Attached after the states were added and before the play starts; the children reach the
    // scheduler through root.
    root->setSceneManager(nullptr, nullptr, &scheduler);
    root->setState(id("Show"));
    run(200);
    EXPECT_EQ(count("root 71 Show fast"), 1u);
    EXPECT_EQ(count("root 75 Show root"), 0u);
    run(200);
    EXPECT_EQ(count("root 71 Show slow"), 1u);
    EXPECT_EQ(count("root 75 Show root"), 1u);
}

TEST_F(StateFixture, SwitchingReportsTheOldStatesEndBeforeTheNewStart) {
    CRefPtr<BaseNode> node = child("node");
    node->addState(animatorWith("A", {positionAnimation({{0, 0}, {100, 10}}).get()}).get());
    node->addState(animatorWith("B", {positionAnimation({{0, 0}, {100, 10}}).get()}).get());
    node->setSceneManager(nullptr, nullptr, &scheduler);
    node->playState(id("A"));
    node->playState(id("B"));
    // A's end must be logged at root before B's start is logged at the node.
    const s32 oldEnd = index("root 71 A node");
    const s32 newStart = index("node 67 B");
    ASSERT_NE(oldEnd, -1);
    ASSERT_NE(newStart, -1);
    EXPECT_LT(oldEnd, newStart);
    // The "68s" line for A is logged once.
    EXPECT_EQ(count("node 68s A"), 1u);
}

// Stopping A reports its end once but does not go on to B, not even after time passes.
TEST_F(StateFixture, AStoppedAnimatorDoesNotStartItsNextState) {
    CRefPtr<BaseNode> node = child("node");
    CRefPtr<Animator> a = animatorWith("A", {positionAnimation({{0, 0}, {100, 10}}).get()});
    a->setNextState(id("B"));
    node->addState(a.get());
    node->addState(animatorWith("B").get());
    node->setSceneManager(nullptr, nullptr, &scheduler);
    node->playState(id("A"));
    node->stopState(id("A"), false);
    EXPECT_EQ(count("root 71 A node"), 1u);
    EXPECT_EQ(count("node 67 B"), 0u);
    run(200);
    EXPECT_EQ(count("node 67 B"), 0u);
}

TEST_F(StateFixture, NextStateFollowsWhenTheStateEndsByItself) {
    CRefPtr<BaseNode> node = child("node");
    CRefPtr<Animator> a = animatorWith("A", {positionAnimation({{0, 0}, {100, 10}}).get()});
    a->setNextState(id("B"));
    node->addState(a.get());
    node->addState(animatorWith("B").get());
    node->setSceneManager(nullptr, nullptr, &scheduler);
    node->playState(id("A"));
    EXPECT_EQ(count("node 67 B"), 0u);
    // 120 ms covers A's animation, so A ends on its own and B follows.
    run(120);
    EXPECT_EQ(count("node 67 B"), 1u);
    EXPECT_EQ(count("root 71 B node"), 1u);
}

// The chain stops at the first state that comes back, after playing it once more: A,A is 2 plays,
// A,B,A is 3, and A,B,C,B is 4.
TEST_F(StateFixture, SynchronousNextStateCirclesAreCut) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> states;  // state, next
        size_t plays;
    };
    const Case cases[] = {
        {"itself", {{"A", "A"}}, 2},
        {"A to B to A", {{"A", "B"}, {"B", "A"}}, 3},
        {"A to B to C to B", {{"A", "B"}, {"B", "C"}, {"C", "B"}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so each case counts only its own plays; the node is removed at the end,
        // and a fresh one named "loop" is made for the next case.
        log.clear();
        CRefPtr<BaseNode> node = child("loop");
        for (const auto& s : c.states) {
            CRefPtr<Animator> animator = animatorWith(s.first);
            animator->setNextState(id(s.second));
            node->addState(animator.get());
        }
        LogCapture logs;
        node->playState(id("A"));  // no scheduler: every state ends at once
        size_t plays = 0;
        for (const std::string& line : log)
            if (line.rfind("loop 67", 0) == 0) ++plays;
        EXPECT_EQ(plays, c.plays);
        EXPECT_TRUE(logs.contains("NextState chain that lets no time pass comes back to a state or runs too long: stopped", LogWarning));
        root->removeChild(node.get());
    }
}

// 1000 different states with no circle: the chain must still be cut, somewhere after 10 plays and
// before the last state, with the same warning.
TEST_F(StateFixture, ALongSynchronousChainIsCutBeforeItExhaustsTheStack) {
    CRefPtr<BaseNode> node = child("chain");
    const int length = 1000;
    for (int i = 0; i < length; ++i) {
        CRefPtr<Animator> animator = animatorWith(("Step" + std::to_string(i)).c_str());
        animator->setNextState(id(("Step" + std::to_string(i + 1)).c_str()));
        node->addState(animator.get());
    }
    LogCapture logs;
    node->playState(id("Step0"));
    size_t plays = 0;
    for (const std::string& line : log)
        if (line.rfind("chain 67", 0) == 0) ++plays;
    EXPECT_GT(plays, 10u);
    EXPECT_LT(plays, static_cast<size_t>(length));
    EXPECT_TRUE(logs.contains("NextState chain that lets no time pass comes back to a state or runs too long: stopped", LogWarning));
}

// With time passing between plays, a state that follows itself is not cut: its 40 ms animation
// replays at least 5 times in 400 ms and nothing is logged.
TEST_F(StateFixture, AStateThatFollowsItselfOverTimeKeepsPlaying) {
    CRefPtr<BaseNode> node = child("node");
    CRefPtr<Animator> a = animatorWith("Pulse", {positionAnimation({{0, 0}, {40, 10}}).get()});
    a->setNextState(id("Pulse"));
    node->addState(a.get());
    node->setSceneManager(nullptr, nullptr, &scheduler);
    LogCapture logs;
    node->playState(id("Pulse"));
    run(400);
    EXPECT_GE(count("node 67 Pulse"), 5u);
    EXPECT_TRUE(logs.lines().empty());
}

// Re-entering at 50 ms starts a new play: the counter stays 1, and root's end waits until about
// 100 ms after the restart, so it has not come by 110 ms but has by 170.
TEST_F(StateFixture, ReenteringTheRunningStateCountsOnlyTheNewPlay) {
    CRefPtr<BaseNode> node = child("node");
    node->addState(animatorWith("Show", {positionAnimation({{0, 0}, {100, 10}}).get()}).get());
    root->setSceneManager(nullptr, nullptr, &scheduler);
    root->setState(id("Show"));
    run(50);
    root->setState(id("Show"));
    EXPECT_EQ(root->getStateCounter(id("Show")), 1);
    EXPECT_EQ(count("root 75 Show root"), 0u);
    run(60);  // the first play would have ended here
    EXPECT_EQ(count("root 75 Show root"), 0u);
    run(60);
    EXPECT_EQ(count("root 75 Show root"), 1u);
}

// Hover falls back to Normal, and Ping and Pong point to each other; any other state gives -1.
struct FallbackResolver : IStateResolver {
    s32 resolveStateTransition(s32 state) const override {
        if (state == id("Hover")) return id("Normal");
        if (state == id("Ping")) return id("Pong");
        if (state == id("Pong")) return id("Ping");
        return -1;
    }
};

// node has no Hover, so it plays Normal, but every line names Hover.
TEST_F(StateFixture, AResolvedStateIsReportedUnderTheNameAskedFor) {
    CRefPtr<BaseNode> node = child("node");
    node->addState(animatorWith("Normal").get());
    FallbackResolver resolver;
    node->playState(id("Hover"), &resolver);
    EXPECT_EQ(count("node 67 Hover"), 1u);
    EXPECT_EQ(count("node 68 Hover"), 1u);
    EXPECT_EQ(count("root 71 Hover node"), 1u);
    // A fallback chain that turns in a circle passes through.
    node->playState(id("Ping"), &resolver);
    EXPECT_EQ(count("root 71 Ping node"), 1u);
}

// Setting the default plays nothing; it plays when the node joins a scene through its root.
TEST_F(StateFixture, TheDefaultStatePlaysWhenAttached) {
    CRefPtr<BaseNode> node = child("node");
    node->addState(animatorWith("Idle").get());
    node->setDefaultState(id("Idle"));
    EXPECT_EQ(count("node 67 Idle"), 0u);
    root->setSceneManager(nullptr, nullptr, &scheduler);
    EXPECT_EQ(count("node 67 Idle"), 1u);
}

// ---- Copies ----

TEST(BaseNodeCopy, CopiesPlayTheirDefaultStateBeforeOnLoadedAndSkipInternalChildren) {
    CRefPtr<BaseNode> source = CRefPtr<BaseNode>::fromRaw(new HitNode(CCreationContext(), nullptr, nullptr));
    source->setNameId(id("src"));
    source->setPosition(vector3df(3, 4, 5));
    CRefPtr<Animator> hidden = animatorWith("Hidden");
    // The Hidden state's start hides the node; as the default state it runs in the copy before its
    // onLoaded, which sees it invisible.
    hidden->addStartAnimation(setVisible(false).get());
    source->addState(hidden.get());
    source->setDefaultState(id("Hidden"));
    CRefPtr<BaseNode> listed = newNode("listed", source.get());
    CRefPtr<BaseNode> internal = newNode("internal");
    internal->setInternal(true);
    // Added as an internal child; the copy leaves it out, so only "listed" is copied.
    source->addChild(internal.get());

    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(source->clone(nullptr, nullptr));
    auto* hit = dynamic_cast<HitNode*>(copy.get());
    ASSERT_NE(hit, nullptr);
    // The clone comes back with one reference, held by copy alone.
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_FALSE(hit->visibleWhenLoaded);
    EXPECT_EQ(hit->loadedCalls, 1);
    EXPECT_EQ(copy->getPosition(), vector3df(3, 4, 5));
    EXPECT_EQ(copy->getChildCount(), 1u);
    EXPECT_NE(copy->findChildByName("listed", 1), nullptr);
    ASSERT_NE(copy->findState(id("Hidden")), nullptr);
    // The copy gets its own animator, aimed at the copy and not at the source.
    EXPECT_NE(copy->findState(id("Hidden")), hidden.get());
    EXPECT_EQ(copy->findState(id("Hidden"))->getTarget(), copy.get());
    internal->setParent(nullptr);
}

}  // namespace
