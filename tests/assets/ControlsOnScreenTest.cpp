// Nothing that can be pressed is drawn past the screen: every control of every screen (the
// menus, the play screen's frame and its pages, the mini-games), as entered and with each part
// its code shows later shown, lies inside the 1024 x 768 design area.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene/ControlNode.h"
#include "tests/assets/LayoutWorld.h"

namespace brasquel::test {
namespace {

using namespace oskel;

// The controls drawn now (below one of `parts`, when any are given) that take a press: enabled,
// hit by the pointer through the template they are drawn with (a control without one is a
// container that no press hits), not moving on their own; each with what it draws on the
// screen.
std::map<const BaseNode*, rectf> pressableControls(const std::vector<SDrawn>& drawn,
                                                   const std::vector<const BaseNode*>& parts) {
    std::map<const BaseNode*, rectf> controls;
    for (const SDrawn& item : drawn) {
        if (item.moving || isEmpty(item.rect)) continue;
        bool inPart = parts.empty();
        for (const BaseNode* part : parts) inPart = inPart || isWithin(item.node, part);
        if (!inPart) continue;
        for (const BaseNode* at = item.node; at && !at->isKindOf(NodeTypeSceneManager);
             at = at->getParent()) {
            if (!at->isKindOf(NodeTypeControl) || at->isKindOf(NodeTypeScene) || at->isInternal())
                continue;
            const auto* control = static_cast<const ControlNode*>(at);
            if (!control->canBeHit() || !control->isEnabled() || !control->getTemplateInstance())
                continue;
            rectf& rect = controls[control];
            rect = unite(rect, item.rect);
        }
    }
    return controls;
}

void checkControlsOnScreen(const std::string& where, const std::vector<const BaseNode*>& parts,
                           Problems& problems) {
    const rectf screen(0.0f, 0.0f, DesignWidth, DesignHeight);
    for (const auto& [control, rect] :
         pressableControls(collectDrawn(layoutWorld().menus.get()), parts))
        if (!liesWithin(rect, screen))
            problems.add(where, nodePath(control) + ": the control " + describe(rect) +
                                    " reaches past the screen's 1024 x 768");
}


TEST(ControlsOnScreen, EveryScreenInEveryPart) {
    Problems problems;
    checkEveryScreen(
        holdsControl,
        [&](const std::string& file, const std::vector<const BaseNode*>& parts) {
            checkControlsOnScreen(file, parts, problems);
        },
        problems);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// A copy of the quit question with its yes button moved to the screen's right edge: the check
// names the button and where it lies.
TEST(ControlsOnScreen, FindAButtonMovedPastTheScreen) {
    CampaignWorld& world = layoutWorld();
    const std::string copy = world.copyFile("scenes/QuitConfirmationScene.oscn",
                                            "scenes/BrokenQuitConfirmationScene.oscn",
                                            [](std::string& text) {
        const std::string button = "<string Name=\"Name\" Value=\"YesButton\" />";
        const size_t at = text.find(button);
        ASSERT_NE(at, std::string::npos);
        const std::string place = "Value=\"70.000000;210.000000;1.000000\"";
        const size_t where = text.find(place, at);
        ASSERT_NE(where, std::string::npos);
        text.replace(where, place.size(), "Value=\"700.000000;210.000000;1.000000\"");
    });
    Problems broken;
    ASSERT_TRUE(enterScene(copy));
    checkControlsOnScreen(copy, {}, broken);
    world.menus->setScene(nullptr);
    world.menus->update(0);
    const std::string text = broken.text();
    EXPECT_NE(text.find(copy + ": Scene/YesButton: the control x "), std::string::npos) << text;
    EXPECT_NE(text.find("reaches past the screen's 1024 x 768"), std::string::npos) << text;
}

}  // namespace
}  // namespace brasquel::test
