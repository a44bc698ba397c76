/*
 * Loads key-to-text pairs from XML into a map and substitutes them into strings. Loading accepts
 * two root forms: a Dictionary element with s entries keyed by attribute n, and a texts element
 * with phrase entries keyed by tag. Every text within MaxTextLength is stored; longer ones are
 * counted and logged. Translation replaces %key% markers with stored texts, and getTextWithParams
 * fills up to four #p markers in order. Keys read from files and keys inside translated markers
 * are narrowed from wide characters to bytes in the same way, so both sides match.
 */
#include "engine/io/CTextDictionary.h"

#include "engine/io/CFileSystem.h"

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"

#include <string>

namespace oskel {

// The dictionary grabs the file system so that the file system stays alive while the dictionary
// uses it. A null file system is allowed and makes loading by name fail.
CTextDictionary::CTextDictionary(CFileSystem* fileSystem) : m_fileSystem(fileSystem) {
    if (m_fileSystem) m_fileSystem->grab();
}

CTextDictionary::~CTextDictionary() {
    if (m_fileSystem) m_fileSystem->drop();
}

bool CTextDictionary::load(const stringc& fileName) {
    IReadableFile* file = m_fileSystem ? m_fileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file) {
        CLogger::instance().logHint("Could not open dictionary file", fileName.c_str(), LogWarning);
        return false;
    }
    // The file is parsed by the overload that takes a file and then released here. The result says
    // whether a root was found and closed.
    const bool loaded = load(file);
    file->drop();
    return loaded;
}

namespace {

// Texts are built in a standard string, which grows geometrically, and copied once at the end.
void appendRange(std::wstring& out, const stringw& text, u32 begin, u32 end) {
    out.append(text.c_str() + begin, end - begin);
}

void appendText(std::wstring& out, const stringw& text) { out.append(text.c_str(), text.size()); }

stringw toEngineString(const std::wstring& text) { return stringw(text.data(), static_cast<u32>(text.size())); }

// A key keeps the low byte of each character; a character whose low byte is zero becomes '?', so
// the key is never cut short.
std::string narrowKey(const wchar_t* begin, const wchar_t* end) {
    std::string key;
    key.reserve(static_cast<size_t>(end - begin));
    for (const wchar_t* p = begin; p < end; ++p) {
        const char c = static_cast<char>(static_cast<u32>(*p) & 0xFFu);
        key.push_back(c ? c : '?');
    }
    return key;
}

std::string narrowKey(const stringw& text) { return narrowKey(text.c_str(), text.c_str() + text.size()); }

// A key a log line names is cut to this many bytes (a damaged file's key can be of any length).
constexpr size_t kQuotedKeyBytes = 64;

std::string quotedKey(const std::string& key) {
    // Example: a 100-byte key is quoted from its first 64 bytes and followed by "...".
    if (key.size() <= kQuotedKeyBytes) return quotedForLog(key);
    return quotedForLog(key.substr(0, kQuotedKeyBytes)) + "...";
}

}  // namespace

stringw CTextDictionary::translate(const stringw& text) const {
    const u32 length = text.size();
    // Fewer than two characters cannot hold a marker, so such a text is returned untouched.
    if (length < 2) return text;
    std::wstring result;
    result.reserve(length);
    // run marks the first source character not yet copied into result. Each branch copies up to a
    // point and then moves run past what it consumed.
    u32 run = 0;
    u32 i = 0;
    while (i + 1 < length) {
        if (text[i] != L'%') {
            ++i;
            continue;
        }
        // %% is an escape: the copy ends just after the first %, so one % is kept and the second
        // is skipped. Example: "50%%" gives "50%".
        if (text[i + 1] == L'%') {
            appendRange(result, text, run, i + 1);
            i += 2;
            run = i;
            continue;
        }
        u32 close = i + 1;
        while (close < length && text[close] != L'%') ++close;
        if (close == length) break;  // no closing sign: the rest stays as it is
        // Example: "Hi %name%!" with name stored as "Ann" copies "Hi ", then "Ann", then resumes
        // after the closing sign, giving "Hi Ann!".
        const auto found = m_texts.find(narrowKey(text.c_str() + i + 1, text.c_str() + close));
        if (found != m_texts.end()) {
            appendRange(result, text, run, i);
            appendText(result, found->second);
        } else {
            // A key that is not present stays as written, with its characters unnarrowed.
            appendRange(result, text, run, close + 1);
        }
        i = close + 1;
        run = i;
    }
    // The tail after the last marker, including any unclosed % with what follows it, is copied as
    // written.
    appendRange(result, text, run, length);
    return toEngineString(result);
}

stringw CTextDictionary::getText(const stringc& key) const {
    const auto found = m_texts.find(key.c_str());
    if (found != m_texts.end()) return found->second;
    // An unknown key comes back as %key%, so a missing text stays visible on screen.
    stringw missing(L"%");
    missing.append(widenLatin1(key));
    missing.append(L'%');
    return missing;
}

stringw CTextDictionary::getTextWithParams(const stringc& key, const stringw& p1, const stringw& p2,
                                           const stringw& p3, const stringw& p4) const {
    const stringw text = getText(key);
    const stringw* params[4] = {&p1, &p2, &p3, &p4};
    const u32 length = text.size();
    std::wstring result;
    result.reserve(length);
    u32 run = 0;
    u32 used = 0;
    // Markers are filled in order, each #p taking the next parameter; once four are used, any
    // further #p stays as written. Example: "#p of #p" with p1 "3" and p2 "5" gives "3 of 5".
    for (u32 i = 0; used < 4 && i + 1 < length;) {
        if (text[i] == L'#' && text[i + 1] == L'p') {
            appendRange(result, text, run, i);
            appendText(result, *params[used++]);
            i += 2;
            run = i;
        } else {
            ++i;
        }
    }
    appendRange(result, text, run, length);
    return toEngineString(result);
}

void CTextDictionary::store(const std::string& key, const stringw& text, const CXmlReader& reader) {
    // Texts up to MaxTextLength are stored, and a duplicate key replaces the earlier text; longer
    // texts are dropped.
    if (text.size() <= MaxTextLength) {
        m_texts[key] = text;
        return;
    }
    // Only the first LeftOutTextsNamed dropped texts are named one by one. m_leftOut keeps
    // counting so that load can report how many more there were.
    if (m_leftOut++ < LeftOutTextsNamed) {
        const std::string hint = std::string(reader.getFileName().c_str()) + ": " + quotedKey(key) +
                                 " (" + std::to_string(text.size()) + " characters, at most " +
                                 std::to_string(MaxTextLength) + ")";
        CLogger::instance().logHint("Dictionary text too long: left out", hint.c_str(), LogWarning);
    }
}

bool CTextDictionary::load(IReadableFile* file) {
    if (!file) {
        CLogger::instance().log("Dictionary file could not be opened", LogError);
        return false;
    }
    // The reader made here is released after parsing; the map keeps no reference to it.
    CXmlReader* reader = new CXmlReader(file);
    const bool result = load(reader);
    reader->drop();
    return result;
}

bool CTextDictionary::load(CXmlReader* reader) {
    if (!reader) {
        CLogger::instance().log("Dictionary file could not be opened", LogError);
        return false;
    }
    bool complete = true;
    bool rooted = false;
    // The left-out count starts over for each load, so the summary covers only this file. Existing
    // texts are not cleared, so a second load merges into them.
    m_leftOut = 0;
    while (reader->read()) {
        if (reader->getNodeType() != XmlNodeElement) continue;
        const stringw& name = reader->getNodeName();
        const bool root = name == L"Dictionary" || name == L"texts";
        rooted = rooted || root;
        // Any root seen counts, even an empty one, but only a non-empty root is parsed. Every root
        // in the file is handled in turn.
        if (!root || reader->isEmptyElement()) continue;
        if (name == L"Dictionary") {
            // The call comes before the && so that a later root is still parsed after an earlier
            // one ended early.
            complete = loadDictionaryForm(*reader) && complete;
        } else {
            complete = loadTextsForm(*reader) && complete;
        }
    }
    // A file of other bytes holds no dictionary: every text would show as its key.
    if (!rooted) {
        CLogger::instance().logHint("Dictionary file holds no dictionary root",
                                    reader->getFileName().c_str(), LogError);
        return false;
    }
    if (!complete)
        CLogger::instance().logHint("Dictionary file ends before the end of its root",
                                    reader->getFileName().c_str(), LogError);
    if (m_leftOut > LeftOutTextsNamed) {
        const std::string hint = std::string(reader->getFileName().c_str()) + ": " +
                                 std::to_string(m_leftOut - LeftOutTextsNamed) + " more";
        CLogger::instance().logHint("Dictionary texts too long: left out", hint.c_str(), LogWarning);
    }
    return complete;
}

bool CTextDictionary::loadDictionaryForm(CXmlReader& reader) {
    std::string key;
    bool pending = false;
    while (reader.read()) {
        switch (reader.getNodeType()) {
            case XmlNodeElement:
                if (reader.getNodeName() == L"s") {
                    // An s whose n attribute narrows to an empty key stores nothing.
                    key = narrowKey(reader.getAttributeValue(L"n")).c_str();
                    if (!key.empty()) {
                        if (reader.isEmptyElement()) {
                            // No content and no end tag: the entry is empty.
                            store(key, stringw(), reader);
                        } else {
                            // pending holds the key until the entry's first text or CDATA node, or
                            // until </s>, which stores an empty text.
                            pending = true;
                        }
                    }
                }
                break;
            case XmlNodeText:
            case XmlNodeCData:
                if (pending) {
                    store(key, reader.getNodeData(), reader);
                    // Only the first text node of an entry is stored; later text nodes inside the
                    // same s are ignored.
                    pending = false;
                }
                break;
            case XmlNodeElementEnd:
                if (reader.getNodeName() == L"s") {
                    if (pending) store(key, stringw(), reader);
                    pending = false;
                } else if (reader.getNodeName() == L"Dictionary") {
                    // Reaching </Dictionary> is the only way to report this form complete; running
                    // out of input returns false.
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

bool CTextDictionary::loadTextsForm(CXmlReader& reader) {
    while (reader.read()) {
        if (reader.getNodeType() == XmlNodeElement && reader.getNodeName() == L"phrase") {
            // Each phrase stores its text attribute under its tag. Everything comes from
            // attributes, so the content and end tags of phrase elements are ignored.
            store(narrowKey(reader.getAttributeValue(L"tag")), reader.getAttributeValue(L"text"),
                  reader);
        } else if (reader.getNodeType() == XmlNodeElementEnd && reader.getNodeName() == L"texts") {
            return true;
        }
    }
    return false;
}

// Only the texts are removed; the file system reference and the left-out count stay.
void CTextDictionary::clear() { m_texts.clear(); }

}  // namespace oskel
