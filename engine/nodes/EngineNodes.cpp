/*
 * Lists the engine's own node classes and hands them to a node factory. The table of class rows is
 * built once and shared by every call; registerEngineNodes passes the whole table to the factory
 * in its listed order. It also installs the message box creator as the scene managers' default.
 */
#include "engine/nodes/EngineNodes.h"

#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/EditNode.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/MessageBoxNode.h"
#include "engine/nodes/NineGridSpriteNode.h"
#include "engine/nodes/ParticleSystemNode.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/nodes/SliderNode.h"
#include "engine/nodes/SoundNode.h"
#include "engine/nodes/SpawnerNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"

namespace oskel {

const SNodeClass* getEngineNodeClasses(u32& count) {
    // A static table built on the first call; each row comes from the class itself, and the row
    // order is the order of registration.
    static const SNodeClass rows[] = {
        nodeClassOf<BaseNode>(),
        nodeClassOf<TemplateCollectionNode>(),
        nodeClassOf<SpriteNode>(),
        nodeClassOf<NineGridSpriteNode>(),
        nodeClassOf<TextNode>(),
        nodeClassOf<ControlNode>(),
        nodeClassOf<ButtonNode>(),
        nodeClassOf<BackButtonNode>(),
        nodeClassOf<CheckBoxNode>(),
        nodeClassOf<EditNode>(),
        nodeClassOf<ListNode>(),
        nodeClassOf<SliderNode>(),
        nodeClassOf<ProgressBarNode>(),
        nodeClassOf<SceneNode>(),
        nodeClassOf<TabSceneNode>(),
        nodeClassOf<ParticleSystemNode>(),
        nodeClassOf<SoundNode>(),
        nodeClassOf<SpawnerNode>(),
    };
    // The count comes from the array's size, so adding or removing a row keeps it right.
    count = sizeof(rows) / sizeof(rows[0]);
    return rows;
}

void registerEngineNodes(CNodeFactory& factory) {
    u32 count = 0;
    const SNodeClass* rows = getEngineNodeClasses(count);
    // Registers every row in table order.
    registerNodeClasses(factory, rows, count);
    // Message boxes are made by the scene managers, not from scene files: every manager without
    // a creator of its own makes this library's.
    SceneManager::setDefaultMessageBoxCreator(&MessageBoxNode::create);
}

}  // namespace oskel
