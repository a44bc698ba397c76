// The actions that run on the lots (construction, cleaning and repair, demolition and restoring,
// features and services) and the cloud shadows, on a level scene read from a scene file with
// templates built here, stepped in 20 ms level steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/SoundCue.h"
#include "engine/core/CRandom.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/properties/CPropertyData.h"
#include "engine/scene/animation/Animator.h"
#include "engine/scene/animation/KeyFrame.h"
#include "game/level/GCloudShadowEffect.h"
#include "game/level/GConstructionProcess.h"
#include "game/level/GDestroyProcess.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/GMaintenanceProcess.h"
#include "game/level/GPathMovableNode.h"
#include "game/level/GServeProcesses.h"
#include "tests/game/level/LotWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// Every level step moves both the scene's clock and the process by 20 ms, so the times below (2000
// ms, 1500 + Tick, the Tick * 2 tolerance) are counted in multiples of it.
constexpr u32 Tick = 20;

// Unboxes a key's property value into a vector, so key positions can be compared with equals and a
// tolerance.
vector3df valueOf(const CRefPtr<IPropertyData>& value) {
    return unboxPropertyVector3d(value.get());
}

// Each test gets a fresh LotWorld with two lots: A is empty at (400, 300) and B is a Hotel1 at
// (100, 500). The process templates are built here, and an event recorder sits in front of the
// screen. lot points at A and world at the level's cargos node, where the processes put their
// vehicles.
class ProcessTest : public ::testing::Test {
protected:
    ProcessTest() {
        // Seeding comes first, so every random draw made while the level and the processes are set
        // up repeats from run to run.
        CRandom::instance().seed(1234);
        buildProcessTemplates();
        w.loadLevel(LotWorld::lot("A", "Empty", 400.0f, 300.0f, true) +
                    LotWorld::lot("B", "Hotel1", 100.0f, 500.0f, true));
        w.start();
        // The recorder is attached only after start, so nothing the level sends while it loads and
        // starts is recorded.
        w.screen->addPreReceiver(&events);
        lot = w.lotNamed("A");
        world = w.level->getCargosNode();
    }
    // events is destroyed before w, which owns the screen, so it must leave the screen's receivers
    // here or the screen would keep a pointer to a dead recorder.
    ~ProcessTest() override { w.screen->removePreReceiver(&events); }

    // A node of the kind that walks paths, as the vehicle templates are.
    BaseNode* mover(const char* name) {
        // The template's root is a GPathMovableNode, so the tests can cast the vehicles made from
        // it and read their Velocity.
        return w.topTemplate(name, new GPathMovableNode(w.context("")));
    }
    // A flight state whose "Mover" glides the position between two keys.
    static CRefPtr<Animator> flight(const char* state) {
        // Keys run from (0, 0, 0) at 0 ms to (1, 0, 0) at 100 ms. The flight test checks that the
        // template keeps exactly these after the processes have rewritten their own copies.
        CRefPtr<animation::KeyFrame> keys = positionAnimation({{0, 0.0f, 0}, {100, 1.0f, 0}});
        keys->setNameId(id("Mover"));
        return animatorWith(state, {keys.get()});
    }
    // A node whose child plays each of the states for the time given.
    BaseNode* staged(BaseNode* node, std::initializer_list<std::pair<const char*, u32>> stages) {
        // The states go on a child named "Stage", not on the node itself, and each plays for its
        // given milliseconds.
        BaseNode* stage = w.base(node, "Stage");
        for (const auto& s : stages) stage->addState(timedState(s.first, s.second).get());
        return stage;
    }

    // The missing-template test calls this again after a removal, to put the removed template back
    // before the next pass.
    void buildProcessTemplates() {
        BaseNode* helicopter = mover("Helicopter");
        helicopter->addState(flight("MovingTo").get());
        helicopter->addState(flight("MovingFrom").get());
        w.sprite(helicopter, "Cargo");
        w.sprite(helicopter, "CargoShadow");
        BaseNode* bus = mover("Bus");
        // The bus gets only a 200 ms "MovingFrom" state, no flight keys.
        bus->addState(timedState("MovingFrom", 200).get());
        // The "Focus" state is the one the construction test expects to run on the lot's
        // "Selector" once a construction starts.
        w.topTemplate("ConstructionSelector", new SpriteNode(w.context("")))
            ->addState(animatorWith("Focus").get());
        BaseNode* construction = w.topTemplate("Construction");
        // Five 100 ms stages make up the site's look.
        staged(construction, {{"PreBuild1", 100},
                              {"PreBuild2", 100},
                              {"Build", 100},
                              {"PostBuild1", 100},
                              {"PostBuild2", 100}});
        // The site carries a child named "ProgressBar". The processes expose it through
        // getProgressBar, and the bar-look test gives it a template name of its own.
        LotWorld::add(construction, new ProgressBarNode(w.context("")), "ProgressBar");
        w.topTemplate("Cargo");
        staged(w.topTemplate("LevelStarEffect"), {{"Activate", 200}});
        w.topTemplate("ProgressBarOverBuilding", new ProgressBarNode(w.context("")));
        // Three cloud templates that walk paths; the cloud test makes its shadows from them.
        for (const char* cloud : {"Cloud1", "Cloud2", "Cloud3"}) mover(cloud);
        BaseNode* place = w.topTemplate("BuildingPlace");
        w.base(place, "Selector");
    }
    void removeTemplate(const char* name) {
        // Does nothing when the template is already gone, so a loop may remove the same name on
        // every pass.
        if (BaseNode* t = w.templates->findTemplate(id(name))) w.templates->removeChild(t);
    }

    // A car path to the lot from far off, read from a paths file.
    CRefPtr<GLevelPath> carPath(const char* points =
                                    "<p p=\"0;300\"/><p p=\"200;300\"/>"
                                    "<p p=\"400;300\"/>") {
        // The collection is kept in the member, so it stays alive while the returned path is in
        // use. Each call replaces the previous collection.
        paths = makeRef<GLevelPaths>();
        CRefPtr<CXmlReader> reader =
            oskel::test::readerOf(std::string("<LevelPaths><CarPaths><Path ID=\"A\">") + points +
                                  "</Path></CarPaths></LevelPaths>");
        // The result of read is dropped on purpose; the tests rely only on the path found
        // afterwards.
        static_cast<void>(paths->read(reader.get()));
        // Only one path has ID "A", so the random pick always returns it. The default points run
        // along y = 300 and end at lot A's position (400, 300).
        return CRefPtr<GLevelPath>(paths->getRandomCarPath(id("A")));
    }

    // The lot takes the new type as the level does before it starts the construction.
    CRefPtr<GConstructionProcess> construct(const char* type, GLevelPath* path = nullptr,
                                            GBuildingNode* on = nullptr) {
        // With no lot given, the work goes to lot A.
        GBuildingNode* target = on ? on : lot;
        target->setType(w.type(type), false);
        // Materials 10 and workers 3 are what the abort test expects back in full, and the workers
        // the finished construction returns.
        auto process =
            makeRef<GConstructionProcess>(w.level.get(), target, target->getCurrentType(), world,
                                          w.templates.get(), path, 10.0f, 3);
        // Registering the process on the lot lets lot->abortProcess reach it and lets the lot
        // report its process kind.
        target->setProcess(BuildingProcessConstruction, process.get());
        return process;
    }

    // One level step: the scene's clock, then the process. False once it has ended.
    bool tick(GBuildingProcess* process) {
        // The scene steps first, so the process sees its nodes already advanced by the same 20 ms.
        w.step(Tick);
        return process->update(Tick);
    }
    // Steps until the process ends; the level time it took.
    u32 runToEnd(GBuildingProcess* process, u32 limitMs = 60000) {
        // The step in which update returns false is counted. For example, a process that ends on
        // its third update gives 60. If the process never ends, the result is limitMs, which the
        // tests compare against to catch a hang.
        u32 t = 0;
        while (t < limitMs) {
            t += Tick;
            if (!tick(process)) break;
        }
        return t;
    }
    // Looks only at direct children, not deeper ones.
    bool hasChild(const BaseNode* parent, const BaseNode* node) const {
        for (const BaseNode* c : parent->getChildren())
            if (c == node) return true;
        return false;
    }

    LotWorld w;
    // The events of the lots and their works that leave the lot (not the level's own).
    GameEventRecorder events{GameEventBuildingBuilt, GameEventResourcesReturned};
    GBuildingNode* lot = nullptr;
    BaseNode* world = nullptr;
    CRefPtr<GLevelPaths> paths;
};

// ---- Construction ----

TEST_F(ProcessTest, ConstructionWorksOnlyOnceCargoAndWorkersAreThereAndReportsTheEnd) {
    // With a car path, the workers' bus drives to the lot alongside the helicopter.
    CRefPtr<GLevelPath> path = carPath();
    CRefPtr<GConstructionProcess> p = construct("Hotel1", path.get());
    EXPECT_FLOAT_EQ(p->getTotal(), 6500.0f);
    ASSERT_TRUE(p->getHelicopter());
    ASSERT_TRUE(p->getBus());
    ASSERT_TRUE(p->getConstructionNode());
    // The vehicles hang under the cargos node, and the site hangs under the lot itself.
    EXPECT_TRUE(hasChild(world, p->getHelicopter()));
    EXPECT_TRUE(hasChild(lot, p->getConstructionNode()));
    // The check on the running animator avoids a null call. With none running, -1 is used, and its
    // name cannot be "Focus".
    EXPECT_EQ(nameOf(lot->getTemplateInstance()->findChildByName("Selector")->getRunningAnimator()
                         ? lot->getTemplateInstance()
                               ->findChildByName("Selector")
                               ->getRunningAnimator()
                               ->getState()
                         : -1),
              "Focus");
    EXPECT_EQ(static_cast<GPathMovableNode*>(p->getBus())->Velocity,
              GBuildingProcess::WorkersBusSpeed);

    f32 lastBar = 0.0f;
    u32 t = 0;
    u32 workStart = 0;
    bool running = true;
    // The 30 s cap ends the loop even if the process never reports its end.
    while (running && t < 30000) {
        running = tick(p.get());
        t += Tick;
        // Only the first step in the working phase is recorded. By then the cargo and the workers
        // must both be down.
        if (p->getConstructionPhase() == GConstructionProcess::ConstructionWorking &&
            workStart == 0) {
            workStart = t;
            EXPECT_GE(p->getHelicopterPhase(), GConstructionProcess::HelicopterDelivered);
            EXPECT_GE(p->getBusPhase(), GConstructionProcess::HelicopterDelivered);
        }
        // The bar exists only while the site stands. Its value must never fall and never pass 1.
        if (BaseProgressBarNode* bar = p->getProgressBar()) {
            EXPECT_LE(bar->getValue(), 1.0f);
            EXPECT_GE(bar->getValue(), lastBar);
            lastBar = bar->getValue();
        }
    }
    EXPECT_FALSE(running);
    // The helicopter needs its 3333 ms flight before the cargo is down.
    EXPECT_GT(workStart, 3333u);
    // The lot's built event comes before the returned resources. The materials come back as 0,
    // since the construction spent them, and all 3 workers return.
    EXPECT_EQ(events.ids, (std::vector<u32>{GameEventBuildingBuilt, GameEventResourcesReturned}));
    EXPECT_EQ(events.builtTypes, std::vector<std::string>{"Hotel1"});
    EXPECT_EQ(events.materials, std::vector<f32>{0.0f});
    EXPECT_EQ(events.workers, std::vector<s32>{3});
    EXPECT_EQ(lot->getTemplateName(), id("Hotel1"));
    // At the end the vehicles are gone from the cargos node, the site is gone from the lot, and
    // the lot wears its new type's template.
    EXPECT_TRUE(world->getChildren().empty());
    EXPECT_FALSE(hasChild(lot, p->getConstructionNode()));
    EXPECT_GT(lastBar, 0.77f);
}

TEST_F(ProcessTest, TheWorkTimeFollowsTheLevelsSpeedFactor) {
    std::vector<u32> workTimes;
    // Both passes reuse lot A. The first pass is run to its end and its process cleared, so the
    // second starts on an idle lot.
    for (f32 factor : {1.0f, 2.0f}) {
        w.configuration->Factors.BuildTimeM = factor;
        removeTemplate("Helicopter");  // the cargo counts as delivered: the work starts at once
        CRefPtr<GConstructionProcess> p = construct("Hotel1");
        u32 t = 0;
        u32 start = 0;
        // The loop stops at the work-done phase rather than the process's end, so t - start
        // measures the work alone.
        while (t < 20000 &&
               p->getConstructionPhase() < GConstructionProcess::ConstructionWorkDone) {
            tick(p.get());
            t += Tick;
            if (!start && p->getConstructionPhase() == GConstructionProcess::ConstructionWorking)
                start = t;
        }
        workTimes.push_back(t - start);
        runToEnd(p.get());
        lot->setProcess(BuildingProcessNone, nullptr);
    }
    // 5000 ms of work at the normal speed, half as long at twice the speed (a step's rounding).
    EXPECT_NEAR(workTimes[0], 5000.0, Tick * 2);
    EXPECT_NEAR(workTimes[1], 2500.0, Tick * 2);
}

TEST_F(ProcessTest, FlightKeysRunFromEntryToHoverToExitAndLeaveTheTemplateAlone) {
    struct Case {
        f32 x, y;  // the lot's position: the hover point is 104 right and 57 up of it
        std::vector<const char*> allowed;
    };
    // The lot's position bands on both axes narrow which directions may be drawn. Only the middle
    // of both axes leaves all four open to the random draw.
    const Case cases[] = {
        {100, 100, {"LeftUp"}},
        {400, 100, {"RightUp", "LeftUp"}},
        {800, 100, {"RightUp"}},
        {100, 300, {"LeftUp", "LeftDown"}},
        {400, 300, {"RightUp", "RightDown", "LeftUp", "LeftDown"}},
        {800, 300, {"RightUp", "RightDown"}},
        {100, 600, {"LeftDown"}},
        {400, 600, {"RightDown", "LeftDown"}},
        {800, 600, {"RightDown"}},
    };
    for (u32 seed : {1u, 2u, 3u, 4u, 5u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " seed " +
                         std::to_string(seed));
            // The generator is reseeded for each case, so the direction drawn for a given seed and
            // position repeats.
            lot->setPosition(vector3df(c.x, c.y, 0.0f));
            CRandom::instance().seed(seed);
            CRefPtr<GConstructionProcess> p = construct("Hotel1");
            const std::string direction = p->getDirectionName().c_str();
            bool allowed = false;
            for (const char* a : c.allowed) allowed |= direction == a;
            EXPECT_TRUE(allowed) << direction;
            // The helicopter enters 1000 units away from the hover point along a line at the
            // direction's angle, and leaves the same distance past it. The keys are therefore
            // hover − offset then hover, and hover then hover + offset, each 3333 ms long.
            const vector3df hover(c.x + 104.0f, c.y - 57.0f, 2000.0f);
            const s32 angle = direction == "RightUp"     ? -30
                              : direction == "RightDown" ? 30
                              : direction == "LeftUp"    ? 210
                                                         : 150;
            vector2df d(1000.0f, 0.0f);
            rotateVectorByDegrees(d, angle);
            const vector3df offset(d.X, d.Y, 0.0f);
            auto* in = static_cast<animation::KeyFrame*>(
                p->getHelicopter()->findState(id("MovingTo"))->findAnimation(id("Mover")));
            auto* out = static_cast<animation::KeyFrame*>(
                p->getHelicopter()->findState(id("MovingFrom"))->findAnimation(id("Mover")));
            EXPECT_TRUE(valueOf(in->getKeys()[0].values[0]).equals(hover - offset, 0.01f));
            EXPECT_TRUE(valueOf(in->getKeys()[1].values[0]).equals(hover, 0.01f));
            EXPECT_TRUE(valueOf(out->getKeys()[0].values[0]).equals(hover, 0.01f));
            EXPECT_TRUE(valueOf(out->getKeys()[1].values[0]).equals(hover + offset, 0.01f));
            EXPECT_EQ(in->getKeys()[1].t, 3333u);
            EXPECT_EQ(out->getKeys()[1].t, 3333u);
            // The construction is aborted, run out and cleared, so the next case starts on an idle
            // lot A.
            p->abort();
            runToEnd(p.get());
            lot->setProcess(BuildingProcessNone, nullptr);
        }
    }
    // The template keeps its own keys.
    BaseNode* t = w.templates->findTemplate(id("Helicopter"));
    auto* keys =
        static_cast<animation::KeyFrame*>(t->findState(id("MovingTo"))->findAnimation(id("Mover")));
    EXPECT_TRUE(valueOf(keys->getKeys()[0].values[0]).equals(vector3df(0, 0, 0)));
    EXPECT_TRUE(valueOf(keys->getKeys()[1].values[0]).equals(vector3df(1, 0, 0)));
    EXPECT_EQ(keys->getKeys()[1].t, 100u);
}

TEST_F(ProcessTest, TheMiddleBandsDrawTheirDirectionFromTheRandomBits) {
    // The lot's hover point in the middle of both axes: two bits choose among four.
    const char* byBits[] = {"RightUp", "RightDown", "LeftUp", "LeftDown"};
    for (u32 seed = 1; seed <= 8; ++seed) {
        CRandom::instance().seed(seed);
        // The same seed gives the same first draw. planFlight must use the low two bits of that
        // first draw: 0 is RightUp, 1 RightDown, 2 LeftUp, 3 LeftDown. For example, a draw ending
        // in binary 10 means LeftUp.
        const u32 bits = CRandom::instance().next() & 3u;
        CRandom::instance().seed(seed);
        const auto plan = GConstructionProcess::planFlight(vector3df(400.0f, 300.0f, 0.0f));
        EXPECT_STREQ(plan.direction, byBits[bits]);
    }
}

TEST_F(ProcessTest, AnAbortInFlightTakesTheVehiclesAwayAndGivesBackTheResources) {
    CRefPtr<GLevelPath> path = carPath();
    CRefPtr<GConstructionProcess> p = construct("Hotel1", path.get());
    // The cue is held here, so it can still be read after the process has let it go.
    CRefPtr<SoundCue> rotor(p->getHelicopterSound());
    ASSERT_TRUE(rotor);
    // 20 steps are 400 ms, well inside the 3333 ms flight.
    for (int i = 0; i < 20; ++i) tick(p.get());
    // The abort sends the lot back to its former type. It returns all 10 materials and 3 workers,
    // since nothing was spent, and reports no built event.
    lot->abortProcess();
    EXPECT_EQ(lot->getCurrentType()->Name, CNameId("Empty"));
    EXPECT_EQ(lot->getTemplateName(), id("Empty"));
    EXPECT_EQ(lot->getProcessKind(), BuildingProcessNone);
    EXPECT_EQ(events.ids, std::vector<u32>{GameEventResourcesReturned});
    EXPECT_EQ(events.materials, std::vector<f32>{10.0f});
    EXPECT_EQ(events.workers, std::vector<s32>{3});
    // After an abort, the next update reports the end, and the vehicles and the site are gone.
    EXPECT_FALSE(tick(p.get()));
    EXPECT_TRUE(world->getChildren().empty());
    EXPECT_FALSE(p->getConstructionNode());
    // The rotor fades out over a second instead of stopping short.
    EXPECT_EQ(rotor->getFadeDuration(), GConstructionProcess::SoundFadeOutMs);
}

// The site's bar takes its own look from the collection as soon as the site stands.
TEST_F(ProcessTest, TheSitesBarAppliesItsOwnTemplate) {
    // A look with a "Knob" child one level down. Naming it on the Construction template's bar must
    // make the site's bar build it.
    BaseNode* look = w.topTemplate("SiteBarLook");
    w.base(look, "SlidingArea");
    w.sprite(look, "Knob");
    auto* bar = static_cast<ControlNode*>(
        w.templates->findTemplate(id("Construction"))->findChildByName("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    bar->setTemplateName(id("SiteBarLook"));
    CRefPtr<GConstructionProcess> p = construct("Hotel1");
    ASSERT_NE(p->getProgressBar(), nullptr);
    ControlNode* instance = p->getProgressBar()->getTemplateInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance->findChildByName("Knob", 1), nullptr);
}

TEST_F(ProcessTest, EachMissingTemplateStillLetsTheConstructionEnd) {
    for (const char* missing : {"Helicopter", "Bus", "Construction"}) {
        SCOPED_TRACE(missing);
        // Only the recorded ids are cleared for each pass, and only they are checked.
        events.ids.clear();
        removeTemplate(missing);
        CRefPtr<GLevelPath> path = carPath();
        CRefPtr<GConstructionProcess> p = construct("Hotel1", path.get());
        // Whichever template is missing, the process must still end well under the 60 s cap, with
        // the same two events.
        const u32 t = runToEnd(p.get());
        EXPECT_LT(t, 60000u);
        EXPECT_EQ(events.ids,
                  (std::vector<u32>{GameEventBuildingBuilt, GameEventResourcesReturned}));
        // The work itself still lasts its build time.
        EXPECT_GE(t, 5000u);
        lot->setProcess(BuildingProcessNone, nullptr);
        // The removed template is built again so the next pass misses only its own.
        buildProcessTemplates();
    }
}

TEST_F(ProcessTest, AnUpgradedLodgingsNewStarFliesIntoItsRow) {
    GBuildingNode* hotel = w.lotNamed("B");
    // Without the helicopter, the upgrade of lot B from Hotel1 to Hotel3 skips the flight.
    removeTemplate("Helicopter");
    CRefPtr<GConstructionProcess> p = construct("Hotel3", nullptr, hotel);
    bool sawHiddenStar = false;
    bool running = true;
    for (u32 t = 0; running && t < 30000; t += Tick) {
        running = tick(p.get());
        // While the star flies, the new, second star stays hidden and the first shows. The effect
        // stands at the star's X, at depth 3000.
        if (p->getStarPhase() == GConstructionProcess::StarFlying && !sawHiddenStar) {
            sawHiddenStar = true;
            ASSERT_GE(hotel->getView().getStars().size(), 2u);
            EXPECT_FALSE(hotel->getView().getStars()[1]->isVisible());
            EXPECT_TRUE(hotel->getView().getStars()[0]->isVisible());
            ASSERT_TRUE(p->getStarEffect());
            EXPECT_TRUE(p->getStarEffect()->isVisible());
            const vector3df star = hotel->getView().getStarPosition();
            EXPECT_FLOAT_EQ(p->getStarEffect()->getPosition().X, star.X);
            EXPECT_FLOAT_EQ(p->getStarEffect()->getPosition().Z, 3000.0f);
        }
    }
    EXPECT_TRUE(sawHiddenStar);
    EXPECT_FALSE(running);
    // After the end, the second star shows and the effect is released.
    EXPECT_TRUE(hotel->getView().getStars()[1]->isVisible());
    EXPECT_FALSE(p->getStarEffect());
    EXPECT_TRUE(world->getChildren().empty());
}

TEST_F(ProcessTest, AFreedCatalogueLeavesARunningConstructionWhole) {
    removeTemplate("Helicopter");
    lot->setType(w.type("Hotel1"), false);
    // The construction holds the type record itself, as a reload of the catalogue frees it.
    CRefPtr<GConstructionProcess> p = makeRef<GConstructionProcess>(
        w.level.get(), lot, w.type("Hotel1"), world, w.templates.get(), nullptr, 0.0f, 1);
    lot->setProcess(BuildingProcessConstruction, p.get());
    for (int i = 0; i < 10; ++i) tick(p.get());
    w.level->setBuildingsConfiguration(nullptr);
    w.catalogue = nullptr;
    runToEnd(p.get());
    EXPECT_EQ(events.builtTypes, std::vector<std::string>{"Hotel1"});
}

// ---- Maintenance ----

TEST_F(ProcessTest, RepairTakesItsTimeFromTheWorkersArrivalAtTheLevelsSpeed) {
    GBuildingNode* hotel = w.lotNamed("B");
    for (f32 factor : {1.0f, 2.0f}) {
        SCOPED_TRACE(factor);
        events.ids.clear();
        w.configuration->Factors.BuildTimeM = factor;
        hotel->setProblemState(BuildingProblemBroken);
        // The repair is updated directly, without being set on the lot, with 5 materials and 2
        // workers and no path, so the workers count as there at once.
        auto p = makeRef<GRepairProcess>(w.level.get(), hotel, world, w.templates.get(), nullptr,
                                         5.0f, 2);
        ASSERT_TRUE(p->getProgressBar());
        const u32 t = runToEnd(p.get());
        // The repair lasts 2000 ms at factor 1 and 1000 ms at factor 2, counting the step in which
        // it ended.
        EXPECT_EQ(t, static_cast<u32>(2000.0f / factor));
        EXPECT_EQ(events.ids,
                  (std::vector<u32>{GameEventBuildingRepaired, GameEventResourcesReturned}));
        // The bar is gone once the repair ends.
        EXPECT_FALSE(p->getProgressBar());
    }
}

TEST_F(ProcessTest, TheMaintenanceBusLeavesTwoUpdatesAfterArriving) {
    GBuildingNode* hotel = w.lotNamed("B");
    CRefPtr<GLevelPath> path = carPath();
    auto p = makeRef<GCleaningProcess>(w.level.get(), hotel, world, w.templates.get(), path.get(),
                                       0.0f, 2);
    ASSERT_TRUE(p->getBus());
    int arrivedAt = -1;
    // The 400-step cap is 8 s of level time. arrivedAt holds the index of the first step at the
    // lot.
    for (int i = 0; i < 400 && p->getPhase() < GWorkersBus::Leaving; ++i) {
        tick(p.get());
        if (arrivedAt < 0 && p->getPhase() >= GWorkersBus::AtLot) arrivedAt = i;
        if (p->getPhase() == GWorkersBus::Leaving) {
            // The bus must leave exactly two updates after the step in which it arrived.
            EXPECT_EQ(i - arrivedAt, 2);
        }
    }
    EXPECT_EQ(p->getPhase(), GWorkersBus::Leaving);
    runToEnd(p.get());
    EXPECT_TRUE(world->getChildren().empty());
    EXPECT_EQ(events.ids, (std::vector<u32>{GameEventBuildingCleaned, GameEventResourcesReturned}));
}

TEST_F(ProcessTest, AnAbortedCleaningLeavesTheLotDirtyAndGivesEverythingBack) {
    GBuildingNode* hotel = w.lotNamed("B");
    // The lot was clean before the cleaning, yet an abort must still leave it dirty.
    hotel->setProblemState(BuildingProblemNone);
    auto p =
        makeRef<GCleaningProcess>(w.level.get(), hotel, world, w.templates.get(), nullptr, 7.0f, 2);
    hotel->setProcess(BuildingProcessMaintenance, p.get());
    tick(p.get());
    // The abort returns all 7 materials and 2 workers.
    hotel->abortProcess();
    EXPECT_FALSE(tick(p.get()));
    EXPECT_EQ(hotel->getProblemState(), BuildingProblemDirty);
    EXPECT_EQ(events.ids, std::vector<u32>{GameEventResourcesReturned});
    EXPECT_EQ(events.materials, std::vector<f32>{7.0f});
    EXPECT_EQ(events.workers, std::vector<s32>{2});
}

// ---- Demolition and restoring ----

TEST_F(ProcessTest, DemolitionShowsThePlaceAndPlaysTheSettingsStates) {
    GBuildingNode* hotel = w.lotNamed("B");
    // Lot B is set to Empty, the type being demolished to, while its look is still Hotel1.
    hotel->setType(w.type("Empty"), false);
    // Every state the lot's nodes enter is logged under "lot".
    w.recordStates(hotel, "lot");
    auto p = makeRef<GDestroyProcess>(w.level.get(), hotel, world, w.templates.get(), nullptr);
    hotel->setProcess(BuildingProcessDemolition, p.get());
    tick(p.get());
    EXPECT_EQ(hotel->getTemplateName(), id("BuildingPlace"));
    // The first step, taken above, is added back. For 1500 ms of work the expected total is 1520.
    const u32 t = Tick + runToEnd(p.get());
    // 1500 ms of work, counted from the first step, and the step in which it ran out.
    EXPECT_EQ(t, 1500u + Tick);
    // From the work's start on (the place's own look enters "Done" before it).
    const std::vector<std::string> states = w.statesOf("lot");
    const std::vector<std::string> expected{"DestroySetting2", "Destroy", "DoneSetting2", "Done"};
    std::vector<std::string> seen;
    bool started = false;
    // Collecting starts at "DestroySetting2" and keeps only "Done", "Destroy…" and "DoneSetting…"
    // states, so the place's earlier "Done" is left out.
    for (const std::string& s : states) {
        started |= s == "DestroySetting2";
        if (started &&
            (s == "Done" || s.rfind("Destroy", 0) == 0 || s.rfind("DoneSetting", 0) == 0))
            seen.push_back(s);
    }
    EXPECT_EQ(seen, expected);
    ASSERT_FALSE(states.empty());
    // The very first state logged is the place's own "Done", before the work starts.
    EXPECT_EQ(states.front(), "Done");
    EXPECT_EQ(events.ids,
              (std::vector<u32>{GameEventBuildingDestroyed, GameEventResourcesReturned}));
}

TEST_F(ProcessTest, AbortedDemolitionBringsTheBuildingBack) {
    GBuildingNode* hotel = w.lotNamed("B");
    // Lot B's type is set to Empty as a demolition would, so an abort must bring back Hotel1.
    hotel->setType(w.type("Empty"), false);
    auto p = makeRef<GDestroyProcess>(w.level.get(), hotel, world, w.templates.get(), nullptr);
    hotel->setProcess(BuildingProcessDemolition, p.get());
    ASSERT_TRUE(p->getWorkSound());
    // The cue is held here, so its fade can be read after the abort.
    CRefPtr<SoundCue> noise(p->getWorkSound());
    tick(p.get());
    hotel->abortProcess();
    EXPECT_EQ(hotel->getCurrentType()->Name, CNameId("Hotel1"));
    EXPECT_EQ(hotel->getTemplateName(), id("Hotel1"));
    EXPECT_EQ(events.ids, std::vector<u32>{GameEventResourcesReturned});
    // No materials were committed to the demolition, so 0 comes back.
    EXPECT_EQ(events.materials, std::vector<f32>{0.0f});
    EXPECT_EQ(noise->getFadeDuration(), GDestroyProcess::SoundFadeOutMs);
    EXPECT_FALSE(tick(p.get()));
}

TEST_F(ProcessTest, RestoringFitsItsAnimationsToTheLevelsSpeed) {
    GBuildingNode* hotel = w.lotNamed("B");
    // A part of the lot that rises while it is restored.
    BaseNode* ruin = w.base(hotel, "Rising");
    CRefPtr<animation::KeyFrame> rise = positionAnimation({{0, 0.0f, 0}, {777, 1.0f, 0}});
    ruin->addState(animatorWith("Restoring", {rise.get()}).get());
    hotel->setProblemState(BuildingProblemRuin);
    w.configuration->Factors.BuildTimeM = 2.0f;
    // Creating the restoring fits its animations. At factor 2 the 777 ms key becomes 2500, which
    // is a 5000 ms build time halved, matching the formula in the next test.
    auto p = makeRef<GRestoringProcess>(w.level.get(), hotel, world, w.templates.get(), nullptr,
                                        4.0f, 2);
    hotel->setProcess(BuildingProcessMaintenance, p.get());
    EXPECT_EQ(rise->getKeys()[1].t, 2500u);
    while (p->getRemaining() > 3000.0f) tick(p.get());
    // The loop above stepped until at most 3000 ms were left. Returning the factor to 1 makes the
    // next step refit the key to that remaining time, rounded.
    const f32 left = p->getRemaining();
    w.configuration->Factors.BuildTimeM = 1.0f;
    tick(p.get());
    EXPECT_EQ(rise->getKeys()[1].t, static_cast<u32>(std::floor(left + 0.5f)));
    // An abort leaves the ruin as it was and returns the 4 materials.
    hotel->abortProcess();
    EXPECT_EQ(hotel->getProblemState(), BuildingProblemRuin);
    EXPECT_EQ(events.ids, std::vector<u32>{GameEventResourcesReturned});
    EXPECT_EQ(events.materials, std::vector<f32>{4.0f});
    EXPECT_FALSE(tick(p.get()));
}

// The parts of the lot's look (its template's copy) rise over the same time as its own parts.
TEST_F(ProcessTest, RestoringFitsTheAnimationsOfTheLotsLook) {
    GBuildingNode* hotel = w.lotNamed("B");
    ASSERT_NE(hotel->getTemplateInstance(), nullptr);
    // The animated part is a child of the template's copy on the lot, one level down, not a node
    // added to the lot itself.
    BaseNode* image = hotel->getTemplateInstance()->findChildByName("Image", 1);
    ASSERT_NE(image, nullptr);
    CRefPtr<animation::KeyFrame> rise = positionAnimation({{0, 0.0f, 0}, {777, 1.0f, 0}});
    image->addState(animatorWith("Restoring", {rise.get()}).get());
    hotel->setProblemState(BuildingProblemRuin);
    w.configuration->Factors.BuildTimeM = 4.0f;
    auto p = makeRef<GRestoringProcess>(w.level.get(), hotel, world, w.templates.get(), nullptr,
                                        1.0f, 1);
    // At factor 4 the key becomes the type's build time divided by 4, rounded to the nearest
    // millisecond.
    EXPECT_EQ(rise->getKeys()[1].t,
              static_cast<u32>(std::floor(hotel->getCurrentType()->BuildTime / 4.0f + 0.5f)));
    EXPECT_NE(rise->getKeys()[1].t, 777u);
}

// A restoring longer than an animation key's time holds (the longest build time at a slow clock)
// fits its animations to the longest time a key holds.
TEST_F(ProcessTest, ARestoringLongerThanAKeyHoldsFitsItsAnimationsToTheLongest) {
    GBuildingNode* hotel = w.lotNamed("B");
    BaseNode* ruin = w.base(hotel, "Rising");
    CRefPtr<animation::KeyFrame> rise = positionAnimation({{0, 0.0f, 0}, {777, 1.0f, 0}});
    ruin->addState(animatorWith("Restoring", {rise.get()}).get());
    // The build time is set on the lot's type record itself, so each restoring below reads it.
    hotel->getCurrentType()->BuildTime = 16777216.0f;
    const struct {
        f32 factor;
        u32 key;
    } cases[] = {{1.0f, 16777216u}, {0.125f, 134217728u}, {0.001f, 4294967295u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        w.configuration->Factors.BuildTimeM = c.factor;
        auto p = makeRef<GRestoringProcess>(w.level.get(), hotel, world, w.templates.get(), nullptr,
                                            0.0f, 1);
        EXPECT_EQ(rise->getKeys()[1].t, c.key);
    }
}

TEST_F(ProcessTest, RestoringWithAStoppedClockKeepsTheAnimationsAndItsProgressIsFull) {
    GBuildingNode* hotel = w.lotNamed("B");
    BaseNode* ruin = w.base(hotel, "Rising");
    CRefPtr<animation::KeyFrame> rise = positionAnimation({{0, 0.0f, 0}, {777, 1.0f, 0}});
    ruin->addState(animatorWith("Restoring", {rise.get()}).get());
    // With factor 0 the key keeps its 777 ms.
    w.configuration->Factors.BuildTimeM = 0.0f;
    auto p = makeRef<GRestoringProcess>(w.level.get(), hotel, world, w.templates.get(), nullptr,
                                        0.0f, 1);
    EXPECT_EQ(rise->getKeys()[1].t, 777u);
    // With the build time also 0, the progress reads full.
    hotel->getCurrentType()->BuildTime = 0.0f;
    EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);
}

// ---- Features and services ----

TEST_F(ProcessTest, AFeatureWithItsOwnProcessIsReportedOnce) {
    GBuildingNode* cafe = w.lotNamed("B");
    cafe->setType(w.type("Cafe"), false);
    cafe->getCurrentType()->Type = 3;
    // The feature is number 0, which the recorder must show exactly once.
    auto p = makeRef<GFeatureProcess>(w.level.get(), cafe, world, w.templates.get(), 0);
    cafe->setProcess(BuildingProcessFeature, p.get());
    ASSERT_TRUE(p->getProgressBar());
    f32 bar = 0.0f;
    bool running = true;
    for (u32 t = 0; running && t < 20000; t += Tick) {
        running = tick(p.get());
        // The bar is read only while the process runs, and its value must not fall.
        if (running) {
            EXPECT_GE(p->getProgressBar()->getValue(), bar);
            bar = p->getProgressBar()->getValue();
        }
    }
    EXPECT_FALSE(running);
    // Running the level for 200 ms more lets the feature's event reach the recorder.
    w.run(200);
    EXPECT_EQ(events.features, std::vector<s32>{0});
    EXPECT_EQ(cafe->getProcessKind(), BuildingProcessNone);
}

TEST_F(ProcessTest, ATimedServiceRunsOnLevelTimeOnly) {
    GBuildingNode* shop = w.lotNamed("B");
    w.configuration->Factors.BuildTimeM = 2.0f;
    auto p = makeRef<GTimedServeProcess>(w.level.get(), shop, w.templates.get());
    u32 t = 0;
    while (p->update(Tick)) t += Tick;
    EXPECT_EQ(t, 2000u);
    EXPECT_EQ(events.ids, std::vector<u32>{GameEventBuildingProcessEnded});
    // The service reports only that its process ended, and releases its bar.
    EXPECT_FALSE(p->getProgressBar());
}

TEST_F(ProcessTest, ACustomServiceByBusEndsOnceTheBusIsBack) {
    GBuildingNode* hotel = w.lotNamed("B");
    CRefPtr<GLevelPath> path = carPath();
    auto p =
        makeRef<GCustomServeProcess>(w.level.get(), hotel, world, w.templates.get(), path.get());
    ASSERT_TRUE(p->getBus());
    // The service bus uses its own speed, not the workers' bus speed.
    EXPECT_EQ(static_cast<GPathMovableNode*>(p->getBus())->Velocity,
              GBuildingProcess::ServiceBusSpeed);
    bool running = true;
    bool doneBeforeBack = false;
    for (u32 t = 0; running && t < 30000; t += Tick) {
        running = tick(p.get());
        // A recorded event while the process still runs and the bus still exists shows the service
        // was done before the bus came back.
        if (running && !events.ids.empty() && p->getBus()) doneBeforeBack = true;
    }
    EXPECT_FALSE(running);
    EXPECT_TRUE(doneBeforeBack);
    EXPECT_EQ(events.ids, std::vector<u32>{GameEventCustomServeDone});
    // The only event is the service done, and the bus is gone afterwards.
    EXPECT_TRUE(world->getChildren().empty());
}

TEST_F(ProcessTest, ACustomServiceWithoutAPathServesAtOnce) {
    GBuildingNode* hotel = w.lotNamed("B");
    auto p = makeRef<GCustomServeProcess>(w.level.get(), hotel, world, w.templates.get(), nullptr);
    // Without a path no bus is made, yet the service still runs its steps.
    EXPECT_FALSE(p->getBus());
    const u32 t = runToEnd(p.get());
    // One step to begin, the 2000 ms of service and the step past it, then back and done.
    EXPECT_EQ(t, 2000u + 4 * Tick);
    EXPECT_EQ(events.ids, std::vector<u32>{GameEventCustomServeDone});
}

// ---- Clouds ----

TEST_F(ProcessTest, CloudsComeThreeAtOnceThenOneMoreAndGoAtTheirPathsEnd) {
    auto clouds = makeRef<GCloudShadowEffect>(world, w.templates.get());
    // Three clouds exist right after creation, and the first update adds a fourth.
    EXPECT_EQ(clouds->getClouds().size(), 3u);
    EXPECT_TRUE(clouds->update(Tick));
    EXPECT_EQ(clouds->getClouds().size(), 4u);
    for (const CRefPtr<BaseNode>& c : clouds->getClouds()) {
        auto* m = static_cast<GPathMovableNode*>(c.get());
        // Each cloud's speed lies between 30 and 39.
        EXPECT_GE(m->Velocity, 30.0f);
        EXPECT_LE(m->Velocity, 39.0f);
    }
    // Held here, so that no later cloud can be made at its address.
    const CRefPtr<BaseNode> first = clouds->getClouds()[0];
    // 1500 units at 30 to 39 units per second: gone within 50 s.
    for (u32 t = 0; t < 51000; t += 1000) clouds->update(1000);
    // The first cloud has left the list and has no parent any more.
    for (const CRefPtr<BaseNode>& c : clouds->getClouds()) EXPECT_NE(c, first);
    EXPECT_EQ(first->getParent(), nullptr);
    // Fewer than 10 clouds remain, and the cargos node holds exactly the listed clouds.
    EXPECT_LT(clouds->getClouds().size(), 4u + 6u);
    EXPECT_EQ(world->getChildCount(), clouds->getClouds().size());
    // Releasing the effect takes every cloud off the cargos node.
    clouds = nullptr;
    EXPECT_EQ(world->getChildCount(), 0u);
}

TEST_F(ProcessTest, CloudsWithoutTemplatesEnd) {
    // With no templates, no cloud can be made, and the first update reports the end.
    auto clouds = makeRef<GCloudShadowEffect>(world, nullptr);
    EXPECT_TRUE(clouds->getClouds().empty());
    EXPECT_FALSE(clouds->update(Tick));
}

}  // namespace
