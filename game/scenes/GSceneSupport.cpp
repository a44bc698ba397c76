/*
 * Gathers the helpers the game's scenes share: typed lookups of direct children, casts of engine
 * events, dictionary texts, names cut to fit a text node, access to the game services and
 * profiles, saves whose failure is kept for a later box, and opening and closing tutorials. The
 * save helpers share one static notice. keepSaveOutcome records a failure, saveFailureToTell hands
 * it to a scene, and saveFailureTold marks it told until a later save succeeds.
 */
#include "game/scenes/GSceneSupport.h"

#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/CLogger.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneNode.h"
#include "game/config/GProfileKeys.h"
#include "game/config/IGameServices.h"
#include "game/scenes/ITutorial.h"

namespace brasquel::scenes {

using namespace oskel;

s32 stateId(const char* name) { return CNameId(name).getId(); }

BaseNode* childOf(const BaseNode* parent, const char* name) {
    // Looks only one level down and gives null for a null parent, so every typed lookup below
    // inherits both.
    return parent ? parent->findChildByName(name, 1) : nullptr;
}

SpriteNode* spriteChildOf(const BaseNode* parent, const char* name) {
    BaseNode* node = childOf(parent, name);
    return node && node->isKindOf(NodeTypeSprite) ? static_cast<SpriteNode*>(node) : nullptr;
}

TextNode* textChildOf(const BaseNode* parent, const char* name) {
    BaseNode* node = childOf(parent, name);
    return node && node->isKindOf(NodeTypeText) ? static_cast<TextNode*>(node) : nullptr;
}

const char* contractPath(std::initializer_list<const char*> names) {
    // Paths are kept in a static set so the returned pointer stays valid for the rest of the run,
    // and the same path asked twice gives the same stored string. For example, {"Scene",
    // "SoundSlider"} gives "Scene/SoundSlider", and an empty list gives an empty string.
    static std::set<std::string> kept;
    std::string path;
    for (const char* name : names) {
        if (!path.empty()) path += '/';
        path += name;
    }
    return kept.insert(path).first->c_str();
}

const char* contractClass(const wchar_t* className) {
    static std::set<std::string> kept;
    // Kept the same way as the paths, after converting the wide name to UTF-8.
    return kept.insert(toUtf8(className)).first->c_str();
}

std::vector<const char*> navigationStates(std::initializer_list<const char*> more) {
    // The engine's four navigation states come first, followed by the extra states in the order
    // given.
    std::vector<const char*> states = {SceneNode::NavToState, SceneNode::NavFromState,
                                       SceneNode::NavBackToState, SceneNode::NavBackFromState};
    states.insert(states.end(), more.begin(), more.end());
    return states;
}

ButtonNode* buttonChildOf(const BaseNode* parent, const char* name) {
    return asButtonNode(childOf(parent, name));
}

ControlNode* controlChildOf(const BaseNode* parent, const char* name) {
    BaseNode* node = childOf(parent, name);
    return node && node->isKindOf(NodeTypeControl) ? static_cast<ControlNode*>(node) : nullptr;
}

// These casts assume the event is of the kind each handler receives; no check is made here.
BaseNode* eventNode(CEvent* event) { return static_cast<CEventNodeOneNode*>(event)->getNode(); }

BaseNode* noticeNode(CEvent* event) {
    auto* e = static_cast<CEventNodeTwoNodes*>(event);
    // Falls back to the second node when the first is null.
    return e->getFirstNode() ? e->getFirstNode() : e->getSecondNode();
}

u32 eventKey(CEvent* event) { return static_cast<CEventKeyboardKey*>(event)->getKey(); }

bool isNamed(const BaseNode* node, const char* name) { return node && node->getNodeName() == name; }

bool isForwardSwitch(const CEvent* event) {
    return static_cast<const CEventNodeSceneSwitch*>(event)->isForward();
}

const SceneNode* sceneLeft(const CEvent* event) {
    return static_cast<const CEventNodeSceneSwitch*>(event)->getFromScene();
}

stringw dictionaryText(const char* key, const stringw& parameter) {
    IGameServices* services = IGameServices::get();
    CTextDictionary* dictionary = services ? services->getTextDictionary() : nullptr;
    // Without a dictionary, the key itself is shown.
    if (!dictionary) return stringw(key);
    return dictionary->getTextWithParams(stringc(key), parameter, stringw(), stringw(), stringw());
}

stringw dashedText(const char* key, const stringw& parameter) {
    return stringw(L"- ") + dictionaryText(key, parameter);
}

void setText(TextNode* node, const stringw& text) {
    if (node) node->setText(text);
}

namespace {

// The width the node's laid-out glyphs cover.
f32 glyphsWidth(const TextNode& node) {
    const std::vector<SQuad>& quads = node.getGlyphQuads();
    // The width is the span between the leftmost and rightmost corners of all glyph quads, apart
    // from the node's own bounds.
    if (quads.empty()) return 0.0f;
    f32 left = quads[0].Corners[0].Pos.X, right = left;
    for (const SQuad& quad : quads)
        for (const S2DVertex& corner : quad.Corners) {
            left = std::min(left, corner.Pos.X);
            right = std::max(right, corner.Pos.X);
        }
    return right - left;
}

// The node showing the text that compose makes of the name, kept inside the node's width: the
// longest beginning of the name that fits with the mark of the cut, "...", when the whole name
// does not. Gives the name as shown.
template <class Compose>
stringw showNameInside(TextNode& node, const stringw& name, const Compose& compose) {
    node.setText(compose(name));
    const f32 room = node.getBounds().X;
    auto fits = [&node, room]() { return glyphsWidth(node) <= room + 0.5f; };
    // A node with no width to fill, or a name that already fits within half a unit of slack, is
    // shown whole.
    if (room <= 0.0f || fits()) return name;
    const stringw cut(L"...");
    // Binary search on the kept length: fitting is taken to fit, tooLong is known not to, and the
    // loop stops when they are adjacent. For a 10-character name, middle is 5; if that fits,
    // fitting becomes 5 and middle becomes 7. If 7 is too long, tooLong becomes 7 and 6 is tried,
    // ending with 5 or 6 characters plus the cut.
    u32 fitting = 0, tooLong = name.size();
    while (tooLong - fitting > 1) {
        const u32 middle = fitting + (tooLong - fitting) / 2;
        node.setText(compose(name.subString(0, middle) + cut));
        if (fits())
            fitting = middle;
        else
            tooLong = middle;
    }
    // An empty name that does not fit skips the loop and is shown as the cut alone.
    const stringw shown = name.subString(0, fitting) + cut;
    node.setText(compose(shown));
    return shown;
}

}  // namespace

void setTextWithName(TextNode* node, const char* key, const stringw& name) {
    if (!node) return;
    showNameInside(*node, name, [key](const stringw& part) { return dictionaryText(key, part); });
}

stringw nameInside(TextNode* node, const stringw& name) {
    if (!node) return name;
    const stringw before = node->getText();
    // Measured on the bare name, then the node's earlier text is put back, so the node is left
    // showing what it showed.
    const stringw shown = showNameInside(*node, name, [](const stringw& part) { return part; });
    node->setText(before);
    return shown;
}

IGameServices* services() { return IGameServices::get(); }

CTextDictionary* dictionary() {
    IGameServices* services = IGameServices::get();
    return services ? services->getTextDictionary() : nullptr;
}

GAchievementsProgress* achievementsProgress() {
    IGameServices* services = IGameServices::get();
    return services ? services->getAchievementsProgress() : nullptr;
}

CSoundGroupManager* soundGroups() {
    IGameServices* services = IGameServices::get();
    return services ? services->getSoundGroupManager() : nullptr;
}

void playCue(const CNameId& cue, bool once) {
    if (CSoundGroupManager* groups = soundGroups()) groups->playCue(cue, once, 0);
}

CProfile* activeProfile() { return CProfileManager::instance().getActiveProfile(); }

stringw activePlayerName() {
    CProfile* profile = activeProfile();
    return profile ? profile->getName() : stringw();
}

// Any cause other than a read-only target or a full disk gets the general text.
const char* saveFailedTextOf(platform::EWriteFailure cause) {
    switch (cause) {
        case platform::WriteFailureReadOnly:
            return SaveFailedReadOnlyText;
        case platform::WriteFailureNoSpace:
            return SaveFailedDiskFullText;
        default:
            return SaveFailedOtherText;
    }
}

namespace {

// The failed save of the menus that waits for its box, and whether one has been told since the
// last save that worked.
struct SSaveFailureNotice {
    const char* waiting = nullptr;
    bool told = false;
};

SSaveFailureNotice& saveFailureNotice() {
    static SSaveFailureNotice notice;
    return notice;
}

}  // namespace

bool keepSaveOutcome(const std::function<bool()>& save) {
    CProfileManager& profiles = CProfileManager::instance();
    // The save before this one, wherever it was made (a level's), worked: what was told before
    // it is past.
    const bool workedBefore = profiles.getLastSaveFailure() == platform::WriteFailureNone;
    const bool saved = save();
    SSaveFailureNotice& notice = saveFailureNotice();
    if (saved) {
        notice = SSaveFailureNotice();
        return true;
    }
    CLogger::instance().log("Unable to save the profiles", LogWarning);
    // A failure right after a save that worked is a new one, so it may be told again even if an
    // earlier one was.
    if (workedBefore) notice.told = false;
    // A box waits only for a failure not yet told, and only when profiles are kept in a folder.
    if (!notice.told && profiles.getStorage() == ProfileStorageFolder)
        notice.waiting = saveFailedTextOf(profiles.getLastSaveFailure());
    return false;
}

bool saveUserProfiles() {
    return keepSaveOutcome([] { return CProfileManager::instance().saveUserProfiles(); });
}

bool saveProfile(CProfile* profile) {
    // A null profile counts as a failed save without touching the notice.
    return profile && keepSaveOutcome([profile] { return profile->save(); });
}

const char* saveFailureToTell() { return saveFailureNotice().waiting; }

void saveFailureTold() {
    SSaveFailureNotice& notice = saveFailureNotice();
    // Once told, later failures wait for no box until a save succeeds or a failure follows a save
    // that worked.
    notice.waiting = nullptr;
    notice.told = true;
}

void clearUpperLayer() {
    IGameServices* services = IGameServices::get();
    if (!services) return;
    SceneManager* layer = services->getWorldSceneManager();
    if (!layer) return;
    // Empties the world layer's scene and turns its scheduler back on.
    layer->setScene(nullptr);
    if (CTimerScheduler* clock = services->getWorldScheduler()) clock->setEnabled(true);
}

CRefPtr<ITutorial> openTutorial(SceneNode* scene, BaseNode* host, const char* file) {
    IGameServices* services = IGameServices::get();
    CFileSystem* files = services ? services->getFileSystem() : nullptr;
    // Any missing input gives null; once created, the reader is dropped after the load whether or
    // not the tutorial loads.
    if (!scene || !host || !file || !files) return nullptr;
    CXmlReader* reader = files->createXmlReader(stringc(file));
    if (!reader) return nullptr;
    SceneManager* manager = scene->getSceneManager();
    CRefPtr<ITutorial> tutorial = CRefPtr<ITutorial>::fromRaw(
        services->createTutorial(host, manager ? manager->getTemplateCollection() : nullptr,
                                 scene->getContentManager(), true));
    // A tutorial that fails to load is released and null is returned; only a loaded one is added
    // to the scene as a pre-receiver.
    if (tutorial && !tutorial->load(reader, nullptr)) tutorial = nullptr;
    reader->drop();
    if (tutorial) scene->addPreReceiver(tutorial.get());
    return tutorial;
}

void closeTutorial(SceneNode* scene, CRefPtr<ITutorial>& tutorial) {
    if (!tutorial) return;
    // The extra reference keeps the tutorial alive while it is removed and stopped, after the
    // caller's pointer has been cleared.
    CRefPtr<ITutorial> held = tutorial;
    tutorial = nullptr;
    if (scene) scene->removePreReceiver(held.get());
    held->stop();
}

void skipTutorial(ITutorial* tutorial) {
    if (!tutorial) return;
    tutorial->stop();
    // The profile's flag is only set here, not saved.
    if (CProfile* profile = activeProfile()) profile->setBool(ProfileKeyShowTutorialOn, false);
}

}  // namespace brasquel::scenes
