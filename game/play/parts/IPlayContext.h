#pragma once

#include "engine/core/OskelTypes.h"

namespace oskel {
template <class T>
class CRefPtr;
class BaseNode;
class SceneNode;
class CSoundGroupManager;
class CTextDictionary;
class IContentManager;
}  // namespace oskel

namespace brasquel {

class GBuildingNode;
class GGameLevelScene;
class IGameServices;
class ITutorial;

// What a part of the play screen reaches of the screen that owns it: the running level, the
// game's services, sounds, texts and content, the tutorial, the pages of the actions tab scene,
// and the few requests that one part makes of another (each answered by the part that owns it;
// what the info part answers comes through its own interface, IPlayInfo).
class IPlayContext {
public:
    virtual ~IPlayContext() = default;

    // ---- What the parts read ----
    // The running level, or none before a level is loaded.
    virtual GGameLevelScene* levelScene() const = 0;
    virtual IGameServices* gameServices() const = 0;
    virtual oskel::CSoundGroupManager* sounds() const = 0;
    virtual oskel::CTextDictionary* texts() const = 0;
    virtual oskel::IContentManager* content() const = 0;
    virtual ITutorial* tutorial() const = 0;
    // The page of the actions tab scene (playnames::EActionsTab), or none.
    virtual oskel::BaseNode* page(oskel::s32 tab) const = 0;

    // ---- The screen's flow ----
    // The scene file loaded through the content manager, when it is of the node type; none
    // otherwise.
    virtual oskel::CRefPtr<oskel::SceneNode> loadScene(const char* path, oskel::s32 typeId) = 0;
    // Switches from the play screen to the scene (it comes back to the play screen); true when
    // the switch started.
    virtual bool switchToScene(oskel::SceneNode* scene) = 0;
    // A message box over the play screen with the text and one "OK" button; the play screen
    // hands its result to the level's end. False when it cannot show.
    virtual bool tellPlayer(const oskel::stringw& body) = 0;
    // The level's music stopped.
    virtual void stopLevelMusic() = 0;
    // The objective hint closed at the level's end (the screen opens none once the level has
    // ended).
    virtual void closeObjectiveHint() = 0;
    // The pop-ups of the pointer (the tooltips, the feature's pop-up, a lot's card) closed at the
    // level's end: the results and pop-ups lie over the screen from then on.
    virtual void closePointerPopups() = 0;

    // ---- Requests between the parts ----
    // Shows the page of the actions tab scene (playnames::EActionsTab).
    virtual void showPage(oskel::s32 tab) = 0;
    // Shows the page of the lot as if it had just been selected again.
    virtual void reselectBuilding(GBuildingNode* building) = 0;
    // The building page refreshed for the focused lot.
    virtual void refreshBuildingTab() = 0;
    // Feeds the level's money to the money achievements and shows the next queued one.
    virtual bool checkMoneyAchievements() = 0;
};

}  // namespace brasquel
