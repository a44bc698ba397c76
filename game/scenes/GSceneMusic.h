#pragma once

#include <vector>

#include "engine/core/CNameTable.h"

namespace oskel {
class SceneManager;
}  // namespace oskel

namespace brasquel {

// The music the scenes on a stack call for, looked for from the top scene downwards: at the
// first play screen, under whatever lies over it (the in-game menu, the options), the level's
// music cue (none while the screen has not chosen it yet); with no play screen on the stack, the
// menus' music and the main menu's street ambience. Each cue is played only when it is not
// playing already, so that what plays goes on as it is.
std::vector<oskel::CNameId> musicOfSceneStack(const oskel::SceneManager* scenes);

// The menus' music and the main menu's street ambience, in the order they start.
std::vector<oskel::CNameId> menuMusicCues();

}  // namespace brasquel
