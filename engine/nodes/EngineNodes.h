#pragma once

#include "engine/scene/CNodeFactory.h"

namespace oskel {

// The engine's node classes that scene files name, in the order the factory lists them, each as
// the class itself gives its name, type id and kinds, with its creator. The message box is made by
// the scene managers, not from scene files, and the progress bars' base only through its derived
// class: neither is listed.
const SNodeClass* getEngineNodeClasses(u32& count);

// Hands the factory the classes of the list. The device calls it when it composes its services,
// before the game registers classes of its own, so that no game class can take an engine class's
// name (the scene layer's classes, which the factory registers when it is made, keep their
// places). Installs the message box class as the scene managers' default message box creator.
void registerEngineNodes(CNodeFactory& factory);

}  // namespace oskel
