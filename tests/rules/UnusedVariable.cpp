// A source with one warning, an unused variable: compiled with the options of the game's
// libraries it must stop the build (tests/CMakeLists.txt, BuildRules.WarningStopsTheBuild).

int answer() {
    int unused = 0;
    return 42;
}
