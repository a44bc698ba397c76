/*
 * Encodes each piece of markup as UTF-16 little-endian bytes into a buffer, and hands that buffer
 * to the file at the end of every public write, so each operation reaches the file in one write
 * call. put turns one wide character into two or four bytes. putRaw writes markup as it stands,
 * while putEscaped drops characters XML forbids and turns markup characters into entities. m_depth
 * counts open start tags for the tab indentation, and m_textWrittenLast decides whether a closing
 * tag is indented. A short write clears m_good and is logged only the first time.
 */
#include "engine/io/CXmlWriter.h"

#include "engine/core/CLogger.h"

namespace oskel {

CXmlWriter::CXmlWriter(IWritableFile* file) : m_file(file) {
    if (m_file) m_file->grab();
}

CXmlWriter::~CXmlWriter() {
    if (m_file) m_file->drop();
}

void CXmlWriter::put(wchar_t c) {
    u32 value = static_cast<u32>(c);
    // Values past U+10FFFF and lone surrogate values have no UTF-16 form, so they become U+FFFD.
    if (value > 0x10FFFFu || (value >= 0xD800u && value <= 0xDFFFu)) value = 0xFFFDu;
    if (value >= 0x10000u) {
        // Example: U+1F600 gives v = 0xF600, high = 0xD800 + 0x3D = 0xD83D and low = 0xDC00 +
        // 0x200 = 0xDE00; each unit is written low byte first.
        const u32 v = value - 0x10000u;
        const u32 high = 0xD800u + (v >> 10);
        const u32 low = 0xDC00u + (v & 0x3FFu);
        m_buffer.push_back(static_cast<u8>(high & 0xFFu));
        m_buffer.push_back(static_cast<u8>(high >> 8));
        m_buffer.push_back(static_cast<u8>(low & 0xFFu));
        m_buffer.push_back(static_cast<u8>(low >> 8));
        return;
    }
    // Below U+10000 one 16-bit unit, low byte first.
    m_buffer.push_back(static_cast<u8>(value & 0xFFu));
    m_buffer.push_back(static_cast<u8>(value >> 8));
}

void CXmlWriter::putRaw(const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) put(*p);
}

// (Values that are no code points are written as the replacement character.)
bool CXmlWriter::isAllowedInXml(wchar_t c) {
    const u32 v = static_cast<u32>(c);
    // Surrogate values and values past U+10FFFF pass this test; put then writes them as U+FFFD.
    if (v < 0x20u) return v == 0x9u || v == 0xAu || v == 0xDu;
    return v != 0xFFFEu && v != 0xFFFFu;
}

stringw CXmlWriter::keptInXml(const stringw& text) {
    stringw kept;
    for (u32 i = 0; i < text.size(); ++i)
        if (isAllowedInXml(text[i])) kept.append(text[i]);
    return kept;
}

stringc CXmlWriter::keptInXml(const stringc& latin1) {
    stringc kept;
    for (u32 i = 0; i < latin1.size(); ++i)
        if (isAllowedInXml(static_cast<wchar_t>(static_cast<unsigned char>(latin1[i]))))
            kept.append(latin1[i]);
    return kept;
}

void CXmlWriter::putEscaped(const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) {
        if (!isAllowedInXml(*p)) continue;  // left out: the document stays well-formed
        switch (*p) {
            case L'&': putRaw(L"&amp;"); break;
            case L'<': putRaw(L"&lt;"); break;
            case L'>': putRaw(L"&gt;"); break;
            case L'"': putRaw(L"&quot;"); break;
            case L'\'': putRaw(L"&apos;"); break;
            // As character references, line breaks come back unchanged from a reader's line-end
            // and attribute-value normalisation.
            case L'\r': putRaw(L"&#xD;"); break;
            case L'\n': putRaw(L"&#xA;"); break;
            default: put(*p); break;
        }
    }
}

void CXmlWriter::putAttribute(const wchar_t* name, const wchar_t* value) {
    // A null name, a null value or an empty name writes nothing; an empty value still writes
    // name="".
    if (!name || !value || !*name) return;
    put(L' ');
    putRaw(name);
    putRaw(L"=\"");
    putEscaped(value);
    put(L'"');
}

void CXmlWriter::putIndent(u32 depth) {
    for (u32 i = 0; i < depth; ++i) put(L'\t');
}

void CXmlWriter::flush() {
    if (m_buffer.empty()) return;
    // A negative count, or fewer bytes than the buffer holds, counts as a failed write.
    const s32 written = m_file->write(m_buffer.data(), static_cast<u32>(m_buffer.size()));
    if (written < 0 || static_cast<size_t>(written) != m_buffer.size()) {
        if (m_good) CLogger::instance().logHint("Failed to write XML file", m_file->getFileName().c_str(), LogError);
        m_good = false;
    }
    // The buffer is cleared even after a failure, so a failed operation's bytes are not sent again
    // with the next one.
    m_buffer.clear();
}

void CXmlWriter::writeXMLHeader() {
    if (!m_file) return;
    // U+FEFF encodes as the bytes FF FE, the little-endian byte-order mark.
    put(static_cast<wchar_t>(0xFEFF));
    putRaw(L"<?xml version=\"1.0\"?>\r\n");
    m_textWrittenLast = false;
    flush();
}

void CXmlWriter::openTag(const wchar_t* name) {
    // The indent goes straight before "<" with no line break; callers ask for line breaks
    // themselves.
    putIndent(m_depth);
    put(L'<');
    putRaw(name);
}

void CXmlWriter::closeStartTag(bool empty) {
    if (empty) {
        putRaw(L" />");
    } else {
        put(L'>');
        // Only a start tag that is not empty opens an element; an empty-element tag leaves the
        // depth as it was.
        ++m_depth;
    }
    m_textWrittenLast = false;
    flush();
}

void CXmlWriter::writeElement(const wchar_t* name, bool empty, const array<stringw>& names,
                              const array<stringw>& values) {
    if (!m_file || !name) return;
    openTag(name);
    // Example: three names and two values write two attributes.
    const u32 count = names.size() < values.size() ? names.size() : values.size();
    for (u32 i = 0; i < count; ++i) putAttribute(names[i].c_str(), values[i].c_str());
    closeStartTag(empty);
}

void CXmlWriter::writeElement(const wchar_t* name, bool empty, const wchar_t* attr1Name,
                              const wchar_t* attr1Value, const wchar_t* attr2Name, const wchar_t* attr2Value,
                              const wchar_t* attr3Name, const wchar_t* attr3Value, const wchar_t* attr4Name,
                              const wchar_t* attr4Value, const wchar_t* attr5Name, const wchar_t* attr5Value) {
    if (!m_file || !name) return;
    openTag(name);
    putAttribute(attr1Name, attr1Value);
    putAttribute(attr2Name, attr2Value);
    putAttribute(attr3Name, attr3Value);
    putAttribute(attr4Name, attr4Value);
    putAttribute(attr5Name, attr5Value);
    closeStartTag(empty);
}

void CXmlWriter::writeComment(const wchar_t* comment) {
    if (!m_file || !comment) return;
    putRaw(L"<!--");
    // Escaping turns any > in the comment into &gt;, so the text cannot close the comment early.
    putEscaped(comment);
    putRaw(L"-->");
    m_textWrittenLast = true;
    flush();
}

void CXmlWriter::writeClosingTag(const wchar_t* name) {
    if (!m_file || !name) return;
    if (m_depth == 0) {
        // More closing tags than open elements: the depth stays at 0.
        CLogger::instance().logHint("XML closing tag without an open element", m_file->getFileName().c_str(),
                                    LogWarning);
    } else {
        --m_depth;
    }
    // After text or a comment the closing tag stays on that line; otherwise it is indented to the
    // depth of the element it closes, which is the depth after the decrement.
    if (!m_textWrittenLast) putIndent(m_depth);
    putRaw(L"</");
    putRaw(name);
    put(L'>');
    m_textWrittenLast = false;
    flush();
}

void CXmlWriter::writeText(const wchar_t* text) {
    if (!m_file || !text) return;
    putEscaped(text);
    m_textWrittenLast = true;
    flush();
}

void CXmlWriter::writeLineBreak() {
    if (!m_file) return;
    // A carriage return and a line feed, matching the header's line break.
    putRaw(L"\r\n");
    flush();
}

}  // namespace oskel
