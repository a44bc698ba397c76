/*
 * Runs the free hidden-object game, in which any remaining child of the hit-objects node may be
 * clicked. onLoaded caches that node and the optional highlight particles. A click removes the
 * item it hits, refreshes the counter and ends the game once nothing is left. The hint button
 * picks one remaining item and keeps it until that item is found. It lights the item and sends one
 * trail pass, then blocks further hints while m_hintTime counts down in onUpdate.
 */
#include "game/minigames/GMiniGameHiddenScene.h"

#include <cmath>

#include "engine/core/CRandom.h"
#include "engine/core/StringUtils.h"
#include "engine/nodes/TextNode.h"
#include "game/config/GListTexts.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/scenes/GSceneSupport.h"
#include "game/world/GHOHintParticlesNode.h"

namespace brasquel {

using namespace oskel;

GMiniGameHiddenScene::GMiniGameHiddenScene(const CCreationContext& context, BaseNode* parent,
                                           SceneManager* manager)
    : GHiddenObjectScene(context, parent, manager) {}

GMiniGameHiddenScene::~GMiniGameHiddenScene() = default;

BRASQUEL_DEFINE_NODE_CLASS(GMiniGameHiddenScene, GameNodeTypeMiniGameHiddenScene, GMiniGameScene)

SSceneContract GMiniGameHiddenScene::sceneContract() {
    SSceneContract contract = GHiddenObjectScene::sceneContract();
    contract.rootClass = scenes::contractClass(staticClassName());
    // Adds the highlight node and its on and off states to the shared hidden-object contract.
    contract.nodes.push_back({HintHighlightPath, GameNodeTypeHOHintParticlesNode});
    contract.states.push_back({HintHighlightPath, {HintOnState, HintOffState}});
    return contract;
}

void GMiniGameHiddenScene::onLoaded() {
    GHiddenObjectScene::onLoaded();
    BaseNode* highlight = nodeAt(HintHighlightPath);
    m_hintHighlight = highlight && highlight->isKindOf(GameNodeTypeHOHintParticlesNode)
                          ? static_cast<GHOHintParticlesNode*>(highlight)
                          : nullptr;
    m_hitObjects = nodeAt(HitObjectsPath);
}

void GMiniGameHiddenScene::startVisit() {
    GHiddenObjectScene::startVisit();
    if (m_objCount && m_hitObjects) showCount();
}

void GMiniGameHiddenScene::showCount() {
    // Found items are removed, so the child count is the number still to find.
    if (m_objCount && m_hitObjects) m_objCount->setText(countText(m_hitObjects->getChildCount()));
}

bool GMiniGameHiddenScene::onUpdate(u32 periodMs) {
    static_cast<void>(GHiddenObjectScene::onUpdate(periodMs));
    // m_hintTime counts the pause down, and the highlight goes off when it reaches zero. For
    // example, 4000 ms at 16 ms per update takes 250 updates.
    if (m_hintTime > 0) {
        m_hintTime -= static_cast<s32>(periodMs);
        if (m_hintTime <= 0) switchHighlightOff();
    }
    if (m_hintTrail) m_hintTrail->update(periodMs);
    return true;
}

bool GMiniGameHiddenScene::onMouseDown(const vector2df& point) {
    if (!takesPlayClick()) return false;
    if (!m_hitObjects || isFinished()) return false;

    BaseNode* item = nullptr;
    // The first child in child order that contains the point wins.
    for (BaseNode* child : m_hitObjects->getChildren())
        if (child->findNodeAt(point)) {
            item = child;
            break;
        }
    if (item) {
        // keep holds the item for the rest of the block while it is removed from its parent.
        CRefPtr<BaseNode> keep(item);
        if (item == m_hintedItem) {
            m_hintedItem = nullptr;
            // Finding the hinted item clears the pause, so the next hint may come at once and
            // picks a new item.
            m_hintTime = -1;
            switchHighlightOff();
            if (m_hintTrail) m_hintTrail->stop();
        }
        playFoundEffect(item, m_foundNode);
        static_cast<void>(m_hitObjects->removeChild(item));
        showCount();
        scenes::playCue(GSoundCueIds::get().ObjFound);
    }
    // Checked after every click, including misses.
    if (m_hitObjects->getChildCount() == 0) finishWithExpertScore();
    return false;
}

bool GMiniGameHiddenScene::onNodePressed(CEvent* event) {
    if (GMiniGameScene::onNodePressed(event)) return true;
    if (!scenes::isNamed(scenes::eventNode(event), leafOf(HintButtonPath))) return false;
    giveHint();
    return true;
}

void GMiniGameHiddenScene::giveHint() {
    scenes::playCue(GSoundCueIds::get().HOHint);
    // The cue plays even when there is nothing left to hint.
    if (!m_hitObjects || m_hitObjects->getChildCount() == 0) return;
    if (!m_hintedItem) {
        const u32 count = m_hitObjects->getChildCount();
        // The chosen item is kept until it is found, so repeated presses point to the same item.
        m_hintedItem = m_hitObjects->getChildren()[CRandom::instance().next() % count];
    }
    // During the pause a press only plays the cue.
    if (m_hintTime > 0) return;
    m_hintTime = HintPauseMs;
    lightHintedItem();
    const GPathMovableNode::PathPoints points = hintTrailPoints(m_hintedItem, 1);
    if (!points.empty()) sendHintTrail(points, HintTrailVelocity);
}

void GMiniGameHiddenScene::lightHintedItem() {
    if (!m_hintHighlight || !m_hintedItem) return;
    const vector3df& bounds = m_hintedItem->getBounds();
    const vector3df& p = m_hintedItem->getPosition();
    const f32 w = bounds.X;
    const f32 h = bounds.Y;
    // Centres the highlight on the item, as playFoundEffect does for the stars.
    m_hintHighlight->setPosition(vector3df(p.X + w * 0.5f, p.Y + h * 0.5f, p.Z + bounds.Z * 0.5f));
    m_hintHighlight->markTransformDirty();
    m_hintHighlight->EmitRadiusXRange = vector2df(w * 0.5f, w * 0.5f);
    m_hintHighlight->EmitRadiusYRange = vector2df(h * 0.5f, h * 0.5f);
    // The particle count grows with the item's area. For example, 100 by 64 gives trunc(6400) =
    // 6400, and sqrt(6400) = 80.
    m_hintHighlight->PPS = static_cast<s32>(std::sqrt(std::trunc(w * h)));
    m_hintHighlight->clearParticles();
    m_hintHighlight->playState(nameIdOf(HintOnState));
}

void GMiniGameHiddenScene::switchHighlightOff() {
    if (m_hintHighlight) m_hintHighlight->playState(nameIdOf(HintOffState));
}

}  // namespace brasquel
