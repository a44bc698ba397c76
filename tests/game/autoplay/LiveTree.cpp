/*
 * Reads the running game's scene tree for autoplay: it finds the top scene through the scene
 * manager, resolves slash-separated name paths below a scene, searches by class and property, and
 * reports a node's kind, visibility, enabled state, text and window rectangle. Every lookup starts
 * from m_scenes, the manager given at construction; without one, getTopScene yields null and the
 * queries find nothing. describe gathers a node's facts, and regionRect and the dump reuse it, so
 * a report line shows the same rectangle a check measured. Dirty transforms are brought up to date
 * before any rectangle or point is read.
 */
#include "tests/game/autoplay/LiveTree.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/video/render2d/CAtlasTexture.h"

namespace brasquel::autoplay {

using namespace oskel;

namespace {

// Every slash ends a part and empty parts are kept, so "a//b" gives "a", "", "b" and "a/" gives
// "a", "", which lets findNodeBelow reject such paths; an empty path gives one empty part.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Only named nodes (name id not -1) get a line and a path segment; unnamed ones pass their path
// and depth through, so their named descendants print as children of the nearest named ancestor.
// The indent is 4 spaces plus 2 per level, e.g. 8 at depth 2.
void dumpNode(BaseNode* node, const std::string& path, int depth, std::ostringstream& out) {
    const bool named = node->getNameId() != -1;
    const std::string here = named ? (path.empty() ? std::string(node->getNodeName().c_str())
                                                   : path + "/" + node->getNodeName().c_str())
                                   : path;
    if (named) {
        const SNodeInfo info = CLiveTree::describe(node);
        out << std::string(static_cast<size_t>(depth) * 2 + 4, ' ') << here << " [" << info.kind
            << "]" << (info.visible ? " visible" : " hidden");
        if (info.isControl) out << (info.enabled ? " enabled" : " disabled");
        out << " " << rectText(info.rect);
        if (info.hasText) out << " text=" << quoteWord(info.text);
        out << "\n";
    }
    for (BaseNode* child : node->getChildren())
        dumpNode(child, here, named ? depth + 1 : depth, out);
}

}  // namespace

std::string rectText(const rectf& r) {
    char text[96];
    // %.0f rounds each coordinate to whole pixels: (10.4,20.6)-(110,60) prints as
    // "(10,21)-(110,60)".
    std::snprintf(
        text, sizeof text, "(%.0f,%.0f)-(%.0f,%.0f)", static_cast<double>(r.UpperLeftCorner.X),
        static_cast<double>(r.UpperLeftCorner.Y), static_cast<double>(r.LowerRightCorner.X),
        static_cast<double>(r.LowerRightCorner.Y));
    return text;
}

SceneNode* CLiveTree::getTopScene() const {
    return m_scenes ? m_scenes->getCurrentScene() : nullptr;
}

bool CLiveTree::isSwitchRunning() const { return m_scenes && !m_scenes->getTransitions().empty(); }

BaseNode* CLiveTree::findNode(const std::string& path) const {
    return findNodeBelow(getTopScene(), path);
}

SceneNode* CLiveTree::findScene(const std::string& className) const {
    auto isOfClass = [&](const BaseNode* node) {
        return node && toUtf8(node->getClassName().c_str()) == className;
    };
    // walked caps the walk down the previous-scene chain at MaxStackWalk steps, so a chain that
    // loops cannot hang the search.
    u32 walked = 0;
    for (SceneNode* scene = getTopScene(); scene && walked < SceneManager::MaxStackWalk;
         scene = scene->getPreviousScene(), ++walked)
        if (isOfClass(scene)) return scene;
    // Scenes that are children of the manager but off the stack are tried only after the whole
    // stack, and only when they convert to scene nodes.
    if (!m_scenes) return nullptr;
    for (BaseNode* child : m_scenes->getChildren())
        if (isOfClass(child) && asSceneNode(child)) return asSceneNode(child);
    return nullptr;
}

SceneNode* CLiveTree::sceneOf(const BaseNode* node) const {
    // Climbs until a node whose parent is the manager itself and returns it as the scene; a node
    // outside the manager's tree yields null.
    for (const BaseNode* n = node; n; n = n->getParent())
        if (n->getParent() == m_scenes) return asSceneNode(const_cast<BaseNode*>(n));
    return nullptr;
}

BaseNode* CLiveTree::findNodeBelow(SceneNode* scene, const std::string& path) {
    BaseNode* node = scene;
    if (!node || path.empty()) return nullptr;
    if (path == ".") return node;
    const std::vector<std::string> parts = splitPath(path);
    for (size_t i = 0; i < parts.size() && node; ++i) {
        // An empty part, from a doubled, leading or trailing slash, fails the whole path rather
        // than being skipped.
        if (parts[i].empty()) return nullptr;
        const s32 name = CNameId(parts[i].c_str()).getId();
        // The first part is searched with depth 0 and each later part with depth 1, which the
        // header documents as anywhere below the scene versus direct children only.
        const s32 depth = i == 0 ? 0 : 1;
        BaseNode* found = node->findChildByName(name, depth);
        // A control's template instance holds its pictures: a name not among its own children
        // is looked up among the instance's (a message box is a scene made of its template).
        ControlNode* control = ControlNode::asControlNode(node);
        if (!found && control && control->getTemplateInstance())
            found = control->getTemplateInstance()->findChildByName(name, depth);
        node = found;
    }
    return node;
}

bool CLiveTree::findNodeWithProperty(const std::string& className, const std::string& key,
                                     const std::string& value, std::string& seen) const {
    seen.clear();
    std::vector<BaseNode*> pending;
    if (BaseNode* top = getTopScene()) pending.push_back(top);
    while (!pending.empty()) {
        BaseNode* node = pending.back();
        pending.pop_back();
        // Children and the template instance are pushed before the node is checked, so the search
        // is depth-first but not in tree order; the first match returns at once and seen keeps
        // only values of nodes visited before it.
        for (BaseNode* child : node->getChildren()) pending.push_back(child);
        // A control's template instance holds its pictures (and what they spawn).
        if (ControlNode* control = ControlNode::asControlNode(node))
            if (BaseNode* instance = control->getTemplateInstance()) pending.push_back(instance);
        if (toUtf8(node->getClassName().c_str()) != className ||
            node->findPropertyIndex(key.c_str()) < 0)
            continue;
        const CRefPtr<IPropertyData> property = node->getPropertyByName(key.c_str());
        const std::string text = toUtf8(getPropertyTextW(property.get()).c_str());
        if (text == value) return true;
        seen += (seen.empty() ? "\"" : ", \"") + text + "\"";
    }
    return false;
}

bool CLiveTree::getPicture(const BaseNode* node, std::string& name) {
    // A non-sprite returns false with name untouched; a sprite without an atlas texture gives ""
    // and true.
    if (!node || !node->isKindOf(NodeTypeSprite)) return false;
    const CAtlasTexture* picture = static_cast<const SpriteNode*>(node)->getAtlasTexture();
    name = picture ? picture->getName().c_str() : "";
    return true;
}

bool CLiveTree::getText(const BaseNode* node, std::string& utf8) {
    if (!node || node->findPropertyIndex("Text") < 0) return false;
    const CRefPtr<IPropertyData> value = node->getPropertyByName("Text");
    utf8 = toUtf8(getPropertyTextW(value.get()).c_str());
    return true;
}

SNodeInfo CLiveTree::describe(BaseNode* node) {
    SNodeInfo info;
    if (!node) return info;
    info.kind = toUtf8(node->getClassName().c_str());
    // Visible only when the node and every ancestor are visible; the enabled walk below looks only
    // at ancestors that are controls, and a non-control leaves isControl and enabled false.
    info.visible = true;
    for (const BaseNode* n = node; n; n = n->getParent())
        info.visible = info.visible && n->isVisible();
    if (ControlNode* control = ControlNode::asControlNode(node)) {
        info.isControl = true;
        info.enabled = true;
        for (BaseNode* n = control; n; n = n->getParent())
            if (ControlNode* c = ControlNode::asControlNode(n))
                info.enabled = info.enabled && c->isEnabled();
    }
    info.hasText = getText(node, info.text);
    if (node->isTransformDirty()) node->updateAbsoluteTransform();
    info.rect = node->getAbsoluteBoundsRect();
    return info;
}

vector2df CLiveTree::windowPoint(BaseNode* node, const SWalkTarget& target) {
    if (!node) return vector2df(0, 0);
    if (node->isTransformDirty()) node->updateAbsoluteTransform();
    // Without a point the rectangle's centre is used: (400,200)-(520,240) gives (460,220).
    // Otherwise the target point is mapped from the node's own space and its z dropped.
    if (!target.hasPoint) return node->getAbsoluteBoundsRect().getCenter();
    const vector3df p = node->transformPoint(vector3df(target.x, target.y, 0.0f));
    return vector2df(p.X, p.Y);
}

bool CLiveTree::regionRect(const SWalkRegion& region, rectf& rect, std::string& error) const {
    if (!region.isArea) {
        BaseNode* node = findNode(region.path);
        if (!node) {
            error = "no node \"" + region.path + "\" below the top scene";
            return false;
        }
        rect = describe(node).rect;
        return true;
    }
    if (!m_scenes) {
        error = "no scene manager";
        return false;
    }
    if (m_scenes->isTransformDirty()) m_scenes->updateAbsoluteTransform();
    const vector3df a = m_scenes->transformPoint(vector3df(region.x1, region.y1, 0.0f));
    const vector3df b = m_scenes->transformPoint(vector3df(region.x2, region.y2, 0.0f));
    rect = rectf(a.X, a.Y, b.X, b.Y);
    // Orders the corners so a transform that flips an axis still yields a rectangle with positive
    // width and height.
    rect.repair();
    return true;
}

std::string CLiveTree::dump() const {
    std::ostringstream out;
    SceneNode* top = getTopScene();
    if (!top) {
        out << "  Top scene: none\n";
        return out.str();
    }
    out << "  Top scene: " << toUtf8(top->getClassName().c_str()) << " \""
        << top->getNodeName().c_str() << "\""
        << (isSwitchRunning() ? ", a switch is running" : ", no switch running") << "\n";
    out << "  Named nodes:\n";
    // Starting with an empty path makes the top scene's own name the first segment of every
    // printed path, unlike the paths findNode takes, which start below the scene.
    dumpNode(top, std::string(), 0, out);
    return out.str();
}

}  // namespace brasquel::autoplay
