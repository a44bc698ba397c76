// Writes seed files for the tutorial step file fuzz target into the folder given as the
// argument: the game's own step files (the levels', the map's and the shop's) and one of random
// bytes.
#include "tests/fuzz/GameSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path out = argv[1];
    int copied = brasquel::fuzz::copyShipped(out, "levels", "Tutorial.xml");
    for (const char* name :
         {"MapTutorial1.xml", "MapTutorial2.xml", "ShopTutorial1.xml", "ShopTutorial2.xml"})
        copied += brasquel::fuzz::copyShipped(out, "scenes", name);
    // A step file of random bytes (no tutorial, once read without a word).
    brasquel::fuzz::writeSeed(out, "random-bytes.xml", std::string("\x93\x01\xff\xfe\x7fHint\x01\x02", 12));
    return copied > 4 ? 0 : 1;
}
