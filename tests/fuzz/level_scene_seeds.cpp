// Writes seed files for the level scene fuzz target into the folder given as the argument: a
// sample of the game's own level scenes (each region's first level, the last, the four
// mini-games), and two of its other scene files, whose game classes load the same way; and the
// first level's scene with every lot taken out. The larger scene files (the play screen, the
// templates) would take the fuzz run's whole share.
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fuzz/GameSeeds.h"

namespace {

// The scene's text without the lot nodes, each cut out with its children.
std::string withoutLots(std::string text) {
    const std::string lot = "<SceneNode Type=\"GBuildingNode\">";
    for (size_t start = text.find(lot); start != std::string::npos; start = text.find(lot)) {
        size_t at = start + lot.size();
        int depth = 1;
        while (depth > 0) {
            const size_t open = text.find("<SceneNode", at);
            const size_t close = text.find("</SceneNode>", at);
            if (close == std::string::npos) return std::string();
            if (open != std::string::npos && open < close) {
                ++depth;
                at = open + 1;
            } else {
                --depth;
                at = close + std::string("</SceneNode>").size();
            }
        }
        text.erase(start, at - start);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path out = argv[1];
    int copied = 0;
    for (const char* level :
         {"level1", "level8", "level15", "level22", "level29", "level35", "minigame_hidden1",
          "minigame_hidden2", "minigame_hidden3", "minigame_auction"})
        copied += brasquel::fuzz::copyShipped(out, std::string("levels/") + level, "Level.oscn");
    for (const char* name : {"MainMenuScene.oscn", "MapScene.oscn"})
        copied += brasquel::fuzz::copyShipped(out, "scenes", name);
    std::ifstream in(std::filesystem::path(BRASQUEL_ASSETS_DIR) / "levels/level1/Level.oscn",
                     std::ios::binary);
    std::ostringstream scene;
    scene << in.rdbuf();
    const std::string noLots = withoutLots(scene.str());
    if (noLots.empty() || noLots.size() == scene.str().size()) return 1;
    brasquel::fuzz::writeSeed(out, "no-lots.oscn", noLots);
    return copied == 12 ? 0 : 1;
}
