#pragma once

// What the benchmarks that run the game as processes of their own share: its folders and the
// figures they report over their rounds.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace oskel::bench {

// The median of the values (the mean of the middle two for an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A temporary folder of this process, named after the benchmark, with the game's home, data and
// common folders, which the environment then names for the game processes started from here;
// sound goes to OpenAL's null output unless the environment says otherwise.
inline std::filesystem::path makeGameFolders(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::create_directories(root / "home");
    fs::create_directories(root / "data");
    fs::create_directories(root / "common");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("OSKEL_COMMON_DATA_DIR", (root / "common").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    return root;
}

}  // namespace oskel::bench
