// Writes seed files for the configuration tables fuzz target into the folder given as the
// argument: the game's own upgrades table, level scores, comics table and logos file, and an
// upgrades table and level scores whose numbers are damaged.
#include "tests/fuzz/GameSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path out = argv[1];
    int copied = brasquel::fuzz::copyShipped(out, "levels/common", "UpgradesConfiguration.xml");
    copied += brasquel::fuzz::copyShipped(out, "levels/common", "LevelScores.xml");
    copied += brasquel::fuzz::copyShipped(out, "scenes", "ComicsConfiguration.xml");
    copied += brasquel::fuzz::copyShipped(out, "logos", "Logos.xml");
    // The damaged kinds that would give an upgrade as owned or put the expert bonus out of reach.
    brasquel::fuzz::writeSeed(out, "upgrade-price-below-zero.xml",
                              "<UpgradesConfiguration><Upgrade><Name Value=\"A\"/><Price "
                              "Value=\"-1\"/></Upgrade><Upgrade><Name Value=\"B\"/></Upgrade>"
                              "</UpgradesConfiguration>");
    brasquel::fuzz::writeSeed(out, "scores-below-zero.xml",
                              "<LevelScores><Level Name=\"level1\" Score=\"10\" "
                              "ExpertScore=\"-1\" Time=\"-5\"/><Level Name=\"level2\" "
                              "Score=\"x\"/></LevelScores>");
    return copied == 4 ? 0 : 1;
}
