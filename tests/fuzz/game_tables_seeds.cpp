// Writes seed files for the configuration tables fuzz target into the folder given as the
// argument: the game's own upgrades table, level scores, comics table and logos file.
#include "tests/fuzz/GameSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path out = argv[1];
    int copied = brasquel::fuzz::copyShipped(out, "levels/common", "UpgradesConfiguration.xml");
    copied += brasquel::fuzz::copyShipped(out, "levels/common", "LevelScores.xml");
    copied += brasquel::fuzz::copyShipped(out, "scenes", "ComicsConfiguration.xml");
    copied += brasquel::fuzz::copyShipped(out, "logos", "Logos.xml");
    return copied == 4 ? 0 : 1;
}
