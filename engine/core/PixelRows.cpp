/*
 * Flips rows top to bottom in place through one row-sized buffer.
 */
#include "engine/core/PixelRows.h"

#include <cstring>
#include <vector>

namespace oskel {

void turnRowsOver(std::uint8_t* rows, std::size_t pitch, std::size_t rowBytes, std::size_t count) {
    if (!rows || count < 2) return;
    std::vector<std::uint8_t> line(rowBytes);
    // Odd counts leave the middle row alone: count 5 swaps rows 0 and 4, then 1 and 3.
    for (std::size_t i = 0; i < count / 2; ++i) {
        std::uint8_t* a = rows + i * pitch;
        std::uint8_t* b = rows + (count - 1 - i) * pitch;
        std::memcpy(line.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, line.data(), rowBytes);
    }
}

}  // namespace oskel
