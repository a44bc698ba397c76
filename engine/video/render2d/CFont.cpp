/*
 * Implements the lookups and text measurement shared by fonts, and the bitmap font's loading.
 * loadGlyphs reads a font file's elements into the page list, the glyph array, the
 * character-to-glyph map and the kerning map. It leaves out any glyph or pair with a number out of
 * range and reports them in one warning through SFontDamage. It then picks the default glyph and
 * the line height. getGlyphIndex, getGlyph and getKerning serve getGlyphRect and getTextDimension,
 * which measure in unscaled font pixels.
 */
#include "engine/video/render2d/CFont.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"

namespace oskel {

namespace {

// True only for a finite value from low up to MaxGlyphExtent, so NaN, infinities and, say, 20000
// all fail.
bool withinExtent(f32 value, f32 low) {
    return std::isfinite(value) && value >= low && value <= CFont::MaxGlyphExtent;
}

bool isOffset(f32 value) { return withinExtent(value, -CFont::MaxGlyphExtent); }

// The numbers of a font file out of their range: how many, and the first element that held one
// with its attributes, for the file's one warning.
struct SFontDamage {
    u32 glyphs = 0;
    u32 pairs = 0;
    bool settings = false;
    std::string first;

    // Counts every damaged element but records only the first one's name and all its attributes,
    // so the warning shows a single example however many there are.
    void note(u32& count, const char* element, CXmlReader* reader) {
        ++count;
        if (!first.empty()) return;
        first = element;
        for (u32 i = 0; i < reader->getAttributeCount(); ++i) {
            first += " " + toUtf8(reader->getAttributeName(static_cast<s32>(i)).c_str()) + "=";
            first += quotedForLog(toUtf8(reader->getAttributeValue(static_cast<s32>(i)).c_str()));
        }
    }
    // Writes nothing when no glyph, pair or setting was damaged.
    void log(const stringc& file) const {
        if (!glyphs && !pairs && !settings) return;
        std::string hint = file.c_str();
        hint += ": " + std::to_string(glyphs) + " glyphs, " + std::to_string(pairs) +
                " kerning pairs left out";
        if (settings) hint += ", a setting out of range given its default";
        if (!first.empty()) hint += "; the first: " + first;
        CLogger::instance().logHint("Font numbers out of range", hint.c_str(), LogWarning);
    }
};

}  // namespace

CFont::CFont(const CCreationContext& context) : CResource(context) { setSharingFlags(ERF_SHARED); }

CFont::~CFont() { clearTables(); }

// Pages can be null after a Texture element that failed to load, hence the check; the kerning map
// is left for the caller to clear.
void CFont::clearTables() {
    for (u32 i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]) m_pages[i]->drop();
    m_pages.clear();
    m_glyphs.clear();
    m_characters.clear();
}

void CFont::saveProperties(CPropertySet* set) const {
    if (!set) return;
    // Only values that differ from the defaults are written.
    if (GlobalKerning.X != 0.0f || GlobalKerning.Y != 0.0f) set->addVector2d("GlobalKerning", GlobalKerning);
    if (OriginalSize != DefaultOriginalSize) set->addFloat("OriginalSize", OriginalSize);
}

void CFont::loadProperties(const CPropertySet* set) {
    if (!set) return;
    if (set->getPropertyIndex("GlobalKerning") >= 0)
        GlobalKerning = unboxPropertyVector2d(set->getProperty("GlobalKerning").get());
    if (set->getPropertyIndex("OriginalSize") >= 0)
        OriginalSize = unboxPropertyFloat(set->getProperty("OriginalSize").get());
}

s32 CFont::getGlyphIndex(u32 character) const {
    auto found = m_characters.find(character);
    // A character without its own glyph gets m_defaultGlyph, which indexes nothing in a font
    // without glyphs; getGlyph then returns null.
    return found != m_characters.end() ? found->second : m_defaultGlyph;
}

s32 CFont::getKerning(u32 first, u32 second) const {
    auto found = m_kerning.find(std::make_pair(first, second));
    return found != m_kerning.end() ? found->second : 0;
}

void CFont::getGlyphRect(vector2df& out, u32 character, bool sizeOnly) const {
    const SFontGlyph* glyph = getGlyph(getGlyphIndex(character));
    if (!glyph) {
        out.set(0.0f, 0.0f);
        return;
    }
    out.set(glyph->width, glyph->height);
    // The advance: for example width 8, before 1, after 2 and global kerning 0.5 give 11.5.
    if (!sizeOnly) out.X = glyph->width + (glyph->after.X + glyph->before.X + GlobalKerning.X);
}

void CFont::getTextDimension(vector2df& out, const wchar_t* text, const vector2df& extraSpacing) const {
    out.set(0.0f, 0.0f);
    if (m_glyphs.empty()) return;  // nothing to measure with
    // hx is added after every glyph and taken off once at each line end, so it only spaces
    // neighbouring glyphs: two advances of 10 with hx 2 give 10+2+10+2-2 = 22.
    const f32 hx = GlobalKerning.X + extraSpacing.X;
    const f32 vy = GlobalKerning.Y + extraSpacing.Y;
    f32 width = 0.0f;
    // Height starts at one line, and each line end adds vy plus a line: "a\nb" with line height 16
    // and vy 0 is 32 tall.
    f32 height = m_lineHeight;
    f32 lineWidth = 0.0f;
    u32 glyphCount = 0;
    for (const wchar_t* p = text ? text : L""; *p; ++p) {
        const u32 c = static_cast<u32>(*p);
        if (c == 13 || c == 10) {
            if (c == 13 && p[1] == 10) ++p;  // CR LF is one line end
            height += vy + m_lineHeight;
            if (glyphCount != 0) lineWidth -= hx;
            width = std::max(width, lineWidth);
            lineWidth = 0.0f;
            glyphCount = 0;
            continue;
        }
        const SFontGlyph* glyph = getGlyph(getGlyphIndex(c));
        // Characters with no glyph add no width and do not count toward glyphCount.
        if (!glyph) continue;
        lineWidth += glyph->before.X + glyph->width + glyph->after.X + hx;
        // The pair is looked up with whatever character follows, a line break included.
        if (p[1]) lineWidth += static_cast<f32>(getKerning(c, static_cast<u32>(p[1])));
        ++glyphCount;
    }
    if (glyphCount != 0) lineWidth -= hx;
    width = std::max(width, lineWidth);
    out.set(width, height);
}

void CBitmapFont::loadGlyphs(CXmlReader* reader, u32) {
    clearTables();
    m_kerning.clear();
    if (!reader) return;
    IContentManager* manager = getContentManager();
    SFontDamage damage;
    while (reader->read()) {
        if (reader->getNodeType() != XmlNodeElement) continue;
        const stringw& name = reader->getNodeName();
        if (name == L"Properties") {
            CRefPtr<CPropertySet> set = makeRef<CPropertySet>(manager);
            set->readXml(reader, true, L"Properties");
            loadProperties(set.get());
            // 0 is allowed and means unscaled text; any other value outside 1 to 16384 falls back
            // to 14.
            if (OriginalSize != 0.0f && !withinExtent(OriginalSize, MinOriginalSize)) {
                OriginalSize = DefaultOriginalSize;
                damage.settings = true;
            }
            if (!isOffset(GlobalKerning.X) || !isOffset(GlobalKerning.Y)) {
                GlobalKerning.set(0.0f, 0.0f);
                damage.settings = true;
            }
        } else if (name == L"Texture") {
            const stringc file = narrowLowBytes(reader->getAttributeValue(L"Filename").c_str());
            CResource* content = manager && !file.empty()
                                     ? manager->getContentByPath(TypeCodeAtlasTexture, file, true)
                                     : nullptr;
            CAtlasTexture* page = dynamic_cast<CAtlasTexture*>(content);
            if (content && !page) content->drop();
            // A null entry is still pushed so that glyph page indices keep matching the order of
            // the Texture elements.
            m_pages.push_back(page);  // kept even when empty
        } else if (name == L"c") {
            SFontGlyph glyph;
            f32 numbers[4];
            scanAtlasNumbers(reader->getAttributeValue(L"r").c_str(), numbers, 4);
            glyph.x0 = numbers[0];
            glyph.y0 = numbers[1];
            glyph.x1 = numbers[2];
            glyph.y1 = numbers[3];
            scanAtlasNumbers(reader->getAttributeValue(L"b").c_str(), numbers, 2);
            glyph.before.set(numbers[0], numbers[1]);
            scanAtlasNumbers(reader->getAttributeValue(L"a").c_str(), numbers, 2);
            glyph.after.set(numbers[0], numbers[1]);
            const f32 page = reader->getAttributeValueAsFloat(L"i", 0.0f);
            // A fraction truncates toward zero, and a value out of s32 range becomes -1, which
            // getPage rejects.
            glyph.page = page > -2147483520.0f && page < 2147483520.0f ? static_cast<s32>(page) : -1;
            glyph.width = glyph.x1 - glyph.x0;
            glyph.height = glyph.y1 - glyph.y0;
            // One damaged number (an advance of 1e39) would leave every text it is in unmeasurable.
            if (!withinExtent(glyph.x0, 0.0f) || !withinExtent(glyph.y0, 0.0f) ||
                !withinExtent(glyph.x1, glyph.x0) || !withinExtent(glyph.y1, glyph.y0) ||
                !isOffset(glyph.before.X) || !isOffset(glyph.before.Y) ||
                !isOffset(glyph.after.X) || !isOffset(glyph.after.Y)) {
                // The left-out glyph gets no character entry, so its character falls back to the
                // default glyph.
                damage.note(damage.glyphs, "c", reader);
                continue;
            }
            const stringw& character = reader->getAttributeValue(L"c");
            // Only the first wide character of "c" is used, and an empty attribute maps to code 0.
            // For a duplicate character, emplace keeps the first mapping, while the later glyph is
            // still appended to m_glyphs.
            const u32 code = character.empty() ? 0u : static_cast<u32>(character[0]);
            m_characters.emplace(code, static_cast<s32>(m_glyphs.size()));
            m_glyphs.push_back(glyph);
        } else if (name == L"k") {
            const stringw& pair = reader->getAttributeValue(L"c");
            // A kerning entry needs exactly two characters; a later entry for the same pair
            // overwrites the earlier one.
            if (pair.size() != 2) continue;
            const s32 kerning = reader->getAttributeValueAsInt(L"k", 0);
            if (!isOffset(static_cast<f32>(kerning))) {
                damage.note(damage.pairs, "k", reader);
                continue;
            }
            m_kerning[std::make_pair(static_cast<u32>(pair[0]), static_cast<u32>(pair[1]))] =
                kerning;
        }
    }
    damage.log(getName());
    auto space = m_characters.find(32);
    // The space's glyph becomes the default if the font has one, otherwise index 0, which names no
    // glyph in an empty font.
    m_defaultGlyph = space != m_characters.end() ? space->second : 0;
    m_lineHeight = 0.0f;
    // Line height is the tallest height + before.Y + after.Y: height 12, before.Y 3 and after.Y 1
    // give 16.
    for (u32 i = 0; i < m_glyphs.size(); ++i)
        m_lineHeight = std::max(m_lineHeight, m_glyphs[i].height + m_glyphs[i].before.Y + m_glyphs[i].after.Y);
}

}  // namespace oskel
