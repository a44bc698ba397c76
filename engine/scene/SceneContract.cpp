/*
 * Checks a scene tree against a contract. contractPlaces picks where the contract's paths start:
 * the root, or each node of the contract's root class below it. contractMisses then follows every
 * contract row from every place with childAtPath, and records each row whose node is absent or of
 * another kind.
 */
#include "engine/scene/SceneContract.h"

#include <cstring>

#include "engine/core/StringUtils.h"
#include "engine/scene/BaseNode.h"

namespace oskel {

namespace {

// The nodes of the class below the node, in tree order.
void nodesOfClass(const BaseNode* node, const stringw& className, std::vector<BaseNode*>& found) {
    // Depth-first, with each node listed before its own descendants, so the list comes out in tree
    // order; the node passed in is never itself tested.
    for (BaseNode* child : node->getChildren()) {
        if (child->getClassName() == className) found.push_back(child);
        nodesOfClass(child, className, found);
    }
}

void missesAt(const BaseNode* at, const SSceneContract& contract,
              std::vector<SContractMiss>& misses) {
    for (const SContractNode& node : contract.nodes) {
        const BaseNode* found = childAtPath(at, node.path);
        if (!found || !found->isKindOf(node.kind)) misses.push_back({at, &node, found});
    }
}

}  // namespace

// Example: "menu/ok" finds the child named menu, then the child named ok below that one; a name
// missing at any step ends the walk with none.
BaseNode* childAtPath(const BaseNode* node, const char* path) {
    if (!node || !path) return nullptr;
    const char* start = path;
    for (;;) {
        const char* end = std::strchr(start, '/');
        const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
        const stringc name(start, static_cast<u32>(length));
        BaseNode* child = node->findChildByName(name.c_str(), 1);
        if (!child || !end) return child;
        node = child;
        start = end + 1;
    }
}

std::vector<BaseNode*> contractPlaces(BaseNode* root, const SSceneContract& contract) {
    if (!root) return {};
    const stringw rootClass = contract.rootClass ? widenLatin1(contract.rootClass) : stringw();
    if (!contract.rootClass || root->getClassName() == rootClass) return {root};
    std::vector<BaseNode*> controls;
    nodesOfClass(root, rootClass, controls);
    return controls;
}

std::vector<SContractMiss> contractMisses(BaseNode* root, const SSceneContract& contract) {
    std::vector<SContractMiss> misses;
    for (const BaseNode* place : contractPlaces(root, contract)) missesAt(place, contract, misses);
    return misses;
}

}  // namespace oskel
