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
class ListNode;
}  // namespace oskel

namespace brasquel {

class GBuildingConfig;
class GBuildingNode;
class GGameLevelScene;
class IGameServices;
class ITutorial;

// What a part of the play screen reaches of the screen that owns it: the running level, the
// game's services, sounds, texts and content, the tutorial, the pages of the actions tab scene,
// and the few requests that one part makes of another (each answered by the part that owns it).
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
    // The page of the actions tab scene (GGamePlayScene::EActionsTab), or none.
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

    // ---- Requests between the parts ----
    // The floating boxes a part may close.
    enum EPopup : oskel::s32 {
        PopupCost = 0,     // the materials and workers cost tooltip
        PopupWorkers = 1,  // the workers tooltip
        PopupMoney = 2,    // the money tooltip
    };
    // Shows the page of the actions tab scene (GGamePlayScene::EActionsTab).
    virtual void showPage(oskel::s32 tab) = 0;
    // Shows the page of the lot as if it had just been selected again.
    virtual void reselectBuilding(GBuildingNode* building) = 0;
    // The building page refreshed for the focused lot.
    virtual void refreshBuildingTab() = 0;
    // Feeds the level's money to the money achievements and shows the next queued one.
    virtual bool checkMoneyAchievements() = 0;
    virtual void hidePopup(EPopup popup) = 0;
    // The serve areas and highlight of a type on a lot (none: the focused lot's own only).
    virtual void showBuildPreview(GBuildingConfig* type, GBuildingNode* place) = 0;
    // The remembered preview forgotten, and the focused lot's serve area shown alone.
    virtual void clearBuildPreview() = 0;
    // The pointer over an entry of a build list of the kind (its type none for a locked one).
    virtual void hoverBuildEntry(oskel::ListNode* list, oskel::s32 kind, GBuildingConfig* type,
                                 oskel::s32 item) = 0;
    // The info panel about a type on a lot; the flag picks the type's full description.
    virtual void fillBuildingInfo(oskel::BaseNode* panel, const GBuildingConfig* type,
                                  GBuildingNode* place, bool fullDescription) = 0;
    // The title and hint naming the lot's running work; both left alone when nothing runs that
    // has a name.
    virtual void getProcessTexts(const GBuildingNode* place, oskel::stringw& title,
                                 oskel::stringw& hint) const = 0;
    // The hint line of a lot's page (building place, building, buy, buy request) for the
    // hovered control (none: the page's own hint).
    virtual void updatePageHint(oskel::s32 tab, oskel::BaseNode* control) = 0;
    // A build list page's hint, label and panel for the hovered type on the lot.
    virtual void updateBuildTabHint(oskel::s32 kind, oskel::BaseNode* page, GBuildingConfig* type,
                                    GBuildingNode* place) = 0;
};

}  // namespace brasquel
