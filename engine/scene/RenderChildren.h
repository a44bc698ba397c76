#pragma once

#include <vector>

#include "engine/scene/BaseNode.h"

namespace oskel {

// Draws the children in their order (each child's render), fetching the memory of the next
// children ahead of their calls: for nodes with long lists of children.
void renderChildren(const std::vector<BaseNode*>& children, DrawList& list);

}  // namespace oskel
