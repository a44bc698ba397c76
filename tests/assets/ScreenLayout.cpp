/*
 * Flattens what a scene manager draws into a list of SDrawn items in draw order, each measured on
 * the screen by its text ink, its opaque texels or its node bounds, and offers the geometry,
 * lookup and colour queries that layout checks run on that list. collectDrawn renders the
 * manager's children into draw lists and recurses through nested scene managers and clipping
 * nodes. It hands every other node to measure, so an item's index in the list is its place in the
 * drawing order. backdropOf and panelOf rely on that order: they search only items with lower
 * indices, which are drawn beneath. The opaque boxes, texel copies and font answers are kept in
 * function-local static maps keyed by pointer, so each texture or font keeps the first answer
 * found for it for the life of the process.
 */
#include "tests/assets/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "engine/nodes/NineGridSpriteNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "engine/video/render2d/CFont.h"
#include "game/config/GNodeTypeIds.h"
#include "game/world/GRectangleNode.h"

namespace brasquel::test {

using namespace oskel;

namespace {

// An internal node of this name wraps a control's template nodes; nodePath, childNamed and
// layoutParentOf look through it as if it were not there.
constexpr const char* TemplateRootName = "TemplateRoot";

// The game's nodes that move on their own or flash over the scene.
constexpr s32 MovingTypes[] = {
    GameNodeTypePathMovableNode,   GameNodeTypeSpiralMovableNode, GameNodeTypeBaloonNode,
    GameNodeTypePicEffectNode,     GameNodeTypeShieldStarNode,    GameNodeTypeShieldEffectNode,
    GameNodeTypeHOHintParticlesNode, GameNodeTypeWeatherParticlesNode, GameNodeTypeLakeWaveNode,
    GameNodeTypeBirdNode,          GameNodeTypeCircularBirdNode,  GameNodeTypeCarNode,
    GameNodeTypePedestrianNode,    GameNodeTypeTextTrailNode,     GameNodeTypeFireworkNode};

// Walks up the whole parent chain, so a still sprite hanging anywhere under a particle system or a
// moving game node counts as moving.
bool isMoving(const BaseNode* node) {
    for (const BaseNode* at = node; at; at = at->getParent()) {
        if (at->isKindOf(NodeTypeParticleSystem)) return true;
        for (s32 type : MovingTypes)
            if (at->isKindOf(type)) return true;
    }
    return false;
}

// When a and b do not meet, the result is inverted (lower-right before upper-left); callers test
// it with isEmpty instead of using its size.
rectf intersect(const rectf& a, const rectf& b) {
    return rectf(std::max(a.UpperLeftCorner.X, b.UpperLeftCorner.X),
                 std::max(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y),
                 std::min(a.LowerRightCorner.X, b.LowerRightCorner.X),
                 std::min(a.LowerRightCorner.Y, b.LowerRightCorner.Y));
}

// Needs count of at least one, since points[0] seeds the box unconditionally.
rectf rectOfPoints(const vector2df* points, u32 count) {
    rectf r(points[0].X, points[0].Y, points[0].X, points[0].Y);
    for (u32 i = 1; i < count; ++i) {
        r.UpperLeftCorner.X = std::min(r.UpperLeftCorner.X, points[i].X);
        r.UpperLeftCorner.Y = std::min(r.UpperLeftCorner.Y, points[i].Y);
        r.LowerRightCorner.X = std::max(r.LowerRightCorner.X, points[i].X);
        r.LowerRightCorner.Y = std::max(r.LowerRightCorner.Y, points[i].Y);
    }
    return r;
}

// The opaque texels of a texture's texel rectangle, as a texel rectangle (empty when none):
// kept once found, since the same pictures are drawn many times.
struct STexelBox {
    // Half-open: the box covers texels x0..x1-1 and y0..y1-1.
    s32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
};

// Shrinks the rectangle from the left and right over full columns, then from the top and bottom
// over only the columns kept. For example, in 0..4 by 0..4 with only texel (2,1) opaque, left
// becomes 2, right 3, top 1 and bottom 2, giving the box {2,1,3,2}.
STexelBox opaqueTexels(const ITexture* texture, s32 x0, s32 y0, s32 x1, s32 y1) {
    static std::map<std::tuple<const ITexture*, s32, s32, s32, s32>, STexelBox> known;
    const auto key = std::make_tuple(texture, x0, y0, x1, y1);
    if (auto found = known.find(key); found != known.end()) return found->second;
    STexelBox box;
    // Negative coordinates count as transparent so they are never cast to huge unsigned values.
    auto opaque = [&](s32 x, s32 y) {
        return x >= 0 && y >= 0 &&
               texture->isPixelOpaque(static_cast<u32>(x), static_cast<u32>(y), OpaqueAlpha - 1);
    };
    auto columnHas = [&](s32 x) {
        for (s32 y = y0; y < y1; ++y)
            if (opaque(x, y)) return true;
        return false;
    };
    auto rowHas = [&](s32 y, s32 from, s32 to) {
        for (s32 x = from; x < to; ++x)
            if (opaque(x, y)) return true;
        return false;
    };
    s32 left = x0;
    while (left < x1 && !columnHas(left)) ++left;
    // When no column holds an opaque texel, the box stays empty; it is cached anyway, so the scan
    // is not repeated.
    if (left < x1) {
        s32 right = x1;
        while (right > left && !columnHas(right - 1)) --right;
        s32 top = y0;
        while (top < y1 && !rowHas(top, left, right)) ++top;
        s32 bottom = y1;
        while (bottom > top && !rowHas(bottom - 1, left, right)) --bottom;
        box = STexelBox{left, top, right, bottom, false};
    }
    known[key] = box;
    return box;
}

// How a textured quad drawn upright maps texels to the screen along each axis.
struct SQuadMap {
    f32 x0, x1, y0, y1;  // the screen edges of the quad's first and second corners
    f32 u0, u1, v0, v1;  // their texel coordinates
    // Set only by mapOf; the four mapping functions divide by the spans, so they mean something
    // only when this is true.
    bool upright = false;
    f32 screenX(f32 u) const { return x0 + (u - u0) / (u1 - u0) * (x1 - x0); }
    f32 screenY(f32 v) const { return y0 + (v - v0) / (v1 - v0) * (y1 - y0); }
    f32 texelU(f32 x) const { return u0 + (x - x0) / (x1 - x0) * (u1 - u0); }
    f32 texelV(f32 y) const { return v0 + (y - y0) / (y1 - y0) * (v1 - v0); }
};

// Takes corner 1 as the step along X and corner 3 as the step along Y from corner 0, scaling
// normalised texture coordinates by the texture size: on a 64-wide texture, TCoords.X of 0.25 and
// 0.5 give u0 16 and u1 32. A mirrored quad, with x1 below x0 or u1 below u0, still counts as
// upright.
SQuadMap mapOf(const SQuad& quad, const ITexture* texture) {
    const S2DVertex* c = quad.Corners;
    SQuadMap map{};
    // Without a texture, the map stays zeroed and not upright, so the quad counts whole.
    if (!texture) return map;
    const dimension2di& size = texture->getSize();
    const f32 w = static_cast<f32>(size.Width), h = static_cast<f32>(size.Height);
    map = SQuadMap{c[0].Pos.X, c[1].Pos.X, c[0].Pos.Y, c[3].Pos.Y,
                   c[0].TCoords.X * w, c[1].TCoords.X * w, c[0].TCoords.Y * h, c[3].TCoords.Y * h,
                   false};
    map.upright = c[0].Pos.Y == c[1].Pos.Y && c[0].Pos.X == c[3].Pos.X && map.x1 != map.x0 &&
                  map.y1 != map.y0 && map.u1 != map.u0 && map.v1 != map.v0;
    return map;
}

// The texel a coordinate falls in, and the end of a texel range that reaches a coordinate (texel
// edges a hair's breadth away count as reached).
s32 firstTexel(f32 value) { return static_cast<s32>(std::floor(value + 0.01f)); }
// The 0.01 slack absorbs float error at texel edges: firstTexel(2.995) is 3 and endTexel(3.005) is
// 3, so neither reaches into a neighbouring texel.
s32 endTexel(f32 value) { return static_cast<s32>(std::ceil(value - 0.01f)); }

// Bounds all four corners, so a turned quad gets the box around it.
rectf quadRect(const SQuad& quad) {
    vector2df points[4];
    for (u32 i = 0; i < 4; ++i) points[i] = vector2df(quad.Corners[i].Pos.X, quad.Corners[i].Pos.Y);
    return rectOfPoints(points, 4);
}

// The opaque texels of the part of a quad that lies in the screen rectangle, back on the
// screen (empty when none). A quad drawn turned counts whole.
rectf opaqueOfQuad(const SQuad& quad, const ITexture* texture, const rectf& within) {
    // Only the part of the quad inside within is examined, so a clip narrows which texels are
    // searched.
    const rectf whole = intersect(quadRect(quad), within);
    if (isEmpty(whole)) return rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const SQuadMap map = mapOf(quad, texture);
    if (!map.upright) return whole;
    const f32 ua = map.texelU(whole.UpperLeftCorner.X), ub = map.texelU(whole.LowerRightCorner.X);
    const f32 va = map.texelV(whole.UpperLeftCorner.Y), vb = map.texelV(whole.LowerRightCorner.Y);
    // Every texel the part touches (at least one along each axis).
    const s32 tx0 = firstTexel(std::min(ua, ub)), tx1 = std::max(tx0 + 1, endTexel(std::max(ua, ub)));
    const s32 ty0 = firstTexel(std::min(va, vb)), ty1 = std::max(ty0 + 1, endTexel(std::max(va, vb)));
    const STexelBox box = opaqueTexels(texture, tx0, ty0, tx1, ty1);
    if (box.empty) return rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // Texel edges go back to the screen through the same linear map; min and max restore the order
    // that a mirrored quad reverses.
    const f32 xa = map.screenX(static_cast<f32>(box.x0)), xb = map.screenX(static_cast<f32>(box.x1));
    const f32 ya = map.screenY(static_cast<f32>(box.y0)), yb = map.screenY(static_cast<f32>(box.y1));
    return rectf(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb));
}

// A rectangle larger than any screen, so that measure keeps each quad's whole opaque box uncut.
const rectf Everywhere(-1.0e6f, -1.0e6f, 1.0e6f, 1.0e6f);

ITexture* textureOf(CAtlasTexture* atlas) { return atlas ? atlas->getTexture() : nullptr; }

// Text is measured by its glyph ink, sprites and nine-grids by the opaque texels of their quads,
// and everything else by its absolute bounds. The clip in force is recorded but does not cut the
// rectangle.
SDrawn measure(BaseNode* node, const rectf& clip) {
    SDrawn item;
    item.node = node;
    item.clip = clip;
    item.moving = isMoving(node);
    if (node->isKindOf(NodeTypeText)) {
        item.text = true;
        item.rect = inkRect(*static_cast<TextNode*>(node));
    } else if (node->isKindOf(NodeTypeNineGridSprite)) {
        auto* grid = static_cast<NineGridSpriteNode*>(node);
        // The grid is refreshed before its quads are read.
        grid->updateGrid();
        item.texture = textureOf(grid->getAtlasTexture());
        // Points into the node's own quads, so the item is valid only while that node lives
        // unchanged.
        item.quads = &grid->getQuad(0);
        item.quadCount = NineGridSpriteNode::QuadCount;
    } else if (node->isKindOf(NodeTypeSprite)) {
        auto* sprite = static_cast<SpriteNode*>(node);
        item.texture = textureOf(sprite->getAtlasTexture());
        item.quads = &sprite->getQuad();
        item.quadCount = 1;
    } else if (node->isKindOf(GameNodeTypeRectangleNode)) {
        auto* frame = static_cast<GRectangleNode*>(node);
        const u32 alpha = node->getAbsoluteColor() >> 24;
        // Colour alphas are scaled by the node's absolute alpha: a fill alpha of 200 under a node
        // alpha of 128 gives 200*128/255 = 100.
        const u32 fill = (frame->FillColor >> 24) * alpha / 255;
        const u32 border = (frame->BorderColor >> 24) * alpha / 255;
        if (fill >= OpaqueAlpha || border >= OpaqueAlpha) item.rect = boundsRect(*node);
        // A see-through fill leaves only a frame showing; such an item is never standing ground
        // for backdrops or panels.
        item.outline = fill < OpaqueAlpha;
    } else {
        item.rect = boundsRect(*node);
    }
    // quadCount is zero except for sprites and nine-grids, so only they widen their rectangle by
    // their opaque texels here.
    for (u32 i = 0; i < item.quadCount; ++i)
        item.rect = unite(item.rect, opaqueOfQuad(item.quads[i], item.texture, Everywhere));
    return item;
}

// Declared ahead because collectChildren and collectItems call each other.
void collectItems(const DrawList& list, const rectf& clip, std::vector<SDrawn>& out);

// Each child renders into a fresh draw list; sorting is skipped when not asked for or when fewer
// than two entries leave nothing to order.
void collectChildren(BaseNode* node, bool sorted, const rectf& clip, std::vector<SDrawn>& out) {
    DrawList list;
    for (BaseNode* child : node->getChildren()) child->render(list);
    if (sorted && list.size() >= 2) sortDrawList(list);
    collectItems(list, clip, out);
}

void collectItems(const DrawList& list, const rectf& clip, std::vector<SDrawn>& out) {
    for (const SDrawItem& entry : list) {
        BaseNode* node = entry.node;
        // A nested scene manager's children are taken in with its own sort setting and the clip
        // already in force.
        if (node->isKindOf(NodeTypeSceneManager)) {
            auto* manager = static_cast<SceneManager*>(node);
            collectChildren(manager, manager->isSortEnabled(), clip, out);
        } else if (node->areChildrenClipped() && !node->isKindOf(NodeTypeText) &&
                   !node->isKindOf(NodeTypeSprite) && !node->isKindOf(NodeTypeNineGridSprite)) {
            // A clipping node draws its children in their tree order, cut to its rectangle.
            collectChildren(node, false, intersect(clip, boundsRect(*node)), out);
        } else {
            // Everything that is neither a manager nor a clipping container becomes one item,
            // appended in draw order.
            out.push_back(measure(node, clip));
        }
    }
}

}  // namespace

// Dirty transforms and colours are brought up to date first, so the bounds, quads and tints
// measured are current; the first clip is the design screen.
std::vector<SDrawn> collectDrawn(SceneManager* manager) {
    std::vector<SDrawn> out;
    if (!manager) return out;
    if (manager->isTransformDirty()) manager->updateAbsoluteTransform();
    if (manager->isColorDirty()) manager->updateAbsoluteColor();
    collectChildren(manager, manager->isSortEnabled(),
                    rectf(0.0f, 0.0f, DesignWidth, DesignHeight), out);
    return out;
}

// Written as negations so that a NaN edge also counts as empty, along with zero width or height.
bool isEmpty(const rectf& rect) {
    return !(rect.LowerRightCorner.X > rect.UpperLeftCorner.X) ||
           !(rect.LowerRightCorner.Y > rect.UpperLeftCorner.Y);
}

// The common part must be wider and taller than by: a over 0..10 and b over 8..20 share 2 units,
// which overlaps for a by of 1 but not for 2.
bool overlaps(const rectf& a, const rectf& b, f32 by) {
    if (isEmpty(a) || isEmpty(b)) return false;
    const rectf common = intersect(a, b);
    return common.LowerRightCorner.X - common.UpperLeftCorner.X > by &&
           common.LowerRightCorner.Y - common.UpperLeftCorner.Y > by;
}

// The margin shrinks outer on every side; a negative margin lets inner stick out by that much.
bool liesWithin(const rectf& inner, const rectf& outer, f32 margin) {
    return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X + margin &&
           inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y + margin &&
           inner.LowerRightCorner.X <= outer.LowerRightCorner.X - margin &&
           inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y - margin;
}

// An empty rectangle is neutral, so uniting with one returns the other unchanged.
rectf unite(const rectf& a, const rectf& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    return rectf(std::min(a.UpperLeftCorner.X, b.UpperLeftCorner.X),
                 std::min(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y),
                 std::max(a.LowerRightCorner.X, b.LowerRightCorner.X),
                 std::max(a.LowerRightCorner.Y, b.LowerRightCorner.Y));
}

// Rounds to whole units, as in "x 10..50 y 0..20 (40 x 20)"; the text is cut at 95 characters.
std::string describe(const rectf& rect) {
    char text[96];
    std::snprintf(text, sizeof text, "x %.0f..%.0f y %.0f..%.0f (%.0f x %.0f)",
                  rect.UpperLeftCorner.X, rect.LowerRightCorner.X, rect.UpperLeftCorner.Y,
                  rect.LowerRightCorner.Y, rect.LowerRightCorner.X - rect.UpperLeftCorner.X,
                  rect.LowerRightCorner.Y - rect.UpperLeftCorner.Y);
    return text;
}

std::vector<rectf> glyphRects(const TextNode& text) {
    std::vector<rectf> glyphs;
    // Drawn at the absolute transform with its translation on whole pixels; each quad reaches
    // half a texel beyond its glyph.
    matrix4 world = text.getAbsoluteTransform();
    // floor(v + 0.5) rounds halves up: 10.5 gives 11 and -10.5 gives -10.
    world[12] = std::floor(world[12] + 0.5f);
    world[13] = std::floor(world[13] + 0.5f);
    for (const SQuad& quad : text.getGlyphQuads()) {
        // Corners 0 and 2 are taken as opposite corners, and each is moved half a texel inward to
        // drop the quad's margin.
        const f32 left = quad.Corners[0].Pos.X + 0.5f, top = quad.Corners[0].Pos.Y + 0.5f;
        const f32 right = quad.Corners[2].Pos.X - 0.5f, bottom = quad.Corners[2].Pos.Y - 0.5f;
        vector2df points[4];
        u32 n = 0;
        for (const vector2df& corner : {vector2df(left, top), vector2df(right, top),
                                        vector2df(left, bottom), vector2df(right, bottom)}) {
            vector3df p(corner.X, corner.Y, 0.0f);
            world.transformVect(p);
            points[n++] = vector2df(p.X, p.Y);
        }
        // Each glyph is boxed after the transform, so turned text gets boxes wider than its
        // glyphs.
        glyphs.push_back(rectOfPoints(points, n));
    }
    return glyphs;
}

// The ink is the box around all glyph boxes; a text with no glyphs yields the empty rectangle.
rectf inkRect(const TextNode& text) {
    const std::vector<rectf> glyphs = glyphRects(text);
    if (glyphs.empty()) return rectf(0.0f, 0.0f, 0.0f, 0.0f);
    std::vector<vector2df> corners;
    corners.reserve(glyphs.size() * 2);
    for (const rectf& glyph : glyphs) {
        corners.push_back(glyph.UpperLeftCorner);
        corners.push_back(glyph.LowerRightCorner);
    }
    return rectOfPoints(corners.data(), static_cast<u32>(corners.size()));
}

rectf boundsRect(const BaseNode& node) { return node.getAbsoluteBoundsRect(); }

// Updates from the topmost ancestor down to the node, so each node is updated after its parent.
void updateTransformChain(BaseNode* node) {
    std::vector<BaseNode*> chain;
    for (BaseNode* at = node; at; at = at->getParent()) chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->updateAbsoluteTransform();
}

// The path leaves out the root and the direct child of the scene manager, and skips internal
// template roots. For Manager > Screen > TemplateRoot > Button, Button is kept, TemplateRoot is
// skipped and Screen stops the walk, giving "Button". An empty path falls back to the node's own
// name, or to "?" for null.
std::string nodePath(const BaseNode* node) {
    std::vector<std::string> names;
    for (const BaseNode* at = node; at && at->getParent(); at = at->getParent()) {
        if (at->getParent()->isKindOf(NodeTypeSceneManager)) break;
        if (at->getNodeName() == TemplateRootName && at->isInternal()) continue;
        names.push_back(at->getNodeName().c_str());
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path += (path.empty() ? "" : "/") + *it;
    return path.empty() ? std::string(node ? node->getNodeName().c_str() : "?") : path;
}

namespace {

// Returns the first match in child order, looking inside internal template roots as it goes, so a
// path never has to name them.
BaseNode* childNamed(BaseNode* parent, const std::string& name) {
    for (BaseNode* child : parent->getChildren()) {
        if (child->getNodeName() == name.c_str()) return child;
        if (child->isInternal() && child->getNodeName() == TemplateRootName)
            if (BaseNode* inner = childNamed(child, name)) return inner;
    }
    return nullptr;
}

}  // namespace

// Each slash-separated part is looked up among the children of the node found so far, starting
// from root's children: "Screen/Button" finds Screen, then Button under it. Once a part misses,
// the result is null.
BaseNode* nodeAtPath(BaseNode* root, const std::string& path) {
    BaseNode* at = root;
    size_t from = 0;
    while (at && from <= path.size()) {
        const size_t end = path.find('/', from);
        // A count of npos makes substr take the rest of the string as the last name.
        const std::string name = path.substr(from, end == std::string::npos ? end : end - from);
        at = childNamed(at, name);
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return at;
}

// Searches the whole subtree in pre-order, without testing root itself, and keeps every match.
void collectNamed(BaseNode* root, const std::string& name, std::vector<BaseNode*>& found) {
    for (BaseNode* child : root->getChildren()) {
        if (child->getNodeName() == name.c_str()) found.push_back(child);
        collectNamed(child, name, found);
    }
}

// The centre of the node's bounds, or of the measured rectangle when the bounds are empty: bounds
// 10..30 by 0..20 give (20, 10).
vector2df anchorOf(const SDrawn& item) {
    const rectf bounds = boundsRect(*item.node);
    const rectf& r = isEmpty(bounds) ? item.rect : bounds;
    return vector2df((r.UpperLeftCorner.X + r.LowerRightCorner.X) * 0.5f,
                     (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) * 0.5f);
}

bool isOpaqueWithin(const SDrawn& item, const rectf& rect) {
    if (!overlaps(item.rect, rect)) return false;
    // Items without quads, such as text, rectangles and plain nodes, count as opaque over their
    // whole rectangle.
    if (item.quadCount == 0) return true;
    for (u32 i = 0; i < item.quadCount; ++i)
        if (!isEmpty(opaqueOfQuad(item.quads[i], item.texture, rect))) return true;
    return false;
}

// Tests a one-unit square centred on the point.
bool isOpaqueAt(const SDrawn& item, const vector2df& point) {
    return isOpaqueWithin(item, rectf(point.X - 0.5f, point.Y - 0.5f, point.X + 0.5f, point.Y + 0.5f));
}

// Ground something can stand on: a filled, still, non-text item that has a rectangle.
bool isStandingGround(const SDrawn& item) {
    return !item.text && !item.outline && !item.moving && !isEmpty(item.rect);
}

int backdropOf(const std::vector<SDrawn>& drawn, size_t index, const vector2df& point) {
    // Counts down from index-1 to 0 and never runs for index 0, so the nearest item drawn beneath
    // wins.
    for (size_t i = index; i-- > 0;) {
        const SDrawn& below = drawn[i];
        if (isStandingGround(below) && isOpaqueAt(below, point)) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// The node a child hangs from for layout: a control's template nodes hang from the control.
const BaseNode* layoutParentOf(const BaseNode* node) {
    const BaseNode* parent = node->getParent();
    // A template node's layout parent is the control above the internal template root.
    if (parent && parent->isInternal() && parent->getNodeName() == TemplateRootName)
        return parent->getParent();
    return parent;
}

}  // namespace

// Climbs the layout parents up to, but not including, the scene manager. For each holder with
// bounds, it returns the latest item drawn before index that is standing ground, hangs directly
// from that holder and is opaque at the holder's centre. The nearest holder with such a picture
// wins, and -1 means none. index must be within drawn.
int panelOf(const std::vector<SDrawn>& drawn, size_t index) {
    for (const BaseNode* holder = layoutParentOf(drawn[index].node); holder;
         holder = layoutParentOf(holder)) {
        if (holder->isKindOf(NodeTypeSceneManager)) break;
        const rectf bounds = boundsRect(*holder);
        if (isEmpty(bounds)) continue;
        const vector2df middle((bounds.UpperLeftCorner.X + bounds.LowerRightCorner.X) * 0.5f,
                               (bounds.UpperLeftCorner.Y + bounds.LowerRightCorner.Y) * 0.5f);
        for (size_t i = index; i-- > 0;) {
            const SDrawn& picture = drawn[i];
            if (isStandingGround(picture) && layoutParentOf(picture.node) == holder &&
                isOpaqueAt(picture, middle)) return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

// The texels of a 32-bit texture, read once; none for another format.
struct STexels {
    const u32* pixels = nullptr;
    u32 pitch = 0;  // in pixels
    s32 width = 0, height = 0;
};

// Only A8R8G8B8 textures are read. The locked pixels are copied once per texture pointer, and a
// failed lock is cached as an empty copy, so it is not retried.
STexels texelsOf(const ITexture* texture) {
    static std::map<const ITexture*, std::vector<u32>> copies;
    STexels out;
    if (!texture || texture->getColorFormat() != ECF_A8R8G8B8) return out;
    auto found = copies.find(texture);
    if (found == copies.end()) {
        auto* writable = const_cast<ITexture*>(texture);
        const void* data = writable->lock(true);
        std::vector<u32> copy;
        if (data) {
            const dimension2di& size = texture->getSize();
            // getPitch counts bytes per row; dividing by 4 gives whole 32-bit texels.
            const u32 pitch = texture->getPitch() / 4;
            copy.assign(static_cast<const u32*>(data),
                        static_cast<const u32*>(data) + static_cast<size_t>(pitch) * static_cast<size_t>(size.Height));
            writable->unlock();
        }
        found = copies.emplace(texture, std::move(copy)).first;
    }
    if (found->second.empty()) return out;
    out.pixels = found->second.data();
    out.pitch = texture->getPitch() / 4;
    out.width = texture->getSize().Width;
    out.height = texture->getSize().Height;
    return out;
}

// Turns an sRGB channel in 0..1 into linear light, with channel(0) 0 and channel(1) 1.
f32 channel(f32 c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

f32 luminance(const SColorf& c) {
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

}  // namespace

// Symmetric in a and b, and ranges from 1 for equal colours to 21 for white against black: (1 +
// 0.05) / (0 + 0.05).
f32 contrastRatio(const SColorf& a, const SColorf& b) {
    const f32 la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A rectangle node answers with its tinted fill whatever the rectangle. Any other item averages
// the fully opaque texels of its upright quads inside rect, tinted by the node colour, and answers
// false when it finds none or its texture is not readable.
bool meanColourWithin(const SDrawn& item, const rectf& rect, SColorf& out) {
    const SColorf tint(SColor(item.node->getAbsoluteColor()));
    if (item.node->isKindOf(GameNodeTypeRectangleNode)) {
        const SColorf fill(SColor(static_cast<const GRectangleNode*>(item.node)->FillColor));
        out = SColorf(fill.r * tint.r, fill.g * tint.g, fill.b * tint.b, 1.0f);
        return true;
    }
    const STexels texels = texelsOf(item.texture);
    if (!texels.pixels || item.quadCount == 0) return false;
    f64 r = 0.0, g = 0.0, b = 0.0;
    u64 count = 0;
    for (u32 q = 0; q < item.quadCount; ++q) {
        const rectf part = intersect(quadRect(item.quads[q]), rect);
        if (isEmpty(part)) continue;
        const SQuadMap map = mapOf(item.quads[q], item.texture);
        if (!map.upright) continue;
        const f32 ua = map.texelU(part.UpperLeftCorner.X), ub = map.texelU(part.LowerRightCorner.X);
        const f32 va = map.texelV(part.UpperLeftCorner.Y), vb = map.texelV(part.LowerRightCorner.Y);
        // Texel ranges are clamped to the texture, so a quad reaching past its edge reads nothing
        // outside the copy.
        const s32 x0 = std::max(0, firstTexel(std::min(ua, ub)));
        const s32 x1 = std::min(texels.width, endTexel(std::max(ua, ub)));
        const s32 y0 = std::max(0, firstTexel(std::min(va, vb)));
        const s32 y1 = std::min(texels.height, endTexel(std::max(va, vb)));
        for (s32 y = y0; y < y1; ++y)
            for (s32 x = x0; x < x1; ++x) {
                const SColor texel(texels.pixels[static_cast<size_t>(y) * texels.pitch +
                                                 static_cast<size_t>(x)]);
                if (texel.getAlpha() < OpaqueAlpha) continue;
                r += texel.getRed();
                g += texel.getGreen();
                b += texel.getBlue();
                ++count;
            }
    }
    if (count == 0) return false;
    // Divides the summed 0..255 channels by 255 times the count to give a mean in 0..1.
    const f64 n = 255.0 * static_cast<f64>(count);
    out = SColorf(static_cast<f32>(r / n) * tint.r, static_cast<f32>(g / n) * tint.g,
                  static_cast<f32>(b / n) * tint.b, 1.0f);
    return true;
}

// Judged once per font pointer from the opaque texels of all its pages together; a page that
// cannot be read adds nothing.
bool hasDarkOutline(CFont& font) {
    static std::map<const CFont*, bool> known;
    if (auto found = known.find(&font); found != known.end()) return found->second;
    u64 opaque = 0, dark = 0;
    for (u32 p = 0; p < font.getPageCount(); ++p) {
        CAtlasTexture* page = font.getPage(static_cast<s32>(p));
        const STexels texels = texelsOf(page ? page->getTexture() : nullptr);
        for (s32 i = 0; texels.pixels && i < texels.width * texels.height; ++i) {
            const SColor texel(texels.pixels[static_cast<size_t>(i / texels.width) * texels.pitch +
                                             static_cast<size_t>(i % texels.width)]);
            if (texel.getAlpha() < OpaqueAlpha) continue;
            ++opaque;
            // A texel is dark when its channels sum below 240, an average under 80.
            if (texel.getRed() + texel.getGreen() + texel.getBlue() < 3 * 80) ++dark;
        }
    }
    // An outlined face has a good share of dark texels around its white fill.
    const bool outlined = opaque > 0 && dark * 5 > opaque;
    known[&font] = outlined;
    return outlined;
}

}  // namespace brasquel::test
