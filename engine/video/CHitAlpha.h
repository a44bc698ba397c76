#pragma once

#include <vector>

#include "engine/image/CImage.h"

namespace oskel {

// The alpha of a picture kept for the sprites' hit test once its pixels live only on the card:
// the answers of the picture's own pixels (CImage::getPixel's alpha) without the colours. The
// picture is cut into square tiles; most tiles of a sprite page are wholly transparent or wholly
// opaque and cost one entry. A tile with both keeps two bits a pixel (a bit plane of opaque pixels
// and one of the pixels in between), and only the pixels in between keep their alpha, a byte each.
// A picture whose pixels are all opaque keeps nothing.
class CHitAlpha {
public:
    // Takes the alpha of the image's upper-left part of the size; pixels beyond the image read as
    // transparent.
    void take(const CImage& image, const dimension2di& size);
    void clear();

    // True when the pixel's alpha is above the threshold; false outside the size taken.
    bool isOpaque(u32 x, u32 y, u32 alphaThreshold) const;
    // The pixel's alpha (0 outside the size taken).
    u32 alphaAt(u32 x, u32 y) const;
    // The bytes it holds.
    size_t getByteCount() const;

private:
    using Word = unsigned long long;
    static constexpr u32 kWordBits = 64;
    static constexpr u32 kTileSide = 16;
    static constexpr u32 kTileWords = kTileSide * kTileSide / kWordBits;
    // A tile's entry: one of these, or the number of its mixed tile.
    static constexpr u32 kTransparentTile = 0xFFFFFFFFu;
    static constexpr u32 kOpaqueTile = 0xFFFFFFFEu;

    // A tile with pixels of more than one kind: its planes, pixel (x, y) of the tile at bit
    // y * kTileSide + x, and its first entry in m_betweenAlpha.
    struct SMixedTile {
        Word opaque[kTileWords];   // alpha 255
        Word between[kTileWords];  // alpha 1 to 254
        u32 alphaStart;
    };

    u32 m_width = 0, m_height = 0;
    bool m_allOpaque = false;
    u32 m_tilesPerRow = 0;
    std::vector<u32> m_tiles;           // row by row
    std::vector<SMixedTile> m_mixed;
    std::vector<u8> m_betweenAlpha;     // tile by tile, in bit order
};

}  // namespace oskel
