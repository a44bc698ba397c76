#pragma once

#include "engine/core/OskelTypes.h"

namespace brasquel {

// The screen every scene of the game is laid out for, in design units; the application fits it
// to the window (stretched, or scaled between two black bars).
constexpr oskel::f32 DesignScreenWidth = 1024.0f;
constexpr oskel::f32 DesignScreenHeight = 768.0f;

}  // namespace brasquel
