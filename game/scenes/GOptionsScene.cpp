/*
 * Runs the options panel. On load it binds the two volume sliders and the four on/off buttons
 * under the body node, and each time a switch enters the panel it copies the stored settings onto
 * them. Slider moves and button presses write straight into a profile and save it, then apply the
 * change through the game services. Sound and music go into the active player's profile; full
 * screen and the cursor go into the common profile. A button's shown state, read back from its
 * template name, is the only record of whether it is on, so each toggle flips what the button
 * shows. Leaving picks the scene-stack row from the kind of scene left below.
 */
#include "game/scenes/GOptionsScene.h"

#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/ICursorControl.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/image/CImage.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/SliderNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/ISceneHost.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneManager.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GProfileKeys.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;
using namespace scenes;

namespace {

// Works like the shared child lookups: it gives the direct child of that name only when it is a
// slider, otherwise null, and also null for a null parent.
SliderNode* sliderChildOf(const BaseNode* parent, const char* name) {
    BaseNode* node = childOf(parent, name);
    return node && node->isKindOf(NodeTypeSlider) ? static_cast<SliderNode*>(node) : nullptr;
}

CProfile* commonProfile() { return CProfileManager::instance().getCommonProfile(); }

// Does nothing when no game services are registered.
void applySound() {
    if (IGameServices* services = IGameServices::get()) services->applySoundSettings();
}

}  // namespace

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GOptionsScene, GameNodeTypeOptionsScene)

const SSceneContract& GOptionsScene::contract() {
    // Built once, on the first call; the paths come from contractPath, whose kept strings outlive
    // the table that points into them.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        return SSceneContract{
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, SoundSliderNode}), NodeTypeSlider},
             {contractPath({BodyNode, MusicSliderNode}), NodeTypeSlider},
             {contractPath({BodyNode, MuteSoundButton}), NodeTypeButton},
             {contractPath({BodyNode, MuteMusicButton}), NodeTypeButton},
             {contractPath({BodyNode, FullscreenButton}), NodeTypeButton},
             {contractPath({BodyNode, CursorButton}), NodeTypeButton},
             {contractPath({BodyNode, BackButton}), NodeTypeButton, EContractNeed::KeyedWay}},
            {}};
    }();
    return contract;
}

GOptionsScene::GOptionsScene(const CCreationContext& context, BaseNode* parent,
                             SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

// A control that is missing or of the wrong kind stays null here, and every later use checks for
// that.
void GOptionsScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    BaseNode* scene = childOf(this, BodyNode);
    m_soundSlider = sliderChildOf(scene, SoundSliderNode);
    m_musicSlider = sliderChildOf(scene, MusicSliderNode);
    m_muteSoundButton = buttonChildOf(scene, MuteSoundButton);
    m_muteMusicButton = buttonChildOf(scene, MuteMusicButton);
    m_fullscreenButton = buttonChildOf(scene, FullscreenButton);
    m_cursorButton = buttonChildOf(scene, CursorButton);
}

// The template name is the only record of the state: a null button, or one with any template other
// than the on one, counts as off.
bool GOptionsScene::isOn(const ButtonNode* button) {
    return button && button->getTemplateName() == stateId(OnTemplate);
}

void GOptionsScene::setToggleState(ButtonNode* button, bool on) {
    if (!button) return;
    button->setTemplateName(stateId(on ? OnTemplate : OffTemplate));
    button->setText(stringw(on ? OnCaption : OffCaption));
}

// The two common settings are shown even with no active player; without one, the volume and mute
// controls keep what they showed before.
void GOptionsScene::showSettings() {
    if (CProfile* common = commonProfile()) {
        setToggleState(m_fullscreenButton, common->getBool(ProfileKeyFullScreen));
        setToggleState(m_cursorButton, common->getBool(ProfileKeyWindowsCursor));
    }
    CProfile* player = activeProfile();
    if (!player) return;
    if (m_soundSlider) m_soundSlider->setValue(player->getFloat(ProfileKeySoundVolume));
    if (m_musicSlider) m_musicSlider->setValue(player->getFloat(ProfileKeyMusicVolume));
    setToggleState(m_muteSoundButton, player->getBool(ProfileKeySoundOn));
    setToggleState(m_muteMusicButton, player->getBool(ProfileKeyMusicOn));
}

bool GOptionsScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    // Only a switch that enters this scene refreshes the controls, so they show settings changed
    // elsewhere since the last visit.
    if (!entersThis(event, this)) return false;
    showSettings();
    return true;
}

bool GOptionsScene::onValueChanged(CEvent* event) {
    if (GBaseSceneNode::onValueChanged(event)) return false;
    BaseNode* sender = eventNode(event);
    CProfile* player = activeProfile();
    if (!sender || !player) return false;  // no player: nothing to keep the volumes in
    // Every change of a slider's value is saved at once; the sound slider also plays its cue, with
    // the once flag set, so the new volume is heard.
    if (sender == m_soundSlider) {
        player->setFloat(ProfileKeySoundVolume, m_soundSlider->getValue());
        static_cast<void>(scenes::saveProfile(player));
        applySound();
        playCue(GSoundCueIds::get().SoundVolumeChange, true);
    } else if (sender == m_musicSlider) {
        player->setFloat(ProfileKeyMusicVolume, m_musicSlider->getValue());
        static_cast<void>(scenes::saveProfile(player));
        applySound();
    }
    return false;
}

void GOptionsScene::toggleSound() {
    // The new state is the opposite of what the button shows, and the button flips even with no
    // active player, though nothing is then stored.
    const bool on = !isOn(m_muteSoundButton);
    setToggleState(m_muteSoundButton, on);
    CProfile* player = activeProfile();
    if (!player) return;
    player->setBool(ProfileKeySoundOn, on);
    static_cast<void>(scenes::saveProfile(player));
    applySound();
    // The click is played only when sound has just been turned on.
    if (on) playCue(GSoundCueIds::get().ButtonClick);
}

void GOptionsScene::toggleMusic() {
    const bool on = !isOn(m_muteMusicButton);
    setToggleState(m_muteMusicButton, on);
    CProfile* player = activeProfile();
    if (!player) return;
    player->setBool(ProfileKeyMusicOn, on);
    static_cast<void>(scenes::saveProfile(player));
    applySound();
}

void GOptionsScene::toggleFullscreen() {
    // The wanted mode is the opposite of what the button shows; the button changes only after the
    // device reset has been tried, and with no game services nothing changes at all.
    const bool before = isOn(m_fullscreenButton);
    const bool on = !before;
    IGameServices* services = IGameServices::get();
    if (!services) return;
    const SDeviceParameters previous = services->getDeviceParameters();
    SDeviceParameters wanted = previous;
    wanted.fullscreen = on;
    if (!services->resetDevice(wanted)) {
        // The display stays as it was: the old drivers come back and nothing is stored, so
        // that the next start does not ask for what failed.
        CLogger::instance().logHint("Unable to reset the device", on ? "full screen" : "window",
                                    LogError);
        // If the old parameters cannot be set back either, only a second error is logged, and the
        // button still goes back to the old state.
        if (!services->resetDevice(previous))
            CLogger::instance().log("Unable to restore the device", LogError);
        setToggleState(m_fullscreenButton, before);
        return;
    }
    setToggleState(m_fullscreenButton, on);
    CProfile* common = commonProfile();
    if (!common) return;
    // The common setting is saved through saveUserProfiles rather than through a single profile's
    // save.
    common->setBool(ProfileKeyFullScreen, on);
    static_cast<void>(scenes::saveUserProfiles());
    // Back in a window, the stored cursor choice is applied again.
    if (!on) applyCursor(common->getBool(ProfileKeyWindowsCursor));
}

void GOptionsScene::toggleCursor() {
    const bool on = !isOn(m_cursorButton);
    // The cursor changes at once, even when there is no common profile to keep the choice in.
    setToggleState(m_cursorButton, on);
    applyCursor(on);
    CProfile* common = commonProfile();
    if (!common) return;
    common->setBool(ProfileKeyWindowsCursor, on);
    static_cast<void>(scenes::saveUserProfiles());
}

void GOptionsScene::applyCursor(bool systemCursor) {
    SceneManager* manager = getSceneManager();
    ISceneHost* host = manager ? manager->getHost() : nullptr;
    ICursorControl* cursor = host ? host->getCursorControl() : nullptr;
    if (!cursor) return;
    // A null image asks the cursor control for the system cursor.
    if (systemCursor) {
        cursor->setCursorImage(nullptr, 0, 0);
        return;
    }
    IContentManager* content = getCreationContext().getOwner();
    CResource* image =
        content ? content->getContentByPath(TypeCodeImage, CursorImageFile, true) : nullptr;
    if (!image) return;
    // The resource is used as an image only if its type code says so, with the hot spot at 2, 2,
    // and it is dropped in either case.
    if (image->getTypeCode() == TypeCodeImage)
        cursor->setCursorImage(static_cast<CImage*>(image), 2, 2);
    image->drop();
}

void GOptionsScene::leave() {
    // The row is chosen by the scene directly below: the main menu gives MainMenuOptions, and
    // anything else, including no scene, gives InGameMenuOptions.
    SceneNode* below = getPreviousScene();
    if (below && below->isKindOf(GameNodeTypeMainMenuScene))
        goBackFromPanel(scenestack::MainMenuOptions);
    else
        goBackFromPanel(scenestack::InGameMenuOptions);
}

bool GOptionsScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* control = eventNode(event);
    // The back button is found by name rather than through a bound pointer, and it is the only
    // press this handler reports as handled.
    if (isNamed(control, BackButton)) {
        leave();
        return true;
    }
    if (!control) return false;
    if (control == m_muteSoundButton)
        toggleSound();
    else if (control == m_muteMusicButton)
        toggleMusic();
    else if (control == m_fullscreenButton)
        toggleFullscreen();
    else if (control == m_cursorButton)
        toggleCursor();
    return false;
}

bool GOptionsScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    // While either slider is held, the waiting save failure is held back; once both are released
    // it is told.
    const bool dragging = (m_soundSlider && m_soundSlider->isPressed()) ||
                          (m_musicSlider && m_musicSlider->isPressed());
    if (!dragging) static_cast<void>(tellSaveFailure());
    return true;
}

bool GOptionsScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    const u32 key = eventKey(event);
    // Escape and Enter both leave the panel, but only when the base class has not taken the key.
    if (key != VirtualKeyEscape && key != VirtualKeyEnter) return false;
    leave();
    return true;
}

}  // namespace brasquel
