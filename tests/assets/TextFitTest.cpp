// Every text fits its box: each scene file entered as the game enters it, every text it draws
// measured with the engine's own font metrics against its box, what clips it, the screen and
// the picture it stands on, with nothing of that picture's other parts drawn over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/nodes/TabSceneNode.h"
#include "engine/nodes/TextNode.h"
#include "tests/assets/LayoutWorld.h"

namespace brasquel::test {
namespace {

using namespace oskel;
namespace fs = std::filesystem;

// The menus' scene files, from the asset root.
std::vector<std::string> menuSceneFiles() {
    std::vector<std::string> files;
    const fs::path root = fs::path(BRASQUEL_ASSETS_DIR) / "scenes";
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path().extension() == ".oscn" &&
            entry.path().filename() != "TemplateCollection.oscn")
            files.push_back("scenes/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

bool holdsText(const BaseNode* node) {
    if (node->isKindOf(NodeTypeText)) return true;
    for (const BaseNode* child : node->getChildren())
        if (holdsText(child)) return true;
    return false;
}

// The parts of a scene that its code shows later (hidden pop-ups, pages, markers), each shown
// in turn with what it replaces hidden (its visible siblings it overlaps), and the texts in it
// checked against their boxes; what the code shows together with it is the business of the
// checks that run the code.
void checkHiddenParts(BaseNode* node, const std::string& where,
                      Problems& problems) {
    if (node->isKindOf(NodeTypeTabScene)) {
        auto* tabs = static_cast<TabSceneNode*>(node);
        const s32 active = tabs->getActiveTabIndex();
        for (u32 i = 0; i < tabs->getPageCount(); ++i) {
            BaseNode* page = tabs->getPage(i);
            if (!page) continue;
            if (static_cast<s32>(i) != active) {
                tabs->selectTab(static_cast<s32>(i), true);
                settle();
                checkDrawnTexts(where, {page}, false, problems);
            }
            checkHiddenParts(page, where, problems);
        }
        tabs->selectTab(active, true);
        settle();
    }
    for (BaseNode* child : std::vector<BaseNode*>(node->getChildren())) {
        if (node->isKindOf(NodeTypeTabScene) && !child->isKindOf(NodeTypeButton)) continue;
        if (!holdsText(child)) continue;
        if (child->isVisible()) {
            checkHiddenParts(child, where, problems);
            continue;
        }
        std::vector<BaseNode*> replaced;
        updateTransformChain(child);
        const rectf place = boundsRect(*child);
        for (BaseNode* sibling : node->getChildren())
            if (sibling != child && sibling->isVisible() && overlaps(boundsRect(*sibling), place))
                replaced.push_back(sibling);
        for (BaseNode* sibling : replaced) sibling->setVisible(false);
        child->setVisible(true);
        checkDrawnTexts(where, {child}, false, problems);
        checkHiddenParts(child, where, problems);
        child->setVisible(false);
        for (BaseNode* sibling : replaced) sibling->setVisible(true);
    }
}

TEST(TextFit, EveryMenuSceneAsEntered) {
    Problems problems;
    for (const std::string& file : menuSceneFiles()) {
        CRefPtr<SceneNode> scene = enterScene(file);
        if (!scene) {
            problems.add(file, "not entered");
            continue;
        }
        checkDrawnTexts(file, {}, true, problems);
        checkHiddenParts(scene.get(), file, problems);
        layoutWorld().menus->setScene(nullptr);
        layoutWorld().menus->update(0);
    }
    EXPECT_TRUE(problems.empty()) << problems.text();
}

}  // namespace
}  // namespace brasquel::test
