// Fuzz target of the mini-game configuration: arbitrary bytes as a "MiniGameConfiguration.xml",
// read by each of the three games. Reading must never crash, overrun or hang, and whatever the
// file holds the game gets a time limit it can be played in and sound numbers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/minigames/GMiniGameAuctionScene.h"
#include "game/minigames/GMiniGameHidden2Scene.h"
#include "game/minigames/GMiniGameHiddenScene.h"
#include "tests/fuzz/GameFuzzCommon.h"

using namespace oskel;
using namespace brasquel;

namespace {

void readInto(GMiniGameScene& game, const uint8_t* data, size_t size) {
    CRefPtr<CXmlReader> reader =
        fuzz::readerOf(data, size, "levels/fuzz/MiniGameConfiguration.xml");
    static_cast<void>(game.readConfiguration(reader.get()));
    const config::SIntBounds limit = GMiniGameScene::TimeLimitBounds;
    if (game.getMaxLevelTime() < limit.min || game.getMaxLevelTime() > limit.max) std::abort();
    if (game.getExpertScore() < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    auto auction = makeRef<GMiniGameAuctionScene>(CCreationContext());
    readInto(*auction, data, size);
    auto hidden = makeRef<GMiniGameHiddenScene>(CCreationContext());
    readInto(*hidden, data, size);
    auto ordered = makeRef<GMiniGameHidden2Scene>(CCreationContext());
    readInto(*ordered, data, size);
    if (!(ordered->getTrailVelocity() >= 0.0f) || ordered->getTrailRate() < 0) std::abort();
    return 0;
}
