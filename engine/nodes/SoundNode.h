#pragma once

#include "engine/core/CNameTable.h"
#include "engine/core/CRefPtr.h"
#include "engine/scene/BaseNode.h"

namespace oskel {

class CSoundGroupManager;
class SoundCue;

// Plays a sound cue once its node is part of a shown, visible tree: the cue named by
// "SoundCueName" starts through the sound groups at the node's first render and is kept, so
// that changing the cue or switching Play off stops it. A start the groups refuse is tried
// again at every render. Draws nothing.
class SoundNode : public BaseNode {
public:
    SoundNode(const CCreationContext& context, BaseNode* parent = nullptr,
              SceneManager* manager = nullptr);
    // Drops the instance without stopping it: a playing cue plays on under the sound groups.
    ~SoundNode() override;

    const CPropertyTable& getPropertyTable() const override;
    OSKEL_NODE_CLASS()

    // Refreshes the node, tries the start and renders the children; adds no draw item.
    void render(DrawList& list) override;
    // The rows (the cue and the stored switch, not the instance); the copy starts anew.
    void copyFrom(const BaseNode* source, SceneManager* manager) override;

    // Stops the current instance at once and starts over with the cue.
    void setCue(s32 cueNameId);
    s32 getCue() const { return m_cue; }
    void setPlay(bool play);
    // The stored switch.
    bool getPlay() const { return m_play; }
    // An instance exists and its sound plays.
    bool isPlaying() const;
    bool isStarted() const { return m_started; }
    SoundCue* getInstance() const { return m_instance.get(); }

    // Acts on the cue and the switch once the node is in a scene manager's tree and visible.
    void tryStart();

private:
    CSoundGroupManager* findSoundGroups() const;
    void stopInstance();

    s32 m_cue = -1;
    CRefPtr<SoundCue> m_instance;
    bool m_play = true;
    bool m_started = false;
};

}  // namespace oskel
