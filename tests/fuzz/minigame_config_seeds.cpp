// Writes seed files for the mini-game configuration fuzz target into the folder given as the
// argument: the game's own configurations of its four mini-games, and one with every element.
#include "tests/fuzz/GameSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path out = argv[1];
    const int copied = brasquel::fuzz::copyShipped(out, "levels", "MiniGameConfiguration.xml");
    brasquel::fuzz::writeSeed(
        out, "every.xml",
        "<MiniGame><MaxLevelTime Value=\"90000\"/><ExpertScore Value=\"500\"/>"
        "<HintPaths Value=\"levels/none/HintPaths.xml\"/><HintTrailVelocity Value=\"240\"/>"
        "<HintTrailPPS Value=\"60\"/><ItemsToFind><Item Name=\"a\" Filename=\"a.png\"/>"
        "</ItemsToFind><Sequence><S M=\"2\" D=\"1\"/><S/></Sequence></MiniGame>");
    return copied > 0 ? 0 : 1;
}
