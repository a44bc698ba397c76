/*
 * A building lot placed in a level scene. It turns input and focus into visual states, swaps its
 * building type (optionally restoring a feature snapshot), and measures serve areas against other
 * lots to count guests and sum income bonuses. Each scheduler tick runs the sale/offer timer and
 * the feature timers, posting income and feature events to the level. m_currentType, m_features,
 * m_processKind, m_problemState, m_owned and m_forSale are read by nearly every part, and
 * isWorking gates paid income and feature progress. Updates only arrive after applyTemplate sets
 * the update source, and only run once the level scene and configuration are linked.
 */
#include "game/level/GBuildingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/SoundCue.h"
#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "engine/scene/SceneManager.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GGameEvents.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelEconomy.h"

namespace brasquel {

using namespace oskel;

namespace {

// The serve rect is centred at the node position plus (70, 28): a node at (100, 200) with a
// 200x100 serve area gets the rect (70, 178) to (270, 278).
constexpr f32 ServeRectOffsetX = 70.0f;
constexpr f32 ServeRectOffsetY = 28.0f;
// Fade used whenever the state sound is stopped, both by stopStateSound and by the destructor.
constexpr s32 StateSoundFadeMs = 1000;

// Null when no game services are registered; the state sound then stays silent.
CSoundGroupManager* soundGroups() {
    IGameServices* services = IGameServices::get();
    return services ? services->getSoundGroupManager() : nullptr;
}

// Strict comparisons: two rects that only share an edge (one ending at X 100, the other starting
// there) do not overlap.
bool overlaps(const GBuildingNode::Rect& a, const GBuildingNode::Rect& b) {
    return a.UpperLeftCorner.X < b.LowerRightCorner.X &&
           b.UpperLeftCorner.X < a.LowerRightCorner.X &&
           a.UpperLeftCorner.Y < b.LowerRightCorner.Y && b.UpperLeftCorner.Y < a.LowerRightCorner.Y;
}

// Rounds half up: 2.5 gives 3, and -2.5 gives -2.
s32 roundAmount(f32 value) { return static_cast<s32>(std::floor(value + 0.5f)); }

// The recharge left to a feature stopped with `remaining` of its run to go: the share of its run
// it had, of its recharge. A feature without a duration had nothing left to run: a full recharge.
// The float product may round past the recharge (past what an int holds, for a long one): it is
// never more than the recharge, nor less than none.
s32 rechargeAfterStop(const GBuildingFeature& feature, s32 remaining) {
    if (feature.DurationTime <= 0) return feature.RechargeTime;
    // For example, a feature with a 10000 ms run stopped with 4000 ms still to go had 60% of its
    // run, so it gets 60% of a 6000 ms recharge: 3600 ms.
    const f32 left = (1.0f - static_cast<f32>(remaining) / static_cast<f32>(feature.DurationTime)) *
                     static_cast<f32>(feature.RechargeTime);
    if (!(left < static_cast<f32>(feature.RechargeTime))) return feature.RechargeTime;
    return left > 0.0f ? static_cast<s32>(left) : 0;
}

}  // namespace

// m_currentType starts as a default type, so every method that dereferences it without a check
// works even before setType.
GBuildingNode::GBuildingNode(const CCreationContext& context, BaseNode* parent,
                             SceneManager* manager)
    : ControlNode(context, parent, manager),
      IUpdateReceiver(UpdatePeriodMs),
      m_currentType(CRefPtr<GBuildingConfig>::fromRaw(new GBuildingConfig())) {}

// Leaving the update source first stops further scheduler calls to update; any state sound still
// playing is faded out.
GBuildingNode::~GBuildingNode() {
    setUpdateSource(nullptr);
    if (m_stateSound) m_stateSound->stop(StateSoundFadeMs);
}

const CPropertyTable& GBuildingNode::getPropertyTable() const {
    // A function-local static: the table is built once, on the first call from any instance, and
    // then shared by every GBuildingNode. The two fields are written through setOwned and
    // setLuckinessType, so the view and income bonus follow.
    static const CPropertyTable table = [this] {
        CPropertyTable t = ControlNode::getPropertyTable();
        TPropertyTableBuilder<GBuildingNode>(t)
            .field<&GBuildingNode::m_owned, &GBuildingNode::setOwned>("IsOwnedByThePlayer")
            .field<&GBuildingNode::m_luckiness, &GBuildingNode::setLuckinessType>("LuckinessType");
        return t;
    }();
    return table;
}

BRASQUEL_DEFINE_NODE_CLASS(GBuildingNode, GameNodeTypeBuildingNode, ControlNode)

void GBuildingNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    // Only ownership, luckiness and the type reference are taken over. Features, sale state,
    // process and serve links keep this node's own values. A source of another kind copies only
    // the ControlNode part.
    ControlNode::copyFrom(source, manager);
    if (!source || !source->isKindOf(GameNodeTypeBuildingNode)) return;
    const auto* other = static_cast<const GBuildingNode*>(source);
    m_owned = other->m_owned;
    m_luckiness = other->m_luckiness;
    m_currentType = other->m_currentType;
}

void GBuildingNode::saveProperties(CPropertySet* set) const {
    if (!set) return;
    ControlNode::saveProperties(set);
    // Only non-default values are written: an unowned lot or luckiness 0 leaves the property out,
    // and loading then keeps the defaults.
    if (m_owned) set->addBool("IsOwnedByThePlayer", true);
    if (m_luckiness != 0) set->addInt("LuckinessType", m_luckiness);
}

void GBuildingNode::loadProperties(const CPropertySet* set) {
    if (!set) return;
    ControlNode::loadProperties(set);
    // Going through the setters refreshes ownership display, and also the income bonus once a
    // scene and configuration are linked.
    if (hasNodeProperty(set, "IsOwnedByThePlayer"))
        setOwned(unboxPropertyBool(set->getProperty("IsOwnedByThePlayer").get()));
    if (hasNodeProperty(set, "LuckinessType"))
        setLuckinessType(unboxPropertyInt(set->getProperty("LuckinessType").get()));
}

// ---- Template ----

void GBuildingNode::applyTemplate() {
    // Without a scene manager nothing is applied and the node never joins the scheduler.
    SceneManager* manager = getSceneManager();
    if (!manager) return;
    // Holds a reference to this node for the rest of the method while the base class rebuilds the
    // template.
    CRefPtr<GBuildingNode> self(this);
    ControlNode::applyTemplate();
    if (getTemplateInstance()) {
        m_view.enterTemplateStates();
        setOwned(m_owned);
    }
    // Parts are looked up before stars, smile and icons are shown. Sale tag, offer and problem are
    // then replayed from the stored fields, so the rebuilt view matches the node's state.
    m_view.findParts();
    m_view.showStars(-1, -1);
    m_view.updateSmile();
    m_view.updateFeatureIcons();
    setForSale(m_forSale);
    showBuyOffer(m_hasOffer);
    setProblemState(m_problemState);

    // The only place the node is attached to the scheduler, so update never runs before a template
    // was applied.
    setUpdateSource(getSceneBinding().scheduler);
}

void GBuildingNode::playPressState() { setState(visualStates().Press, nullptr); }

// Four hover states: hover on or off, each in a focused or an unfocused variant.
void GBuildingNode::onHoveredChanged() {
    const SVisualStates& s = visualStates();
    if (isHovered())
        setState(isFocused() ? s.FocusHover : s.NormalHover, nullptr);
    else
        setState(isFocused() ? s.FocusKillHover : s.NormalKillHover, nullptr);
}

void GBuildingNode::onFocusedChanged() {
    // A press, or its running animation, is not interrupted by a focus change.
    if (isPressed() || isPressRunning()) return;
    setState(isFocused() ? visualStates().Focus : visualStates().KillFocus, nullptr);
}

// Disabled nodes and points outside the node return false, so the click can go elsewhere. A press
// already running is not restarted, but the event is still consumed.
bool GBuildingNode::onMouseLeftDown(CEvent* event) {
    auto* e = static_cast<CEventMouseLeftDown*>(event);
    if (!isEnabled()) return false;
    const vector2df point(static_cast<f32>(e->getX()), static_cast<f32>(e->getY()));
    if (!findNodeAt(point)) return false;
    CRefPtr<BaseNode> self(this);
    if (!isPressRunning()) setPressed(true);
    return true;
}

bool GBuildingNode::removeFinishedLetter(BaseNode* node, s32 state) {
    // Name ids are looked up once and cached for all later calls.
    static const s32 letter = nameIdOf("MoneyLetter");
    static const s32 disappear = nameIdOf("Disappear");
    static const s32 disappearHit = nameIdOf("DisappearHit");
    if (!node || node == this || node->getNameId() != letter) return false;
    if (state != disappear && state != disappearHit) return false;
    // The extra reference keeps the letter node alive through removeChild; true consumes the
    // finish event so the base class never sees it.
    CRefPtr<BaseNode> keep(node);
    if (BaseNode* parent = keep->getParent()) parent->removeChild(keep.get());
    return true;
}

// A letter's own finish event and a child's finish event are both checked here first; only events
// for other nodes or states reach the base class.
bool GBuildingNode::onStateFinished(CEvent* event) {
    auto* finished = static_cast<CEventNodeStateFinished*>(event);
    if (removeFinishedLetter(finished->getNode(), finished->getStateId())) return true;
    return ControlNode::onStateFinished(event);
}

bool GBuildingNode::onChildStateFinished(CEvent* event) {
    auto* finished = static_cast<CEventNodeChildStateFinished*>(event);
    if (removeFinishedLetter(finished->getNode(), finished->getStateId())) return true;
    return ControlNode::onChildStateFinished(event);
}

// ---- Ownership, type, problems, processes ----

void GBuildingNode::setOwned(bool owned) {
    // Refreshes only the display; serve claims and income bonus are not recomputed here.
    m_owned = owned;
    m_view.showOwnership(owned);
    m_view.showStars(-1, -1);
    m_view.updateFeatureIcons();
}

void GBuildingNode::setType(GBuildingConfig* type, bool restoreSnapshot) {
    // A null type is logged and ignored, and the current type stays as it was.
    if (!type) {
        logError("A building place was given no building type: ignored");
        return;
    }
    CRefPtr<GBuildingNode> self(this);
    // The old type is kept for getIncome, which can pay the previous type while a process runs.
    // The new one is a copy, so later changes to the caller's config do not reach this lot.
    m_previousType = m_currentType;
    m_currentType = CRefPtr<GBuildingConfig>::fromRaw(type->copy());
    const GBuildingConfig& t = *m_currentType;
    const s32 featureCount = static_cast<s32>(t.Features.size());

    // Restores the problem state and features saved by saveStateSnapshot, which must have been
    // called first. Every feature that was Active is turned into Recharging with the share of its
    // recharge that rechargeAfterStop gives; a feature index past the new type's list gets no
    // recharge. Income ticks are cleared.
    if (restoreSnapshot) {
        m_problemState = m_savedProblemState;
        m_features = m_savedFeatures;
        for (s32 i = 0; i < static_cast<s32>(m_features.size()); ++i) {
            GBuildingFeatureState& f = m_features[i];
            f.boostsIncome = false;
            f.incomeTick = 0;
            if (f.state != GBuildingFeatureState::Active) continue;
            m_view.showFeatureRunning(i, true);
            stopStateSound();
            s32 recharge = 0;
            if (i < featureCount) recharge = rechargeAfterStop(t.Features[i], f.remaining);
            f.state = GBuildingFeatureState::Recharging;
            f.remaining = recharge;
            m_view.showFeatureIconState(i, "Recharging");
        }
    } else {
        // Without a snapshot, every feature starts from a default state, one per feature of the
        // new type.
        m_features.assign(static_cast<size_t>(featureCount), GBuildingFeatureState());
        m_view.resetFeatureIcons();
    }

    // A ruin type always starts as a ruin. A dirty-prone type starts dirty only for an unowned lot
    // with a positive serve bonus, and only when the configuration asks for it. Otherwise the
    // problem state is left as it was.
    if (traitsOf(t.Type).startsAsRuin) {
        setProblemState(BuildingProblemRuin);
    } else if (traitsOf(t.Type).getsDirty && m_configuration &&
               m_configuration->IsNotOwnedDecorationsDirty && t.ServeAreaIncomeBonus > 0.0f &&
               !m_owned) {
        setProblemState(BuildingProblemDirty);
    }

    m_view.showStars(-1, -1);
    m_view.updateSmile();
    // Claims run after the type is set, so served lots are keyed by the new type's name.
    claimService();
}

void GBuildingNode::saveStateSnapshot() {
    m_savedProblemState = m_problemState;
    m_savedFeatures = m_features;
}

void GBuildingNode::setProblemState(s32 state) {
    m_problemState = state;
    m_view.showProblem(state);
}

void GBuildingNode::resetSaleState() {
    // Ends the sale, restarts the offer wait, clears any problem, then tells a focused panel.
    setForSale(false);
    restartBuyOfferTimer();
    setProblemState(BuildingProblemNone);
    notifyChanged();
}

void GBuildingNode::setProcess(s32 kind, GBuildingProcess* process) {
    // On demolition, each Active feature gets the same running display call a feature gets when it
    // stops; the feature states themselves do not change.
    if (kind == BuildingProcessDemolition)
        for (s32 i = 0; i < static_cast<s32>(m_features.size()); ++i)
            if (m_features[i].state == GBuildingFeatureState::Active)
                m_view.showFeatureRunning(i, true);
    m_processKind = kind;
    // The process is stored as a plain pointer; releaseProcess clears it together with its kind.
    m_process = process;
    m_view.showStars(-1, -1);
    m_view.updateSmile();
    m_view.updateFeatureIcons();
}

void GBuildingNode::releaseProcess() {
    m_processKind = BuildingProcessNone;
    m_process = nullptr;
}

void GBuildingNode::abortProcess() {
    if (m_process) m_process->abort();
}

f32 GBuildingNode::getProcessProgress() const {
    // No process counts as finished (1); a process kind with no process object counts as not
    // started (0).
    if (m_processKind == BuildingProcessNone) return 1.0f;
    return m_process ? m_process->getProgress() : 0.0f;
}

bool GBuildingNode::isWorking() const {
    const GBuildingConfig& t = *m_currentType;
    // A working lot is visible, has a level above 0, is owned, is not for sale and has no problem.
    // During a process it works only if its type has features, allows work during features, and
    // the process is a timed service or a feature.
    if (!isVisible() || t.Level <= 0 || !m_owned || m_forSale || m_problemState != 0) return false;
    if (m_processKind == BuildingProcessNone) return true;
    return t.Features.size() > 0 && traitsOf(t.Type).worksDuringFeature &&
           (m_processKind == BuildingProcessTimedService ||
            m_processKind == BuildingProcessFeature);
}

// ---- State sound ----

CNameId GBuildingNode::getStateCue() const {
    const GSoundCueIds& cues = GSoundCueIds::get();
    const GBuildingConfig& t = *m_currentType;
    // Only the first two features are checked. The first Active one picks a name-specific cue, or
    // else the type's selected cue.
    for (size_t i = 0; i < m_features.size() && i < 2; ++i) {
        if (m_features[i].state != GBuildingFeatureState::Active) continue;
        if (t.Name.getId() == nameIdOf("TruckStation")) return cues.FeatureFactory;
        if (t.Name.getId() == nameIdOf("REAgency")) return cues.FeatureREAgency;
        if (t.Name.getId() == nameIdOf("PRAgency")) return cues.FeaturePRAgency;
        return t.SelectedSoundCueName;
    }
    switch (m_processKind) {
        case BuildingProcessNone:
            return t.SelectedSoundCueName;
        case BuildingProcessConstruction:
            // Level 1 plays the building cue; higher levels play the upgrading cue.
            return t.Level > 1 ? cues.Upgrading : cues.Building;
        case BuildingProcessDemolition:
            return cues.Destroying;
        case BuildingProcessMaintenance:
            return traitsOf(t.Type).maintainedByCleaning ? cues.CleaningDecoration : cues.Building;
        default:
            return CNameId();
    }
}

void GBuildingNode::playStateSound() {
    const CNameId cue = getStateCue();
    // A cue that is already playing is left running instead of restarting. Any other cue fades the
    // old sound first.
    if (m_stateSound && m_stateSound->getName() == cue && m_stateSound->getState() != 0) return;
    stopStateSound();
    CSoundGroupManager* groups = soundGroups();
    // With no sound groups, or a cue id of -1, the lot stays silent after the old sound is
    // stopped.
    if (!groups || cue.getId() == -1) return;
    hold(m_stateSound, groups->playCue(cue, false, 0));
}

void GBuildingNode::stopStateSound() {
    if (!m_stateSound) return;
    m_stateSound->stop(StateSoundFadeMs);
    m_stateSound = nullptr;
}

void GBuildingNode::notifyChanged() {
    // Only the focused building announces changes; the event goes to this node first, then to its
    // parents.
    if (!isFocused()) return;
    CRefPtr<GBuildingNode> self(this);
    routeToParent(DispatchSelfThenParents, makeEvent<GEventBuildingSelected>(this, this).get());
}

void GBuildingNode::postToLevel(CEvent* event) {
    // With no level, the event is dropped. If the level does not handle it, it is routed up
    // through the level's parents.
    GGameLevelScene* level = m_levelScene;
    if (!level) return;
    CRefPtr<BaseNode> keep(level);
    if (!level->onEvent(event)) level->routeToParent(DispatchSelfThenParents, event);
}

// ---- Prices ----

const GBuildingConfig* GBuildingNode::ownType(const GBuildingConfig* type) const {
    return type ? type : m_currentType.get();
}

f32 GBuildingNode::getPrice(const GBuildingConfig* type) const {
    // A type other than the lot's own is priced at its plain SellPrice, with no level factors.
    if (type && type != m_currentType.get()) return type->SellPrice;
    const GBuildingConfig& t = *m_currentType;
    f32 percent = 0.0f;
    if (m_configuration) {
        const GLevelFactors& f = m_configuration->Factors;
        if (m_owned) {
            // Factors are percentages. For example, SellPrice 10000, unowned, a 20% discount and a
            // 30% not-for-sale bonus give 10% more: 11000.
            percent = f.OwnedBuildingPriceBonus;
        } else {
            percent = -f.BuyBuildingPriceDiscount;
            if (!m_forSale && f.BuyNotForSaleBuildingPriceBonus > 0.0f)
                percent += f.BuyNotForSaleBuildingPriceBonus;
        }
    }
    return t.SellPrice * (1.0f + percent * 0.01f);
}

s32 GBuildingNode::getOfferAmount() const {
    const f32 p = getPrice() * m_offerMultiplier;
    // Rounds to the nearest thousand: price 11500 times multiplier 1.3 is 14950, which gives
    // 15000.
    return static_cast<s32>(std::floor(std::floor(p / 1000.0f + 0.5f) * 1000.0f + 0.5f));
}

void GBuildingNode::setLevelConfiguration(GLevelConfiguration* configuration) {
    hold(m_configuration, configuration);
    recalculateIncomeBonus();
}

void GBuildingNode::setLuckinessType(s32 luckiness) {
    // Without a scene and configuration, the bonus is not recomputed yet; setLevelConfiguration
    // does it once linked.
    m_luckiness = luckiness;
    if (m_levelScene && m_configuration) recalculateIncomeBonus();
}

// ---- Serve areas and income ----

GBuildingNode::Rect GBuildingNode::getServeRect(const GBuildingConfig* type) const {
    if (!type) type = m_currentType.get();
    // The boosted size is used while a BoostServeArea feature runs; corners are cast to int, which
    // truncates toward zero.
    const vector2df size = hasBoostedServeArea(type) ? type->BoostedServeArea : type->ServeArea;
    const f32 x = getPosition().X + ServeRectOffsetX;
    const f32 y = getPosition().Y + ServeRectOffsetY;
    return Rect(static_cast<s32>(x - size.X / 2.0f), static_cast<s32>(y - size.Y / 2.0f),
                static_cast<s32>(x + size.X / 2.0f), static_cast<s32>(y + size.Y / 2.0f));
}

bool GBuildingNode::hasBoostedServeArea(const GBuildingConfig* type) const {
    const s32 boost = nameIdOf("BoostServeArea");
    // Only indices present in both the state list and the type's list are checked; type must not
    // be null.
    for (size_t i = 0; i < m_features.size() && i < type->Features.size(); ++i)
        if (m_features[i].state == GBuildingFeatureState::Active &&
            containsName(type->Features[static_cast<u32>(i)].FeatureTypes, boost))
            return true;
    return false;
}

GBuildingNode::Rect GBuildingNode::getOwnRect() const {
    vector3df position = getPosition();
    vector3df size = getBounds();
    // A direct child named SelfServingRect replaces the node bounds and is offset by its own
    // position: a node at (50, 60) with such a child at (10, 5) sized 40x30 gives (60, 65) to
    // (100, 95).
    if (const BaseNode* own = findChildByName("SelfServingRect", 1)) {
        position += own->getPosition();
        size = own->getBounds();
    }
    return Rect(static_cast<s32>(position.X), static_cast<s32>(position.Y),
                static_cast<s32>(position.X + size.X), static_cast<s32>(position.Y + size.Y));
}

std::vector<GBuildingNode*> GBuildingNode::collectServedBuildings(
    const GBuildingConfig* type) const {
    std::vector<GBuildingNode*> served;
    if (!type) type = m_currentType.get();
    // A type without a serve area, or a lot outside a scene, serves nobody.
    if (economy::hasNoServeArea(type) || !m_levelScene) return served;
    const Rect area = getServeRect(type);
    for (const CRefPtr<GBuildingNode>& lot : m_levelScene->getBuildings())
        if (lot.get() != this && overlaps(lot->getOwnRect(), area)) served.push_back(lot.get());
    return served;
}

s32 GBuildingNode::countServedGuests(const GBuildingConfig* type) const {
    if (!type) type = m_currentType.get();
    if (!economy::servesGuests(*type)) return 0;
    std::vector<economy::GServedLot> served;
    for (GBuildingNode* lot : collectServedBuildings(type)) {
        economy::GServedLot s;
        // A lot is idle when it has no process and no problem. It counts as served by another when
        // a different building of this type's name already claimed it.
        s.idle = lot->m_processKind == BuildingProcessNone && lot->m_problemState == 0;
        const GBuildingNode* serving = lot->getServingBuilding(type->Name.getId());
        s.servedByOther = serving && serving != this;
        s.guests = lot->m_currentType->getGuestsCount(m_configuration.get());
        served.push_back(s);
    }
    return economy::servedGuestsOf(served);
}

GBuildingNode* GBuildingNode::getServingBuilding(s32 typeName) const {
    auto found = m_servingBuildings.find(typeName);
    return found == m_servingBuildings.end() ? nullptr : found->second;
}

void GBuildingNode::setServingBuilding(s32 typeName, GBuildingNode* lot) {
    // Links are keyed by type name id; a null lot removes the link.
    if (lot)
        m_servingBuildings[typeName] = lot;
    else
        m_servingBuildings.erase(typeName);
}

void GBuildingNode::claimService() {
    const GBuildingConfig& t = *m_currentType;
    // A lot of another owner serves nobody: its guests stay free for the player's own lots.
    if (!m_owned || !economy::servesGuests(t)) return;
    for (GBuildingNode* lot : collectServedBuildings(&t))
        if (!lot->getServingBuilding(t.Name.getId())) lot->setServingBuilding(t.Name.getId(), this);
}

void GBuildingNode::recalculateIncomeBonus() {
    m_bonusGivers.clear();
    std::vector<economy::GBonusOffer> offers;
    std::vector<GBuildingNode*> givers;
    const Rect own = getOwnRect();
    if (m_levelScene) {
        // Every building in the scene whose serve rect overlaps this lot's own rect makes an
        // offer, and the loop does not skip this lot itself. Each offer's size depends on whether
        // the giver runs a process or has a problem.
        for (const CRefPtr<GBuildingNode>& giver : m_levelScene->getBuildings()) {
            const GBuildingConfig* type = giver->m_currentType.get();
            if (economy::hasNoServeArea(type) || !overlaps(giver->getServeRect(type), own)) continue;
            economy::GBonusOffer offer;
            offer.typeName = type->Name.getId();
            offer.bonus = type->getServeAreaIncomeBonus(giver->m_processKind != BuildingProcessNone,
                                                        giver->m_problemState != 0);
            offers.push_back(offer);
            givers.push_back(giver.get());
        }
    }
    std::vector<size_t> counted;
    m_incomeBonus = economy::sumBonusOffers(offers, &counted);
    // sumBonusOffers reports which offers it counted, by index; the same index in givers names the
    // building kept as a bonus giver.
    for (size_t index : counted) m_bonusGivers.push_back(givers[index]);
    // Without a scene, only the level bonus of the lot's own type remains.
    m_incomeBonus += levelBonusFor(*m_currentType);
    m_view.updateSmile();
}

f32 GBuildingNode::levelBonusFor(const GBuildingConfig& t) const {
    economy::GLotPlace place;
    place.lotName = getNameId();
    place.luckiness = m_luckiness;
    // The level bonus depends on this lot's name id and luckiness as well as the type.
    return economy::levelBonusOf(m_configuration.get(), place, t);
}

f32 GBuildingNode::getIncome(const GBuildingConfig* type) const {
    if (!type) {
        type = m_currentType.get();
        if (m_processKind != BuildingProcessNone &&
            traitsOf(type->Type).earnsPreviousTypeDuringWork) {
            type = m_previousType.get();
            if (!type) return 0.0f;
        }
    }
    // Another type than the lot's own earns the bonuses the level gives that type (an aqua park
    // none of the aqua parks' own, a station building the station bonus of its type): the
    // income a type's card shows for the lot is the one it earns there once built.
    f32 bonus = m_incomeBonus;
    // m_incomeBonus already holds the current type's level bonus, so it is swapped out: a bonus of
    // 0.3 that holds 0.1 from the current type becomes 0.45 for a type given 0.25.
    if (type != m_currentType.get()) bonus += levelBonusFor(*type) - levelBonusFor(*m_currentType);
    return economy::incomeOf(*type, countServedGuests(type), bonus);
}

f32 GBuildingNode::getBoostIncome() const {
    s32 boosts = 0;
    for (const GBuildingFeatureState& f : m_features)
        if (f.state == GBuildingFeatureState::Active && f.boostsIncome) ++boosts;
    // Only Active features that boost income count; with none, no guests are counted.
    if (boosts == 0) return 0.0f;
    return economy::boostIncomeOf(boosts, countServedGuests(nullptr),
                                  m_currentType->ServeBoostedIncome);
}

stringw GBuildingNode::formatIncomeText(const GBuildingConfig* type) const {
    // Base and boost income are added before rounding, then grouped with commas.
    return groupDigits(roundAmount(getIncome(type) + getBoostIncome()), L',');
}

// The paid variants return 0 unless isWorking holds.
f32 GBuildingNode::getPaidIncome() const { return isWorking() ? getIncome() : 0.0f; }

f32 GBuildingNode::getPaidBoostIncome() const { return isWorking() ? getBoostIncome() : 0.0f; }

s32 GBuildingNode::countGuestsServedNow() const {
    return isWorking() ? countServedGuests(nullptr) : 0;
}

// ---- Sale and offers ----

f32 GBuildingNode::drawTime(const void* range) const {
    // range must point to an SLevelRange; a float between its Min and Max is drawn.
    const auto* r = static_cast<const SLevelRange*>(range);
    return CRandom::instance().nextFloatRange(r->Min, r->Max);
}

void GBuildingNode::setForSale(bool forSale) {
    m_forSale = forSale;
    // The tag is refreshed both on and off; turning the sale off stops here without touching the
    // timer.
    m_view.showForSaleTag(forSale, roundAmount(getPrice()));
    if (!forSale || !m_configuration) return;
    playGameCue(GSoundCueIds::get().ForSale);
    const GLevelConfiguration& level = *m_configuration;
    // An owned lot waits a drawn time for a buyer's offer. An unowned lot gets a drawn sale time
    // and a visible sale clock. Any old offer is hidden either way.
    if (m_owned) {
        m_saleTotal = static_cast<s32>(drawTime(&level.BuildingsBuyRequestTime));
        m_saleElapsed = 0;
    } else {
        m_saleTotal = static_cast<s32>(drawTime(&level.BuildingsSellTime));
        m_saleElapsed = 0;
        m_view.startSaleClock();
    }
    showBuyOffer(false);
}

void GBuildingNode::showBuyOffer(bool offer) {
    m_hasOffer = offer;
    m_view.showBuyOffer(offer);
}

void GBuildingNode::restartBuyOfferTimer() {
    // Without a configuration, the old total is kept and only the elapsed time is reset.
    if (m_configuration)
        m_saleTotal = static_cast<s32>(drawTime(&m_configuration->BuildingsBuyRequestTime));
    m_saleElapsed = 0;
    showBuyOffer(false);
    m_view.setPriceText(roundAmount(getPrice()));
    notifyChanged();
}

void GBuildingNode::advanceOfferTimer(s32 ms) {
    m_saleElapsed += ms;
    s32 amount = 0;
    // A total of 0 or below counts as already run out (1).
    const f32 fraction = m_saleTotal > 0 ? static_cast<f32>(m_saleElapsed) / m_saleTotal : 1.0f;
    // While the timer runs on a lot for sale, the shown amount is the price, or the offer while
    // one is shown. The matching clock shows the share of time used.
    if (m_saleElapsed <= m_saleTotal && m_forSale) {
        if (m_owned && !m_hasOffer) {
            amount = roundAmount(getPrice());
        } else if (m_owned) {
            m_view.showOfferClock(fraction);
            amount = getOfferAmount();
        } else {
            m_view.showSaleClock(fraction);
            amount = roundAmount(getPrice());
        }
    }
    // The timer wraps even when the lot is not for sale.
    if (m_saleElapsed > m_saleTotal) {
        m_saleElapsed = 0;
        if (m_forSale) {
            if (m_owned) {
                if (m_configuration) {
                    const GLevelConfiguration& level = *m_configuration;
                    // An expired offer falls back to the price and a new wait for the next offer.
                    // Otherwise a new multiplier is drawn, the offer is shown, and the buyer waits
                    // a drawn time.
                    if (m_hasOffer) {
                        amount = roundAmount(getPrice());
                        m_saleTotal = static_cast<s32>(drawTime(&level.BuildingsBuyRequestTime));
                        showBuyOffer(false);
                    } else {
                        m_offerMultiplier = drawTime(&level.BuildingsBuyRequestPriceMultiplier);
                        amount = getOfferAmount();
                        m_saleTotal =
                            static_cast<s32>(drawTime(&level.BuildingsBuyRequestTimeWaiting));
                        showBuyOffer(true);
                    }
                    notifyChanged();
                }
            } else {
                // An unowned lot whose sale time runs out is taken off sale.
                setForSale(false);
                notifyChanged();
            }
        }
    }
    // An amount of 0 (not for sale, or a price rounding to 0) leaves the price text unchanged.
    if (amount >= 1) m_view.setPriceText(amount);
}

// ---- Features ----

bool GBuildingNode::isFeatureUnlocked(s32 index) const {
    if (index < 0 || index >= static_cast<s32>(m_currentType->Features.size())) return false;
    // Needs an index within the type's features and a level scene that allows it.
    return m_levelScene && m_levelScene->isFeatureAllowed(m_currentType->Name.getId(), index);
}

s32 GBuildingNode::getFeatureState(s32 index) const {
    // An out-of-range index reads as Recharging, so callers treat it as not usable.
    if (index < 0 || index >= static_cast<s32>(m_features.size()))
        return GBuildingFeatureState::Recharging;
    return m_features[static_cast<size_t>(index)].state;
}

f32 GBuildingNode::getFeatureProgress(s32 index) const {
    if (index < 0 || index >= static_cast<s32>(m_features.size()) ||
        index >= static_cast<s32>(m_currentType->Features.size()))
        return 1.0f;
    const GBuildingFeatureState& f = m_features[static_cast<size_t>(index)];
    const GBuildingFeature& feature = m_currentType->Features[static_cast<u32>(index)];
    // Active counts down and Recharging counts up: 2000 ms left of an 8000 ms run gives 0.25, and
    // 1500 ms left of a 6000 ms recharge gives 0.75.
    if (f.state == GBuildingFeatureState::Active)
        return feature.DurationTime > 0 ? static_cast<f32>(f.remaining) / feature.DurationTime
                                        : 0.0f;
    if (f.state == GBuildingFeatureState::Recharging)
        return feature.RechargeTime > 0
                   ? 1.0f - static_cast<f32>(f.remaining) / feature.RechargeTime
                   : 0.0f;
    return 1.0f;
}

void GBuildingNode::startFeature(s32 index) {
    if (index < 0 || index >= static_cast<s32>(m_features.size()) ||
        index >= static_cast<s32>(m_currentType->Features.size()))
        return;
    GBuildingFeatureState& f = m_features[static_cast<size_t>(index)];
    // Only a Ready feature starts.
    if (f.state != GBuildingFeatureState::Ready) return;
    const GBuildingFeature& feature = m_currentType->Features[static_cast<u32>(index)];
    f.state = GBuildingFeatureState::Active;
    f.remaining = feature.DurationTime;
    f.boostsIncome = containsName(feature.FeatureTypes, nameIdOf("BoostIncome"));
    // The first income payment comes after a quarter of the run, later ones every third (see
    // advanceFeatures). A 12000 ms run pays after 3000 ms, then every 4000 ms.
    if (f.boostsIncome) f.incomeTick = feature.DurationTime / 4;
    m_view.showFeatureRunning(index, false);
    m_view.showFeatureIconState(index, "Active");
}

void GBuildingNode::advanceFeatures(s32 ms) {
    // Features freeze while the lot is not working, so neither runs nor recharges advance.
    if (!isWorking()) return;
    CRefPtr<GBuildingNode> self(this);
    const s32 count = std::min(static_cast<s32>(m_features.size()),
                               static_cast<s32>(m_currentType->Features.size()));
    for (s32 i = 0; i < count && i < static_cast<s32>(m_features.size()); ++i) {
        GBuildingFeatureState& f = m_features[static_cast<size_t>(i)];
        if (f.state == GBuildingFeatureState::Ready) continue;
        const GBuildingFeature& feature = m_currentType->Features[static_cast<u32>(i)];
        // Worked out again for each feature on every tick: 40 guests at ServeBoostedIncome 50 give
        // 500.
        const f32 payment = static_cast<f32>(countServedGuests(nullptr)) *
                            m_currentType->ServeBoostedIncome * 0.25f;
        if (f.state == GBuildingFeatureState::Active && f.boostsIncome) {
            f.incomeTick -= ms;
            // A payment is due once the tick goes below zero, and the tick is then reset.
            if (f.incomeTick < 0) {
                f.incomeTick = feature.DurationTime / 3;
                postToLevel(makeEvent<GEventBuildingIncome>(this, payment).get());
            }
        }
        f32 charge = getFeatureProgress(i);
        f.remaining -= ms;
        if (f.remaining > 0) {
            charge = getFeatureProgress(i);
        } else {
            f.remaining = 0;
            // A finished run becomes a full recharge and pays a boosted feature once more. A
            // finished recharge makes the feature Ready and reports a process end to the level.
            if (f.state == GBuildingFeatureState::Active) {
                const bool boosted = f.boostsIncome;
                f.state = GBuildingFeatureState::Recharging;
                f.remaining = feature.RechargeTime;
                charge = 0.0f;
                m_view.showFeatureRunning(i, true);
                stopStateSound();
                m_view.showFeatureIconState(i, "Recharging");
                if (boosted) postToLevel(makeEvent<GEventBuildingIncome>(this, payment).get());
                // A feature that runs with a process of its own is reported by that process.
                if (m_processKind != BuildingProcessFeature)
                    postToLevel(makeEvent<GEventBuildingFeatureUsed>(this, i).get());
            } else {
                f.state = GBuildingFeatureState::Ready;
                charge = 1.0f;
                m_view.showFeatureIconState(i, "Ready");
                postToLevel(makeEvent<GEventBuildingProcessEnded>(this).get());
            }
        }
        if (i < static_cast<s32>(m_features.size())) m_view.showFeatureCharge(i, charge);
    }
}

// The update always returns true. A paused level advances nothing, the money-letter and
// maintenance counters included.
bool GBuildingNode::update(u32 elapsedMs) {
    // A lot the level has not linked yet has no level to run in.
    if (!m_levelScene || !m_configuration) return true;
    if (m_levelScene->isPaused()) return true;
    CRefPtr<GBuildingNode> self(this);
    // elapsedMs is cast to s32, and that value is added to both counters and passed to both
    // timers.
    const s32 ms = static_cast<s32>(elapsedMs);
    m_msSinceMoneyLetter += ms;
    m_msSinceMaintenance += ms;
    advanceOfferTimer(ms);
    advanceFeatures(ms);
    return true;
}

}  // namespace brasquel
