// Following the running tutorial: the "tutorial" steps of a walk. A step of the tutorial is
// played as its player would: the target comes from the step's actions as the controller read
// them from the step file, and is found by name in the live tree.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/device/IDevice.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/video/IVideoDriver.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/play/GGamePlayScene.h"
#include "game/play/tutorial/GTutorialController.h"
#include "game/scenes/GMapScene.h"
#include "game/scenes/GShopScene.h"
#include "tests/game/autoplay/ShotChecks.h"
#include "tests/game/autoplay/Walk.h"
#include "tests/game/autoplay/WalkRunner.h"

namespace brasquel::autoplay {

using namespace oskel;

namespace {

// An arrow's tip may stand this far outside its target (pixels).
constexpr f32 kTipSlack = 3.0f;
// A click away from the target keeps this far from anything the step allows (pixels).
constexpr f32 kAwayMargin = 12.0f;
// The skip buttons' captions.
const wchar_t* const kSkipTipsCaption = L"%GamePlay_SkipTipsBtn%";
const wchar_t* const kSkipTutorialCaption = L"%GamePlay_SkipTutorialBtn%";

// The phases of a "tutorial step".
enum ETutorialPhase {
    // Phases are kept in the runner's m_phase as plain ints. A step starts at PhaseExamine, runs
    // the away phases only when a click away is wanted, runs the target phases only to click or
    // hover, and always ends in PhaseWait.
    PhaseExamine = 0,
    // Held while tutorialFrame takes two frames: one with the arrows and window hidden, then one
    // with them shown. tutorialFrame then moves the step on to the away or target phases.
    PhaseShot,
    // The away phases move, press, release and then check a click at m_tutorial.away, in that
    // order, one event per update.
    PhaseAwayMove,
    PhaseAwayDown,
    PhaseAwayUp,
    PhaseAwayCheck,
    // The target phases move the pointer to m_tutorial.target and, only when m_tutorial.click is
    // set, press and release there.
    PhaseTargetMove,
    PhaseTargetDown,
    PhaseTargetUp,
    // Handled by the switch's default case, which waits until the scene, the controller or the
    // current index changes.
    PhaseWait,
};

// Sets the reason and returns false, so a failed check can hand back its message in a single
// return statement.
bool because(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// Grows the rectangle by the given amount on every side. For example, (10,10)-(20,20) grown by 3
// becomes (7,7)-(23,23); used for the tip slack and the away margin.
rectf inflated(rectf rect, f32 by) {
    rect.UpperLeftCorner.X -= by;
    rect.UpperLeftCorner.Y -= by;
    rect.LowerRightCorner.X += by;
    rect.LowerRightCorner.Y += by;
    return rect;
}

// The rectangle that the visible nodes of a subtree cover on the window (empty when none has a
// size).
rectf visibleExtent(BaseNode* node) {
    // Starts empty, and the first rectangle with area replaces it, so the zero rectangle never
    // pulls the union toward the window's origin.
    rectf all(0, 0, 0, 0);
    bool any = false;
    std::vector<BaseNode*> pending{node};
    while (!pending.empty()) {
        BaseNode* n = pending.back();
        pending.pop_back();
        // A hidden node is dropped before its children are pushed, so its whole subtree is left
        // out.
        if (!n || !n->isVisible()) continue;
        for (BaseNode* child : n->getChildren()) pending.push_back(child);
        const rectf rect = CLiveTree::describe(n).rect;
        // A node without area adds nothing, but its children have already been queued and are
        // still measured.
        if (!hasArea(rect)) continue;
        // Both corners are added to grow the union. For example, (0,0)-(10,10) followed by
        // (20,5)-(30,15) gives (0,0)-(30,15).
        if (any) {
            all.addInternalPoint(rect.UpperLeftCorner);
            all.addInternalPoint(rect.LowerRightCorner);
        } else {
            all = rect;
            any = true;
        }
    }
    return all;
}

// An arrow's tip on the window: the origin of the arrow node.
vector2df arrowTip(BaseNode* arrow) {
    // A target marked as a point with its coordinates left as constructed. windowPoint maps it
    // through the arrow's placement onto the window.
    SWalkTarget origin;
    origin.hasPoint = true;
    return CLiveTree::windowPoint(arrow, origin);
}

// Coordinates are cut to ints for messages, so (12.7,3.2) prints as "(12,3)".
std::string pointText(const vector2df& p) {
    return "(" + std::to_string(static_cast<int>(p.X)) + "," +
           std::to_string(static_cast<int>(p.Y)) + ")";
}

// Turns a name id back into its text, used in failure messages about lists.
std::string nameOfId(s32 id) { return CNameId::fromId(id).getName().c_str(); }

// Every node below the top scene that passes the test, in tree order.
template <class Test>
std::vector<BaseNode*> collect(BaseNode* top, Test test) {
    // Depth-first walk that starts at the top node itself. It checks no visibility, so only the
    // test decides what is kept.
    std::vector<BaseNode*> found;
    std::vector<BaseNode*> pending{top};
    while (!pending.empty()) {
        BaseNode* n = pending.back();
        pending.pop_back();
        if (!n) continue;
        if (test(n)) found.push_back(n);
        const std::vector<BaseNode*>& children = n->getChildren();
        // Children are pushed in reverse so the first child is popped first, which gives pre-order
        // tree order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return found;
}

// Names are compared by id, not by text.
bool isNameIn(const CNameId& name, const array<CNameId>& names) {
    for (u32 i = 0; i < names.size(); ++i)
        if (names[i].getId() == name.getId()) return true;
    return false;
}

}  // namespace

// w[0] is the command word and w[1] picks the form. The function fills step and returns true on
// success; on any malformed input it puts the usage text, or a narrower reason, in error and
// returns false.
bool parseTutorialStep(const std::vector<std::string>& w, SWalkStep& step, std::string& error) {
    const std::string usage =
        "tutorial step [shot] [save NAME] | shown [\"TEXT\"] [in CLASS] | arrow PATH | tip yes|no "
        "| "
        "over | skip";
    // A bare "tutorial" with nothing after it is rejected.
    if (w.size() < 2) return because(error, usage);
    const std::string& what = w[1];
    if (what == "step") {
        step.kind = EStepKind::TutorialStep;
        // Only "shot" and "save NAME" may follow. NAME must be non-empty and hold no '/', so
        // "tutorial step shot save menu" sets flag and shot.save to "menu".
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "shot") {
                step.flag = true;
            } else if (w[i] == "save" && i + 1 < w.size() && !w[i + 1].empty() &&
                       w[i + 1].find('/') == std::string::npos) {
                // The pre-increment consumes NAME, so the loop goes on after it.
                step.shot.save = w[++i];
            } else {
                return because(error, usage);
            }
        }
        // "save" without "shot" is refused, because a name only matters for a shot that is taken.
        if (!step.shot.save.empty() && !step.flag) return because(error, "save goes with shot");
        return true;
    }
    if (what == "shown") {
        // tutorial shown ["TEXT"] [in CLASS]
        step.kind = EStepKind::TutorialShown;
        // Any word other than "in" in the third place is taken as the expected text.
        size_t i = 2;
        if (i < w.size() && w[i] != "in") {
            step.hasValue = true;
            step.value = w[i++];
        }
        // "in CLASS" needs a non-empty class name and names the scene whose tutorial is checked.
        if (i + 1 < w.size() && w[i] == "in" && !w[i + 1].empty()) {
            step.name = w[i + 1];
            i += 2;
        }
        // Extra words leave i short of the end. Control then falls through checks that cannot
        // match "shown" and reaches the usage error. For example, "tutorial shown in" leaves i at
        // 2 of 3.
        if (i == w.size()) return true;
    }
    // Exactly one non-empty node path names the node an arrow's tip must lie on.
    if (what == "arrow" && w.size() == 3 && !w[2].empty()) {
        step.kind = EStepKind::TutorialArrow;
        step.target.path = w[2];
        return true;
    }
    // flag records whether the current step must be a tip ("yes") or a tutorial step ("no").
    if (what == "tip" && w.size() == 3 && (w[2] == "yes" || w[2] == "no")) {
        step.kind = EStepKind::TutorialTip;
        step.flag = w[2] == "yes";
        return true;
    }
    if (what == "over" && w.size() == 2) {
        step.kind = EStepKind::TutorialOver;
        return true;
    }
    if (what == "skip" && w.size() == 2) {
        step.kind = EStepKind::TutorialSkip;
        return true;
    }
    return because(error, usage);
}

// A null scene means the top scene. The options hook, when set, replaces the built-in lookup. Map
// and shop scenes hand back a tutorial that is cast down, giving null when it is not a
// GTutorialController.
GTutorialController* CWalkRunner::runningTutorial(SceneNode* scene) const {
    SceneNode* top = scene ? scene : m_tree.getTopScene();
    if (!top) return nullptr;
    if (m_options.findTutorial) return m_options.findTutorial(top);
    if (auto* play = dynamic_cast<GGamePlayScene*>(top)) return play->getTutorialController();
    if (auto* map = dynamic_cast<GMapScene*>(top))
        return dynamic_cast<GTutorialController*>(map->getTutorial());
    if (auto* shop = dynamic_cast<GShopScene*>(top))
        return dynamic_cast<GTutorialController*>(shop->getTutorial());
    return nullptr;
}

// A tutorial step gets the larger of the two limits. For example, a 5000 ms step timeout with a
// 20000 ms tutorial wait gives 20000 ms of game time.
u32 CWalkRunner::stepGameTimeoutMs(const SWalkStep& step) const {
    if (step.kind == EStepKind::TutorialStep)
        return std::max(m_options.stepGameTimeoutMs, m_options.tutorialWaitMs);
    return m_options.stepGameTimeoutMs;
}

// The real-time limit is raised the same way, so neither limit ends a tutorial step before
// tutorialWaitMs.
long long CWalkRunner::stepRealTimeoutMs(const SWalkStep& step) const {
    // Game time runs no slower than real time while the window is active.
    if (step.kind == EStepKind::TutorialStep)
        return std::max<long long>(m_options.stepRealTimeoutMs, m_options.tutorialWaitMs);
    return m_options.stepRealTimeoutMs;
}

// Checks that the current tutorial step is shown as it should be and works out where to click,
// hover or click away. It stores all of this in m_tutorial for tutorialStep and tutorialFrame.
// Returns false with the reason in m_lastWhy.
bool CWalkRunner::examineTutorialStep() {
    std::string& why = m_lastWhy;
    GTutorialController* tutorial = runningTutorial();
    if (!tutorial) return because(why, "no tutorial runs on the top scene");
    // The index can be negative, and getStep is not called for it.
    const s32 index = tutorial->getCurrentIndex();
    GTutorialHint* hint = index >= 0 ? tutorial->getStep(static_cast<u32>(index)) : nullptr;
    if (!hint) return because(why, "the tutorial has passed its last step");
    // Messages count steps from one, so index 2 of 5 steps reads "step 3 of 5: ".
    const std::string here = "step " + std::to_string(index + 1) + " of " +
                             std::to_string(tutorial->getStepCount()) + ": ";
    SceneNode* top = m_tree.getTopScene();

    // The window: shown for a text or a Linnet step, with its text.
    BaseNode* window = tutorial->getWindow();
    // Only a step with text or a Linnet flag needs its window. Other steps may run with the window
    // hidden or absent.
    const bool windowWanted = !hint->Text.empty() || hint->Linnet;
    if (windowWanted && (!window || !CLiveTree::describe(window).visible))
        return because(why, here + "its window is not shown");
    if (!hint->Text.empty()) {
        TextNode* text = tutorial->getTextNode();
        if (!text || !CLiveTree::describe(text).visible)
            return because(why, here + "its window shows no text");
    }

    // The target, from the step's actions.
    m_tutorial = STutorialPlay();
    m_tutorial.controller = tutorial;
    m_tutorial.scene = top;
    m_tutorial.index = index;
    rectf target;
    bool hasTarget = false;
    bool arrowsAtTarget = false;
    // What a click away from the target must keep clear of.
    std::vector<rectf> allowed;
    // The message box's "Button" is taken first. Setting hasTarget keeps the action loop below
    // from running at all.
    if (hint->MessageBox) {
        BaseNode* button = window ? window->findChildByName(CNameId("Button").getId(), 0) : nullptr;
        if (!button || !CLiveTree::describe(button).visible)
            return because(why, here + "a message box step without a visible \"Button\"");
        target = CLiveTree::describe(button).rect;
        hasTarget = true;
        m_tutorial.click = true;
    }
    // The first action that yields a target ends the loop. Actions of other kinds set nothing and
    // the loop moves on.
    for (u32 a = 0; a < hint->Actions.size() && !hasTarget; ++a) {
        GTutorialAction* action = hint->Actions[a].get();
        // Every shown control is allowed and may be kept clear by a click away. The first shown
        // one is clicked.
        if (auto* control = dynamic_cast<GControlPressAction*>(action)) {
            // stray asks for a click away first, to check that the tutorial ignores clicks off its
            // target.
            m_tutorial.stray = true;
            const array<CNameId>& names = control->getControls();
            for (u32 n = 0; n < names.size(); ++n) {
                BaseNode* node = top->findChildByName(names[n].getId(), 0);
                if (!node || !CLiveTree::describe(node).visible) continue;
                allowed.push_back(CLiveTree::describe(node).rect);
                if (!hasTarget) target = allowed.back();
                hasTarget = true;
            }
            if (!hasTarget) return because(why, here + "none of the controls it allows is shown");
            m_tutorial.click = true;
            arrowsAtTarget = true;
        } else if (auto* item = dynamic_cast<GListItemAction*>(action)) {
            // A press action clicks its item and gets a click away; any other list item action
            // only hovers.
            const bool pressed = dynamic_cast<GListItemPressAction*>(action) != nullptr;
            ListNode* list = asListNode(top->findChildByName(item->getListName(), 0));
            if (!list || !CLiveTree::describe(list).visible)
                return because(
                    why, here + "its list \"" + nameOfId(item->getListName()) + "\" is not shown");
            // The whole list is allowed, so a click away never lands on it.
            allowed.push_back(CLiveTree::describe(list).rect);
            const array<s32>& indices = item->getIndices();
            // The first listed item whose element exists and is shown becomes the target.
            // elementOfItem gives a negative value for an item with no element.
            for (u32 i = 0; i < indices.size(); ++i) {
                const s32 wanted = indices[i];
                const s32 element = list->elementOfItem(wanted);
                BaseNode* node =
                    element >= 0 ? list->getElement(static_cast<u32>(element)) : nullptr;
                if (!node || !CLiveTree::describe(node).visible) continue;
                target = CLiveTree::describe(node).rect;
                hasTarget = true;
                break;
            }
            if (!hasTarget)
                return because(why, here + "no item it allows is shown in \"" +
                                        nameOfId(item->getListName()) + "\"");
            m_tutorial.click = pressed;
            m_tutorial.hover = !pressed;
            m_tutorial.stray = pressed;
            arrowsAtTarget = true;
        } else if (auto* building = dynamic_cast<GBuildingPressAction*>(action)) {
            m_tutorial.stray = true;
            // Every visible building node whose current type is among the action's allowed types.
            const std::vector<BaseNode*> lots = collect(top, [&](BaseNode* n) {
                if (!n->isKindOf(GameNodeTypeBuildingNode)) return false;
                const GBuildingConfig* type = static_cast<GBuildingNode*>(n)->getCurrentType();
                return type && isNameIn(type->Name, building->getBuildingTypes()) &&
                       CLiveTree::describe(n).visible;
            });
            if (lots.empty()) return because(why, here + "no lot of a type it allows is shown");
            // The lot under an arrow first, then one of the player's, then any.
            const BaseNode* chosen = nullptr;
            BaseNode* arrows = tutorial->getArrowLayer();
            // Every lot is added to allowed. The arrow test runs only until a lot is chosen and is
            // skipped when there is no arrow layer.
            for (BaseNode* lot : lots) {
                allowed.push_back(CLiveTree::describe(lot).rect);
                if (chosen || !arrows) continue;
                for (BaseNode* arrow : arrows->getChildren())
                    if (inflated(allowed.back(), kTipSlack).isPointInside(arrowTip(arrow)))
                        chosen = lot;
            }
            // If no arrow picked a lot, the first lot owned by the player is used, and failing
            // that the first lot in tree order.
            for (BaseNode* lot : lots)
                if (!chosen && static_cast<GBuildingNode*>(lot)->isOwnedByThePlayer()) chosen = lot;
            if (!chosen) chosen = lots.front();
            // describe takes a non-const node, hence the cast.
            target = CLiveTree::describe(const_cast<BaseNode*>(chosen)).rect;
            hasTarget = true;
            m_tutorial.click = true;
            arrowsAtTarget = true;
        } else if (dynamic_cast<GMouseClickAction*>(action)) {
            // Any press ends it: the node under its first arrow.
            BaseNode* arrows = tutorial->getArrowLayer();
            if (!arrows || arrows->getChildren().empty())
                return because(why, here + "a click step without an arrow to say where");
            const vector2df tip = arrowTip(arrows->getChildren().front());
            // A 2x2 box centred on the tip, so the target's centre is the tip itself.
            target = rectf(tip.X - 1, tip.Y - 1, tip.X + 1, tip.Y + 1);
            hasTarget = true;
            m_tutorial.click = true;
        }
    }
    // The pointer goes to the centre of the target rectangle.
    if (hasTarget) m_tutorial.target = target.getCenter();

    // The arrows: as many as the step has, shown, on the window; one over a pressed target.
    BaseNode* arrows = tutorial->getArrowLayer();
    const u32 arrowCount = arrows ? static_cast<u32>(arrows->getChildren().size()) : 0;
    // The number of arrow nodes must equal the number of arrows the step defines. No arrow layer
    // counts as zero.
    if (arrowCount != hint->Arrows.size())
        return because(why, here + std::to_string(arrowCount) + " arrows stand, the step has " +
                                std::to_string(hint->Arrows.size()));
    rectf screen;
    // The 1024x768 design area is mapped to the window by regionRect. Arrow tips must fall inside
    // it with kTipSlack to spare.
    SWalkRegion design;
    design.isArea = true;
    design.x2 = 1024;
    design.y2 = 768;
    std::string error;
    if (!m_tree.regionRect(design, screen, error)) return because(why, error);
    bool overTarget = false;
    std::string tips;
    for (u32 k = 0; k < arrowCount; ++k) {
        BaseNode* arrow = arrows->getChildren()[k];
        if (!CLiveTree::describe(arrow).visible)
            return because(why, here + "arrow " + std::to_string(k + 1) + " is hidden");
        const vector2df tip = arrowTip(arrow);
        tips += (tips.empty() ? "" : ", ") + pointText(tip);
        if (!inflated(screen, kTipSlack).isPointInside(tip))
            return because(why, here + "arrow " + std::to_string(k + 1) + " points at " +
                                    pointText(tip) + ", off the screen");
        if (hasTarget && inflated(target, kTipSlack).isPointInside(tip)) overTarget = true;
        // Each arrow's drawn extent is recorded, to be compared later between the frame without
        // arrows and the frame with them.
        m_tutorial.drawn.push_back(visibleExtent(arrow));
    }
    // Only control, list and building actions require an arrow over the target. A mouse-click
    // target is taken from the arrow itself.
    if (arrowsAtTarget && arrowCount > 0 && !overTarget)
        return because(why, here + "no arrow stands over its target " + rectText(target) +
                                " (the arrows point at " + tips + ")");
    // The window is recorded after the arrows. drawn therefore has more entries than the arrow
    // layer has children only when the window was shown, and PhaseAwayCheck relies on that.
    if (window && CLiveTree::describe(window).visible)
        m_tutorial.drawn.push_back(visibleExtent(window));

    // A click away: a point of the screen's edge clear of everything the step allows, of the
    // window and of its skip button.
    if (m_tutorial.stray) {
        // The allowed rectangles, the target, the window and the skip button all must stay clear
        // of the away click.
        std::vector<rectf> keepClear = allowed;
        keepClear.push_back(target);
        if (window) keepClear.push_back(visibleExtent(window));
        if (BaseNode* skip = tutorial->getSkipButton())
            keepClear.push_back(CLiveTree::describe(skip).rect);
        const f32 inset = 12.0f;
        const f32 w = screen.getWidth(), h = screen.getHeight();
        // The four corners are tried first, then the middles of the edges, each 12 px in and
        // relative to the screen's upper-left corner. On a (0,0)-(1024,768) screen the first two
        // are (12,12) and (1012,12).
        const vector2df candidates[] = {
            {inset, inset}, {w - inset, inset}, {inset, h - inset}, {w - inset, h - inset},
            {w / 2, inset}, {w / 2, h - inset}, {inset, h / 2},     {w - inset, h / 2}};
        bool found = false;
        for (const vector2df& c : candidates) {
            const vector2df p(screen.UpperLeftCorner.X + c.X, screen.UpperLeftCorner.Y + c.Y);
            const bool clear =
                std::none_of(keepClear.begin(), keepClear.end(), [&](const rectf& r) {
                    // A rectangle without area blocks nothing. A candidate within kAwayMargin of
                    // any other rectangle is rejected.
                    return hasArea(r) && inflated(r, kAwayMargin).isPointInside(p);
                });
            if (clear) {
                m_tutorial.away = p;
                found = true;
                break;
            }
        }
        if (!found)
            return because(why, here + "no point of the screen's edge is clear of its target");
    }
    return true;
}

// Called on each update while the step runs and returns true only once the tutorial has left the
// examined step. Every other path returns false, with m_lastWhy or fail() saying why.
bool CWalkRunner::tutorialStep(const SWalkStep& step) {
    // After Examine and Shot, each phase waits for at least one update past the one that queued
    // the last event.
    if (m_phase != PhaseExamine && m_phase != PhaseShot && m_updates <= m_phaseUpdates)
        return false;
    // Each pointer phase pushes one event and the next waits for an update step.
    auto pushed = [&](bool ok, int next) {
        if (!ok) fail("The pointer event was not queued: " + m_input.getError());
        m_phaseUpdates = m_updates;
        m_phase = next;
        return false;
    };
    // Pointer coordinates are cut to whole pixels.
    auto at = [](const vector2df& p) {
        return std::pair<s32, s32>(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    };
    switch (m_phase) {
        case PhaseExamine:
            // The phase stays at Examine, so the examination is tried again on the next call until
            // it passes or the step times out.
            if (!examineTutorialStep()) return false;
            say("Walk \"" + m_walk.name + "\": tutorial step " +
                std::to_string(m_tutorial.index + 1) +
                (m_tutorial.click   ? ", clicking " + pointText(m_tutorial.target)
                 : m_tutorial.hover ? ", hovering " + pointText(m_tutorial.target)
                                    : ", waiting") +
                (m_tutorial.stray ? ", after a click away at " + pointText(m_tutorial.away)
                                  : std::string()) +
                "\n");
            m_phaseUpdates = m_updates;
            // With "shot", the arrows and window are hidden for one frame so that tutorialFrame
            // can compare a bare frame with a full one.
            if (step.flag) {
                // Drawn once without the arrows and the window.
                GTutorialController* tutorial = runningTutorial();
                if (BaseNode* arrows = tutorial->getArrowLayer()) arrows->setVisible(false);
                if (BaseNode* window = tutorial->getWindow()) {
                    // The window's visibility is remembered so tutorialFrame restores it rather
                    // than forcing it on.
                    m_tutorial.windowWasVisible = window->isVisible();
                    window->setVisible(false);
                }
                m_tutorial.shot = 1;
                m_phase = PhaseShot;
                return false;
            }
            m_phase = m_tutorial.stray ? PhaseAwayMove : PhaseTargetMove;
            return false;
        case PhaseShot:
            m_lastWhy = "the tutorial's shot waits for its frames";
            return false;
        case PhaseAwayMove: {
            const auto [x, y] = at(m_tutorial.away);
            // The pointer is warped before the move event so the device position and the queued
            // event agree.
            m_input.warpPointer(x, y);
            return pushed(m_input.mouseMove(x, y, false), PhaseAwayDown);
        }
        case PhaseAwayDown: {
            const auto [x, y] = at(m_tutorial.away);
            return pushed(m_input.mouseButton(x, y, true), PhaseAwayUp);
        }
        case PhaseAwayUp: {
            const auto [x, y] = at(m_tutorial.away);
            return pushed(m_input.mouseButton(x, y, false), PhaseAwayCheck);
        }
        case PhaseAwayCheck: {
            // The click away must leave the top scene, the controller and the current index as
            // they were.
            GTutorialController* tutorial = runningTutorial();
            if (m_tree.getTopScene() != m_tutorial.scene || tutorial != m_tutorial.controller ||
                !tutorial || tutorial->getCurrentIndex() != m_tutorial.index) {
                fail("A click away from the tutorial's target, at " + pointText(m_tutorial.away) +
                     ", changed the tutorial or the scene");
                return false;
            }
            BaseNode* window = tutorial->getWindow();
            // This check runs only when the window was recorded as shown during the examination.
            // In that case the window must still be visible after the click away.
            if (m_tutorial.drawn.size() > tutorial->getArrowLayer()->getChildren().size() &&
                !(window && CLiveTree::describe(window).visible)) {
                fail("A click away from the tutorial's target hid its window");
                return false;
            }
            m_phase = PhaseTargetMove;
            return false;
        }
        case PhaseTargetMove: {
            // A step with neither click nor hover just waits for the tutorial to move on.
            if (!m_tutorial.click && !m_tutorial.hover) {
                m_phase = PhaseWait;
                return false;
            }
            const auto [x, y] = at(m_tutorial.target);
            m_input.warpPointer(x, y);
            // A hover ends after the move; only a click goes on to press and release.
            return pushed(m_input.mouseMove(x, y, false),
                          m_tutorial.click ? PhaseTargetDown : PhaseWait);
        }
        case PhaseTargetDown: {
            const auto [x, y] = at(m_tutorial.target);
            return pushed(m_input.mouseButton(x, y, true), PhaseTargetUp);
        }
        case PhaseTargetUp: {
            const auto [x, y] = at(m_tutorial.target);
            return pushed(m_input.mouseButton(x, y, false), PhaseWait);
        }
        default: {
            // The step is done as soon as the scene, the controller or the index differs from what
            // was examined.
            GTutorialController* tutorial = runningTutorial();
            if (m_tree.getTopScene() != m_tutorial.scene || tutorial != m_tutorial.controller ||
                !tutorial || tutorial->getCurrentIndex() != m_tutorial.index)
                return true;
            m_lastWhy = "step " + std::to_string(m_tutorial.index + 1) +
                        " of the tutorial is "
                        "still current";
            return false;
        }
    }
}

// Takes a screenshot. On the first shot frame it keeps the image as the bare frame and restores
// the arrows and window. On the second it saves the shot and checks that each recorded arrow and
// window area differs from the bare frame.
void CWalkRunner::tutorialFrame() {
    IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    CRefPtr<CImage> image =
        driver ? CRefPtr<CImage>::fromRaw(driver->createScreenShot()) : CRefPtr<CImage>();
    GTutorialController* tutorial = runningTutorial();
    // State 1 is the frame drawn with the arrows and window hidden; state 2 is the next frame,
    // with them shown again.
    if (m_tutorial.shot == 1) {
        // Shown again for the next frame.
        if (tutorial && tutorial == m_tutorial.controller) {
            if (BaseNode* arrows = tutorial->getArrowLayer()) arrows->setVisible(true);
            if (BaseNode* window = tutorial->getWindow())
                window->setVisible(m_tutorial.windowWasVisible);
        }
        // The bare image is kept even when it is null; the failure is reported at once.
        m_tutorial.bare = image;
        m_tutorial.shot = 2;
        if (!image) fail("The video driver gave no shot of the frame");
        return;
    }
    // The shot state is reset before any check, so a failure does not trigger another capture.
    m_tutorial.shot = 0;
    if (!image) {
        fail("The video driver gave no shot of the frame");
        return;
    }
    const SWalkStep& step = m_walk.steps[m_step];
    ++m_shotCount;
    if (m_options.saveShot) {
        char number[16];
        // Shots are numbered with at least two digits. For example, walk "intro", third shot,
        // saved as "menu", gives "intro-03-menu.png".
        std::snprintf(number, sizeof number, "%02d", m_shotCount);
        const std::string name = m_walk.name + "-" + number +
                                 (step.shot.save.empty() ? "" : "-" + step.shot.save) + ".png";
        if (!m_options.saveShot(image.get(), name))
            say("The shot " + name + " could not be kept\n");
    }
    if (isBlank(*image)) {
        fail("The tutorial's shot is blank");
        return;
    }
    for (const rectf& rect : m_tutorial.drawn) {
        if (!hasArea(rect)) {
            fail("A tutorial arrow or window covers no area on the window");
            return;
        }
        // Each recorded rectangle must show some difference between the bare frame and this one,
        // or the arrow or window drew nothing there.
        if (!differsInside(*m_tutorial.bare, *image, rect)) {
            fail(
                "The frame with the tutorial's arrows and window is like the one without them "
                "inside " +
                rectText(rect));
            return;
        }
    }
    m_previousShot = image;
    m_phaseUpdates = m_updates;
    // The step resumes with the click away or the target, just as the examination would have
    // chosen without a shot.
    m_phase = m_tutorial.stray ? PhaseAwayMove : PhaseTargetMove;
}

// Clicks the tutorial's skip button until no tutorial runs or the tutorial counts as over, then
// returns true.
bool CWalkRunner::tutorialSkipStep() {
    // The skip button's press may take this much game time to take effect before it is
    // clicked again.
    constexpr u32 kSkipRetryMs = 1000;
    // While releaseClick returns true, this call returns false and the step is tried again.
    if (releaseClick()) return false;
    GTutorialController* tutorial = runningTutorial();
    SWalkStep over;
    over.kind = EStepKind::TutorialOver;
    std::string why;
    // A made-up "over" step reuses the same test that "tutorial over" applies.
    if (!tutorial || tutorialExpectation(over, why)) return true;
    ButtonNode* skip = tutorial->getSkipButton();
    if (!skip || !CLiveTree::describe(skip).visible) {
        m_lastWhy = "a tutorial runs and its skip button is not shown";
        return false;
    }
    const u64 now = m_gameMs;
    // While m_phase is 1, another click waits until kSkipRetryMs of game time has passed since
    // m_lastClickMs. A click at 4000 ms blocks further clicks until 5000 ms.
    if (m_phase == 1 && now - m_lastClickMs < kSkipRetryMs) {
        m_lastWhy = "the tutorial's skip button has been clicked";
        return false;
    }
    // The step returns false after pressing, so the next call checks again whether the tutorial is
    // over.
    pressAt(skip);
    return false;
}

bool CWalkRunner::tutorialExpectation(const SWalkStep& step, std::string& why) {
    // A class name picks that scene from the stack; otherwise the top scene is used.
    SceneNode* scene = step.name.empty() ? m_tree.getTopScene() : m_tree.findScene(step.name);
    if (!scene)
        return because(why, step.name.empty()
                                ? "there is no scene"
                                : "no scene of the class " + step.name + " on the scene stack");
    GTutorialController* tutorial = runningTutorial(scene);
    // With no tutorial, the index defaults to 0 and hint stays null.
    const s32 index = tutorial ? tutorial->getCurrentIndex() : 0;
    GTutorialHint* hint =
        tutorial && index >= 0 ? tutorial->getStep(static_cast<u32>(index)) : nullptr;
    if (step.kind == EStepKind::TutorialOver) {
        if (!tutorial) return true;
        // why is set before the result is known and only matters when the check fails.
        why = hint ? "step " + std::to_string(index + 1) + " of the tutorial is current"
                   : "the tutorial's window is still there";
        // Over means no current step and no window left; a scene without a tutorial is over too.
        return !hint && !tutorial->getWindow();
    }
    if (!tutorial)
        return because(why, "no tutorial runs on the " +
                                (step.name.empty() ? std::string("top scene") : step.name));
    if (!hint) return because(why, "the tutorial has passed its last step");
    const std::string here = "step " + std::to_string(index + 1) + ": ";
    if (step.kind == EStepKind::TutorialArrow) {
        BaseNode* node = m_tree.findNode(step.target.path);
        if (!node) return because(why, "no node \"" + step.target.path + "\" below the top scene");
        // The node's rectangle grown by kTipSlack; any arrow tip inside it passes.
        const rectf rect = inflated(CLiveTree::describe(node).rect, kTipSlack);
        BaseNode* arrows = tutorial->getArrowLayer();
        if (arrows)
            for (BaseNode* arrow : arrows->getChildren())
                if (rect.isPointInside(arrowTip(arrow))) return true;
        return because(why, here + "no arrow's tip lies on " + step.target.path);
    }
    if (step.kind == EStepKind::TutorialShown) {
        // A step whose end has come is left at the next update.
        if (tutorial->hasCurrentStepEnded()) return because(why, here + "its end has come");
        BaseNode* window = tutorial->getWindow();
        if (!window || !CLiveTree::describe(window).visible)
            return because(why, here + "the window is not shown");
        // The step's text is compared exactly, as UTF-8, and only when the step gave one.
        const std::string text = toUtf8(hint->Text.c_str());
        if (step.hasValue && text != step.value)
            return because(why, here + "its text is \"" + text + "\"");
        return true;
    }
    // The kind of step and the skip button's caption.
    if (tutorial->isCurrentStepTip() != step.flag)
        return because(why, here + (step.flag ? "a tutorial step, not a tip" : "a tip"));
    ButtonNode* skip = tutorial->getSkipButton();
    if (!skip || !CLiveTree::describe(skip).visible)
        return because(why, here + "the skip button is not shown");
    // Tips and tutorial steps are told apart by the skip button's caption as well.
    const stringw wanted = step.flag ? kSkipTipsCaption : kSkipTutorialCaption;
    if (skip->getText() != wanted)
        return because(
            why, here + "the skip button's caption is \"" + toUtf8(skip->getText().c_str()) + "\"");
    return true;
}

}  // namespace brasquel::autoplay
