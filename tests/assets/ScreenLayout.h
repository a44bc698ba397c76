#pragma once

// What a frame of the game draws, measured as the engine draws it: every drawn node in drawing
// order with the part of the design screen it really covers (the glyphs of a text, the opaque
// pixels of a picture) and the rectangle it is cut to. The layout lints check texts, pointers
// and controls over it.

#include <string>
#include <vector>

#include "engine/core/OskelTypes.h"
#include "engine/scene/BaseNode.h"
#include "engine/video/CQuadBatcher.h"

namespace oskel {
class CFont;
class ITexture;
class SceneManager;
class TextNode;
}  // namespace oskel

namespace brasquel::test {

// The design screen every scene is laid out for.
inline constexpr oskel::f32 DesignWidth = 1024.0f;
inline constexpr oskel::f32 DesignHeight = 768.0f;
// A picture's pixel counts as drawn from this alpha on (soft shadows and glows stay below it).
inline constexpr oskel::u32 OpaqueAlpha = 128;

// One drawn node.
struct SDrawn {
    oskel::BaseNode* node = nullptr;
    // The glyphs of a text, the opaque pixels of a picture, on the screen; empty when nothing
    // shows.
    oskel::rectf rect{0.0f, 0.0f, 0.0f, 0.0f};
    // What the frame cuts it to (a clipping parent's rectangle; the screen fit's whole design
    // area otherwise).
    oskel::rectf clip{0.0f, 0.0f, DesignWidth, DesignHeight};
    bool text = false;
    // A frame drawn as its outline only: what lies inside it is not covered.
    bool outline = false;
    // A node that moves on its own (movers, effects, particles): it passes over whatever lies
    // in its way.
    bool moving = false;
    // A picture's textured quads, as drawn (kept by its node), and their texture.
    const oskel::SQuad* quads = nullptr;
    oskel::u32 quadCount = 0;
    const oskel::ITexture* texture = nullptr;
};

// What the manager's scenes draw in one frame, in drawing order: nested scene managers (the
// level layer) and clipping nodes opened up, as the manager draws them.
std::vector<SDrawn> collectDrawn(oskel::SceneManager* manager);

bool isEmpty(const oskel::rectf& rect);
bool overlaps(const oskel::rectf& a, const oskel::rectf& b, oskel::f32 by = 0.0f);
// Whether `inner` lies in `outer` shrunk by the margin on every side.
bool liesWithin(const oskel::rectf& inner, const oskel::rectf& outer, oskel::f32 margin = 0.0f);
oskel::rectf unite(const oskel::rectf& a, const oskel::rectf& b);
// "x 12..140 y 30..52 (128 x 22)"
std::string describe(const oskel::rectf& rect);

// The text's glyphs on the screen, as its quads are drawn (empty without a glyph).
oskel::rectf inkRect(const oskel::TextNode& text);
// Each of the text's glyphs on the screen, in the order they are drawn.
std::vector<oskel::rectf> glyphRects(const oskel::TextNode& text);
// The node's rectangle on the screen (its Bounds through its absolute transform).
oskel::rectf boundsRect(const oskel::BaseNode& node);
// The node's transform brought up to date with its parents'.
void updateTransformChain(oskel::BaseNode* node);

// The node's names from its scene's root down ("Scene/OkButton/Text"), without the template
// roots that controls keep their template's nodes in.
std::string nodePath(const oskel::BaseNode* node);
// The node named by a path of names from the root ("Scene/Panel/Text", each step one level
// down, template roots passed through); none when a step is missing.
oskel::BaseNode* nodeAtPath(oskel::BaseNode* root, const std::string& path);
// Every node below the root (template instances included) whose name is the name.
void collectNamed(oskel::BaseNode* root, const std::string& name,
                  std::vector<oskel::BaseNode*>& found);

// Whether the item draws an opaque pixel at the point, or anywhere in the rectangle (a picture
// through its texture; anything else by its rectangle).
bool isOpaqueAt(const SDrawn& item, const oskel::vector2df& point);
bool isOpaqueWithin(const SDrawn& item, const oskel::rectf& rect);

// The mean colour the item draws over the rectangle (its opaque texels there tinted by its
// colour, or a frame's fill); false when it draws nothing there or its texture cannot be read.
bool meanColourWithin(const SDrawn& item, const oskel::rectf& rect, oskel::SColorf& out);
// Whether the font's glyphs have a dark outline of their own (which keeps them legible on any
// ground).
bool hasDarkOutline(oskel::CFont& font);
// The contrast ratio of two colours by their relative luminance (1 to 21).
oskel::f32 contrastRatio(const oskel::SColorf& a, const oskel::SColorf& b);

// Whether the item is a picture something can stand on: it draws pixels of its own, at rest (not
// a text, a frame's outline or something moving on its own).
bool isStandingGround(const SDrawn& item);
// The topmost picture drawn before item `index` with an opaque pixel at the point: what a text
// or a picture stands on. -1 when only the background of the screen lies below.
int backdropOf(const std::vector<SDrawn>& drawn, size_t index, const oskel::vector2df& point);
// The panel a node is laid out on: the nearest of its ancestors that has a picture of its own
// (a direct child, or a node of its template) drawn before item `index` over the middle of the
// ancestor's Bounds; that picture's item, or -1 when no ancestor has one.
int panelOf(const std::vector<SDrawn>& drawn, size_t index);
// The point a text or a picture is placed by: the middle of its Bounds (of its drawn rectangle
// when it has no Bounds).
oskel::vector2df anchorOf(const SDrawn& item);

}  // namespace brasquel::test
