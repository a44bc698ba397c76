#include "game/play/tutorial/GTutorialController.h"

#include <string>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/play/GPlayScreenNames.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;

namespace {

// The names the controller looks up and compares, interned once.
struct TutorialNames {
    CNameId TutorialWindow{playnames::TutorialWindowTemplate};
    CNameId TutorialArrow{"TutorialArrow"};
    CNameId Text{playnames::Text};
    CNameId SkipTutorialButton{playnames::SkipTutorialButton};
    CNameId Highlight{"bg"};
    CNameId Button{"Button"};
    CNameId Type1{"Type1"};
    CNameId Type2{"Type2"};
    CNameId NavTo{"NavTo"};
};

const TutorialNames& names() {
    static const TutorialNames table;
    return table;
}

const wchar_t* const SkipTipsCaption = L"%GamePlay_SkipTipsBtn%";
const wchar_t* const SkipTutorialCaption = L"%GamePlay_SkipTutorialBtn%";

using scenes::services;

// The pressed node of a node press, or none for another event.
BaseNode* pressedNode(CEvent* event) {
    if (!event || !event->isKindOf(EventNodePressed)) return nullptr;
    return static_cast<CEventNodeOneNode*>(event)->getNode();
}

}  // namespace

GTutorialController::GTutorialController(BaseNode* host, TemplateCollectionNode* templates,
                                         IContentManager* content)
    : m_content(content) {
    setCategoryMask(InputCategories);
    if (!host || !templates) return;
    m_hasHost = true;
    const TutorialNames& n = names();

    // The arrow layer belongs to the host; the controller holds the creation reference.
    m_arrows = CRefPtr<BaseNode>::fromRaw(new BaseNode(CCreationContext(), host));
    m_arrows->setPosition(vector3df(0.0f, 0.0f, ArrowDepth));
    m_arrows->markTransformDirty();

    m_arrowTemplate = CRefPtr<BaseNode>(templates->findTemplate(n.TutorialArrow.getId()));

    if (BaseNode* windowTemplate = templates->findTemplate(n.TutorialWindow.getId())) {
        // The clone belongs to the host; the controller keeps a reference of its own.
        m_window = CRefPtr<BaseNode>(windowTemplate->clone(host, nullptr));
    }
    if (m_window) {
        // The window's controls take their templates as a shown scene's controls do.
        auto activated = makeEvent<CEventNodeSceneActivated>(host->getSceneManager());
        if (!m_window->onEvent(activated.get()))
            m_window->routeToChildren(DispatchSelfThenChildren, activated.get());
        m_window->setVisible(false);

        BaseNode* text = m_window->findChildByName(n.Text.getId(), 1);
        if (text && text->isKindOf(NodeTypeText))
            m_text = CRefPtr<TextNode>(static_cast<TextNode*>(text));
        BaseNode* skip = m_window->findChildByName(n.SkipTutorialButton.getId(), 1);
        if (skip && skip->isKindOf(NodeTypeButton))
            m_skip = CRefPtr<ButtonNode>(static_cast<ButtonNode*>(skip));
        if (m_skip)
            m_skipHighlight = CRefPtr<BaseNode>(m_skip->findChildByName(n.Highlight.getId(), 1));
        BaseNode* ok = m_text ? m_text->findChildByName(n.Button.getId(), 1) : nullptr;
        if (ok && ok->isKindOf(NodeTypeButton))
            m_ok = CRefPtr<ButtonNode>(static_cast<ButtonNode*>(ok));
        m_hasSteps = true;
    }
}

GTutorialController::~GTutorialController() {
    // While the device lists the controller it holds a reference, so it is unlisted here.
    removeWindow();
    m_arrowTemplate = nullptr;
    m_steps.clear();
    m_content = nullptr;
}

bool GTutorialController::load(CXmlReader* reader, CEventReceiver* requestReceiver) {
    m_receiver = requestReceiver;
    m_file = reader ? reader->getFileName() : stringc();
    if (!m_hasSteps) return false;
    return readTutorialSteps(reader, m_steps);
}

void GTutorialController::start() {
    m_index = 0;
    if (!m_hasSteps || !m_hasHost) return;
    if (!m_registered) {
        IGameServices* s = services();
        m_registered = s && s->addInputReceiver(this, 0);
    }
    showStep();
}

void GTutorialController::stop() {
    unregister();
    m_index = static_cast<s32>(m_steps.size());
    static_cast<void>(update(0));
}

void GTutorialController::unregister() {
    if (!m_registered) return;
    m_registered = false;
    if (IGameServices* s = services()) s->removeInputReceiver(this);
}

bool GTutorialController::isSwitchedOff(const GTutorialHint* step) const {
    return step->Tip ? m_tipsOff : m_tutorialStepsOff;
}

bool GTutorialController::hasStepEnded(const GTutorialHint* step) const {
    for (u32 i = 0; i < step->Actions.size(); ++i)
        if (step->Actions[i]->isDone()) return true;
    return (step->MessageBox && m_buttonPressed) || isSwitchedOff(step);
}

bool GTutorialController::isOver() const {
    const s32 count = static_cast<s32>(m_steps.size());
    if (!m_hasSteps || m_index >= count) return true;
    if (!hasStepEnded(m_steps[static_cast<u32>(m_index)].get())) return false;
    // The step whose end has come was the last one the player would see.
    for (s32 next = m_index + 1; next < count; ++next)
        if (!isSwitchedOff(m_steps[static_cast<u32>(next)].get())) return false;
    return true;
}

BaseNode* GTutorialController::host() const {
    if (m_window && m_window->getParent()) return m_window->getParent();
    return m_arrows ? m_arrows->getParent() : nullptr;
}

bool GTutorialController::cannotEnd(const GTutorialHint* step) const {
    // The controls are looked for in the whole scene the host belongs to.
    BaseNode* scene = host();
    if (!scene) return false;
    while (scene->getParent() && !scene->getParent()->isKindOf(NodeTypeSceneManager))
        scene = scene->getParent();
    // A step closed by its OK ends whatever it waits for; so does one with an action that no
    // press of a control ends (a timer, a watcher). A pause request never ends its step.
    bool otherEnd = step->MessageBox && m_ok;
    bool waitsForPresses = false;
    bool pressCanCome = false;
    const std::string where =
        std::string(m_file.c_str()) + ": step " + std::to_string(m_index + 1) + ": ";
    for (u32 i = 0; i < step->Actions.size(); ++i) {
        GTutorialAction* action = step->Actions[i].get();
        if (dynamic_cast<GGeneratePauseRequestAction*>(action)) continue;
        auto* press = dynamic_cast<GControlPressAction*>(action);
        if (!press) {
            otherEnd = true;
            continue;
        }
        waitsForPresses = true;
        const array<CNameId>& controls = press->getControls();
        if (controls.empty())
            CLogger::instance().logHint("Tutorial step names a control that does not exist",
                                        (where + "(none named)").c_str(), LogWarning);
        for (u32 c = 0; c < controls.size(); ++c) {
            if (scene->findChildByName(controls[c].getId(), 0)) {
                pressCanCome = true;
                continue;
            }
            CLogger::instance().logHint("Tutorial step names a control that does not exist",
                                        (where + controls[c].getName().c_str()).c_str(),
                                        LogWarning);
        }
    }
    return waitsForPresses && !pressCanCome && !otherEnd;
}

void GTutorialController::showStep() {
    if (!m_hasSteps) return;
    const s32 count = static_cast<s32>(m_steps.size());
    // A step switched off is passed over, and so is one that waits for a press that cannot come.
    while (m_index < count && (isSwitchedOff(m_steps[static_cast<u32>(m_index)].get()) ||
                               cannotEnd(m_steps[static_cast<u32>(m_index)].get())))
        ++m_index;
    if (m_index >= count) return;
    CRefPtr<GTutorialHint> step = m_steps[static_cast<u32>(m_index)];
    const TutorialNames& n = names();

    m_currentStepIsTip = step->Tip;
    // A press of an earlier message box's button does not end this step.
    m_buttonPressed = false;
    for (u32 i = 0; i < step->Actions.size(); ++i) step->Actions[i]->setReceiver(m_receiver);

    if (m_window) {
        if (step->Text.empty() && !step->Linnet) {
            m_window->setVisible(false);
        } else {
            const bool wasVisible = m_window->isVisible();
            m_window->setPosition(vector3df(step->Position.X, step->Position.Y, WindowDepth));
            m_window->markTransformDirty();
            m_window->setVisible(true);
            if (!wasVisible) {
                IGameServices* s = services();
                if (CSoundGroupManager* sounds = s ? s->getSoundGroupManager() : nullptr)
                    sounds->playCue(GSoundCueIds::get().TutorialWindow, false, 0);
                m_window->playState(n.NavTo.getId(), nullptr, -1);
            }
            bool textShown = false;
            if (m_text) {
                if (step->Text.empty()) {
                    m_text->setVisible(false);
                    if (m_skip) m_skip->setVisible(false);
                } else {
                    m_text->setVisible(true);
                    m_text->setPosition(
                        vector3df(step->TextPosition.X, step->TextPosition.Y, TextDepth));
                    m_text->setState(step->TextBgType == 0 ? n.Type1.getId() : n.Type2.getId(),
                                     nullptr);
                    m_text->setText(step->Text);
                    textShown = true;
                }
            }
            if (m_skip && textShown) {
                const vector3df at = m_skip->getPosition();
                m_skip->setPosition(
                    vector3df(at.X, m_text->getPosition().Y + SkipButtonOffset, at.Z));
                m_skip->setVisible(true);
                m_skip->setText(stringw(step->Tip ? SkipTipsCaption : SkipTutorialCaption));
            }
            // A step the player closes starts with the keyboard's one ring on its OK, where
            // Return leads. The window takes the focus first (a control that takes it gives it
            // to its own default child, the skip button, when the child it last knew is not its
            // own), then the OK takes it back from the skip button: an OK still focused from an
            // earlier step lets go first, or the window would not hear of it again.
            if (m_ok && textShown && step->MessageBox) {
                if (ControlNode* window = ControlNode::asControlNode(m_window.get()))
                    window->setFocused(true);
                m_ok->setFocused(false);
                m_ok->setFocused(true);
            }
        }
    }

    if (m_arrows) {
        m_arrows->removeAllChildren();
        if (m_arrowTemplate) {
            for (u32 i = 0; i < step->Arrows.size(); ++i) {
                BaseNode* arrow = m_arrowTemplate->clone(m_arrows.get(), nullptr);
                if (!arrow) continue;
                arrow->setVisible(true);
                arrow->setPosition(step->Arrows[i].Position);
                arrow->setRotation(step->Arrows[i].Rotation);
                arrow->markTransformDirty();
            }
        }
    }
}

bool GTutorialController::update(u32 elapsedMs) {
    CRefPtr<GTutorialController> self(this);
    if (m_hasSteps && m_index < static_cast<s32>(m_steps.size())) {
        CRefPtr<GTutorialHint> step = m_steps[static_cast<u32>(m_index)];
        // Every action runs its stretch, also after one of them is done.
        for (u32 i = 0; i < step->Actions.size(); ++i) step->Actions[i]->update(elapsedMs);
        if (hasStepEnded(step.get())) {
            for (u32 i = 0; i < step->Actions.size(); ++i) step->Actions[i]->onStepEnd();
            ++m_index;
            showStep();
        }
        return true;
    }
    removeWindow();
    return false;
}

bool GTutorialController::okShown(const GTutorialHint* step) const {
    return step->MessageBox && m_window && m_window->isVisible() && m_text && m_text->isVisible() &&
           m_ok && m_ok->isEnabled();
}

void GTutorialController::removeWindow() {
    if (m_arrows) {
        if (BaseNode* parent = m_arrows->getParent()) parent->removeChild(m_arrows.get());
        m_arrows = nullptr;
    }
    if (m_window) {
        if (BaseNode* parent = m_window->getParent()) parent->removeChild(m_window.get());
        m_window = nullptr;
    }
    m_text = nullptr;
    m_skip = nullptr;
    m_ok = nullptr;
    m_skipHighlight = nullptr;
}

bool GTutorialController::onEvent(CEvent* event) {
    if (!event || !m_hasSteps || m_index >= static_cast<s32>(m_steps.size())) return false;
    // Keys and the pointer belong to the scene on top: a bubble covered by another scene (a
    // menu, a question, a message box, a pop-up) hears none of them.
    if (event->isKindOf(EventTypeInput) && !SceneManager::isOnTop(host())) return false;
    CRefPtr<GTutorialController> self(this);
    CRefPtr<GTutorialHint> step = m_steps[static_cast<u32>(m_index)];
    const TutorialNames& n = names();
    BaseNode* pressed = pressedNode(event);

    if (pressed && pressed->getNameId() == n.SkipTutorialButton.getId())
        return m_window && !m_window->isVisible();

    if (m_skip && m_skipHighlight && event->isKindOf(EventMouseMove)) {
        auto* move = static_cast<CEventMousePosition*>(event);
        const vector2df at(static_cast<f32>(move->getX()), static_cast<f32>(move->getY()));
        m_skipHighlight->setVisible(m_skip->findNodeAt(at) != nullptr);
        return false;
    }

    // Return presses the OK of a step the player closes (the press then comes back as the
    // button's own); its key up goes nowhere else.
    if (event->isKindOf(EventKeyboardKeyDown) || event->isKindOf(EventKeyboardKeyUp)) {
        const u32 key = static_cast<CEventKeyboardKey*>(event)->getKey();
        if (key != VirtualKeyEnter || !okShown(step.get())) return false;
        if (event->isKindOf(EventKeyboardKeyDown)) static_cast<void>(m_ok->press());
        return true;
    }

    if (step->MessageBox && pressed && pressed->getNameId() == n.Button.getId()) {
        m_buttonPressed = true;
        if (m_receiver)
            GTutorialAction::post(m_receiver, makeEvent<GEventTutorialFlag>(u8(0)).get());
        return false;
    }

    bool consumed = false;
    for (u32 i = 0; i < step->Actions.size(); ++i) {
        CRefPtr<GTutorialAction> action = step->Actions[i];
        consumed = action->onEvent(event) || consumed;
    }
    return consumed;
}

}  // namespace brasquel
