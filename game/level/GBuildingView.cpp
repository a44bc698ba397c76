/*
 * Keeps the on-screen parts of one building lot in step with the lot's state. It finds or clones
 * the parts from the scene's template collection and then shows, hides, moves, tints or animates
 * them when the lot calls in. findParts fills the part members, and the other methods skip any
 * part that is still missing. Methods such as showStars and updateFeatureIcons dereference the
 * lot's current type, so the lot must have one. Countdown clocks and feature icons are drawn by
 * resizing or rotating children picked by their index, so the child order in those templates is
 * part of the contract.
 */
#include "game/level/GBuildingView.h"

#include <algorithm>
#include <cmath>

#include "engine/content/CResource.h"
#include "engine/content/IContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/nodes/NodeResources.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/scene/animation/Animator.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GMoneyText.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelSceneSupport.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GEllipseSectorNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelEconomy.h"

namespace brasquel {

using namespace oskel;

namespace {

// Serve area sizes are rounded to whole cells of this many units.
constexpr f32 ServeAreaGrid = 40.0f;
// Absolute Z of the serve area; its local Z subtracts the lot's own Z.
constexpr f32 ServeAreaDepth = -500.0f;
constexpr u32 Opaque = 0xFFFFFFFFu;
constexpr u32 Translucent = 0xCCFFFFFFu;
constexpr u32 ClockGreen = 0xFF00FF00u;
constexpr u32 ClockYellow = 0xFFFFFF00u;
constexpr u32 ClockRed = 0xFFFF0000u;
// Past this fraction of the elapsed time, the clock's dial enters the Alert state.
constexpr f32 ClockAlertFraction = 0.75f;
// Angle in degrees at which the dial's colour ramp switches from green-to-yellow to yellow-to-red.
constexpr s32 ClockHalfTurn = 180;
constexpr s32 FeatureIconMinimumCut = 3;
constexpr f32 FeatureIconCutRange = 20.0f;
// Bonus in percent from which the smile turns green.
constexpr f32 GreenSmileBonus = 15.0f;

// Joins the parts into a state name and returns its id: ("Feature", 2, "Stop") gives the id of
// Feature2Stop.
s32 numberedState(const char* prefix, s32 number, const char* suffix = "") {
    stringc name(prefix);
    name += stringc(number);
    name += suffix;
    return CNameId(name).getId();
}


// Gives null unless the node is of the kind, and the static_casts made later rely on this check.
BaseNode* asKind(BaseNode* node, s32 kind) { return node && node->isKindOf(kind) ? node : nullptr; }

// Component-wise blend of two ARGB colours.
u32 blendColor(u32 from, u32 to, f32 t) {
    // Clamping matters at the seam of the clock ramp. For example, fraction 0.501 rounds to angle
    // 180 and still takes the first branch, with t 1.002, which is clamped to 1.
    t = std::clamp(t, 0.0f, 1.0f);
    u32 result = 0;
    // Each of the four bytes is interpolated on its own and truncated: halfway from 0x00 to 0xFF
    // gives 127.
    for (u32 shift = 0; shift < 32; shift += 8) {
        const f32 a = static_cast<f32>((from >> shift) & 0xFFu);
        const f32 b = static_cast<f32>((to >> shift) & 0xFFu);
        const u32 c = static_cast<u32>(a + (b - a) * t);
        result |= (std::min(c, 255u) & 0xFFu) << shift;
    }
    return result;
}

// Money text for the amount, formatted with the game's dictionary, or with none when the services
// are missing.
stringw priceText(s32 amount) {
    IGameServices* services = IGameServices::get();
    return moneyText(services ? services->getTextDictionary() : nullptr, amount);
}

}  // namespace

// ---- Template and parts ----

BaseNode* GBuildingView::makePart(const char* templateName, BaseNode* parent) {
    // The template is looked up in the lot's scene manager; no manager, no template or no parent
    // gives null.
    SceneManager* manager = m_lot.getSceneManager();
    TemplateCollectionNode* templates = manager ? manager->getTemplateCollection() : nullptr;
    BaseNode* source = templates ? templates->findTemplate(nameIdOf(templateName)) : nullptr;
    if (!source || !parent) return nullptr;
    BaseNode* part = source->clone(parent, manager);
    if (!part) return nullptr;
    part->setInternal(true);
    part->updateAbsoluteTransform();
    part->updateAbsoluteColor();
    return part;
}

void GBuildingView::enterTemplateStates() {
    // The Setting state numbered by the level's setting index is entered only when there is a
    // level configuration; Done is entered in every case, after it.
    if (const GLevelConfiguration* level = m_lot.getLevelConfiguration())
        m_lot.setState(numberedState("Setting", level->SettingIndex));
    m_lot.setState(nameIdOf("Done"));
}

void GBuildingView::findParts() {
    ControlNode* instance = m_lot.getTemplateInstance();
    const GLevelConfiguration* level = m_lot.getLevelConfiguration();

    // The smile: the lot's own, the template's, or one made into the template instance.
    m_smileIcon = nullptr;
    // The lot's own children are searched first, then the template instance, and only then is a
    // new smile cloned into the instance; a found node that is not text is dropped.
    BaseNode* smile = m_lot.findChildByName("SmileIcon", 1);
    if (!smile && instance) smile = instance->findChildByName("SmileIcon", 1);
    if (!smile && instance) smile = makePart("SmileIcon", instance);
    smile = asKind(smile, NodeTypeText);
    if (smile) {
        // The home position is recorded even when the smile stays hidden, because
        // arrangeSmileAndWorkers needs it. Without luckiness m_smileIcon stays null, so
        // updateSmile does nothing.
        m_smileHome = smile->getPosition();
        if (level && level->IsBuildingPlaceLuckinessOn)
            hold(m_smileIcon, smile);
        else
            smile->setVisible(false);
    }

    // Parts cloned onto the lot itself are made once and kept across calls, while parts living in
    // the template instance are looked up again on each call.
    if (!m_phoneIcon) {
        hold(m_phoneIcon, makePart("PhoneIcon", &m_lot));
        if (m_phoneIcon) m_phoneIcon->setVisible(false);
    }
    if (!m_forSaleNode) {
        BaseNode* tag = m_lot.findChildByName("ForSaleNode", 1);
        if (!tag) tag = makePart("ForSaleNode", &m_lot);
        hold(m_forSaleNode, tag);
        if (tag) {
            tag->setVisible(false);
            hold(m_priceText, asKind(tag->findChildByName("PriceText", 1), NodeTypeText));
        }
    }

    hold(m_selector, instance ? instance->findChildByName("Selector", 1) : nullptr);
    // If the lot is already focused, the newly found selector goes to Focus and the instance is
    // made opaque, which undoes a translucent preview tint.
    if (m_selector && m_lot.isFocused()) {
        levelscene::enterState(m_selector.get(), nameIdOf("Focus"));
        instance->setTintColor(Opaque);
    }

    if (!m_serveArea) {
        hold(m_serveArea, makePart("ServeArea", &m_lot));
        if (m_serveArea) m_serveArea->setVisible(false);
    }

    m_starIcons = nullptr;
    m_stars.clear();
    // Stars exist only when the level has building levels on. m_stars keeps only the sprite
    // children, in child order, so star number k+1 is m_stars[k].
    if (level && level->IsBuildingLevelOn && instance) {
        hold(m_starIcons, instance->findChildByName("StarIcons", 1));
        if (m_starIcons) {
            m_starIcons->setVisible(true);
            for (BaseNode* child : m_starIcons->getChildren())
                if (child->isKindOf(NodeTypeSprite)) m_stars.emplace_back(child);
        }
    }

    m_workersText = nullptr;
    BaseNode* workers = m_lot.findChildByName("WorkersText", 1);
    if (!workers && instance) workers = instance->findChildByName("WorkersText", 1);
    if (!workers && instance) workers = makePart("WorkersText", instance);
    workers = asKind(workers, NodeTypeText);
    if (workers) {
        hold(m_workersText, workers);
        m_workersTextHome = workers->getPosition();
        workers->setVisible(false);
    }

    // The two cloned positions are the feature icons' homes; updateFeatureIcons centres a lone
    // icon between them.
    if (!m_feature1Icon) {
        hold(m_feature1Icon, makePart("Feature1Icon", &m_lot));
        if (m_feature1Icon) {
            m_feature1Home = m_feature1Icon->getPosition();
            m_feature1Icon->setVisible(false);
        }
    }
    if (!m_feature2Icon) {
        hold(m_feature2Icon, makePart("Feature2Icon", &m_lot));
        if (m_feature2Icon) {
            m_feature2Home = m_feature2Icon->getPosition();
            m_feature2Icon->setVisible(false);
        }
    }
    if (!m_moneyBurst) {
        hold(m_moneyBurst, makePart("MoneyBurst", &m_lot));
        if (m_moneyBurst) m_moneyBurst->setVisible(false);
    }
}

void GBuildingView::showOwnership(bool owned) {
    // The lot's tint is reset on every call; the instance is made opaque only for an owned lot, so
    // a lot that is not owned keeps whatever tint its instance has.
    m_lot.setTintColor(Opaque);
    if (owned) {
        m_lot.setState(nameIdOf("Owned"));
        if (ControlNode* instance = m_lot.getTemplateInstance()) instance->setTintColor(Opaque);
    } else {
        m_lot.setState(nameIdOf("NotOwned"));
    }
}

// ---- Stars, smile, workers, icons ----

void GBuildingView::showStars(s32 level, s32 hiddenStar) {
    if (!m_starIcons) return;
    const GBuildingConfig* current = m_lot.getCurrentType();
    // -1 asks for the lot's own level. During a construction the previous type's level is used (0
    // without a previous type) instead of the current type's.
    if (level == -1) {
        if (m_lot.getProcessKind() == BuildingProcessConstruction)
            level = m_lot.getPreviousType() ? m_lot.getPreviousType()->Level : 0;
        else
            level = current->Level;
    }
    // The stars are hidden for a lot the player does not own, at level 0, or for a type whose
    // traits show no stars.
    if (!m_lot.isOwnedByThePlayer() || level == 0 || !traitsOf(current->Type).showsStars) {
        m_starIcons->setVisible(false);
        return;
    }
    m_starIcons->setVisible(true);
    IContentManager* content = m_lot.getContentManager();
    for (size_t k = 0; k < m_stars.size(); ++k) {
        const s32 number = static_cast<s32>(k) + 1;
        auto* star = static_cast<SpriteNode*>(m_stars[k].get());
        // hiddenStar counts from 1, so 0 or any number out of range hides none.
        if (number == hiddenStar) {
            star->setVisible(false);
            continue;
        }
        star->setVisible(true);
        // Stars numbered below the level are filled: at level 3 stars 1 and 2 are filled and the
        // rest are empty.
        const char* image = number < level ? "levels/common/Stars/FilledStar.png"
                                           : "levels/common/Stars/EmptyStar.png";
        // Without a content manager each star still gets its visibility but keeps its old image.
        if (!content) continue;
        CRefPtr<CResource> picture = CRefPtr<CResource>::fromRaw(
            content->getContentByPath(TypeCodeAtlasTexture, image, false));
        // A resource that is not an atlas texture leaves the star's image unchanged.
        if (auto* atlas = dynamic_cast<CAtlasTexture*>(picture.get())) star->setAtlasTexture(atlas);
    }
}

vector3df GBuildingView::getStarPosition() const {
    // Index Level - 2 is the last star showStars fills: at level 3 that is star 2, index 1.
    const s32 index = m_lot.getCurrentType()->Level - 2;
    if (!m_starIcons || index < 0 || index >= static_cast<s32>(m_stars.size()))
        return vector3df(0.0f, 0.0f, 0.0f);
    const BaseNode* star = m_stars[static_cast<size_t>(index)].get();
    // Sum of the lot's, the star row's and the star's own positions, moved by half the star's
    // bounds and truncated to whole units.
    vector3df p = m_lot.getPosition() + m_starIcons->getPosition() + star->getPosition();
    p.X = std::trunc(p.X + star->getBounds().X * 0.5f);
    p.Y = std::trunc(p.Y + star->getBounds().Y * 0.5f);
    return p;
}

void GBuildingView::showWorkersCount(s32 count) {
    if (m_workersText) {
        // Shown as "x" and the count, for example x3; zero or less hides the text.
        if (count > 0) {
            stringw text(L"x");
            text += stringw(count);
            static_cast<TextNode*>(m_workersText.get())->setText(text);
            m_workersText->setVisible(true);
        } else {
            m_workersText->setVisible(false);
        }
    }
    // The smile and the workers text share a spot, and the feature icons hide while the workers
    // text shows, so both are redone after any change.
    arrangeSmileAndWorkers();
    updateFeatureIcons();
}

void GBuildingView::updateSmile() {
    if (!m_smileIcon) return;
    const f32 bonus = m_lot.getIncomeBonus();
    const GBuildingConfig* previous = m_lot.getPreviousType();
    // The smile is hidden when the bonus is within NoBonus of zero, when the type shows no bonus
    // smile, or during a demolition whose previous type shows none.
    const bool hidden = std::fabs(bonus) <= economy::NoBonus ||
                        !traitsOf(m_lot.getCurrentType()->Type).showsBonusSmile ||
                        (m_lot.getProcessKind() == BuildingProcessDemolition && previous &&
                         !traitsOf(previous->Type).showsBonusSmile);
    if (hidden) {
        m_smileIcon->setVisible(false);
    } else {
        stringw text;
        if (bonus > 0.0f) text += L"+";
        // The bonus is truncated to whole percent, with a plus sign when it is positive: 12.7
        // shows +12% and -3.4 shows -3%.
        text += stringw(static_cast<s32>(bonus));
        text += L"%";
        static_cast<TextNode*>(m_smileIcon.get())->setText(text);
        m_smileIcon->setVisible(true);
        const auto& children = m_smileIcon->getChildren();
        // The first child carries the smile's picture, but only when it is a sprite.
        if (!children.empty() && children.front()->isKindOf(NodeTypeSprite)) {
            // Red below zero, green from 15 up, blue in between: 15.0 is green and 14.9 is blue.
            const char* image = bonus < 0.0f               ? "levels/common/Smiles/Red.png"
                                : bonus >= GreenSmileBonus ? "levels/common/Smiles/Green.png"
                                                           : "levels/common/Smiles/Blue.png";
            if (IContentManager* content = m_lot.getContentManager()) {
                CRefPtr<CResource> picture = CRefPtr<CResource>::fromRaw(
                    content->getContentByPath(TypeCodeAtlasTexture, image, false));
                if (auto* atlas = dynamic_cast<CAtlasTexture*>(picture.get()))
                    static_cast<SpriteNode*>(children.front())->setAtlasTexture(atlas);
            }
        }
    }
    arrangeSmileAndWorkers();
}

void GBuildingView::arrangeSmileAndWorkers() {
    const vector3df zero(0.0f, 0.0f, 0.0f);
    // Nothing moves until both homes are known; a home lying exactly at the origin counts as
    // unknown.
    if (m_smileHome == zero || m_workersTextHome == zero) return;
    const bool smile = m_smileIcon && m_smileIcon->isVisible();
    const bool workers = m_workersText && m_workersText->isVisible();
    if (smile && workers) {
        m_smileIcon->setPosition(m_smileHome);
        m_workersText->setPosition(m_workersTextHome);
    } else if (smile) {
        m_smileIcon->setPosition(m_smileHome);
    } else if (workers) {
        // A lone workers text takes the smile's spot, while a lone smile stays at its own home.
        m_workersText->setPosition(m_smileHome);
    }
}

BaseNode* GBuildingView::getFeatureIcon(s32 index) const {
    if (index == 0) return m_feature1Icon.get();
    if (index == 1) return m_feature2Icon.get();
    return nullptr;
}

void GBuildingView::updateFeatureIcons() {
    const GBuildingConfig* current = m_lot.getCurrentType();
    const s32 count = static_cast<s32>(current->Features.size());
    bool want1 = count > 0 && m_lot.isFeatureUnlocked(0);
    bool want2 = count > 1 && m_lot.isFeatureUnlocked(1);
    // An icon shows only for an unlocked feature that the type has, on an owned, working lot whose
    // traits show feature icons, and never while the workers text is visible.
    if ((m_workersText && m_workersText->isVisible()) || !m_lot.isOwnedByThePlayer() ||
        !m_lot.isWorking() || !traitsOf(current->Type).showsFeatureIcons) {
        want1 = false;
        want2 = false;
    }
    if (m_feature1Icon) m_feature1Icon->setVisible(want1);
    if (m_feature2Icon) m_feature2Icon->setVisible(want2);
    // The midpoint of the two homes is where a single visible icon is placed.
    const vector3df middle = (m_feature1Home + m_feature2Home) * 0.5f;
    if (want1 && want2) {
        if (m_feature1Icon) m_feature1Icon->setPosition(m_feature1Home);
        if (m_feature2Icon) m_feature2Icon->setPosition(m_feature2Home);
    } else if (want1 && m_feature1Icon) {
        m_feature1Icon->setPosition(middle);
    } else if (want2 && m_feature2Icon) {
        m_feature2Icon->setPosition(middle);
    }
}

void GBuildingView::showFeatureRunning(s32 index, bool stop) {
    // Index 0 gives Feature1, and stop appends Stop: index 1 with stop enters Feature2Stop.
    m_lot.setState(numberedState("Feature", index + 1, stop ? "Stop" : ""));
}

void GBuildingView::showFeatureIconState(s32 index, const char* state) {
    if (BaseNode* icon = getFeatureIcon(index)) levelscene::enterState(icon, nameIdOf(state));
}

void GBuildingView::showFeatureCharge(s32 index, f32 fraction) {
    if (BaseNode* icon = getFeatureIcon(index)) setFeatureIconCharge(icon, fraction);
}

void GBuildingView::resetFeatureIcons() {
    for (BaseNode* icon : {m_feature1Icon.get(), m_feature2Icon.get()}) {
        if (!icon) continue;
        // Both icons go back to full charge and the Ready state.
        setFeatureIconCharge(icon, 1.0f);
        levelscene::enterState(icon, nameIdOf("Ready"));
    }
}

void GBuildingView::setFeatureIconCharge(BaseNode* icon, f32 fraction) {
    // The top sprite must be child 0 and the fill sprite child 1; any other layout is left alone.
    if (!icon || icon->getChildCount() < 2) return;
    BaseNode* upper = asKind(icon->getChildren()[0], NodeTypeSprite);
    BaseNode* filled = asKind(icon->getChildren()[1], NodeTypeSprite);
    if (!upper || !filled) return;
    auto* top = static_cast<SpriteNode*>(upper);
    auto* fill = static_cast<SpriteNode*>(filled);
    // At empty charge the top covers the whole icon and the fill is hidden.
    if (fraction <= 0.0f) {
        top->setBounds(FeatureIconWidth, FeatureIconHeight);
        fill->setVisible(false);
        return;
    }
    // The cut height of the top runs from 3 at full charge up to 22 near empty: a half charge
    // gives floor(0.5 * 20) + 3 = 13. The fill takes the remaining height below the cut.
    const f32 d = std::floor((1.0f - fraction) * FeatureIconCutRange) + FeatureIconMinimumCut;
    top->setBounds(FeatureIconWidth, d);
    fill->setVisible(true);
    // The fill starts at the cut and is cropped from the same offset, so the two sprites line up
    // into one image.
    fill->setPosition(vector3df(0.0f, d, 0.01f));
    fill->setBounds(FeatureIconWidth, FeatureIconHeight - d);
    fill->setImagePivotPoint(vector2df(0.0f, d));
    fill->setImageStretchY(SpriteNode::StretchCrop);
    top->setImageStretchY(SpriteNode::StretchCrop);
}

// ---- Sale, offers, problems ----

void GBuildingView::setPriceText(s32 amount) {
    if (m_priceText) static_cast<TextNode*>(m_priceText.get())->setText(priceText(amount));
}

void GBuildingView::showForSaleTag(bool forSale, s32 price) {
    if (!m_forSaleNode) return;
    m_forSaleNode->setVisible(forSale);
    // The price text is set even when the tag is hidden; the clock and its background stay hidden
    // until startSaleClock.
    setPriceText(price);
    if (BaseNode* progress = m_forSaleNode->findChildByName("Progress", 1))
        progress->setVisible(false);
    if (BaseNode* background = m_forSaleNode->findChildByName("Bg", 1))
        background->setVisible(false);
}

void GBuildingView::startSaleClock() {
    if (!m_forSaleNode) return;
    if (BaseNode* progress = m_forSaleNode->findChildByName("Progress", 1)) {
        // The clock restarts empty, in its Normal state, before it is shown.
        setCountdownClock(progress, 0.0f);
        progress->setVisible(true);
        levelscene::enterState(progress, nameIdOf("Normal"));
    }
    if (BaseNode* background = m_forSaleNode->findChildByName("Bg", 1))
        background->setVisible(true);
}

void GBuildingView::showSaleClock(f32 fraction) {
    if (m_forSaleNode) setCountdownClock(m_forSaleNode->findChildByName("Progress", 1), fraction);
}

void GBuildingView::showBuyOffer(bool offer) {
    if (!m_phoneIcon) return;
    m_phoneIcon->setVisible(offer);
    m_phoneIcon->setTintColor(Opaque);
    // The buy request cue and the Active state only happen when the offer is shown; the clock is
    // reset in either case.
    if (offer) {
        playGameCue(GSoundCueIds::get().BuyRequest);
        levelscene::enterState(m_phoneIcon.get(), nameIdOf("Active"));
    }
    if (BaseNode* progress = m_phoneIcon->findChildByName("Progress", 1)) {
        setCountdownClock(progress, 0.0f);
        progress->setVisible(true);
        levelscene::enterState(progress, nameIdOf("Normal"));
    }
}

void GBuildingView::showOfferClock(f32 fraction) {
    if (m_phoneIcon) setCountdownClock(m_phoneIcon->findChildByName("Progress", 1), fraction);
}

void GBuildingView::showProblem(s32 state) {
    // Any earlier problem icon is removed first, so at most one exists at a time.
    if (m_problemIcon) {
        if (BaseNode* parent = m_problemIcon->getParent()) parent->removeChild(m_problemIcon.get());
        m_problemIcon = nullptr;
    }
    const char* icon = nullptr;
    // Broken and ServiceB show the repair icon and Dirty shows the dirt icon; None, Ruin and
    // ServiceA show none.
    if (state == BuildingProblemBroken || state == BuildingProblemServiceB) icon = "RepairIcon";
    if (state == BuildingProblemDirty) icon = "DirtyIcon";
    if (!icon) return;
    hold(m_problemIcon, makePart(icon, &m_lot));
    if (!m_problemIcon) return;
    m_problemIcon->setVisible(true);
    m_problemIcon->setTintColor(Opaque);
    levelscene::enterState(m_problemIcon.get(), nameIdOf("Active"));
}

void GBuildingView::setCountdownClock(BaseNode* clock, f32 fraction) {
    // Child 1 is the dial sector and child 2 is the hand; a clock with fewer than three children
    // is left untouched.
    if (!clock || clock->getChildCount() < 3) return;
    // The fraction becomes whole degrees, rounded: 0.25 gives 90.
    const s32 angle = static_cast<s32>(std::floor(fraction * 360.0f + 0.5f));
    BaseNode* sector = clock->getChildren()[1];
    if (sector->isKindOf(GameNodeTypeEllipseSectorNode)) {
        auto* dial = static_cast<GEllipseSectorNode*>(sector);
        dial->Angle2 = angle;
        // Green to yellow over the first half turn, yellow to red after it: 0.75 gives angle 270
        // and an even blend of yellow and red.
        dial->FillColor = angle <= ClockHalfTurn
                              ? blendColor(ClockGreen, ClockYellow, fraction * 2.0f)
                              : blendColor(ClockYellow, ClockRed, (fraction - 0.5f) * 2.0f);
        const s32 alert = nameIdOf("Alert");
        Animator* running = dial->getRunningAnimator();
        const bool alerting = running && running->getState() == alert;
        // The end cue plays when Alert is entered; Alert is entered again only while no Alert
        // animator is running.
        if (fraction > ClockAlertFraction && !alerting) {
            playGameCue(GSoundCueIds::get().TimedActionEnd);
            levelscene::enterState(dial, alert);
        }
    }
    BaseNode* hand = clock->getChildren()[2];
    // The hand follows the angle on every call, even when child 1 is not a sector.
    hand->setRotation(vector3df(0.0f, 0.0f, static_cast<f32>(angle)));
}

// ---- Preview, serve area, highlight ----

void GBuildingView::showServeArea(const GBuildingConfig* type) {
    // A null type hides the area.
    if (!type) {
        if (m_serveArea) m_serveArea->setVisible(false);
        return;
    }
    // Types with a serve-area income bonus highlight in the bonus colour, and the others in the
    // guests colour.
    auto colourOf = [](const GBuildingConfig* t) {
        return t->ServeAreaIncomeBonus > 0.0f ? HighlightBonus : HighlightGuests;
    };
    // A built type whose traits show served lots draws no area. It highlights the lots serving it
    // (those with a serve area) and the lots giving it a bonus.
    if (type->Level > 0 && traitsOf(type->Type).showsServedLots) {
        for (auto& entry : m_lot.getServingBuildings()) {
            GBuildingNode* lot = entry.second;
            if (!economy::hasNoServeArea(lot->getCurrentType()))
                lot->getView().setHighlightColor(colourOf(lot->getCurrentType()));
        }
        for (GBuildingNode* lot : m_lot.getBonusGivers())
            lot->getView().setHighlightColor(colourOf(lot->getCurrentType()));
        return;
    }
    GBuildingNode::Rect serve = m_lot.getServeRect(type);
    // The rectangle is clipped to the level's lots area. The last two lines stop it from turning
    // inside out when it lies wholly outside, leaving it with zero size instead.
    if (GGameLevelScene* levelScene = m_lot.getLevelScene()) {
        const GBuildingNode::Rect& bounds = levelScene->getLotsArea();
        serve.UpperLeftCorner.X = std::max(serve.UpperLeftCorner.X, bounds.UpperLeftCorner.X);
        serve.UpperLeftCorner.Y = std::max(serve.UpperLeftCorner.Y, bounds.UpperLeftCorner.Y);
        serve.LowerRightCorner.X = std::min(serve.LowerRightCorner.X, bounds.LowerRightCorner.X);
        serve.LowerRightCorner.Y = std::min(serve.LowerRightCorner.Y, bounds.LowerRightCorner.Y);
        serve.LowerRightCorner.X = std::max(serve.LowerRightCorner.X, serve.UpperLeftCorner.X);
        serve.LowerRightCorner.Y = std::max(serve.LowerRightCorner.Y, serve.UpperLeftCorner.Y);
    }
    // Only a rectangle with both zero width and zero height hides the area.
    if (serve.getWidth() == 0 && serve.getHeight() == 0) {
        if (m_serveArea) m_serveArea->setVisible(false);
        return;
    }
    const std::vector<GBuildingNode*> served = m_lot.collectServedBuildings(type);
    const vector3df& at = m_lot.getPosition();
    // The span starts at the lot's position and grows to take in every served lot's box, with
    // either sign of bounds.
    f32 left = at.X, top = at.Y, right = at.X, bottom = at.Y;
    for (const GBuildingNode* lot : served) {
        const vector3df& p = lot->getPosition();
        const vector3df& b = lot->getBounds();
        left = std::min({left, p.X, p.X + b.X});
        right = std::max({right, p.X, p.X + b.X});
        top = std::min({top, p.Y, p.Y + b.Y});
        bottom = std::max({bottom, p.Y, p.Y + b.Y});
    }
    // The width rounds to the nearest cell and the height gets one extra cell: a span of 90 by 90
    // gives width 80 and height 120.
    const f32 width = std::floor((right - left) / ServeAreaGrid + 0.5f) * ServeAreaGrid;
    const f32 height = (std::floor((bottom - top) / ServeAreaGrid + 0.5f) + 1.0f) * ServeAreaGrid;
    if (m_serveArea) {
        // Centred on the span, in the lot's local space.
        m_serveArea->setPosition(vector3df((left + right) * 0.5f - at.X,
                                           (top + bottom) * 0.5f - at.Y, ServeAreaDepth - at.Z));
        m_serveArea->setBounds(width, height);
        m_serveArea->setPivotPoint(vector2df(width / 2.0f, height / 2.0f));
        m_serveArea->setVisible(true);
        const s32 state = type->ServeAreaIncomeBonus > 0.0f ? nameIdOf("Blue") : nameIdOf("Green");
        Animator* running = m_serveArea->getRunningAnimator();
        // The state is entered only when it differs from the running animator's, so redrawing the
        // area does not restart its animation.
        if (!running || running->getState() != state) levelscene::enterState(m_serveArea.get(), state);
    }
    for (GBuildingNode* lot : served) {
        // Lots with an action or a problem are skipped, and so are built lots without guests and
        // lots that another lot already serves for this type.
        if (lot->getProcessKind() != BuildingProcessNone || lot->getProblemState() != 0) continue;
        const GBuildingConfig* t = lot->getCurrentType();
        if (t->getGuestsCount(m_lot.getLevelConfiguration()) == 0 && t->Level != 0) continue;
        GBuildingNode* serving = lot->getServingBuilding(type->Name.getId());
        if (serving && serving != &m_lot) continue;
        lot->getView().setHighlightColor(colourOf(type));
    }
}

bool GBuildingView::isPassedOverByHighlight(const BaseNode* child) {
    static const char* const excluded[] = {
        "Selector",  "RepairIcon", "DirtyIcon", "UnfinishedIcon", "PhoneIcon",    "ForSaleNode",
        "ServeArea", "SmileIcon",  "StarIcons", "WorkersText",    "Feature1Icon", "Feature2Icon"};
    // Only sprites are tinted; other nodes and the named overlay parts are passed over.
    if (!child || !child->isKindOf(NodeTypeSprite)) return true;
    for (const char* name : excluded)
        if (child->getNameId() == nameIdOf(name)) return true;
    return false;
}

void GBuildingView::setHighlightColor(u32 color) {
    auto tint = [&](BaseNode* parent) {
        for (BaseNode* child : parent->getChildren()) {
            if (isPassedOverByHighlight(child)) continue;
            // The cast is sound, because isPassedOverByHighlight has already rejected every child
            // that is not a sprite.
            static_cast<SpriteNode*>(child)->setBlendType(SpriteNode::BlendAdditive);
            child->setTintColor(color);
        }
    };
    tint(&m_lot);
    ControlNode* instance = m_lot.getTemplateInstance();
    // The instance's children are tinted only when its alpha byte is full, so a translucent
    // preview keeps its look.
    if (instance && (instance->getTintColor() >> 24) == 0xFFu) tint(instance);
}

void GBuildingView::previewBuilding(GBuildingConfig* type) {
    const GBuildingConfig* current = m_lot.getCurrentType();
    if (type) {
        // A preview is only for an empty place at level 0; asking again for the template already
        // shown does nothing.
        if (current->Level != 0 || m_lot.getTemplateName() == type->Name.getId()) return;
        m_lot.setTemplateName(type->Name.getId());
        if (ControlNode* instance = m_lot.getTemplateInstance())
            instance->setTintColor(Translucent);
        if (traitsOf(type->Type).previewShowsServers) showServeArea(type);
        return;
    }
    // With no type, the lot returns to its own type's template, made opaque and put back in Focus
    // if it is focused.
    const s32 own = current->Name.getId();
    if (m_lot.getTemplateName() == own) return;
    m_lot.setTemplateName(own);
    if (ControlNode* instance = m_lot.getTemplateInstance()) instance->setTintColor(Opaque);
    if (m_lot.isFocused()) m_lot.setState(ControlNode::visualStates().Focus);
}

}  // namespace brasquel
