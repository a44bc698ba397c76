// The main menu's street: the bikes' direction pictures and speed, the cars' size steps and
// cues, the spread of the first movers of the run, and movers that leave the scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/config/GNodeTypeIds.h"
#include "tests/game/scenes/MainMenuWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// Long walks: a spread never reaches their end.
constexpr const char* kLongPaths =
    "<LevelPaths><CarPaths>"
    "<Path ID=\"Bike\"><p p=\"100;735\"/><p p=\"400;735\"/><p p=\"400;700\"/></Path>"
    "<Path ID=\"Path\" b=\"1\"><p p=\"700;768\"/><p p=\"700;5000\"/></Path>"
    "<Path ID=\"Clouds\"><p p=\"-200;300\"/><p p=\"1200;300\"/></Path>"
    "</CarPaths><PedestrianPaths>"
    "<Path b=\"1\"><p p=\"300;668\"/><p p=\"300;1000\"/></Path>"
    "</PedestrianPaths></LevelPaths>";

// Gives the name-table entry for a state id, or "-" for a negative id, so a failed expectation
// prints a readable state name instead of a bare number.
std::string stateName(s32 id) { return id < 0 ? "-" : CNameTable::instance().getName(id).c_str(); }

// The screen vector at the angle (degrees, counter-clockwise on the screen).
vector2df atAngle(f32 degrees) {
    // Converts degrees to radians. Y is negated because screen Y grows downward, so 90 degrees
    // gives (0, -1), straight up, which the direction table expects to read "Up".
    const f32 r = degrees / 57.29577951308232f;
    return vector2df(std::cos(r), -std::sin(r));
}

// Builds a menu from the world and adds the named groups that movers look for. Cars and Walkers go
// under the menu's Street node. Clouds goes under a new Sky node beside Street.
struct Street {
    // The menu comes from the world, so two Street objects made from one world share that world's
    // run.
    explicit Street(MainMenuWorld& world) : menu(world.makeMenu()) {
        BaseNode* street = menu->findChildByName("Street", 0);
        cars = newNode("Cars", street).get();
        walkers = newNode("Walkers", street).get();
        // Sky is a sibling of Street, so clouds sit under Sky/Clouds and not under Street.
        sky = newNode("Clouds", newNode("Sky", street->getParent()).get()).get();
    }
    template <class T>
    CRefPtr<T> add(BaseNode* parent) {
        // A default creation context is enough; each mover finds its path from its place in the
        // tree.
        auto mover = makeRef<T>(CCreationContext());
        // The mover is attached before onLoaded runs, so onLoaded already sees its parent. The
        // returned reference still holds the mover after it leaves the tree, which later tests
        // rely on.
        parent->addChild(mover.get());
        mover->onLoaded();
        return mover;
    }
    // Looks the node up by name on every call rather than keeping a pointer to it.
    BaseNode* street() const { return menu->findChildByName("Street", 0); }

    CRefPtr<GMainMenuScene> menu;
    BaseNode* cars = nullptr;
    BaseNode* walkers = nullptr;
    BaseNode* sky = nullptr;
};

// True for the first n of count.
std::vector<bool> firstOnly(size_t n, size_t count) {
    std::vector<bool> flags(count, false);
    for (size_t i = 0; i < n; ++i) flags[i] = true;
    return flags;
}

// Exact comparison is intended. A mover that starts at a path end has that end's Y exactly, while
// a spread mover sits somewhere between the ends.
bool atAnEnd(const GPathMovableNode& mover, f32 y1, f32 y2) {
    const f32 y = mover.getPosition().Y;
    return y == y1 || y == y2;
}

}  // namespace

// Checks each mover kind's type id, its kind chain up to the path-movable and base types, its
// default speed range and its update period of 30.
TEST(MainMenuMovers, KindsAndDefaultSpeeds) {
    CCreationContext context;
    const struct {
        CRefPtr<GMainMenuMover> mover;
        s32 type;
        vector2df range;
    } cases[] = {
        {makeRef<GMainMenuBikeNode>(context), GameNodeTypeMainMenuBikeNode, {50, 50}},
        {makeRef<GMainMenuCarNode>(context), GameNodeTypeMainMenuCarNode, {80, 82}},
        {makeRef<GMainMenuCloudNode>(context), GameNodeTypeMainMenuCloudNode, {5, 5}},
        {makeRef<GMainMenuPedestrianNode>(context), GameNodeTypeMainMenuPedestrianNode, {2, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mover->getTypeId(), c.type);
        EXPECT_TRUE(c.mover->isKindOf(c.type));
        EXPECT_TRUE(c.mover->isKindOf(GameNodeTypePathMovableNode));
        EXPECT_TRUE(c.mover->isKindOf(NodeTypeBase));
        EXPECT_EQ(c.mover->getInitialVelocityRange(), c.range);
        EXPECT_EQ(c.mover->getUpdatePeriod(), 30u);
    }
}

// The car's (80, 82) range is saved as a property, but a range of (15, 15) leaves it out of the
// set entirely. Loading restores the saved value.
TEST(MainMenuMovers, TheSpeedRangeIsAPropertyWrittenUnlessBoth15) {
    auto car = makeRef<GMainMenuCarNode>(CCreationContext());
    auto set = makeRef<CPropertySet>();
    car->saveProperties(set.get());
    EXPECT_EQ(unboxPropertyVector2d(set->getProperty("InitialVelocityRange").get()),
              vector2df(80, 82));
    car->setInitialVelocityRange(vector2df(15, 15));
    auto unwritten = makeRef<CPropertySet>();
    car->saveProperties(unwritten.get());
    EXPECT_LT(unwritten->getPropertyIndex("InitialVelocityRange"), 0);
    auto other = makeRef<GMainMenuCarNode>(CCreationContext());
    other->loadProperties(set.get());
    EXPECT_EQ(other->getInitialVelocityRange(), vector2df(80, 82));
    // A copy takes the range from its own class only.
    auto copy = makeRef<GMainMenuCarNode>(CCreationContext());
    copy->setInitialVelocityRange(vector2df(1, 2));
    other->copyFrom(copy.get(), nullptr);
    EXPECT_EQ(other->getInitialVelocityRange(), vector2df(1, 2));
    // copyFrom between two cars copies the range. A cloud copying from a car keeps its own (5, 5).
    auto cloud = makeRef<GMainMenuCloudNode>(CCreationContext());
    cloud->copyFrom(copy.get(), nullptr);
    EXPECT_EQ(cloud->getInitialVelocityRange(), vector2df(5, 5));
}

// Each angle maps to one named bike picture. For example, 10 degrees reads RightRightRightUp, and
// 355 degrees falls back to Right.
TEST(MainMenuMovers, TheBikesDirectionTable) {
    const struct {
        f32 degrees;
        const char* state;
    } cases[] = {
        {0, "Right"},           {10, "RightRightRightUp"},
        {45, "RightUp"},        {90, "Up"},
        {135, "LeftUp"},        {180, "Left"},
        {200, "LeftLeftDown"},  {210, "LeftLeftLeftDown"},
        {225, "LeftDown"},      {270, "Down"},
        {300, "RightDownDown"}, {355, "Right"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stateName(GMainMenuBikeNode::directionStateId(atAngle(c.degrees))), c.state)
            << c.degrees;
}

// The factor follows these cases. When x and y share a sign, it is the square root of |x|/|y|
// capped at 1: (9, 16) gives 0.75, and (4, 1) gives 2, capped to 1. Opposite signs or y = 0 give
// 1.
TEST(MainMenuMovers, TheBikesSpeedFactorByDirection) {
    const struct {
        vector2df direction;
        f32 factor;
    } cases[] = {
        {{10, 0}, 1.0f},   // horizontal
        {{1, 4}, 0.5f},    // steeply down-right, |x| = |y| / 4
        {{-1, -4}, 0.5f},  // steeply up-left, the same ratio
        {{1, -4}, 1.0f},   // up-right: x / y negative
        {{-3, 1}, 1.0f},   // down-left: x / y negative
        {{9, 16}, 0.75f},  // square root of 9/16
        {{4, 1}, 1.0f},    // limited to 1
    };
    for (const auto& c : cases) {
        // A new bike for each case, so no earlier direction carries over.
        auto bike = makeRef<GMainMenuBikeNode>(CCreationContext());
        bike->onMoveDirectionChanged(c.direction);
        EXPECT_FLOAT_EQ(bike->getSpeedFactor(), c.factor) << c.direction.X << "," << c.direction.Y;
    }
}

// The first direction becomes only the target while the shown direction stays zero. Each later
// change moves the old target into the shown direction.
TEST(MainMenuMovers, ABikeShowsItsFirstDirectionAndThenTurnsTowardsTheNext) {
    auto bike = makeRef<GMainMenuBikeNode>(CCreationContext());
    bike->onMoveDirectionChanged(vector2df(5, 0));
    EXPECT_EQ(bike->getShownDirection(), vector2df(0, 0));
    EXPECT_EQ(bike->getTargetDirection(), vector2df(5, 0));
    bike->onMoveDirectionChanged(vector2df(0, -5));
    EXPECT_EQ(bike->getShownDirection(), vector2df(5, 0));
    EXPECT_EQ(bike->getTargetDirection(), vector2df(0, -5));
}

// Smaller scales give higher steps, and the step stops at 6. Both 0.16 and 0.01 give 6.
TEST(MainMenuMovers, TheCarsSizeSteps) {
    EXPECT_EQ(GMainMenuCarNode::sizeStep(1.0f), 1);
    EXPECT_EQ(GMainMenuCarNode::sizeStep(0.5f), 3);
    EXPECT_EQ(GMainMenuCarNode::sizeStep(0.16f), 6);
    EXPECT_EQ(GMainMenuCarNode::sizeStep(0.01f), 6);
}

// Up close a car shows its largest picture and goes at its base speed; far up the street its
// smallest.
TEST(MainMenuMovers, ACarsLookByItsPlace) {
    // The look state is the direction name followed by the size step, so a car heading down at
    // scale 1 reads Down1.
    const struct {
        const char* path;
        const char* size;
        f32 scale;
    } cases[] = {
        {"<p p=\"700;768\"/><p p=\"700;5000\"/>", "1", 1.0f},
        {"<p p=\"700;670\"/><p p=\"700;-5000\"/>", "6", 0.01f},
    };
    for (const auto& c : cases) {
        // Each case builds its own world whose only car path is the case's path.
        MainMenuWorld world((std::string("<LevelPaths><CarPaths><Path ID=\"Path\" b=\"1\">") +
                             c.path + "</Path></CarPaths></LevelPaths>")
                                .c_str());
        Street street(world);
        CRefPtr<GMainMenuCarNode> car = street.add<GMainMenuCarNode>(street.cars);
        world.show(street.menu.get());
        // The states read below are only checked once the car is walking.
        ASSERT_TRUE(car->isWalking());
        const std::string direction = stateName(car->getCarDirection());
        ASSERT_TRUE(direction == "Down" || direction == "Up") << direction;
        EXPECT_EQ(stateName(car->getLookState()), direction + c.size);
        EXPECT_FLOAT_EQ(car->getScale().X, c.scale);
        // The place changes the car's picture and scale but not its base speed, which stays within
        // the car's 80 to 82 range.
        EXPECT_GE(car->getBaseVelocity(), 80.0f);
        EXPECT_LE(car->getBaseVelocity(), 82.0f);
    }
}

// Counts are per kind. The first 4 cars, the first 12 clouds and all 3 bikes start away from their
// path's first point; the fifth car and the thirteenth cloud do not.
TEST(MainMenuMovers, OnlyTheFirstMoversOfTheRunAreSpread) {
    MainMenuWorld world(kLongPaths);
    Street street(world);
    std::vector<CRefPtr<GMainMenuCarNode>> cars;
    for (int i = 0; i < 5; ++i) cars.push_back(street.add<GMainMenuCarNode>(street.cars));
    std::vector<CRefPtr<GMainMenuCloudNode>> clouds;
    for (int i = 0; i < 13; ++i) clouds.push_back(street.add<GMainMenuCloudNode>(street.sky));
    std::vector<CRefPtr<GMainMenuBikeNode>> bikes;
    for (int i = 0; i < 3; ++i) bikes.push_back(street.add<GMainMenuBikeNode>(street.street()));
    // One frame after setting the scene is enough for every mover to be placed.
    world.manager->setScene(street.menu.get());
    world.frame();
    std::vector<bool> carsSpread;
    for (const auto& car : cars) carsSpread.push_back(!atAnEnd(*car, 768, 5000));
    EXPECT_EQ(carsSpread, (std::vector<bool>{true, true, true, true, false}));
    std::vector<bool> cloudsSpread;
    // A cloud that was not spread still sits at its path's first point, X = -200.
    for (const auto& cloud : clouds) cloudsSpread.push_back(cloud->getPosition().X != -200.0f);
    EXPECT_EQ(cloudsSpread, firstOnly(12, 13));
    for (const auto& bike : bikes) EXPECT_NE(bike->getPosition().X, 100.0f);

    // The counters hold for the run: a new menu's movers start at the beginning.
    Street again(world);
    // A second menu in the same world: its single car is not spread, because the counts carry over
    // within the run.
    CRefPtr<GMainMenuCarNode> late = again.add<GMainMenuCarNode>(again.cars);
    world.manager->setScene(again.menu.get());
    world.frame();
    ASSERT_TRUE(late->isWalking());
    EXPECT_TRUE(atAnEnd(*late, 768, 5000));
}

// Walkers are spread up to 24; the 25th starts at an end. All walkers draw their base speed from 2
// to 3.
TEST(MainMenuMovers, TheFirst24WalkersAreSpread) {
    MainMenuWorld world(kLongPaths);
    Street street(world);
    std::vector<CRefPtr<GMainMenuPedestrianNode>> walkers;
    for (int i = 0; i < 25; ++i)
        walkers.push_back(street.add<GMainMenuPedestrianNode>(street.walkers));
    world.manager->setScene(street.menu.get());
    world.frame();
    std::vector<bool> spread;
    for (const auto& walker : walkers) spread.push_back(!atAnEnd(*walker, 668, 1000));
    EXPECT_EQ(spread, firstOnly(24, 25));
    for (const auto& walker : walkers) {
        EXPECT_GE(walker->getBaseVelocity(), 2.0f);
        EXPECT_LE(walker->getBaseVelocity(), 3.0f);
    }
}

// A mover at another depth below the menu, or without a path of its group, never starts: its
// first update takes it out of the scene and off the scheduler.
TEST(MainMenuMovers, AMoverThatFindsNoPathLeavesAtItsFirstUpdate) {
    // The document holds only a one-point Clouds path and no walker paths. Each of the four movers
    // misses in a different way: wrong depth (the car directly under Street, the bike under Cars),
    // a single-point path, or no path of its group at all.
    MainMenuWorld world(
        "<LevelPaths><CarPaths><Path ID=\"Clouds\"><p p=\"1;2\"/></Path>"
        "</CarPaths></LevelPaths>");
    Street street(world);
    CRefPtr<GMainMenuCarNode> shallowCar = street.add<GMainMenuCarNode>(street.street());
    CRefPtr<GMainMenuBikeNode> deepBike = street.add<GMainMenuBikeNode>(street.cars);
    CRefPtr<GMainMenuCloudNode> onePoint = street.add<GMainMenuCloudNode>(street.sky);
    CRefPtr<GMainMenuPedestrianNode> noPaths = street.add<GMainMenuPedestrianNode>(street.walkers);
    world.manager->setScene(street.menu.get());
    world.frame();
    for (GMainMenuMover* mover : std::vector<GMainMenuMover*>{shallowCar.get(), deepBike.get(),
                                                              onePoint.get(), noPaths.get()}) {
        EXPECT_FALSE(mover->isWalking());
        // Movers that fail are still on the scheduler after the first frame and are only removed
        // by their own update.
        EXPECT_NE(mover->getUpdateSource(), nullptr);  // attached all the same
        // Only the two movers at the wrong depth fail to find the menu.
        EXPECT_EQ(mover->findMenu() != nullptr,
                  mover != deepBike.get() && mover != shallowCar.get());
    }
    // One step of 30 matches the update period, so each mover gets its first update.
    world.step(30);
    for (GMainMenuMover* mover : std::vector<GMainMenuMover*>{shallowCar.get(), deepBike.get(),
                                                              onePoint.get(), noPaths.get()}) {
        EXPECT_EQ(mover->getParent(), nullptr);
        EXPECT_EQ(mover->getUpdateSource(), nullptr);
    }
    // A further step must not touch the movers that were already removed.
    world.step(30);  // nothing left to remove twice
}

TEST(MainMenuMovers, AFinishedMoverIsOffTheSchedulerAndACarSounds) {
    // A car path that runs from Y 900 up to Y 790 and crosses 800 on the way.
    MainMenuWorld world(
        "<LevelPaths><CarPaths><Path ID=\"Path\"><p p=\"700;900\"/>"
        "<p p=\"700;790\"/></Path></CarPaths></LevelPaths>");
    Street street(world);
    // The spread is used up: this car starts at the beginning of its walk.
    for (int i = 0; i < 4; ++i) street.add<GMainMenuCarNode>(street.cars);
    world.manager->setScene(street.menu.get());
    world.frame();
    // This is the fifth car of the run, so it starts at the path's first point, Y = 900, heading
    // Up.
    CRefPtr<GMainMenuCarNode> car = street.add<GMainMenuCarNode>(street.cars);
    world.frame();
    ASSERT_TRUE(car->isWalking());
    EXPECT_EQ(car->getPosition().Y, 900.0f);
    EXPECT_EQ(stateName(car->getCarDirection()), "Up");
    EXPECT_FALSE(car->hasPlayedArrivalCue());
    int updates = 0;
    // The cap of 400 steps stops the loop if the car never leaves.
    while (car->getParent() && updates < 400) {
        world.step(30);
        ++updates;
    }
    EXPECT_EQ(car->getParent(), nullptr);
    EXPECT_EQ(car->getUpdateSource(), nullptr);
    EXPECT_TRUE(car->hasPlayedArrivalCue());  // it went up past 800
    EXPECT_TRUE(world.services.groups->isCuePlaying(GSoundCueIds::get().MainMenuCarOut));
    // One more step after removal must not act on the car again.
    world.step(30);
}

// Cars spread along their paths as the menu opens can drive off past the cue's place at the same
// first update: the cue is heard once, not twice as loud.
TEST(MainMenuMovers, CarsDrivingOffTogetherAtTheStartAreHeardOnce) {
    // A path starting just below the cue's place at 801 and heading far up, so both spread cars
    // are already past 800 after the first frame.
    MainMenuWorld world(
        "<LevelPaths><CarPaths><Path ID=\"Path\"><p p=\"700;801\"/>"
        "<p p=\"700;-5000\"/></Path></CarPaths></LevelPaths>");
    Street street(world);
    const CRefPtr<GMainMenuCarNode> cars[] = {street.add<GMainMenuCarNode>(street.cars),
                                              street.add<GMainMenuCarNode>(street.cars)};
    world.manager->setScene(street.menu.get());
    world.frame();
    for (const auto& car : cars) {
        ASSERT_TRUE(car->isWalking());
        EXPECT_EQ(stateName(car->getCarDirection()), "Up");
        EXPECT_LT(car->getPosition().Y, 800.0f);
        // Both cars mark their cue as played, yet the played list below shows the cue only once.
        EXPECT_TRUE(car->hasPlayedArrivalCue());
    }
    const std::vector<std::string> played = world.services.playedCues();
    EXPECT_EQ(std::count(played.begin(), played.end(), "MainMenuCarOut"), 1);
    // Once it has ended the next car that drives off is heard again.
    world.services.groups->stopGroup(-1);
    world.services.groups->update(10);
    CRefPtr<GMainMenuCarNode> later = street.add<GMainMenuCarNode>(street.cars);
    world.frame();
    // Steps until the new car plays its cue, with at most 10 tries.
    for (int i = 0; i < 10 && !later->hasPlayedArrivalCue(); ++i) world.step(30);
    EXPECT_TRUE(later->hasPlayedArrivalCue());
    EXPECT_TRUE(world.services.groups->isCuePlaying(GSoundCueIds::get().MainMenuCarOut));
}

// Unlike cars, a bike on the same finite path is still walking and still under Street after 600
// steps. Its scale stays between 0.65 and 1 and its velocity stays at 1 or above.
TEST(MainMenuMovers, BikesLoopForEver) {
    MainMenuWorld world(kLongPaths);
    Street street(world);
    CRefPtr<GMainMenuBikeNode> bike = street.add<GMainMenuBikeNode>(street.street());
    world.manager->setScene(street.menu.get());
    for (int i = 0; i < 600; ++i) world.step(30);
    EXPECT_TRUE(bike->isWalking());
    EXPECT_EQ(bike->getParent(), street.street());
    EXPECT_GE(bike->getScale().X, 0.65f);
    EXPECT_LE(bike->getScale().X, 1.0f);
    EXPECT_GE(bike->Velocity, 1.0f);
}
