// The level's passing cars: which paths get spawners, the cars they make and when, giving way
// to the buses, the passing cue, and the cars' and buses' membership of the traffic.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/CRandom.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/GMaintenanceProcess.h"
#include "game/level/GNeutralCarTraffic.h"
#include "game/level/GPathMovableNode.h"
#include "tests/game/level/LotWorld.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// A car as the traffic knows it: a path mover that answers to the car's node type.
class TestCar : public GPathMovableNode {
public:
    // Passes every argument unchanged to the path mover.
    explicit TestCar(const CCreationContext& context, BaseNode* parent = nullptr,
                     SceneManager* manager = nullptr)
        : GPathMovableNode(context, parent, manager) {}
    // Clones of a TestCar template are TestCars again, so cars made from Car1 to Car3 keep the car
    // type id.
    BaseNode* clone(BaseNode* parent, SceneManager* manager) const override {
        return cloneAs<TestCar>(this, parent, manager);
    }
    s32 getTypeId() const override { return GameNodeTypeCarNode; }
    // The car type id is added to whatever the path mover already answers to. NotACar and Bus
    // below are plain movers without it.
    bool isKindOf(s32 typeId) const override {
        return typeId == GameNodeTypeCarNode || GPathMovableNode::isKindOf(typeId);
    }
};

// A "NeutralCar" path element along y = 300 from x = 0 to x = 20000 (long enough never to end
// in a test), or with the given points.
std::string carPath(const std::string& time, const std::string& cars,
                    const std::string& points = "<p p=\"0;300\"/><p p=\"20000;300\"/>") {
    // Time and Cars go into the attributes unchanged, so empty strings give empty attributes.
    return "<Path ID=\"NeutralCar\" Time=\"" + time + "\" Cars=\"" + cars + "\">" + points +
           "</Path>";
}

CRefPtr<GLevelPaths> pathsOf(const std::string& carPaths) {
    CRefPtr<GLevelPaths> paths = makeRef<GLevelPaths>();
    CRefPtr<CXmlReader> reader =
        oskel::test::readerOf("<LevelPaths><CarPaths>" + carPaths + "</CarPaths></LevelPaths>");
    // A failed read is reported as a test failure but the paths are still returned, so the case
    // goes on.
    EXPECT_TRUE(paths->read(reader.get()));
    return paths;
}

class NeutralCarTrafficTest : public ::testing::Test {
protected:
    NeutralCarTrafficTest() {
        // A fixed seed makes the random draws of every test repeat from run to run.
        CRandom::instance().seed(11);
        for (const char* name : {"Car1", "Car2", "Car3"})
            world.topTemplate(name, new TestCar(world.context("")));
        world.topTemplate("NotACar", new GPathMovableNode(world.context("")));
        world.topTemplate("Bus", new GPathMovableNode(world.context("")));
        // The level has no buildings; the tests only need its CargosNode as the layer that cars go
        // under.
        world.loadLevel("");
        world.start();
        layer = world.level->getCargosNode();
    }

    CRefPtr<GNeutralCarTraffic> trafficOf(const std::string& carPaths) {
        return makeRef<GNeutralCarTraffic>(pathsOf(carPaths).get(), layer);
    }

    // A car standing at the point, listed by the traffic.
    CRefPtr<TestCar> carAt(GNeutralCarTraffic* traffic, f32 x, f32 y, bool priority) {
        // z is set to y. Velocity 75 is the speed the give-way tests expect a car to return to.
        // The controller call lists the car, and priority marks it as a bus.
        auto car = makeRef<TestCar>(world.context(""));
        layer->addChild(car.get());
        car->setPosition(vector3df(x, y, y));
        car->Velocity = 75.0f;
        car->setTrafficController(traffic, priority);
        return car;
    }

    u32 cueCount(const std::string& name) const {
        u32 n = 0;
        // Only cues whose name matches exactly are counted.
        for (const std::string& cue : world.cues()) n += cue == name ? 1u : 0u;
        return n;
    }

    LotWorld world;
    BaseNode* layer = nullptr;
};

}  // namespace

TEST_F(NeutralCarTrafficTest, OnlyUsablePathsGetSpawners) {
    struct Case {
        const char* what;
        std::string path;
        u32 spawners;
        const char* logged;
    };
    // Time 0;0 or no Time gives no spawner, while 0;500 does, so a spawner needs a maximum above
    // zero. Only a path with ID NeutralCar counts.
    const std::vector<Case> cases = {
        {"a usable path", carPath("3000;6000", "Car1"), 1, nullptr},
        {"Time 0-0", carPath("0;0", "Car1"), 0, nullptr},
        {"no Time", carPath("", "Car1"), 0, nullptr},
        {"no cars", carPath("3000;6000", ""), 0, nullptr},
        {"one point", carPath("3000;6000", "Car1", "<p p=\"10;10\"/>"), 0,
         "A \"NeutralCar\" path with fewer than two points gets no cars"},
        {"no points", carPath("3000;6000", "Car1", ""), 0,
         "A \"NeutralCar\" path with fewer than two points gets no cars"},
        {"only a maximum", carPath("0;500", "Car1"), 1, nullptr},
        {"another group",
         "<Path ID=\"Lot1\" Time=\"3000\" Cars=\"Car1\"><p p=\"0;0\"/><p "
         "p=\"5;5\"/></Path>",
         0, nullptr},
    };
    for (const Case& c : cases) {
        // The capture is made per case, so a warning from one case cannot satisfy the check of
        // another.
        LogCapture logs;
        auto traffic = trafficOf(c.path);
        EXPECT_EQ(traffic->getSpawners().size(), c.spawners) << c.what;
        if (c.logged) {
            EXPECT_TRUE(logs.contains(c.logged, LogWarning)) << c.what;
        }
        // No car ever comes from a path without a spawner, however long the traffic runs.
        for (int i = 0; i < 100; ++i) traffic->update(20);
        if (c.spawners == 0) {
            EXPECT_TRUE(traffic->getCars().empty()) << c.what;
        }
    }
}

TEST_F(NeutralCarTrafficTest, AReversedTimeRangeIsSwappedAndLogged) {
    LogCapture logs;
    auto traffic = trafficOf(carPath("6000;3000", "Car1"));
    ASSERT_EQ(traffic->getSpawners().size(), 1u);
    EXPECT_EQ(traffic->getSpawners()[0].minMs, 3000);
    EXPECT_EQ(traffic->getSpawners()[0].maxMs, 6000);
    EXPECT_TRUE(
        logs.contains("A \"NeutralCar\" path has its Time range the wrong way round (6000 "
                      "to 3000): taken as 3000 to 6000",
                      LogWarning));
    // Every countdown drawn after a car lies in the range.
    u32 draws = 0;
    // After a car is made, the countdown is drawn again and rises. Any rise from one step to the
    // next is counted as a draw.
    s32 before = traffic->getSpawners()[0].countdown;
    for (int i = 0; i < 2000; ++i) {
        traffic->update(20);
        const s32 left = traffic->getSpawners()[0].countdown;
        if (left > before) {
            ++draws;
            EXPECT_GE(left, 3000);
            EXPECT_LE(left, 6000);
        }
        before = left;
    }
    // 2000 steps give 40000 ms, so even if every wait is the longest, 6000 ms, at least 6 cars are
    // due.
    EXPECT_GE(draws, 6u);
}

// A car every step would flood the road: the paths' reader takes times below zero as zero.
TEST_F(NeutralCarTrafficTest, NegativeTimesCountAsZero) {
    LogCapture logs;
    // The rejected values leave the default Time in place, and that default gives no spawner.
    EXPECT_TRUE(trafficOf(carPath("-100;-100", "Car1"))->getSpawners().empty());
    EXPECT_TRUE(logs.contains("Value out of range, the default is kept", LogWarning));
}

TEST_F(NeutralCarTrafficTest, AFixedTimeMakesACarEvery3000Ms) {
    auto traffic = trafficOf(carPath("3000;3000", "Car1"));
    // The starting cars appear in this first step and are not counted as spawns.
    traffic->update(20);  // the starting cars
    std::vector<u32> madeAt;
    size_t count = traffic->getCars().size();
    // t is the time elapsed after that first step. Over 20000 ms with a 3000 ms wait, at least 6
    // cars are made, each exactly 3000 ms after the one before.
    for (u32 t = 20; t <= 20 * 1000; t += 20) {
        traffic->update(20);
        if (traffic->getCars().size() != count) {
            EXPECT_EQ(traffic->getCars().size(), count + 1);
            count = traffic->getCars().size();
            madeAt.push_back(t);
        }
    }
    ASSERT_GE(madeAt.size(), 6u);
    for (size_t i = 1; i < madeAt.size(); ++i) EXPECT_EQ(madeAt[i] - madeAt[i - 1], 3000u) << i;
}

TEST_F(NeutralCarTrafficTest, TwoTemplatesAlternateAndThreeNeverRepeat) {
    // Every draw must give a car, so the spaces around Car2 in the second list must not spoil its
    // name.
    for (const char* cars : {"Car1;Car2", "Car1; Car2 ;Car3"}) {
        auto traffic = trafficOf(carPath("3000;6000", cars));
        GNeutralCarTraffic::SSpawner spawner = traffic->getSpawners().at(0);
        std::vector<s32> names;
        for (int i = 0; i < 60; ++i) {
            GPathMovableNode* car = traffic->spawnCar(spawner);
            ASSERT_NE(car, nullptr);
            names.push_back(car->getNameId());
            EXPECT_TRUE(car->isVisible());
            EXPECT_TRUE(car->isWalking());
            EXPECT_EQ(car->getParent(), layer);
            // A spawned car's speed lies between 70 and 79, and the traffic keeps that speed as
            // the car's base.
            EXPECT_GE(car->Velocity, 70.0f);
            EXPECT_LE(car->Velocity, 79.0f);
            EXPECT_EQ(traffic->findCar(car)->baseVelocity, car->Velocity);
            EXPECT_FALSE(traffic->findCar(car)->isPriority);
            EXPECT_EQ(car->getTrafficController(), traffic.get());
        }
        const bool two = std::string(cars) == "Car1;Car2";
        for (size_t i = 1; i < names.size(); ++i) {
            EXPECT_NE(names[i], names[i - 1]) << cars << " " << i;
            // With two templates, no repeat in a row means strict alternation, so each name equals
            // the one two places back.
            if (two && i >= 2) {
                EXPECT_EQ(names[i], names[i - 2]) << i;
            }
        }
        if (!two) {
            u32 third = 0;
            for (s32 n : names) third += n == CNameId("Car3").getId() ? 1u : 0u;
            EXPECT_GT(third, 0u);
        }
        // The layer is emptied before the next list is tried.
        layer->removeAllChildren();
    }
}

TEST_F(NeutralCarTrafficTest, NoCarFromAMissingTemplateOrOneThatIsNoCar) {
    for (const char* cars : {"NoSuchCar", "NotACar"}) {
        auto traffic = trafficOf(carPath("3000;6000", cars));
        GNeutralCarTraffic::SSpawner spawner = traffic->getSpawners().at(0);
        // A missing template and one that is not a car both give nullptr, with nothing listed and
        // nothing put under the layer.
        EXPECT_EQ(traffic->spawnCar(spawner), nullptr) << cars;
        EXPECT_TRUE(traffic->getCars().empty());
        EXPECT_EQ(layer->getChildCount(), 0u);
    }
}

TEST_F(NeutralCarTrafficTest, AboutHalfThePathsStartWithACarOnItsWay) {
    std::string many;
    // A Time of 100000 ms means no regular wait ends within the few steps taken here.
    for (int i = 0; i < 40; ++i) many += carPath("100000;100000", "Car1");
    u32 started = 0, advanced = 0, total = 0;
    for (u32 seed = 1; seed <= 20; ++seed) {
        CRandom::instance().seed(seed);
        auto traffic = trafficOf(many);
        ASSERT_EQ(traffic->getSpawners().size(), 40u);
        traffic->update(20);
        EXPECT_FALSE(traffic->isStartPending());
        for (const GNeutralCarTraffic::SCar& car : traffic->getCars()) {
            ++started;
            if (car.car->getPosition().X > 0.0f) ++advanced;
            // Spread by at most 20 x 509 ms at 79 units per second.
            EXPECT_LE(car.car->getPosition().X, 20.0f * 509.0f * 0.079f + 1.0f);
        }
        total += 40;
        // The start happens once: the next step adds only the cars of spawners whose first wait
        // (drawn anywhere below the path's Time) runs out in it.
        const size_t count = traffic->getCars().size();
        // The spawners due are counted before the step that makes their cars.
        size_t due = 0;
        for (const GNeutralCarTraffic::SSpawner& spawner : traffic->getSpawners())
            due += spawner.countdown <= 20 ? 1u : 0u;
        traffic->update(20);
        EXPECT_EQ(traffic->getCars().size(), count + due);
        layer->removeAllChildren();
    }
    // The 20 seeds times 40 paths give 800 paths in total. The cars that start must be between 40
    // and 60 percent of them, and more than 90 percent of those must already have moved past x 0.
    EXPECT_GT(started, total * 40 / 100);
    EXPECT_LT(started, total * 60 / 100);
    EXPECT_GT(advanced, started * 9 / 10);
}

TEST_F(NeutralCarTrafficTest, NeutralCarsGiveWayInsideTheBoxOnly) {
    auto traffic = trafficOf("");
    auto bus = carAt(traffic.get(), 100.0f, 100.0f, true);
    struct Case {
        f32 x, y;
        bool hurried;
    };
    // With the bus at 100,100, the box is strict: an x gap of 34 hurries but 35 does not, and a y
    // gap of 15 hurries but 16 does not. So the corner car at gaps 34.9 and 15.9 hurries too.
    const std::vector<Case> cases = {
        {134.0f, 100.0f, true}, {135.0f, 100.0f, false}, {66.0f, 100.0f, true},
        {65.0f, 100.0f, false}, {100.0f, 115.0f, true},  {100.0f, 116.0f, false},
        {100.0f, 84.5f, true},  {134.9f, 84.1f, true},   {100.0f, 100.0f, true}};
    std::vector<CRefPtr<TestCar>> cars;
    for (const Case& c : cases) cars.push_back(carAt(traffic.get(), c.x, c.y, false));
    traffic->update(20);
    for (size_t i = 0; i < cases.size(); ++i) {
        const GNeutralCarTraffic::SCar* entry = traffic->findCar(cars[i].get());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->state, cases[i].hurried ? GNeutralCarTraffic::CarHurried
                                                 : GNeutralCarTraffic::CarDriving)
            << i;
        // A hurried car drives at 160; any other car keeps its 75.
        EXPECT_EQ(cars[i]->Velocity, cases[i].hurried ? 160.0f : 75.0f) << i;
    }
    EXPECT_EQ(traffic->findCar(bus.get())->state, GNeutralCarTraffic::CarDriving);
    // The bus itself is never hurried.
    EXPECT_EQ(bus->Velocity, 75.0f);
}

// Many cars over a wide field (the give-way check looks only near each priority car): around
// buses far apart, on the edges of their boxes and in the corners of the field, the same cars
// hurry as by the box rule alone; a car whose position is not a number never hurries.
TEST_F(NeutralCarTrafficTest, AcrossAWideFieldOnlyTheCarsInsideABoxHurry) {
    auto traffic = trafficOf("");
    const std::vector<vector2df> buses = {
        {-4000.0f, -2500.0f}, {0.0f, 0.0f}, {37.0f, 20.0f}, {4500.0f, 3000.0f}, {-4000.0f, 2990.0f}};
    std::vector<CRefPtr<TestCar>> busCars;
    for (const vector2df& b : buses) busCars.push_back(carAt(traffic.get(), b.X, b.Y, true));
    struct Car {
        CRefPtr<TestCar> car;
        bool hurried;
    };
    std::vector<Car> cars;
    // Mirrors the strict box rule across all the buses. The buses at 0,0 and 37,20 have
    // overlapping boxes.
    auto inABox = [&](f32 x, f32 y) {
        for (const vector2df& b : buses)
            if (std::fabs(x - b.X) < GNeutralCarTraffic::GiveWayHalfWidth &&
                std::fabs(y - b.Y) < GNeutralCarTraffic::GiveWayHalfHeight)
                return true;
        return false;
    };
    // The offsets put cars just inside and just outside both half sizes around each bus.
    const f32 offsets[] = {-35.0f, -34.9f, -16.0f, -15.9f, 0.0f, 15.9f, 16.0f, 34.9f, 35.0f};
    for (const vector2df& b : buses)
        for (f32 dx : offsets)
            for (f32 dy : offsets) {
                const f32 x = b.X + dx, y = b.Y + dy;
                cars.push_back(Car{carAt(traffic.get(), x, y, false), inABox(x, y)});
            }
    // The field's corners and a line of cars between the buses stretch the grid.
    for (f32 x = -6000.0f; x <= 6000.0f; x += 250.0f)
        for (f32 y : {-4000.0f, -2500.0f, 10.0f, 3000.0f, 4000.0f})
            cars.push_back(Car{carAt(traffic.get(), x, y, false), inABox(x, y)});
    // This car's position is NaN. It is not in cars, and is checked on its own at the end.
    auto lost = carAt(traffic.get(), std::nanf(""), 0.0f, false);
    // At least 20 cars must be in a box, so the check cannot pass with no car hurried at all.
    ASSERT_GT(std::count_if(cars.begin(), cars.end(), [](const Car& c) { return c.hurried; }), 20);
    traffic->update(20);
    for (size_t i = 0; i < cars.size(); ++i) {
        const vector3df& at = cars[i].car->getPosition();
        EXPECT_EQ(traffic->findCar(cars[i].car.get())->state,
                  cars[i].hurried ? GNeutralCarTraffic::CarHurried : GNeutralCarTraffic::CarDriving)
            << "car at " << at.X << ", " << at.Y;
    }
    EXPECT_EQ(traffic->findCar(lost.get())->state, GNeutralCarTraffic::CarDriving);
}

TEST_F(NeutralCarTrafficTest, AHurryLastsASecondAfterTheLastMeeting) {
    auto traffic = trafficOf("");
    auto bus = carAt(traffic.get(), 100.0f, 100.0f, true);
    auto car = carAt(traffic.get(), 120.0f, 100.0f, false);
    traffic->update(20);
    // The second meeting restarts the wait at 1000, and this step then takes 20 off it, giving
    // 980.
    traffic->update(20);  // still close: the wait starts over
    EXPECT_EQ(traffic->findCar(car.get())->wait, 1000.0f - 20.0f);
    // At x 400 the car is 300 away from the bus, well outside its box.
    car->setPosition(vector3df(400.0f, 100.0f, 100.0f));
    // 49 steps of 20 take the remaining 980 down to exactly 0, and at 0 the car still hurries.
    for (int i = 0; i < 49; ++i) traffic->update(20);
    EXPECT_EQ(traffic->findCar(car.get())->state, GNeutralCarTraffic::CarHurried);
    EXPECT_EQ(traffic->findCar(car.get())->wait, 0.0f);
    traffic->update(20);  // below zero: driving again at its own speed
    EXPECT_EQ(traffic->findCar(car.get())->state, GNeutralCarTraffic::CarDriving);
    EXPECT_EQ(car->Velocity, 75.0f);
}

TEST_F(NeutralCarTrafficTest, NeutralCarsNeverHurryEachOtherNorAnyoneAPriorityCar) {
    auto traffic = trafficOf("");
    // The neutral pair sits 200 away from the buses, outside their boxes. So the only meetings are
    // car with car and bus with bus, and neither makes anyone hurry.
    auto a = carAt(traffic.get(), 100.0f, 100.0f, false);
    auto b = carAt(traffic.get(), 101.0f, 100.0f, false);
    auto bus1 = carAt(traffic.get(), 300.0f, 100.0f, true);
    auto bus2 = carAt(traffic.get(), 301.0f, 100.0f, true);
    for (int i = 0; i < 10; ++i) traffic->update(20);
    for (const GNeutralCarTraffic::SCar& entry : traffic->getCars()) {
        EXPECT_EQ(entry.state, GNeutralCarTraffic::CarDriving);
        EXPECT_EQ(entry.car->Velocity, 75.0f);
    }
}

TEST_F(NeutralCarTrafficTest, AboutHalfTheNeutralCarsPlayTheCueOnceInTheMiddle) {
    auto traffic = trafficOf("");
    std::vector<CRefPtr<TestCar>> cars;
    u32 toPlay = 0;
    for (int i = 0; i < 60; ++i) {
        cars.push_back(carAt(traffic.get(), 200.0f, 500.0f + 40.0f * i, false));
        // Whether a car still has its cue to play is settled when it joins.
        toPlay += traffic->findCar(cars.back().get())->cueDone ? 0u : 1u;
    }
    auto bus = carAt(traffic.get(), 500.0f, 0.0f, true);
    // A priority car joins with its cue already marked done.
    EXPECT_TRUE(traffic->findCar(bus.get())->cueDone);
    // Out of 60 cars, between 18 and 42 must still have a cue to play.
    EXPECT_GT(toPlay, 18u);
    EXPECT_LT(toPlay, 42u);
    traffic->update(20);
    // The cars at x 200 have not yet played.
    EXPECT_EQ(cueCount("GameCar"), 0u);  // x 200: not yet
    // A car plays at x 400 and not at 399.9. Moving on to 600 and back to 500 does not play it
    // again.
    for (f32 x : {399.9f, 400.0f, 600.0f, 500.0f}) {
        for (auto& car : cars) car->setPosition(vector3df(x, car->getPosition().Y, 0.0f));
        traffic->update(20);
    }
    // Each of them once, at x 400; the bus never.
    EXPECT_EQ(cueCount("GameCar"), toPlay);
    for (const GNeutralCarTraffic::SCar& entry : traffic->getCars()) EXPECT_TRUE(entry.cueDone);
}

TEST_F(NeutralCarTrafficTest, ControllersListTheirCarsInOrderOfJoining) {
    auto first = trafficOf("");
    auto second = trafficOf("");
    auto a = carAt(first.get(), 0, 0, false);
    auto b = carAt(first.get(), 0, 0, true);
    auto c = carAt(first.get(), 0, 0, false);
    ASSERT_EQ(first->getCars().size(), 3u);
    // Moving to another controller takes the car out of the first list. The cars left keep their
    // joining order.
    b->setTrafficController(second.get(), true);
    ASSERT_EQ(first->getCars().size(), 2u);
    EXPECT_EQ(first->getCars()[0].car, a.get());
    EXPECT_EQ(first->getCars()[1].car, c.get());
    ASSERT_EQ(second->getCars().size(), 1u);
    EXPECT_TRUE(second->getCars()[0].isPriority);
    // Removing a car that is not listed in this traffic has no effect.
    first->removeCar(b.get());  // not listed there: nothing
    EXPECT_EQ(first->getCars().size(), 2u);
    c->setTrafficController(nullptr, false);
    EXPECT_EQ(c->getTrafficController(), nullptr);
    EXPECT_EQ(first->getCars().size(), 1u);
    // A destroyed car leaves its list.
    layer->removeChild(a.get());
    a = nullptr;
    EXPECT_TRUE(first->getCars().empty());
}

TEST_F(NeutralCarTrafficTest, TheTrafficOutlivesItsHolderWhileCarsListIt) {
    auto traffic = trafficOf("");
    auto car = carAt(traffic.get(), 0, 0, false);
    GNeutralCarTraffic* raw = traffic.get();
    // After the test's reference is dropped, the traffic stays reachable through the car that
    // lists it.
    traffic = nullptr;
    EXPECT_EQ(car->getTrafficController(), raw);
    EXPECT_EQ(raw->getCars().size(), 1u);
    layer->removeChild(car.get());
    // When this car is destroyed, the last reference to the traffic goes with it.
    car = nullptr;  // the last holder goes with the car (the sanitizers see no leak)
}

TEST_F(NeutralCarTrafficTest, ABusJoinsAsAPriorityCarAndLeavesWhenDestroyed) {
    auto traffic = trafficOf("");
    CRefPtr<GLevelPaths> paths =
        pathsOf("<Path ID=\"Lot\"><p p=\"0;300\"/><p p=\"500;300\"/></Path>");
    GLevelPath* path = paths->getRandomCarPath(CNameId("Lot").getId());
    // When the traffic is passed, the bus joins as a priority car at speed 140 with its cue marked
    // done.
    CRefPtr<BaseNode> bus =
        GBuildingProcess::startBus(world.templates.get(), layer, path, 140.0f, traffic.get());
    ASSERT_NE(bus, nullptr);
    auto* mover = static_cast<GPathMovableNode*>(bus.get());
    ASSERT_EQ(traffic->getCars().size(), 1u);
    EXPECT_EQ(traffic->getCars()[0].car, mover);
    EXPECT_TRUE(traffic->getCars()[0].isPriority);
    EXPECT_TRUE(traffic->getCars()[0].cueDone);
    EXPECT_EQ(mover->Velocity, 140.0f);
    // A neutral car just ahead of the bus hurries.
    auto car = carAt(traffic.get(), 20.0f, 300.0f, false);
    traffic->update(20);
    EXPECT_EQ(car->Velocity, 160.0f);
    // Without a traffic (the custom service's bus) nothing joins.
    CRefPtr<BaseNode> service =
        GBuildingProcess::startBus(world.templates.get(), layer, path, 180.0f);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(static_cast<GPathMovableNode*>(service.get())->getTrafficController(), nullptr);
    // The bus with no traffic joined nothing, so only the first bus and the car are listed.
    EXPECT_EQ(traffic->getCars().size(), 2u);
    layer->removeChild(bus.get());
    bus = nullptr;
    ASSERT_EQ(traffic->getCars().size(), 1u);
    EXPECT_EQ(traffic->getCars()[0].car, car.get());
}

TEST_F(NeutralCarTrafficTest, TheLevelMakesItsTrafficWithItsPathsAndStepsItWhilePaused) {
    // The level has no traffic until paths are set.
    EXPECT_EQ(world.level->getNeutralCarTraffic(), nullptr);
    CRefPtr<GLevelPaths> paths = pathsOf(carPath("3000;3000", "Car1"));
    world.level->setLevelPaths(paths.get());
    GNeutralCarTraffic* traffic = world.level->getNeutralCarTraffic();
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->getCarsLayer(), world.level->getCargosNode());
    ASSERT_EQ(traffic->getSpawners().size(), 1u);
    // The traffic keeps counting while the level is paused.
    world.level->setPaused(true);
    // The level's own steps of 20 ms.
    const auto steps = [&](u32 ms) {
        for (u32 t = 0; t < ms; t += 20) world.level->update(20);
    };
    steps(20);
    EXPECT_FALSE(traffic->isStartPending());
    const size_t before = traffic->getCars().size();
    const s32 left = traffic->getSpawners()[0].countdown;
    steps(20);
    // Counted down, or set again to the whole time when a car was due.
    EXPECT_EQ(traffic->getSpawners()[0].countdown, left - 20 < 1 ? 3000 : left - 20);
    // Its cars come under the vehicle layer: a car every 3000 ms, paused or not.
    steps(6000 - 20);
    EXPECT_EQ(traffic->getCars().size(), before + 2);
    for (const GNeutralCarTraffic::SCar& car : traffic->getCars())
        EXPECT_EQ(car.car->getParent(), world.level->getCargosNode());
}

TEST_F(NeutralCarTrafficTest, TheWorkBusesJoinTheLevelsTraffic) {
    // The NeutralCar path with Time 0;0 gets no spawner, yet the level still makes a traffic that
    // the work bus can join.
    world.level->setLevelPaths(pathsOf(carPath("0;0", "Car1") +
                                       "<Path ID=\"Lot\"><p p=\"0;300\"/><p p=\"500;300\"/></Path>")
                                   .get());
    GNeutralCarTraffic* traffic = world.level->getNeutralCarTraffic();
    ASSERT_NE(traffic, nullptr);
    GLevelPath* path = world.level->getLevelPaths()->getRandomCarPath(CNameId("Lot").getId());
    GWorkersBus crew;
    // The traffic comes from the level through trafficOf, and the crew's bus joins it as a
    // priority car.
    ASSERT_TRUE(crew.start(layer, world.templates.get(), path, 140.0f, false,
                           GBuildingProcess::trafficOf(world.level.get())));
    ASSERT_EQ(traffic->getCars().size(), 1u);
    EXPECT_TRUE(traffic->getCars()[0].isPriority);
    // Removing the crew takes its bus out of the traffic.
    crew.remove();
    EXPECT_TRUE(traffic->getCars().empty());
}
