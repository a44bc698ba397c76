#pragma once

#include "engine/core/OskelTypes.h"

namespace brasquel {

class IGameServices;

// The tables every level and the shop play with: the buildings catalogue and the upgrades
// table. One that is damaged (a record refused, such as a building's cost or an upgrade's price;
// the file ended early or did not open) lacks what some level needs to be won, and would give a
// refused upgrade's price back to its owners: while one is, no level is played and the shop sells
// nothing (the preloader tells the player once, naming the file).
// The files of the damaged ones, joined by ", "; empty when both are whole (or without services).
oskel::stringc damagedSharedTables(const IGameServices* services);

}  // namespace brasquel
