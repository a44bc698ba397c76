/*
 * Builds, once, the table of scene contracts that the asset lint checks the content against. Scene
 * classes with one file each add their single contract. The comic pages and mini-games add lists
 * of their own. The campaign levels each get a copy of the level scene's contract, with the file
 * set to that level's path. Both builders keep their results in function-local statics, so the
 * file-name pointers in the contracts stay valid for as long as the table is used.
 */
#include "game/app/GSceneContracts.h"

#include <string>

#include "game/level/GGameLevelScene.h"
#include "game/minigames/GMiniGameLevels.h"
#include "game/play/GGamePlayScene.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GComicsScene.h"
#include "game/scenes/GHelpScene.h"
#include "game/scenes/GInGameMenuScene.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GLogosScene.h"
#include "game/scenes/GMainMenuScene.h"
#include "game/scenes/GMapScene.h"
#include "game/scenes/GOptionsScene.h"
#include "game/scenes/GSelectPlayerScene.h"
#include "game/scenes/GShopButton.h"
#include "game/scenes/GShopScene.h"

namespace brasquel {

using namespace oskel;

namespace {

// The campaign levels' folders: the prefix and the level's number (the map's locations name
// them so).
constexpr const char* CampaignLevelPrefix = "level";

// The level scene's contract for every campaign level's scene file.
std::vector<SSceneContract> campaignLevelContracts() {
    // Static, so the strings outlive the contracts that point at them through c_str. The path is
    // LevelsFolder, then "level", the number, "/" and LevelSceneFile, for levels 1 up to LastLevel
    // inclusive.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> made;
        for (s32 level = 1; level <= GLevelCompletedScene::LastLevel; ++level)
            made.push_back(std::string(GLoadingLevelScene::LevelsFolder) + CampaignLevelPrefix +
                           std::to_string(level) + "/" + GLoadingLevelScene::LevelSceneFile);
        return made;
    }();
    std::vector<SSceneContract> contracts;
    for (const std::string& file : files) {
        // Each entry starts as a copy of the one level contract; only its file is replaced.
        contracts.push_back(GGameLevelScene::sceneContract());
        contracts.back().file = file.c_str();
    }
    return contracts;
}

}  // namespace

const std::vector<SSceneContract>& gameSceneContracts() {
    // The table is built on the first call. Its order is: the single-file classes in the listed
    // order, then the comic pages, the campaign levels and the mini-game levels.
    static const std::vector<SSceneContract> contracts = [] {
        std::vector<SSceneContract> made;
        // Each entry is a function returning a contract by const reference; push_back stores a
        // copy.
        for (const SSceneContract& (*contract)() :
             {&GLogosScene::contract, &GIntroScene::contract, &GMainMenuScene::contract,
              &GSelectPlayerScene::contract, &GSelectPlayerInputNameScene::contract,
              &GOptionsScene::contract, &GHelpScene::contract, &GCreditsScene::contract,
              &GMapScene::contract, &GShopScene::contract, &GShopButton::contract,
              &GLoadingLevelScene::contract, &GLevelObjectivesScene::contract,
              &GGamePlayScene::contract, &GLevelCompletedScene::contract,
              &GMiniCompletedScene::contract, &GAchievementsScene::contract,
              &GAchievementUnlockedScene::contract, &GInGameMenuScene::contract,
              &GQuitConfirmationScene::contract})
            made.push_back(contract());
        for (const SSceneContract& page : GComicsScene::contracts()) made.push_back(page);
        for (const SSceneContract& level : campaignLevelContracts()) made.push_back(level);
        for (const SSceneContract& level : minigames::miniGameSceneContracts())
            made.push_back(level);
        return made;
    }();
    return contracts;
}

}  // namespace brasquel
