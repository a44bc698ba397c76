/*
 * Keeps the box's title, body and button texts in fields and pushes them into the template's parts
 * whenever those parts exist. applyTemplate finds the parts again and reapplies the stored texts,
 * so text set before the template loads still shows. A click on a found button records its index
 * as the result and goes back once. Routing also hands events to the buttons held in m_buttons.
 */
#include "engine/nodes/MessageBoxNode.h"

#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/TextNode.h"

namespace oskel {

OSKEL_BEGIN_EVENT_MAP(MessageBoxNode, SceneNode)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_END_EVENT_MAP()

MessageBoxNode::MessageBoxNode(const CCreationContext& context, BaseNode* parent,
                               SceneManager* manager)
    : SceneNode(context, parent, manager) {}

MessageBoxNode::~MessageBoxNode() {
    m_titleNode = nullptr;
    m_bodyNode = nullptr;
    m_buttons.clear();
}

SceneNode* MessageBoxNode::create(const CCreationContext& context) {
    return new MessageBoxNode(context);
}

OSKEL_DEFINE_NODE_CLASS(MessageBoxNode, NodeTypeMessageBox, SceneNode)

void MessageBoxNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    SceneNode::copyFrom(source, manager);
}

void MessageBoxNode::setTitleText(const stringw& text) {
    m_titleText = text;
    if (m_titleNode) m_titleNode->setText(text);
}

void MessageBoxNode::setBodyText(const stringw& text) {
    m_bodyText = text;
    if (m_bodyNode) m_bodyNode->setText(text);
}

void MessageBoxNode::setButtonTexts(const array<stringw>& texts) {
    m_buttonTexts = texts;
    // A button past the end of the texts gets an empty text, and extra texts are ignored: with 3
    // buttons and 2 texts, button 2 is blanked.
    for (u32 k = 0; k < m_buttons.size(); ++k)
        m_buttons[k]->setText(k < texts.size() ? texts[k] : stringw());
}

void MessageBoxNode::applyTemplate() {
    if (!getSceneManager()) return;
    CRefPtr<BaseNode> self(this);
    SceneNode::applyTemplate();
    // The old parts are dropped before the search, so a template without them leaves none behind.
    m_titleNode = nullptr;
    m_bodyNode = nullptr;
    m_buttons.clear();
    if (ControlNode* instance = getTemplateInstance()) {
        m_titleNode.assign(asTextNode(instance->findChildByName(CNameId("TitleText").getId(), 1)));
        m_bodyNode.assign(asTextNode(instance->findChildByName(CNameId("BodyText").getId(), 1)));
        const s32 buttonName = CNameId("Button").getId();
        for (BaseNode* child : instance->getChildren())
            if (ButtonNode* button = asButtonNode(child))
                if (button->getNameId() == buttonName) m_buttons.emplace_back(button);
    }
    // The setters store the text again and forward it to the parts just found.
    setTitleText(m_titleText);
    setBodyText(m_bodyText);
    setButtonTexts(m_buttonTexts);
}

bool MessageBoxNode::onNodePressed(CEvent* event) {
    // m_closing stops a second click from overwriting the result or calling goBack again.
    if (m_buttons.empty() || m_closing) return false;
    BaseNode* sender = static_cast<CEventNodePressed*>(event)->getNode();
    for (u32 k = 0; k < m_buttons.size(); ++k) {
        if (m_buttons[k].get() != sender) continue;
        // Holds a reference to the box while goBack runs.
        CRefPtr<BaseNode> self(this);
        m_result = static_cast<s32>(k);
        m_closing = true;
        const STransitionStates& states = transitionStates();
        goBack(0, states.NavBackFrom, states.NavBackTo);
        return true;
    }
    return false;
}

bool MessageBoxNode::routeToChildren(u32 mode, CEvent* event) {
    if (!event) return false;
    CRefPtr<BaseNode> self(this);
    if (SceneNode::routeToChildren(mode, event)) return true;
    // The buttons live in the template instance, which routing does not enter by itself.
    std::vector<CRefPtr<ButtonNode>> buttons = m_buttons;
    for (const CRefPtr<ButtonNode>& button : buttons)
        if (button->acceptsEvent(event) && button->dispatchEvent(mode, event)) return true;
    return false;
}

}  // namespace oskel
