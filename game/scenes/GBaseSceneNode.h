#pragma once

#include "engine/core/CTimerScheduler.h"
#include "engine/scene/SceneNode.h"
#include "game/config/GNodeClass.h"
#include "game/scenes/GSceneStack.h"

namespace brasquel {

// The base of every game scene: a scene updated every period of its own scheduler while it is on
// screen and past its entry, one handler per event the game's scenes care about (the defaults log
// and play the standard button cues) and, when switched on, back navigation by Escape or Return.
class GBaseSceneNode : public oskel::SceneNode, public oskel::IUpdateReceiver {
    OSKEL_DECLARE_EVENT_MAP()

public:
    // The update period of the game scenes.
    static constexpr oskel::u32 DefaultUpdatePeriod = 30;

    GBaseSceneNode(const oskel::CCreationContext& context, oskel::BaseNode* parent = nullptr,
                   oskel::SceneManager* manager = nullptr);
    ~GBaseSceneNode() override;

    BRASQUEL_NODE_CLASS()
    // The scene's own members are not copied: a clone starts with its constructor's values.
    void copyFrom(const oskel::BaseNode* source, oskel::SceneManager* manager) override;
    bool onKeyUp(oskel::CEvent* event) override;

    // The handlers, each reached through the class's event map; true consumes the event.
    virtual bool onApplicationClose(oskel::CEvent* event);
    virtual bool onWindowActivation(oskel::CEvent* event);
    virtual bool onMessageBoxResult(oskel::CEvent* event);
    virtual bool onSceneChangeStarted(oskel::CEvent* event);
    virtual bool onSceneChangeFinished(oskel::CEvent* event);
    virtual bool onTabChangeStarted(oskel::CEvent* event);
    virtual bool onTabChangeFinished(oskel::CEvent* event);
    virtual bool onNodePressedPreview(oskel::CEvent* event);
    virtual bool onNodePressed(oskel::CEvent* event);
    virtual bool onNodeHovered(oskel::CEvent* event);
    virtual bool onNodeUnhovered(oskel::CEvent* event);
    virtual bool onNodeFocused(oskel::CEvent* event);
    virtual bool onNodeUnfocused(oskel::CEvent* event);
    virtual bool onValueChanged(oskel::CEvent* event);
    virtual bool onListItemPressed(oskel::CEvent* event);
    virtual bool onListItemHovered(oskel::CEvent* event);

    // The periodic update: counts the time during which the scene holds the focus. Scenes that
    // override it call it first; true keeps the scene scheduled.
    bool update(oskel::u32 elapsedMs) final { return onUpdate(elapsedMs); }
    virtual bool onUpdate(oskel::u32 periodMs);

    oskel::u32 getElapsedTime() const { return m_elapsedTime; }
    bool isBackByKey() const { return m_backByKey; }
    void setBackByKey(bool on) { m_backByKey = on; }
    // A switch away from the scene has begun and it has not been entered since.
    bool isLeft() const { return m_left; }

    // What a scene file that does not load leaves behind: the log line and a message box that
    // tells the player which file (the scene stays as it was, and hears nothing of the box);
    // the log line only (the scene tells the player itself, or the menus' templates are not
    // loaded yet); nothing (the failure is logged already).
    enum class EFileFailure { Tell, Log, Quiet };
    // Loads the scene file and switches to it (-1 states: "NavFrom", "NavTo"). When the file does
    // not load (missing, damaged, or refused for lacking its screen's way on or off), "Unable to
    // load scene file" is logged with the path and the player told, as `failure` says, and none
    // is returned; the scene stays as it was. A switch the scene manager refuses is logged too.
    oskel::SceneNode* switchToSceneFile(const oskel::stringc& path, bool keepPrevious = false,
                                        oskel::s32 leaveState = -1, oskel::s32 enterState = -1,
                                        EFileFailure failure = EFileFailure::Tell);
    // The dictionary text of the box that says a screen cannot open, with its file.
    static constexpr const char* ScreenFileText = "Damaged_ScreenFile";
    // Tells the player in a message box over this scene that the screen of the file cannot open
    // (its file is damaged); the scene hears nothing of the box. False when the box cannot show.
    bool tellScreenNotOpened(const oskel::stringc& path);
    // The box of tellScreenNotOpened is open over this scene.
    bool isTellingScreenNotOpened() const { return m_tellingNotOpened; }

    // Opens the row's panel over the scene with the row's states (see switchToSceneFile), and
    // goes back from the row's panel to the scene below with its states.
    oskel::SceneNode* openPanel(scenestack::EPanelOver which);
    bool goBackFromPanel(scenestack::EPanelOver which);
    // Switches to the row's panel, loaded already, over the scene.
    bool switchToPanel(oskel::SceneNode* panel, scenestack::EPanelOver which);

    // The message box template of the menus: a title, a body and two buttons.
    static constexpr const char* MessageBoxTemplate = "MessageBox2Buttons";
    // Tells the player what went wrong: a message box over this scene with the body's text and
    // one "OK" button (the template's others hidden). The scene hears the press as a message
    // box result. None (with a log line) when the box cannot show.
    oskel::SceneNode* showNotice(const oskel::stringw& body);

    // Tells the player in a message box over this scene that a save made outside a level failed
    // (scenes::saveFailureToTell), when one waits and the scene stands on top (its switch has
    // ended and nothing lies over it); the scene hears nothing of the box. True when it opened.
    bool tellSaveFailure();

    // The scene the switch event names as entered or left, or none for another event.
    static bool entersThis(const oskel::CEvent* event, const oskel::SceneNode* scene);
    static bool leavesThis(const oskel::CEvent* event, const oskel::SceneNode* scene);

protected:
    // The box of tellScreenNotOpened has opened over the scene (true) or has closed (false): what
    // runs under the scene's own clock while other screens lie over it stands still meanwhile.
    virtual void onCoveredByNotice(bool covered) { static_cast<void>(covered); }

private:
    oskel::u32 m_elapsedTime = 0;
    bool m_backByKey = false;
    bool m_left = false;
    bool m_tellingNotOpened = false;
    bool m_tellingSaveFailure = false;
};

}  // namespace brasquel
