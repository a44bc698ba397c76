/*
 * Picks the cues to play from the scene stack, walking from the current scene down through the
 * previous scenes, at most MaxStackWalk of them.
 */
#include "game/scenes/GSceneMusic.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneNode.h"
#include "game/config/GSoundCueIds.h"
#include "game/scenes/IGamePlayScreen.h"

namespace brasquel {

using namespace oskel;

std::vector<CNameId> menuMusicCues() {
    const GSoundCueIds& cues = GSoundCueIds::get();
    return {cues.MenuMusic, cues.MainMenuAmbient};
}

std::vector<CNameId> musicOfSceneStack(const SceneManager* scenes) {
    u32 walked = 0;
    for (SceneNode* scene = scenes ? scenes->getCurrentScene() : nullptr;
         scene && walked < SceneManager::MaxStackWalk;
         scene = scene->getPreviousScene(), ++walked) {
        const IGamePlayScreen* play = IGamePlayScreen::of(scene);
        if (!play) continue;
        const CNameId level = play->getLevelMusicCue();
        // The first play screen found decides: an empty level cue gives no cues; with none found,
        // the menus' two cues are returned.
        if (level.isEmpty()) return {};
        return {level};
    }
    return menuMusicCues();
}

}  // namespace brasquel
