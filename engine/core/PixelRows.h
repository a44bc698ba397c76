#pragma once

#include <cstddef>
#include <cstdint>

namespace oskel {

// Turns a block of rows over in place: the first row changes place with the last, the second
// with the one before it, and so on (OpenGL reads pictures bottom-up; the engine keeps them
// top-down). Rows lie `pitch` bytes apart; the first `rowBytes` bytes of each move.
void turnRowsOver(std::uint8_t* rows, std::size_t pitch, std::size_t rowBytes, std::size_t count);

}  // namespace oskel
