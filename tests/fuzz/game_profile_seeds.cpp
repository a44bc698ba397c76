// Writes seed files for the game's profile keys fuzz target into the folder given as the
// argument: a new player's values, a player half way through the campaign, and one at its end.
#include "tests/fuzz/GameSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path out = argv[1];
    brasquel::fuzz::writeSeed(out, "new.xml",
                              "<Parameters><int Name=\"MaxUnlockedLevelIndex\" Value=\"-1\"/>"
                              "<int Name=\"LevelIndex\" Value=\"0\"/></Parameters>");
    brasquel::fuzz::writeSeed(
        out, "middle.xml",
        "<Parameters><int Name=\"MaxUnlockedLevelIndex\" Value=\"9\"/>"
        "<int Name=\"LevelIndex\" Value=\"10\"/><string Name=\"LevelName\" Value=\"level10\"/>"
        "<string Name=\"Scores\" Value=\"1500;1725;1300;1450;1600;1750;1900;2050;2200;2350\"/>"
        "<string Name=\"Times\" Value=\"250000;262000;271000;280000;291000;300000;305000\"/>"
        "<string Name=\"BoughtUpgrades\" Value=\"Hostel;CityMall\"/>"
        "<string Name=\"AchievementsProgress\" Value=\"1;2;0;5;1;0;3;120000;0;0;9;2\"/>"
        "<int Name=\"ShowTutorialLevel\" Value=\"9\"/><bool Name=\"ShowTutorialOn\" "
        "Value=\"false\"/>"
        "</Parameters>");
    brasquel::fuzz::writeSeed(
        out, "end.xml",
        "<Parameters><int Name=\"MaxUnlockedLevelIndex\" Value=\"38\"/>"
        "<int Name=\"LevelIndex\" Value=\"38\"/><string Name=\"Scores\" Value=\"2147483647;-5\"/>"
        "<string Name=\"AchievementsProgress\" Value=\"99999999999;-99999999999\"/></Parameters>");
    return 0;
}
