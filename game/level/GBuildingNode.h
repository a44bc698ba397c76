#pragma once

#include <rect.h>

#include <map>
#include <vector>

#include "engine/core/CRefPtr.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/scene/ControlNode.h"
#include "game/config/GNodeClass.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/GBuildingView.h"

namespace oskel {
class SoundCue;
}

namespace brasquel {

class GBuildingConfig;
class GGameLevelScene;
class GLevelConfiguration;

// The timer state of one active feature of a lot.
struct GBuildingFeatureState {
    enum EState : oskel::s32 { Ready = 0, Active = 1, Recharging = 2 };
    oskel::s32 state = Ready;
    oskel::s32 remaining = 0;   // ms left of the active or recharging period
    oskel::s32 incomeTick = 0;  // ms to the next boosted-income payment
    bool boostsIncome = false;
};

// One building lot of a level: an empty building place, a building of some type and level, or
// a ruin to restore. It keeps a private copy of its type, its ownership, sale, offer and problem
// state, the running action and its features' timers; the view it owns (GBuildingView) keeps
// its parts on the screen (stars, smile, icons, price tag, serve area, clocks) in step with that
// state, told by the lot whenever it changes. The level scene collects the lots of its
// "Buildings" node and links each to itself and the level's configuration when the level starts;
// until then the lot's update does nothing.
class GBuildingNode : public oskel::ControlNode, public oskel::IUpdateReceiver {
public:
    // The lot's update runs once per this many milliseconds of its scene's clock.
    static constexpr oskel::u32 UpdatePeriodMs = 50;

    using Rect = irr::core::rect<oskel::s32>;

    GBuildingNode(const oskel::CCreationContext& context, oskel::BaseNode* parent = nullptr,
                  oskel::SceneManager* manager = nullptr);
    ~GBuildingNode() override;

    const oskel::CPropertyTable& getPropertyTable() const override;
    BRASQUEL_NODE_CLASS()
    void onLoaded() override {}
    void copyFrom(const oskel::BaseNode* source, oskel::SceneManager* manager) override;
    // A money letter under the lot that has disappeared is removed.
    bool onStateFinished(oskel::CEvent* event) override;
    bool onChildStateFinished(oskel::CEvent* event) override;

    void saveProperties(oskel::CPropertySet* set) const override;
    void loadProperties(const oskel::CPropertySet* set) override;

    void applyTemplate() override;
    void playPressState() override;
    void updateVisualState() override {}
    void onPressedChanged() override {}
    void onEnabledChanged() override {}
    void onHoveredChanged() override;
    void onFocusedChanged() override;
    // Pressed when enabled and hit, without taking the focus.
    bool onMouseLeftDown(oskel::CEvent* event) override;

    // The frame update: sale and feature timers and the two time counters.
    bool update(oskel::u32 elapsedMs) override;

    // ---- The look ----
    GBuildingView& getView() { return m_view; }
    const GBuildingView& getView() const { return m_view; }

    // ---- State ----
    void setOwned(bool owned);
    bool isOwnedByThePlayer() const { return m_owned; }
    // A new private copy of the type becomes the lot's type; with restore the problem and
    // feature states of the last snapshot come back. None is refused (logged).
    void setType(GBuildingConfig* type, bool restoreSnapshot);
    void saveStateSnapshot();
    void setProblemState(oskel::s32 state);
    oskel::s32 getProblemState() const { return m_problemState; }
    void resetSaleState();
    void setProcess(oskel::s32 kind, GBuildingProcess* process);
    // Lets go of the running action without redrawing the lot: for the level's teardown, when
    // the content the icons would look up may already be gone.
    void releaseProcess();
    oskel::s32 getProcessKind() const { return m_processKind; }
    GBuildingProcess* getProcess() const { return m_process; }
    void abortProcess();
    oskel::f32 getProcessProgress() const;
    bool isWorking() const;
    void playStateSound();
    void stopStateSound();
    oskel::CNameId getStateCue() const;
    // A focused lot tells its parents that it changed (a selection event naming it twice).
    void notifyChanged();

    // ---- Economy ----
    oskel::f32 getPrice(const GBuildingConfig* type = nullptr) const;
    oskel::s32 getOfferAmount() const;
    void setLevelConfiguration(GLevelConfiguration* configuration);
    GLevelConfiguration* getLevelConfiguration() const { return m_configuration.get(); }
    void setLuckinessType(oskel::s32 luckiness);
    oskel::s32 getLuckinessType() const { return m_luckiness; }
    void recalculateIncomeBonus();
    // The part of the income bonus the level gives the type on this lot (its place, its type's
    // station bonuses, the aqua parks' bonus, advertising, its luck), in percent.
    oskel::f32 levelBonusFor(const GBuildingConfig& type) const;
    oskel::f32 getIncomeBonus() const { return m_incomeBonus; }
    const std::vector<GBuildingNode*>& getBonusGivers() const { return m_bonusGivers; }
    Rect getServeRect(const GBuildingConfig* type) const;
    Rect getOwnRect() const;
    std::vector<GBuildingNode*> collectServedBuildings(const GBuildingConfig* type) const;
    oskel::s32 countServedGuests(const GBuildingConfig* type) const;
    GBuildingNode* getServingBuilding(oskel::s32 typeName) const;
    // The lots serving this one, by the name of their type.
    const std::map<oskel::s32, GBuildingNode*>& getServingBuildings() const {
        return m_servingBuildings;
    }
    void setServingBuilding(oskel::s32 typeName, GBuildingNode* lot);
    void claimService();
    oskel::f32 getIncome(const GBuildingConfig* type = nullptr) const;
    oskel::f32 getBoostIncome() const;
    oskel::stringw formatIncomeText(const GBuildingConfig* type = nullptr) const;
    // What the level pays the lot now: a day's income while it works, the boosted income its
    // running features pay meanwhile and the guests it serves for it; none of them while it does
    // not work (being built, upgraded, repaired or restored, broken, dirty, a ruin, for sale,
    // another owner's). The level's daily income is the sum of the first.
    oskel::f32 getPaidIncome() const;
    oskel::f32 getPaidBoostIncome() const;
    oskel::s32 countGuestsServedNow() const;

    // ---- Sale and offers ----
    void setForSale(bool forSale);
    bool isForSale() const { return m_forSale; }
    void showBuyOffer(bool offer);
    bool hasBuyOffer() const { return m_hasOffer; }
    void restartBuyOfferTimer();
    void advanceOfferTimer(oskel::s32 ms);
    oskel::s32 getSaleTimerTotal() const { return m_saleTotal; }
    oskel::s32 getSaleTimerElapsed() const { return m_saleElapsed; }
    oskel::f32 getOfferPriceMultiplier() const { return m_offerMultiplier; }

    // ---- Features ----
    bool isFeatureUnlocked(oskel::s32 index) const;
    oskel::s32 getFeatureState(oskel::s32 index) const;
    oskel::f32 getFeatureProgress(oskel::s32 index) const;
    void startFeature(oskel::s32 index);
    void advanceFeatures(oskel::s32 ms);
    const std::vector<GBuildingFeatureState>& getFeatureStates() const { return m_features; }

    // ---- Links ----
    void setLevelScene(GGameLevelScene* scene) { m_levelScene = scene; }
    GGameLevelScene* getLevelScene() const { return m_levelScene; }
    GBuildingConfig* getCurrentType() const { return m_currentType.get(); }
    GBuildingConfig* getPreviousType() const { return m_previousType.get(); }
    oskel::s32 getMsSinceMoneyLetter() const { return m_msSinceMoneyLetter; }
    void setMsSinceMoneyLetter(oskel::s32 ms) { m_msSinceMoneyLetter = ms; }
    oskel::s32 getMsSinceMaintenance() const { return m_msSinceMaintenance; }
    void setMsSinceMaintenance(oskel::s32 ms) { m_msSinceMaintenance = ms; }

    oskel::SoundCue* getStateSound() const { return m_stateSound.get(); }

private:
    bool removeFinishedLetter(oskel::BaseNode* node, oskel::s32 state);
    void postToLevel(oskel::CEvent* event);
    const GBuildingConfig* ownType(const GBuildingConfig* type) const;
    bool hasBoostedServeArea(const GBuildingConfig* type) const;
    oskel::f32 drawTime(const void* range) const;

    oskel::s32 m_processKind = BuildingProcessNone;
    GBuildingProcess* m_process = nullptr;
    oskel::CRefPtr<oskel::SoundCue> m_stateSound;
    std::vector<GBuildingFeatureState> m_features;
    std::vector<GBuildingFeatureState> m_savedFeatures;
    bool m_owned = false;
    bool m_forSale = false;
    bool m_hasOffer = false;
    oskel::f32 m_offerMultiplier = 1.0f;
    oskel::s32 m_saleTotal = 0;
    oskel::s32 m_saleElapsed = 0;
    oskel::s32 m_msSinceMoneyLetter = 5000;
    oskel::s32 m_msSinceMaintenance = 10000;
    oskel::s32 m_problemState = BuildingProblemNone;
    oskel::s32 m_savedProblemState = BuildingProblemNone;
    GGameLevelScene* m_levelScene = nullptr;
    oskel::CRefPtr<GLevelConfiguration> m_configuration;
    oskel::CRefPtr<GBuildingConfig> m_currentType;
    oskel::CRefPtr<GBuildingConfig> m_previousType;
    oskel::f32 m_incomeBonus = 0.0f;
    std::vector<GBuildingNode*> m_bonusGivers;
    std::map<oskel::s32, GBuildingNode*> m_servingBuildings;
    oskel::s32 m_luckiness = 0;
    GBuildingView m_view{*this};
};

}  // namespace brasquel
