// Writes seed files for the level paths fuzz target into the folder given as the argument: the
// game's own paths (the levels', the main menu's street, the mini-games' hint paths) and a
// small file with the reader's edge cases, and one whose paths have no points.
#include "tests/fuzz/GameSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path out = argv[1];
    int copied = brasquel::fuzz::copyShipped(out, "levels", "LevelPaths.xml");
    copied += brasquel::fuzz::copyShipped(out, "levels", "HintPaths.xml");
    copied += brasquel::fuzz::copyShipped(out, "scenes", "BgTrafficPaths.xml");
    brasquel::fuzz::writeSeed(
        out, "edges.xml",
        "<LevelPaths><CarPaths><Path ID=\"NeutralCar\" Time=\"9;1\" Cars=\"a;;b\" b=\"1\">"
        "<p p=\"0;0\" d1=\"3\" d2=\"4\"/><p p=\"0;0\"/><p p=\"100;-50\" d1=\"-2\"/></Path>"
        "<Path ID=\"\"><p p=\"1;1\"/></Path><Path ID=\"Bus\"/></CarPaths>"
        "<PedestrianPaths><Path Time=\"1e9\"><p p=\"5\"/><p p=\"5;5;5\"/></Path>"
        "</PedestrianPaths></LevelPaths>");
    brasquel::fuzz::writeSeed(
        out, "no-points.xml",
        "<LevelPaths><CarPaths><Path ID=\"NeutralCar\" Time=\"1000\" Cars=\"a\"></Path>"
        "<Path ID=\"Bus\"/></CarPaths><PedestrianPaths><Path Time=\"500\"></Path>"
        "</PedestrianPaths></LevelPaths>");
    return copied > 0 ? 0 : 1;
}
