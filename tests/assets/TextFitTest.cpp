// Every text fits its box: each scene file entered as the game enters it, every text it draws
// measured with the engine's own font metrics against its box, what clips it, the screen and
// the picture it stands on, with nothing of that picture's other parts drawn over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/nodes/TextNode.h"
#include "tests/assets/LayoutWorld.h"

namespace brasquel::test {
namespace {

using namespace oskel;
namespace fs = std::filesystem;


TEST(TextFit, EveryScreenAsEntered) {
    Problems problems;
    for (const std::string& file : screenFiles()) {
        CRefPtr<SceneNode> scene = enterScene(file);
        if (!scene) {
            problems.add(file, "not entered");
            continue;
        }
        checkDrawnTexts(file, {}, true, problems);
        visitHiddenParts(scene.get(), holdsText, [&](const BaseNode* part) {
            checkDrawnTexts(file, {part}, false, problems);
        });
        layoutWorld().menus->setScene(nullptr);
        layoutWorld().menus->update(0);
    }
    EXPECT_TRUE(problems.empty()) << problems.text();
}

}  // namespace
}  // namespace brasquel::test
