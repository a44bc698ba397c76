#pragma once

#include "engine/core/CNameTable.h"
#include "engine/core/OskelTypes.h"

namespace oskel {
class BaseNode;
}

namespace brasquel {

// The small helpers the level scene's files and the lot view share; no part of their
// interface.
namespace levelscene {

// A node enters a state: its own animator when it has one, else its children's.
void enterState(oskel::BaseNode* node, oskel::s32 state);
void playCue(const oskel::CNameId& cue);

}  // namespace levelscene

}  // namespace brasquel
