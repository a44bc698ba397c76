#pragma once

#include <vector>

#include "engine/core/OskelTypes.h"
#include "engine/scene/SceneContract.h"

// The mini-games' levels as the code relies on them: each level folder with the game its scene's
// root is, and the templates the games take from the menus' collection. The asset checks read
// these tables.
namespace brasquel::minigames {

struct SMiniGameLevel {
    const char* name;                          // the level's name, its folder below "levels/"
    oskel::SSceneContract (*sceneContract)();  // the contract of its game's class
};

const std::vector<SMiniGameLevel>& miniGameLevels();

// Each level's scene file ("levels/NAME/Level.oscn") with its game's contract.
std::vector<oskel::SSceneContract> miniGameSceneContracts();

// A template the games clone from the menus' collection, with the kind they take it as.
struct SMiniGameTemplate {
    const char* name;
    oskel::s32 kind;
};

const std::vector<SMiniGameTemplate>& miniGameTemplates();

}  // namespace brasquel::minigames
