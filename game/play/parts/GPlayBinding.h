#pragma once

// The lookups the play screen and its parts bind their nodes with.

#include <string>
#include <vector>

#include "engine/scene/BaseNode.h"
#include "game/play/GPlayScreenNames.h"

namespace brasquel::playbind {

// The direct child of that name when it is of the kind, else none.
template <class T>
T* childOfKind(const oskel::BaseNode* parent, const char* name, oskel::s32 typeId) {
    oskel::BaseNode* found = parent ? parent->findChildByName(name, 1) : nullptr;
    return found && found->isKindOf(typeId) ? static_cast<T*>(found) : nullptr;
}

inline oskel::BaseNode* anyChild(const oskel::BaseNode* parent, const char* name) {
    return parent ? parent->findChildByName(name, 1) : nullptr;
}

// The nodes "Star1" .. "Star<count>" of the parent, missing ones as none.
inline void bindStars(const oskel::BaseNode* parent, std::vector<oskel::BaseNode*>& stars,
                      oskel::u32 count) {
    for (oskel::u32 i = 1; i <= count; ++i) {
        const std::string name = playnames::StarPrefix + std::to_string(i);
        stars.push_back(anyChild(parent, name.c_str()));
    }
}

}  // namespace brasquel::playbind
