// Fuzz target of the level paths reader: arbitrary bytes as a "LevelPaths.xml" (a level's, the
// main menu's street or a mini-game's hint paths). Reading must never crash, overrun or hang,
// and every point read lies in the range of a level's world; the paths read are then chosen at
// random, their points moved sideways as walkers move them, and walked by a moving node, and the
// passing cars' traffic runs on them for a while.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/CRandom.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/GNeutralCarTraffic.h"
#include "game/level/GPathMovableNode.h"
#include "tests/fuzz/GameFuzzCommon.h"

using namespace oskel;
using namespace brasquel;

namespace {

bool inWorld(f32 value) { return value >= -1.0e6f && value <= 1.0e6f; }

void walk(const GLevelPath& path) {
    for (const SLevelPathPoint& point : path.Points)
        if (!inWorld(point.x) || !inWorld(point.y) || !(point.d1 >= 0.0f) || !(point.d2 >= 0.0f))
            std::abort();
    if (path.Time[0] < 0 || path.Time[1] < 0) std::abort();
    GPathMovableNode::PathPoints points;
    for (u32 i = 0; i < path.Points.size() && i < 64; ++i)
        points.push_back(randomizePathPoint(path, i));
    CRefPtr<GPathMovableNode> mover = makeRef<GPathMovableNode>(CCreationContext());
    mover->Velocity = 250.0f;
    mover->start(points, -1, false, path.BothWays);
    for (int step = 0; step < 20 && mover->isWalking(); ++step) mover->update(500);
    mover->stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    CRandom::instance().seed(11);
    CRefPtr<CXmlReader> reader = fuzz::readerOf(data, size, "levels/fuzz/LevelPaths.xml");
    auto paths = makeRef<GLevelPaths>();
    paths->read(reader.get());
    for (const auto& path : paths->getPedestrianPaths()) walk(*path);
    for (int i = 0; i < 3; ++i)
        if (GLevelPath* path = paths->getRandomPedestrianPath()) walk(*path);
    for (const char* group : {"NeutralCar", "Place1", "Place2", "Bike", "Clouds", "Path"}) {
        const s32 id = CNameId(group).getId();
        for (const auto& path : paths->getCarPaths(id)) walk(*path);
        if (GLevelPath* path = paths->getRandomCarPath(id)) walk(*path);
    }
    CRefPtr<BaseNode> layer = makeRef<BaseNode>(CCreationContext());
    auto traffic = makeRef<GNeutralCarTraffic>(paths.get(), layer.get());
    for (int step = 0; step < 100; ++step) traffic->update(100);
    return 0;
}
