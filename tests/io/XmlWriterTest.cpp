/*
 * Tests the XML writer by writing into a growable in-memory file and checking the raw bytes, which
 * are a little-endian byte-order mark followed by UTF-16 units. WrittenXml owns both the file and
 * the writer, and can turn what was written back into a wide string or into a reader rewound to
 * the start. The layout tests fix indentation by depth, CRLF breaks and which attributes are
 * skipped. The robustness tests cover a null file, a full fixed-size file and unbalanced closing
 * tags. The round-trip tests feed the output to CXmlReader through dumpNodes and compare it with
 * what was written.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlReader.h"
#include "engine/io/CXmlWriter.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace oskel::test;

namespace {

// A writer over a growable memory file, and the written bytes.
struct WrittenXml {
    // The file starts at 64 bytes, while the layout test writes several hundred, so the file must
    // grow on write for the expected text to come back whole.
    CRefPtr<CVirtualFile> file = makeRef<CVirtualFile>("out.xml", 64);
    // Declared after file because members initialise in declaration order; the writer gets the raw
    // pointer while file keeps the reference.
    CRefPtr<CXmlWriter> writer = makeRef<CXmlWriter>(file.get());

    std::string bytes() const {
        // The size is taken before seeking, because the writer leaves the position at the end; the
        // seek back to 0 is what lets the read return the whole file.
        std::string out(static_cast<size_t>(file->getSize()), '\0');
        file->seek(0);
        file->read(&out[0], static_cast<u32>(out.size()));
        return out;
    }
    // The UTF-16LE units after the byte-order mark, one wide character each.
    std::wstring text() const {
        const std::string b = bytes();
        std::wstring out;
        // Starts at 2 to skip the mark and joins each low/high byte pair; an odd trailing byte is
        // dropped by the i + 1 bound. Each unit becomes one wchar_t, so a surrogate pair stays two
        // characters here.
        for (size_t i = 2; i + 1 < b.size(); i += 2)
            out += static_cast<wchar_t>(static_cast<u8>(b[i]) | (static_cast<u8>(b[i + 1]) << 8));
        return out;
    }
    CRefPtr<CXmlReader> reader() {
        // Rewound before the reader is built, since writing left the position at the end of the
        // output.
        file->seek(0);
        return makeRef<CXmlReader>(file.get());
    }
};

// The expected text shows that open elements indent by one tab each, but only at the start of a
// line, after writeLineBreak. Self-closing elements leave the depth unchanged, the header supplies
// its own CRLF, and the comment gets no indentation.
TEST(XmlWriter, WritesTheEngineLayout) {
    WrittenXml out;
    CXmlWriter& w = *out.writer;
    w.writeXMLHeader();
    w.writeElement(L"Root", false, L"Version", L"2");
    w.writeLineBreak();
    // Attributes come as name/value pairs; a pair with null on either side is skipped, so only a
    // and c are written, c with an empty value.
    w.writeElement(L"Item", true, L"a", L"1", nullptr, L"skipped", L"b", nullptr, L"c", L"");
    w.writeLineBreak();
    w.writeElement(L"Group");
    w.writeLineBreak();
    w.writeElement(L"Text");
    w.writeText(L"hello");
    w.writeClosingTag(L"Text");
    w.writeLineBreak();
    w.writeClosingTag(L"Group");
    w.writeLineBreak();
    w.writeComment(L"done");
    w.writeClosingTag(L"Root");
    w.writeLineBreak();

    const std::string bytes = out.bytes();
    ASSERT_GE(bytes.size(), 2u);
    // The UTF-16 little-endian byte-order mark.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    EXPECT_EQ(out.text(),
              L"<?xml version=\"1.0\"?>\r\n"
              L"<Root Version=\"2\">\r\n"
              L"\t<Item a=\"1\" c=\"\" />\r\n"
              L"\t<Group>\r\n"
              L"\t\t<Text>hello</Text>\r\n"
              L"\t</Group>\r\n"
              L"<!--done--></Root>\r\n");
    // Every element that was not self-closing was closed, so the depth returns to zero and no
    // write failed.
    EXPECT_EQ(w.getDepth(), 0u);
    EXPECT_TRUE(w.isGood());
}

// Pairs stop at the shorter array, two here, and the pair with an empty name is skipped, so only
// x="1" is written and z is never reached; no break follows the self-closing tag.
TEST(XmlWriter, ArrayAttributesPairUpToTheShorterArray) {
    WrittenXml out;
    array<stringw> names, values;
    names.push_back(L"x");
    names.push_back(L"");
    names.push_back(L"z");
    values.push_back(L"1");
    values.push_back(L"2");
    out.writer->writeXMLHeader();
    out.writer->writeElement(L"a", true, names, values);
    EXPECT_EQ(out.text(), L"<?xml version=\"1.0\"?>\r\n<a x=\"1\" />");
}

// Closing tags with no open element are still written but leave the depth at zero instead of
// wrapping, and a warning is logged; so the following d is not indented.
TEST(XmlWriter, ExtraClosingTagsKeepTheDepthAtZero) {
    WrittenXml out;
    LogCapture log;
    out.writer->writeXMLHeader();
    out.writer->writeElement(L"a");
    out.writer->writeClosingTag(L"a");
    out.writer->writeClosingTag(L"b");
    out.writer->writeClosingTag(L"c");
    out.writer->writeElement(L"d", true);
    EXPECT_EQ(out.text(), L"<?xml version=\"1.0\"?>\r\n<a></a></b></c><d />");
    EXPECT_EQ(out.writer->getDepth(), 0u);
    EXPECT_TRUE(log.contains("XML closing tag without an open element", LogWarning));
}

// A writer with no file must take every call without failing, and its depth still ends at zero.
TEST(XmlWriter, NullFileWritesNothing) {
    CRefPtr<CXmlWriter> writer = makeRef<CXmlWriter>(nullptr);
    writer->writeXMLHeader();
    writer->writeElement(L"a", false, L"x", L"1");
    writer->writeText(L"t");
    writer->writeComment(L"c");
    writer->writeClosingTag(L"a");
    writer->writeLineBreak();
    EXPECT_EQ(writer->getDepth(), 0u);
}

TEST(XmlWriter, ShortWritesAreReported) {
    u8 buffer[16];
    // A 16-byte memory file; the header alone is 23 characters, which is 46 bytes in UTF-16 plus 2
    // for the mark, so the write runs short.
    CRefPtr<CMemoryFile> file = makeRef<CMemoryFile>(buffer, sizeof buffer, "small", false);
    LogCapture log;
    CXmlWriter writer(file.get());
    writer.writeXMLHeader();
    EXPECT_FALSE(writer.isGood());
    EXPECT_TRUE(log.contains("Failed to write XML file", LogError));
}

TEST(XmlWriterRoundTrip, EscapedTextAndAttributesReadBackUnchanged) {
    // Quotes, markup characters, CRLF, tab, non-ASCII characters of the basic plane and two code
    // points above it, the highest among them, so escaping and surrogate encoding must both undo
    // exactly.
    const std::wstring tricky = L"it's \"quoted\" <&> a\r\nb\tc \u00e9\u20ac \U0001F600\U0010FFFF";
    WrittenXml out;
    out.writer->writeXMLHeader();
    out.writer->writeElement(L"Root", false, L"v", tricky.c_str());
    out.writer->writeText(tricky.c_str());
    out.writer->writeClosingTag(L"Root");
    out.writer->writeLineBreak();

    CRefPtr<CXmlReader> reader = out.reader();
    EXPECT_EQ(dumpNodes(*reader), L"?|<Root v=" + tricky + L">|T:" + tricky + L"|</Root>|");
}

TEST(XmlWriterRoundTrip, CodePointsAboveTheBasicPlaneBecomeSurrogatePairs) {
    WrittenXml out;
    // With no header the bytes are the text alone: 0x1F600 minus 0x10000 is 0xF600, giving the
    // high unit 0xD800 + 0x3D = 0xD83D and the low unit 0xDC00 + 0x200 = 0xDE00, each stored low
    // byte first.
    out.writer->writeText(L"\U0001F600");
    const std::string bytes = out.bytes();
    EXPECT_EQ(bytes, std::string("\x3D\xD8\x00\xDE", 4));
    // Values that are no code points are written as the replacement character.
    WrittenXml bad;
    // A lone high surrogate and a value one past the last code point; each becomes one U+FFFD,
    // written as FD FF.
    const wchar_t invalid[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
    bad.writer->writeText(invalid);
    EXPECT_EQ(bad.bytes(), std::string("\xFD\xFF\xFD\xFF", 4));
}

// Characters no XML document may hold (control characters but tab, line feed and carriage
// return; U+FFFE, U+FFFF) are left out of attributes and text, so that the document
// stays well-formed whatever a player's name holds; the rest reads back.
TEST(XmlWriterRoundTrip, CharactersXmlForbidsAreLeftOut) {
    std::wstring name = L"A";
    // Adds every control character from 1 to 31; of these only tab, line feed and carriage return
    // may remain.
    for (wchar_t c = 1; c < 0x20; ++c) name += c;
    name += static_cast<wchar_t>(0xFFFE);
    name += static_cast<wchar_t>(0xFFFF);
    name += L"\u00e9Z";
    WrittenXml out;
    out.writer->writeXMLHeader();
    out.writer->writeElement(L"Root", false, L"v", name.c_str());
    out.writer->writeText(name.c_str());
    out.writer->writeClosingTag(L"Root");
    const std::string bytes = out.bytes();
    // Checks the raw output unit by unit, so a forbidden unit is caught in the file itself and not
    // only in what the reader returns.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = static_cast<unsigned char>(bytes[i]) |
                              (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
        if (i == 0 && unit == 0xFEFFu) continue;  // a byte-order mark
        EXPECT_FALSE(unit < 0x20u && unit != 0x9u && unit != 0xAu && unit != 0xDu) << i;
        EXPECT_FALSE(unit == 0xFFFEu || unit == 0xFFFFu) << i;
    }
    CRefPtr<CXmlReader> reader = out.reader();
    // What survives, in its original order: the letters, tab, line feed, carriage return and é.
    const std::wstring kept = L"A\t\n\r\u00e9Z";
    EXPECT_EQ(dumpNodes(*reader), L"?|<Root v=" + kept + L">|T:" + kept + L"|</Root>|");
}

TEST(XmlWriterRoundTrip, NestedDocumentReadsBackAsWritten) {
    WrittenXml out;
    CXmlWriter& w = *out.writer;
    w.writeXMLHeader();
    w.writeElement(L"Scene", false, L"Name", L"Main");
    w.writeLineBreak();
    // The expected node list grows with each loop pass; the line breaks between elements do not
    // appear in it.
    std::wstring expected = L"?|<Scene Name=Main>|";
    for (int i = 0; i < 3; ++i) {
        const std::wstring id = std::to_wstring(i);
        w.writeElement(L"Node", false, L"Id", id.c_str(), L"Pos", L"1.5, -2");
        w.writeLineBreak();
        w.writeElement(L"Prop", true, L"Value", (L"a&b" + id).c_str());
        w.writeLineBreak();
        w.writeElement(L"Label");
        w.writeText((L"x < " + id).c_str());
        w.writeClosingTag(L"Label");
        w.writeLineBreak();
        w.writeClosingTag(L"Node");
        w.writeLineBreak();
        // The & and < written into attribute and text values come back unescaped.
        expected += L"<Node Id=" + id + L" Pos=1.5, -2>|<Prop Value=a&b" + id + L"/>|<Label>|T:x < " + id +
                    L"|</Label>|</Node>|";
    }
    w.writeClosingTag(L"Scene");
    w.writeLineBreak();
    expected += L"</Scene>|";
    CRefPtr<CXmlReader> reader = out.reader();
    EXPECT_EQ(dumpNodes(*reader, true), expected);
    // After the closing Scene node the reader has nothing more to return.
    EXPECT_FALSE(reader->read());
}

}  // namespace
