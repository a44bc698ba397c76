#pragma once

// What the fuzz targets of scene files do with a tree once it is read: a copy of it attached to
// a scheduler plays its default states and then every state of the root, stepped a while in
// each, and is drawn; the tree itself is written out again.
#include <vector>

#include "engine/core/CTimerScheduler.h"
#include "engine/io/CMemoryFile.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CSceneNodeProcessor.h"
#include "engine/scene/animation/Animator.h"

namespace oskel::fuzz {

inline void exerciseTree(BaseNode* root, CSceneNodeProcessor* processor, IContentManager* manager) {
    {
        CTimerScheduler scheduler;
        CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(root->clone(nullptr, nullptr));
        if (copy) {
            copy->setSceneManager(nullptr, nullptr, &scheduler);
            std::vector<s32> states;
            for (const auto& entry : copy->getStates()) states.push_back(entry.first);
            for (s32 state : states) {
                copy->setState(state);
                copy->playState(state);
                for (int i = 0; i < 10; ++i) scheduler.update(20);
            }
            DrawList list;
            copy->render(list);
            sortDrawList(list);
            copy->stopAllStates(true);
            copy->setSceneManager(nullptr, nullptr, nullptr);
        }
    }
    CRefPtr<CVirtualFile> out = makeRef<CVirtualFile>("out.oscn");
    static_cast<void>(processor->save(manager, root, out.get(), nullptr));
}

}  // namespace oskel::fuzz
