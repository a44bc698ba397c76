/*
 * take reads the picture's alpha once and keeps it in as little memory as it can. It first checks
 * whether every pixel is opaque. Otherwise it cuts the picture into tiles: a uniform tile becomes
 * a sentinel entry, and a mixed tile gets two bit planes and appends its in-between alphas to one
 * shared byte vector. alphaAt reverses this. It finds the pixel's tile entry, tests the two
 * planes, and counts set bits to find the byte.
 */
#include "engine/video/CHitAlpha.h"

#include <algorithm>

namespace oskel {

void CHitAlpha::take(const CImage& image, const dimension2di& size) {
    // Cleared first, so a rejected size leaves an empty map that answers 0 everywhere.
    clear();
    if (size.Width <= 0 || size.Height <= 0) return;
    m_width = static_cast<u32>(size.Width);
    m_height = static_cast<u32>(size.Height);
    const dimension2di& imageSize = image.getDimension();
    // Pixels past the size or the image read as 0; the alpha is the top byte of getPixel's 32-bit
    // value.
    auto alphaOf = [&](u32 x, u32 y) -> u8 {
        return x < m_width && y < m_height && static_cast<s32>(x) < imageSize.Width &&
                       static_cast<s32>(y) < imageSize.Height
                   ? static_cast<u8>(image.getPixel(static_cast<s32>(x), static_cast<s32>(y)) >> 24)
                   : 0;
    };
    bool allOpaque = true;
    // The scan ends at the first pixel that is not fully opaque.
    for (u32 y = 0; y < m_height && allOpaque; ++y)
        for (u32 x = 0; x < m_width && allOpaque; ++x) allOpaque = alphaOf(x, y) == 0xFF;
    if (allOpaque) {
        m_allOpaque = true;
        return;
    }
    // Rounded up: a width of 40 gives 3 tiles, and the last one's pixels 40 to 47 read as
    // transparent through alphaOf.
    m_tilesPerRow = (m_width + kTileSide - 1) / kTileSide;
    const u32 tileRows = (m_height + kTileSide - 1) / kTileSide;
    m_tiles.assign(static_cast<size_t>(m_tilesPerRow) * tileRows, kTransparentTile);
    for (u32 ty = 0; ty < tileRows; ++ty) {
        for (u32 tx = 0; tx < m_tilesPerRow; ++tx) {
            SMixedTile tile{};
            // Recorded before this tile appends any alpha, so it is the index of the tile's first
            // in-between pixel.
            tile.alphaStart = static_cast<u32>(m_betweenAlpha.size());
            bool anyClear = false, anyOpaque = false, anyBetween = false;
            for (u32 bit = 0; bit < kTileSide * kTileSide; ++bit) {
                // Bit order is row by row inside the tile: bit = y * 16 + x, in word bit / 64 at
                // position bit % 64.
                const u8 alpha = alphaOf(tx * kTileSide + bit % kTileSide, ty * kTileSide + bit / kTileSide);
                const Word mask = Word(1) << (bit % kWordBits);
                if (alpha == 0xFF) {
                    tile.opaque[bit / kWordBits] |= mask;
                    anyOpaque = true;
                } else if (alpha != 0) {
                    tile.between[bit / kWordBits] |= mask;
                    m_betweenAlpha.push_back(alpha);
                    anyBetween = true;
                } else {
                    anyClear = true;
                }
            }
            u32& entry = m_tiles[static_cast<size_t>(ty) * m_tilesPerRow + tx];
            // A tile is mixed if it has any in-between pixel, or both clear and opaque ones; its
            // entry is then its index in m_mixed.
            if (anyBetween || (anyClear && anyOpaque)) {
                entry = static_cast<u32>(m_mixed.size());
                m_mixed.push_back(tile);
            } else {
                entry = anyOpaque ? kOpaqueTile : kTransparentTile;
            }
        }
    }
    // Growth slack is given back, since getByteCount counts capacity.
    m_mixed.shrink_to_fit();
    m_betweenAlpha.shrink_to_fit();
}

void CHitAlpha::clear() {
    m_width = m_height = m_tilesPerRow = 0;
    m_allOpaque = false;
    // Swapping with an empty vector frees the storage, which clear alone would keep.
    std::vector<u32>().swap(m_tiles);
    std::vector<SMixedTile>().swap(m_mixed);
    std::vector<u8>().swap(m_betweenAlpha);
}

u32 CHitAlpha::alphaAt(u32 x, u32 y) const {
    if (x >= m_width || y >= m_height) return 0;
    // An all-opaque picture keeps no tiles, so this is checked before m_tiles is indexed.
    if (m_allOpaque) return 0xFF;
    const u32 entry = m_tiles[static_cast<size_t>(y / kTileSide) * m_tilesPerRow + x / kTileSide];
    if (entry == kTransparentTile) return 0;
    if (entry == kOpaqueTile) return 0xFF;
    const SMixedTile& tile = m_mixed[entry];
    // Example: x = 35, y = 18 lies in tile (2, 1) at bit 2 * 16 + 3 = 35, word 0.
    const u32 bit = (y % kTileSide) * kTileSide + x % kTileSide;
    const Word mask = Word(1) << (bit % kWordBits);
    if (tile.opaque[bit / kWordBits] & mask) return 0xFF;
    if (!(tile.between[bit / kWordBits] & mask)) return 0;
    // The pixel's entry: the tile's first, then one for each pixel in between before it.
    size_t index = tile.alphaStart;
    for (u32 w = 0; w < bit / kWordBits; ++w) index += static_cast<size_t>(__builtin_popcountll(tile.between[w]));
    // mask - 1 keeps only the bits below this pixel. Example: for bit 70, the in-between pixels of
    // word 0 are counted, then bits 0 to 5 of word 1.
    index += static_cast<size_t>(__builtin_popcountll(tile.between[bit / kWordBits] & (mask - 1)));
    return m_betweenAlpha[index];
}

bool CHitAlpha::isOpaque(u32 x, u32 y, u32 alphaThreshold) const {
    if (x >= m_width || y >= m_height) return false;
    return alphaAt(x, y) > alphaThreshold;
}

size_t CHitAlpha::getByteCount() const {
    // Capacities are counted rather than sizes, since these are what the vectors hold allocated.
    return m_tiles.capacity() * sizeof(u32) + m_mixed.capacity() * sizeof(SMixedTile) + m_betweenAlpha.capacity();
}

}  // namespace oskel
