/*
 * Runs the ordered hidden-object game, in which the children of the hit-objects node are wanted
 * one at a time. onLoaded draws their order and finds the preview sprite. readCustomConfig fills
 * the map from item names to preview files and sets the trail's speed and rate. startVisit and
 * showNextItem use that map to load the wanted item's picture and keep the counter current. A
 * click on the wanted item hides it and moves the shared index on; the last find ends the game.
 * Hovering over the wanted item, or pressing the hint button, starts particle passes along its
 * path.
 */
#include "game/minigames/GMiniGameHidden2Scene.h"

#include <cmath>

#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/ParticleSystemNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/video/render2d/BaseEmitter.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/FileValues.h"
#include "game/config/GListTexts.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;

GMiniGameHidden2Scene::GMiniGameHidden2Scene(const CCreationContext& context, BaseNode* parent,
                                             SceneManager* manager)
    : GHiddenObjectScene(context, parent, manager) {}

GMiniGameHidden2Scene::~GMiniGameHidden2Scene() = default;

BRASQUEL_DEFINE_NODE_CLASS(GMiniGameHidden2Scene, GameNodeTypeMiniGameHidden2Scene, GMiniGameScene)

SSceneContract GMiniGameHidden2Scene::sceneContract() {
    SSceneContract contract = GHiddenObjectScene::sceneContract();
    contract.rootClass = scenes::contractClass(staticClassName());
    // Adds the preview sprite and the trail's particle system to the nodes the shared
    // hidden-object contract already asks for.
    contract.nodes.insert(contract.nodes.end(), {{PreviewPath, NodeTypeSprite},
                                                 {TrailParticlesPath, NodeTypeParticleSystem}});
    return contract;
}

// For example, "cup" gives "levels/minigame_hidden2/Preview/cup.png".
stringc GMiniGameHidden2Scene::previewPath(const stringc& file) {
    stringc path(PreviewFolder);
    path += file;
    path += ".png";
    return path;
}

void GMiniGameHidden2Scene::onLoaded() {
    GHiddenObjectScene::onLoaded();
    m_currentIndex = 0;
    m_items.clear();
    // Without a hit-objects node the list stays empty, and showNextItem then logs the broken
    // level.
    if (BaseNode* hitObjects = nodeAt(HitObjectsPath)) {
        std::vector<BaseNode*> pool(hitObjects->getChildren());
        while (!pool.empty()) {
            // Draws without repeats: the picked node is taken out, and the last node of the pool
            // fills its slot. For example, with pool [A,B,C] and r = 0, the items become [A] and
            // the pool becomes [C,B].
            const u32 r = CRandom::instance().nextTwister() % static_cast<u32>(pool.size());
            m_items.push_back(pool[r]);
            pool[r] = pool.back();
            pool.pop_back();
        }
    }

    BaseNode* preview = nodeAt(PreviewPath);
    // A missing node, or one at the path that is not a sprite, leaves the preview null, and
    // showNextItem then skips the picture.
    m_preview =
        preview && preview->isKindOf(NodeTypeSprite) ? static_cast<SpriteNode*>(preview) : nullptr;
    if (m_preview) {
        m_preview->setImageStretchX(PreviewStretch);
        m_preview->setImageStretchY(PreviewStretch);
    }
}

// Handles the elements this game knows and passes every other element to the shared hidden-object
// reader.
void GMiniGameHidden2Scene::readCustomConfig(CXmlReader* reader) {
    const stringw& name = reader->getNodeName();
    if (name == stringw(ItemsToFindElement))
        readItemsToFind(reader);
    else if (name == stringw(L"HintTrailVelocity"))
        m_trailVelocity = config::FileValues(reader).floatAttribute(reader, L"Value",
                                                                    config::DistanceBounds, 0.0f);
    else if (name == stringw(L"HintTrailPPS"))
        m_trailRate = config::FileValues(reader).intAttribute(reader, L"Value", TrailRateBounds, 0);
    else
        GHiddenObjectScene::readCustomConfig(reader);
}

void GMiniGameHidden2Scene::readItemsToFind(CXmlReader* reader) {
    m_itemFiles.clear();
    // An empty element has no end tag, so reading on would consume the elements that follow it.
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const EXmlNodeType type = reader->getNodeType();
        // Stops at this element's own end tag. Elements other than Item inside it are skipped.
        if (type == XmlNodeElementEnd && reader->getNodeName() == stringw(ItemsToFindElement))
            break;
        if (type != XmlNodeElement || reader->getNodeName() != stringw(L"Item")) continue;
        const stringc name = narrowLowBytes(reader->getAttributeValue(L"Name").c_str());
        // The key is the name's id, the same kind of id the item node's getNameId returns. A
        // repeated name keeps the last file given.
        m_itemFiles[CNameId(name.c_str()).getId()] =
            narrowLowBytes(reader->getAttributeValue(L"Filename").c_str());
    }
}

BaseNode* GMiniGameHidden2Scene::getWantedItem() const {
    // Gives null once every item has been found.
    return m_currentIndex < m_items.size() ? m_items[m_currentIndex] : nullptr;
}

void GMiniGameHidden2Scene::startVisit() {
    // Each visit starts again from the first item of the order drawn at load time.
    m_currentIndex = 0;
    GHiddenObjectScene::startVisit();
    // showNextItem overwrites this with the remaining count. The "0" stays only when there are no
    // items at all.
    scenes::setText(m_objCount, stringw(L"0"));
    showNextItem();
}

void GMiniGameHidden2Scene::showNextItem() {
    // The index has passed the end, either because the last item was found or because there was
    // never any item.
    if (m_currentIndex >= m_items.size()) {
        if (m_items.empty()) {
            // Nothing to find is a broken level, not a win: the player can only leave.
            CLogger::instance().log("The hidden-object game has no items to find", LogError);
            return;
        }
        // The last find leaves nothing to find: the counter stays in sight below the results.
        scenes::setText(m_objCount, countText(0));
        finishWithExpertScore();
        return;
    }
    // The counter shows the items still left. For example, with 5 items and index 2 it shows 3.
    scenes::setText(m_objCount, countText(static_cast<u32>(m_items.size()) - m_currentIndex));
    if (m_preview) {
        const stringc path = previewPath(m_itemFiles[m_items[m_currentIndex]->getNameId()]);
        IContentManager* content = getContentManager();
        CResource* loaded =
            content ? content->getContentByPath(TypeCodeAtlasTexture, path, true) : nullptr;
        // Only a resource of the atlas type is handed to the sprite; anything else clears its
        // texture.
        CAtlasTexture* texture = loaded && loaded->getTypeCode() == TypeCodeAtlasTexture
                                     ? static_cast<CAtlasTexture*>(loaded)
                                     : nullptr;
        m_preview->setAtlasTexture(texture);
        // The loaded resource is dropped whether or not it passed the type check.
        if (loaded) loaded->drop();
        // The transforms are refreshed before the bounds are read for the pivot.
        m_preview->markTransformDirty();
        m_preview->updateAbsoluteTransform();
        m_preview->updateAbsoluteColor();
        const vector3df& bounds = m_preview->getBounds();
        // Centres the pivot, rounded. For example, bounds of 101 by 60 give floor(51.0) = 51 and
        // floor(30.5) = 30.
        m_preview->setPivotPoint(
            vector2df(std::floor(bounds.X * 0.5f + 0.5f), std::floor(bounds.Y * 0.5f + 0.5f)));
        m_preview->markTransformDirty();
    }
    // Cleared so that the next mouse move over the new item counts as an entry and starts a trail.
    m_hovering = false;
}

// With no trail node this is false, so no hint trail is ever started.
bool GMiniGameHidden2Scene::trailIdle() const { return m_hintTrail && !m_hintTrail->isWalking(); }

void GMiniGameHidden2Scene::startHintTrail(BaseNode* item, u32 repeats) {
    const GPathMovableNode::PathPoints points = hintTrailPoints(item, repeats);
    // An item with no matching path gives no points and no trail.
    if (points.empty()) return;
    BaseNode* particles = nodeAt(TrailParticlesPath);
    if (particles && particles->isKindOf(NodeTypeParticleSystem))
        if (BaseEmitter* emitter = static_cast<ParticleSystemNode*>(particles)->getEmitter()) {
            // The same minimum and maximum give a fixed emission rate.
            const f32 rate = static_cast<f32>(m_trailRate);
            emitter->setPPSRange(vector2df(rate, rate));
        }
    sendHintTrail(points, m_trailVelocity);
}

bool GMiniGameHidden2Scene::onUpdate(u32 periodMs) {
    // The base result is ignored; this scene always reports true.
    static_cast<void>(GHiddenObjectScene::onUpdate(periodMs));
    if (m_hintTrail) {
        m_hintTrail->update(periodMs);
        // While the cursor stays on the wanted item, a new single pass starts each time the
        // previous one ends.
        if (m_hovering && m_currentIndex < m_items.size() && trailIdle())
            startHintTrail(m_items[m_currentIndex], 1);
    }
    return true;
}

bool GMiniGameHidden2Scene::hitsWanted(const vector2df& point) const {
    BaseNode* wanted = getWantedItem();
    return wanted && wanted->findNodeAt(point) != nullptr;
}

bool GMiniGameHidden2Scene::onMouseMove(const vector2df& point) {
    // After the last find, mouse moves do nothing.
    if (m_currentIndex >= m_items.size()) return false;
    const bool hit = hitsWanted(point);
    // Acts only when the hover state changes. Entering the item starts one pass if the trail is
    // idle; leaving it starts nothing.
    if (hit != m_hovering) {
        if (hit && trailIdle()) startHintTrail(m_items[m_currentIndex], 1);
        m_hovering = hit;
    }
    return false;
}

bool GMiniGameHidden2Scene::onMouseDown(const vector2df& point) {
    // takesPlayClick runs first on every click, because in the briefing it switches to play and
    // swallows that click.
    if (!takesPlayClick() || !hitsWanted(point)) return false;
    // The index is valid here, because hitsWanted is true only while a wanted item exists.
    BaseNode* item = m_items[m_currentIndex];
    if (m_hintTrail) m_hintTrail->stop();
    playFoundEffect(item, m_foundNode);
    // The item is hidden, not removed, so the pointers in the order stay valid.
    item->setVisible(false);
    ++m_currentIndex;
    showNextItem();
    scenes::playCue(GSoundCueIds::get().ObjFound);
    return false;
}

bool GMiniGameHidden2Scene::onNodePressed(CEvent* event) {
    // The base class handles the menu button.
    if (GMiniGameScene::onNodePressed(event)) return true;
    if (!scenes::isNamed(scenes::eventNode(event), leafOf(HintButtonPath))) return false;
    scenes::playCue(GSoundCueIds::get().HOHint);
    if (m_currentIndex < m_items.size() && trailIdle())
        startHintTrail(m_items[m_currentIndex], HintButtonPasses);
    return true;
}

}  // namespace brasquel
