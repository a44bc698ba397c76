/*
 * Builds the fixed tables of mini-game levels and the templates those games take from the menus'
 * collection. miniGameSceneContracts joins each level's folder to its scene file and pairs it with
 * the contract of the game class the level uses.
 */
#include "game/minigames/GMiniGameLevels.h"

#include <string>

#include "game/config/GNodeTypeIds.h"
#include "game/minigames/GMiniGameAuctionScene.h"
#include "game/minigames/GMiniGameHidden2Scene.h"
#include "game/minigames/GMiniGameHiddenScene.h"
#include "game/scenes/GComicsScene.h"
#include "game/scenes/GLoadingLevelScene.h"

namespace brasquel::minigames {

using namespace oskel;

const std::vector<SMiniGameLevel>& miniGameLevels() {
    // Two levels share the free game's class. The order here also sets the order of the scene
    // contracts.
    static const std::vector<SMiniGameLevel> levels = {
        {"minigame_hidden1", &GMiniGameHiddenScene::sceneContract},
        {"minigame_hidden2", &GMiniGameHidden2Scene::sceneContract},
        {"minigame_hidden3", &GMiniGameHiddenScene::sceneContract},
        {GComicsScene::MiniGameLevel, &GMiniGameAuctionScene::sceneContract}};
    return levels;
}

std::vector<SSceneContract> miniGameSceneContracts() {
    // The path strings are static, so the c_str pointers stored in each contract's file field stay
    // valid after the function returns.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        for (const SMiniGameLevel& level : miniGameLevels())
            paths.push_back(std::string(GLoadingLevelScene::LevelsFolder) + level.name + "/" +
                            GLoadingLevelScene::LevelSceneFile);
        return paths;
    }();
    std::vector<SSceneContract> contracts;
    for (size_t i = 0; i < files.size(); ++i) {
        // Index i of the paths was built from index i of the levels, so each contract gets its own
        // level's file.
        contracts.push_back(miniGameLevels()[i].sceneContract());
        contracts.back().file = files[i].c_str();
    }
    return contracts;
}

const std::vector<SMiniGameTemplate>& miniGameTemplates() {
    static const std::vector<SMiniGameTemplate> templates = {
        {GMiniGameScene::FoundStarTemplate, GameNodeTypeShieldStarNode},
        {GMiniGameAuctionScene::FlyingPointsTemplate, GameNodeTypeTextTrailNode}};
    return templates;
}

}  // namespace brasquel::minigames
