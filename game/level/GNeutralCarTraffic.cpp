/*
 * Spawns and steers the neutral cars on the level's "NeutralCar" paths and makes them hurry out of
 * the way of priority cars. Each usable path becomes a spawner with a random countdown; update
 * counts spawners down and clones a random car template onto the cars layer when one runs out,
 * then runs giveWay and each car's hurry timer and one-time passing cue. spawnCar expects a new
 * car to be the last entry of m_cars by the time its speed is drawn. giveWay builds a uniform grid
 * over the neutral cars, so each priority car tests only the cars of the cells its box touches.
 */
#include "game/level/GNeutralCarTraffic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/CNameTable.h"
#include "engine/core/CRandom.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/GPathMovableNode.h"

namespace brasquel {

using namespace oskel;

namespace {

s32 neutralCarPathsId() {
    // The name is resolved once, on the first call.
    static const s32 id = CNameId(GNeutralCarTraffic::PathGroup).getId();
    return id;
}

s32 passingCueId() {
    static const s32 id = CNameId("GameCar").getId();
    return id;
}

}  // namespace

GNeutralCarTraffic::GNeutralCarTraffic(GLevelPaths* paths, BaseNode* carsLayer)
    : m_carsLayer(carsLayer) {
    if (!paths) return;
    CRandom& random = CRandom::instance();
    for (const CRefPtr<GLevelPath>& path : paths->getCarPaths(neutralCarPathsId())) {
        if (!path) continue;
        // Time holds the spawn interval's lower and upper ends in milliseconds.
        s32 minMs = path->Time[0];
        s32 maxMs = path->Time[1];
        if (minMs > maxMs) {
            const std::string line =
                "A \"NeutralCar\" path has its Time range the wrong way round (" +
                std::to_string(minMs) + " to " + std::to_string(maxMs) + "): taken as " +
                std::to_string(maxMs) + " to " + std::to_string(minMs);
            logWarning(line.c_str());
            std::swap(minMs, maxMs);
        }
        SSpawner spawner;
        spawner.path = path;
        spawner.minMs = minMs;
        spawner.maxMs = maxMs;
        // The first countdown is random in [0, maxMs), so paths do not all spawn together; it is
        // worked out before the checks below and dropped with a skipped path.
        spawner.countdown =
            maxMs > 0 ? static_cast<s32>(random.next() % static_cast<u32>(maxMs)) : 0;
        // A path with no car names or a 0 to 0 interval is skipped without a warning.
        if (path->Cars.empty() || (minMs == 0 && maxMs == 0)) continue;
        if (path->Points.size() < 2) {
            logWarning("A \"NeutralCar\" path with fewer than two points gets no cars");
            continue;
        }
        m_spawners.push_back(spawner);
    }
}

void GNeutralCarTraffic::addCar(GPathMovableNode* car, bool isPriority) {
    if (!car) return;
    SCar entry;
    entry.isPriority = isPriority;
    entry.baseVelocity = car->Velocity;
    entry.state = CarDriving;
    entry.wait = 0.0f;
    // Priority cars never play the passing cue; each neutral car has an even chance of having it
    // already marked done.
    entry.cueDone = isPriority ? true : (CRandom::instance().next() & 1u) != 0;
    entry.car = car;
    m_cars.push_back(entry);
}

void GNeutralCarTraffic::removeCar(GPathMovableNode* car) {
    auto found = std::find_if(m_cars.begin(), m_cars.end(),
                              [car](const SCar& entry) { return entry.car == car; });
    // Only the first entry for the car is removed.
    if (found != m_cars.end()) m_cars.erase(found);
}

const GNeutralCarTraffic::SCar* GNeutralCarTraffic::findCar(const GPathMovableNode* car) const {
    for (const SCar& entry : m_cars)
        if (entry.car == car) return &entry;
    return nullptr;
}

BaseNode* GNeutralCarTraffic::findCarTemplate(TemplateCollectionNode* templates, s32 nameId) {
    BaseNode* source = templates ? templates->findTemplate(nameId) : nullptr;
    // Only a car-kind template is returned, so spawnCar's cast of its clone to GPathMovableNode
    // rests on that kind.
    return source && source->isKindOf(GameNodeTypeCarNode) ? source : nullptr;
}

GPathMovableNode* GNeutralCarTraffic::spawnCar(SSpawner& spawner) {
    GLevelPath* path = spawner.path.get();
    if (!path || path->Cars.empty() || path->Points.size() < 2) return nullptr;
    CRandom& random = CRandom::instance();
    const s32 n = static_cast<s32>(path->Cars.size());
    s32 index = 0;
    if (n >= 2) {
        index = random.nextInt(0, n - 1);
        // A draw that repeats the last index takes the last car instead: with 3 cars and last
        // index 1, a draw of 1 gives 2.
        if (index == spawner.lastCarIndex) index = n - 1;
    }
    // Remembered before the template lookup, so a failed spawn still counts as the last pick.
    spawner.lastCarIndex = index;

    if (!m_carsLayer) return nullptr;
    SceneManager* manager = m_carsLayer->getSceneManager();
    TemplateCollectionNode* templates = manager ? manager->getTemplateCollection() : nullptr;
    BaseNode* source = findCarTemplate(templates, path->Cars[static_cast<u32>(index)].getId());
    if (!source) return nullptr;
    BaseNode* made = source->clone(m_carsLayer, manager);
    if (!made) return nullptr;
    auto* car = static_cast<GPathMovableNode*>(made);
    car->setVisible(true);
    car->setTrafficController(this, false);
    GPathMovableNode::PathPoints points;
    points.reserve(path->Points.size());
    for (const SLevelPathPoint& p : path->Points) points.emplace_back(p.x, p.y);
    // The speed lies from CarBaseVelocity to CarBaseVelocity + CarVelocitySpread - 1.
    const f32 velocity = static_cast<f32>(CarBaseVelocity + random.next() % CarVelocitySpread);
    car->Velocity = velocity;
    // The car joined before its speed was drawn: its own speed is the one a hurry gives back.
    // It joined last: its entry is found from the end.
    for (auto entry = m_cars.rbegin(); entry != m_cars.rend(); ++entry) {
        if (entry->car != car) continue;
        entry->baseVelocity = velocity;
        break;
    }
    car->start(points, -1, false, false);
    return car;
}

void GNeutralCarTraffic::GiveWayGrid::build(const std::vector<SCar>& cars) {
    // The grid spans the neutral cars that stand somewhere (a position that is not a number is
    // near nothing); its cells are at least a give-way box wide and high, so that a box
    // touches at most two columns and two rows.
    f32 left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // With no neutral car standing anywhere, columns and rows stay 0 and giveWay stops there.
    bool any = false;
    for (const SCar& entry : cars) {
        if (entry.isPriority) continue;
        const vector3df& n = entry.car->getPosition();
        if (!std::isfinite(n.X) || !std::isfinite(n.Y)) continue;
        if (!any) {
            left = right = n.X;
            top = bottom = n.Y;
            any = true;
        }
        left = std::min(left, n.X);
        right = std::max(right, n.X);
        top = std::min(top, n.Y);
        bottom = std::max(bottom, n.Y);
    }
    originX = left;
    originY = top;
    // For example cars spanning 0 to 1000 in X, with MaxCells 10 and a half-width of 20, give
    // cells max(40, 100) = 100 wide.
    cellWidth = std::max(2.0f * GiveWayHalfWidth, (right - left) / static_cast<f32>(MaxCells));
    cellHeight = std::max(2.0f * GiveWayHalfHeight, (bottom - top) / static_cast<f32>(MaxCells));
    columns = any ? cellOf(right, originX, cellWidth, MaxCells) + 1 : 0;
    rows = any ? cellOf(bottom, originY, cellHeight, MaxCells) + 1 : 0;

    // The cars' indices by cell (a counting sort: the cells' starts, then the indices).
    starts.assign(columns * rows + 1, 0);
    // Priority cars and cars at no number stay NoCell and are left out of every cell.
    cellOfCar.assign(cars.size(), NoCell);
    for (u32 i = 0; i < cars.size(); ++i) {
        const SCar& entry = cars[i];
        if (entry.isPriority) continue;
        const vector3df& n = entry.car->getPosition();
        if (!std::isfinite(n.X) || !std::isfinite(n.Y)) continue;
        const u32 cell = cellOf(n.Y, originY, cellHeight, rows) * columns +
                         cellOf(n.X, originX, cellWidth, columns);
        cellOfCar[i] = cell;
        ++starts[cell + 1];
    }
    // starts holds each cell's count one slot ahead; the running sum makes starts[c] the first
    // index of cell c: counts 2, 0, 1 give 0, 2, 2, 3.
    for (u32 c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
    indices.resize(starts.back());
    // fill is a write cursor per cell, so each cell's cars keep their order in m_cars.
    fill.assign(starts.begin(), starts.end() - 1);
    for (u32 i = 0; i < cars.size(); ++i)
        if (cellOfCar[i] != NoCell) indices[fill[cellOfCar[i]]++] = i;
}

u32 GNeutralCarTraffic::GiveWayGrid::cellOf(f32 at, f32 origin, f32 size, u32 count) {
    const f32 cell = std::floor((at - origin) / size);
    // A negative or NaN offset falls to cell 0 and anything past the end to the last cell, so
    // positions outside the grid land in its edge cells.
    if (!(cell > 0.0f)) return 0;
    return cell >= static_cast<f32>(count - 1) ? count - 1 : static_cast<u32>(cell);
}

void GNeutralCarTraffic::giveWay() {
    bool anyPriority = false;
    for (const SCar& entry : m_cars) anyPriority = anyPriority || entry.isPriority;
    // Without a priority car the grid is not built.
    if (!anyPriority) return;
    // Each priority car against the neutral cars of the cells its box touches only.
    m_grid.build(m_cars);
    if (m_grid.columns == 0) return;
    for (const SCar& priority : m_cars) {
        if (!priority.isPriority) continue;
        const vector3df& p = priority.car->getPosition();
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
        // The box edges are clamped into the grid, so a priority car outside the neutral cars'
        // span still tests the edge cells.
        const u32 firstColumn = GiveWayGrid::cellOf(p.X - GiveWayHalfWidth, m_grid.originX,
                                                    m_grid.cellWidth, m_grid.columns);
        const u32 lastColumn = GiveWayGrid::cellOf(p.X + GiveWayHalfWidth, m_grid.originX,
                                                   m_grid.cellWidth, m_grid.columns);
        const u32 firstRow = GiveWayGrid::cellOf(p.Y - GiveWayHalfHeight, m_grid.originY,
                                                 m_grid.cellHeight, m_grid.rows);
        const u32 lastRow = GiveWayGrid::cellOf(p.Y + GiveWayHalfHeight, m_grid.originY,
                                                m_grid.cellHeight, m_grid.rows);
        for (u32 row = firstRow; row <= lastRow; ++row) {
            for (u32 column = firstColumn; column <= lastColumn; ++column) {
                const u32 cell = row * m_grid.columns + column;
                for (u32 at = m_grid.starts[cell]; at < m_grid.starts[cell + 1]; ++at) {
                    SCar& other = m_cars[m_grid.indices[at]];
                    const vector3df& n = other.car->getPosition();
                    // A car of a touched cell may still be outside the box; this exact test
                    // decides.
                    if (std::fabs(n.X - p.X) < GiveWayHalfWidth &&
                        std::fabs(n.Y - p.Y) < GiveWayHalfHeight) {
                        other.state = CarHurried;
                        // The timer restarts on every step the car spends inside the box, so it
                        // stays hurried until HurriedMs after it leaves.
                        other.wait = HurriedMs;
                        other.car->Velocity = HurriedVelocity;
                    }
                }
            }
        }
    }
}

void GNeutralCarTraffic::update(u32 elapsedMs) {
    CRandom& random = CRandom::instance();
    // On the first update about half the spawners place a car at once, each advanced by a random
    // multiple of this step's time so the cars start spread along their paths.
    if (m_startPending) {
        for (SSpawner& spawner : m_spawners) {
            if ((random.nextTwister() & 1u) != 0) continue;
            if (GPathMovableNode* car = spawnCar(spawner)) {
                const u32 spread =
                    elapsedMs * static_cast<u32>(random.nextInt(0, StartSpreadSteps));
                car->update(spread);
            }
        }
        m_startPending = false;
    }

    for (SSpawner& spawner : m_spawners) {
        // The subtraction runs in 64 bits so a long step cannot wrap, and the result is clamped at
        // -2147483647.
        const std::int64_t left =
            static_cast<std::int64_t>(spawner.countdown) - static_cast<std::int64_t>(elapsedMs);
        spawner.countdown = static_cast<s32>(std::max<std::int64_t>(left, -2147483647));
        if (spawner.countdown >= 1) continue;
        // Equal ends give a fixed interval; otherwise it lies in [minMs, maxMs), for example 2000
        // + r % 3000 for 2000 to 5000.
        if (spawner.maxMs == spawner.minMs)
            spawner.countdown = spawner.minMs;
        else
            spawner.countdown =
                spawner.minMs +
                static_cast<s32>(random.next() % static_cast<u32>(spawner.maxMs - spawner.minMs));
        // A failed spawn is not retried; the countdown has already been reset.
        spawnCar(spawner);
    }

    // Runs before the timers, so a car hurried now has this step's time taken off its wait at
    // once.
    giveWay();

    // A car's own memory is read only when it is hurried or its cue is still to come: most
    // cars need nothing of a step here.
    for (SCar& entry : m_cars) {
        if (entry.state == CarHurried) {
            entry.wait -= static_cast<f32>(elapsedMs);
            if (entry.wait < 0.0f) {
                entry.state = CarDriving;
                entry.wait = 0.0f;
                // The speed returns to the one recorded for the car at spawn, not to
                // HurriedVelocity.
                entry.car->Velocity = entry.baseVelocity;
            }
        }
        if (entry.cueDone) continue;
        const f32 x = entry.car->getPosition().X;
        // The cue plays once, when the car's X first lies from CueLeft to CueRight.
        if (x >= CueLeft && x <= CueRight) {
            entry.cueDone = true;
            IGameServices* services = IGameServices::get();
            if (CSoundGroupManager* groups = services ? services->getSoundGroupManager() : nullptr)
                static_cast<void>(groups->playCue(CNameId::fromId(passingCueId()), false, 0));
        }
    }
}

}  // namespace brasquel
