#pragma once

#include <vector>

#include "engine/image/CImage.h"

namespace oskel {

// The alpha of a picture kept for the sprites' hit test once its pixels live only on the card:
// the answers of the picture's own pixels (CImage::getPixel's alpha) without the colours. Most
// pixels of a sprite page are fully transparent or fully opaque: those cost two bits (a bit plane
// of opaque pixels and one of the pixels in between), and only the pixels in between keep their
// alpha, a byte each. A picture whose pixels are all opaque keeps nothing.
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

    bool bit(const std::vector<Word>& plane, u32 x, u32 y) const {
        return (plane[static_cast<size_t>(y) * m_wordsPerRow + x / kWordBits] >> (x % kWordBits)) & 1u;
    }

    u32 m_width = 0, m_height = 0;
    bool m_allOpaque = false;
    u32 m_wordsPerRow = 0;            // each row of a plane starts at a whole word
    std::vector<Word> m_opaque;       // alpha 255
    std::vector<Word> m_between;      // alpha 1 to 254
    std::vector<u8> m_betweenAlpha;   // their alphas, row by row
    std::vector<u32> m_rowStart;      // a row's first entry in m_betweenAlpha
};

}  // namespace oskel
