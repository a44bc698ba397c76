#pragma once

#include <vector>

#include "engine/core/OskelTypes.h"

namespace oskel {

// What a scene's code relies on in its scene file, written once next to the code that looks the
// nodes up: the file, the class of its root (none: any class), the nodes the code finds by a path
// of names below the root ('/' between names, each a direct child of the one before) with the
// kind it takes each as (NodeTypeBase: any node), and the states it plays on them ("" is the
// root). The asset checks read these tables; the scene's code binds through the same names.
struct SContractNode {
    const char* path;
    s32 kind;
};

struct SContractStates {
    const char* path;
    std::vector<const char*> states;
};

struct SSceneContract {
    const char* file;
    const char* rootClass;
    std::vector<SContractNode> nodes;
    std::vector<SContractStates> states;
};

}  // namespace oskel
