#pragma once

#include "engine/scene/CNodeFactory.h"

namespace brasquel {

// One game node class as the node factory learns it: a row of the engine's registration tables,
// made from the class's own name, type id and kinds (nodeClassOf).
using SGameNodeClass = oskel::SNodeClass;

// The classes the application registers before it makes the device: the ones the first two
// scenes need.
const SGameNodeClass* getApplicationNodeClasses(oskel::u32& count);
// The classes the preloader's first step registers: the program's list of game node classes.
const SGameNodeClass* getPreloaderNodeClasses(oskel::u32& count);

// Whether the name is a class of either list.
bool isGameNodeClass(const oskel::stringw& name);

// Registers the rows that have a creator, in order (a name registered before keeps its first
// creator); the number of rows registered.
oskel::u32 registerGameNodeClasses(oskel::CNodeFactory& factory, const SGameNodeClass* rows,
                                   oskel::u32 count);

}  // namespace brasquel
