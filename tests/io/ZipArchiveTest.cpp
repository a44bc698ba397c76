#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CMemoryFile.h"
#include "engine/io/CZipArchive.h"
#include "tests/io/IoTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace oskel::test;

namespace {

// A zip archive over bytes held by the test.
struct ZipFixture : ::testing::Test {
    LogCapture logs;
    // Reassigned only after the old archive is dropped, so no live archive is left over replaced
    // storage.
    std::string bytes;
    CZipArchive* archive = nullptr;

    // Releases the fixture's reference to the last archive loaded.
    ~ZipFixture() override {
        if (archive) archive->drop();
    }
    CZipArchive* load(std::string zip, bool ignoreCase = false, bool ignorePaths = false) {
        if (archive) archive->drop();
        bytes = std::move(zip);
        // The backslash in this name comes back as a slash from getArchiveName.
        auto* file = new CMemoryFile(&bytes[0], static_cast<s32>(bytes.size()), "dir\\test.zip", false);
        archive = new CZipArchive(file, ignoreCase, ignorePaths);
        // The fixture drops its reference right after construction; entries still open afterwards,
        // so the archive keeps the file alive itself.
        file->drop();
        return archive;
    }
    // The entry's contents, or "<none>".
    std::string open(const char* name) {
        // Opening by name goes through the archive's lookup, so the ignoreCase and ignorePaths
        // settings apply here.
        IReadableFile* file = archive->openFile(stringc(name));
        if (!file) return "<none>";
        std::string data = readAll(file);
        file->drop();
        return data;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Entries come in index order, which is the archive's sorted order, not the order they
        // were stored in.
        for (u32 i = 0; i < archive->getFileCount(); ++i)
            out.push_back(archive->getEntry(static_cast<s32>(i))->simpleName.c_str());
        return out;
    }
};

// A repeated sentence, so deflate has something to compress.
const std::string kText =
    "The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy dog.";

}  // namespace

TEST_F(ZipFixture, StoredAndDeflatedEntries) {
    std::string big;
    // i * 7 % 251 repeats every 251 bytes, giving varied data 5000 bytes long that still deflates
    // to more than a few bytes.
    for (int i = 0; i < 5000; ++i) big += static_cast<char>(i * 7 % 251);
    load(makeZip({{"stored.txt", kText, 0},
                  {"deflated.txt", kText, 8},
                  {"big.bin", big, 8},
                  {"empty.txt", "", 0},
                  {"empty-deflated.txt", "", 8}}));
    EXPECT_EQ(archive->getTypeName(), stringc("zip"));
    EXPECT_EQ(archive->getArchiveName(), stringc("dir/test.zip"));
    ASSERT_EQ(archive->getFileCount(), 5u);
    EXPECT_EQ(open("stored.txt"), kText);
    EXPECT_EQ(open("deflated.txt"), kText);
    EXPECT_EQ(open("big.bin"), big);
    EXPECT_EQ(open("empty-deflated.txt"), "");

    // A stored empty entry still opens, as a file of size 0, unlike a missing name.
    IReadableFile* empty = archive->openFile(stringc("empty.txt"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSize(), 0);
    empty->drop();

    // Two stored windows over the one archive file, read in turns.
    IReadableFile* a = archive->openFile(stringc("stored.txt"));
    IReadableFile* b = archive->openFile(stringc("stored.txt"));
    char x[4], y[4];
    // a reads twice and b once, in turns; a's second read must continue at offset 4 while b starts
    // at 0, so each window keeps its own position over the shared archive file.
    EXPECT_EQ(a->read(x, 4), 4);
    EXPECT_EQ(b->read(y, 4), 4);
    EXPECT_EQ(a->read(x, 4), 4);
    EXPECT_EQ(std::string(x, 4), kText.substr(4, 4));
    EXPECT_EQ(std::string(y, 4), kText.substr(0, 4));
    EXPECT_EQ(a->getFileName(), stringc("stored.txt"));
    a->drop();
    b->drop();
    // None of these opens or reads logs anything.
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(ZipFixture, NamesAreSortedAndFoundByBisection) {
    // Includes a directory entry a/ and a name whose first byte is above 0x7f, to test ordering.
    load(makeZip({{"b.txt", "b"}, {"A.txt", "A"}, {"a/c.txt", "c"}, {"a.txt", "a"},
                  {"\xe9.txt", "high"}, {"a/", ""}}));
    // Bytes compare as signed: 0xe9 sorts before every ASCII letter.
    EXPECT_EQ(names(), (std::vector<std::string>{"\xe9.txt", "A.txt", "a.txt", "a/", "a/c.txt", "b.txt"}));
    for (u32 i = 0; i < archive->getFileCount(); ++i) {
        const SArchiveEntry* entry = archive->getEntry(static_cast<s32>(i));
        // Each simple name must find its own index, which bisection gives only if sorting and
        // lookup compare alike.
        EXPECT_EQ(archive->findFile(entry->simpleName), static_cast<s32>(i));
    }
    // c.txt exists only under a/ and paths are not ignored here; a.tx is a prefix of a.txt; the
    // empty name and zzz sort before and after every entry.
    EXPECT_EQ(archive->findFile("c.txt"), -1);
    EXPECT_EQ(archive->findFile("a.tx"), -1);
    EXPECT_EQ(archive->findFile(""), -1);
    EXPECT_EQ(archive->findFile("zzz"), -1);
    EXPECT_EQ(open("a/c.txt"), "c");
    // A backslash in the request matches the slash stored in the archive.
    EXPECT_EQ(open("a\\c.txt"), "c");
    const SZipFileEntry* entry = archive->getZipEntry(archive->findFile("a/c.txt"));
    // The full name is split into the path a/ and the simple name, and the local header is kept as
    // it was read.
    EXPECT_EQ(entry->path, stringc("a/"));
    EXPECT_EQ(entry->fullName, stringc("a/c.txt"));
    EXPECT_EQ(entry->header.signature, CZipArchive::LocalHeaderSignature);
    // Indices outside 0 to 5 give null from both getEntry and openFile.
    EXPECT_EQ(archive->getEntry(-1), nullptr);
    EXPECT_EQ(archive->getEntry(6), nullptr);
    EXPECT_EQ(archive->openFile(6), nullptr);
    EXPECT_EQ(archive->openFile(-1), nullptr);
}

TEST_F(ZipFixture, IgnoreCaseAndIgnorePaths) {
    const std::string zip = makeZip({{"Scenes/Menu.OSCN", "menu", 8}, {"a/c.txt", "c"}});
    struct Case {
        bool ignoreCase, ignorePaths;
        const char* name;
        const char* expected;
    };
    // With ignorePaths only the last name component is matched, so any leading directories, with
    // either separator, are dropped; with ignoreCase letters match in any case, but the path must
    // still match unless paths are ignored too.
    const Case cases[] = {
        {false, false, "Scenes/Menu.OSCN", "menu"},
        {false, false, "scenes/menu.oscn", "<none>"},
        {true, false, "SCENES/menu.oscn", "menu"},
        {true, false, "menu.oscn", "<none>"},
        {false, true, "x\\y\\c.txt", "c"},
        {false, true, "Menu.OSCN", "menu"},
        {false, true, "menu.oscn", "<none>"},
        {true, true, "other/MENU.oscn", "menu"},
    };
    for (const Case& c : cases) {
        // Each case reloads the same bytes, because the options are given when the archive is
        // built.
        load(zip, c.ignoreCase, c.ignorePaths);
        EXPECT_EQ(open(c.name), c.expected) << c.name << " " << c.ignoreCase << c.ignorePaths;
    }
}

TEST_F(ZipFixture, DuplicateNamesFindTheFirstStored) {
    load(makeZip({{"same.txt", "first"}, {"other.txt", "o"}, {"same.txt", "second", 8}}));
    // Two entries share a name; lookup returns the one stored first, not the later deflated copy.
    EXPECT_EQ(open("same.txt"), "first");
}

TEST_F(ZipFixture, DataDescriptorEntriesReadThroughTheDirectory) {
    // The fourth field marks each entry as streamed, with its sizes after the data, so the sizes
    // must come from the central directory.
    load(makeZip({{"first.txt", kText, 8, true},
                  {"second.txt", "stored after a descriptor", 0, true},
                  {"third.txt", kText + kText, 8, true}}));
    ASSERT_EQ(archive->getFileCount(), 3u);
    EXPECT_EQ(open("first.txt"), kText);
    EXPECT_EQ(open("second.txt"), "stored after a descriptor");
    EXPECT_EQ(open("third.txt"), kText + kText);
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(ZipFixture, LocalHeaderFieldsMayDifferFromTheDirectory) {
    ZipEntrySpec entry{"x.txt", kText, 8};
    // Thirteen extra bytes in the local header move the data; together with an end-record
    // signature inside the archive comment, the entry must still be found at its real position.
    entry.localExtra = std::string(13, '\x01');
    ZipOptions options;
    options.comment = "an archive comment with PK\x05\x06 inside it";
    load(makeZip({entry, {"y.txt", "y"}}, options));
    EXPECT_EQ(open("x.txt"), kText);
    EXPECT_EQ(open("y.txt"), "y");
}

namespace {

// One extra field block: its id, its length and its bytes.
std::string extraField(uint16_t id, const std::string& data) {
    std::string out;
    putLE16(out, id);
    // An extra field is a 16-bit id and a 16-bit length, little-endian, followed by the data.
    putLE16(out, static_cast<uint16_t>(data.size()));
    return out + data;
}

// The extra fields common zip tools give every entry, which differ in length between the two
// headers: an extended timestamp (flags, modification and access times in the local header; flags
// and modification time alone, 5 bytes, in the directory) and the owner's user and group ids
// (version, id sizes and ids in the local header; empty in the directory).
constexpr uint16_t kExtendedTimestamp = 0x5455;
constexpr uint16_t kUnixOwner = 0x7875;

std::string toolLocalExtra() {
    // The local form: a 9-byte timestamp body (flags and two times) and an 11-byte owner body;
    // with their 4-byte field headers, 28 bytes in all.
    std::string times("\x03", 1), owner("\x01\x04", 2);
    putLE32(times, 0x5f5e1000u);
    putLE32(times, 0x5f5e2000u);
    putLE32(owner, 1000);
    owner += '\x04';
    putLE32(owner, 100);
    return extraField(kExtendedTimestamp, times) + extraField(kUnixOwner, owner);
}

std::string toolCentralExtra() {
    // The directory form: a 5-byte timestamp body and an empty owner field, 13 bytes in all
    // against 28 in the local header.
    std::string times("\x03", 1);
    putLE32(times, 0x5f5e1000u);
    return extraField(kExtendedTimestamp, times) + extraField(kUnixOwner, "");
}

}  // namespace

// An archive as zip tools write it: extra fields of other lengths in the directory than in the
// local headers, comments on some entries, streamed entries (sizes after the data) among the
// others, and an archive comment. Every entry is found and reads back whole, and nothing is
// reported: a directory read a few bytes astray would leave the streamed entries unreachable.
TEST_F(ZipFixture, ToolWrittenExtraFieldsAndCommentsKeepEveryEntryWhole) {
    std::string big;
    // i * 13 % 241 repeats every 241 bytes; 4000 bytes, so the streamed entries have deflated data
    // of real length.
    for (int i = 0; i < 4000; ++i) big += static_cast<char>(i * 13 % 241);
    struct Entry {
        const char* name;
        std::string data;
        uint16_t method;
        bool streamed;
        const char* comment;
    };
    const Entry entries[] = {
        {"docs/", "", 0, false, ""},
        {"docs/readme.txt", kText, 0, false, "read me first"},
        {"scenes/Menu.oscn", kText + kText, 8, false, ""},
        {"big.bin", big, 8, true, "a streamed entry with a longer comment than the others have"},
        {"stored.txt", "stored between streamed entries", 0, false, "c"},
        {"levels/level1.xml", big.substr(100, 900), 8, true, ""},
        {"last.txt", "the last entry", 0, false, "end"},
    };
    std::vector<ZipEntrySpec> specs;
    for (const Entry& e : entries) {
        ZipEntrySpec spec{e.name, e.data, e.method, e.streamed};
        // Every entry gets both extra variants and its comment, so the variable-length fields of
        // each directory record differ in length from its local header.
        spec.localExtra = toolLocalExtra();
        spec.centralExtra = toolCentralExtra();
        spec.comment = e.comment;
        specs.push_back(spec);
    }
    // Guards the point of the test: if the two variants were the same length, a misread offset
    // would go unnoticed.
    ASSERT_NE(toolLocalExtra().size(), toolCentralExtra().size());

    const struct {
        const char* what;
        std::string comment;
    } archiveComments[] = {
        {"no archive comment", ""},
        {"an archive comment", "Archive of the test's files, written by a zip tool."},
        // An end-record signature inside the comment, with more than an end record's length
        // after it: only the real end record's comment reaches the end of the file.
        {"an end record quoted in the comment",
         std::string("quoted: PK\x05\x06", 12) + " and the rest of the comment after it"},
    };
    for (const auto& c : archiveComments) {
        SCOPED_TRACE(c.what);
        ZipOptions options;
        options.comment = c.comment;
        // Each comment variant rebuilds the archive; the entries and the expectations stay the
        // same for all three.
        load(makeZip(specs, options));
        EXPECT_EQ(names(), (std::vector<std::string>{"big.bin", "docs/", "docs/readme.txt",
                                                     "last.txt", "levels/level1.xml",
                                                     "scenes/Menu.oscn", "stored.txt"}));
        // Reading every entry checks the offsets worked out past extra fields of different
        // lengths, entry comments and streamed data.
        for (const Entry& e : entries) EXPECT_EQ(open(e.name), e.data) << e.name;
        EXPECT_TRUE(logs.lines().empty());
        // Cleared so that the next variant's check sees only its own messages.
        logs.clear();
    }
}

TEST_F(ZipFixture, WithoutADirectoryTheLocalHeadersAreScanned) {
    ZipOptions noDirectory;
    noDirectory.centralDirectory = false;
    // With the directory left out, entries are found by walking the local headers one after
    // another.
    load(makeZip({{"a.txt", "A", 8}, {"b.txt", "B"}}, noDirectory));
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(open("a.txt"), "A");
    EXPECT_EQ(open("b.txt"), "B");

    // A streamed entry cannot be measured then: the scan stops there, with a message.
    load(makeZip({{"a.txt", "A"}, {"s.txt", "S", 8, true}, {"c.txt", "C"}}, noDirectory));
    // Only a.txt, stored before the streamed entry, is kept; c.txt after it is never reached.
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt"}));
    EXPECT_TRUE(logs.contains("Cannot read zip entry without its directory %s", LogError));
}

TEST_F(ZipFixture, EmptyAndForeignArchivesHaveNoEntries) {
    // An archive with no entries, an empty file, a bare PK and plain text all load as archives
    // with no entries instead of failing.
    const std::string inputs[] = {makeZip({}), "", "PK", "not a zip at all, just some text"};
    for (const std::string& input : inputs) {
        load(input);
        EXPECT_EQ(archive->getFileCount(), 0u);
        EXPECT_EQ(archive->findFile("a.txt"), -1);
        EXPECT_EQ(archive->findFile(""), -1);
        EXPECT_EQ(archive->openFile(stringc("a.txt")), nullptr);
        // With no entries even index 0 is out of range.
        EXPECT_EQ(archive->openFile(0), nullptr);
    }
}

TEST_F(ZipFixture, BadEntriesOpenAsNothingWithAMessage) {
    ZipEntrySpec damaged{"damaged.txt", kText, 8};
    damaged.damageData = true;
    ZipEntrySpec tooShort{"short.txt", kText, 8};
    tooShort.claimedSize = kText.size() + 10;  // the stream ends before the recorded size
    ZipEntrySpec tooLong{"long.txt", kText, 8};
    tooLong.claimedSize = kText.size() - 10;
    ZipEntrySpec huge{"huge.txt", kText, 8};
    huge.claimedSize = 0x7fff0000;  // far more than any deflate stream of this length yields
    ZipEntrySpec storedMismatch{"stored.txt", "abc", 0};
    // A stored entry whose recorded size of 4 disagrees with its 3 bytes of data is reported as
    // damaged rather than read short.
    storedMismatch.claimedSize = 4;
    // m12.txt uses method 12, which is reported as unsupported; good.txt checks that the bad
    // entries do not stop a later entry from opening.
    load(makeZip({damaged, tooShort, tooLong, huge, storedMismatch, {"m12.txt", "abc", 12},
                  {"good.txt", "fine", 8}}));
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"damaged.txt", "Error decompressing %s"},
        {"short.txt", "Error decompressing %s"},
        {"long.txt", "Error decompressing %s"},
        {"huge.txt", "Error decompressing %s"},
        {"stored.txt", "Damaged zip entry %s"},
        {"m12.txt", "File has unsupported compression method. %s"},
    };
    // Each failed open logs exactly one error, whose text is the format string and whose hint is
    // the entry name.
    for (const Case& c : cases) {
        logs.clear();
        EXPECT_EQ(open(c.name), "<none>") << c.name;
        ASSERT_EQ(logs.lines().size(), 1u) << c.name;
        EXPECT_EQ(logs.lines()[0].text, c.message) << c.name;
        EXPECT_EQ(logs.lines()[0].hint, c.name);
        EXPECT_EQ(logs.lines()[0].level, LogError);
    }
    EXPECT_EQ(open("good.txt"), "fine");
}

TEST_F(ZipFixture, EncryptedEntriesAreRefused) {
    std::string zip = makeZip({{"secret.txt", "plain"}});
    // Byte 6 is the low byte of the local header's general-purpose flags; bit 0 marks an entry as
    // encrypted.
    zip[6] = 1;  // local flags
    const size_t central = zip.find(std::string("PK\x01\x02", 4));
    // In a directory record the flags sit at offset 8, after the signature and the two version
    // fields; both headers are marked.
    zip[central + 8] = 1;  // directory flags
    load(zip);
    EXPECT_EQ(open("secret.txt"), "<none>");
    EXPECT_TRUE(logs.contains("File is encrypted. %s", LogError));
}

TEST_F(ZipFixture, DamagedDirectoryFallsBackOrDropsEntries) {
    const std::string good = makeZip({{"a.txt", "A"}, {"b.txt", "B", 8}});
    const size_t central = good.find(std::string("PK\x01\x02", 4));
    // end + 12 and end + 16 are the end record's directory size and offset; central + 20 and
    // central + 42 are the first directory record's compressed size and local header offset, which
    // belong to a.txt.
    const size_t end = good.find(std::string("PK\x05\x06", 4));
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // The directory points outside the file: the local headers are scanned instead.
        {"directory offset", end + 16, 0xfffffff0u, {"a.txt", "b.txt"}},
        {"directory size", end + 12, 0x7fffffffu, {"a.txt", "b.txt"}},
        // A local header offset that leads nowhere drops only that entry.
        {"local offset", central + 42, 0x00ffffffu, {"b.txt"}},
        // Sizes beyond the data drop the entry.
        {"compressed size", central + 20, 0x00ffffffu, {"b.txt"}},
    };
    for (const Case& c : cases) {
        std::string zip = good;
        // Each case patches one 32-bit field in a copy of the good archive; whether the reader
        // falls back or drops an entry, it must log something.
        setLE32(zip, c.offset, c.value);
        load(zip);
        EXPECT_EQ(names(), c.names) << c.what;
        EXPECT_FALSE(logs.lines().empty()) << c.what;
        logs.clear();
    }
}

TEST(ZipArchiveType, RecognisesBySignatureAndExtension) {
    CZipArchiveType type(nullptr);
    std::string zip = makeZip({{"a.txt", "A"}});
    // Text that begins with the end-record signature is not enough; it is refused.
    std::string text = "PK\x05\x06 something";
    CMemoryFile zipFile(&zip[0], static_cast<s32>(zip.size()), "z", false);
    CMemoryFile textFile(&text[0], static_cast<s32>(text.size()), "t", false);
    EXPECT_TRUE(type.canLoadFile(&zipFile));
    EXPECT_FALSE(type.canLoadFile(&textFile));
    EXPECT_FALSE(type.canLoadFile(nullptr));
    // The .zip and .pk3 extensions match in any case; a bare zip, or .zip anywhere but at the end,
    // does not.
    EXPECT_TRUE(type.canLoadName("assets.zip"));
    EXPECT_TRUE(type.canLoadName("Assets.ZIP"));
    EXPECT_TRUE(type.canLoadName("base.pk3"));
    EXPECT_FALSE(type.canLoadName("zip"));
    EXPECT_FALSE(type.canLoadName("a.zip/readme"));
    // A null file gives no archive.
    EXPECT_EQ(type.createArchive(static_cast<IReadableFile*>(nullptr), false, false), nullptr);
}
