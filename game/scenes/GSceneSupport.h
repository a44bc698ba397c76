#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/CNameTable.h"
#include "engine/core/CRefPtr.h"
#include "engine/core/OskelTypes.h"
#include "game/config/GNodeClass.h"

namespace oskel {
class BaseNode;
class ButtonNode;
class CEvent;
class CProfile;
class CSoundGroupManager;
class ControlNode;
class SceneNode;
class SpriteNode;
class CTextDictionary;
class TextNode;
}  // namespace oskel

namespace oskel::platform {
enum EWriteFailure : oskel::s32;
}  // namespace oskel::platform

namespace brasquel {
class IGameServices;
class ITutorial;
class GAchievementsProgress;
}  // namespace brasquel

// The class pattern of a game scene: the game's node class pattern over the scene base.
#define BRASQUEL_GAME_SCENE_CLASS() BRASQUEL_NODE_CLASS()
#define BRASQUEL_DEFINE_GAME_SCENE_CLASS(Class, TypeId) \
    BRASQUEL_DEFINE_NODE_CLASS(Class, TypeId, GBaseSceneNode)

namespace brasquel {

// Small helpers the game's scenes share: lookups of named children by kind, the dictionary's
// texts, the cues, the active player and the upper scene layer.
namespace scenes {

// The state or template name id of the text.
oskel::s32 stateId(const char* name);

// The direct child of that name, or none (none for no parent).
oskel::BaseNode* childOf(const oskel::BaseNode* parent, const char* name);
// The same, kept only when it is of the kind.
oskel::TextNode* textChildOf(const oskel::BaseNode* parent, const char* name);
oskel::ButtonNode* buttonChildOf(const oskel::BaseNode* parent, const char* name);
oskel::ControlNode* controlChildOf(const oskel::BaseNode* parent, const char* name);
oskel::SpriteNode* spriteChildOf(const oskel::BaseNode* parent, const char* name);

// A node path of a scene's contract: the names joined by '/', kept for the program's life.
const char* contractPath(std::initializer_list<const char*> names);
// The class name of a scene contract's root, kept for the program's life.
const char* contractClass(const wchar_t* className);
// The four navigation states ("NavTo", "NavFrom", "NavBackTo", "NavBackFrom") and the more.
std::vector<const char*> navigationStates(std::initializer_list<const char*> more = {});

// The node a one-node notice is about, and the virtual key of a key event.
oskel::BaseNode* eventNode(oskel::CEvent* event);
// The node a two-node notice is about: the first, else the second.
oskel::BaseNode* noticeNode(oskel::CEvent* event);
oskel::u32 eventKey(oskel::CEvent* event);
// The node's name is the text.
bool isNamed(const oskel::BaseNode* node, const char* name);

// The switch event names the scene as entered forward (true) or back (false).
bool isForwardSwitch(const oskel::CEvent* event);
// The scene a switch event leaves.
const oskel::SceneNode* sceneLeft(const oskel::CEvent* event);

// The dictionary text of the key with its first parameter (the key itself without a
// dictionary).
oskel::stringw dictionaryText(const char* key, const oskel::stringw& parameter);
// "- " and that text.
oskel::stringw dashedText(const char* key, const oskel::stringw& parameter);
// The text on the node (nothing for none).
void setText(oskel::TextNode* node, const oskel::stringw& text);
// The dictionary text of the key with a player's name as its parameter on the node, kept inside
// the node's width: a name that would reach past it (a name of thousands of characters read from
// a profile) is shown cut, ending in "..."; the stored name is untouched.
void setTextWithName(oskel::TextNode* node, const char* key, const oskel::stringw& name);
// The name as the node would show it alone, cut the same way to the node's width (the whole name
// without a node); the node's own text is left as it was.
oskel::stringw nameInside(oskel::TextNode* node, const oskel::stringw& name);

// The game's services, or none.
IGameServices* services();
// The text dictionary and the achievements' progress of the services, or none.
oskel::CTextDictionary* dictionary();
GAchievementsProgress* achievementsProgress();
// The sound groups of the services, or none.
oskel::CSoundGroupManager* soundGroups();
// Plays the cue without fade; once: only when it is not already playing.
void playCue(const oskel::CNameId& cue, bool once = false);

oskel::CProfile* activeProfile();
oskel::stringw activePlayerName();

// The dictionary texts of the box shown when the player's progress could not be written, by the
// cause the write met: its folder takes no write any more, the disk is full, anything else.
inline constexpr const char* SaveFailedReadOnlyText = "Save_FailedReadOnly";
inline constexpr const char* SaveFailedDiskFullText = "Save_FailedDiskFull";
inline constexpr const char* SaveFailedOtherText = "Save_FailedOther";
// The one of them for the cause a failed save met.
const char* saveFailedTextOf(oskel::platform::EWriteFailure cause);

// The saves made outside a level: the players' screens, the options, the shop, a mini-game's end.
// Each writes its file (every player's profile, with the common one; the file of the profile; or
// whatever the save given writes, such as the achievements' progress) and gives whether it was
// written. One that fails is logged and, where the start found a folder to keep the profiles in
// (elsewhere the player was told at the start that nothing can be saved), waits to be told with
// the cause it met, in a box over the screen the action leads to (GBaseSceneNode::
// tellSaveFailure); once, until a save works again (any save, a level's too). Nothing else
// changes: the player goes on, and the next save tries again.
bool saveUserProfiles();
bool saveProfile(oskel::CProfile* profile);
bool keepSaveOutcome(const std::function<bool()>& save);
// The text of the failed save that waits to be told, or none.
const char* saveFailureToTell();
// It has been told (or could not be): it waits no more, and the saves that fail from now on are
// not told until one works.
void saveFailureTold();

// The upper scene layer emptied and its clock running again.
void clearUpperLayer();

// A hosted tutorial: made by the game services over the host node, read from the file and put
// before the scene's own handlers; none when the file, the host, the services or the tutorial's
// window are missing.
oskel::CRefPtr<ITutorial> openTutorial(oskel::SceneNode* scene, oskel::BaseNode* host,
                                       const char* file);
// The tutorial taken out of the scene's receivers and stopped; the holder emptied.
void closeTutorial(oskel::SceneNode* scene, oskel::CRefPtr<ITutorial>& tutorial);
// The player skipped it: the tutorial stopped and, with a player, the tutorials switched off
// (not saved).
void skipTutorial(ITutorial* tutorial);

}  // namespace scenes

}  // namespace brasquel
