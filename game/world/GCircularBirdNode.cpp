/*
 * Keeps one cloned bird circling inside the node, its position the sum of two points on two
 * ellipses whose angles grow by their own angular velocities. The bird is cloned from the
 * "MoverBodyName" child of a template found by id in the scene's template collection.
 * setBirdTemplate looks that body up again and detaches the node from its scheduler, so the next
 * render clones a fresh bird and rejoins. Each update advances both angles, switches the bird's
 * direction state when the second ellipse's facing changes, moves the bird and plays a flap on a
 * random timer.
 */
#include "game/world/GCircularBirdNode.h"

#include <cmath>

#include "engine/core/CRandom.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/scene/animation/Animator.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GPathMovableNode.h"

namespace brasquel {

using namespace oskel;

namespace {

// Start angles are drawn in degrees across the whole turn.
const vector2df FullCircle(0.0f, 360.0f);

}  // namespace

GCircularBirdNode::GCircularBirdNode(const CCreationContext& context, BaseNode* parent,
                                     SceneManager* manager)
    : GEffectNode(context, parent, manager) {}

GCircularBirdNode::~GCircularBirdNode() = default;

void GCircularBirdNode::setTemplateProperty(IPropertyTableSource* o,
                                            const CRefPtr<IPropertyData>& v) {
    const stringc text = getPropertyString(v.get());
    // An empty name stands for "no template" (-1); any other text is turned into its name-table
    // id.
    static_cast<GCircularBirdNode*>(o)->setBirdTemplate(text.empty() ? -1 : CNameId(text).getId());
}

CRefPtr<IPropertyData> GCircularBirdNode::getTemplateProperty(const IPropertyTableSource* o) {
    const s32 id = static_cast<const GCircularBirdNode*>(o)->m_templateId;
    return makePropertyDataFromNameId(CNameId::fromId(id));
}

const CPropertyTable& GCircularBirdNode::getPropertyTable() const {
    // Built on the first call and shared by every instance: the base table plus the template id
    // and the four motion fields.
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        t.push_back({"BirdTemplateID", &GCircularBirdNode::setTemplateProperty,
                     &GCircularBirdNode::getTemplateProperty});
        TPropertyTableBuilder<GCircularBirdNode>(t)
            .field<&GCircularBirdNode::Ellipse1Size>("Ellipse1Size")
            .field<&GCircularBirdNode::Ellipse2Size>("Ellipse2Size")
            .field<&GCircularBirdNode::AngularVelocity1>("AngularVelocity1")
            .field<&GCircularBirdNode::AngularVelocity2>("AngularVelocity2");
        return t;
    }();
    return table;
}

BRASQUEL_DEFINE_NODE_CLASS(GCircularBirdNode, GameNodeTypeCircularBirdNode, GEffectNode)

void GCircularBirdNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    BaseNode::copyFrom(source, manager);
    // The base part is copied for any source; the bird's own fields only come from another
    // circular bird.
    if (!source || source == this || !source->isKindOf(GameNodeTypeCircularBirdNode)) return;
    const auto* other = static_cast<const GCircularBirdNode*>(source);
    Ellipse1Size = other->Ellipse1Size;
    Ellipse2Size = other->Ellipse2Size;
    AngularVelocity1 = other->AngularVelocity1;
    AngularVelocity2 = other->AngularVelocity2;
    // Goes through setBirdTemplate rather than copying the id, so the body is looked up again and
    // the node restarts at its next draw.
    setBirdTemplate(other->m_templateId);
}

void GCircularBirdNode::saveProperties(CPropertySet* set) const {
    if (!set) return;
    BaseNode::saveProperties(set);
    // An id of -1 is not written, so loading such a file leaves the template unchanged.
    if (m_templateId != -1)
        set->addString("BirdTemplateID", CNameTable::instance().getName(m_templateId));
    saveRange(set, "Ellipse1Size", Ellipse1Size);
    saveRange(set, "Ellipse2Size", Ellipse2Size);
    // Zero velocities are left out; loadFloat then keeps whatever value the node already has.
    if (AngularVelocity1 != 0.0f) set->addFloat("AngularVelocity1", AngularVelocity1);
    if (AngularVelocity2 != 0.0f) set->addFloat("AngularVelocity2", AngularVelocity2);
}

void GCircularBirdNode::loadProperties(const CPropertySet* set) {
    if (!set) return;
    BaseNode::loadProperties(set);
    if (hasNodeProperty(set, "BirdTemplateID")) {
        const stringc text = getPropertyString(set->getProperty("BirdTemplateID").get());
        setBirdTemplate(text.empty() ? -1 : CNameId(text).getId());
    }
    loadRange(set, "Ellipse1Size", Ellipse1Size);
    loadRange(set, "Ellipse2Size", Ellipse2Size);
    loadFloat(set, "AngularVelocity1", AngularVelocity1);
    loadFloat(set, "AngularVelocity2", AngularVelocity2);
}

void GCircularBirdNode::setBirdTemplate(s32 templateId) {
    // Cleared first, so a missing collection, an id of -1 or an unknown template leaves no body,
    // and render then never starts the node.
    m_body = nullptr;
    m_templateId = templateId;
    SceneManager* manager = getSceneManager();
    TemplateCollectionNode* templates = manager ? manager->getTemplateCollection() : nullptr;
    if (templates && templateId != -1) {
        if (BaseNode* found = templates->findTemplate(templateId))
            m_body.assign(found->findChildByName(MoverBodyName, 1));
    }
    // Detaching makes isRunning false, so the next render clones a new bird from the body just
    // found.
    setUpdateSource(nullptr);
}

bool GCircularBirdNode::onSceneActivated(CEvent*) {
    // Looks the stored id up again, so the body follows the template collection the scene has now.
    setBirdTemplate(m_templateId);
    return false;
}

bool GCircularBirdNode::onTemplatesChanged(CEvent*) {
    setBirdTemplate(m_templateId);
    return false;
}

BaseNode* GCircularBirdNode::getBird() const {
    // The bird counts only while it is still a child of this node; once it is reparented, callers
    // get null and update stops.
    return m_bird && m_bird->getParent() == this ? m_bird.get() : nullptr;
}

void GCircularBirdNode::render(DrawList& list) {
    BaseNode::render(list);
    // Without a body the node neither starts nor joins, and it tries again at every draw.
    if (isRunning() || !m_body) return;
    start();
    attachToScene();
}

vector2df GCircularBirdNode::ellipsePoint(f32 angle, const vector2df& size) const {
    // Angles are in degrees. For example, angle 90 with size (40, 20) gives about (0, 20).
    const f32 r = angle * irr::core::DEGTORAD;
    return vector2df(std::cos(r) * size.X, std::sin(r) * size.Y);
}

void GCircularBirdNode::placeBird() {
    BaseNode* bird = getBird();
    if (!bird) return;
    const vector2df p1 = ellipsePoint(m_angle1, Ellipse1Size);
    const vector2df p2 = ellipsePoint(m_angle2, Ellipse2Size);
    // For example, angles 0 and 90 with sizes (40, 20) and (10, 5) place the bird at (40, 0) + (0,
    // 5) = (40, 5), relative to this node.
    bird->setPosition(vector3df(p1.X + p2.X, p1.Y + p2.Y, 0.0f));
    bird->markTransformDirty();
}

u32 GCircularBirdNode::drawFlapPeriod() const {
    // The flap period is FlapBaseMs plus nextFloat times FlapSpreadMs, truncated to whole
    // milliseconds.
    return static_cast<u32>(CRandom::instance().nextFloat() * FlapSpreadMs + FlapBaseMs);
}

void GCircularBirdNode::start() {
    // Any earlier bird is taken off this node before the new clone replaces it.
    if (BaseNode* old = getBird()) old->setParent(nullptr);
    m_bird = nullptr;
    BaseNode* bird = m_body->clone(this, nullptr);
    if (!bird) return;
    bird->setInternal(true);
    m_bird.assign(bird);
    // -1 matches no real direction state, so the first update always plays the bird's facing
    // state.
    m_direction = -1;
    m_angle1 = drawRange(FullCircle);
    m_angle2 = drawRange(FullCircle);
    placeBird();
    m_flapTimer = drawFlapPeriod();
}

void GCircularBirdNode::playOn(BaseNode* bird, s32 state) const { bird->playState(state); }

bool GCircularBirdNode::update(u32 elapsedMs) {
    BaseNode* bird = getBird();
    if (!bird) return false;
    // Velocities are in degrees per second. For example, 30 ms at 90 degrees per second adds 2.7
    // degrees.
    const f32 dt = static_cast<f32>(elapsedMs) * 0.001f;
    m_angle1 += AngularVelocity1 * dt;
    m_angle2 += AngularVelocity2 * dt;
    const vector2df p2 = ellipsePoint(m_angle2, Ellipse2Size);
    // Only the second ellipse decides the facing: its point is turned a quarter turn, and each
    // part is scaled by that ellipse's size.
    const s32 direction = GPathMovableNode::getDirectionStateId(
        vector2df(-p2.Y * Ellipse2Size.X, p2.X * Ellipse2Size.Y));
    if (direction != m_direction) {
        m_direction = direction;
        Animator* running = bird->getRunningAnimator();
        animation::Base* first =
            running && running->getAnimationCount() > 0 ? running->getAnimation(0) : nullptr;
        // While the bird's first animation is running, the switch goes to the flap twin and
        // carries the current time over, so the wing beat keeps its phase.
        if (direction != -1 && first && first->isRunning()) {
            const u32 t = first->getTime();
            playOn(bird, flapStateOf(direction));
            Animator* now = bird->getRunningAnimator();
            // The time is written into the animator the new state started.
            if (now && now->getAnimationCount() > 0) now->getAnimation(0)->setTime(t, false);
        } else if (direction != -1) {
            playOn(bird, direction);
        }
    }
    placeBird();
    // A due flap adds a new period to the leftover time instead of subtracting the elapsed time.
    // For example, 20 ms left and 30 ms elapsed give a flap and a timer of 20 ms plus the period.
    if (m_flapTimer > elapsedMs) {
        m_flapTimer -= elapsedMs;
    } else {
        if (m_direction != -1) playOn(bird, flapStateOf(m_direction));
        m_flapTimer += drawFlapPeriod();
    }
    // True keeps the scheduler driving the node. False is returned only once the bird is gone.
    return true;
}

}  // namespace brasquel
