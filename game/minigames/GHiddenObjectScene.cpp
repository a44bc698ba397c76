/*
 * Binds the hidden-object games' shared nodes after loading, keeps the hint paths the
 * configuration names, counts game time on every update and shows it, and hands mouse presses and
 * moves to the game before the scene's controls see them. onLoaded has to run before the trail,
 * the found node or the time texts are used: a node that is missing or of another kind stays null.
 * Each game supplies onMouseDown and builds a hint by taking points from hintTrailPoints and
 * passing them to sendHintTrail.
 */
#include "game/minigames/GHiddenObjectScene.h"

#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/SpawnerNode.h"
#include "engine/nodes/TextNode.h"
#include "game/config/GListTexts.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/model/GLevelPaths.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;

// Plain decimal digits widened to wide text, so a count of 12 shows as "12".
stringw GHiddenObjectScene::countText(u32 count) {
    return widenLatin1(decimalText(static_cast<s32>(count)));
}

// The hint paths object exists from construction on, so readCustomConfig can read into it whenever
// the element comes.
GHiddenObjectScene::GHiddenObjectScene(const CCreationContext& context, BaseNode* parent,
                                       SceneManager* manager)
    : GMiniGameScene(context, parent, manager), m_hintPaths(makeRef<GLevelPaths>()) {
    setUpdatePeriod(GameUpdatePeriod);
}

GHiddenObjectScene::~GHiddenObjectScene() = default;

SSceneContract GHiddenObjectScene::sceneContract() {
    SSceneContract contract = GMiniGameScene::sceneContract();
    contract.nodes.insert(contract.nodes.end(), {{BgObjectsPath, NodeTypeBase},
                                                 {HintTrailPath, GameNodeTypePathMovableNode},
                                                 {FoundNodePath, NodeTypeSpawner},
                                                 {HitObjectsPath, NodeTypeBase},
                                                 {TimeTargPath, NodeTypeText},
                                                 {TimeCurrPath, NodeTypeText},
                                                 {ObjCountPath, NodeTypeText},
                                                 {HintButtonPath, NodeTypeButton}});
    contract.states.push_back({FoundNodePath, {FoundEffectState}});
    return contract;
}

void GHiddenObjectScene::onLoaded() {
    GMiniGameScene::onLoaded();
    // A node that is absent or of another kind binds as null, and every later use of the trail or
    // the found node has to allow for that.
    BaseNode* trail = nodeAt(HintTrailPath);
    m_hintTrail = trail && trail->isKindOf(GameNodeTypePathMovableNode)
                      ? static_cast<GPathMovableNode*>(trail)
                      : nullptr;
    BaseNode* found = nodeAt(FoundNodePath);
    m_foundNode =
        found && found->isKindOf(NodeTypeSpawner) ? static_cast<SpawnerNode*>(found) : nullptr;
    m_timeTarg = textAt(TimeTargPath);
    m_timeCurr = textAt(TimeCurrPath);
    m_objCount = textAt(ObjCountPath);
}

void GHiddenObjectScene::readCustomConfig(CXmlReader* reader) {
    // Any other custom element is passed over, and whether the hint paths file was read is not
    // kept.
    if (reader->getNodeName() == stringw(HintPathsElement))
        static_cast<void>(readHintPaths(reader, *m_hintPaths));
}

void GHiddenObjectScene::startVisit() {
    // TimeCurr shows the limit and is set once per visit; onUpdate writes the elapsed time into
    // TimeTarg.
    scenes::setText(m_timeCurr, formatMinutesSeconds(static_cast<u32>(getMaxLevelTime())));
}

bool GHiddenObjectScene::onUpdate(u32 periodMs) {
    // Game time grows on every update, whatever the base returns and whatever the game's phase,
    // and the text follows at once.
    static_cast<void>(GMiniGameScene::onUpdate(periodMs));
    addGameTime(periodMs);
    scenes::setText(m_timeTarg, formatMinutesSeconds(getGameTime()));
    return true;
}

bool GHiddenObjectScene::routeToChildren(u32 mode, CEvent* event) {
    // Only a left press or a move goes to the game first, and both are read as carrying a cursor
    // position in window coordinates.
    if (event && (event->isKindOf(EventMouseLeftDown) || event->isKindOf(EventMouseMove))) {
        auto* mouse = static_cast<CEventMousePosition*>(event);
        const vector2df point(static_cast<f32>(mouse->getX()), static_cast<f32>(mouse->getY()));
        // Holds a reference to the scene while the game's handler runs, so the scene lives on
        // until the handler returns.
        CRefPtr<BaseNode> self(this);
        const bool consumed =
            event->isKindOf(EventMouseLeftDown) ? onMouseDown(point) : onMouseMove(point);
        if (consumed) return true;
    }
    // An event the game did not consume, like every other kind, reaches the controls as usual.
    return ControlNode::routeToChildren(mode, event);
}

// By default moves are not consumed, so hovering still reaches the controls.
bool GHiddenObjectScene::onMouseMove(const vector2df&) { return false; }

GPathMovableNode::PathPoints GHiddenObjectScene::hintTrailPoints(const BaseNode* item,
                                                                 u32 repeats) const {
    if (!item || !m_hintTrail || !m_hintPaths) return {};
    GLevelPath* path = m_hintPaths->getRandomCarPath(item->getNameId());
    // Moving needs at least two points, so an empty list tells the caller to send no trail.
    if (!path || path->Points.size() < 2) return {};
    return reversedPathPoints(*path, repeats);
}

void GHiddenObjectScene::sendHintTrail(const GPathMovableNode::PathPoints& points, f32 velocity) {
    m_hintTrail->Velocity = velocity;
    // Expects a bound trail, which hintTrailPoints checks before it gives any points; the trail
    // starts with the id of "HintFinished".
    m_hintTrail->start(points, CNameId("HintFinished").getId(), true, false);
}

}  // namespace brasquel
