// Every text fits its box: each scene file entered as the game enters it, every text it draws
// measured with the engine's own font metrics against its box, what clips it, the screen and
// the picture it stands on, with nothing of that picture's other parts drawn over it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CTextDictionary.h"
#include "engine/nodes/TextNode.h"
#include "tests/assets/LayoutWorld.h"

namespace brasquel::test {
namespace {

using namespace oskel;

TEST(TextFit, EveryScreenAsEntered) {
    Problems problems;
    // What covers a text is checked on the screen as entered; a shown part covers what it
    // replaces.
    checkEveryScreen(
        holdsText,
        [&](const std::string& file, const std::vector<const BaseNode*>& parts) {
            checkDrawnTexts(file, parts, parts.empty(), problems);
        },
        problems);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// A copy of the dictionary whose player button's caption is long: the check names the scene,
// the node, the text key and the widths; with the real dictionary back, the scene passes.
TEST(TextFit, FindsADeliberatelyLongText) {
    CampaignWorld& world = layoutWorld();
    const std::string copy = world.copyFile(CampaignWorld::DictionaryFile,
                                            "strings/LongTextDictionary.xml", [](std::string& text) {
        const std::string entry = "<s n=\"SelectPlayer_New\">";
        const size_t at = text.find(entry);
        ASSERT_NE(at, std::string::npos);
        const size_t end = text.find("</s>", at);
        text.replace(at + entry.size(), end - at - entry.size(), "Start a brand new player");
    });
    CTextDictionary& dictionary = *world.services.dictionary;
    const std::string file = "scenes/SelectPlayerScene.oscn";
    Problems broken;
    dictionary.clear();
    ASSERT_TRUE(dictionary.load(stringc(copy.c_str())));
    ASSERT_TRUE(enterScene(file));
    checkDrawnTexts(file, {}, true, broken);
    dictionary.clear();
    ASSERT_TRUE(dictionary.load(stringc(CampaignWorld::DictionaryFile)));
    Problems mended;
    ASSERT_TRUE(enterScene(file));
    checkDrawnTexts(file, {}, true, mended);
    world.menus->setScene(nullptr);
    world.menus->update(0);
    const std::string text = broken.text();
    EXPECT_NE(text.find(file + ": Scene/NewPlayerButton/Text [%SelectPlayer_New% \"Start a brand "
                               "new player\"]: its text is "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("px wide (x "), std::string::npos) << text;
    EXPECT_NE(text.find("its box 144 px"), std::string::npos) << text;
    EXPECT_TRUE(mended.empty()) << mended.text();
}

}  // namespace
}  // namespace brasquel::test
