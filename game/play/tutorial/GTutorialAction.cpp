/*
 * Builds a tutorial step's actions from XML through a table of kinds and runs them against the
 * screen's events. Press filters decide which presses go through: a matching press marks the
 * action done and continues, and any other press is refused with the miss sound. Watchers mark
 * themselves done on a game event or on an answered query, and they never stop an event.
 * Generators post requests or a tutorial flag to the receiver they were given. update and the
 * event handlers work on the state that readXml filled.
 */
#include "game/play/tutorial/GTutorialAction.h"

#include "engine/audio/CSoundGroupManager.h"
#include "engine/io/CXmlReader.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/NodeEvents.h"
#include "game/config/ConfigurationXml.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelText.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/tutorial/GTutorialHint.h"

namespace brasquel {

using namespace oskel;

namespace {

// Linear search by name id; an empty list holds nothing.
bool holds(const array<CNameId>& list, s32 id) {
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i].getId() == id) return true;
    return false;
}

// The attribute is narrowed and split into name ids.
array<CNameId> nameList(const CXmlReader* reader, const wchar_t* attribute) {
    return parseNameIdList(config::narrowAttribute(reader, attribute));
}

// The type name of the node's current building type, or -1 when it is no building or has none.
s32 buildingTypeOf(const BaseNode* node) {
    // The kind check guards the static cast to a building node.
    if (!node || !node->isKindOf(GameNodeTypeBuildingNode)) return -1;
    const GBuildingConfig* type = static_cast<const GBuildingNode*>(node)->getCurrentType();
    return type ? type->Name.getId() : -1;
}

// Only the press handlers call this, and their event carries the pressed node.
BaseNode* nodeOfPress(CEvent* event) { return static_cast<CEventNodeOneNode*>(event)->getNode(); }

template <class T>
GTutorialAction* makeAction() {
    return new T();
}

namespace attr = tutorialattr;

// Each row ties an Action element's Type value to the tutorial attributes named for it and to the
// factory that makes the action.
const STutorialActionKind ActionKinds[] = {
    {L"Timed", {attr::Time}, makeAction<GTimedAction>},
    {L"MouseClick", {}, makeAction<GMouseClickAction>},
    {L"BuildingPress", {attr::BuildingTypes}, makeAction<GBuildingPressAction>},
    {L"ControlPress", {attr::Controls}, makeAction<GControlPressAction>},
    {L"ListItemPress", {attr::List, attr::Indices}, makeAction<GListItemPressAction>},
    {L"ListItemHovered", {attr::List, attr::Indices}, makeAction<GListItemHoveredAction>},
    {L"BuildingCompleted", {attr::Buildings}, makeAction<GBuildingCompletedAction>},
    {L"BuildingCompletedOrExist",
     {attr::BuildingTypes},
     makeAction<GBuildingCompletedOrExistAction>},
    {L"WaitDirty", {}, makeAction<GWaitDirtyAction>},
    {L"WaitLetter", {}, makeAction<GWaitLetterAction>},
    {L"GenerateSellBuildingRequest",
     {attr::BuildingTypes, attr::PlaceNames},
     makeAction<GGenerateSellBuildingRequestAction>},
    {L"GenerateBrokenBuildingRequest",
     {attr::BuildingTypes, attr::PlaceNames},
     makeAction<GGenerateBrokenBuildingRequestAction>},
    {L"GenerateDirtyBuildingRequest",
     {attr::BuildingTypes, attr::PlaceNames},
     makeAction<GGenerateDirtyBuildingRequestAction>},
    {L"GenerateLetterRequest",
     {attr::BuildingTypes, attr::PlaceNames},
     makeAction<GGenerateLetterRequestAction>},
    {L"GeneratePauseRequest", {}, makeAction<GGeneratePauseRequestAction>},
};

// Refuses the press: the miss sound, and the press goes no further.
bool refuse() {
    GTutorialAction::playMissed();
    return true;
}

}  // namespace

// ---- Base ----

void GTutorialAction::post(CEventReceiver* receiver, CEvent* event) {
    // Offers the event to the receiver first, and routes it up through the receiver's parents only
    // when the receiver does not handle it; the held reference keeps the receiver for the length
    // of the dispatch.
    if (!receiver || !event) return;
    CRefPtr<CEventReceiver> held(receiver);
    if (!receiver->onEvent(event)) receiver->routeToParent(DispatchSelfThenParents, event);
}

void GTutorialAction::playMissed() {
    IGameServices* services = IGameServices::get();
    CSoundGroupManager* sounds = services ? services->getSoundGroupManager() : nullptr;
    // Without services or a sound manager the miss plays no sound.
    if (sounds) sounds->playCue(GSoundCueIds::get().ButtonMissed, false, 0);
}

const STutorialActionKind* findTutorialActionKind(const stringw& type) {
    // Returns the first exact match of the type name; an unknown name gives null.
    for (const STutorialActionKind& kind : ActionKinds)
        if (type == stringw(kind.type)) return &kind;
    return nullptr;
}

GTutorialAction* createTutorialAction(const stringw& type) {
    const STutorialActionKind* kind = findTutorialActionKind(type);
    return kind ? kind->make() : nullptr;
}

bool readTutorialActions(CXmlReader* reader, array<CRefPtr<GTutorialAction>>& actions) {
    if (!reader) return false;
    // An empty Actions element is read as no actions.
    if (reader->isEmptyElement()) return true;
    while (reader->read()) {
        if (config::isElement(reader, L"Action")) {
            GTutorialAction* action = createTutorialAction(reader->getAttributeValue(L"Type"));
            // An Action of unknown Type is skipped, and its attributes are not read.
            if (!action) continue;
            // The new action is adopted into a counted reference before its attributes are read
            // and it joins the list.
            CRefPtr<GTutorialAction> held = CRefPtr<GTutorialAction>::fromRaw(action);
            action->readXml(reader);
            actions.push_back(held);
        } else if (config::isElementEnd(reader, L"Actions")) {
            return true;
        }
    }
    // Reached only when the input ends before the closing Actions element.
    return false;
}

// ---- Timer ----

void GTimedAction::update(u32 elapsedMs) {
    // A timer at zero or below stays where it is.
    if (m_remainingMs <= 0) return;
    // The countdown clamps at zero: 300 ms left and 500 elapsed give 0, while 500 left and 200
    // elapsed give 300.
    m_remainingMs = elapsedMs >= static_cast<u32>(m_remainingMs)
                        ? 0
                        : m_remainingMs - static_cast<s32>(elapsedMs);
}

void GTimedAction::readXml(CXmlReader* reader) {
    // Read as a whole number of milliseconds within config::MillisecondBounds.
    m_remainingMs = readTruncatedInt(reader, attr::Time, config::MillisecondBounds);
}

// ---- Press filters ----

OSKEL_BEGIN_EVENT_MAP(GMouseClickAction, CEventReceiver)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_EVENT_HANDLER(EventNodeListItemPressed, onListItemPressed)
OSKEL_END_EVENT_MAP()

bool GMouseClickAction::onNodePressed(CEvent*) {
    // Any press ends the step, yet the press itself is refused with the miss sound.
    m_done = true;
    return refuse();
}

bool GMouseClickAction::onListItemPressed(CEvent*) {
    m_done = true;
    return refuse();
}

OSKEL_BEGIN_EVENT_MAP(GBuildingPressAction, CEventReceiver)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_EVENT_HANDLER(EventNodeListItemPressed, onListItemPressed)
OSKEL_END_EVENT_MAP()

void GBuildingPressAction::readXml(CXmlReader* reader) {
    m_types = nameList(reader, attr::BuildingTypes);
}

bool GBuildingPressAction::onNodePressed(CEvent* event) {
    const s32 type = buildingTypeOf(nodeOfPress(event));
    // A press on a building of a listed type ends the step and goes on to its usual handler
    // (false); any other node press is refused.
    if (type != -1 && holds(m_types, type)) {
        m_done = true;
        return false;
    }
    return refuse();
}

// List item presses are stopped silently, without the miss sound.
bool GBuildingPressAction::onListItemPressed(CEvent*) { return true; }

OSKEL_BEGIN_EVENT_MAP(GControlPressAction, CEventReceiver)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_EVENT_HANDLER(EventNodeListItemPressed, onListItemPressed)
OSKEL_END_EVENT_MAP()

void GControlPressAction::readXml(CXmlReader* reader) {
    m_controls = nameList(reader, attr::Controls);
}

bool GControlPressAction::onNodePressed(CEvent* event) {
    const BaseNode* node = nodeOfPress(event);
    if (node && holds(m_controls, node->getNameId())) {
        m_done = true;
        return false;
    }
    return refuse();
}

// As with buildings, list item presses are stopped silently during a control step.
bool GControlPressAction::onListItemPressed(CEvent*) { return true; }

void GListItemAction::readXml(CXmlReader* reader) {
    // The list is kept as a name id, and the indices as whole numbers.
    m_list = CNameId(config::narrowAttribute(reader, attr::List)).getId();
    m_indices = parseIntList(reader->getAttributeValue(attr::Indices));
}

bool GListItemAction::matches(CEvent* event) const {
    auto* item = static_cast<CEventNodeListItem*>(event);
    const BaseNode* list = item->getList();
    // Both the list's name and the item's index must match; with no indices nothing matches.
    if (!list || list->getNameId() != m_list) return false;
    for (u32 i = 0; i < m_indices.size(); ++i)
        if (m_indices[i] == item->getItem()) return true;
    return false;
}

OSKEL_BEGIN_EVENT_MAP(GListItemPressAction, CEventReceiver)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_EVENT_HANDLER(EventNodeListItemPressed, onListItemPressed)
OSKEL_END_EVENT_MAP()

bool GListItemPressAction::onNodePressed(CEvent*) { return refuse(); }

bool GListItemPressAction::onListItemPressed(CEvent* event) {
    if (matches(event)) {
        m_done = true;
        return false;
    }
    return refuse();
}

// ---- Watchers ----

OSKEL_BEGIN_EVENT_MAP(GListItemHoveredAction, CEventReceiver)
OSKEL_EVENT_HANDLER(EventNodeListItemHovered, onListItemHovered)
OSKEL_END_EVENT_MAP()

bool GListItemHoveredAction::onListItemHovered(CEvent* event) {
    // Watchers only take note of the event; returning false never stops the hover.
    if (matches(event)) m_done = true;
    return false;
}

OSKEL_BEGIN_EVENT_MAP(GBuildingBuiltAction, CEventReceiver)
OSKEL_EVENT_HANDLER(GameEventBuildingBuilt, onBuildingBuilt)
OSKEL_END_EVENT_MAP()

void GBuildingBuiltAction::readXml(CXmlReader* reader) {
    // The type list is read from the attribute named in m_typesAttribute.
    m_types = nameList(reader, m_typesAttribute);
}

bool GBuildingBuiltAction::onBuildingBuilt(CEvent* event) {
    const s32 type = buildingTypeOf(static_cast<GEventBuildingBuilt*>(event)->Building);
    // Done only once a building of a listed type is built; the event still goes on.
    if (type != -1 && holds(m_types, type)) m_done = true;
    return false;
}

OSKEL_BEGIN_EVENT_MAP(GBuildingCompletedAction, GBuildingBuiltAction)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_END_EVENT_MAP()

bool GBuildingCompletedAction::onNodePressed(CEvent* event) {
    static const CNameId AbortButton(playnames::AbortButton);
    const BaseNode* node = nodeOfPress(event);
    // While the step waits for a building to complete, the abort button is refused and every other
    // press passes.
    if (node && node->getNameId() == AbortButton.getId()) return refuse();
    return false;
}

void GBuildingCompletedOrExistAction::update(u32) {
    if (!m_receiver) return;
    // The receiver answers the query inside its handler; the handler's return value is ignored and
    // only Answer decides, so a building that already exists also ends the step.
    auto query = makeEvent<GEventBuildingExistsQuery>(m_types);
    CRefPtr<CEventReceiver> held(m_receiver);
    static_cast<void>(m_receiver->onEvent(query.get()));
    if (query->Answer) m_done = true;
}

// Each wait ends on the first request event of its kind.
OSKEL_BEGIN_EVENT_MAP(GWaitDirtyAction, CEventReceiver)
OSKEL_EVENT_HANDLER(GameEventDirtyRequest, markDone)
OSKEL_END_EVENT_MAP()

OSKEL_BEGIN_EVENT_MAP(GWaitLetterAction, CEventReceiver)
OSKEL_EVENT_HANDLER(GameEventLetterRequest, markDone)
OSKEL_END_EVENT_MAP()

// ---- Generators ----

void GGenerateRequestAction::readXml(CXmlReader* reader) {
    m_types = nameList(reader, attr::BuildingTypes);
    m_places = nameList(reader, attr::PlaceNames);
}

void GGenerateRequestAction::update(u32) {
    if (!m_receiver) return;
    // A fresh request of the kind's own type is made and posted on each update while a receiver is
    // set.
    CRefPtr<GEventRequest> request = CRefPtr<GEventRequest>::fromRaw(makeRequest());
    request->BuildingTypes = m_types;
    request->PlaceNames = m_places;
    post(m_receiver, request.get());
}

GEventRequest* GGenerateLetterRequestAction::makeRequest() const {
    // The money range runs from MoneyMin to MoneyMax; the wait range has both ends at WaitMs, so
    // the wait is fixed.
    return new GEventLetterRequest(GEventLetterRequest::Range(MoneyMin, MoneyMax),
                                   GEventLetterRequest::Range(WaitMs, WaitMs));
}

void GGeneratePauseRequestAction::setReceiver(CEventReceiver* receiver) {
    m_receiver = receiver;
    // Setting a receiver posts flag 1 to it at once, and onStepEnd posts 0; a null receiver gets
    // nothing.
    if (m_receiver) post(m_receiver, makeEvent<GEventTutorialFlag>(u8(1)).get());
}

void GGeneratePauseRequestAction::onStepEnd() {
    if (m_receiver) post(m_receiver, makeEvent<GEventTutorialFlag>(u8(0)).get());
}

}  // namespace brasquel
