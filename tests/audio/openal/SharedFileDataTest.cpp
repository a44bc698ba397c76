// The shared bytes of a streamed sound's file and the readers made on them.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/openal/CSharedFileData.h"
#include "engine/core/CRefPtr.h"
#include "tests/io/XmlTestUtils.h"

namespace oskel {
namespace {

// A reader moves anywhere from the first byte to just past the last (where a decoder looks for
// a file's length) and reads nothing there; beyond either end it stays where it stood. Each row
// starts from the reader's position after the row before.
TEST(SharedFileData, AReaderSeeksUpToItsVeryEndAndReadsNothingThere) {
    const std::string bytes = "0123456789";
    CRefPtr<CSharedFileData> data =
        CRefPtr<CSharedFileData>::fromRaw(CSharedFileData::readAll(test::memoryFile(bytes).get()));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->getSize(), 10);
    CRefPtr<IReadableFile> reader = CRefPtr<IReadableFile>::fromRaw(data->createReader());
    ASSERT_TRUE(reader);
    struct Case {
        long position;
        bool relative;
        bool moved;
        s32 pos;            // after the seek
        const char* reads;  // up to four bytes read after it
    };
    const Case cases[] = {
        {10, false, true, 10, ""},   // the very end: nothing to read
        {11, false, false, 10, ""},  // beyond it: refused, still at the end
        {1, true, false, 10, ""},
        {-1, true, true, 9, "9"},  // one back from the end: the last byte
        {0, false, true, 0, "0123"},
        {6, true, true, 10, ""},  // relative to the very end
        {-11, true, false, 10, ""},
        {-1, false, false, 10, ""},
        {-10, true, true, 0, "0123"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.position) + (c.relative ? " relative" : "");
        EXPECT_EQ(reader->seek(c.position, c.relative), c.moved) << what;
        EXPECT_EQ(reader->getPos(), c.pos) << what;
        char buffer[8] = {};
        const s32 got = reader->read(buffer, 4);
        EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0u), c.reads) << what;
    }
}

}  // namespace
}  // namespace oskel
