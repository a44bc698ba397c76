/*
 * Recomputes the shop from the active profile each time it is entered or a purchase is made. The
 * owned upgrades are the stored bought names plus every zero-price record. The points are the
 * stored scores less those prices, and each button is then locked, enabled or marked bought.
 * onLoaded binds the buttons, the two-stage pairs, the hint and the highlight template once.
 * Entering runs updateHighlights and then refresh, and a press on a card appends its name to the
 * profile's list before refreshing with a save. Group counts go to the achievements tracker, whose
 * unlock pop-ups are queued and opened one at a time through onUpdate.
 */
#include "game/scenes/GShopScene.h"

#include <algorithm>

#include "engine/core/CNameTable.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneManager.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GListTexts.h"
#include "game/config/GNumbers.h"
#include "game/config/GProfileKeys.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GSharedTables.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GSceneSupport.h"
#include "game/scenes/GShopButton.h"
#include "game/scenes/ITutorial.h"

namespace brasquel {

using namespace oskel;
using scenes::activeProfile;
using scenes::childOf;
using scenes::noticeNode;
using scenes::stateId;

namespace {

// Null when no game services exist, so every caller checks the table before using it.
UpgradesConfiguration* upgrades() {
    IGameServices* services = IGameServices::get();
    return services ? services->getUpgradesConfiguration() : nullptr;
}

// Regular levels lie on every location but every eighth, which holds a mini-game: the number of
// regular levels on the locations before the location index.
s32 regularLevelsBefore(s32 location) { return location - (location + 1) / 8; }

// Linear scan over short name lists, used both to skip repeats while keeping first-seen order and
// to test membership.
bool contains(const std::vector<s32>& names, s32 name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// An out-of-range group falls back to the lodging achievement rather than reading past the table.
u32 GShopScene::groupAchievement(u32 group) {
    static const u32 achievements[GroupCount] = {
        GAchievementsProgress::LodgingUpgrades, GAchievementsProgress::LeisureUpgrades,
        GAchievementsProgress::SightUpgrades, GAchievementsProgress::ServiceUpgrades};
    return group < GroupCount ? achievements[group] : GAchievementsProgress::LodgingUpgrades;
}

// The name ids are built once on the first call; an out-of-range group gets the empty list, so
// callers' loops simply do nothing.
const std::vector<s32>& GShopScene::groupNames(u32 group) {
    static const std::vector<s32> groups[GroupCount] = {
        {CNameId("Camping").getId(), CNameId("Hostel").getId(), CNameId("GuestHouse").getId(),
         CNameId("BusinessHotel").getId(), CNameId("HotelN5").getId(), CNameId("HotelN6").getId()},
        {CNameId("Cafe").getId(), CNameId("CityMall").getId(), CNameId("AquaPark").getId()},
        {CNameId("Statue").getId(), CNameId("Garden").getId(), CNameId("Memorial").getId()},
        {CNameId("TruckStation").getId(), CNameId("REAgency").getId(), CNameId("PRAgency").getId()},
    };
    static const std::vector<s32> none;
    return group < GroupCount ? groups[group] : none;
}

GShopScene::GShopScene(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

// Closes any tutorial still held, so it does not outlive the scene that hosts it.
GShopScene::~GShopScene() { removeTutorial(); }

BRASQUEL_DEFINE_NODE_CLASS(GShopScene, GameNodeTypeShopScene, GBaseSceneNode)

const SSceneContract& GShopScene::contract() {
    // Built once by an immediately invoked lambda: the nodes the code binds with their types, the
    // back button marked as a keyed way, and the states the body and the highlight glow must
    // offer.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        return SSceneContract{
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, ShopButtonsNode}), NodeTypeControl},
             {contractPath({BodyNode, ScoreTextNode}), NodeTypeText},
             {contractPath({BodyNode, HintNode}), NodeTypeBase},
             {contractPath({BodyNode, HintNode, HintTitleNode}), NodeTypeText},
             {contractPath({BodyNode, HintNode, HintInfoNode}), NodeTypeText},
             {contractPath({BodyNode, HighlightNode}), NodeTypeBase},
             {contractPath({BodyNode, BackButton}), NodeTypeButton, EContractNeed::KeyedWay}},
            {{BodyNode, scenes::navigationStates()},
             {contractPath({BodyNode, HighlightNode, HighlightGlowNode}),
              {HighlightOnState, HighlightOffState}}}};
    }();
    return contract;
}

// Every cached pointer is rebound from the loaded tree; a missing node leaves a null pointer,
// which each later method checks.
void GShopScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    m_sceneNode = childOf(this, BodyNode);
    m_buttonsNode = childOf(m_sceneNode, ShopButtonsNode);
    // Cleared first so a reload keeps no pointers to the old children.
    m_buttons.clear();
    m_pairs.clear();
    if (m_buttonsNode) {
        // Only direct children that are shop buttons are collected; any other child of the layer
        // is skipped.
        for (BaseNode* child : m_buttonsNode->getChildren())
            if (GShopButton* button = asShopButton(child)) m_buttons.push_back(button);
        // A pair is recorded even when either button is missing, and refresh then skips it; for
        // example "AquaPark" pairs with "AquaParkFeature2".
        for (const char* first : PairedUpgrades) {
            const stringc second = stringc(first) + SecondStageSuffix;
            SPair pair{asShopButton(childOf(m_buttonsNode, first)),
                       asShopButton(childOf(m_buttonsNode, second.c_str()))};
            m_pairs.push_back(pair);
        }
    }
    m_scoreText = asTextNode(childOf(m_sceneNode, ScoreTextNode));
    m_hintNode = childOf(m_sceneNode, HintNode);
    m_highlightTemplate = childOf(m_sceneNode, HighlightNode);
}

UpgradeRecord* GShopScene::findUpgrade(const GShopButton* button) const {
    UpgradesConfiguration* table = upgrades();
    // A null button, a button with no upgrade name (id -1) or a missing table yields null, which
    // callers treat as a card that sells nothing.
    if (!table || !button || button->getUpgradeName() == -1) return nullptr;
    return table->find(CNameId::fromId(button->getUpgradeName()));
}

bool GShopScene::sellsNothing(const std::vector<s32>& owned) {
    // A table damaged as a whole: a price it lost would come back as points, and the groups
    // would count its upgrades lost from the player's achievements.
    if (!damagedSharedTables(IGameServices::get()).empty()) return true;
    const UpgradesConfiguration* table = upgrades();
    // Without a table no name can be refused, so only the damaged-tables test can close the shop.
    for (s32 name : owned)
        if (table && table->isRefused(CNameId::fromId(name))) return true;
    return false;
}

bool GShopScene::isOffered(const UpgradeRecord& upgrade, s32 location) {
    // Example: location 8 gives 8 - 9/8 = 7 regular levels before it, so an upgrade of Level 8 is
    // offered (7 <= 7) and one of Level 9 is not.
    return upgrade.Level - 1 <= regularLevelsBefore(location);
}

std::vector<s32> GShopScene::ownedUpgrades(const array<CNameId>& bought,
                                           const UpgradesConfiguration* table) {
    // A name stored as bought may also be free (the developer key stores every upgrade): each
    // name counts once, for the points, the groups and the buttons alike.
    std::vector<s32> owned;
    for (u32 i = 0; i < bought.size(); ++i)
        if (!contains(owned, bought[i].getId())) owned.push_back(bought[i].getId());
    // With no table only the bought names count as owned.
    if (table)
        for (const auto& [name, record] : table->getRecords())
            if (record->Price == 0 && !contains(owned, name.getId())) owned.push_back(name.getId());
    return owned;
}

s32 GShopScene::pointsOf(const array<s32>& scores, const std::vector<s32>& owned,
                         const UpgradesConfiguration* table) {
    // Summed in a long long so that large scores or prices cannot overflow before clampToInt
    // brings the total back to s32. Example: scores 1500 and 2500 with owned upgrades priced 1000
    // and 0 give 3000.
    long long total = 0;
    for (u32 i = 0; i < scores.size(); ++i) total += scores[i];
    for (s32 name : owned)
        if (const UpgradeRecord* upgrade = table ? table->find(CNameId::fromId(name)) : nullptr)
            total -= upgrade->Price;
    return clampToInt(total);
}

std::vector<s32> GShopScene::getOwnedUpgrades() const {
    CProfile* profile = activeProfile();
    if (!profile) return std::vector<s32>();
    return ownedUpgrades(parseNameIdList(profile->getString(ProfileKeyBoughtUpgrades)), upgrades());
}

void GShopScene::refresh(bool forceSave) {
    CProfile* profile = activeProfile();
    if (!profile) return;
    // A counted reference keeps the scene alive until the method returns, whatever the calls below
    // do to the tree.
    CRefPtr<BaseNode> self(this);
    UpgradesConfiguration* table = upgrades();

    // The buttons go by the highest unlocked location, while the highlights go by the current one.
    const s32 maxUnlocked = profile->getInt(ProfileKeyMaxUnlockedLevelIndex);
    const std::vector<s32> owned = getOwnedUpgrades();
    const bool closed = sellsNothing(owned);
    m_money = pointsOf(parseIntListNarrow(profile->getString(ProfileKeyScores)), owned, table);
    s32 counts[GroupCount] = {};
    // A group that names a refused upgrade cannot be counted (whether it is owned, free or not,
    // is not known): the player's achievements would lose it.
    bool counted[GroupCount] = {};
    for (u32 g = 0; g < GroupCount; ++g) {
        counted[g] = true;
        for (s32 name : groupNames(g))
            if (table && table->isRefused(CNameId::fromId(name))) counted[g] = false;
    }
    // Only owned names the table holds are counted, and a name in no group counts nowhere.
    for (s32 name : owned) {
        if (!table || !table->find(CNameId::fromId(name))) continue;
        for (u32 g = 0; g < GroupCount; ++g)
            if (contains(groupNames(g), name)) ++counts[g];
    }

    CTextDictionary* texts = scenes::dictionary();
    // The points are formatted with ',' as the digit-group separator and passed as the score
    // text's first parameter; the other three are empty.
    if (m_scoreText && texts)
        m_scoreText->setText(texts->getTextWithParams(ScoreKey, groupDigits(m_money, L','),
                                                      stringw(), stringw(), stringw()));

    for (GShopButton* button : m_buttons) {
        // Keeps the button referenced while its setters run.
        CRefPtr<BaseNode> keep(button);
        UpgradeRecord* upgrade = findUpgrade(button);
        // A card with no upgrade, one not yet offered, or one not owned while the shop is closed
        // becomes a locked, disabled, unpriced card; an owned card stays unlocked when closed, so
        // it still reads as bought.
        if (!upgrade || !isOffered(*upgrade, maxUnlocked) ||
            (closed && !contains(owned, upgrade->Name.getId()))) {
            button->setBought(false);
            button->setPrice(0);
            button->setEnabled(false);
            button->setLocked(true);
            continue;
        }
        button->setLocked(false);
        const bool bought = contains(owned, upgrade->Name.getId());
        // Example: with 300 points, a card priced 500 is shown unlocked but disabled.
        button->setEnabled(!closed && !bought && upgrade->Price <= m_money);
        // The condition first, so that the price shown follows it.
        button->setBought(bought);
        button->setPrice(upgrade->Price);
    }

    // The second stage of an upgrade takes the first one's place once that one is owned.
    for (const SPair& pair : m_pairs) {
        if (!pair.first || !pair.second) continue;
        // The first stage shows while locked or still for sale (not bought and priced above zero).
        // The lock test is needed because a locked card was given price 0 and not bought above.
        // Once the first stage is bought, the second stage shows instead.
        const bool firstShown =
            (!pair.first->isBought() && pair.first->getPrice() > 0) || pair.first->isLocked();
        pair.first->setVisible(firstShown);
        pair.second->setVisible(!firstShown);
    }

    // While the shop is closed nothing is pushed to the tracker, so the achievements keep their
    // earlier counts.
    GAchievementsProgress* progress = closed ? nullptr : scenes::achievementsProgress();
    if (!progress) {
        // Without a tracker the profile itself keeps the purchase.
        if (forceSave) static_cast<void>(scenes::saveProfile(profile));
        return;
    }
    bool changed = false;
    for (u32 g = 0; g < GroupCount; ++g) {
        const u32 achievement = groupAchievement(g);
        const s32 counter = progress->getCounter(achievement);
        if (!counted[g] || counts[g] == counter) continue;
        changed = true;
        // Each counted group is moved to its current owned count by the difference, which is
        // negative when fewer are owned than recorded. Example: counter 2 and count 3 adds 1; a
        // true result opens the achievement's pop-up.
        if (progress->addProgress(achievement, counts[g] - counter))
            showAchievementUnlocked(achievement);
    }
    // Saved only when a count moved or the caller asked; keepSaveOutcome records the result, which
    // onUpdate reports later.
    if (changed || forceSave)
        static_cast<void>(scenes::keepSaveOutcome([progress] { return progress->save(); }));
}

void GShopScene::updateHighlights() {
    CProfile* profile = activeProfile();
    if (!m_highlightTemplate || !profile) return;
    CRefPtr<BaseNode> self(this);
    // The current location, not the highest unlocked one, so an upgrade can be on sale yet not
    // highlighted.
    const s32 location = profile->getInt(ProfileKeyLevelIndex);
    const std::vector<s32> owned = getOwnedUpgrades();
    // Nothing is offered while the shop sells nothing.
    const bool closed = sellsNothing(owned);
    const s32 on = stateId(HighlightOnState);
    const s32 off = stateId(HighlightOffState);
    for (GShopButton* button : m_buttons) {
        BaseNode* highlight = childOf(button, HighlightNode);
        UpgradeRecord* upgrade = findUpgrade(button);
        if (upgrade && isOffered(*upgrade, location) && !closed) {
            // The highlight is cloned from the template onto the button on first need and found
            // again as its child afterwards; a failed clone skips that button.
            if (!highlight) highlight = m_highlightTemplate->clone(button, getSceneManager());
            if (!highlight) continue;
            highlight->setPosition(vector3df(0.0f, 0.0f, 10.0f));
            highlight->setVisible(true);
            // Owned upgrades keep their highlight but in the Off state; the others glow On.
            highlight->setState(contains(owned, upgrade->Name.getId()) ? off : on);
        } else if (highlight) {
            // An existing highlight is switched off rather than removed, so it is reused if the
            // upgrade is offered again.
            highlight->setState(off);
        }
    }
}

void GShopScene::showUpgradeHint(GShopButton* button) {
    CTextDictionary* texts = scenes::dictionary();
    // Without a dictionary the hint is left exactly as it was, even for a button with no upgrade.
    if (!m_hintNode || !texts) return;
    UpgradeRecord* upgrade = findUpgrade(button);
    if (!upgrade) {
        m_hintNode->setVisible(false);
        return;
    }
    const vector3df& at = button->getPosition();
    // Centred horizontally on the button at its Y. Example: a button at X 200 and 120 wide puts
    // the hint at X 260.
    m_hintNode->setPosition(vector3df(at.X + button->getBounds().X / 2.0f, at.Y, 1000.0f));
    m_hintNode->setVisible(true);
    // The title reads as paid for a bought card, otherwise as the cost, the price formatted with
    // ',' groups.
    if (TextNode* title = asTextNode(childOf(m_hintNode, HintTitleNode)))
        title->setText(texts->getTextWithParams(button->isBought() ? CostPaidKey : CostKey,
                                                groupDigits(upgrade->Price, L','),
                                                stringw(), stringw(), stringw()));
    if (TextNode* info = asTextNode(childOf(m_hintNode, HintInfoNode)))
        info->setText(upgrade->Info);
}

void GShopScene::showAchievementUnlocked(u32 index) {
    m_achievementQueue.push_back(index);
    // Several groups completed by one purchase (or the developer key) open their pop-ups one
    // after the other, never stacked over each other.
    if (!m_popUpOpen) showNextAchievement();
}

void GShopScene::showNextAchievement() {
    // Loops so that a pop-up that fails to open is dropped and the next one is tried; it stops as
    // soon as one opens.
    while (!m_achievementQueue.empty() && !m_popUpOpen) {
        const u32 index = m_achievementQueue.front();
        m_achievementQueue.erase(m_achievementQueue.begin());
        m_popUpOpen = GAchievementUnlockedScene::show(this, index);
    }
    // The pop-up takes the pointer: the hint of the card below it goes.
    if (m_popUpOpen && m_hintNode && scenes::dictionary()) m_hintNode->setVisible(false);
}

void GShopScene::removeTutorial() { scenes::closeTutorial(this, m_tutorial); }

// Offered only when the tutorial switch is on and the highest unlocked location is exactly 2 or 7
// with that tutorial's flag still set. The flag key is kept so that leaving the shop clears it.
void GShopScene::startTutorialOnEntry() {
    CProfile* profile = activeProfile();
    if (!profile || !profile->getBool(ProfileKeyShowTutorialOn)) return;
    const s32 maxUnlocked = profile->getInt(ProfileKeyMaxUnlockedLevelIndex);
    const char* file = nullptr;
    if (maxUnlocked == Tutorial1Progress && profile->getBool(ProfileKeyShowTutorialShop1)) {
        file = Tutorial1File;
        m_tutorialFlagKey = ProfileKeyShowTutorialShop1;
    } else if (maxUnlocked == Tutorial2Progress && profile->getBool(ProfileKeyShowTutorialShop2)) {
        file = Tutorial2File;
        m_tutorialFlagKey = ProfileKeyShowTutorialShop2;
    }
    // A tutorial that cannot be shown (its window is missing) is dropped.
    if (file) m_tutorial = scenes::openTutorial(this, m_sceneNode, file);
}

bool GShopScene::onSceneChangeStarted(CEvent* event) {
    if (GBaseSceneNode::onSceneChangeStarted(event)) return true;
    // Only an entry into this scene is handled; any other change passes on unhandled.
    if (!entersThis(event, this)) return false;
    CRefPtr<BaseNode> self(this);
    if (scenes::isForwardSwitch(event)) {
        // Entered afresh: no pop-up of an earlier visit is open or waiting.
        m_achievementQueue.clear();
        m_popUpOpen = false;
        m_nextPopUpDue = false;
    }
    // The template itself stays hidden; only its clones on the buttons show.
    if (m_highlightTemplate) m_highlightTemplate->setVisible(false);
    updateHighlights();
    // Entering saves nothing unless a group count changed.
    refresh(false);
    if (m_hintNode && scenes::dictionary()) m_hintNode->setVisible(false);
    // A tutorial from an earlier visit is closed before a new one may open.
    removeTutorial();
    startTutorialOnEntry();
    return true;
}

bool GShopScene::onSceneChangeFinished(CEvent* event) {
    if (GBaseSceneNode::onSceneChangeFinished(event)) return true;
    if (entersThis(event, this)) {
        // The tutorial opened on entry starts only once the transition has finished.
        if (m_tutorial) m_tutorial->start();
        // Back from a pop-up (the one scene the shop opens over itself): the next achievement
        // waiting opens on the coming frame.
        if (!scenes::isForwardSwitch(event)) {
            m_popUpOpen = false;
            m_nextPopUpDue = !m_achievementQueue.empty();
        }
        return true;
    }
    if (leavesThis(event, this)) {
        CRefPtr<BaseNode> self(this);
        CProfile* profile = activeProfile();
        // The tutorial counts as shown once the shop is left, whether or not it ended.
        if (!m_tutorialFlagKey.empty() && profile) {
            profile->setBool(m_tutorialFlagKey, false);
            static_cast<void>(profile->save());
        }
        removeTutorial();
        return true;
    }
    return false;
}

bool GShopScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    // The flag is cleared before the pop-up opens, so a pop-up that takes over the screen is not
    // opened twice.
    if (m_nextPopUpDue) {
        m_nextPopUpDue = false;
        CRefPtr<BaseNode> self(this);
        showNextAchievement();
    }
    if (m_tutorial) {
        // A local reference keeps the tutorial alive through update even when removeTutorial drops
        // the member.
        CRefPtr<ITutorial> tutorial = m_tutorial;
        if (!tutorial->update(periodMs)) removeTutorial();
    }
    // A purchase whose save failed is told over the shop once it stands on top again: after the
    // pop-ups the purchase opened (the next one due has just been opened above).
    static_cast<void>(tellSaveFailure());
    return true;
}

void GShopScene::goBackOneScene() {
    const STransitionStates& states = transitionStates();
    static_cast<void>(goBack(0, states.NavBackFrom, states.NavBackTo));
}

void GShopScene::buy(GShopButton* button) {
    CProfile* profile = activeProfile();
    UpgradeRecord* upgrade = findUpgrade(button);
    // A disabled, bought or unaffordable card, or no profile or upgrade, buys nothing.
    if (!profile || !upgrade || !button->isEnabled() || button->isBought() ||
        upgrade->Price > m_money)
        return;
    // The purchase is only the name appended to the stored list; the points follow from it through
    // refresh.
    profile->setString(
        ProfileKeyBoughtUpgrades,
        appendNameToList(profile->getString(ProfileKeyBoughtUpgrades), upgrade->Name.getName()));
    updateHighlights();
    // Always saves, even when no group count changed.
    refresh(true);
    // The hint over the card just bought reads as paid.
    if (m_hintNode && m_hintNode->isVisible()) showUpgradeHint(button);
}

bool GShopScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* node = static_cast<CEventNodeOneNode*>(event)->getNode();
    // A press without a node is left unhandled.
    if (!node) return false;
    CRefPtr<BaseNode> self(this);
    const stringc& name = node->getNodeName();
    if (name == BackButton) {
        goBackOneScene();
        return true;
    }
    if (name == SkipTutorialButton) {
        scenes::skipTutorial(m_tutorial.get());
        // The press is still reported unhandled after the skip.
        return false;
    }
    // Only direct children of the buttons layer buy; the press is reported unhandled even then.
    if (m_buttonsNode && node->getParent() == m_buttonsNode)
        if (GShopButton* button = asShopButton(node)) buy(button);
    return false;
}

bool GShopScene::onNodeHovered(CEvent* event) {
    if (GBaseSceneNode::onNodeHovered(event)) return true;
    GShopButton* button = asShopButton(noticeNode(event));
    if (!button) return false;
    showUpgradeHint(button);
    return true;
}

bool GShopScene::onNodeUnhovered(CEvent* event) {
    if (GBaseSceneNode::onNodeUnhovered(event)) return true;
    if (m_hintNode && scenes::dictionary()) m_hintNode->setVisible(false);
    // The hint hides on leaving any node, but the event counts as handled only for a shop button.
    return asShopButton(noticeNode(event)) != nullptr;
}

bool GShopScene::onKeyUp(CEvent* event) {
    const u32 key = static_cast<CEventKeyboardKey*>(event)->getKey();
    IGameServices* services = IGameServices::get();
    // Only with developer keys enabled: the bought list is replaced by every record's name in
    // table order and the shop is refreshed with a save.
    if (key == AllUpgradesKey && services && services->developerKeysEnabled()) {
        CRefPtr<BaseNode> self(this);
        if (CProfile* profile = activeProfile()) {
            stringc all;
            if (UpgradesConfiguration* table = upgrades())
                for (const auto& [name, record] : table->getRecords())
                    all = appendNameToList(all, name.getName());
            profile->setString(ProfileKeyBoughtUpgrades, all);
        }
        refresh(true);
        return true;
    }
    // Escape goes back the same way as the back button.
    if (key == VirtualKeyEscape) {
        goBackOneScene();
        return true;
    }
    return GBaseSceneNode::onKeyUp(event);
}

}  // namespace brasquel
