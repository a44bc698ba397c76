/*
 * Runs the world map scene. onLoaded binds the body, the location buttons (their child order gives
 * each location's index), the Play button and the six hints. Each entry then reads the profile to
 * pick and store the selected location, stagger the buttons' waves, rebuild m_infos and refresh
 * the buttons. m_infos must be rebuilt before anything reads it: the button refresh, the hints and
 * the Play button's state. Hovering shows a hint placed by the location's screen position.
 * Pressing selects and saves a location, or opens the shop or the loading screen. A tutorial made
 * on entry clears its profile flag on leaving only once it has ended.
 */
#include "game/scenes/GMapScene.h"

#include <string>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/content/IContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GListTexts.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GNumbers.h"
#include "game/config/GProfileKeys.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/config/LevelScores.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GMapLocationButton.h"
#include "game/scenes/GSceneSupport.h"
#include "game/scenes/ITutorial.h"

namespace brasquel {

using namespace oskel;
using scenes::activeProfile;
using scenes::noticeNode;
using scenes::sceneLeft;
using scenes::services;

namespace {

// The regular levels between two mini-game locations.
constexpr s32 LevelsPerStretch = 7;

// False whenever there are no game services.
bool developerKeysOn() {
    IGameServices* s = services();
    return s && s->developerKeysEnabled();
}

// A missing resource, or one that is not an atlas texture, leaves the sprite with no texture. The
// loaded resource is dropped once, after the sprite has been given it.
void showPicture(IContentManager* content, SpriteNode* sprite, const stringc& path) {
    if (!sprite) return;
    CResource* loaded =
        content ? content->getContentByPath(TypeCodeAtlasTexture, path, true) : nullptr;
    sprite->setAtlasTexture(loaded && loaded->getTypeCode() == TypeCodeAtlasTexture
                                ? static_cast<CAtlasTexture*>(loaded)
                                : nullptr);
    if (loaded) loaded->drop();
}

// Turns a narrow text key into the wide string TextNode::setText takes.
stringw wide(const char* text) { return stringw(text); }

// Whether the player finished the location: a level or mini-game finished records its score and
// its time (the lists are padded with zeros up to the location finished last).
bool isLocationFinished(u32 index, const array<s32>& scores, const array<s32>& times) {
    // Example: scores {1200, 0} and times {0, 95000} give true for index 0 (score) and index 1
    // (time), and false for index 2, which lies past both lists.
    return (index < scores.size() && scores[index] > 0) ||
           (index < times.size() && times[index] > 0);
}

}  // namespace

GMapScene::GMapScene(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

// Closes any tutorial still open when the scene goes away.
GMapScene::~GMapScene() { removeTutorial(); }

BRASQUEL_DEFINE_NODE_CLASS(GMapScene, GameNodeTypeMapScene, GBaseSceneNode)

std::string GMapScene::hintNodeName(u32 n) {
    // n counts from 0, so n = 0 gives "LevelHint1Node" and n = 5 gives "LevelHint6Node".
    return HintPrefix + std::to_string(n + 1) + HintSuffix;
}

stringc GMapScene::upgradeIconPath(const CNameId& upgrade) {
    // Example: an upgrade named Shield gives "scenes/images/Map/Icons/Shield.png".
    stringc path(IconFolder);
    path += upgrade.getName();
    path += IconExtension;
    return path;
}

const SSceneContract& GMapScene::contract() {
    // Built on the first call only, as a function-local static, and shared by every later call.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        SSceneContract made = {
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, LocationButtonsNode}), NodeTypeBase},
             {contractPath({BodyNode, PlayButton}), NodeTypeControl, EContractNeed::Way},
             {contractPath({BodyNode, ShopButton}), NodeTypeButton},
             {contractPath({BodyNode, BackButton}), NodeTypeButton, EContractNeed::KeyedWay}},
            {{BodyNode, scenes::navigationStates()}}};
        // Each hint adds five text parts (level, time, rank, two place texts) and seven sprite
        // parts (three arrows, two signs, two icons), so the six hints add 72 entries.
        for (u32 n = 0; n < HintCount; ++n) {
            const std::string hint = hintNodeName(n);
            std::vector<const char*> texts = {LevelTextNode, TimeTextNode, RankTextNode};
            std::vector<const char*> sprites = {ArrowNode, LeftArrowNode, RightArrowNode};
            for (u32 place = 0; place < 2; ++place) {
                texts.push_back(PlaceTextNodes[place]);
                sprites.push_back(PlaceSignNodes[place]);
                sprites.push_back(IconNodes[place]);
            }
            for (const char* text : texts)
                made.nodes.push_back({contractPath({BodyNode, hint.c_str(), text}), NodeTypeText});
            for (const char* sprite : sprites)
                made.nodes.push_back(
                    {contractPath({BodyNode, hint.c_str(), sprite}), NodeTypeSprite});
        }
        return made;
    }();
    return contract;
}

// One mini-game location follows every seven levels, so the count of mini-games passed is added.
// Level 1 gives 0, level 7 gives 6, level 8 gives 8 (location 7 is skipped), level 15 gives 16.
s32 GMapScene::locationOfLevel(s32 level) { return (level - 1) + (level - 1) / LevelsPerStretch; }

bool GMapScene::isMiniGameLocation(u32 index) {
    // Only indices 7, 15, 23 and 31 pass; 39 has the right remainder but fails the bound of 32.
    return index % MiniGameEvery == MiniGameEvery - 1 && index < 4 * MiniGameEvery;
}

void GMapScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    // All bindings are reset first, so a reload never keeps a node of the earlier tree; with no
    // body they all stay empty.
    m_locations.clear();
    m_selected = nullptr;
    m_playButton = nullptr;
    for (BaseNode*& hint : m_hints) hint = nullptr;
    m_sceneNode = findChildByName(BodyNode, 1);
    if (!m_sceneNode) return;
    // Only children that are map location buttons are taken; other children of the layer take no
    // index.
    if (BaseNode* buttons = m_sceneNode->findChildByName(LocationButtonsNode, 1))
        for (BaseNode* child : buttons->getChildren())
            if (GMapLocationButton* location = asMapLocationButton(child))
                m_locations.push_back(location);
    BaseNode* play = m_sceneNode->findChildByName(PlayButton, 1);
    // Play is bound only when it is a control, since its enabled state is set.
    m_playButton =
        play && play->isKindOf(NodeTypeControl) ? static_cast<ControlNode*>(play) : nullptr;
    for (u32 i = 0; i < HintCount; ++i)
        m_hints[i] = m_sceneNode->findChildByName(hintNodeName(i).c_str(), 1);
}

s32 GMapScene::indexOf(const GMapLocationButton* location) const {
    for (u32 i = 0; i < m_locations.size(); ++i)
        if (m_locations[i] == location) return static_cast<s32>(i);
    return -1;
}

bool GMapScene::onSceneChangeStarted(CEvent* event) {
    // The base class gets the event first; the map acts only on entries into itself.
    if (GBaseSceneNode::onSceneChangeStarted(event)) return true;
    if (!entersThis(event, this)) return false;
    // Keeps the scene referenced until the handler returns.
    CRefPtr<BaseNode> self(this);
    IGameServices* s = services();
    if (s) s->releaseUnused();
    if (CSoundGroupManager* groups = s ? s->getSoundGroupManager() : nullptr)
        groups->playCue(GSoundCueIds::get().MenuMusic, true, 0);

    CProfile* profile = activeProfile();
    // Without a profile the first location is selected.
    u32 level = profile ? static_cast<u32>(profile->getInt(ProfileKeyLevelIndex)) : 0;
    if (!m_locations.empty() && level >= m_locations.size()) {
        // Past the last location (the campaign finished) the last one is selected, and stored:
        // Play then replays it, and its result goes to that location, never to one past the end.
        level = static_cast<u32>(m_locations.size() - 1);
        if (profile) profile->setInt(ProfileKeyLevelIndex, static_cast<s32>(level));
    }
    m_selected = nullptr;
    // Wave phases go 0, 0.2, 0.4, 0.6, 0.8 and then back to 0. The epsilon catches a float sum of
    // five steps that lands just under 1.0, so the cycle repeats every five locations.
    f32 phase = 0.0f;
    for (u32 i = 0; i < m_locations.size(); ++i) {
        GMapLocationButton* location = m_locations[i];
        if (i == level) {
            m_selected = location;
            location->setSelected(true);
            if (profile)
                profile->setString(ProfileKeyLevelName, location->getAssociatedLevelName());
        } else {
            location->setSelected(false);
        }
        location->startWave(phase);
        phase += 0.2f;
        if (phase >= 1.0f - 1e-4f) phase = 0.0f;
    }
    const SceneNode* from = sceneLeft(event);
    // Noted now for onSceneChangeFinished, which decides whether to skip straight to a mini-game.
    m_enteredFromComic = from && from->isKindOf(GameNodeTypeComicsScene);
    removeTutorial();
    startTutorial(event);
    // Infos come before the refresh and the Play state, which both read them.
    buildLocationInfos();
    refreshLocationButtons();
    showLevelHint(nullptr);
    // A level index past the infos, as with no locations, counts as playable.
    if (m_playButton) m_playButton->setEnabled(isLocationPlayable(level));
    return true;
}

void GMapScene::startTutorial(const CEvent* event) {
    // Only a tutorial made on this entry may clear its flag when it has ended.
    m_tutorialFlagKey = stringc();
    CProfile* profile = activeProfile();
    if (!profile || !profile->getBool(ProfileKeyShowTutorialOn)) return;
    const s32 maxUnlocked = profile->getInt(ProfileKeyMaxUnlockedLevelIndex);
    const char* file = nullptr;
    const char* key = nullptr;
    // Tutorial 1 runs while nothing past the first location is unlocked; tutorial 2 runs when
    // index 2 is the highest unlocked, unless the player just came back from the shop. Each also
    // needs its own profile flag.
    if (maxUnlocked == 0 && profile->getBool(ProfileKeyShowTutorialMap1)) {
        file = Tutorial1File;
        key = ProfileKeyShowTutorialMap1;
    } else if (maxUnlocked == 2) {
        const SceneNode* from = sceneLeft(event);
        if ((!from || !from->isKindOf(GameNodeTypeShopScene)) &&
            profile->getBool(ProfileKeyShowTutorialMap2)) {
            file = Tutorial2File;
            key = ProfileKeyShowTutorialMap2;
        }
    }
    m_tutorial = scenes::openTutorial(this, m_sceneNode, file);
    // The key is kept only when a tutorial was actually opened.
    if (m_tutorial) m_tutorialFlagKey = key;
}

void GMapScene::removeTutorial() { scenes::closeTutorial(this, m_tutorial); }

s32 GMapScene::rankOf(u32 index, const array<s32>& scores, const array<s32>& times) const {
    // A location never finished has no rank, whatever its entry asks (its padded score of 0
    // would reach an entry's score of 0).
    if (!isLocationFinished(index, scores, times)) return GMapLocationButton::RankNone;
    // Ranks need the level score table; without it no location has a rank.
    IGameServices* s = services();
    LevelScores* table = s ? s->getLevelScores() : nullptr;
    if (!table) return GMapLocationButton::RankNone;
    // A level without its entry (missing or damaged) earns no rank: its scores would read 0.
    const SLevelScore* entry = table->find(m_locations[index]->getAssociatedLevelName());
    if (!entry) return GMapLocationButton::RankNone;
    const s32 score = scores[index];
    // Example: an entry with Score 1000 and ExpertScore 1500 gives expert for 1600, gamer for 1200
    // and none for 900.
    if (score >= entry->ExpertScore) return GMapLocationButton::RankExpert;
    if (score >= entry->Score) return GMapLocationButton::RankGamer;
    return GMapLocationButton::RankNone;
}

void GMapScene::buildLocationInfos() {
    // One default info per location, so infos and buttons share indices.
    m_infos.assign(m_locations.size(), GMapLocationInfo());
    CProfile* profile = activeProfile();
    const s32 maxUnlocked = profile ? profile->getInt(ProfileKeyMaxUnlockedLevelIndex) : 0;
    const array<s32> scores =
        profile ? parseIntListNarrow(profile->getString(ProfileKeyScores)) : array<s32>();
    const array<s32> times =
        profile ? parseIntListNarrow(profile->getString(ProfileKeyTimes)) : array<s32>();
    IGameServices* s = services();
    LevelScores* table = s ? s->getLevelScores() : nullptr;
    for (u32 i = 0; i < m_locations.size(); ++i) {
        GMapLocationInfo& info = m_infos[i];
        // Example: a highest unlocked index of 3 marks locations 0 to 3 completed.
        info.Completed = static_cast<s32>(i) <= maxUnlocked;
        info.Finished = isLocationFinished(i, scores, times);
        // A level the table lacks shows the table's default time (and takes no entry).
        SLevelScore entry;
        if (const SLevelScore* found =
                table ? table->find(m_locations[i]->getAssociatedLevelName()) : nullptr)
            entry = *found;
        // A location opened but never finished has no time of the player's: its card shows the
        // target time, as the next location's does.
        info.Time = info.hasOwnTime() ? (i < times.size() ? times[i] : 0) : secondsToMs(entry.Time);
        info.Rank = rankOf(i, scores, times);
    }
    const array<CNameId> bought =
        profile ? parseNameIdList(profile->getString(ProfileKeyBoughtUpgrades)) : array<CNameId>();
    // Without an upgrades configuration no location needs upgrades, so every location is playable.
    placeObligatoryUpgrades(s ? s->getUpgradesConfiguration() : nullptr, bought, m_infos);
}

void GMapScene::placeObligatoryUpgrades(const UpgradesConfiguration* upgrades,
                                        const array<CNameId>& bought,
                                        std::vector<GMapLocationInfo>& infos) {
    if (!upgrades) return;
    for (const auto& entry : upgrades->getRecords()) {
        UpgradeRecord* record = entry.second.get();
        // An ObligatoryLevel below 1 ties the upgrade to no location.
        if (record->ObligatoryLevel < 1) continue;
        const s32 location = locationOfLevel(record->ObligatoryLevel);
        if (location < 0 || static_cast<u32>(location) >= infos.size()) continue;
        bool owned = false;
        // Owned when the name matches any bought entry; duplicates in the bought list change
        // nothing.
        for (u32 b = 0; b < bought.size(); ++b)
            if (bought[b] == record->Name) owned = true;
        infos[location].ObligatoryUpgrades.emplace_back(record);
        infos[location].ObligatoryBought.push_back(owned);
    }
}

bool GMapScene::isPlayable(const GMapLocationInfo& info) {
    // A location with no required upgrades is playable.
    for (bool owned : info.ObligatoryBought)
        if (!owned) return false;
    return true;
}

bool GMapScene::isLocationPlayable(u32 index) const {
    // An index past the infos is playable, so a press on an unknown button never opens the shop.
    return index >= m_infos.size() || isPlayable(m_infos[index]);
}

void GMapScene::refreshLocationButtons() {
    CProfile* profile = activeProfile();
    const s32 maxUnlocked = profile ? profile->getInt(ProfileKeyMaxUnlockedLevelIndex) : 0;
    const array<s32> scores =
        profile ? parseIntListNarrow(profile->getString(ProfileKeyScores)) : array<s32>();
    const array<s32> times =
        profile ? parseIntListNarrow(profile->getString(ProfileKeyTimes)) : array<s32>();
    for (u32 i = 0; i < m_locations.size(); ++i) {
        GMapLocationButton* location = m_locations[i];
        // One location past the highest unlocked stays open. Example: a highest unlocked index of
        // 3 enables 0 to 4 and disables 5 onward.
        if (static_cast<s32>(i) > maxUnlocked + 1) {
            location->setEnabled(false);
        } else {
            location->setEnabled(true);
            location->setPlayable(isLocationPlayable(i));
        }
        // Only ever set to true here; the button then shows green while it is enabled.
        if (isMiniGameLocation(i)) location->setMiniGameLocation(true);
        // The rank is set on disabled buttons too; an unfinished location gets none.
        location->setRank(rankOf(i, scores, times));
    }
}

void GMapScene::showLevelHint(GMapLocationButton* location) {
    // Without a text dictionary nothing changes, not even hiding.
    if (!scenes::dictionary()) return;
    const s32 found = location ? indexOf(location) : -1;
    const u32 index = found < 0 ? 0 : static_cast<u32>(found);
    if (!location || index >= m_infos.size()) {
        for (BaseNode* hint : m_hints)
            if (hint) hint->setVisible(false);
        return;
    }
    const GMapLocationInfo& info = m_infos[index];
    const size_t needed = info.ObligatoryUpgrades.size();
    // Hints come in pairs by required upgrades: 0, 1, or 2 and more. Completed takes the second of
    // each pair. Example: two upgrades on a completed location give m_hints[5], LevelHint6Node.
    const u32 row = needed == 0 ? 0 : (needed == 1 ? 2 : 4);
    BaseNode* hint = m_hints[row + (info.Completed ? 1 : 0)];
    if (!hint) return;
    hint->setVisible(true);
    // The button's position is summed up through its parents, stopping below the body, to get map
    // coordinates.
    vector3df position = location->getPosition();
    for (BaseNode* up = location->getParent(); up && up != m_sceneNode && up != this;
         up = up->getParent())
        position += up->getPosition();
    placeLevelHint(hint, position.X, position.Y);
    fillHint(hint, index, location);
}

void GMapScene::fillHint(BaseNode* hint, u32 index, GMapLocationButton* location) {
    const GMapLocationInfo& info = m_infos[index];
    CTextDictionary* texts = scenes::dictionary();
    if (TextNode* level = scenes::textChildOf(hint, LevelTextNode))
        level->setText(location->getText());
    if (TextNode* time = scenes::textChildOf(hint, TimeTextNode)) {
        // A negative time is shown as 0:00.
        const stringw clock = formatMinutesSeconds(static_cast<u32>(info.Time < 0 ? 0 : info.Time));
        // Labelled either way: a held-back location (completed, an upgrade now missing) showed a
        // bare time that read as its expert time.
        time->setText(texts->getTextWithParams(info.hasOwnTime() ? YourTimeKey : ExpertTimeKey,
                                               clock, stringw(), stringw(), stringw()));
    }
    // The rank the location's button shows with its star; none without a star.
    if (TextNode* rank = scenes::textChildOf(hint, RankTextNode))
        rank->setText(info.Rank == GMapLocationButton::RankExpert  ? wide(RankExpertText)
                      : info.Rank == GMapLocationButton::RankGamer ? wide(RankGamerText)
                                                                   : stringw());
    IContentManager* content = getContentManager();
    // Only two upgrade places exist; a location needing more shows its first two.
    for (u32 n = 0; n < 2; ++n) {
        const bool has = n < info.ObligatoryUpgrades.size();
        const UpgradeRecord* upgrade = has ? info.ObligatoryUpgrades[n].get() : nullptr;
        if (TextNode* text = scenes::textChildOf(hint, PlaceTextNodes[n]); text && upgrade)
            text->setText(texts->getText(upgrade->Name.getName()));
        if (SpriteNode* sign = scenes::spriteChildOf(hint, PlaceSignNodes[n]); sign && upgrade)
            showPicture(content, sign,
                        stringc(info.ObligatoryBought[n] ? OwnedSignImage : MissingSignImage));
        if (SpriteNode* sprite = scenes::spriteChildOf(hint, IconNodes[n]); sprite && upgrade)
            showPicture(content, sprite, upgradeIconPath(upgrade->Name));
    }
}

void GMapScene::placeLevelHint(BaseNode* hint, f32 x, f32 y) {
    if (!hint) return;
    // Hints 0 and 1 are the ones without upgrade places, so they use the shorter pivots.
    const bool small = hint == m_hints[0] || hint == m_hints[1];
    const char* arrow = ArrowNode;
    vector2df pivot;
    if (small) {
        // Near a side edge (x below 100 or above 924), the hint sits beside the location with a
        // sideways arrow; elsewhere the down arrow points at it from above.
        if (x < EdgeMargin) {
            arrow = LeftArrowNode;
            pivot = vector2df(-52.0f, 43.0f);
        } else if (x > ScreenWidth - EdgeMargin) {
            arrow = RightArrowNode;
            pivot = vector2df(238.0f, 43.0f);
        } else {
            pivot = vector2df(92.0f, 133.0f);
        }
    } else if (y < TopBand) {
        arrow = x < ScreenWidth / 2.0f ? LeftArrowNode : RightArrowNode;
        pivot = vector2df(x < ScreenWidth / 2.0f ? -52.0f : 238.0f, 81.0f);
    } else if (x < EdgeMargin) {
        arrow = LeftArrowNode;
        pivot = vector2df(-52.0f, 81.0f);
    } else if (x > ScreenWidth - EdgeMargin) {
        arrow = RightArrowNode;
        pivot = vector2df(238.0f, 81.0f);
    } else {
        pivot = vector2df(92.0f, 219.0f);
    }
    hint->setPivotPoint(pivot);
    // HintDepth puts the hint in front of the map.
    hint->setPosition(vector3df(x, y, HintDepth));
    showHintArrow(hint, arrow);
}

void GMapScene::showHintArrow(BaseNode* hint, const char* arrow) {
    // Only the three arrow children are touched, and exactly the named one is shown.
    for (BaseNode* child : hint->getChildren()) {
        const stringc& name = child->getNodeName();
        if (name == ArrowNode || name == LeftArrowNode || name == RightArrowNode)
            child->setVisible(name == arrow);
    }
}

bool GMapScene::onSceneChangeFinished(CEvent* event) {
    // The base handler always runs; its result is not used.
    GBaseSceneNode::onSceneChangeFinished(event);
    CRefPtr<BaseNode> self(this);
    if (entersThis(event, this)) {
        // The scene left may be gone by now (going back removes it): its kind was noted when
        // the switch began.
        CProfile* profile = activeProfile();
        const s32 level = profile ? profile->getInt(ProfileKeyLevelIndex) : 0;
        // Entering from a comic with location index 7, 15 or 31 stored goes straight to that
        // location's level instead of starting a tutorial.
        const bool comicBeforeMiniGame = m_enteredFromComic &&
                                         (level == 7 || level == 15 || level == 31) && m_selected &&
                                         !m_selected->getAssociatedLevelName().empty();
        if (comicBeforeMiniGame)
            openLoadingLevel(m_selected->getAssociatedLevelName());
        else if (m_tutorial)
            m_tutorial->start();
        return true;
    }
    if (leavesThis(event, this)) {
        CProfile* profile = activeProfile();
        // A tutorial followed to its end is shown no more, also when the press that ends its
        // last step is the one that leaves the map (the map's updates stop before the tutorial's
        // next one); one left before its end comes back on the next visit.
        const bool over = !m_tutorial || m_tutorial->isOver();
        if (over && !m_tutorialFlagKey.empty() && profile) {
            profile->setBool(m_tutorialFlagKey, false);
            // The profile is saved at once, so the cleared flag lasts past this run.
            static_cast<void>(profile->save());
            m_tutorialFlagKey = stringc();
        }
        removeTutorial();
        return true;
    }
    return false;
}

bool GMapScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    // A tutorial whose update returns false is closed.
    if (m_tutorial && !m_tutorial->update(periodMs)) removeTutorial();
    return true;
}

void GMapScene::openLoadingLevel(const stringc& levelName) {
    SceneNode* scene = switchToSceneFile(LoadingLevelFile, false, transitionStates().NavFrom,
                                         transitionStates().NavTo);
    // The level name is passed only when the scene reached is a loading-level scene.
    if (GLoadingLevelScene* loading = asLoadingLevelScene(scene)) loading->setLevelName(levelName);
}

void GMapScene::select(GMapLocationButton* location) {
    // The earlier selection loses its selector only when another location takes its place.
    if (m_selected && m_selected != location) m_selected->setSelected(false);
    m_selected = location;
    if (m_selected) m_selected->setSelected(true);
}

bool GMapScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* control = static_cast<CEventNodeOneNode*>(event)->getNode();
    if (!control) return false;
    CRefPtr<BaseNode> self(this);
    const stringc& name = control->getNodeName();
    if (name == BackButton) {
        static_cast<void>(goBack(0, transitionStates().NavBackFrom, transitionStates().NavBackTo));
        return true;
    }
    if (name == ShopButton) {
        switchToSceneFile(ShopFile, false, transitionStates().NavFrom, transitionStates().NavTo);
        return true;
    }
    if (name == PlayButton) {
        if (m_selected && !m_selected->getAssociatedLevelName().empty())
            openLoadingLevel(m_selected->getAssociatedLevelName());
        return true;
    }
    // The press is reported as not handled after skipping.
    if (name == SkipTutorialButton) {
        scenes::skipTutorial(m_tutorial.get());
        return false;
    }
    GMapLocationButton* location = asMapLocationButton(control);
    if (!location) return false;
    const s32 found = indexOf(location);
    // A button the map does not list gets an index past the end, which counts as playable.
    const u32 index = found < 0 ? static_cast<u32>(m_locations.size()) : static_cast<u32>(found);
    if (found >= 0) {
        // The chosen index and level name go into the profile, and all profiles are saved, so the
        // next entry selects this location.
        if (CProfile* profile = activeProfile()) {
            profile->setInt(ProfileKeyLevelIndex, found);
            profile->setString(ProfileKeyLevelName, location->getAssociatedLevelName());
            static_cast<void>(CProfileManager::instance().saveUserProfiles());
        }
    }
    select(location);
    const bool playable = isLocationPlayable(index);
    if (m_playButton) {
        m_playButton->setEnabled(playable);
        // Pressing a location that is missing an upgrade opens the shop, but only when the Play
        // button is bound.
        if (!playable)
            switchToSceneFile(ShopFile, false, transitionStates().NavFrom,
                              transitionStates().NavTo);
    }
    return true;
}

bool GMapScene::onNodeHovered(CEvent* event) {
    GBaseSceneNode::onNodeHovered(event);
    GMapLocationButton* location = asMapLocationButton(noticeNode(event));
    if (!location) return false;
    // Shows the selector on hover without changing m_selected.
    location->setSelected(true);
    showLevelHint(location);
    return true;
}

bool GMapScene::onNodeUnhovered(CEvent* event) {
    GBaseSceneNode::onNodeUnhovered(event);
    // Every hint hides first, so a hint never outlives the hover.
    showLevelHint(nullptr);
    GMapLocationButton* location = asMapLocationButton(noticeNode(event));
    if (!location) return false;
    // The selected location keeps its selector when the pointer leaves it.
    if (location != m_selected) location->setSelected(false);
    return true;
}

bool GMapScene::onKeyUp(CEvent* event) {
    const u32 key = static_cast<CEventKeyboardKey*>(event)->getKey();
    if (developerKeysOn() && key >= KeyFirstComic && key <= KeyLastComic) {
        if (IGameServices* s = services()) s->releaseUnused();
        stringc file(ComicsFilePrefix);
        // The key's character becomes part of the file name. Example: '3' gives
        // "scenes/ComicsScene3.oscn".
        file += static_cast<char>(key);
        file += ".oscn";
        switchToSceneFile(file, false, transitionStates().NavFrom, transitionStates().NavTo);
        return true;
    }
    // Escape leaves the map just as the Back button does.
    if (key == VirtualKeyEscape) {
        static_cast<void>(goBack(0, transitionStates().NavBackFrom, transitionStates().NavBackTo));
        return true;
    }
    return GBaseSceneNode::onKeyUp(event);
}

bool GMapScene::onKeyDown(CEvent* event) {
    const u32 key = static_cast<CEventKeyboardKey*>(event)->getKey();
    // Other keys go to ControlNode's handler directly, not to GBaseSceneNode's.
    if (!developerKeysOn() || key != KeyUnlock) return ControlNode::onKeyDown(event);
    if (CProfile* profile = activeProfile()) {
        const s32 maxUnlocked = profile->getInt(ProfileKeyMaxUnlockedLevelIndex);
        // The highest unlocked index never passes the last location. Example: with 40 locations it
        // stops at 39.
        if (maxUnlocked + 1 < static_cast<s32>(m_locations.size())) {
            profile->setInt(ProfileKeyMaxUnlockedLevelIndex, maxUnlocked + 1);
            static_cast<void>(CProfileManager::instance().saveUserProfiles());
        }
    }
    // The buttons are refreshed even when nothing changed; the infos are not rebuilt.
    refreshLocationButtons();
    return true;
}

}  // namespace brasquel
