#pragma once

// The world of the parts' own tests: the running level of the panel tests, a fake context that
// hands it in with the world's services, content and the panel screen's pages, and a fresh game
// menu node for a part to bind.

#include "tests/game/play/PlayWorld.h"
#include "tests/game/play/parts/FakePlayContext.h"

namespace brasquel::test {

struct PartsWorld : PanelsWorld {
    PartsWorld() {
        fake.services = &services;
        fake.contentManager = content.get();
        for (u32 i = 0; i < GGamePlayScene::TabCount; ++i) fake.pages[i] = play->m_tabs[i];
        menu = base(screen.get(), "GameMenu");
    }
    // The level of the lots started and handed to the context.
    void run(const std::string& lots) {
        startWith(lots);
        fake.level = level.get();
    }

    FakePlayContext fake;
    BaseNode* menu = nullptr;
};

}  // namespace brasquel::test
