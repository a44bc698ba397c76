#include "engine/video/render2d/AtlasTextureCollection.h"

#include <algorithm>
#include <cstdio>

#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/io/CXmlWriter.h"

namespace oskel {

namespace {

s32 truncateToInt(f32 value) {
    // Out-of-range values saturate instead of overflowing the conversion.
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return 2147483520;
    if (value <= -2147483520.0f) return -2147483520;
    return static_cast<s32>(value);
}

stringw decimalW(long long value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%lld", value);
    return widenLatin1(text);
}

stringw floatW(f32 value) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return widenLatin1(text);
}

}  // namespace

AtlasTextureCollection::AtlasTextureCollection(const CCreationContext& context) : CResource(context) {
    setSharingFlags(ERF_NOT_CACHED);
}

AtlasTextureCollection::~AtlasTextureCollection() { clear(); }

void AtlasTextureCollection::clear() {
    for (u32 i = 0; i < m_regions.size(); ++i) m_regions[i]->drop();
    m_regions.clear();
    m_entries.clear();
    m_pages.clear();
    m_failedPages.clear();
}

void AtlasTextureCollection::load(CXmlReader* reader) {
    clear();
    m_refused = SRefused();
    if (!getContentManager() || !reader) return;
    while (reader->read()) {
        const EXmlNodeType type = reader->getNodeType();
        const stringw& name = reader->getNodeName();
        if (type == XmlNodeElement) {
            if (name == L"a") {
                m_pages.push_back(narrowLowBytes(reader->getAttributeValue(L"f").c_str()));
                m_failedPages.push_back(false);
            } else if (name == L"t") {
                readRegion(reader);
            }
        } else if (type == XmlNodeElementEnd && name == L"AtlasTextureCollection") {
            break;
        }
    }
    if (m_refused.count == 0) return;
    // Once per file, whatever the number: a damaged file must not flood the log.
    stringc hint = reader->getFileName();
    hint += ": ";
    char count[16];
    std::snprintf(count, sizeof(count), "%u", m_refused.count);
    hint += count;
    hint += m_refused.count == 1 ? " region, " : " regions, the first ";
    hint += m_refused.first;
    hint += " on ";
    hint += m_refused.firstPage;
    CLogger::instance().logHint("Atlas regions that do not fit their page are left out",
                                hint.c_str(), LogWarning);
}

void AtlasTextureCollection::readRegion(CXmlReader* reader) {
    IContentManager* manager = getContentManager();
    SEntry entry;
    // The name as a save of the collection gives it back: a region the save would lose (its name
    // only characters XML does not allow) is no region.
    entry.name = normalizeAtlasName(
        CXmlWriter::keptInXml(narrowLowBytes(reader->getAttributeValue(L"n").c_str())));
    const f32 pageNumber = reader->getAttributeValueAsFloat(L"i", 0.0f);
    f32 rect[4];
    scanAtlasNumbers(reader->getAttributeValue(L"r").c_str(), rect, 4);
    f32 pair[2];
    scanAtlasNumbers(reader->getAttributeValue(L"b").c_str(), pair, 2);
    entry.before.set(pair[0], pair[1]);
    scanAtlasNumbers(reader->getAttributeValue(L"a").c_str(), pair, 2);
    entry.after.set(pair[0], pair[1]);

    // A negative or too large page index names no page read so far (a fraction above -1 is no
    // page 0: without a page read it would reach past the pages).
    if (entry.name.empty() || !(pageNumber >= 0.0f) || pageNumber >= static_cast<f32>(m_pages.size()))
        return;
    entry.page = static_cast<u32>(pageNumber);

    CTextureResource* page = loadPage(entry.page);
    if (!page) return;
    ITexture* texture = page->getTexture();

    entry.x0 = truncateToInt(rect[0]);
    entry.y0 = truncateToInt(rect[1]);
    entry.x1 = truncateToInt(rect[2]);
    entry.y1 = truncateToInt(rect[3]);
    const dimension2di& image = texture->getOriginalSize();
    // An inverted rectangle, or one reaching beyond the page (other regions' pixels, or none at
    // all), would draw the wrong picture or the whole page at every use: the region is left out.
    if (entry.x1 < entry.x0 || entry.y1 < entry.y0 || entry.x0 < 0 || entry.y0 < 0 ||
        entry.x1 > image.Width || entry.y1 > image.Height) {
        if (m_refused.count++ == 0) {
            m_refused.first = entry.name;
            m_refused.firstPage = m_pages[entry.page];
        }
        page->drop();
        return;
    }

    // Pages may have any size: the coordinates are fractions of the texture itself.
    const dimension2di& size = texture->getSize();
    const f32 w = size.Width > 0 ? static_cast<f32>(size.Width) : 1.0f;
    const f32 h = size.Height > 0 ? static_cast<f32>(size.Height) : 1.0f;
    SAtlasCoords coords;
    coords.left = static_cast<f32>(entry.x0) / w;
    coords.top = static_cast<f32>(entry.y0) / h;
    coords.right = static_cast<f32>(entry.x1) / w;
    coords.bottom = static_cast<f32>(entry.y1) / h;

    auto* region = new CAtlasTexture(CCreationContext(manager, entry.name), page, coords,
                                     entry.before, entry.after);
    if (manager->registerContent(region))
        CLogger::instance().logHint("Added atlas texture", entry.name.c_str(), LogInformation);
    m_regions.push_back(region);  // the collection keeps the creating reference
    m_entries.push_back(entry);
    page->drop();
}

CTextureResource* AtlasTextureCollection::loadPage(u32 index) {
    if (m_failedPages[index]) return nullptr;
    CResource* content =
        getContentManager()->getContentByPath(TypeCodeTexture, m_pages[index], true);
    auto* page = dynamic_cast<CTextureResource*>(content);
    // Either way the page's regions are left out.
    const char* failure = nullptr;
    if (!page)
        failure = "Atlas page does not load";
    else if (!page->getTexture())
        // No driver texture (no driver, or the driver is being replaced): nothing to measure.
        failure = "Atlas page has no texture";
    if (!failure) return page;
    if (content) content->drop();
    m_failedPages[index] = true;
    CLogger::instance().logHint(failure, m_pages[index].c_str(), LogWarning);
    return nullptr;
}

bool AtlasTextureCollection::save(CXmlWriter* writer) const {
    if (!writer) return false;
    writer->writeElement(L"AtlasTextureCollection");
    writer->writeLineBreak();
    for (u32 i = 0; i < m_pages.size(); ++i) {
        const stringw file = widenLatin1(m_pages[i]);
        writer->writeElement(L"a", true, L"f", file.c_str());
        writer->writeLineBreak();
    }
    for (u32 i = 0; i < m_entries.size(); ++i) {
        const SEntry& e = m_entries[i];
        const stringw name = widenLatin1(e.name);
        const stringw page = decimalW(e.page);
        stringw rect = decimalW(e.x0);
        rect += L",";
        rect += decimalW(e.y0);
        rect += L",";
        rect += decimalW(e.x1);
        rect += L",";
        rect += decimalW(e.y1);
        stringw before = floatW(e.before.X);
        before += L",";
        before += floatW(e.before.Y);
        stringw after = floatW(e.after.X);
        after += L",";
        after += floatW(e.after.Y);
        writer->writeElement(L"t", true, L"n", name.c_str(), L"i", page.c_str(), L"r", rect.c_str(),
                             L"b", before.c_str(), L"a", after.c_str());
        writer->writeLineBreak();
    }
    writer->writeClosingTag(L"AtlasTextureCollection");
    writer->writeLineBreak();
    return writer->isGood();
}

}  // namespace oskel
