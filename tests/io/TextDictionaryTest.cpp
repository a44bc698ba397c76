/*
 * Checks the text dictionary through a fixture that loads XML bytes from a memory file named
 * strings/Dictionary.xml and reads entries back as wide strings. The tests cover both entry forms
 * the loader accepts: s elements with an n attribute under a Dictionary root, and phrase elements
 * with tag and text attributes under a texts root. They also cover percent-sign translation, the
 * four #p parameter markers, and the text length cap with its bounded warnings. Finally, they
 * check what a load keeps and logs when a file is foreign, cut short or missing.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CMemoryFile.h"
#include "engine/io/CTextDictionary.h"
#include "engine/io/CXmlWriter.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace oskel::test;

namespace {

class TextDictionaryTest : public ::testing::Test {
protected:
    // Every load uses the same file name, so each log hint checked later names
    // strings/Dictionary.xml. The result is the dictionary's own success flag for this one file.
    bool loadText(const std::string& bytes) {
        CRefPtr<CMemoryFile> file = memoryFile(bytes, "strings/Dictionary.xml");
        return dictionary->load(file.get());
    }
    // A key with no entry comes back as the key between percent signs, as the last test shows with
    // %keep% after clear. So one comparison covers both found and missing keys.
    std::wstring text(const char* key) const { return wide(dictionary->getText(key)); }

    // Each test gets its own fixture object and so an empty dictionary; loads within a test add to
    // it, and only clear empties it.
    CRefPtr<CTextDictionary> dictionary = makeRef<CTextDictionary>();
};

TEST_F(TextDictionaryTest, TranslateReplacesKeysBetweenPercentSigns) {
    ASSERT_TRUE(loadText("<Dictionary><s n=\"Title\">Brasquel</s><s n=\"Name\">Ann</s>"
                         "<s n=\"Pct\">5%</s></Dictionary>"));
    // Each case pairs an input with the expected output. A doubled sign gives one sign, and a key
    // with no entry stays as written with its signs. Adjacent keys both resolve, so %Title%%Name%
    // gives Brasquel then Ann. In %Title% and 10% off, the first pair is replaced and the sign in
    // 10% has no partner, so the rest is copied through.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"", L""},
        {L"%", L"%"},
        {L"%%", L"%"},
        {L"100%", L"100%"},
        {L"50%% off", L"50% off"},
        {L"%Title%: %Name%", L"Brasquel: Ann"},
        {L"%Title%%Name%", L"BrasquelAnn"},
        {L"%Missing% x", L"%Missing% x"},
        {L"%\u041a\u043b\u044e\u0447%", L"%\u041a\u043b\u044e\u0447%"},
        {L"%Pct% more", L"5% more"},  // replaced text is not translated again
        // A '%' without a closing one keeps the rest of the text.
        {L"a %b", L"a %b"},
        {L"50% off", L"50% off"},
        {L"%Title% and 10% off", L"Brasquel and 10% off"},
    };
    // The input is streamed into the failure message so a broken case names itself.
    for (const auto& c : cases) EXPECT_EQ(wide(dictionary->translate(c.in)), c.out) << c.in;
}

TEST_F(TextDictionaryTest, GetTextWithParamsReplacesTheFirstFourMarkers) {
    // Five markers in one text show that only the first four are replaced, in order, by the four
    // parameters: #p-#p-#p-#p-#p with 1 to 4 gives 1-2-3-4-#p. A # not followed by p, as in Plain,
    // is left alone, and an unknown key falls back to %Nope% as translate does.
    ASSERT_TRUE(loadText("<texts><phrase tag=\"Five\" text=\"#p-#p-#p-#p-#p\"/>"
                         "<phrase tag=\"Money\" text=\"$#p\"/><phrase tag=\"Plain\" text=\"#x#\"/></texts>"));
    EXPECT_EQ(wide(dictionary->getTextWithParams("Five", L"1", L"2", L"3", L"4")), L"1-2-3-4-#p");
    EXPECT_EQ(wide(dictionary->getTextWithParams("Money", L"1,000", L"", L"", L"")), L"$1,000");
    EXPECT_EQ(wide(dictionary->getTextWithParams("Plain", L"1", L"", L"", L"")), L"#x#");
    EXPECT_EQ(wide(dictionary->getTextWithParams("Nope", L"1", L"", L"", L"")), L"%Nope%");
}

TEST_F(TextDictionaryTest, FirstFormEntries) {
    // The entries cover a duplicate key, where the later one wins, empty and self-closed elements,
    // and an s without n, which is skipped. They also cover entity and character references, a
    // CDATA section and a commented-out entry. The CRLF line ends and indentation between elements
    // must not leak into any text.
    ASSERT_TRUE(loadText("<?xml version=\"1.0\"?>\r\n<Dictionary>\r\n"
                         "  <s n=\"Twice\">old</s>\r\n"
                         "  <s n=\"Twice\">new</s>\r\n"
                         "  <s n=\"Empty\"></s>\r\n"
                         "  <s n=\"Closed\"/>\r\n"
                         "  <s>orphan</s>\r\n"
                         "  <s n=\"Spaced\">  two  words &amp; more&#xA;</s>\r\n"
                         "  <s n=\"Data\"><![CDATA[<b>bold</b>]]></s>\r\n"
                         "  <!-- <s n=\"Commented\">no</s> -->\r\n"
                         "</Dictionary>\r\n"));
    EXPECT_EQ(text("Twice"), L"new");
    EXPECT_EQ(text("Empty"), L"");
    EXPECT_TRUE(dictionary->hasKey("Empty"));
    // An empty-element entry is empty: it does not take the white space or text after it.
    EXPECT_EQ(text("Closed"), L"");
    // White space inside the element is kept on both sides; &amp; becomes & and &#xA; becomes a
    // line break.
    EXPECT_EQ(text("Spaced"), L"  two  words & more\n");
    // CDATA contents are taken as text, markup characters included.
    EXPECT_EQ(text("Data"), L"<b>bold</b>");
    EXPECT_FALSE(dictionary->hasKey("Commented"));
    EXPECT_FALSE(dictionary->hasKey(""));
    // Five keys: Twice, Empty, Closed, Spaced and Data. The duplicate counts once, and neither the
    // orphan nor the commented entry adds one.
    EXPECT_EQ(dictionary->getEntryCount(), 5u);
}

TEST_F(TextDictionaryTest, SecondFormAndSeveralRoots) {
    // One file holds three roots read one after another: texts and Dictionary both load, while
    // Other is skipped whole, entries of either form inside it included.
    ASSERT_TRUE(loadText("<texts><phrase tag=\"a\" text=\"A\"/><phrase tag=\"\" text=\"none\"/>"
                         "<phrase text=\"also none\"/></texts>"
                         "<Other><s n=\"ignored\">x</s><phrase tag=\"ignored2\" text=\"y\"/></Other>"
                         "<Dictionary><s n=\"b\">B</s></Dictionary>"));
    EXPECT_EQ(text("a"), L"A");
    EXPECT_EQ(text("b"), L"B");
    EXPECT_EQ(text(""), L"also none");  // an empty tag is a key of its own here
    EXPECT_FALSE(dictionary->hasKey("ignored"));
    EXPECT_FALSE(dictionary->hasKey("ignored2"));
    // Three keys: a, b and the empty key. The phrase with tag="" and the phrase with no tag both
    // land on it, and the later text wins.
    EXPECT_EQ(dictionary->getEntryCount(), 3u);
}

// A file without a dictionary root (another document, random bytes) loads nothing and fails,
// with an error naming the file: every text would otherwise show as its key with no word why.
// An empty dictionary is a dictionary.
TEST_F(TextDictionaryTest, OtherRootsLoadNothingAndFail) {
    // Three foreign inputs: a root with another name, a few raw bytes, and an empty file.
    const char* const foreign[] = {"<Strings><s n=\"a\">A</s></Strings>", "\x93\x01\xff\xfe\x7f",
                                   ""};
    for (const char* bytes : foreign) {
        // A fresh capture per input, so each count covers one load only.
        LogCapture log;
        EXPECT_FALSE(loadText(bytes)) << bytes;
        std::vector<std::string> errors;
        for (const auto& line : log.lines())
            if (line.level == LogError) errors.push_back(line.text + "|" + line.hint);
        // The error must appear exactly once, with the file name as its hint, so a missing report
        // and a repeated one both fail.
        EXPECT_EQ(std::count(errors.begin(), errors.end(),
                             "Dictionary file holds no dictionary root|strings/Dictionary.xml"),
                  1)
            << bytes;
    }
    // Empty roots of either form succeed; the foreign loads added nothing, so the count is still
    // zero.
    EXPECT_TRUE(loadText("<Dictionary/>"));
    EXPECT_TRUE(loadText("<texts/>"));
    EXPECT_EQ(dictionary->getEntryCount(), 0u);
}

TEST_F(TextDictionaryTest, WideKeysAndTextsFromAUtf16File) {
    // The file is built in memory by the XML writer, header included. The key has one letter below
    // 0x100, and the text has characters above it, one beyond the 16-bit range, and a CRLF.
    CRefPtr<CVirtualFile> file = makeRef<CVirtualFile>("dict.xml");
    {
        CXmlWriter writer(file.get());
        writer.writeXMLHeader();
        writer.writeElement(L"Dictionary");
        writer.writeLineBreak();
        writer.writeElement(L"s", false, L"n", L"Caf\u00e9");
        writer.writeText(L"\u041a\u043e\u0444\u0435 \U0001F375\r\nline");
        writer.writeClosingTag(L"s");
        writer.writeLineBreak();
        writer.writeClosingTag(L"Dictionary");
        writer.writeLineBreak();
    }
    // Writing leaves the file's position past the written bytes, so the load needs a seek back to
    // the start to see the whole file.
    file->seek(0);
    ASSERT_TRUE(dictionary->load(file.get()));
    // Keys keep the low byte of each character.
    EXPECT_EQ(text("Caf\xE9"), L"\u041a\u043e\u0444\u0435 \U0001F375\r\nline");
    // translate takes a wide string whose key between the signs matches the stored low-byte key.
    // The replaced text keeps its line break and its character beyond the 16-bit range.
    EXPECT_EQ(wide(dictionary->translate(L"[%Caf\u00e9%]")), L"[\u041a\u043e\u0444\u0435 \U0001F375\r\nline]");
}

// A text longer than the longest a file may give (a damaged file: a caption of 200,000 words, a
// greeting of a million letters) is left out with a warning naming the file and the key, in
// either form: the key keeps what an earlier file gave it, or shows as its key, and the file's
// other entries load. A text of the longest length loads.
TEST_F(TextDictionaryTest, ATextLongerThanTheLongestIsLeftOutAndNamed) {
    // The expected hint below spells the limit out as 16384. A text of exactly that length loads,
    // and one character more is refused.
    const u32 longest = CTextDictionary::MaxTextLength;
    std::string words;
    // 200,000 repetitions of the five-byte "word " give 1,000,000 characters.
    for (u32 i = 0; i < 200000; ++i) words += "word ";
    const struct {
        const char* label;
        bool textsForm;
        const char* key;
        std::string text;
        bool kept;
    } cases[] = {
        {"a caption of 200,000 words", false, "MainMenu_NewGame", words, false},
        {"a million letters", false, "MainMenu_WelcomeTxt", std::string(1000000, 'W'), false},
        {"one past the longest", false, "Long", std::string(longest + 1, 'a'), false},
        {"the longest", false, "Long", std::string(longest, 'a'), true},
        {"one past the longest, second form", true, "Long", std::string(longest + 1, 'b'), false},
        {"the longest, second form", true, "Long", std::string(longest, 'b'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case runs twice: into an empty dictionary, and over an earlier entry under the same
        // key. So a refused text must neither erase nor replace what was there.
        for (const bool loadedBefore : {false, true}) {
            // The fixture's dictionary lives across the loop, so each run starts by emptying it.
            dictionary->clear();
            if (loadedBefore)
                ASSERT_TRUE(loadText(std::string("<Dictionary><s n=\"") + c.key +
                                     "\">Before</s></Dictionary>"));
            // The long entry comes first and a short Other entry follows it in the same form, so
            // the test sees loading carry on past the refusal.
            const std::string file =
                c.textsForm ? std::string("<texts><phrase tag=\"") + c.key + "\" text=\"" + c.text +
                                  "\"/><phrase tag=\"Other\" text=\"Kept\"/></texts>"
                            : std::string("<Dictionary><s n=\"") + c.key + "\">" + c.text +
                                  "</s><s n=\"Other\">Kept</s></Dictionary>";
            LogCapture log;
            EXPECT_TRUE(loadText(file));
            EXPECT_EQ(text("Other"), L"Kept");
            // What a refused key must still read: the earlier text, or the key between percent
            // signs when nothing was loaded before.
            const std::wstring before = loadedBefore ? L"Before" : L"%" + wide(stringw(c.key)) + L"%";
            // Compared whole, told by length (a text of a million characters fills no log).
            const std::wstring got = text(c.key);
            if (c.kept) {
                // Compared with == rather than EXPECT_EQ, so a failure prints only the length, not
                // a million characters.
                EXPECT_TRUE(got == std::wstring(c.text.begin(), c.text.end())) << got.size();
                EXPECT_TRUE(log.lines().empty());
                continue;
            }
            EXPECT_TRUE(got == before) << got.size();
            // Exactly one warning; the earlier Before load ran before this capture began, so it is
            // not counted.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].level, LogWarning);
            EXPECT_EQ(log.lines()[0].text, "Dictionary text too long: left out");
            // The hint carries the file name, the quoted key, the text's actual length and the
            // limit. For one past the longest it reads "Long" (16385 characters, at most 16384).
            EXPECT_EQ(log.lines()[0].hint, "strings/Dictionary.xml: \"" + std::string(c.key) +
                                               "\" (" + std::to_string(c.text.size()) +
                                               " characters, at most 16384)");
        }
    }
}

// Texts left out for their length are named up to a count, the rest counted in one line; a key
// is quoted up to its first 64 bytes.
TEST_F(TextDictionaryTest, TextsLeftOutAreNamedInBoundedLines) {
    // Every text here is one past the limit, so each entry is refused.
    const std::string longText(CTextDictionary::MaxTextLength + 1, 'x');
    // A 100-byte key, longer than the 64 bytes a hint quotes.
    const std::string longKey(100, 'K');
    std::string file = "<Dictionary><s n=\"" + longKey + "\">" + longText + "</s>";
    // Adds K1 up to K(LeftOutTextsNamed + 1). With the long-keyed entry, that makes
    // LeftOutTextsNamed + 2 refused texts.
    for (u32 i = 1; i < CTextDictionary::LeftOutTextsNamed + 2; ++i)
        file += "<s n=\"K" + std::to_string(i) + "\">" + longText + "</s>";
    file += "</Dictionary>";
    LogCapture log;
    EXPECT_TRUE(loadText(file));
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) lines.push_back(line.text + "|" + line.hint);
    // 16385 is MaxTextLength + 1, the length of each refused text.
    const std::string size = " (16385 characters, at most 16384)";
    // The first hint quotes 64 bytes of the key and marks the cut with ... after the closing
    // quote.
    std::vector<std::string> expected = {"Dictionary text too long: left out|strings/Dictionary.xml: \"" +
                                         longKey.substr(0, 64) + "\"..." + size};
    // K1 to K(LeftOutTextsNamed - 1) are named; with the first line, that is LeftOutTextsNamed
    // named lines.
    for (u32 i = 1; i < CTextDictionary::LeftOutTextsNamed; ++i)
        expected.push_back("Dictionary text too long: left out|strings/Dictionary.xml: \"K" +
                           std::to_string(i) + "\"" + size);
    // The two refusals left over are counted in one line with the plural message.
    expected.push_back("Dictionary texts too long: left out|strings/Dictionary.xml: 2 more");
    EXPECT_EQ(lines, expected);
    // Every entry was refused, so nothing loaded, yet the load still reports success.
    EXPECT_EQ(dictionary->getEntryCount(), 0u);
}

TEST_F(TextDictionaryTest, FailuresLeaveWhatWasLoaded) {
    ASSERT_TRUE(loadText("<Dictionary><s n=\"keep\">K</s></Dictionary>"));
    {
        LogCapture log;
        // The casts pick the two overloads, one taking a file and one an XML reader, and both fail
        // on null. The check only needs the open error logged by at least one of them.
        EXPECT_FALSE(dictionary->load(static_cast<IReadableFile*>(nullptr)));
        EXPECT_FALSE(dictionary->load(static_cast<CXmlReader*>(nullptr)));
        EXPECT_TRUE(log.contains("Dictionary file could not be opened", LogError));
    }
    {
        LogCapture log;
        // The root never closes and the second entry's text is cut. The load fails, but the
        // complete entry read before the cut stays.
        EXPECT_FALSE(loadText("<Dictionary><s n=\"first\">F</s><s n=\"cut\">te"));
        EXPECT_TRUE(log.contains("Dictionary file ends before the end of its root", LogError));
    }
    // Neither failure removed keep; the cut load kept first but not the unfinished cut.
    EXPECT_EQ(text("keep"), L"K");
    EXPECT_EQ(text("first"), L"F");
    EXPECT_FALSE(dictionary->hasKey("cut"));
    // Only clear drops entries; afterwards lookups fall back to the %key% form.
    dictionary->clear();
    EXPECT_EQ(dictionary->getEntryCount(), 0u);
    EXPECT_EQ(text("keep"), L"%keep%");
}

}  // namespace
