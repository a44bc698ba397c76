/*
 * Tests of the in-memory texture driver and of the stored hit-test alpha, from free functions that
 * pick texture formats and sizes up to whole textures made from images, files and raw data.
 * makeImage fills a 32-bit image from a row-major pixel list. The TextureTest fixture creates a
 * fresh driver per test, records each texture it creates and drops them all before the driver.
 * textureOf drops its own image reference once the texture exists, so tests read only what the
 * texture keeps, through pixel(). The CHitAlpha test checks its answers against every pixel of the
 * source image and bounds its size in bytes.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/CMemoryFile.h"
#include "engine/image/CImage.h"
#include "engine/image/CImageManager.h"
#include "engine/video/CHitAlpha.h"
#include "engine/video/CMemoryTextureDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/video/RecordingDriver.h"

using namespace oskel;
using namespace oskel::test;

namespace {

// A 32-bit image whose pixels are given row by row.
CImage* makeImage(s32 width, s32 height, const std::vector<u32>& pixels) {
    // The list is read row by row at y * width + x, so for a 3-wide image pixel (1, 1) is entry 4;
    // it must hold at least width * height entries, as nothing checks its length.
    auto* image = new CImage(CCreationContext(), ECF_A8R8G8B8, dimension2di(width, height));
    for (s32 y = 0; y < height; ++y)
        for (s32 x = 0; x < width; ++x)
            image->setPixel(x, y, pixels[static_cast<size_t>(y * width + x)]);
    return image;
}

// The memory texture driver, its textures and an image of its own.
class TextureTest : public ::testing::Test {
protected:
    // Textures made through texture() are dropped first and the driver last, the reverse of the
    // order they were made in.
    ~TextureTest() override {
        for (ITexture* t : textures) t->drop();
        driver->drop();
    }

    CMemoryTexture* texture(CImage* image) {
        // A null result is not recorded, so the destructor never drops a null pointer; each test
        // checks for null itself.
        ITexture* t = driver->createTextureFromImage(image);
        if (t) textures.push_back(t);
        return static_cast<CMemoryTexture*>(t);
    }
    CMemoryTexture* textureOf(s32 width, s32 height, const std::vector<u32>& pixels) {
        // The image reference is released right after the texture is made, so later reads show
        // only what the texture holds.
        CImage* image = makeImage(width, height, pixels);
        CMemoryTexture* t = texture(image);
        image->drop();
        return t;
    }
    static u32 pixel(ITexture* t, s32 x, s32 y) {
        // Casts to CImageTexture, so it is only used on textures of that kind; coordinates are in
        // texture space, so padding beyond the original size can be read as well.
        return static_cast<CImageTexture*>(t)->getImage()->getPixel(x, y);
    }

    // The cast relies on createMemoryTextureDriver returning a CMemoryTextureDriver; each test
    // gets its own driver because the member is set up per fixture instance.
    CMemoryTextureDriver* driver =
        static_cast<CMemoryTextureDriver*>(createMemoryTextureDriver(SDeviceParameters(), nullptr));
    std::vector<ITexture*> textures;
};

}  // namespace

// Each row gives an image format, creation flags and the expected texture format. Traced: R8G8B8
// with no flags gains alpha as A8R8G8B8, ALWAYS_16_BIT turns 32-bit input into A1R5G5B5, and
// NO_ALPHA_CHANNEL then removes alpha, giving R8G8B8 or R5G6B5.
TEST(TextureFormat, BestColourFormatForImageAndFlags) {
    const struct {
        ECOLOR_FORMAT image;
        u32 flags;
        ECOLOR_FORMAT expected;
    } cases[] = {
        {ECF_A8R8G8B8, 0, ECF_A8R8G8B8},
        {ECF_R8G8B8, 0, ECF_A8R8G8B8},
        {ECF_A8R8G8B8, ETCF_ALWAYS_16_BIT, ECF_A1R5G5B5},
        {ECF_R8G8B8, ETCF_OPTIMIZED_FOR_SPEED, ECF_A1R5G5B5},
        {ECF_A8R8G8B8, ETCF_OPTIMIZED_FOR_QUALITY, ECF_A8R8G8B8},
        {ECF_A1R5G5B5, 0, ECF_A1R5G5B5},
        {ECF_R5G6B5, 0, ECF_A1R5G5B5},
        {ECF_R5G6B5, ETCF_ALWAYS_32_BIT, ECF_A8R8G8B8},
        {ECF_A1R5G5B5, ETCF_ALWAYS_16_BIT, ECF_A1R5G5B5},
        {ECF_A8R8G8B8, ETCF_ALWAYS_32_BIT | ETCF_NO_ALPHA_CHANNEL, ECF_R8G8B8},
        {ECF_A8R8G8B8, ETCF_ALWAYS_16_BIT | ETCF_NO_ALPHA_CHANNEL, ECF_R5G6B5},
        {ECF_A1R5G5B5, ETCF_NO_ALPHA_CHANNEL, ECF_R5G6B5},
        {static_cast<ECOLOR_FORMAT>(6), ETCF_ALWAYS_16_BIT, ECF_A8R8G8B8},  // above 3: 32 bit
        {ECF_UNKNOWN, ETCF_NO_ALPHA_CHANNEL, ECF_R8G8B8},
    };
    // The streamed image format and flags name the failing row, since the table has no row names.
    for (const auto& c : cases)
        EXPECT_EQ(getBestTextureColorFormat(c.image, c.flags), c.expected)
            << c.image << " flags " << c.flags;
}

// Rounds up to the next power of two: 3 gives 4, 100 gives 128, 129 gives 256, exact powers stay
// as they are, 0 gives 1, and 0x40000001 gives the top bit 0x80000000.
TEST(TextureFormat, PowerOfTwoSizes) {
    const struct {
        u32 value, expected;
    } powers[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {100, 128}, {128, 128}, {129, 256},
                  {0x40000001u, 0x80000000u}, {0x80000000u, 0x80000000u}};
    for (const auto& c : powers) EXPECT_EQ(getPowerOfTwoAtLeast(c.value), c.expected) << c.value;

    // With the second argument false each axis is rounded on its own (100 x 50 becomes 128 x 64);
    // with it true the size passes through unchanged.
    EXPECT_EQ(getTextureSizeForImage(dimension2di(100, 50), false), dimension2di(128, 64));
    EXPECT_EQ(getTextureSizeForImage(dimension2di(100, 50), true), dimension2di(100, 50));
    EXPECT_EQ(getTextureSizeForImage(dimension2di(1, 1), false), dimension2di(1, 1));
    // A zero width stays zero here, although the scalar function turns 0 into 1.
    EXPECT_EQ(getTextureSizeForImage(dimension2di(0, 5), false), dimension2di(0, 5));
}

TEST_F(TextureTest, ImagePlacedInAPowerOfTwoTexture) {
    // With non-power-of-two textures off, the 100 x 50 image goes into a 128 x 64 texture whose
    // rows are 128 * 4 = 512 bytes apart.
    driver->setFeatureEnabled(EVDF_TEXTURE_NPOT, false);
    std::vector<u32> pixels(100 * 50);
    // Every pixel is opaque, and its low bits hold its own index (at most 4999), so each position
    // has a distinct value and a misplaced copy would show.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<u32>(i);
    CMemoryTexture* t = textureOf(100, 50, pixels);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getOriginalSize(), dimension2di(100, 50));
    EXPECT_EQ(t->getSize(), dimension2di(128, 64));
    EXPECT_EQ(t->getPitch(), 128u * 4u);
    EXPECT_EQ(t->getColorFormat(), ECF_A8R8G8B8);
    EXPECT_EQ(t->getDriverType(), driver->getDriverType());
    EXPECT_TRUE(t->hasMipMaps());  // the driver's "create mip maps" flag
    // Creating the texture counts as one upload.
    EXPECT_EQ(t->getUploadCount(), 1u);

    // Unscaled in the upper-left corner; the rest transparent black.
    EXPECT_EQ(pixel(t, 0, 0), pixels[0]);
    EXPECT_EQ(pixel(t, 99, 49), pixels[49 * 100 + 99]);
    EXPECT_EQ(pixel(t, 37, 11), pixels[11 * 100 + 37]);
    // Columns from 100 and rows from 50 are padding and read as zero.
    EXPECT_EQ(pixel(t, 100, 0), 0u);
    EXPECT_EQ(pixel(t, 127, 63), 0u);
    EXPECT_EQ(pixel(t, 5, 50), 0u);
    // (110, 10) lies in the padding, so it is not opaque even at threshold 0, while the image's
    // last pixel is.
    EXPECT_FALSE(t->isPixelOpaque(110, 10, 0));
    EXPECT_TRUE(t->isPixelOpaque(99, 49, 0));

    // With textures of any size, the texture is the image's size.
    driver->setFeatureEnabled(EVDF_TEXTURE_NPOT, true);
    // The same pixels with non-power-of-two textures on give a texture exactly the image's size.
    CMemoryTexture* free = textureOf(100, 50, pixels);
    EXPECT_EQ(free->getSize(), dimension2di(100, 50));
    EXPECT_EQ(pixel(free, 37, 11), pixels[11 * 100 + 37]);

    // The whole-texture draw uses the image's size, not the texture's.
    RecordingDriver recorder;
    // The source rectangle comes from the original 100 x 50 size, not from the 128 x 64 texture.
    recorder.draw2DImageWhole(t, vector2di(3, 4));
    ASSERT_EQ(recorder.images.size(), 1u);
    EXPECT_EQ(recorder.images[0].source, recti(0, 0, 100, 50));
    EXPECT_EQ(recorder.images[0].position, vector2di(3, 4));
}

TEST_F(TextureTest, PixelOpacityAtTheEdges) {
    // A pixel counts as opaque only when its alpha is strictly above the threshold: (2, 0) has
    // alpha 0x80 = 128, so threshold 127 gives true and 128 gives false. Padding, rows past the
    // image and coordinates of 0xFFFFFFFF are all answered as not opaque, and a threshold above
    // 255 is never met.
    driver->setFeatureEnabled(EVDF_TEXTURE_NPOT, false);  // 3 x 2 in a 4 x 2 texture
    CMemoryTexture* t = textureOf(3, 2, {0x00FFFFFFu, 0x01000000u, 0x80123456u,  //
                                         0xFE000000u, 0xFF000000u, 0x7F000000u});
    const struct {
        u32 x, y, threshold;
        bool opaque;
    } cases[] = {
        {0, 0, 0, false},           {1, 0, 0, true},   {1, 0, 1, false},
        {2, 0, 127, true},          {2, 0, 128, false}, {0, 1, 253, true},
        {0, 1, 254, false},         {1, 1, 254, true},  {1, 1, 255, false},
        {2, 1, 0, true},            {3, 0, 0, false},   // in the texture, outside the image
        {0, 2, 0, false},           {0xFFFFFFFFu, 0, 0, false},  // -1 as unsigned
        {0, 0xFFFFFFFFu, 0, false}, {1, 1, 1000, false},
    };
    // The streamed text shows the position and threshold of a failing case.
    for (const auto& c : cases)
        EXPECT_EQ(t->isPixelOpaque(c.x, c.y, c.threshold), c.opaque)
            << c.x << "," << c.y << " > " << c.threshold;
}

TEST_F(TextureTest, SixteenBitTexturesKeepOneAlphaBit) {
    // ALWAYS_16_BIT stores the 32-bit image as A1R5G5B5, so a row of two texels takes 2 * 2 = 4
    // bytes.
    driver->setTextureCreationFlag(ETCF_ALWAYS_16_BIT, true);
    CMemoryTexture* t = textureOf(2, 2, {0x80FFFFFFu, 0x7FFFFFFFu, 0x01000000u, 0xFFFF0000u});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getColorFormat(), ECF_A1R5G5B5);
    EXPECT_EQ(t->getPitch(), 4u);
    // With one alpha bit, each pixel read back has alpha 0 or 255 and nothing in between.
    for (s32 y = 0; y < 2; ++y)
        for (s32 x = 0; x < 2; ++x) {
            const u32 alpha = pixel(t, x, y) >> 24;
            EXPECT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
        }
    // Alpha 0x80 reads back as opaque while 0x7F and 0x01 read back as transparent, so the bit is
    // set from 128 upwards.
    EXPECT_TRUE(t->isPixelOpaque(0, 0, 254));
    EXPECT_FALSE(t->isPixelOpaque(1, 0, 0));
    EXPECT_FALSE(t->isPixelOpaque(0, 1, 0));
    EXPECT_TRUE(t->isPixelOpaque(1, 1, 0));
}

// An upload happens only when unlock ends a writing lock. lock(true) is read-only and lock(false)
// is writing. A second lock(true) makes a writing lock read-only, a second lock(false) does not
// make a read-only lock writing, and a single unlock ends a double lock. An unlock with no lock,
// or a second unlock, uploads nothing.
TEST_F(TextureTest, OnlyWritingLocksUpload) {
    CMemoryTexture* t = textureOf(2, 1, {0xFF000000u, 0xFF000000u});
    ASSERT_EQ(t->getUploadCount(), 1u);
    const struct {
        std::vector<int> steps;  // 1 lock(true), 0 lock(false), -1 unlock
        u32 uploads;
    } cases[] = {
        {{1, -1}, 0},
        {{0, -1}, 1},
        {{1, 0, -1}, 0},  // a read-only lock stays read-only until the unlock
        {{0, 1, -1}, 0},
        {{-1}, 0},        // an unlock without a lock
        {{0, -1, -1}, 1},
        {{1, -1, 0, -1}, 1},
    };
    // The same texture runs every case, so uploads are measured as the change since the case
    // began.
    for (const auto& c : cases) {
        const u32 before = t->getUploadCount();
        for (int step : c.steps) {
            if (step < 0) {
                t->unlock();
            } else {
                void* pixels = t->lock(step == 1);
                // Both lock modes hand out the image's own pixel buffer, not a separate copy.
                EXPECT_EQ(pixels, t->getImage()->lock());
            }
        }
        EXPECT_EQ(t->getUploadCount() - before, c.uploads);
        // Each case ends unlocked, so it cannot leak a lock into the next one.
        EXPECT_FALSE(t->isLocked());
    }
}

TEST_F(TextureTest, BlankTexturesStartTransparentBlack) {
    // Black everywhere; transparent where the format has an alpha channel.
    const struct {
        ECOLOR_FORMAT format;
        u32 expected;
    } cases[] = {{ECF_A8R8G8B8, 0u}, {ECF_A1R5G5B5, 0u}, {ECF_R5G6B5, 0xFF000000u},
                 {ECF_R8G8B8, 0xFF000000u}};
    for (const auto& c : cases) {
        // The 5 x 3 size is kept exactly; this path does not pad.
        ITexture* t = driver->createTexture(dimension2di(5, 3), c.format);
        ASSERT_NE(t, nullptr) << c.format;
        EXPECT_EQ(t->getSize(), dimension2di(5, 3));
        for (s32 y = 0; y < 3; ++y)
            for (s32 x = 0; x < 5; ++x) ASSERT_EQ(pixel(t, x, y), c.expected) << c.format;
        // These textures are not in the fixture's list, so each is dropped here.
        t->drop();
    }
    // Creation refuses what has no pixels.
    LogCapture logs;
    EXPECT_EQ(driver->createTexture(dimension2di(0, 4)), nullptr);
    EXPECT_EQ(driver->createTexture(dimension2di(-3, 4)), nullptr);
    EXPECT_EQ(driver->createTextureFromImage(nullptr), nullptr);
    EXPECT_EQ(driver->createDeviceDependentTexture(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("Invalid size of image for memory texture.", LogError));

    // The null driver itself makes no textures.
    RecordingDriver null;
    // RecordingDriver is the null driver, which never makes a texture of its own.
    EXPECT_EQ(null.createTexture(dimension2di(4, 4)), nullptr);
}

TEST_F(TextureTest, ColourKeyOn32BitTextures) {
    // Keying compares only the colour: the first three pixels share RGB 102030 and become 0,
    // whatever their alpha. Every other pixel is forced opaque, so 0x7FFFFFFF becomes 0xFFFFFFFF
    // and 0x00102031 becomes 0xFF102031.
    const u32 key = 0x00102030u;
    const std::vector<u32> source = {0xFF102030u, 0x00102030u, 0x80102030u,  //
                                     0x00102031u, 0x7FFFFFFFu, 0xFF000000u};
    const std::vector<u32> keyed = {0x00000000u, 0x00000000u, 0x00000000u,  //
                                    0xFF102031u, 0xFFFFFFFFu, 0xFF000000u};
    // By colour (its alpha does not matter) and by the pixel at a position.
    for (int byPosition = 0; byPosition < 2; ++byPosition) {
        // A fresh texture each time, so the second pass keys unchanged pixels.
        CMemoryTexture* t = textureOf(3, 2, source);
        // Pixel (1, 0) is 0x00102030, the same key, so both passes must give the same result.
        if (byPosition)
            driver->makeColorKeyTextureAt(t, vector2di(1, 0));
        else
            driver->makeColorKeyTexture(t, SColor(key));
        for (s32 i = 0; i < 6; ++i) EXPECT_EQ(pixel(t, i % 3, i / 3), keyed[i]) << i;
        // One upload at creation plus one when keying unlocks.
        EXPECT_EQ(t->getUploadCount(), 2u);  // the unlock uploads the change
    }
}

TEST_F(TextureTest, ColourKeyPositionReadsRowsByThePitch) {
    // 3 x 2 in a 4 x 2 texture: the second row starts one texel later than the image width says.
    driver->setFeatureEnabled(EVDF_TEXTURE_NPOT, false);
    // The image is 3 wide but the texture row is 4 texels, so (1, 1) sits at texel 5, not image
    // index 4. The key must be 0xFF555555 for only that pixel to clear.
    CMemoryTexture* t = textureOf(3, 2, {0xFF111111u, 0xFF222222u, 0xFF333333u,  //
                                         0xFF444444u, 0xFF555555u, 0xFF666666u});
    ASSERT_EQ(t->getSize(), dimension2di(4, 2));
    driver->makeColorKeyTextureAt(t, vector2di(1, 1));
    EXPECT_EQ(pixel(t, 1, 1), 0u);
    EXPECT_EQ(pixel(t, 0, 1), 0xFF444444u);
    EXPECT_EQ(pixel(t, 2, 1), 0xFF666666u);
    // The padding was transparent black and is now opaque black.
    EXPECT_EQ(pixel(t, 3, 0), 0xFF000000u);

    // Positions outside the texture are refused before anything is read or changed.
    LogCapture logs;
    // (4, 0) and (0, 2) are just outside the 4 x 2 texture; negative and very large values are
    // refused as well, each with its own log line.
    const vector2di outside[] = {{4, 0}, {0, 2}, {-1, 0}, {0, -1}, {100000, 100000}};
    for (const vector2di& p : outside) {
        logs.clear();
        driver->makeColorKeyTextureAt(t, p);
        EXPECT_TRUE(logs.contains("Color key position is outside the texture.", LogError))
            << p.X << "," << p.Y;
    }
    // Still two uploads and (0, 0) unchanged, so refused positions never lock or write.
    EXPECT_EQ(t->getUploadCount(), 2u);
    EXPECT_EQ(pixel(t, 0, 0), 0xFF111111u);
}

TEST_F(TextureTest, ColourKeyOn16BitTextures) {
    driver->setTextureCreationFlag(ETCF_ALWAYS_16_BIT, true);
    // 0xFF102030 and 0x00102037 share their top five bits per channel: the same 16-bit colour.
    CMemoryTexture* t = textureOf(2, 2, {0xFF102030u, 0x00102037u, 0xFF102040u, 0x00000000u});
    ASSERT_EQ(t->getColorFormat(), ECF_A1R5G5B5);
    // In 16-bit the key is compared after conversion, so 0x00102037 matches even though its alpha
    // and low bits differ from the key.
    driver->makeColorKeyTexture(t, SColor(0x00102030u));
    // Raw 16-bit words are read so that the alpha bit is seen directly.
    const u16* p = static_cast<const u16*>(t->getImage()->lock());
    EXPECT_EQ(p[0], 0u);
    EXPECT_EQ(p[1], 0u);
    EXPECT_EQ(p[2], static_cast<u16>(colorToA1R5G5B5(0xFF102040u)));
    // Word 3 was 0 and did not match the key, so only its alpha bit (0x8000) is set.
    EXPECT_EQ(p[3], 0x8000u);  // transparent black becomes opaque black

    // The key is taken from (1, 0) = 0x80FF0000, whose alpha bit is on, yet (0, 0) with its alpha
    // bit off matches too: the alpha bit is left out of the comparison.
    CMemoryTexture* u = textureOf(2, 1, {0x00FF0000u, 0x80FF0000u});
    driver->makeColorKeyTextureAt(u, vector2di(1, 0));
    const u16* q = static_cast<const u16*>(u->getImage()->lock());
    EXPECT_EQ(q[0], 0u);
    EXPECT_EQ(q[1], 0u);
}

namespace {

// A texture whose lock gives nothing.
class UnlockableTexture : public ITexture {
public:
    bool isPixelOpaque(u32, u32, u32) const override { return false; }
    void* lock(bool) override { return nullptr; }
    // The count lets the test check that a failed lock is never followed by an unlock.
    void unlock() override { ++unlocks; }
    const dimension2di& getOriginalSize() const override { return size; }
    const dimension2di& getSize() const override { return size; }
    s32 getDriverType() const override { return DriverNull; }
    ECOLOR_FORMAT getColorFormat() const override { return ECF_A8R8G8B8; }
    u32 getPitch() const override { return 0; }
    dimension2di size{4, 4};
    int unlocks = 0;
};

}  // namespace

// A null texture is ignored without any log line.
TEST_F(TextureTest, ColourKeyFailures) {
    LogCapture logs;
    driver->makeColorKeyTexture(nullptr, SColor(0));
    driver->makeColorKeyTextureAt(nullptr, vector2di(0, 0));
    EXPECT_TRUE(logs.lines().empty());

    // NO_ALPHA_CHANNEL gives an R8G8B8 texture, which keying refuses: each call logs once, nothing
    // is uploaded and the pixel is left as it was.
    driver->setTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL, true);
    CMemoryTexture* rgb = textureOf(1, 1, {0xFF102030u});
    ASSERT_EQ(rgb->getColorFormat(), ECF_R8G8B8);
    driver->makeColorKeyTexture(rgb, SColor(0xFF102030u));
    driver->makeColorKeyTextureAt(rgb, vector2di(0, 0));
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_TRUE(logs.contains("Error: Unsupported texture color format for making color key channel.",
                              LogError));
    EXPECT_EQ(rgb->getUploadCount(), 1u);
    EXPECT_EQ(pixel(rgb, 0, 0), 0xFF102030u);

    // Keying must log when the lock gives null, and must not call unlock.
    UnlockableTexture locked;
    driver->makeColorKeyTexture(&locked, SColor(0));
    EXPECT_TRUE(logs.contains("Could not lock texture for making color key channel.", LogError));
    EXPECT_EQ(locked.unlocks, 0);
}

TEST_F(TextureTest, TexturesFromFilesAndData) {
    // LogCapture is made before the loaders run so it catches their report on the junk file.
    LogCapture logs;  // the loaders report the file that holds no image
    // A PNG written by the engine's own writer, then opened by name.
    CImage* image = makeImage(2, 2, {0xFF0000FFu, 0x00000000u, 0x80FF0000u, 0xFF00FF00u});
    // The PNG is written into an in-memory file that the test still holds one reference to.
    auto* written = new CVirtualFile("picture.png");
    ASSERT_TRUE(getImageManager().writeImage(image, written));
    image->drop();

    // Serves only the file for "picture.png", adding a reference for the caller; every requested
    // name is recorded in names.
    struct FileDriver : CMemoryTextureDriver {
        FileDriver() : CMemoryTextureDriver(SDeviceParameters(), nullptr) {}
        IReadableFile* createAndOpenFile(const c8* name) override {
            names.push_back(name);
            if (stringc(name) != "picture.png" || !file) return nullptr;
            file->grab();
            return file;
        }
        IReadableFile* file = nullptr;
        std::vector<std::string> names;
    } files;
    files.file = written;
    ITexture* t = files.createTextureFromFile("picture.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getOriginalSize(), dimension2di(2, 2));
    // (1, 0) was written with alpha 0 and (0, 1) with alpha 0x80, so after the round trip one is
    // transparent and the other is above 127.
    EXPECT_FALSE(t->isPixelOpaque(1, 0, 0));
    EXPECT_TRUE(t->isPixelOpaque(0, 1, 127));
    // The count is back to the test's own reference, so the driver dropped the one it was given.
    EXPECT_EQ(written->getReferenceCount(), 1);  // the driver released the file
    t->drop();
    EXPECT_EQ(files.createTextureFromFile("missing.png"), nullptr);
    EXPECT_EQ(files.createTextureFromFile(nullptr), nullptr);

    // A file that holds no image.
    static char junk[] = "not an image at all";
    // The final false is passed to CMemoryFile along with the junk block.
    files.file = new CMemoryFile(junk, sizeof(junk), "picture.png", false);
    // The loaders fail on the junk; the count of 1 on the next line shows the driver still dropped
    // its reference.
    EXPECT_EQ(files.createTextureFromFile("picture.png"), nullptr);
    EXPECT_EQ(files.file->getReferenceCount(), 1);
    files.file->drop();
    written->drop();

    // Images over the caller's data: copied, or the caller's block itself.
    u32 data[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
    // With false the data is copied. With true the image works on the caller's block, which the
    // write to data[3] then shows.
    CImage* copy = driver->createImageFromData(ECF_A8R8G8B8, dimension2di(2, 2), data, false);
    CImage* over = driver->createImageFromData(ECF_A8R8G8B8, dimension2di(2, 2), data, true, false);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(over, nullptr);
    data[3] = 0xFF0000FFu;
    EXPECT_EQ(copy->getPixel(1, 1), 0xFF000004u);
    EXPECT_EQ(over->getPixel(1, 1), 0xFF0000FFu);
    // An image made over raw data has no content manager and an empty name.
    EXPECT_EQ(over->getContentManager(), nullptr);
    EXPECT_TRUE(over->getName().empty());
    copy->drop();
    over->drop();
    // Null data gives no image.
    EXPECT_EQ(driver->createImageFromData(ECF_A8R8G8B8, dimension2di(2, 2), nullptr), nullptr);
}

// The alpha kept for the hit test answers as the picture's own pixels do, whatever the mix of
// alphas, across the words and tiles it is made of, and costs less than a byte a pixel when most
// pixels are transparent or opaque, far less when they lie in wide clear and solid areas.
TEST(HitAlpha, AnswersAsThePictureDoesForEveryPixel) {
    // Each case gives an alpha per pixel. The colour is fixed at 0x336699, so only the alpha
    // varies.
    const struct {
        const char* name;
        s32 width, height;
        u32 (*alpha)(s32 x, s32 y);
    } cases[] = {
        {"opaque", 70, 3, [](s32, s32) { return 255u; }},
        {"transparent", 5, 5, [](s32, s32) { return 0u; }},
        {"cut out across words", 130, 4, [](s32 x, s32 y) { return (x * 7 + y) % 3 ? 255u : 0u; }},
        {"every alpha", 65, 9, [](s32 x, s32 y) { return static_cast<u32>(x * 4 + y) % 256u; }},
        {"edges between", 200, 6, [](s32 x, s32 y) { return x % 64 == 63 ? 128u + static_cast<u32>(y) : (x < 100 ? 255u : 0u); }},
        {"one pixel", 1, 1, [](s32, s32) { return 77u; }},
        {"every alpha across tiles", 65, 40, [](s32 x, s32 y) { return static_cast<u32>(x * 5 + y * 3) % 256u; }},
        {"tiles of each kind", 100, 70,
         [](s32 x, s32 y) {
             if (x < 32) return 0u;                               // clear tiles
             if (x < 64) return y < 48 ? 255u : 0u;               // solid tiles, then clear
             if (x < 80) return (x + y) % 5 ? 255u : 0u;          // cut out, no alpha between
             return x == 90 || y == 33 ? 200u - static_cast<u32>(x) : 255u;  // a line between
         }},
    };
    // The trace names the case, since each assertion in the loops shows only a position.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u32> pixels;
        for (s32 y = 0; y < c.height; ++y)
            for (s32 x = 0; x < c.width; ++x) pixels.push_back(c.alpha(x, y) << 24 | 0x00336699u);
        CImage* image = makeImage(c.width, c.height, pixels);
        CHitAlpha hit;
        hit.take(*image, image->getDimension());
        for (s32 y = 0; y < c.height; ++y)
            for (s32 x = 0; x < c.width; ++x) {
                const u32 expected = image->getPixel(x, y) >> 24;
                ASSERT_EQ(hit.alphaAt(static_cast<u32>(x), static_cast<u32>(y)), expected) << x << "," << y;
                // For each alpha a, thresholds 0, a - 1, a and 254 are checked against a >
                // threshold; for a = 0 the first two are both 0.
                for (u32 threshold : {0u, expected ? expected - 1 : 0u, expected, 254u})
                    ASSERT_EQ(hit.isOpaque(static_cast<u32>(x), static_cast<u32>(y), threshold), expected > threshold);
            }
        // Outside: transparent.
        EXPECT_FALSE(hit.isOpaque(static_cast<u32>(c.width), 0, 0));
        EXPECT_FALSE(hit.isOpaque(0, static_cast<u32>(c.height), 0));
        EXPECT_FALSE(hit.isOpaque(0xFFFFFFFFu, 0xFFFFFFFFu, 0));
        image->drop();
    }

    // A part larger than the image: the pixels beyond it are transparent.
    CImage* small = makeImage(2, 1, {0xFF000000u, 0x80000000u});
    CHitAlpha wide;
    // The size passed to take() is wider and taller than the 2 x 1 image; pixels outside the image
    // read as alpha 0.
    wide.take(*small, dimension2di(4, 2));
    EXPECT_EQ(wide.alphaAt(0, 0), 255u);
    EXPECT_EQ(wide.alphaAt(1, 0), 128u);
    EXPECT_EQ(wide.alphaAt(3, 0), 0u);
    EXPECT_EQ(wide.alphaAt(0, 1), 0u);
    small->drop();

    // A sprite page: mostly transparent or opaque, a few pixels between. Under a byte a pixel;
    // an opaque picture keeps nothing.
    std::vector<u32> page;
    // Every tenth pixel has alpha 0x40; of the rest, those with i % 3 nonzero are opaque and the
    // others transparent.
    for (s32 i = 0; i < 256 * 256; ++i) page.push_back(i % 10 == 0 ? 0x40000000u : (i % 3 ? 0xFF000000u : 0u));
    CImage* pageImage = makeImage(256, 256, page);
    CHitAlpha pageHit;
    pageHit.take(*pageImage, pageImage->getDimension());
    // 256 * 256 / 2 = 32768 bytes, half a byte per pixel.
    EXPECT_LT(pageHit.getByteCount(), 256u * 256u / 2);
    // A page of clear and solid areas with soft edges keeps its alpha for the edges only.
    std::vector<u32> areas;
    for (s32 y = 0; y < 256; ++y)
        for (s32 x = 0; x < 256; ++x) {
            // On row 0, x below 100 is clear, x = 100..103 has alphas 60, 120, 180, 240, and from
            // 104 on it is solid; each eighth row moves the edge right by one.
            const s32 edge = x - 100 - y / 8;  // a slanted soft edge, four pixels wide
            areas.push_back((edge < 0 ? 0u : edge < 4 ? 60u * static_cast<u32>(edge + 1) : 255u) << 24);
        }
    CImage* areasImage = makeImage(256, 256, areas);
    CHitAlpha areasHit;
    areasHit.take(*areasImage, areasImage->getDimension());
    // 256 * 256 / 16 = 4096 bytes, about half a bit per pixel.
    EXPECT_LT(areasHit.getByteCount(), 256u * 256u / 16);
    // Every third row is compared in full.
    for (s32 y = 0; y < 256; y += 3)
        for (s32 x = 0; x < 256; ++x)
            ASSERT_EQ(areasHit.alphaAt(static_cast<u32>(x), static_cast<u32>(y)), areasImage->getPixel(x, y) >> 24);
    areasImage->drop();
    // The same CHitAlpha takes the now fully opaque page again; its earlier state must not remain,
    // so it keeps 0 bytes and still answers opaque at 254.
    pageImage->fill(0xFF102030u);
    pageHit.take(*pageImage, pageImage->getDimension());
    EXPECT_EQ(pageHit.getByteCount(), 0u);
    EXPECT_TRUE(pageHit.isOpaque(255, 255, 254));
    pageImage->drop();
}
