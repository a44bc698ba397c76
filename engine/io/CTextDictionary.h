#pragma once

#include <map>
#include <string>

#include "engine/core/OskelTypes.h"
#include "engine/io/CXmlReader.h"
#include "engine/io/IReadableFile.h"

namespace oskel {

class CFileSystem;

// The localised texts of the game: a map from a narrow key to a wide text. Texts refer to keys
// between percent signs ("%Title%") or are looked up by plain key.
//
// Dictionary files come in two forms, and one file may hold several roots:
//   <Dictionary><s n="key">text</s>...</Dictionary>
//   <texts><phrase tag="key" text="text"/>...</texts>
// Loading a key again replaces its text.
class CTextDictionary : public virtual IReferenceCounted {
public:
    // The longest text a file may give a key. The game's own texts are a few hundred characters
    // at most; a longer one is damage (laid out on a button it held the screen up), and is left
    // out: the key keeps what it had before the file (none: it shows as "%key%").
    static constexpr u32 MaxTextLength = 16384;
    // Of the texts one load leaves out for their length, this many are named one a line; the
    // rest are counted in one more line.
    static constexpr u32 LeftOutTextsNamed = 8;

    // Files are opened by name through the file system (none: only opened files load).
    explicit CTextDictionary(CFileSystem* fileSystem = nullptr);
    ~CTextDictionary() override;

    // Every "%key%" replaced by getText(key); "%%" gives "%"; a '%' without a closing one is
    // kept with the rest of the text as it stands.
    virtual stringw translate(const stringw& text) const;
    // The key's text; for a missing key "%" + key + "%", so untranslated texts show.
    virtual stringw getText(const stringc& key) const;
    // getText(key) with its first four "#p" markers replaced by the parameters in order.
    virtual stringw getTextWithParams(const stringc& key, const stringw& p1, const stringw& p2,
                                      const stringw& p3, const stringw& p4) const;
    // Reads a dictionary file and adds its entries. False when there is no file, or when a
    // root's end tag is missing (the entries read before the damage are kept); both logged. A
    // text longer than MaxTextLength is left out, with a warning naming the file and the key,
    // and the file's other entries load.
    [[nodiscard]] virtual bool load(IReadableFile* file);
    // The same from a reader positioned before the roots.
    [[nodiscard]] virtual bool load(CXmlReader* reader);
    // The named file, opened through the file system.
    [[nodiscard]] virtual bool load(const stringc& fileName);
    // Removes every entry.
    virtual void clear();

    u32 getEntryCount() const { return static_cast<u32>(m_texts.size()); }
    bool hasKey(const stringc& key) const { return m_texts.count(key.c_str()) != 0; }
    // Every text by its key.
    const std::map<std::string, stringw>& getTexts() const { return m_texts; }

private:
    [[nodiscard]] bool loadDictionaryForm(CXmlReader& reader);
    [[nodiscard]] bool loadTextsForm(CXmlReader& reader);
    // Stores the text under the key, unless it is longer than MaxTextLength (counted, and named
    // in the log up to LeftOutTextsNamed).
    void store(const std::string& key, const stringw& text, const CXmlReader& reader);

    // Keys compare byte by byte.
    std::map<std::string, stringw> m_texts;
    CFileSystem* m_fileSystem = nullptr;
    // The texts the load under way has left out for their length.
    u32 m_leftOut = 0;
};

}  // namespace oskel
