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

// The player button's caption and the last help page's heading, each too long for its box,
// in a copy of the dictionary: the check names the scene, the node (the help page is one the
// scene shows later), the text key and the widths; with the real dictionary back, both pass.
TEST(TextFit, FindsADeliberatelyLongText) {
    CampaignWorld& world = layoutWorld();
    const std::string copy = world.copyFile(
        CampaignWorld::DictionaryFile, "strings/LongTextDictionary.xml", [](std::string& text) {
            for (const auto& [key, longer] :
                 {std::pair<const char*, const char*>{"SelectPlayer_New",
                                                      "Start a brand new player"},
                  {"Help_Page10Title", "The shop, its upgrades and everything they give you"}}) {
                const std::string entry = std::string("<s n=\"") + key + "\">";
                const size_t at = text.find(entry);
                ASSERT_NE(at, std::string::npos) << key;
                const size_t end = text.find("</s>", at);
                text.replace(at + entry.size(), end - at - entry.size(), longer);
            }
        });
    CTextDictionary& dictionary = *world.services.dictionary;
    const std::string players = "scenes/SelectPlayerScene.oscn";
    const std::string help = "scenes/HelpScene.oscn";
    // Each scene as entered and with every part its code shows later.
    auto check = [&](Problems& problems) {
        for (const std::string& file : {players, help}) {
            CRefPtr<SceneNode> scene = enterScene(file);
            ASSERT_TRUE(scene) << file;
            checkDrawnTexts(file, {}, true, problems);
            visitHiddenParts(scene.get(), holdsText, [&](const BaseNode* part) {
                checkDrawnTexts(file, {part}, false, problems);
            });
        }
        world.menus->setScene(nullptr);
        world.menus->update(0);
    };
    Problems broken;
    dictionary.clear();
    ASSERT_TRUE(dictionary.load(stringc(copy.c_str())));
    check(broken);
    dictionary.clear();
    ASSERT_TRUE(dictionary.load(stringc(CampaignWorld::DictionaryFile)));
    Problems mended;
    check(mended);
    const std::string text = broken.text();
    EXPECT_NE(text.find(players + ": Scene/NewPlayerButton/Text [%SelectPlayer_New% \"Start a "
                                  "brand new player\"]: its text is "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("px wide (x "), std::string::npos) << text;
    EXPECT_NE(text.find("its box 144 px"), std::string::npos) << text;
    EXPECT_NE(text.find(help + ": Scene/TabScene/Tab10/Heading [%Help_Page10Title% \"The shop, "),
              std::string::npos)
        << text;
    EXPECT_TRUE(mended.empty()) << mended.text();
}

}  // namespace
}  // namespace brasquel::test
