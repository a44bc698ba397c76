#pragma once

#include <vector>

#include "engine/scene/SceneContract.h"

namespace brasquel {

// Every contract the game's screens declare with their scene files, one per file (a class that
// reads several files, the comic pages, the campaign levels or a mini-game's levels, has one for
// each): the menus', the play screen's, the levels' and the mini-games'. A scene class's contracts
// are those whose root class is its name. A control that binds children of its own (the shop's
// card) has one too, over the scene file that places it: its paths start at each node of its
// class in that file. The asset lint checks the content against this table.
const std::vector<oskel::SSceneContract>& gameSceneContracts();

}  // namespace brasquel
