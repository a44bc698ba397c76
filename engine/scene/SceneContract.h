#pragma once

#include <vector>

#include "engine/core/OskelTypes.h"

namespace oskel {

class BaseNode;

// What a scene's code relies on in its scene file, written once next to the code that looks the
// nodes up: the file, the class of its root (none: any class), the nodes the code finds by a path
// of names below the root ('/' between names, each a direct child of the one before) with the
// kind it takes each as (NodeTypeBase: any node), and the states it plays on them ("" is the
// root). The asset checks read these tables, the scene node processor checks each file it reads
// against them; the scene's code binds through the same names.
//
// What a missing node costs the screen: a node it fills or reads is named and the screen opens
// without it; without its way on or off (the control that leads the player on, or back out of
// it, often told apart only by its name when pressed) the screen would hold the player, and the
// file is refused. A way the screen's keys give as well (Escape or Enter leads where the control
// would) is named as a filled node is, and the screen opens: the key still leads on.
enum class EContractNeed : u8 {
    Filled,
    Way,
    KeyedWay,
};

struct SContractNode {
    const char* path;
    s32 kind;
    EContractNeed need = EContractNeed::Filled;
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

// The node at the path of names below the node (each a direct child of the one before), or none.
BaseNode* childAtPath(const BaseNode* node, const char* path);

// A node of a contract that a tree lacks, or holds of another kind: the node the path starts at
// (the root, or for a control's contract one node of its class), the contract's row, and what
// stands at the path instead (none when nothing does).
struct SContractMiss {
    const BaseNode* at;
    const SContractNode* node;
    const BaseNode* found;
};

// The nodes the contract's paths start at in the tree: its root, or for a control's contract
// (its root class is not the root's) each node of its class below the root, in tree order (none
// when there is none; the root's class is the caller's to check).
std::vector<BaseNode*> contractPlaces(BaseNode* root, const SSceneContract& contract);

// What the tree lacks of the contract's nodes at each of its places, in the contract's order.
std::vector<SContractMiss> contractMisses(BaseNode* root, const SSceneContract& contract);

}  // namespace oskel
