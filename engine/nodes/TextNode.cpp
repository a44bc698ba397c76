/*
 * Lays out a wide text and draws it as one quad per glyph. layoutText picks the display text
 * (translated when asked), splits it into line runs at line breaks and word-wrap points, trims
 * centred and justified lines, then calls buildGlyphQuads. buildGlyphQuads places each glyph and
 * builds one material per font page, along with a draw order sorted by material. Setters that
 * change content, size or wrapping lay out again; those that change only placement rebuild the
 * quads. renderClipped draws the quads in node space under a pixel-snapped world transform. The
 * caret services map between (line, column) and positions in Text.
 */
#include "engine/nodes/TextNode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/CLogger.h"
#include "engine/core/CharClasses.h"
#include "engine/io/CTextDictionary.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/ISceneHost.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/CQuadBatcher.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/render2d/CFont.h"

namespace oskel {

namespace {

// The characters cut from both ends of centred and justified lines.
bool isTrimmed(wchar_t c) {
    return c == CharSpace || c == CharTab || c == CharLineFeed || c == CharCarriageReturn;
}

// Halves round up: 2.5 gives 3, and -2.5 gives -2.
f32 roundToPixel(f32 value) { return std::floor(value + 0.5f); }

stringw sliceOf(const stringw& text, s32 begin, s32 length) {
    // A length of 0 or less gives an empty string.
    if (length <= 0) return stringw();
    return text.subString(static_cast<u32>(begin), length);
}

}  // namespace

TextNode::TextNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : BaseNode(context, parent, manager),
      m_material(makeNodeMaterial(ETW_CLAMP_TO_BORDER, true, true, 255)) {
    // Starts with one line, so line queries have something to read before the first layout.
    m_lines.emplace_back();
    // A text takes no pointer event itself, but passes them on to the controls it holds (a
    // caption's button); without the mouse category its whole subtree would never see one.
    addCategory(CategoryMouse);
}

// Drops the per-page materials the quads point at.
TextNode::~TextNode() { freeGlyphMaterials(); }

const CPropertyTable& TextNode::getPropertyTable() const {
    // Every row loads into its member without the setters, and loadProperties lays out once. Text
    // is saved after Font.
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        TPropertyTableBuilder<TextNode>(t)
            .field<&TextNode::m_kerning, &TextNode::setKerning>("Kerning").saved().loadedIntoMember()
            .field<&TextNode::m_fontSize, &TextNode::setFontSize>("FontSize")
                .saved(DefaultFontSize).loadedIntoMember()
            .field<&TextNode::m_hAlign, &TextNode::setTextHAlign>("TextHAlign")
                .saved(HAlignLeft).loadedIntoMember()
            .field<&TextNode::m_vAlign, &TextNode::setTextVAlign>("TextVAlign")
                .saved(VAlignTop).loadedIntoMember()
            .field<&TextNode::m_wordWrap, &TextNode::setWordWrap>("WordWrap").saved().loadedIntoMember()
            .field<&TextNode::m_text, &TextNode::setText, CWideTextBox>("Text")
                .saved().savedAfter("Font").loadedIntoMember()
            .field<&TextNode::m_font, &TextNode::setFont, CFontBox>("Font").saved().loadedIntoMember();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(TextNode, NodeTypeText, BaseNode)

// ---- Settings ----

void TextNode::setText(const stringw& text) {
    // The same text changes nothing. A new text clears the too-long flag, so it can warn again.
    if (text == m_text) return;
    m_text = text;
    m_cutNamed = false;
    layoutText();
}

void TextNode::setFontSize(f32 size) {
    m_fontSize = size;
    layoutText();
}

void TextNode::setWordWrap(bool wrap) {
    m_wordWrap = wrap;
    layoutText();
}

void TextNode::setFont(CFont* font) {
    if (font == m_font.get()) return;
    // Only the quads are rebuilt; the line runs stay those of the last layoutText.
    m_font.assign(font);
    buildGlyphQuads();
}

void TextNode::setTextHAlign(s32 align) {
    m_hAlign = align;
    buildGlyphQuads();
}

void TextNode::setTextVAlign(s32 align) {
    m_vAlign = align;
    buildGlyphQuads();
}

void TextNode::setKerning(const vector2df& kerning) {
    m_kerning = kerning;
    buildGlyphQuads();
}

void TextNode::setTranslated(bool translated) {
    // Switching translation changes the display text, so the whole layout runs again.
    if (translated == m_translated) return;
    m_translated = translated;
    layoutText();
}

const stringw& TextNode::getLine(u32 line) const {
    // An out-of-range line gets a reference to a static empty string.
    static const stringw empty;
    return line < m_lines.size() ? m_lines[line].text : empty;
}

// ---- Measures ----

f32 TextNode::getScale() const {
    // Without a font, the scale is 1. Otherwise the ratio is the size asked for over the font's
    // size; for example, 24 over 16 gives 1.5.
    if (!m_font) return 1.0f;
    // A font made for no size (0 or less) is drawn as it is.
    return m_font->OriginalSize > 0.0f ? m_fontSize / m_font->OriginalSize : 1.0f;
}

f32 TextNode::getLineHeight() const { return m_font ? getScale() * m_font->getLineHeight() : 0.0f; }

f32 TextNode::getLineStep() const {
    if (!m_font) return m_kerning.Y;
    // For example, height 30, scale 1.5, global kerning 2 and node kerning 0 give 30 + 1.5 * 2 =
    // 33. Without a font, only the node's vertical kerning is returned.
    return getLineHeight() + getScale() * (m_font->GlobalKerning.Y + m_kerning.Y);
}

// Every line counts a full step, the last one included.
f32 TextNode::getTextHeight() const { return static_cast<f32>(m_lines.size()) * getLineStep(); }

// The unscaled glyph width. It needs a font, and layoutText calls it only when one is set.
f32 TextNode::wrapAdvance(u32 character) const {
    vector2df size;
    m_font->getGlyphRect(size, character, false);
    return size.X;
}

f32 TextNode::lineWidth(const stringw& text) const {
    if (!m_font) return 0.0f;
    vector2df size;
    // Node kerning is passed to the font's measure, and the result is scaled.
    m_font->getTextDimension(size, text.c_str(), m_kerning);
    return getScale() * size.X;
}

f32 TextNode::getLineTop(s32 line) const {
    const s32 count = static_cast<s32>(m_lines.size());
    const f32 step = getLineStep();
    f32 top = 0.0f;
    // The block is one line height plus one step for each further line. With Bounds 100, 3 lines,
    // height 20 and step 24, the block is 68: centred top 16, bottom-aligned top 32. Other
    // alignments start at 0.
    if (m_vAlign == VAlignCenter || m_vAlign == VAlignBottom) {
        const f32 height =
            count >= 2 ? getLineHeight() + static_cast<f32>(count - 1) * step : getLineHeight();
        top = m_vAlign == VAlignCenter ? (getBounds().Y - height) * 0.5f : getBounds().Y - height;
    }
    // An out-of-range line gets the block's top.
    if (line >= 0 && line < count) return roundToPixel(top + static_cast<f32>(line) * step);
    return roundToPixel(top);
}

f32 TextNode::getLineLeft(s32 line) const {
    f32 left = 0.0f;
    // Only centred and right-aligned lines with a font and a valid index move. With Bounds 200 and
    // width 150, the left edge is 25 centred or 50 right-aligned. Left and justified lines start
    // at 0.
    if ((m_hAlign == HAlignCenter || m_hAlign == HAlignRight) && m_font && line >= 0 &&
        line < static_cast<s32>(m_lines.size())) {
        const f32 width = lineWidth(m_lines[static_cast<u32>(line)].text);
        left = m_hAlign == HAlignCenter ? (getBounds().X - width) * 0.5f : getBounds().X - width;
    }
    return roundToPixel(left);
}

// ---- Layout ----

CTextDictionary* TextNode::findDictionary() const {
    SceneManager* manager = getSceneManager();
    // Any missing link, from manager to host to dictionary, gives no dictionary.
    ISceneHost* host = manager ? manager->getHost() : nullptr;
    return host ? host->getTextDictionary() : nullptr;
}

void TextNode::layoutText() {
    // The layout always restarts from a single default line.
    m_lines.clear();
    m_lines.emplace_back();
    CTextDictionary* dictionary = m_translated ? findDictionary() : nullptr;
    // Text is shown as it is when not translated or when no dictionary is reachable.
    m_displayText = dictionary ? dictionary->translate(m_text) : m_text;

    // Wrapping needs a font, and it wraps at the Bounds width.
    const bool wrap = m_wordWrap && m_font;
    const f32 scale = getScale();
    const f32 width = getBounds().X;
    // Only the first MaxLaidOutLength characters are laid out. Each text is named in the log once,
    // through m_cutNamed.
    const u32 shown = m_displayText.size() < MaxLaidOutLength ? m_displayText.size() : MaxLaidOutLength;
    if (shown < m_displayText.size() && !m_cutNamed) {
        m_cutNamed = true;
        const std::string hint = quotedForLog(getNodeName().c_str()) + " (" +
                                 std::to_string(m_displayText.size()) + " characters, the first " +
                                 std::to_string(MaxLaidOutLength) + " laid out)";
        CLogger::instance().logHint("Text too long to lay out whole: its start shown", hint.c_str(),
                                    LogWarning);
    }
    const s32 length = static_cast<s32>(shown);
    // A line is first a run of the display text (rawStart, rawLength); its characters are copied
    // once the runs are known, so that the layout takes time in proportion to the text however
    // long its lines are.
    f32 x = 0.0f;
    // The line index of the last character before the latest space (0: no break point) and the
    // display position of that space.
    s32 breakIndex = 0;
    // With breakIndex, this records the latest space as a possible wrap point.
    s32 breakSource = 0;
    // A new line starts at a display position with a fresh pen and no break point.
    auto startLine = [&](s32 start) {
        SLine line;
        line.rawStart = start;
        line.shownStart = start;
        m_lines.push_back(line);
        x = 0.0f;
        breakIndex = 0;
    };

    for (s32 p = 0; p < length; ++p) {
        const wchar_t c = m_displayText[static_cast<u32>(p)];
        bool lineBreak = false;
        // CR followed by LF counts as one break. For "a\r\nb", p skips to the LF, and the next
        // line starts at 3.
        if (c == CharCarriageReturn) {
            lineBreak = true;
            if (p + 1 < length && m_displayText[static_cast<u32>(p + 1)] == CharLineFeed) ++p;
        } else if (c == CharLineFeed) {
            lineBreak = true;
        }
        if (lineBreak) {
            // A line break takes no room on its line: it ends the line however wide it is.
            m_lines.back().hardBreak = true;
            startLine(p + 1);
            continue;
        }
        // The pen moves by the scaled kerning plus the glyph width. It grows until a character
        // passes the width.
        if (wrap) {
            x += (m_kerning.X + wrapAdvance(static_cast<u32>(c))) * scale;
            if (x > width && breakIndex != 0) {
                // Back to the latest space: it and what follows it leave the line; the text after
                // the space is measured again on a new line.
                m_lines.back().rawLength = breakIndex + 1;
                // The loop's ++p then resumes at the character after the space.
                p = breakSource;
                startLine(p + 1);
                continue;
            }
        }
        SLine& line = m_lines.back();
        if (wrap && c == CharSpace) {
            // The column before the space. A space at column 1 gives 0, which counts as no break
            // point.
            breakIndex = line.rawLength - 1;
            breakSource = p;
        }
        ++line.rawLength;
    }
    // Each line's characters are copied once from its run.
    for (SLine& line : m_lines) line.text = sliceOf(m_displayText, line.rawStart, line.rawLength);

    // For example, a run "  ab " at 10 becomes "ab" with shownStart 12. rawStart stays, so the
    // caret mapping still knows the dropped blanks.
    if (m_hAlign == HAlignCenter || m_hAlign == HAlignJustify) {
        for (SLine& line : m_lines) {
            const s32 size = static_cast<s32>(line.text.size());
            s32 begin = 0;
            while (begin < size && isTrimmed(line.text[static_cast<u32>(begin)])) ++begin;
            s32 end = size;
            while (end > begin && isTrimmed(line.text[static_cast<u32>(end - 1)])) --end;
            line.text = sliceOf(line.text, begin, end - begin);
            line.shownStart = line.rawStart + begin;
        }
    }
    buildGlyphQuads();
}

void TextNode::freeGlyphMaterials() { m_materials.clear(); }

// Every quad, material, draw position and place is rebuilt from the current lines.
void TextNode::buildGlyphQuads() {
    freeGlyphMaterials();
    m_quads.clear();
    m_quadMaterials.clear();
    m_drawOrder.clear();
    for (SLine& line : m_lines) {
        line.firstQuad = 0;
        line.endPen = 0.0f;
        // Each character starts with no quad and pen 0, so caret queries work even without a font.
        line.places.assign(line.text.size(), SCharPlace{-1, 0.0f});
    }
    if (!m_font) return;
    // At most one quad a character: the lists grow once.
    size_t characters = 0;
    for (const SLine& line : m_lines) characters += line.text.size();
    m_quads.reserve(characters);
    m_quadMaterials.reserve(characters);

    const f32 scale = getScale();
    const f32 step = getLineStep();
    const f32 advanceExtra = m_font->GlobalKerning.X + m_kerning.X;
    // The first line's top is rounded, then each line moves down by the unrounded step.
    f32 y = getLineTop(0);
    for (u32 i = 0; i < m_lines.size(); ++i) {
        SLine& line = m_lines[i];
        f32 x = getLineLeft(static_cast<s32>(i));
        // The index in m_quads of the line's first quad, used by getCharIndexAt.
        line.firstQuad = static_cast<s32>(m_quads.size());

        // Justification: the free width goes to the spaces of every line but the last and those
        // that end at a line break.
        std::vector<f32> extras;
        // Only justified lines that are not last and not ended by a hard break are spread.
        if (m_hAlign == HAlignJustify && i + 1 < m_lines.size() && !line.hardBreak) {
            u32 spaces = 0;
            for (u32 k = 0; k < line.text.size(); ++k)
                if (line.text[k] == CharSpace) ++spaces;
            if (spaces > 0) {
                extras.reserve(spaces);
                const f32 free = getBounds().X - lineWidth(line.text);
                // The free width is split into rounded per-space amounts until it runs out, and
                // the last amount takes the rest. For 10 over 4 spaces: 3, 3, 3, 1. For 10 over 3
                // spaces: 3, 3, 3, with 1 left unspread.
                const f32 per = std::floor(free / static_cast<f32>(spaces) + 0.5f);
                f32 remaining = free;
                for (u32 s = 0; s < spaces; ++s) {
                    extras.push_back(per);
                    remaining -= per;
                    if (remaining <= 0.0f) {
                        extras.back() += remaining;
                        break;
                    }
                }
            }
        }
        u32 nextExtra = 0;

        const u32 count = line.text.size();
        for (u32 k = 0; k < count; ++k) {
            const u32 c = static_cast<u32>(line.text[k]);
            // The pen before the character, kept even when the character draws nothing.
            line.places[k].pen = x;
            const SFontGlyph* glyph = m_font->getGlyph(m_font->getGlyphIndex(c));
            CAtlasTexture* page = glyph ? m_font->getPage(glyph->page) : nullptr;
            ITexture* texture = page ? page->getTexture() : nullptr;
            // No glyph or no texture: no quad and no advance.
            if (!texture) continue;

            CTextureResource* resource = page->getTextureResource();
            u32 materialIndex = 0;
            // One material per distinct page texture, found by linear search and copied from the
            // node's base material.
            while (materialIndex < m_materials.size() &&
                   m_materials[materialIndex]->TextureLayer[0].Texture != resource)
                ++materialIndex;
            if (materialIndex == m_materials.size()) {
                auto material = std::make_unique<SMaterial>(m_material);
                material->TextureLayer[0].Texture = resource;
                m_materials.push_back(std::move(material));
            }

            // The glyph's box is in page texels; a page that is a region of a larger texture
            // starts at the region's origin.
            const dimension2di& size = texture->getSize();
            // A page size of 0 is taken as 1 to avoid dividing by zero.
            const f32 w = size.Width > 0 ? static_cast<f32>(size.Width) : 1.0f;
            const f32 h = size.Height > 0 ? static_cast<f32>(size.Height) : 1.0f;
            const SAtlasCoords& region = page->getTextureCoords();
            const f32 originX = region.left * w;
            const f32 originY = region.top * h;
            // Half a texel is added on every side. For example, region left 0.5, width 256 and x0
            // 10 give u = 137.5 / 256.
            const f32 uL = (originX + glyph->x0 - 0.5f) / w;
            const f32 vT = (originY + glyph->y0 - 0.5f) / h;
            const f32 uR = (originX + glyph->x1 + 0.5f) / w;
            const f32 vB = (originY + glyph->y1 + 0.5f) / h;

            x += scale * glyph->before.X;
            const f32 left = x;
            const f32 top = y + scale * glyph->before.Y;
            const f32 right = left + scale * glyph->width;
            const f32 bottom = top + scale * glyph->height;
            // Pair kerning with the next character; the last character has none.
            const s32 kern =
                k + 1 < count ? m_font->getKerning(c, static_cast<u32>(line.text[k + 1])) : 0;
            // The advance scales the glyph's after-offset, width, global and node kerning, and
            // pair kerning together.
            x += scale * (glyph->after.X + glyph->width + advanceExtra + static_cast<f32>(kern));
            // Each space takes the next justification share until the shares run out.
            if (c == CharSpace && m_hAlign == HAlignJustify && nextExtra < extras.size())
                x += extras[nextExtra++];

            SQuad quad;
            quad.Material = m_materials[materialIndex].get();
            const SColor white(0xffffffffu);
            // The quad grows half a pixel on each side, matching the half texel in the texture
            // coordinates. The white colour is replaced in renderClipped.
            quad.Corners[0] = S2DVertex(left - 0.5f, top - 0.5f, 0.0f, white, uL, vT);
            quad.Corners[1] = S2DVertex(right + 0.5f, top - 0.5f, 0.0f, white, uR, vT);
            quad.Corners[2] = S2DVertex(right + 0.5f, bottom + 0.5f, 0.0f, white, uR, vB);
            quad.Corners[3] = S2DVertex(left - 0.5f, bottom + 0.5f, 0.0f, white, uL, vB);
            line.places[k].quad = static_cast<s32>(m_quads.size());
            m_quads.push_back(quad);
            m_quadMaterials.push_back(materialIndex);
        }
        // Where the pen ends after the line's last glyph.
        line.endPen = x;
        y += step;
    }

    // One batch per material: the quads of one texture together.
    m_drawOrder.resize(m_quads.size());
    for (u32 i = 0; i < m_drawOrder.size(); ++i) m_drawOrder[i] = i;
    // The stable sort keeps line order within each material; for example, materials 0, 1, 0 give
    // the order 0, 2, 1.
    std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(),
                     [this](u32 a, u32 b) { return m_quadMaterials[a] < m_quadMaterials[b]; });
}

// ---- Drawing ----

void TextNode::render(DrawList& list) {
    if (!isVisible()) return;
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    // Queues nothing without a font, without text or at alpha 0; the key is always 0. Children
    // render regardless.
    if (m_font && !m_text.empty() && (getAbsoluteColor() >> 24) != 0)
        list.push_back(SDrawItem{this, getDepth(), 0});
    for (BaseNode* child : getChildren()) child->render(list);
}

void TextNode::renderClipped(IVideoDriver* driver, const rectf* clip) {
    if (!driver) return;
    CQuadBatcher* batcher = driver->getQuadBatcher();
    // Quads already batched are drawn first, under the world transform they were added with.
    if (batcher) batcher->flush();

    // Whole pixels, so that glyph texels land on screen pixels.
    matrix4 world = getAbsoluteTransform();
    // The translation is rounded to whole pixels and Z is zeroed.
    world[12] = std::floor(world[12] + 0.5f);
    world[13] = std::floor(world[13] + 0.5f);
    world[14] = 0.0f;
    driver->setTransform(ETS_WORLD, world);

    if (clip) {
        // A transform without an inverse (a scale of 0) maps the rectangle to the origin.
        matrix4 inverse;
        // Zeroing the inverse maps both clip corners to the origin.
        if (!world.getInverse(inverse))
            for (u32 i = 0; i < 16; ++i) inverse[i] = 0.0f;
        vector3df a(clip->UpperLeftCorner.X, clip->UpperLeftCorner.Y, 0.0f);
        vector3df b(clip->LowerRightCorner.X, clip->LowerRightCorner.Y, 0.0f);
        inverse.transformVect(a);
        inverse.transformVect(b);
        // A mirroring transform swaps the corners.
        const f32 x0 = std::min(a.X, b.X), x1 = std::max(a.X, b.X);
        const f32 y0 = std::min(a.Y, b.Y), y1 = std::max(a.Y, b.Y);
        setClipRectangle(driver, x0, y0, x1, y1);
    }

    const SColor color(getAbsoluteColor());
    if (batcher) {
        for (u32 index : m_drawOrder) {
            SQuad& quad = m_quads[index];
            // The glyph quads take the absolute colour at draw time.
            for (S2DVertex& corner : quad.Corners) corner.Color = color;
            batcher->addQuad(&quad);
        }
        // Flushing here draws them under this node's transform, before the world transform is
        // reset.
        batcher->flush();
    }

    // A default-constructed matrix restores the world transform for later batches.
    driver->setTransform(ETS_WORLD, matrix4());
    if (clip) clearClipRectangle(driver);
}

bool TextNode::hitTest(const vector2df& point) const {
    // A hit is any point in the Bounds, whether or not a glyph is under it.
    return isVisible() && isPointInBounds(point);
}

// ---- Caret services ----

rectf TextNode::getGlyphRect(s32 index) const {
    // Rectangles are in node space and include the half-pixel padding.
    if (index >= 0 && static_cast<size_t>(index) < m_quads.size()) {
        const SQuad& quad = m_quads[static_cast<size_t>(index)];
        return rectf(quad.Corners[0].Pos.X, quad.Corners[0].Pos.Y, quad.Corners[2].Pos.X,
                     quad.Corners[2].Pos.Y);
    }
    // An invalid index gets a zero-width rectangle at the first line's start.
    const f32 left = getLineLeft(0);
    const f32 top = getLineTop(0);
    return rectf(left, top, left, top);
}

rectf TextNode::getCharRect(s32 line, s32 column) const {
    if (line < 0 || line >= static_cast<s32>(m_lines.size())) return getGlyphRect(-1);
    const SLine& l = m_lines[static_cast<u32>(line)];
    const f32 top = getLineTop(line);
    const f32 bottom = top + getLineHeight();
    const s32 count = static_cast<s32>(l.places.size());
    // Before the first character: a zero-width caret rectangle at the line's left edge.
    if (column < 0) {
        const f32 left = getLineLeft(line);
        return rectf(left, top, left, bottom);
    }
    if (column >= count) {
        // After the line's last glyph, at its right edge.
        f32 edge = getLineLeft(line);
        // The right edge of the last drawn glyph, or the line's left edge when none is drawn.
        for (s32 k = count - 1; k >= 0; --k) {
            const s32 quad = l.places[static_cast<u32>(k)].quad;
            if (quad >= 0) {
                edge = m_quads[static_cast<u32>(quad)].Corners[2].Pos.X;
                break;
            }
        }
        return rectf(edge, top, edge, bottom);
    }
    const SCharPlace& place = l.places[static_cast<u32>(column)];
    // A drawn glyph gives its quad's rectangle; a character without a quad gives a line-high caret
    // at its pen.
    if (place.quad >= 0) return getGlyphRect(place.quad);
    return rectf(place.pen, top, place.pen, bottom);
}

s32 TextNode::getCharIndexAt(const vector2df& point, s32& outLine, s32& outColumn) const {
    outLine = 0;
    outColumn = -1;
    // -1 with column -1 when nothing can be hit: no font, no line height, or a point above the
    // first line.
    if (!m_font || m_lines.empty()) return -1;
    const f32 height = getLineHeight();
    if (!(height > 0.0f)) return -1;
    const f32 step = getLineStep() > 0.0f ? getLineStep() : height;
    const f32 offset = point.Y - getLineTop(0);
    if (!(offset >= 0.0f)) return -1;
    const f32 index = std::floor(offset / step);
    const s32 lines = static_cast<s32>(m_lines.size());
    // A point below the last line gives the end of the last line and the count of all quads.
    if (!(index < static_cast<f32>(lines))) {
        // Below the last line: the end of the last line.
        outLine = lines - 1;
        outColumn = static_cast<s32>(m_lines.back().text.size()) - 1;
        return static_cast<s32>(m_quads.size());
    }
    const s32 lineIndex = static_cast<s32>(index);
    const SLine& line = m_lines[static_cast<u32>(lineIndex)];
    s32 column = -1;
    s32 passed = 0;
    for (u32 k = 0; k < line.places.size(); ++k) {
        const SCharPlace& place = line.places[k];
        f32 centre = place.pen;
        if (place.quad >= 0) {
            const SQuad& quad = m_quads[static_cast<u32>(place.quad)];
            centre = quad.Corners[0].Pos.X + (quad.Corners[2].Pos.X - quad.Corners[0].Pos.X) / 2.0f;
        }
        // The column is the last character whose centre lies left of the point; passed counts its
        // drawn glyphs.
        if (centre >= point.X) break;
        column = static_cast<s32>(k);
        if (place.quad >= 0) ++passed;
    }
    outLine = lineIndex;
    outColumn = column;
    // The index of the first quad after the point.
    return line.firstQuad + passed;
}

// Returns -1 when the dictionary changed the text, since layout positions then do not map onto
// Text.
s32 TextNode::sourcePosition(s32 line, s32 column) const {
    // The layout maps to Text only where the dictionary left the text as it is.
    if (m_displayText != m_text) return -1;
    if (line < 0 || line >= static_cast<s32>(m_lines.size())) return -1;
    const SLine& l = m_lines[static_cast<u32>(line)];
    // Columns 0 to the shown size map from shownStart; the shown size is the position just after
    // the last shown character.
    if (column >= 0 && column <= static_cast<s32>(l.text.size())) return l.shownStart + column;
    if (column == -1 && line > 0) {
        // The end of the previous line: where its line break (or the space a wrap dropped) is.
        const SLine& previous = m_lines[static_cast<u32>(line - 1)];
        // For example, a previous run at 0 with length 2 gives 2, the position of its break or
        // dropped space.
        return previous.rawStart + previous.rawLength;
    }
    return -1;
}

s32 TextNode::getCaretPosition(s32 line, s32 column) const {
    // Works only where Text is shown unchanged.
    if (m_displayText != m_text) return -1;
    if (line < 0 || line >= static_cast<s32>(m_lines.size())) return -1;
    const SLine& l = m_lines[static_cast<u32>(line)];
    const s32 shown = static_cast<s32>(l.text.size());
    // The column is clamped to the range from -1 to the last shown character, and the caret goes
    // after it. With shownStart 5, column 2 gives 8 and column -1 gives 5. The result is capped at
    // Text's length.
    const s32 c = std::max(-1, std::min(column, shown - 1));
    return std::min(l.shownStart + c + 1, static_cast<s32>(m_text.size()));
}

void TextNode::getCaretPlace(s32 position, s32& outLine, s32& outColumn) const {
    outLine = 0;
    outColumn = -1;
    if (m_lines.empty()) return;
    const s32 length = static_cast<s32>(m_displayText.size());
    // The position is clamped to the display text.
    position = std::max(0, std::min(position, length));
    // The last line that starts at or before the position: a position between two lines (in
    // a line break or the blank a wrap dropped) belongs to the end of the line before.
    s32 line = 0;
    for (s32 i = 0; i < static_cast<s32>(m_lines.size()); ++i)
        if (m_lines[static_cast<u32>(i)].rawStart <= position) line = i;
    const SLine& l = m_lines[static_cast<u32>(line)];
    const s32 shown = static_cast<s32>(l.text.size());
    outLine = line;
    outColumn = std::max(-1, std::min(position - l.shownStart - 1, shown - 1));
}

void TextNode::insertCharAt(wchar_t character, s32 line, s32 column) {
    // An unmappable place inserts nothing. m_text is written directly, so the too-long flag is not
    // cleared.
    const s32 position = sourcePosition(line, column);
    const s32 length = static_cast<s32>(m_text.size());
    if (position < 0 || position > length) return;
    stringw text = sliceOf(m_text, 0, position);
    text.append(character);
    text += sliceOf(m_text, position, length - position);
    m_text = text;
    layoutText();
}

void TextNode::removeCharAt(s32 line, s32 column) {
    const s32 position = sourcePosition(line, column);
    const s32 length = static_cast<s32>(m_text.size());
    // The end of the text has no character to remove.
    if (position < 0 || position >= length) return;
    s32 removed = 1;
    // A CR followed by LF is removed as one break, so no lone LF is left.
    if (m_text[static_cast<u32>(position)] == CharCarriageReturn && position + 1 < length &&
        m_text[static_cast<u32>(position + 1)] == CharLineFeed)
        removed = 2;
    stringw text = sliceOf(m_text, 0, position);
    text += sliceOf(m_text, position + removed, length - position - removed);
    m_text = text;
    layoutText();
}

// ---- Events and copies ----

bool TextNode::onSceneActivated(CEvent*) {
    // Lays out again once the scene is active, when its host's dictionary can be reached.
    layoutText();
    return false;
}

bool TextNode::onEvent36(CEvent*) {
    // Lays out again.
    layoutText();
    return false;
}

void TextNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    BaseNode::copyFrom(source, manager);
    const auto* other = dynamic_cast<const TextNode*>(source);
    // The material and translation flag are taken only from another TextNode.
    if (other && other != this) {
        m_material = other->m_material;
        m_translated = other->m_translated;
    }
    // Lays out for the copied state in every case.
    layoutText();
}

// ---- Properties ----

void TextNode::loadProperties(const CPropertySet* set) {
    if (!set) return;
    // A null set returns before anything loads.
    BaseNode::loadProperties(set);
    // The rows load into their members, which stand together: the layout follows them (and the
    // Bounds) once.
    layoutText();
}

}  // namespace oskel
