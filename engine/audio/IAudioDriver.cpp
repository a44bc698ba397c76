#include "engine/audio/IAudioDriver.h"

namespace oskel {

namespace {

// The longest anything waits for the output beyond the time the mix it waits for takes.
constexpr auto kMixedLimit = std::chrono::milliseconds(200);

}  // namespace

s64 IAudioDriver::getMixedNs() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SOutputMark IAudioDriver::markOutput() const {
    SOutputMark mark;
    mark.mixedNs = getMixedNs();
    mark.time = std::chrono::steady_clock::now();
    return mark;
}

bool IAudioDriver::hasMixedSince(const SOutputMark& mark, s64 nanoseconds) const {
    if (getMixedNs() - mark.mixedNs >= nanoseconds) return true;
    const auto limit = mark.time + std::chrono::nanoseconds(nanoseconds) + kMixedLimit;
    return std::chrono::steady_clock::now() >= limit;
}

}  // namespace oskel
