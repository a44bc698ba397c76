#pragma once

// The game's node classes follow the engine's class pattern (engine/scene/NodeClass.h):
// BRASQUEL_NODE_CLASS() declares the class's name, type id and kinds, the name getters, the
// kind-of test and the clone inside the class; BRASQUEL_DEFINE_NODE_CLASS(Class, TypeId, Base)
// defines them in its source, where the engine's BaseNode (for cloneAs) is known. The class's
// kinds come from its base's, so that the registration tables read them from the class.

#include "engine/scene/NodeClass.h"

#define BRASQUEL_NODE_CLASS() OSKEL_NODE_CLASS()
#define BRASQUEL_DEFINE_NODE_CLASS(Class, TypeId, Base) OSKEL_DEFINE_NODE_CLASS(Class, TypeId, Base)
