// Fuzz target of the tutorial step files: arbitrary bytes as a level's "Tutorial.xml" (or a map
// or shop tutorial). Reading must never crash, overrun or hang, and the places read lie on the
// screen's side of the files' range; every step's actions are then run for a while without a
// level, as a step shown over a level that has gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/play/tutorial/GTutorialHint.h"
#include "tests/fuzz/GameFuzzCommon.h"

using namespace oskel;
using namespace brasquel;

namespace {

bool onScreen(const irr::core::vector3df& p) {
    return p.X >= -1.0e6f && p.X <= 1.0e6f && p.Y >= -1.0e6f && p.Y <= 1.0e6f && p.Z >= -1.0e6f &&
           p.Z <= 1.0e6f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    CRefPtr<CXmlReader> reader = fuzz::readerOf(data, size, "levels/fuzz/Tutorial.xml");
    array<CRefPtr<GTutorialHint>> steps;
    static_cast<void>(readTutorialSteps(reader.get(), steps));
    for (u32 i = 0; i < steps.size(); ++i) {
        const GTutorialHint& step = *steps[i];
        if (!onScreen(step.Position) || !onScreen(step.TextPosition)) std::abort();
        for (u32 a = 0; a < step.Arrows.size(); ++a)
            if (!onScreen(step.Arrows[a].Position)) std::abort();
        for (u32 a = 0; a < step.Actions.size(); ++a) {
            GTutorialAction* action = step.Actions[a].get();
            action->setReceiver(nullptr);
            for (int update = 0; update < 4 && !action->isDone(); ++update) action->update(1000);
            action->onStepEnd();
        }
    }
    return 0;
}
