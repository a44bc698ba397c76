#pragma once

// The tutorials' step files with the scene file of the screen that runs each, from the names the
// game's code loads them by: each level's own file on the play screen, the map's and the shop's.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/play/GGamePlayScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GMainMenuScene.h"
#include "game/scenes/GMapScene.h"
#include "game/scenes/GShopScene.h"

namespace brasquel::test {

// Step file -> host scene file, both from the asset root, sorted by step file.
inline std::vector<std::pair<std::string, std::string>> tutorialHosts(
    const std::filesystem::path& assets) {
    std::vector<std::pair<std::string, std::string>> hosts = {
        {GMapScene::Tutorial1File, GMainMenuScene::MapFile},
        {GMapScene::Tutorial2File, GMainMenuScene::MapFile},
        {GShopScene::Tutorial1File, GMapScene::ShopFile},
        {GShopScene::Tutorial2File, GMapScene::ShopFile},
    };
    // The play screen runs the step file of the level's folder, when it has one.
    for (const auto& folder : std::filesystem::directory_iterator(assets / "levels"))
        if (std::filesystem::is_regular_file(folder.path() / GGamePlayScene::TutorialFile))
            hosts.emplace_back(
                "levels/" + folder.path().filename().string() + "/" + GGamePlayScene::TutorialFile,
                GLoadingLevelScene::GamePlayFile);
    std::sort(hosts.begin(), hosts.end());
    return hosts;
}

}  // namespace brasquel::test
