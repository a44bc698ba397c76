// The level world's movers: cars that leave at their path's end, birds crossing between two
// edges and flapping, walkers that stroll and stand on their level's paths, and text trails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CRandom.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/animation/Animator.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/GNeutralCarTraffic.h"
#include "game/world/GPathMovers.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/nodes/NodeContent.h"
#include "tests/scene/NodeTestSupport.h"
#include "tests/support/ShownSceneTest.h"

using namespace oskel;
using namespace oskel::test;
using namespace brasquel;

namespace {

// The eight direction state names: make() gives a body one state for each, plus its "_Flap"
// variant, so any direction a mover turns to and a bird's flap has a state to run.
const char* const kDirections[] = {"Down",   "Up",       "Left",    "Right",
                                   "LeftUp", "LeftDown", "RightUp", "RightDown"};

// Each test builds its movers with make() and drives them with draw() and content.step(count of
// ms, count of steps).
class PathMoversTest : public ShownSceneTest {
protected:
    PathMoversTest() : ShownSceneTest(5) {
    }

    // Creates a T. With withBody it first gets a child named "Body" holding sixteen states (each
    // direction and its flap), and onLoaded runs only after that child is attached. The node joins
    // parent only when one is given; the returned reference keeps it alive either way.
    template <class T>
    CRefPtr<T> make(BaseNode* parent, bool withBody = false) {
        auto node = makeRef<T>(CCreationContext(content.manager, ""));
        if (withBody) {
            auto body = makeRef<BaseNode>(CCreationContext(content.manager, ""));
            body->setNameId(CNameId("Body").getId());
            for (const char* d : kDirections) {
                body->addState(animatorWith(d).get());
                body->addState(animatorWith((std::string(d) + "_Flap").c_str()).get());
            }
            node->addChild(body.get());
            node->onLoaded();
        }
        if (parent) parent->addChild(node.get());
        return node;
    }

};

// A two-point path from (x0, y0) to (x1, y1), in the form start() and getStoredPoints() use.
GPathMovableNode::PathPoints line(f32 x0, f32 y0, f32 x1, f32 y1) {
    return {vector2df(x0, y0), vector2df(x1, y1)};
}

}  // namespace

// Each of the four mover classes reports its own class name and type id, counts as a path movable
// and base node but not a control, and a clone keeps the type id.
TEST_F(PathMoversTest, ClassesAndKinds) {
    struct Case {
        CRefPtr<GPathMovableNode> node;
        const wchar_t* name;
        s32 type;
    };
    const CCreationContext c(content.manager, "");
    const std::vector<Case> cases = {
        {makeRef<GBirdNode>(c), L"GBirdNode", GameNodeTypeBirdNode},
        {makeRef<GCarNode>(c), L"GCarNode", GameNodeTypeCarNode},
        {makeRef<GPedestrianNode>(c), L"GPedestrianNode", GameNodeTypePedestrianNode},
        {makeRef<GTextTrailNode>(c), L"GTextTrailNode", GameNodeTypeTextTrailNode},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.node->getClassName(), stringw(k.name));
        EXPECT_EQ(k.node->getThisClassName(), stringw(k.name));
        EXPECT_EQ(k.node->getTypeId(), k.type);
        EXPECT_TRUE(k.node->isKindOf(k.type));
        EXPECT_TRUE(k.node->isKindOf(GameNodeTypePathMovableNode));
        EXPECT_TRUE(k.node->isKindOf(NodeTypeBase));
        EXPECT_FALSE(k.node->isKindOf(NodeTypeControl));
        // fromRaw adopts the reference clone hands back, so the copy is released at the end of
        // each pass.
        CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(k.node->clone(nullptr, nullptr));
        EXPECT_EQ(copy->getTypeId(), k.type);
    }
}

TEST_F(PathMoversTest, ACarLeavesInTheStepItsPathEnds) {
    auto car = make<GCarNode>(scene);
    car->start(line(0, 0, 10, 0), -1, false, false);
    draw();
    ASSERT_TRUE(car->isRunning());
    content.step(10, 9);  // 90 ms at 100 units per second: 9 units
    EXPECT_EQ(car->getParent(), scene);
    EXPECT_NEAR(car->getPosition().X, 9.0f, 1e-3f);
    // The tenth step takes it from 9 to 10, the path's end, and the car is off the scene in that
    // same step rather than the next.
    content.step(10);
    EXPECT_EQ(car->getParent(), nullptr);
    EXPECT_TRUE(car->hasLeft());
    EXPECT_FALSE(car->isRunning());
}

// Fifty 10 ms steps would carry it 50 units, far past a path of 10. Yet with RemoveAtEnd cleared
// it stays clamped on (10, 0), parented and still running.
TEST_F(PathMoversTest, ACarWithoutRemoveAtEndStaysOnItsLastPoint) {
    auto car = make<GCarNode>(scene);
    car->RemoveAtEnd = false;
    car->start(line(0, 0, 10, 0), -1, false, false);
    draw();
    content.step(10, 50);
    EXPECT_EQ(car->getParent(), scene);
    EXPECT_EQ(car->getPosition(), vector3df(10, 0, 0));
    EXPECT_TRUE(car->isRunning());
    // Never started: gone at its first step unless the flag is cleared.
    auto idle = make<GCarNode>(scene);
    auto kept = make<GCarNode>(scene);
    kept->RemoveAtEnd = false;
    draw();
    content.step(10);
    EXPECT_EQ(idle->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), scene);
}

// The car's own reference ends with the block, so only the scene keeps it. A 5-unit path at 100
// units per second ends within 5 of the 10 steps. raw is kept only to compare pointers after that.
TEST_F(PathMoversTest, ADestroyedCarLeavesItsTraffic) {
    auto traffic = makeRef<GNeutralCarTraffic>(nullptr, scene);
    GCarNode* raw = nullptr;
    {
        auto car = make<GCarNode>(scene);
        car->setTrafficController(traffic.get(), false);
        car->start(line(0, 0, 5, 0), -1, false, false);
        raw = car.get();
    }
    draw();
    ASSERT_EQ(traffic->getCars().size(), 1u);
    EXPECT_EQ(traffic->getCars()[0].car, raw);
    content.step(10, 10);
    // Off the scene and let go by the scheduler: destroyed, and out of the list.
    EXPECT_TRUE(traffic->getCars().empty());
    EXPECT_EQ(scene->getChildCount(), 0u);
}

TEST_F(PathMoversTest, ABirdCrossesBetweenTwoDifferentEdges) {
    // seen[from][to] counts each ordered pair of edges. The asserts keep edgeOf away from -1
    // before it is used as an index.
    u32 seen[4][4] = {};
    for (u32 i = 0; i < 300; ++i) {
        auto bird = make<GBirdNode>(scene);
        draw();
        ASSERT_TRUE(bird->isRunning());
        const auto& points = bird->getStoredPoints();
        ASSERT_EQ(points.size(), 2u);
        // Stored reversed: the walk goes from the last to the first.
        const s32 from = GBirdNode::edgeOf(points[1]);
        const s32 to = GBirdNode::edgeOf(points[0]);
        ASSERT_NE(from, -1);
        ASSERT_NE(to, -1);
        EXPECT_NE(from, to);
        ++seen[from][to];
        for (const vector2df& p : points) {
            EXPECT_GE(p.X, GBirdNode::LeftEdge);
            EXPECT_LE(p.X, GBirdNode::RightEdge);
            EXPECT_GE(p.Y, 0.0f);
            EXPECT_LE(p.Y, GBirdNode::BottomEdge);
        }
        EXPECT_GE(bird->Velocity, 25.0f);
        EXPECT_LE(bird->Velocity, 35.0f);
        // Removing each bird keeps the scene at one bird, so the next draw() starts only the new
        // one.
        scene->removeChild(bird.get());
    }
    // Whatever the seed, the two edges differ.
    for (u32 seed = 1; seed <= 300; ++seed) {
        // Reseeding before each bird gives 300 distinct streams. The pair check below still uses
        // only the unseeded first loop.
        CRandom::instance().seed(seed * 7919u);
        auto bird = make<GBirdNode>(scene);
        draw();
        const auto& points = bird->getStoredPoints();
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NE(GBirdNode::edgeOf(points[0]), GBirdNode::edgeOf(points[1])) << seed;
        scene->removeChild(bird.get());
    }
    // Along one stream of draws every pair of different edges comes up.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            if (a != b) {
                EXPECT_GT(seen[a][b], 0u) << a << " " << b;
            }
}

// The first 30 ms step flaps at once in the current direction's "_Flap" state and draws a
// countdown of 4000 to 6000.
TEST_F(PathMoversTest, ABirdFlapsAtOnceThenEveryFourToSixSeconds) {
    auto bird = make<GBirdNode>(scene, true);
    ASSERT_NE(bird->getBody(), nullptr);
    draw();
    content.step(30);
    const std::string direction = CNameTable::instance().getName(bird->getDirectionState()).c_str();
    EXPECT_EQ(runningState(bird->getBody()), direction + "_Flap");
    EXPECT_GE(bird->getFlapCountdown(), 4000u);
    EXPECT_LE(bird->getFlapCountdown(), 6000u);
    // A countdown of 20 with a 30 ms step flaps in that step and goes on from 20.
    bird->getBody()->stopAllStates(false);
    bird->setFlapCountdown(20);
    content.step(30);
    // Compared with the first flap, both bounds move up by the 20 the countdown still had.
    EXPECT_GE(bird->getFlapCountdown(), 4020u);
    EXPECT_LE(bird->getFlapCountdown(), 6020u);
    // Above the step it only counts down.
    bird->setFlapCountdown(31);
    content.step(30);
    // 31 minus a 30 ms step leaves 1, with no flap.
    EXPECT_EQ(bird->getFlapCountdown(), 1u);
}

TEST_F(PathMoversTest, ABirdLeavesAtTheFarEdge) {
    auto bird = make<GBirdNode>(scene, true);
    draw();
    // At 100000 units per second one 30 ms step covers 3000 units, past any edge, so the bird is
    // gone after a single step.
    bird->Velocity = 100000.0f;
    content.step(30);
    EXPECT_EQ(bird->getParent(), nullptr);
}

namespace {

// A level scene holding pedestrian paths, with a layer and a spawner under it: a walker placed
// in the spawner has the level as its third ancestor.
struct WalkerLevel {
    // The given text is wrapped in <LevelPaths><PedestrianPaths>, so tests pass only their <Path>
    // elements. A failed read is reported, but construction goes on.
    WalkerLevel(CContentManager* manager, BaseNode* scene, const std::string& pedestrianPaths) {
        level = makeRef<GGameLevelScene>(CCreationContext(manager, ""));
        paths = makeRef<GLevelPaths>();
        CRefPtr<CXmlReader> reader = readerOf("<LevelPaths><PedestrianPaths>" + pedestrianPaths +
                                              "</PedestrianPaths></LevelPaths>");
        EXPECT_TRUE(paths->read(reader.get()));
        level->setLevelPaths(paths.get());
        layer = makeRef<BaseNode>(CCreationContext(manager, ""));
        spawner = makeRef<BaseNode>(CCreationContext(manager, ""));
        level->addChild(layer.get());
        layer->addChild(spawner.get());
        scene->addChild(level.get());
    }
    // Held by reference so each part outlives the test body. The level is also owned by the scene
    // until removed.
    CRefPtr<GGameLevelScene> level;
    CRefPtr<GLevelPaths> paths;
    CRefPtr<BaseNode> layer;
    CRefPtr<BaseNode> spawner;
};

}  // namespace

TEST_F(PathMoversTest, AWalkerWithoutALevelThreeUpStaysIdle) {
    WalkerLevel world(content.manager, scene, "<Path><p p=\"0;0\"/><p p=\"100;0\"/></Path>");
    // Two levels up instead of three.
    auto walker = make<GPedestrianNode>(world.layer.get());
    draw();
    EXPECT_TRUE(walker->isRunning());
    EXPECT_EQ(walker->getPhase(), GPedestrianNode::PhaseIdle);
    // Twenty 30 ms steps, 600 ms, leave the idle walker at the origin and still under the layer.
    content.step(30, 20);
    EXPECT_EQ(walker->getPosition(), vector3df(0, 0, 0));
    EXPECT_EQ(walker->getParent(), world.layer.get());
}

TEST_F(PathMoversTest, WalkersTakeTwoWayPathsBothWaysAndOneWayPathsForwards) {
    // b="1" marks a path as two-way. Each case's level is removed at its end, so the next
    // WalkerLevel is the only level on the scene.
    for (bool twoWay : {true, false}) {
        const std::string path = std::string("<Path") + (twoWay ? " b=\"1\"" : "") +
                                 "><p p=\"0;0\"/><p p=\"100;0\"/></Path>";
        WalkerLevel world(content.manager, scene, path);
        u32 backwards = 0;
        for (int i = 0; i < 200; ++i) {
            auto walker = make<GPedestrianNode>(world.spawner.get());
            draw();
            ASSERT_EQ(walker->getPhase(), GPedestrianNode::PhaseWalking);
            EXPECT_GE(walker->Velocity, 10.0f);
            EXPECT_LE(walker->Velocity, 20.0f);
            EXPECT_GE(walker->getPhaseCountdown(), 10000);
            EXPECT_LE(walker->getPhaseCountdown(), 30000);
            // Starting at x 100 means it walks from the far end back. Any other start must be x 0.
            if (walker->getPosition().X == 100.0f)
                ++backwards;
            else
                EXPECT_EQ(walker->getPosition().X, 0.0f);
            world.spawner->removeChild(walker.get());
        }
        // About half of 200 walkers should start backwards on a two-way path; 70 to 130 allows for
        // chance.
        if (twoWay) {
            EXPECT_GT(backwards, 70u);
            EXPECT_LT(backwards, 130u);
        } else {
            EXPECT_EQ(backwards, 0u);
        }
        scene->removeChild(world.level.get());
    }
}

TEST_F(PathMoversTest, AWalkerStandsMidSegmentAndResumesInItsDirection) {
    WalkerLevel world(content.manager, scene, "<Path><p p=\"0;0\"/><p p=\"1000;0\"/></Path>");
    auto walker = make<GPedestrianNode>(world.spawner.get(), true);
    draw();
    // At 100 units per second a 30 ms step is 3 units.
    walker->Velocity = 100.0f;
    walker->setPhaseCountdown(45);
    content.step(30);  // 15 left: it walks 3 units
    EXPECT_NEAR(walker->getPosition().X, 3.0f, 1e-3f);
    content.step(30);  // run out: it stands where it is
    EXPECT_EQ(walker->getPhase(), GPedestrianNode::PhaseStanding);
    EXPECT_NEAR(walker->getPosition().X, 3.0f, 1e-3f);
    EXPECT_GE(walker->getPhaseCountdown(), 4000);
    EXPECT_LE(walker->getPhaseCountdown(), 6000);
    // Standing: it looks round (the body turns, its states stopped) and does not move.
    content.step(30);
    EXPECT_GE(walker->getLookCountdown(), 1000);
    EXPECT_LE(walker->getLookCountdown(), 3000);
    EXPECT_NE(runningState(walker->getBody()), "");
    // A countdown equal to the step runs out in it. The walker switches back to walking and faces
    // Right, but it only moves in the following step, from 3 to 6.
    walker->setPhaseCountdown(30);
    content.step(30);
    EXPECT_EQ(walker->getPhase(), GPedestrianNode::PhaseWalking);
    EXPECT_NEAR(walker->getPosition().X, 3.0f, 1e-3f);
    EXPECT_EQ(walker->getDirectionState(), getRightId());
    EXPECT_EQ(runningState(walker->getBody()), "Right");
    content.step(30);
    EXPECT_NEAR(walker->getPosition().X, 6.0f, 1e-3f);
}

// A walker starts at 10 to 20 units per second with at least 10000 ms of walking. Even at the
// slowest, 600 ms covers 6 units, past this 3-unit path, so it leaves before it could stand.
TEST_F(PathMoversTest, AWalkerLeavesAtItsPathsEnd) {
    WalkerLevel world(content.manager, scene, "<Path><p p=\"0;0\"/><p p=\"3;0\"/></Path>");
    auto walker = make<GPedestrianNode>(world.spawner.get(), true);
    draw();
    content.step(30, 20);
    EXPECT_EQ(walker->getParent(), nullptr);
}

TEST_F(PathMoversTest, ACopiedWalkerKeepsItsTimeRanges) {
    auto walker = make<GPedestrianNode>(nullptr);
    walker->WalkTime = vector2df(1, 2);
    walker->StandTime = vector2df(3, 4);
    walker->LookTime = vector2df(5, 6);
    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(walker->clone(nullptr, nullptr));
    // static_cast holds because a clone keeps the type id, as ClassesAndKinds checks.
    auto* other = static_cast<GPedestrianNode*>(copy.get());
    EXPECT_EQ(other->WalkTime, vector2df(1, 2));
    EXPECT_EQ(other->StandTime, vector2df(3, 4));
    EXPECT_EQ(other->LookTime, vector2df(5, 6));
}

TEST_F(PathMoversTest, ATextTrailGlidesAboveAndIsGone200StepsAfterItsEnd) {
    auto trail = make<GTextTrailNode>(scene);
    auto text = makeRef<TextNode>(CCreationContext(content.manager, ""));
    text->setNameId(CNameId("Text").getId());
    trail->addChild(text.get());
    trail->setText(L"+500");
    EXPECT_EQ(text->getText(), stringw(L"+500"));
    // A 50-unit path straight up from (0, 50) to (0, 0).
    trail->start(line(0, 50, 0, 0), -1, false, false);
    draw();
    content.step(10);
    EXPECT_EQ(trail->getPosition().Z, GTextTrailNode::TrailDepth);
    EXPECT_EQ(trail->getDirectionState(), -1);  // a trail never turns
    // The fiftieth step reaches the end. There the end countdown is set to DyingMs and not yet
    // reduced, and the trail sits at (0, 0) at its depth.
    content.step(10, 49);
    EXPECT_EQ(trail->getEndCountdown(), GTextTrailNode::DyingMs);
    EXPECT_EQ(trail->getPosition(), vector3df(0, 0, GTextTrailNode::TrailDepth));
    // Counting from the end, 199 more steps leave it on the scene and the 200th removes it.
    content.step(10, 199);
    EXPECT_EQ(trail->getParent(), scene);
    content.step(10);
    EXPECT_EQ(trail->getParent(), nullptr);
}

// A child named "Text" that is no TextNode takes no text, and setText adds no child of its own.
TEST_F(PathMoversTest, SetTextNeedsATextChild) {
    auto trail = make<GTextTrailNode>(scene);
    auto notText = makeRef<BaseNode>(CCreationContext(content.manager, ""));
    notText->setNameId(CNameId("Text").getId());
    trail->addChild(notText.get());
    trail->setText(L"ignored");  // nothing to set, nothing breaks
    EXPECT_EQ(trail->getChildCount(), 1u);
}
