/*
 * Plays one comic page by chaining state-finished events: a part's OnAppear ending shows its first
 * text box, clicks or the boxes themselves bring on the next, the last box's OnDisappear ends the
 * part, and the part's OnDisappear shows the next part. The scene registers as pre-receiver on the
 * parts node and on the current part's Bg, and undoes both on reload and destruction. m_partIndex
 * runs from -1, nothing shown, to the part count, past the last with the back button shown;
 * m_textIndex runs likewise over the current part's boxes.
 */
#include "game/scenes/GComicsScene.h"

#include <string>

#include "engine/core/event/VirtualKeys.h"
#include "engine/scene/NodeEvents.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/scenes/GLoadingLevelScene.h"

namespace brasquel {

using namespace oskel;
using namespace scenes;

namespace {

// TextBg fades out when the next box comes; TextBgNoWait and TextBgNoDisappear bring on the next
// by themselves, and TextBgNoDisappear stays shown after its part ends.
bool isTextBg(const BaseNode* node) {
    return isNamed(node, "TextBg") || isNamed(node, "TextBgNoWait") ||
           isNamed(node, "TextBgNoDisappear");
}

}  // namespace

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GComicsScene, GameNodeTypeComicsScene)

const std::vector<SSceneContract>& GComicsScene::contracts() {
    // Declared before the contracts, which are given each name's c_str(), so the strings are built
    // first and outlive them; page 3 gives "scenes/ComicsScene3.oscn".
    static const std::vector<std::string> files = [] {
        std::vector<std::string> made;
        for (u32 page = 1; page <= PageFileCount; ++page)
            made.push_back(PageFilePrefix + std::to_string(page) + PageFileSuffix);
        return made;
    }();
    static const std::vector<SSceneContract> contracts = [] {
        using scenes::contractPath;
        std::vector<SSceneContract> made;
        for (const std::string& file : files)
            made.push_back(
                {file.c_str(),
                 scenes::contractClass(staticClassName()),
                 {{BodyNode, NodeTypeBase},
                  {contractPath({BodyNode, DarkBackdropNode}), NodeTypeBase},
                  {contractPath({BodyNode, BackButton}), NodeTypeBase, EContractNeed::KeyedWay},
                  {contractPath({BodyNode, PartsNode}), NodeTypeBase}},
                 {}});
        return made;
    }();
    return contracts;
}

GComicsScene::GComicsScene(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

GComicsScene::~GComicsScene() {
    releaseBg();
    if (m_partsNode) m_partsNode->removePreReceiver(this);
}

void GComicsScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    // A reload drops the old registrations first, so the scene is not registered twice on the
    // parts node.
    releaseBg();
    if (m_partsNode) m_partsNode->removePreReceiver(this);
    m_parts.clear();
    m_textBgs.clear();
    m_partIndex = -1;
    m_textIndex = -1;
    BaseNode* scene = childOf(this, BodyNode);
    m_darkBg = childOf(scene, DarkBackdropNode);
    m_backButton = childOf(scene, BackButton);
    if (m_backButton) m_backButton->setVisible(false);
    m_partsNode = childOf(scene, PartsNode);
    if (!m_partsNode) return;
    m_partsNode->addPreReceiver(this);
    for (BaseNode* part : m_partsNode->getChildren()) {
        m_parts.push_back(part);
        part->setVisible(false);
    }
    // A page without parts offers the back button at once.
    if (m_parts.empty() && m_backButton) m_backButton->setVisible(true);
}

BaseNode* GComicsScene::currentPart() const {
    return m_partIndex >= 0 && m_partIndex < static_cast<s32>(m_parts.size())
               ? m_parts[static_cast<size_t>(m_partIndex)]
               : nullptr;
}

BaseNode* GComicsScene::currentText() const {
    return m_textIndex >= 0 && m_textIndex < static_cast<s32>(m_textBgs.size())
               ? m_textBgs[static_cast<size_t>(m_textIndex)]
               : nullptr;
}

void GComicsScene::releaseBg() {
    if (m_listenedBg) m_listenedBg->removePreReceiver(this);
    m_listenedBg = nullptr;
}

bool GComicsScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    if (!entersThis(event, this)) return false;
    playCue(GSoundCueIds::get().ComicsMusic, true);
    return true;
}

bool GComicsScene::onSceneChangeFinished(CEvent* event) {
    GBaseSceneNode::onSceneChangeFinished(event);
    if (!entersThis(event, this)) return false;
    // A forward switch starts from the first part; any other switch keeps the index, which the
    // mini-game's departure set one back, so the marked part replays, this time past its marker
    // since m_miniGameShown is set.
    if (isForwardSwitch(event)) m_partIndex = -1;
    showNextPart();
    return true;
}

void GComicsScene::showNextPart() {
    CRefPtr<BaseNode> self(this);
    releaseBg();
    m_partIndex += 1;
    // Past the last part the index is clamped to the part count, so a further call only replays
    // the back button's OnAppear.
    if (m_partIndex >= static_cast<s32>(m_parts.size())) {
        m_partIndex = static_cast<s32>(m_parts.size());
        m_textBgs.clear();
        m_textIndex = -1;
        if (m_backButton) {
            m_backButton->setVisible(true);
            m_backButton->playState(stateId("OnAppear"));
        }
        return;
    }
    BaseNode* part = m_parts[static_cast<size_t>(m_partIndex)];
    // The marker hands over once per scene object, before anything of the part is shown.
    if (!m_miniGameShown && childOf(part, MiniGameMarker)) {
        m_miniGameShown = true;
        m_partIndex -= 1;  // the same part again on return
        SceneNode* loading = openPanel(scenestack::ComicsMiniGameLoading);
        if (GLoadingLevelScene* screen = asLoadingLevelScene(loading))
            screen->setLevelName(MiniGameLevel);
        return;
    }
    m_textBgs.clear();
    if (BaseNode* bg = childOf(part, PartBackdropNode)) {
        bg->addPreReceiver(this);
        m_listenedBg = bg;
        for (BaseNode* child : bg->getChildren())
            if (isTextBg(child)) m_textBgs.push_back(child);
    }
    for (BaseNode* text : m_textBgs) text->setVisible(false);
    m_textIndex = -1;
    part->setVisible(true);
    part->setState(stateId("OnAppear"));
    playCue(GSoundCueIds::get().ObjectivesWindow);
}

void GComicsScene::endPart() {
    BaseNode* part = currentPart();
    if (!part) return;
    // While the part disappears, presses do not advance the boxes; onStateFinished clears the flag
    // when its OnDisappear ends.
    m_partEnding = true;
    part->setState(stateId("OnDisappear"));
}

void GComicsScene::showNextText() {
    CRefPtr<BaseNode> self(this);
    BaseNode* part = currentPart();
    if (!part) return;  // before the first part or past the last
    if (BaseNode* text = currentText(); text && isNamed(text, "TextBg"))
        text->playState(stateId("OnDisappear"));
    m_textIndex += 1;
    if (BaseNode* text = currentText()) {
        text->setVisible(true);
        text->playState(stateId("OnAppear"));
        playCue(CNameId(TextCue));
        return;
    }
    // With boxes, the index stays one past the last and the part ends when the last box's
    // OnDisappear is heard; with none, it ends now. Example with TextBg boxes A and B: the part's
    // appearance shows A, a click fades A and shows B, another fades B and sets the index to 2,
    // and B's OnDisappear ends the part.
    if (!m_textBgs.empty()) {
        m_textIndex = static_cast<s32>(m_textBgs.size());  // every text has been shown
        return;
    }
    endPart();
}

bool GComicsScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* control = eventNode(event);
    if (control && control == m_backButton) {
        goBack(0);
        return true;
    }
    // Any other press is consumed and shows the next box, unless the part is disappearing.
    if (!m_partEnding) showNextText();
    return true;
}

bool GComicsScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    if (eventKey(event) != VirtualKeyEscape) return false;
    goBack(0);
    return true;
}

bool GComicsScene::onStateFinished(CEvent* event) {
    auto* finished = static_cast<CEventNodeStateFinished*>(event);
    BaseNode* part = currentPart();
    if (part && finished->getNode() == part) {
        if (finished->getStateId() == stateId("OnAppear")) {
            showNextText();
        } else if (finished->getStateId() == stateId("OnDisappear")) {
            m_partEnding = false;
            showNextPart();
        }
    }
    return GBaseSceneNode::onStateFinished(event);
}

bool GComicsScene::onChildStateFinished(CEvent* event) {
    auto* finished = static_cast<CEventNodeChildStateFinished*>(event);
    BaseNode* node = finished->getNode();
    const s32 state = finished->getStateId();
    BaseNode* text = currentText();
    // A TextBgNoWait or TextBgNoDisappear box brings on the next as soon as its OnAppear ends.
    if (node && text && node == text && state == stateId("OnAppear") &&
        (isNamed(node, "TextBgNoWait") || isNamed(node, "TextBgNoDisappear"))) {
        showNextText();
    } else if (node && !m_textBgs.empty() && m_textIndex >= static_cast<s32>(m_textBgs.size()) &&
               node == m_textBgs.back() && state == stateId("OnDisappear") && currentPart()) {
        // The boxes are hidden, keeping TextBgNoDisappear ones, before the part ends.
        for (BaseNode* bg : m_textBgs)
            if (!isNamed(bg, "TextBgNoDisappear")) bg->setVisible(false);
        endPart();
        // The dark backdrop appears with the first part's end and goes with the last's, when the
        // earlier parts get Unhide; with 3 parts, last is 2: it appears after part 0, and after
        // part 2 it goes and parts 0 and 1 unhide. With one part both states play at once.
        if (m_darkBg) {
            const s32 last = static_cast<s32>(m_parts.size()) - 1;
            if (m_partIndex == 0) m_darkBg->playState(stateId("OnAppear"));
            if (m_partIndex == last) {
                m_darkBg->playState(stateId("OnDisappear"));
                for (s32 i = 0; i < last; ++i)
                    m_parts[static_cast<size_t>(i)]->setState(stateId("Unhide"));
            }
        }
    }
    return GBaseSceneNode::onChildStateFinished(event);
}

}  // namespace brasquel
