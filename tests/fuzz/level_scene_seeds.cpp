// Writes seed files for the level scene fuzz target into the folder given as the argument: a
// sample of the game's own level scenes (each region's first level, the last, the four
// mini-games), and two of its other scene files, whose game classes load the same way. The
// larger scene files (the play screen, the templates) would take the fuzz run's whole share.
#include "tests/fuzz/GameSeeds.h"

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
    return copied == 12 ? 0 : 1;
}
