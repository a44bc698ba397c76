// Writes seed files for the level scene fuzz target into the folder given as the argument: the
// game's own level scenes (the levels' and the mini-games'), and its other scene files, whose
// game classes load the same way.
#include "tests/fuzz/GameSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path out = argv[1];
    int copied = brasquel::fuzz::copyShipped(out, "levels", "Level.oscn");
    for (const char* name : {"GamePlayScene.oscn", "MainMenuScene.oscn", "MapScene.oscn"})
        copied += brasquel::fuzz::copyShipped(out, "scenes", name);
    copied += brasquel::fuzz::copyShipped(out, "levels/common", "TemplateCollection.oscn");
    return copied > 0 ? 0 : 1;
}
