/*
 * Fills the achievements screen and shows the pop-up for a newly earned achievement.
 * GAchievementsScene binds its three list nodes and earned-count text in onLoaded, using the node
 * paths its contract declares. Each time the scene is entered, onSceneChangeStarted refills all
 * three lists from the shared achievements progress, and the back button, Escape or Enter leave
 * through goBackFromPanel. GAchievementUnlockedScene::show loads the pop-up's scene file through
 * the owner's content manager, fills it with setAchievement, plays a cue and switches to it over
 * the owner; the OK button goes back.
 */
#include "game/scenes/GAchievementsScene.h"

#include "engine/content/IContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/io/CTextDictionary.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/NodeEvents.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GMoneyText.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;
using scenes::childOf;

namespace {

constexpr u32 AchievementCount = GAchievementsProgress::AchievementCount;

ListNode* listOf(const BaseNode* page) {
    BaseNode* node = childOf(page, GAchievementsScene::AchievementsListNode);
    // Returns null when the node is missing or is not a list. The fill methods then skip that
    // list.
    return node && node->isKindOf(NodeTypeList) ? static_cast<ListNode*>(node) : nullptr;
}

const stringc& pressedName(CEvent* event) {
    // A static empty name is returned when there is no node, so the returned reference is always
    // valid and never equals a button name.
    static const stringc none;
    BaseNode* node = static_cast<CEventNodeOneNode*>(event)->getNode();
    return node ? node->getNodeName() : none;
}

// The icon of the achievement as an atlas picture (counted), or none.
CAtlasTexture* loadIcon(IContentManager* content, const GAchievementsProgress& progress, u32 i) {
    if (!content) return nullptr;
    CResource* loaded =
        content->getContentByPath(TypeCodeAtlasTexture, progress.getIconPath(i), true);
    if (!loaded) return nullptr;
    // A resource of the wrong type is dropped here so its reference is not kept. On success the
    // caller owns one reference and must drop it.
    if (loaded->getTypeCode() != TypeCodeAtlasTexture) {
        loaded->drop();
        return nullptr;
    }
    return static_cast<CAtlasTexture*>(loaded);
}

// One item of a list: the achievement's name and icon, and the two texts given.
void fillItem(ListNode* list, u32 item, IContentManager* content,
              const GAchievementsProgress& progress, u32 i, const stringw& description,
              const stringw& status) {
    // Column 0 holds the name key, 1 the description and 2 the status text; the icon goes into
    // column 0's image.
    const s32 at = static_cast<s32>(item);
    list->setItemText(at, 0, progress.getNameKey(i));
    list->setItemText(at, 1, description);
    list->setItemText(at, 2, status);
    CAtlasTexture* icon = loadIcon(content, progress, i);
    list->setItemImage(at, 0, icon);  // the list keeps its own reference
    if (icon) icon->drop();
}

stringw moneyOrNumber(s32 value, bool money) {
    // Non-money numbers are grouped with ',', for example 12345 becomes "12,345".
    return money ? moneyText(scenes::dictionary(), value) : groupDigits(value, L',');
}

}  // namespace

// ---- GAchievementsScene ----

GAchievementsScene::GAchievementsScene(const CCreationContext& context, BaseNode* parent,
                                       SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

BRASQUEL_DEFINE_NODE_CLASS(GAchievementsScene, GameNodeTypeAchievementsScene, GBaseSceneNode)

const SSceneContract& GAchievementsScene::contract() {
    // Built once, on the first call, and shared by every later caller.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        SSceneContract made = {
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, TabSceneNode}), NodeTypeTabScene},
             {contractPath({BodyNode, EarnedTextNode}), NodeTypeText},
             {contractPath({BodyNode, BackButton}), NodeTypeButton, EContractNeed::KeyedWay}},
            {{BodyNode, scenes::navigationStates()}}};
        // Each tab adds its page's list, its button and the page's "Default" state. With TabCount
        // 3 this adds six nodes to the four fixed ones and three states to the body's.
        for (u32 n = 0; n < TabCount; ++n) {
            made.nodes.push_back(
                {contractPath({BodyNode, TabSceneNode, TabPages[n], AchievementsListNode}),
                 NodeTypeList});
            made.nodes.push_back(
                {contractPath({BodyNode, TabSceneNode, TabButtons[n]}), NodeTypeButton});
            made.states.push_back(
                {contractPath({BodyNode, TabSceneNode, TabPages[n]}), {TabShownState}});
        }
        return made;
    }();
    return contract;
}

void GAchievementsScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    BaseNode* scene = childOf(this, BodyNode);
    BaseNode* tabs = childOf(scene, TabSceneNode);
    // Pages 0, 1 and 2 are all, earned and to earn. A missing page leaves its pointer null and
    // that list unfilled.
    m_allList = listOf(childOf(tabs, TabPages[0]));
    m_earnedList = listOf(childOf(tabs, TabPages[1]));
    m_toEarnList = listOf(childOf(tabs, TabPages[2]));
    m_earnedText = asTextNode(childOf(scene, EarnedTextNode));
}

stringw GAchievementsScene::progressText(const GAchievementsProgress& progress, u32 index) {
    // The range is inclusive: every index from MoneyLow to MoneyHigh is shown as money.
    const bool money =
        index >= GAchievementsProgress::MoneyLow && index <= GAchievementsProgress::MoneyHigh;
    // A counter of 1500 and a threshold of 10000 on a non-money achievement give "1,500/10,000".
    stringw text = moneyOrNumber(progress.getCounter(index), money);
    text += L"/";
    text += moneyOrNumber(progress.getThreshold(index), money);
    return text;
}

void GAchievementsScene::fillAllList() {
    GAchievementsProgress* progress = scenes::achievementsProgress();
    if (!m_allList || !progress) return;
    CRefPtr<ListNode> list(m_allList);
    // One row per achievement, so row i is always achievement i.
    list->setItemsCount(AchievementCount);
    for (u32 i = 0; i < AchievementCount; ++i) {
        const bool earned = progress->isEarned(i);
        fillItem(list.get(), i, getContentManager(), *progress, i,
                 earned ? progress->getDescAfterKey(i) : progress->getDescBeforeKey(i),
                 earned ? stringw(AlreadyEarnedText) : progressText(*progress, i));
    }
    list->refreshElements();
}

void GAchievementsScene::fillEarnedList() {
    GAchievementsProgress* progress = scenes::achievementsProgress();
    if (!progress) return;
    const u32 earned = progress->getEarnedCount();
    if (m_earnedList) {
        CRefPtr<ListNode> list(m_earnedList);
        // One row per earned achievement. Rows are packed by the separate item counter, so if only
        // achievements 2 and 7 are earned they fill rows 0 and 1.
        list->setItemsCount(earned);
        u32 item = 0;
        for (u32 i = 0; i < AchievementCount; ++i) {
            if (!progress->isEarned(i)) continue;
            // The earned description starts on a new line, and the status column is left empty.
            stringw description(L"\n");
            description += progress->getDescAfterKey(i);
            fillItem(list.get(), item++, getContentManager(), *progress, i, description, stringw());
        }
        list->refreshElements();
    }
    // The count text is updated even when the earned list is missing.
    if (m_earnedText) {
        // With 5 earned this shows "5/" followed by AchievementCount.
        stringw text(static_cast<s32>(earned));
        text += L"/";
        text += stringw(static_cast<s32>(AchievementCount));
        m_earnedText->setText(text);
    }
}

void GAchievementsScene::fillToEarnList() {
    GAchievementsProgress* progress = scenes::achievementsProgress();
    if (!m_toEarnList || !progress) return;
    CRefPtr<ListNode> list(m_toEarnList);
    // One row per unearned achievement, packed the same way as the earned list.
    list->setItemsCount(AchievementCount - progress->getEarnedCount());
    u32 item = 0;
    for (u32 i = 0; i < AchievementCount; ++i) {
        if (progress->isEarned(i)) continue;
        fillItem(list.get(), item++, getContentManager(), *progress, i,
                 progress->getDescBeforeKey(i), progressText(*progress, i));
    }
    list->refreshElements();
}

bool GAchievementsScene::onSceneChangeStarted(CEvent* event) {
    // Whatever the base consumes is left to it. Only an entry into this scene refills the lists;
    // leaving passes through as false.
    if (GBaseSceneNode::onSceneChangeStarted(event)) return true;
    if (!entersThis(event, this)) return false;
    // Holds a reference to the scene while the three fills run.
    CRefPtr<BaseNode> self(this);
    fillAllList();
    fillEarnedList();
    fillToEarnList();
    return true;
}

void GAchievementsScene::goBackOneScene() {
    // The leave state by default, the list sliding back in.
    static_cast<void>(goBackFromPanel(scenestack::MainMenuAchievements));
}

bool GAchievementsScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    // Only the back button is handled; other presses are left unconsumed.
    if (pressedName(event) != BackButton) return false;
    goBackOneScene();
    return true;
}

bool GAchievementsScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    const u32 key = static_cast<CEventKeyboardKey*>(event)->getKey();
    // Only Escape and Enter go back; every other key is left unconsumed.
    if (key != VirtualKeyEscape && key != VirtualKeyEnter) return false;
    goBackOneScene();
    return true;
}

// ---- GAchievementUnlockedScene ----

GAchievementUnlockedScene::GAchievementUnlockedScene(const CCreationContext& context,
                                                     BaseNode* parent, SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {
    // Turns on the base's key handling, so Escape or Enter go back from the pop-up.
    setBackByKey(true);
}

BRASQUEL_DEFINE_NODE_CLASS(GAchievementUnlockedScene, GameNodeTypeAchievementUnlockedScene,
                           GBaseSceneNode)

const SSceneContract& GAchievementUnlockedScene::contract() {
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        return SSceneContract{
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, ImageNode}), NodeTypeSprite},
             {contractPath({BodyNode, NameTextNode}), NodeTypeText},
             {contractPath({BodyNode, DescriptionTextNode}), NodeTypeText},
             {contractPath({BodyNode, OkButton}), NodeTypeButton, EContractNeed::KeyedWay}},
            {{BodyNode, {NavToState, NavBackFromState}}}};
    }();
    return contract;
}

void GAchievementUnlockedScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    BaseNode* scene = childOf(this, BodyNode);
    BaseNode* image = childOf(scene, ImageNode);
    // A node that is missing or not a sprite leaves m_image null, and setAchievement then skips
    // the icon.
    m_image = image && image->isKindOf(NodeTypeSprite) ? static_cast<SpriteNode*>(image) : nullptr;
    m_name = asTextNode(childOf(scene, NameTextNode));
    m_description = asTextNode(childOf(scene, DescriptionTextNode));
}

void GAchievementUnlockedScene::setAchievement(u32 index) {
    GAchievementsProgress* progress = scenes::achievementsProgress();
    // With no progress or an index past the last achievement, nothing is changed.
    if (!progress || index >= AchievementCount) return;
    if (m_image) {
        CAtlasTexture* icon = loadIcon(getContentManager(), *progress, index);
        // When the icon fails to load, null is passed here. The sprite's own reference is separate
        // from the one dropped below.
        m_image->setAtlasTexture(icon);
        if (icon) icon->drop();
    }
    if (m_name) m_name->setText(progress->getNameKey(index));
    if (m_description) m_description->setText(progress->getDescAfterKey(index));
}

bool GAchievementUnlockedScene::onSceneChangeStarted(CEvent* event) {
    const bool consumed = GBaseSceneNode::onSceneChangeStarted(event);
    // Consumed when the base took the event or when this scene is being entered; a switch away
    // from it is not consumed.
    return consumed || entersThis(event, this);
}

bool GAchievementUnlockedScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    if (pressedName(event) != OkButton) return false;
    const STransitionStates& states = transitionStates();
    // The press is consumed whatever goBack answers.
    static_cast<void>(goBack(0, states.NavBackFrom, states.NavBackTo));
    return true;
}

bool GAchievementUnlockedScene::show(SceneNode* owner, u32 index) {
    // A null owner or one without a content manager fails before anything loads.
    IContentManager* content = owner ? owner->getContentManager() : nullptr;
    if (!content) return false;
    CResource* loaded = content->getContentByPath(TypeCodeSceneNode, stringc(SceneFile), true);
    if (!loaded) return false;
    // Adopts the loader's reference, so it is released on every return path below.
    CRefPtr<CResource> held = CRefPtr<CResource>::fromRaw(loaded);
    // The type code is checked before the cast, and dynamic_cast then rejects scene files of any
    // other class.
    auto* popup = loaded->getTypeCode() == TypeCodeSceneNode
                      ? dynamic_cast<GAchievementUnlockedScene*>(static_cast<BaseNode*>(loaded))
                      : nullptr;
    if (!popup) return false;
    popup->setAchievement(index);
    // The cue plays before the switch, whether or not the switch is accepted.
    playGameCue(GSoundCueIds::get().AchievementUnlocked);
    const STransitionStates& states = transitionStates();
    return owner->switchTo(popup, true, states.NavFrom, states.NavTo);
}

}  // namespace brasquel
