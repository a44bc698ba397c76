/*
 * Starts a named sound cue through the sound groups its scene host provides and keeps the returned
 * instance so it can be stopped. setCue and setPlay record the request and clear m_started;
 * tryStart acts on it once the node is in a scene manager's tree and visible. Each visible render
 * calls tryStart, so a refused or postponed start is retried.
 */
#include "engine/nodes/SoundNode.h"

#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/SoundCue.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/ISceneHost.h"
#include "engine/scene/SceneManager.h"

namespace oskel {

SoundNode::SoundNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : BaseNode(context, parent, manager) {}

SoundNode::~SoundNode() = default;

const CPropertyTable& SoundNode::getPropertyTable() const {
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        // Files hold the Play switch as stored (reading the row asks whether the cue plays) and set
        // the cue after it.
        TPropertyTableBuilder<SoundNode>(t)
            .field<&SoundNode::m_cue, &SoundNode::setCue, CNameIdBox>("SoundCueName")
                .saved(-1).loadedAfter("Play")
            .accessors<&SoundNode::isPlaying, &SoundNode::setPlay>("Play")
                .savedAlways().storedIn<&SoundNode::m_play>();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(SoundNode, NodeTypeSound, BaseNode)

CSoundGroupManager* SoundNode::findSoundGroups() const {
    SceneManager* manager = getSceneManager();
    ISceneHost* host = manager ? manager->getHost() : nullptr;
    return host ? host->getSoundGroupManager() : nullptr;
}

void SoundNode::stopInstance() {
    if (m_instance) m_instance->stop(0);
}

void SoundNode::setCue(s32 cueNameId) {
    if (m_instance) {
        stopInstance();
        m_instance = nullptr;
    }
    m_cue = cueNameId;
    m_started = false;
    tryStart();
}

void SoundNode::setPlay(bool play) {
    m_play = play;
    m_started = false;
    tryStart();
}

bool SoundNode::isPlaying() const { return m_instance && m_instance->getState() == SoundPlaying; }

void SoundNode::tryStart() {
    // m_started makes every later call do nothing until setCue, setPlay or copyFrom clears it.
    if (m_started || !getSceneManager() || !isVisible()) return;
    // Play off stops any instance, keeps the reference, and counts as done.
    if (!m_play) {
        stopInstance();
        m_started = true;
        return;
    }
    // -1 means no cue: nothing starts and m_started stays false.
    if (m_cue == -1) return;
    if (m_instance) {
        stopInstance();
        m_instance = nullptr;
    }
    // Without sound groups the start counts as refused: it is tried again at the next render.
    CSoundGroupManager* groups = findSoundGroups();
    SoundCue* instance = groups ? groups->playCue(CNameId::fromId(m_cue), false, 0) : nullptr;
    if (!instance) return;
    m_instance.assign(instance);
    m_started = true;
}

void SoundNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    BaseNode::copyFrom(source, manager);
    // Copying onto itself keeps the running state.
    if (source != this) m_started = false;
}

void SoundNode::render(DrawList& list) {
    if (!isVisible()) return;
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    tryStart();
    for (BaseNode* child : getChildren()) child->render(list);
}

}  // namespace oskel
