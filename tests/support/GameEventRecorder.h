// The one recorder of the game's events for the tests: set on a node (or a screen's
// pre-receivers), it keeps the ids of the events offered to it in their order, with what the
// lots' and processes' events carry, and takes none of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/event/CEventReceiver.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GGameEvents.h"

namespace brasquel::test {

class GameEventRecorder : public oskel::CEventReceiver {
public:
    // Keeps the events whose ids lie in [first, last]: by default the game's own events.
    explicit GameEventRecorder(oskel::u32 first = GameEventLevelCompleted,
                               oskel::u32 last = GameEventWeatherRequest)
        : m_first(first), m_last(last) {}

    // Every event offered to it, whatever its id.
    static constexpr oskel::u32 AnyEvent = std::numeric_limits<oskel::u32>::max();

    bool onEvent(oskel::CEvent* event) override {
        const oskel::u32 type = event->getTypeId();
        if (type < m_first || type > m_last) return false;
        ids.push_back(type);
        if (type == GameEventBuildingIncome)
            amounts.push_back(static_cast<GEventBuildingIncome*>(event)->Amount);
        if (type == GameEventBuildingFeatureUsed)
            features.push_back(static_cast<GEventBuildingFeatureUsed*>(event)->FeatureIndex);
        if (type == GameEventResourcesReturned) {
            auto* returned = static_cast<GEventResourcesReturned*>(event);
            materials.push_back(returned->Materials);
            workers.push_back(returned->Workers);
        }
        if (type == GameEventBuildingBuilt)
            builtTypes.push_back(
                static_cast<GEventBuildingBuilt*>(event)->Type->Name.getName().c_str());
        return false;
    }
    // How many events of the id were kept.
    std::size_t count(oskel::u32 type) const {
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), type));
    }

    std::vector<oskel::u32> ids;
    std::vector<oskel::f32> amounts;     // of each income
    std::vector<oskel::s32> features;    // the index of each feature used
    std::vector<oskel::f32> materials;   // of each return of resources
    std::vector<oskel::s32> workers;     // of each return of resources
    std::vector<std::string> builtTypes; // the type each construction ended with

private:
    oskel::u32 m_first;
    oskel::u32 m_last;
};

}  // namespace brasquel::test
