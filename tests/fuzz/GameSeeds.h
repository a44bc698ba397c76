#pragma once

// The seeds of the fuzz targets of the game's files: the game's own files of a kind, copied from
// the assets into the seed folder (named after their place in the assets), and hand-made files.
#include <filesystem>
#include <fstream>
#include <string>

namespace brasquel::fuzz {

// Copies every file below the assets' folder whose name is the given one; the number copied.
inline int copyShipped(const std::filesystem::path& out, const std::string& folder,
                       const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path assets(BRASQUEL_ASSETS_DIR);
    int copied = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets / folder)) {
        if (!entry.is_regular_file() || entry.path().filename() != name) continue;
        std::string seed = fs::relative(entry.path(), assets).string();
        for (char& c : seed)
            if (c == '/') c = '_';
        fs::copy_file(entry.path(), out / seed, fs::copy_options::overwrite_existing);
        ++copied;
    }
    return copied;
}

inline void writeSeed(const std::filesystem::path& out, const char* name,
                      const std::string& bytes) {
    std::ofstream(out / name, std::ios::binary) << bytes;
}

}  // namespace brasquel::fuzz
