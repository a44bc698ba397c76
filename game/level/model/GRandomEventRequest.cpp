/*
 * Reads a level's timed requests from its XML, builds each by its "Type" name and drives it from
 * the scheduler's update calls. start draws the waits and attaches the request to its target and
 * scheduler. Each update counts the elapsed milliseconds down; once the wait runs out, fire builds
 * the kind's event through createEvent and hands it to the target, routing it on when the target
 * does not handle it. One-time requests finish after their single fire, while regular ones draw a
 * new period and end when a drawn lifetime passes. GRandomEventList holds the requests and stops
 * each one before releasing it.
 */
#include "game/level/model/GRandomEventRequest.h"

#include <string>
#include <type_traits>

#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/CEventReceiver.h"
#include "engine/io/CXmlReader.h"
#include "game/config/ConfigurationXml.h"
#include "game/config/FileValues.h"
#include "game/level/model/GLevelText.h"

namespace brasquel {

using namespace oskel;
using config::isElement;
using config::isElementEnd;
using config::narrowAttribute;

namespace {

// The ranges drawn here come from readTimeRange, which puts first at or below second, or are the
// {0, 0} defaults.
s32 draw(const SIntRange& range) { return CRandom::instance().nextInt(range.first, range.second); }

// {0, 0} is what an unset or missing range reads as; GRegularRequest::start treats it as "not
// given".
bool isZero(const SIntRange& range) { return range.first == 0 && range.second == 0; }

// What a letter brings, in hundredths of its lot's income.
constexpr config::SFloatBounds kMoneyShareBounds{0.0f, 10000.0f};

// The element name handed to the value checks, so their messages name the attribute.
std::string elementName(const wchar_t* name) { return "Event " + toUtf8(name); }

// Each end is checked on its own against the given bounds, with 0 as the fallback; unlike
// readTimeRange, the two ends are kept in the order given.
SFloatRange readFloatRange(const CXmlReader* reader, const wchar_t* name,
                           config::SFloatBounds bounds) {
    const vector2df value = parseVector2dW(reader->getAttributeValue(name));
    const config::FileValues values(reader);
    const std::string element = elementName(name);
    return {values.check(element.c_str(), value.X, bounds, 0.0f),
            values.check(element.c_str(), value.Y, bounds, 0.0f)};
}

}  // namespace

SIntRange readTimeRange(const CXmlReader* reader, const wchar_t* name) {
    SIntRange range = parseIntRange(reader->getAttributeValue(name));
    const config::FileValues values(reader);
    const std::string element = elementName(name);
    // Each end is checked on its own against MillisecondBounds, with 0 as the fallback value.
    range.first = values.check(element.c_str(), range.first, config::MillisecondBounds, 0);
    range.second = values.check(element.c_str(), range.second, config::MillisecondBounds, 0);
    if (range.first > range.second) {
        // Drawn as it stands, the difference would wrap to a wait of weeks.
        std::string text = "A random event's ";
        text += toUtf8(name);
        text += " is given backwards (" + std::to_string(range.first) + " before " +
                std::to_string(range.second) + "): read as " + std::to_string(range.second) +
                " to " + std::to_string(range.first);
        CLogger::instance().log(text.c_str(), LogWarning);
        // Example: "5000 1000" is read as {1000, 5000} after the warning.
        std::swap(range.first, range.second);
    }
    return range;
}

// Clearing the target makes isRunning false, so resume does nothing until start attaches again;
// m_finished is left as it is.
void GRandomEventRequest::stop() {
    m_target = nullptr;
    setUpdateSource(nullptr);
}

void GRandomEventRequest::resume(CTimerScheduler* source) {
    // A request that has finished or was stopped stays off the scheduler.
    if (isRunning()) setUpdateSource(source);
}

void GRandomEventRequest::attach(CEventReceiver* target, CTimerScheduler* source) {
    // Clearing m_finished lets a request that has ended be started again.
    m_finished = false;
    m_target = target;
    setUpdateSource(source);
}

void GRandomEventRequest::fire() {
    if (!m_target) return;
    // A kind may produce no event; then nothing is sent.
    CRefPtr<CEvent> event = createEvent();
    if (!event) return;
    // The target may stop this request while it handles the event.
    CRefPtr<GRandomEventRequest> keep(this);
    // The local keeps the receiver for routeToParent, because a stop inside onEvent clears
    // m_target.
    CEventReceiver* target = m_target;
    // onEvent returning false means the target did not take the event; only then is it routed with
    // DispatchSelfThenParents.
    if (!target->onEvent(event.get())) target->routeToParent(DispatchSelfThenParents, event.get());
}

bool GOneTimeRequest::update(u32 elapsedMs) {
    // While paused the wait keeps its value and the request stays on the scheduler.
    if (m_paused) return true;
    // Example: with a wait of 1200 ms and 500 ms updates, the wait goes 700, then 200, then -300
    // at the third update, which fires.
    m_wait -= static_cast<s32>(elapsedMs);
    if (m_wait > 0) return true;
    // Marked before fire, so isRunning is already false while the target handles the event;
    // returning false takes it off the scheduler.
    m_finished = true;
    fire();  // nothing without a target
    return false;
}

void GOneTimeRequest::start(CEventReceiver* target, CTimerScheduler* source) {
    m_wait = draw(TimeRange);
    attach(target, source);
}

void GOneTimeRequest::read(CXmlReader* reader) { TimeRange = readTimeRange(reader, L"TimeRange"); }

bool GRegularRequest::update(u32 elapsedMs) {
    if (m_paused) return true;
    const s32 ms = static_cast<s32>(elapsedMs);
    // A lifetime of 0 means unlimited; only a positive one counts down.
    if (m_lifetime > 0) {
        m_lifetime -= ms;
        if (m_lifetime <= 0) {
            // Set to 1 so that getLifetime does not read 0 (unlimited) after the end; the request
            // ends without firing in this update.
            m_lifetime = 1;
            m_finished = true;
            return false;
        }
    }
    m_wait -= ms;
    // The request fires only once the wait is negative, so a wait of exactly 0 lasts one more
    // update. Example: with a period of 1000 ms and 500 ms updates, the wait goes 500, then 0,
    // then -500, which fires.
    if (m_wait >= 0) return true;
    fire();
    // A fresh period is drawn after each fire; the overshoot below zero is dropped.
    m_wait = draw(PeriodRange);
    return true;
}

void GRegularRequest::start(CEventReceiver* target, CTimerScheduler* source) {
    // Without a FirstTimeRange, the first wait is drawn from PeriodRange like every later one.
    m_wait = draw(isZero(FirstTimeRange) ? PeriodRange : FirstTimeRange);
    // A lifetime is drawn only when LastTimeRange is given.
    if (!isZero(LastTimeRange)) m_lifetime = draw(LastTimeRange);
    attach(target, source);
}

void GRegularRequest::read(CXmlReader* reader) {
    FirstTimeRange = readTimeRange(reader, L"FirstTimeRange");
    LastTimeRange = readTimeRange(reader, L"LastTimeRange");
    PeriodRange = readTimeRange(reader, L"PeriodRange");
}

template <class Timing, class Event>
void TBuildingRequest<Timing, Event>::read(CXmlReader* reader) {
    // The timing base reads its time ranges from the same element first.
    Timing::read(reader);
    BuildingTypes = parseNameIdList(narrowAttribute(reader, L"BuildingTypes"));
    PlaceNames = parseNameIdList(narrowAttribute(reader, L"PlaceNames"));
}

template <class Timing, class Event>
CRefPtr<Event> TBuildingRequest<Timing, Event>::createRequest() const {
    CRefPtr<Event> event;
    // A letter event takes the money and wait ranges from the TLetterRequest this object is cast
    // to; every other kind is built without arguments.
    if constexpr (std::is_same_v<Event, GEventLetterRequest>) {
        const auto* letter = static_cast<const TLetterRequest<Timing>*>(this);
        event = makeEvent<Event>(letter->MoneyRange, letter->WaitTimeRange);
    } else {
        event = makeEvent<Event>();
    }
    // Every kind then carries the request's type and place lists.
    event->BuildingTypes = BuildingTypes;
    event->PlaceNames = PlaceNames;
    return event;
}

template <class Timing, class Event>
CRefPtr<CEvent> TBuildingRequest<Timing, Event>::createEvent() const {
    // Widened to CEvent for fire.
    return CRefPtr<CEvent>(createRequest());
}

template <class Timing>
void TLetterRequest<Timing>::read(CXmlReader* reader) {
    TBuildingRequest<Timing, GEventLetterRequest>::read(reader);
    // Example: a MoneyRange of "50 100" means between half of the lot's income and all of it.
    MoneyRange = readFloatRange(reader, L"MoneyRange", kMoneyShareBounds);
    WaitTimeRange = readFloatRange(reader, L"WaitTimeRange", config::MillisecondFloatBounds);
}

// The member templates are defined only in this file, so each pairing that kRequestKinds uses is
// instantiated here.
template class TBuildingRequest<GOneTimeRequest, GEventSellRequest>;
template class TBuildingRequest<GRegularRequest, GEventSellRequest>;
template class TBuildingRequest<GOneTimeRequest, GEventBrokenRequest>;
template class TBuildingRequest<GRegularRequest, GEventBrokenRequest>;
template class TBuildingRequest<GOneTimeRequest, GEventDirtyRequest>;
template class TBuildingRequest<GRegularRequest, GEventDirtyRequest>;
template class TBuildingRequest<GOneTimeRequest, GEventCafeRequest>;
template class TBuildingRequest<GRegularRequest, GEventCafeRequest>;
template class TBuildingRequest<GOneTimeRequest, GEventLetterRequest>;
template class TBuildingRequest<GRegularRequest, GEventLetterRequest>;
template class TLetterRequest<GOneTimeRequest>;
template class TLetterRequest<GRegularRequest>;

void RegularWeatherEffectRequest::read(CXmlReader* reader) {
    GRegularRequest::read(reader);
    // Weather reads the regular timings and its duration, and has no building lists.
    DurationTimeRange = readTimeRange(reader, L"DurationTimeRange");
}

CRefPtr<CEvent> RegularWeatherEffectRequest::createEvent() const {
    // Both ends are passed on, so each fire carries the range itself rather than a drawn duration.
    return CRefPtr<CEvent>(
        makeEvent<GEventWeatherRequest>(DurationTimeRange.first, DurationTimeRange.second));
}

namespace {

// The factory for one kind: a new object whose single reference goes to the caller.
template <class T>
GRandomEventRequest* create() {
    return new T();
}

struct SRequestKind {
    const wchar_t* name;
    GRandomEventRequest* (*create)();
};

// Type names are compared exactly against the Event's "Type" attribute, and the first match wins.
const SRequestKind kRequestKinds[] = {
    {L"OneTimeSellBuildingRequest", create<OneTimeSellBuildingRequest>},
    {L"RegularSellBuildingRequest", create<RegularSellBuildingRequest>},
    {L"OneTimeBrokenBuildingRequest", create<OneTimeBrokenBuildingRequest>},
    {L"RegularBrokenBuildingRequest", create<RegularBrokenBuildingRequest>},
    {L"OneTimeDirtyBuildingRequest", create<OneTimeDirtyBuildingRequest>},
    {L"RegularDirtyBuildingRequest", create<RegularDirtyBuildingRequest>},
    {L"OneTimeCafeBuildingRequest", create<OneTimeCafeBuildingRequest>},
    {L"RegularCafeBuildingRequest", create<RegularCafeBuildingRequest>},
    {L"OneTimeLetterRequest", create<OneTimeLetterRequest>},
    {L"RegularLetterRequest", create<RegularLetterRequest>},
    {L"RegularWeatherEffectRequest", create<RegularWeatherEffectRequest>},
};

}  // namespace

GRandomEventRequest* createRandomEventRequest(const stringw& typeName) {
    for (const SRequestKind& kind : kRequestKinds)
        if (typeName == stringw(kind.name)) return kind.create();
    // An unknown or empty name gives nullptr.
    return nullptr;
}

GRandomEventList::~GRandomEventList() { clear(); }

void GRandomEventList::clear() {
    // A request still on a scheduler leaves it: nothing calls a released request.
    for (u32 i = 0; i < m_requests.size(); ++i) m_requests[i]->stop();
    m_requests.clear();
}

bool GRandomEventList::read(CXmlReader* reader) {
    // The old requests are stopped and dropped before reading, even when the reader is null.
    clear();
    if (!reader) return false;
    // An empty <RandomEvents/> has no end element to wait for, so it is done at once.
    if (isElement(reader, L"RandomEvents") && reader->isEmptyElement()) return true;
    while (reader->read()) {
        if (isElementEnd(reader, L"RandomEvents")) return true;
        // Any other node, nested elements and text included, is passed over.
        if (!isElement(reader, L"Event")) continue;
        GRandomEventRequest* request = createRandomEventRequest(reader->getAttributeValue(L"Type"));
        if (!request) continue;
        request->read(reader);
        // fromRaw takes over the reference the factory returned.
        m_requests.push_back(CRefPtr<GRandomEventRequest>::fromRaw(request));
    }
    // Reached when the document ends before </RandomEvents>.
    return false;
}

void GRandomEventList::startAll(CEventReceiver* target, CTimerScheduler* source) {
    // Each request draws fresh waits, finished ones included.
    for (u32 i = 0; i < m_requests.size(); ++i) m_requests[i]->start(target, source);
}

void GRandomEventList::stopAll() {
    for (u32 i = 0; i < m_requests.size(); ++i) m_requests[i]->stop();
}

void GRandomEventList::resumeAll(CTimerScheduler* source) {
    for (u32 i = 0; i < m_requests.size(); ++i) m_requests[i]->resume(source);
}

void GRandomEventList::setPaused(bool paused) {
    // Paused requests stay scheduled; their update returns true without counting down.
    for (u32 i = 0; i < m_requests.size(); ++i) m_requests[i]->setPaused(paused);
}

}  // namespace brasquel
