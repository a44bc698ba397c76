#include "engine/video/CHitAlpha.h"

namespace oskel {

void CHitAlpha::take(const CImage& image, const dimension2di& size) {
    clear();
    if (size.Width <= 0 || size.Height <= 0) return;
    m_width = static_cast<u32>(size.Width);
    m_height = static_cast<u32>(size.Height);
    const dimension2di& imageSize = image.getDimension();
    auto alphaOf = [&](s32 x, s32 y) -> u8 {
        return x < imageSize.Width && y < imageSize.Height ? static_cast<u8>(image.getPixel(x, y) >> 24)
                                                           : 0;
    };
    bool allOpaque = true;
    for (s32 y = 0; y < size.Height && allOpaque; ++y)
        for (s32 x = 0; x < size.Width && allOpaque; ++x) allOpaque = alphaOf(x, y) == 0xFF;
    if (allOpaque) {
        m_allOpaque = true;
        return;
    }
    m_wordsPerRow = (m_width + kWordBits - 1) / kWordBits;
    m_opaque.assign(static_cast<size_t>(m_wordsPerRow) * m_height, 0);
    m_between.assign(m_opaque.size(), 0);
    m_rowStart.resize(m_height);
    for (s32 y = 0; y < size.Height; ++y) {
        m_rowStart[static_cast<size_t>(y)] = static_cast<u32>(m_betweenAlpha.size());
        Word* opaque = &m_opaque[static_cast<size_t>(y) * m_wordsPerRow];
        Word* between = &m_between[static_cast<size_t>(y) * m_wordsPerRow];
        for (s32 x = 0; x < size.Width; ++x) {
            const u8 alpha = alphaOf(x, y);
            const Word mask = Word(1) << (static_cast<u32>(x) % kWordBits);
            if (alpha == 0xFF) {
                opaque[static_cast<u32>(x) / kWordBits] |= mask;
            } else if (alpha != 0) {
                between[static_cast<u32>(x) / kWordBits] |= mask;
                m_betweenAlpha.push_back(alpha);
            }
        }
    }
    m_betweenAlpha.shrink_to_fit();
}

void CHitAlpha::clear() {
    m_width = m_height = m_wordsPerRow = 0;
    m_allOpaque = false;
    std::vector<Word>().swap(m_opaque);
    std::vector<Word>().swap(m_between);
    std::vector<u8>().swap(m_betweenAlpha);
    std::vector<u32>().swap(m_rowStart);
}

u32 CHitAlpha::alphaAt(u32 x, u32 y) const {
    if (x >= m_width || y >= m_height) return 0;
    if (m_allOpaque) return 0xFF;
    if (bit(m_opaque, x, y)) return 0xFF;
    if (!bit(m_between, x, y)) return 0;
    // The pixel's entry: the row's first, then one for each pixel in between before it.
    const Word* row = &m_between[static_cast<size_t>(y) * m_wordsPerRow];
    size_t index = m_rowStart[y];
    for (u32 w = 0; w < x / kWordBits; ++w) index += static_cast<size_t>(__builtin_popcountll(row[w]));
    const Word before = (Word(1) << (x % kWordBits)) - 1;
    index += static_cast<size_t>(__builtin_popcountll(row[x / kWordBits] & before));
    return m_betweenAlpha[index];
}

bool CHitAlpha::isOpaque(u32 x, u32 y, u32 alphaThreshold) const {
    if (x >= m_width || y >= m_height) return false;
    return alphaAt(x, y) > alphaThreshold;
}

size_t CHitAlpha::getByteCount() const {
    return (m_opaque.capacity() + m_between.capacity()) * sizeof(Word) + m_betweenAlpha.capacity() +
           m_rowStart.capacity() * sizeof(u32);
}

}  // namespace oskel
