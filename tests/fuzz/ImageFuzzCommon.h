/*
 * Feeds fuzz input to the engine's image loaders and writes the seed files those targets start
 * from. loadOnce wraps the input bytes in an in-memory file under the given name, lets the loader
 * probe and then load it, and reads one pixel of any image that results. Each write*Seeds function
 * builds small pictures of one format, by hand through the test layout helpers or through the
 * engine's own writer, and stores them in a folder through writeSeed. The first loadOnce call
 * silences logging and sets the image byte limit for the rest of the process.
 */
#pragma once

// Shared by the image fuzz targets and their seed writers.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "engine/core/CLogger.h"
#include "engine/io/CMemoryFile.h"
#include "engine/image/CImage.h"
#include "engine/image/CImageManager.h"
#include "engine/image/codecs/ImageCodecs.h"
#include "tests/image/ImageFixtures.h"

namespace oskel::fuzz {

// Runs a loader over the input as a file of that name; the image, if any, is read through.
inline void loadOnce(const IImageLoader& loader, const uint8_t* data, size_t size, const char* name) {
    // Quiet, and pictures of at most 8 MiB: larger sizes take the same paths, only slower.
    static bool quiet = [] {
        // The static initialiser runs on the first call only, so the hook and the limit are set
        // once per process.
        CLogger::instance().setOutputHook([](const char*, const char*, s32) {});
        setImageByteLimit(8ull * 1024 * 1024);
        return true;
    }();
    (void)quiet;
    // CMemoryFile takes its size as s32, so larger inputs are dropped rather than truncated.
    if (size > 0x7FFFFFFF) return;
    // The spare byte keeps the allocation non-empty when size is zero; the copy is skipped then.
    u8* copy = new u8[size + 1];
    if (size) std::memcpy(copy, data, size);
    auto* file = new CMemoryFile(copy, static_cast<s32>(size), name, true);
    loader.canLoadContent(file);
    // The probe may have moved the read position, so the file is rewound before the load.
    file->seek(0);
    if (CImage* image = loader.loadImage(file, CCreationContext())) {
        const dimension2di size2 = image->getDimension();
        // Reading the far corner reaches the end of the pixel data; volatile keeps the read from
        // being optimised away.
        volatile u32 sink = image->getPixel(size2.Width - 1, size2.Height - 1);
        (void)sink;
        image->drop();
    }
    file->drop();
}

// Seeds: the bytes as files of the folder.
inline void writeSeed(const char* folder, const std::string& name, const test::Bytes& bytes) {
    const std::string path = std::string(folder) + "/" + name;
    // If the file cannot be opened the seed is skipped without notice; empty bytes still leave an
    // empty file.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

inline void writePngSeeds(const char* folder) {
    using namespace test;
    writeSeed(folder, "rgb.png", makePng(9, 7, PNG_COLOR_TYPE_RGB, 8, false));
    writeSeed(folder, "rgba_interlaced.png", makePng(9, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8, true));
    writeSeed(folder, "grey2.png", makePng(9, 7, PNG_COLOR_TYPE_GRAY, 2, false));
    writeSeed(folder, "palette_trns.png", makePng(9, 7, PNG_COLOR_TYPE_PALETTE, 8, false, true));
    writeSeed(folder, "rgb16.png", makePng(5, 3, PNG_COLOR_TYPE_RGB, 16, true));
    auto picture = makePatternImage(ECF_A1R5G5B5, 6, 5);
    writeSeed(folder, "engine.png", writeToBytes(CImageWriterPNG(), picture.get(), "engine.png"));
}

inline void writeJpegSeeds(const char* folder) {
    using namespace test;
    writeSeed(folder, "baseline.jpg", makeJpeg(16, 16, false));
    writeSeed(folder, "progressive.jpg", makeJpeg(24, 16, true));
    writeSeed(folder, "grey.jpg", makeJpeg(8, 8, false, true));
    // A picture cut short in its scan, as a copy that stopped part way leaves it.
    auto cut = makeJpeg(32, 24, false);
    // Keeps the first two thirds, so for example 3000 bytes become 2000.
    cut.resize(cut.size() * 2 / 3);
    writeSeed(folder, "cut.jpg", cut);
    auto picture = makeGradientImage(10, 6);
    writeSeed(folder, "engine.jpg", writeToBytes(CImageWriterJPG(), picture.get(), "engine.jpg", 50));
}

inline void writeBmpSeeds(const char* folder) {
    using namespace test;
    auto picture = makePatternImage(ECF_R8G8B8, 5, 3);
    writeSeed(folder, "engine24.bmp", writeToBytes(CImageWriterBMP(), picture.get(), "engine.bmp"));
    std::vector<std::vector<u32>> rows(3, std::vector<u32>(5));
    // Values of (x + y) % 4 stay within the four palette entries; x = 4, y = 2 gives 6 % 4 = 2.
    for (u32 y = 0; y < 3; ++y)
        for (u32 x = 0; x < 5; ++x) rows[y][x] = (x + y) % 4;
    for (u16 bits : {1, 4, 8, 16, 32}) {
        BmpLayout layout;
        layout.width = 5;
        layout.height = 3;
        layout.bits = bits;
        // Only depths of 8 bits or fewer get a palette; the 16 and 32 bit seeds are written
        // without one.
        if (bits <= 8) layout.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
        layout.data = packBmpRows(rows, bits);
        writeSeed(folder, "bits" + std::to_string(bits) + ".bmp", makeBmp(layout));
    }
    BmpLayout rle;
    rle.width = 5;
    rle.height = 3;
    rle.bits = 8;
    rle.compression = 1;
    rle.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    rle.data = {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 2, 1, 1, 0, 0, 1};
    writeSeed(folder, "rle8.bmp", makeBmp(rle));
    // The layout is reused, so width, height and palette carry over while depth, compression,
    // header size and data change.
    rle.bits = 4;
    rle.compression = 2;
    rle.headerSize = 124;
    rle.data = {4, 0x12, 0, 3, 0x31, 0x20, 0, 0, 0, 2, 1, 1, 2, 0x33, 0, 1};
    writeSeed(folder, "rle4_v5.bmp", makeBmp(rle));
}

inline void writeTgaSeeds(const char* folder) {
    using namespace test;
    for (ECOLOR_FORMAT format : {ECF_A1R5G5B5, ECF_R8G8B8, ECF_A8R8G8B8}) {
        auto picture = makePatternImage(format, 5, 3);
        // The name carries the format's numeric value, keeping the three files apart.
        writeSeed(folder, "engine" + std::to_string(static_cast<int>(format)) + ".tga",
                  writeToBytes(CImageWriterTGA(), picture.get(), "engine.tga"));
    }
    TgaLayout rle;
    rle.imageType = 10;
    rle.width = 6;
    rle.height = 2;
    rle.colorMapType = 1;
    rle.colorMapLength = 2;
    rle.colorMapEntryBits = 24;
    rle.id = "seed";
    Bytes pixels;
    // Twelve three-byte pixels fill the 6 by 2 picture; the first byte, i / 4, gives runs of four
    // equal pixels for the encoder.
    for (int i = 0; i < 12; ++i) pixels.insert(pixels.end(), {static_cast<u8>(i / 4), 2, 3});
    rle.data = tgaRle(pixels, 3);
    writeSeed(folder, "rle_colormap.tga", makeTga(rle));
}

inline void writePcxSeeds(const char* folder) {
    using namespace test;
    PcxLayout eight;
    eight.xMax = 4;
    eight.yMax = 2;
    eight.bytesPerLine = 6;
    // The 18 bytes are three lines (yMax 2) of six bytes each; the first nine are all 0xC5.
    for (int i = 0; i < 18; ++i) eight.lines.push_back(static_cast<u8>(i < 9 ? 0xC5 : i));
    eight.palette.assign(256, 0x336699);
    writeSeed(folder, "eight.pcx", makePcx(eight));
    PcxLayout rgb;
    rgb.bits = 24;
    rgb.xMax = 2;
    rgb.yMax = 1;
    rgb.bytesPerLine = 10;
    // The 20 bytes make two lines (yMax 1) of 10 bytes each.
    for (int i = 0; i < 20; ++i) rgb.lines.push_back(static_cast<u8>(i * 13));
    writeSeed(folder, "rgb.pcx", makePcx(rgb));
}

inline void writePpmSeeds(const char* folder) {
    using namespace test;
    auto picture = makePatternImage(ECF_A8R8G8B8, 4, 3);
    writeSeed(folder, "engine.ppm", writeToBytes(CImageWriterPPM(), picture.get(), "engine.ppm"));
    writeSeed(folder, "p1.pbm", toBytes("P1\n# bits\n5 2\n1 0 1 0 1\n01010\n"));
    writeSeed(folder, "p2.pgm", toBytes("P2\n2 2\n100\n0 50\n100 200\n"));
    Bytes p4 = toBytes("P4\n10 2\n");
    // Ten one-bit pixels need two bytes per row, so the two rows take these four bytes.
    p4.insert(p4.end(), {0x80, 0x40, 0xFF, 0xC0});
    writeSeed(folder, "p4.pbm", p4);
    // The header fields share one line, separated by spaces rather than newlines.
    Bytes p5 = toBytes("P5 2 2 200\n");
    p5.insert(p5.end(), {9, 200, 250, 13});
    writeSeed(folder, "p5.pgm", p5);
    Bytes p6 = toBytes("P6\n3 1\n255\n");
    p6.insert(p6.end(), {255, 0, 0, 10, 32, 35, 0, 0, 255});
    writeSeed(folder, "p6.ppm", p6);
}

inline void writeWalSeeds(const char* folder) {
    // Six index bytes, one for each pixel of the 3 by 2 picture.
    writeSeed(folder, "wall.wal", test::makeWal(3, 2, test::Bytes{0, 1, 7, 255, 128, 248}));
}

}  // namespace oskel::fuzz
