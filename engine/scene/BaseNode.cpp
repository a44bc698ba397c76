/*
 * Implements a scene-graph node that owns reference-counted children, passes its scene binding
 * down the tree, keeps an absolute transform and colour that setters only mark dirty and render
 * recomputes, and plays named states through Animators. Drawing walks the tree into a DrawList; a
 * node with clipped children adds itself as one item and later draws its children inside its own
 * rectangle through renderClipped. Events go up to the parent or down to the children, either at
 * once or through the bound event queue. A state played on a node with children sets a counter to
 * the number of children, and each child's finish report counts it down until the node reports the
 * state finished itself. A state that ends can chain into its next state, with a guard against
 * chains that let no time pass.
 */
#include "engine/scene/BaseNode.h"

#include <algorithm>
#include <cmath>

#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/io/CXmlWriter.h"
#include "engine/scene/animation/Animator.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/RenderChildren.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneXml.h"
#include "engine/video/CQuadBatcher.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SColorUtils.h"

namespace oskel {

namespace {

// Rotations are kept in degrees and turned into radians only when composeAbsolute builds the
// rotation matrix.
constexpr f32 DegToRad = 0.017453292f;
// Tolerance used only by differs, so only the scale is compared loosely; rotation, position and
// pivot are compared with exact zeros.
constexpr f32 Epsilon = 0.000001f;
// Fallback hops a resolver may take before the state passes through.
constexpr u32 MaxFallbackHops = 32;
// States that may follow one another on one node without time passing.
constexpr size_t MaxSynchronousChain = 64;

// True when any component differs by more than Epsilon; a scale of (1.0000005, 1, 1) therefore
// still counts as 1 and keeps the fast path.
bool differs(const vector3df& a, const vector3df& b) {
    return std::fabs(a.X - b.X) > Epsilon || std::fabs(a.Y - b.Y) > Epsilon || std::fabs(a.Z - b.Z) > Epsilon;
}


}  // namespace

// Stable, so items with equal depth and key keep the order render pushed them in, which is the
// tree order.
void sortDrawList(DrawList& list) {
    std::stable_sort(list.begin(), list.end(), [](const SDrawItem& a, const SDrawItem& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.key < b.key;
    });
}

OSKEL_BEGIN_EVENT_MAP(BaseNode, CEventReceiver)
OSKEL_EVENT_HANDLER(EventNodeSceneActivated, onSceneActivated)
OSKEL_EVENT_HANDLER(EventNodeTemplatesChanged, onTemplatesChanged)
OSKEL_EVENT_HANDLER(EventNodeTemplatesReapply, onEvent36)
OSKEL_EVENT_HANDLER(EventNodeForward, onEvent65)
OSKEL_EVENT_HANDLER(EventAnimation, onAnimationFinished)
OSKEL_EVENT_HANDLER(EventNodeAnimatorStarted, onAnimatorStarted)
OSKEL_EVENT_HANDLER(EventNodeAnimatorFinished, onAnimatorFinished)
OSKEL_EVENT_HANDLER(EventNodeChildStateFinished, onChildStateFinished)
OSKEL_EVENT_HANDLER(EventNodeStateFinished, onStateFinished)
OSKEL_END_EVENT_MAP()

BaseNode::BaseNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : CResource(context) {
    setCategoryMask(CategoryDevice | CategorySystemFlow | CategoryNode | CategoryGame);
    m_binding.manager = manager;
    // attachChild grabs the node, so the parent holds a reference of its own besides the
    // creator's.
    if (parent) parent->addChild(this);
}

// Children are released first, then every state is detached from this node and dropped, then the
// held object is released.
BaseNode::~BaseNode() {
    removeAllChildren();
    clearStates();
    if (m_heldObject) m_heldObject->drop();
}

// Built once, on the first call, and shared by every BaseNode; copyFrom relies on this table's
// size to tell this class's rows from the rows of classes below.
const CPropertyTable& BaseNode::getPropertyTable() const {
    static const CPropertyTable table = [] {
        CPropertyTable t;
        // Files write Visible after the colour; they set the Bounds as setBounds does.
        TPropertyTableBuilder<BaseNode>(t)
            .field<&BaseNode::m_nameId, CNameIdBox>("Name").saved(-1)
            .field<&BaseNode::m_visible>("Visible").saved(true).savedAfter("TintColor")
            .field<&BaseNode::m_position, &BaseNode::setPosition>("Position").saved()
            .field<&BaseNode::m_rotation, &BaseNode::setRotation>("Rotation").saved()
            .field<&BaseNode::m_scale, &BaseNode::setScale>("Scale").saved(vector3df(1.0f, 1.0f, 1.0f))
            .field<&BaseNode::m_bounds>("Bounds")
                .saved(vector3df(DefaultBoundsSize, DefaultBoundsSize, 0.0f))
                .loadedBy<&BaseNode::loadBounds>()
            .field<&BaseNode::m_pivot, &BaseNode::setPivotPoint>("PivotPoint").saved()
            .field<&BaseNode::m_tintColor, &BaseNode::setTintColor, CColorBox>("TintColor")
                .saved(DefaultTintColor)
            .field<&BaseNode::m_canBeHit>("CanBeHit").saved(true)
            .field<&BaseNode::m_childrenClipped>("ChildrenClipped").saved(false);
        return t;
    }();
    return table;
}

BaseNode* BaseNode::clone(BaseNode* parent, SceneManager* manager) const {
    return cloneAs<BaseNode>(this, parent, manager);
}

const wchar_t* BaseNode::staticClassName() { return L"BaseNode"; }

const stringw& BaseNode::getClassName() const {
    static const stringw name(staticClassName());
    return name;
}

// The qualified call skips virtual dispatch, so this gives the BaseNode name even where a class
// below overrides getClassName.
const stringw& BaseNode::getThisClassName() const { return BaseNode::getClassName(); }

// ---- Tree ----

void BaseNode::attachChild(BaseNode* node, BaseNode* after, bool atFront) {
    // A null node or the node itself is ignored.
    if (!node || node == this) return;
    // Grabbed before leaving the old parent: removeChild drops the old parent's reference, and if
    // that were the last one the node would be destroyed before it could be attached here.
    node->grab();
    if (node->m_parent) node->m_parent->removeChild(node);
    // An internal node is not listed among the children, but it still gets this parent and its
    // binding, and this node keeps the reference taken above.
    if (!node->m_internal) {
        auto pos = m_children.end();
        if (atFront) {
            pos = m_children.begin();
        } else if (after) {
            auto found = std::find(m_children.begin(), m_children.end(), after);
            if (found != m_children.end()) pos = found + 1;
        }
        // With children [A, B, C] and after = B the node lands between B and C; an after that is
        // not found leaves the position at the end.
        m_children.insert(pos, node);
    }
    node->m_parent = this;
    // May start the node's default state if the binding is attached.
    node->setSceneBinding(m_binding);
}

void BaseNode::addChild(BaseNode* node) { attachChild(node, nullptr, false); }

// A null after places the node first, unlike addChild, which appends.
void BaseNode::insertChild(BaseNode* node, BaseNode* after) { attachChild(node, after, after == nullptr); }

bool BaseNode::removeChild(BaseNode* node) {
    // Only a child of this node can be removed; anything else returns false and keeps its
    // reference count.
    if (!node || node->m_parent != this) return false;
    auto found = std::find(m_children.begin(), m_children.end(), node);
    if (found != m_children.end())
        m_children.erase(found);
    else if (!node->m_internal)
        return false;
    // An internal node is not listed, but this node holds its reference all the same.
    node->m_parent = nullptr;
    // The binding is cleared while the node is still alive; the drop may destroy it.
    node->clearBindingInSubtree();
    node->drop();
    return true;
}

void BaseNode::removeAllChildren() {
    std::vector<BaseNode*> children;
    // The list is emptied before any child is released, so code run by a child's release sees no
    // children here and the loop never walks a list being changed.
    children.swap(m_children);
    for (BaseNode* child : children) {
        child->m_parent = nullptr;
        child->clearBindingInSubtree();
        child->drop();
    }
}

void BaseNode::setParent(BaseNode* parent) {
    // Keeps this node alive between the old parent's drop and the new parent's grab; with a null
    // parent the node is only detached, and if the old parent held the last reference the final
    // drop destroys it.
    grab();
    if (m_parent) m_parent->removeChild(this);
    if (parent) parent->addChild(this);
    drop();
}

void BaseNode::clearBindingInSubtree() {
    // Resets the binding to its defaults; the descent stops at nodes that do not pass bindings to
    // their children.
    m_binding = SSceneBinding();
    if (!passesBindingToChildren()) return;
    bindInternalChildren(m_binding);
    for (BaseNode* child : m_children) child->clearBindingInSubtree();
}

// Looks at every direct child before any deeper level. A depth of 1 or below -1 searches only the
// direct children, 0 and -1 search without limit (next stays the same), and n above 1 searches n
// levels: depth 2 checks children, then grandchildren with next = 1, then stops.
BaseNode* BaseNode::findChildByName(s32 nameId, s32 depth) const {
    for (BaseNode* child : m_children)
        if (child->m_nameId == nameId) return child;
    if (depth == 1 || depth < -1) return nullptr;
    const s32 next = depth <= 0 ? depth : depth - 1;
    for (BaseNode* child : m_children)
        if (BaseNode* found = child->findChildByName(nameId, next)) return found;
    return nullptr;
}

BaseNode* BaseNode::findNodeAt(const vector2df& point) {
    // An invisible or non-hittable node hides its whole subtree from hits; otherwise the node
    // itself is tried before its children, in list order, and the first match wins.
    if (!m_visible || !m_canBeHit) return nullptr;
    if (hitTest(point)) return this;
    for (BaseNode* child : m_children)
        if (BaseNode* found = child->findNodeAt(point)) return found;
    return nullptr;
}

void BaseNode::setSceneManager(SceneManager* manager, SceneNode* scene, CTimerScheduler* scheduler,
                               INodeEventQueue* queue) {
    SSceneBinding binding;
    binding.manager = manager;
    binding.scene = scene;
    binding.scheduler = scheduler;
    binding.queue = queue;
    setSceneBinding(binding);
}

void BaseNode::setSceneBinding(const SSceneBinding& binding) {
    m_binding = binding;
    // Binding an attached scene starts the default state, so a subtree bound into a scene starts
    // every default state in it, parent before children.
    if (binding.isAttached() && m_defaultState != -1) playState(m_defaultState, nullptr, -1);
    if (!passesBindingToChildren()) return;
    bindInternalChildren(binding);
    // Snapshot: a default state may change the children.
    std::vector<CRefPtr<BaseNode>> children;
    children.reserve(m_children.size());
    for (BaseNode* child : m_children) children.emplace_back(child);
    for (const CRefPtr<BaseNode>& child : children)
        if (child->m_parent == this) child->setSceneBinding(binding);
}

void BaseNode::setHeldObject(IReferenceCounted* object) {
    // Grab before drop, so setting the object already held does not destroy it.
    if (object) object->grab();
    if (m_heldObject) m_heldObject->drop();
    m_heldObject = object;
}

// ---- Attributes ----

void BaseNode::setPosition(const vector3df& position) {
    m_position = position;
    // Only marks the transform dirty; the absolute matrix is rebuilt at the next render of a
    // visible node.
    m_transformDirty = 1;
}

void BaseNode::setRotation(const vector3df& rotation) {
    m_rotation = rotation;
    m_transformDirty = 1;
}

void BaseNode::setScale(const vector3df& scale) {
    m_scale = scale;
    m_transformDirty = 1;
}

void BaseNode::setPivotPoint(const vector2df& pivot) {
    m_pivot = pivot;
    m_transformDirty = 1;
}

void BaseNode::setTintColor(u32 color) {
    m_tintColor = color;
    m_colorDirty = 1;
}

void BaseNode::setBounds(f32 width, f32 height) {
    // Negative sizes clamp to 0 and Z is always 0: setBounds(-5, 10) gives (0, 10, 0). Unlike
    // loadBounds, this marks nothing dirty.
    m_bounds.X = width < 0.0f ? 0.0f : width;
    m_bounds.Y = height < 0.0f ? 0.0f : height;
    m_bounds.Z = 0.0f;
}

void BaseNode::loadBounds(const vector3df& bounds) {
    setBounds(bounds.X, bounds.Y);
    m_transformDirty = 1;
}

// ---- Transform and colour ----

void BaseNode::updateAbsoluteTransform() {
    // Rotation, pivot and a scale of about 1 all absent means only a translation, which
    // placeAtPosition applies without building matrices.
    if (m_rotation.X == 0.0f && m_rotation.Y == 0.0f && m_rotation.Z == 0.0f &&
        !differs(m_scale, vector3df(1.0f, 1.0f, 1.0f)) && m_pivot.X == 0.0f && m_pivot.Y == 0.0f) {
        placeAtPosition();
    } else {
        composeAbsolute();
    }
    // Children are updated after this node because they read its m_absolute; the flag is cleared
    // only after the whole subtree is updated.
    for (BaseNode* child : m_children) child->updateAbsoluteTransform();
    m_transformDirty = 0;
}

void BaseNode::placeAtPosition() {
    // Most nodes (every mover) are only moved: the parent's transform translated by the
    // position, without building the relative matrix (the same values composeAbsolute gives).
    const bool moved = m_position.X != 0.0f || m_position.Y != 0.0f || m_position.Z != 0.0f;
    const bool parentIdentity = !m_parent || m_parent->m_absoluteIdentity;
    // Identity parent and no move give identity, and the flag lets transformPoint and the children
    // skip the matrix work.
    if (parentIdentity && !moved) {
        m_absolute.makeIdentity();
        m_absoluteIdentity = true;
        return;
    }
    m_absolute.makeIdentity();
    if (parentIdentity) {
        m_absolute[12] = m_position.X;
        m_absolute[13] = m_position.Y;
        m_absolute[14] = m_position.Z;
    } else {
        // Only the parent's 2D axes (entries 0, 1, 4, 5) are copied and the position goes through
        // them; depth is summed. With a[0] = a[5] = 2, a[12] = 10 and position (3, 4, 1):
        // m_absolute[12] = 2*3 + a[4]*4 + 10 = 16, m_absolute[13] = 2*4 + a[13], m_absolute[14] =
        // a[14] + 1.
        const matrix4& a = m_parent->m_absolute;
        m_absolute[0] = a[0];
        m_absolute[1] = a[1];
        m_absolute[4] = a[4];
        m_absolute[5] = a[5];
        m_absolute[12] = a[0] * m_position.X + a[4] * m_position.Y + a[12];
        m_absolute[13] = a[1] * m_position.X + a[5] * m_position.Y + a[13];
        m_absolute[14] = a[14] + m_position.Z;
    }
    m_absoluteIdentity = false;
}

void BaseNode::composeAbsolute() {
    // Built as rotation and position in one matrix, times the scale, times a shift by the negative
    // pivot; each part that is absent is left out, and relativeIdentity records whether any was
    // used.
    matrix4 relative;
    bool relativeIdentity = true;
    if (m_rotation.X != 0.0f || m_rotation.Y != 0.0f || m_rotation.Z != 0.0f) {
        relative.setRotationRadians(m_rotation * DegToRad);
        relativeIdentity = false;
    }
    if (m_position.X != 0.0f || m_position.Y != 0.0f || m_position.Z != 0.0f) {
        relative.setTranslation(m_position);
        relativeIdentity = false;
    }
    if (differs(m_scale, vector3df(1.0f, 1.0f, 1.0f))) {
        matrix4 scale;
        scale.setScale(m_scale);
        relative = relative * scale;
        relativeIdentity = false;
    }
    if (m_pivot.X != 0.0f || m_pivot.Y != 0.0f) {
        matrix4 pivot;
        pivot.setTranslation(vector3df(-m_pivot.X, -m_pivot.Y, 0.0f));
        relative = relative * pivot;
        relativeIdentity = false;
    }

    const bool parentIdentity = !m_parent || m_parent->m_absoluteIdentity;
    // Three cases: with an identity parent the relative matrix is the result, with an identity
    // relative the parent's matrix is, and otherwise only the 2D product below is formed.
    if (parentIdentity) {
        m_absolute = relative;
        m_absoluteIdentity = relativeIdentity;
    } else if (relativeIdentity) {
        m_absolute = m_parent->m_absolute;
        m_absoluteIdentity = false;
    } else {
        // The 2D product: parent after relative, the depths summed.
        const matrix4& a = m_parent->m_absolute;
        const matrix4& b = relative;
        matrix4 out(b);
        out[0] = a[0] * b[0] + a[4] * b[1];
        out[1] = a[1] * b[0] + a[5] * b[1];
        out[4] = a[0] * b[4] + a[4] * b[5];
        out[5] = a[1] * b[4] + a[5] * b[5];
        out[12] = a[0] * b[12] + a[4] * b[13] + a[12];
        out[13] = a[1] * b[12] + a[5] * b[13] + a[13];
        out[14] = a[14] + b[14];
        m_absolute = out;
        m_absoluteIdentity = false;
    }
}

void BaseNode::updateAbsoluteColor() {
    // The root uses its own tint; every other node modulates its tint with the parent's absolute
    // colour, which is why children are updated after the parent.
    m_absoluteColor = m_parent ? modulateColor(m_parent->m_absoluteColor, m_tintColor) : m_tintColor;
    for (BaseNode* child : m_children) child->updateAbsoluteColor();
    m_colorDirty = 0;
}

vector3df BaseNode::transformPoint(const vector3df& point) const {
    // An identity transform returns the point unchanged without a matrix multiply.
    if (m_absoluteIdentity) return point;
    vector3df out;
    m_absolute.transformVect(out, point);
    return out;
}

rectf BaseNode::getAbsoluteBoundsRect() const {
    // The four corners of the bounds are transformed and the axis-aligned box around them is
    // returned; a scale X of -1 under an identity parent maps X 0 and 10 to 0 and -10, giving the
    // box from -10 to 0.
    const vector3df corners[4] = {
        transformPoint(vector3df(0.0f, 0.0f, 0.0f)),
        transformPoint(vector3df(m_bounds.X, 0.0f, 0.0f)),
        transformPoint(vector3df(0.0f, m_bounds.Y, 0.0f)),
        transformPoint(vector3df(m_bounds.X, m_bounds.Y, 0.0f)),
    };
    rectf r(corners[0].X, corners[0].Y, corners[0].X, corners[0].Y);
    for (const vector3df& c : corners) {
        r.UpperLeftCorner.X = std::min(r.UpperLeftCorner.X, c.X);
        r.UpperLeftCorner.Y = std::min(r.UpperLeftCorner.Y, c.Y);
        r.LowerRightCorner.X = std::max(r.LowerRightCorner.X, c.X);
        r.LowerRightCorner.Y = std::max(r.LowerRightCorner.Y, c.Y);
    }
    return r;
}

bool BaseNode::isPointInBounds(const vector2df& point) const {
    vector3df local(point.X, point.Y, 0.0f);
    if (!m_absoluteIdentity) {
        matrix4 inverse;
        // Maps the point into local space; a matrix with no inverse, such as one with zero scale,
        // leaves the point untransformed.
        if (m_absolute.getInverse(inverse)) inverse.transformVect(local);
    }
    // Strict comparisons: with bounds (10, 5), (5, 2) is inside while (0, 2) on the edge is not,
    // and zero-sized bounds contain nothing.
    return local.X > 0.0f && local.X < m_bounds.X && local.Y > 0.0f && local.Y < m_bounds.Y;
}

// A plain BaseNode is never hit itself, so findNodeAt only finds something among its children.
bool BaseNode::hitTest(const vector2df&) const { return false; }

// ---- Drawing ----

// Draws the children in their order. A layer of many movers draws children that lie apart in
// memory, each with a child of its own (a car and its body): each is fetched a few children
// ahead - a child, then its list of children, then the first of them - so that drawing one
// does not wait for the memory of the next. The list's length is read again after each child
// (as its end would be).
void renderChildren(const std::vector<BaseNode*>& children, DrawList& list) {
    constexpr size_t Ahead = 6;
    // Two children or fewer are drawn without any fetching ahead.
    if (children.size() <= 2) {
        for (BaseNode* child : children) child->render(list);
        return;
    }
    // A GCC/Clang builtin: a hint to read the memory and keep it cached at the highest locality;
    // it changes no results.
    auto fetch = [](const void* at) { __builtin_prefetch(at, 0, 3); };
    for (size_t i = 0; i < children.size(); ++i) {
        const size_t count = children.size();
        // Six ahead: the child object and its children vector; three ahead: that child's array of
        // children; one ahead: the first grandchild itself.
        if (i + Ahead < count) {
            const BaseNode* ahead = children[i + Ahead];
            fetch(ahead);
            fetch(&ahead->getChildren());
        }
        if (i + Ahead / 2 < count) {
            const std::vector<BaseNode*>& below = children[i + Ahead / 2]->getChildren();
            if (!below.empty()) fetch(below.data());
        }
        if (i + 1 < count) {
            const std::vector<BaseNode*>& below = children[i + 1]->getChildren();
            if (!below.empty()) fetch(below.front());
        }
        children[i]->render(list);
    }
}

void BaseNode::render(DrawList& list) {
    // An invisible node skips its whole subtree, and its dirty transform and colour stay
    // unrecomputed until it is drawn.
    if (!m_visible) return;
    if (m_transformDirty) updateAbsoluteTransform();
    if (m_colorDirty) updateAbsoluteColor();
    // A clipped node adds itself as one item at its depth with key 0, and only when it has
    // children; its children are not added here but drawn later by renderClipped.
    if (m_childrenClipped) {
        if (!m_children.empty()) list.push_back(SDrawItem{this, getDepth(), 0});
        return;
    }
    renderChildren(getChildren(), list);
}

void BaseNode::renderClipped(IVideoDriver* driver, const rectf* clip) {
    // Does nothing unless the children are clipped and a driver is given.
    if (!m_childrenClipped || !driver) return;
    DrawList items;
    // The children's items go into a local list, so they are not mixed into the caller's list.
    for (BaseNode* child : m_children) child->render(items);
    if (items.empty()) return;
    // The node's own rectangle, normalised (rotation and negative scales may swap its
    // corners), cut to the rectangle this node itself is drawn in.
    rectf own = getAbsoluteBoundsRect();
    if (clip) {
        // The clip is normalised too: clip corners (80, 10) and (20, 40) act as (20, 10) to (80,
        // 40), so own (0, 0) to (100, 50) is cut to (20, 10) to (80, 40).
        own.UpperLeftCorner.X = std::max(own.UpperLeftCorner.X, std::min(clip->UpperLeftCorner.X, clip->LowerRightCorner.X));
        own.UpperLeftCorner.Y = std::max(own.UpperLeftCorner.Y, std::min(clip->UpperLeftCorner.Y, clip->LowerRightCorner.Y));
        own.LowerRightCorner.X = std::min(own.LowerRightCorner.X, std::max(clip->UpperLeftCorner.X, clip->LowerRightCorner.X));
        own.LowerRightCorner.Y = std::min(own.LowerRightCorner.Y, std::max(clip->UpperLeftCorner.Y, clip->LowerRightCorner.Y));
    }
    if (own.LowerRightCorner.X <= own.UpperLeftCorner.X || own.LowerRightCorner.Y <= own.UpperLeftCorner.Y)
        return;  // nothing of the children can be seen
    CQuadBatcher* batcher = driver->getQuadBatcher();
    // Flushing before and after keeps quads queued outside the clipped drawing apart from those
    // drawn inside it.
    if (batcher) batcher->flush();
    // Nested clipped children receive the narrowed rectangle, so each level can only shrink the
    // visible area.
    for (const SDrawItem& item : items) item.node->renderClipped(driver, &own);
    if (batcher) batcher->flush();
}

// ---- Events ----

void BaseNode::postEvent(CEventReceiver* receiver, u32 mode, CEvent* event) {
    // Dropped without a trace when the node has no queue, the receiver is null or the receiver
    // does not accept the event.
    if (!m_binding.queue || !receiver || !receiver->acceptsEvent(event)) return;
    m_binding.queue->queueEvent(receiver, mode, event);
}

// A node without a parent posts nothing, because postEvent rejects a null receiver.
void BaseNode::postEventToParent(u32 mode, CEvent* event) { postEvent(m_parent, mode, event); }

// Unlike postEvent this dispatches at once and returns whether the parent handled the event.
bool BaseNode::routeToParent(u32 mode, CEvent* event) {
    if (!m_parent || !m_parent->acceptsEvent(event)) return false;
    return m_parent->dispatchEvent(mode, event);
}

bool BaseNode::routeToChildren(u32 mode, CEvent* event) {
    // Snapshot with references, since a handler may add, remove or destroy children; the children
    // are offered the event from last to first until one handles it.
    std::vector<CRefPtr<BaseNode>> children;
    children.reserve(m_children.size());
    for (BaseNode* child : m_children) children.emplace_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->acceptsEvent(event) && (*it)->dispatchEvent(mode, event)) return true;
    return false;
}

// ---- States ----

Animator* BaseNode::findState(s32 state) const {
    auto found = m_states.find(state);
    return found == m_states.end() ? nullptr : found->second;
}

void BaseNode::stopState(s32 state, bool toEnd) {
    if (Animator* animator = findState(state)) animator->stop(toEnd);
}

void BaseNode::stopAllStates(bool toEnd) {
    // Snapshot first: stopping an animator may send finish events whose handlers change m_states.
    std::vector<CRefPtr<Animator>> animators;
    for (auto& entry : m_states) animators.emplace_back(entry.second);
    for (auto& animator : animators) animator->stop(toEnd);
}

void BaseNode::clearStates() {
    std::map<s32, Animator*> states;
    // The map is emptied before the animators are released; each animator's target is cleared
    // first, so one kept alive elsewhere no longer points at this node.
    states.swap(m_states);
    m_runningAnimator = nullptr;
    m_defaultState = -1;
    for (auto& entry : states) {
        entry.second->setTarget(nullptr);
        entry.second->drop();
    }
}

bool BaseNode::addState(Animator* animator) {
    // A null animator or a second one for a state id already present is refused; on success the
    // node holds a reference to it.
    if (!animator || m_states.count(animator->getState())) return false;
    animator->grab();
    animator->setTarget(this);
    m_states[animator->getState()] = animator;
    return true;
}

s32 BaseNode::getStateCounter(s32 state) const {
    auto found = m_stateCounters.find(state);
    // -1 when the state was never started on this node with children.
    return found == m_stateCounters.end() ? -1 : found->second;
}

void BaseNode::setState(s32 state, const IStateResolver* resolver) {
    // Keeps this node alive while event handlers run.
    CRefPtr<BaseNode> self(this);
    // A node without children reports the start and the finish of the state on itself at once.
    if (m_children.empty()) {
        onEvent(makeEvent<CEventNodeStateStarted>(this, state).get());
        onEvent(makeEvent<CEventNodeStateFinished>(this, state).get());
        return;
    }
    onEvent(makeEvent<CEventNodeStateStarted>(this, state).get());
    // Set before any child plays, so children that finish at once count it down correctly: with 3
    // children it starts at 3, and the third report brings it to 0.
    m_stateCounters[state] = static_cast<s32>(m_children.size());
    std::vector<CRefPtr<BaseNode>> children;
    children.reserve(m_children.size());
    for (BaseNode* child : m_children) children.emplace_back(child);
    for (const CRefPtr<BaseNode>& child : children) child->playState(state, resolver, -1);
}

void BaseNode::playState(s32 state, const IStateResolver* resolver, s32 reportId) {
    // -1 stands for no state and plays nothing.
    if (state == -1) return;
    // The report id defaults to the requested state, so the parent counts under the id it asked
    // for even when a fallback plays another: requested 5, resolved 5 to 7, plays 7 and reports 5.
    if (reportId == -1) reportId = state;
    CRefPtr<BaseNode> self(this);

    // Follow the resolver's fallbacks to a state this node has; a chain that does not reach
    // one (or turns in a circle) passes through.
    s32 playing = state;
    Animator* animator = findState(playing);
    // Bounded by MaxFallbackHops, so a resolver that maps states in a circle ends after 32 hops
    // and the state passes through.
    for (u32 hops = 0; !animator && resolver && hops < MaxFallbackHops; ++hops) {
        playing = resolver->resolveStateTransition(playing);
        if (playing == -1) break;
        animator = findState(playing);
    }

    if (!animator) {
        // Without a matching state the node reports start and finish to the parent at once, so the
        // parent's counter still goes down.
        routeToParent(DispatchSelf, makeEvent<CEventNodeChildStateStarted>(this, reportId).get());
        routeToParent(DispatchSelf, makeEvent<CEventNodeChildStateFinished>(this, reportId).get());
        return;
    }

    if (Animator* running = m_runningAnimator) {
        // Re-entering the state the node plays: the stopped play's report is not passed on,
        // so that the parent counts only the new play.
        const bool quiet = running->getReportedState() == reportId;
        CRefPtr<Animator> keep(running);
        const bool wasQuiet = m_quietStop;
        // onAnimatorFinished returns early while m_quietStop is set; the earlier value is restored
        // afterwards, so stops nested inside this one keep their own setting.
        m_quietStop = quiet;
        if (m_runningAnimator == running) running->stop(false);
        m_quietStop = wasQuiet;
    }
    // Stopping may run handlers that remove or replace the node's states; then nothing is played.
    if (findState(playing) != animator) return;  // the node's states changed meanwhile
    CRefPtr<Animator> keep(animator);
    m_runningAnimator = animator;
    // Plays with the scheduler of the node's binding and carries the report id to the finish
    // event.
    animator->play(m_binding.scheduler, reportId);
}

bool BaseNode::onAnimatorFinished(CEvent* event) {
    auto* finished = static_cast<CEventNodeAnimatorFinished*>(event);
    Animator* animator = finished->getAnimator();
    // Only the finish of the animator now playing counts, and a quiet stop from playState is
    // ignored.
    if (!animator || animator != m_runningAnimator) return false;
    if (m_quietStop) return false;
    CRefPtr<BaseNode> self(this);
    CRefPtr<Animator> keep(animator);
    const bool consumed =
        routeToParent(DispatchSelf, makeEvent<CEventNodeChildStateFinished>(this, finished->getStateId()).get());
    const s32 next = animator->getNextState();
    // The next state follows only if something besides the local reference still holds the node,
    // the parent did not consume the report, the animator ran out rather than being stopped, and a
    // next state is set.
    if (getReferenceCount() > 1 && !consumed && !finished->wasStopped() && next != -1) {
        const s32 own = animator->getState();
        // m_finishChain lists the states finishing on the stack right now: with A followed by B
        // and B by A, both ending at once, the chain is [A], B plays and ends, and A, already
        // listed, stops the chain with a warning.
        if (std::find(m_finishChain.begin(), m_finishChain.end(), own) != m_finishChain.end() ||
            m_finishChain.size() >= MaxSynchronousChain) {
            const std::string hint = "node " + quotedForLog(getNodeName().c_str()) + ", state " +
                                     quotedForLog(CNameId::fromId(own).getName().c_str());
            CLogger::instance().logHint("NextState chain that lets no time pass comes back to a state or runs too long: stopped",
                                        hint.c_str(), LogWarning);
        } else {
            m_finishChain.push_back(own);
            playState(next, nullptr, -1);
            m_finishChain.pop_back();
        }
    }
    // Returns false on every path, so the event is never marked consumed here.
    return false;
}

bool BaseNode::onChildStateFinished(CEvent* event) {
    auto* finished = static_cast<CEventNodeChildStateFinished*>(event);
    BaseNode* child = finished->getNode();
    // Only reports from current children for a state whose counter is still above 0 are counted;
    // reports after the counter reaches 0 are ignored.
    if (!child || child->m_parent != this) return false;
    auto counter = m_stateCounters.find(finished->getStateId());
    if (counter == m_stateCounters.end() || counter->second <= 0) return false;
    if (--counter->second == 0) {
        CRefPtr<BaseNode> self(this);
        CRefPtr<CEventNodeStateFinished> done = makeEvent<CEventNodeStateFinished>(this, finished->getStateId());
        // The node's own handlers see the finish first; it goes to the parent only when none of
        // them consumes it.
        if (!onEvent(done.get())) routeToParent(DispatchSelf, done.get());
    }
    return false;
}

// ---- Copy ----

void BaseNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    (void)manager;
    // A null source or the node itself is ignored.
    if (!source || source == this) return;
    // This class's properties, then the tree and the states (a default state starts to play),
    // then the properties of the classes below, which stand over what that state set.
    const size_t own = BaseNode::getPropertyTable().size();
    copyPropertyRows(*this, *source, 0, own);
    // The matrix is copied, but both dirty flags are set, so it is rebuilt against this node's own
    // parent at the next render.
    m_absolute = source->m_absolute;
    m_absoluteIdentity = source->m_absoluteIdentity;
    m_transformDirty = 1;
    m_colorDirty = 1;
    for (BaseNode* child : source->m_children)
        if (!child->m_internal) child->clone(this, m_binding.manager);
    for (const auto& entry : source->m_states) {
        // States already present on this node are kept; the rest are cloned and targeted at this
        // node.
        if (m_states.count(entry.first)) continue;
        Animator* copy = entry.second->clone();
        copy->setTarget(this);
        m_states[entry.first] = copy;
    }
    m_defaultState = source->m_defaultState;
    if (m_defaultState != -1) playState(m_defaultState, nullptr, -1);
    copyPropertyRows(*this, *source, own, getPropertyTable().size());
}

// ---- Properties ----

void BaseNode::saveProperties(CPropertySet* set) const {
    // A null set is ignored, here and in loadProperties.
    if (set) savePropertyRows(*this, *set);
}

void BaseNode::loadProperties(const CPropertySet* set) {
    if (set) loadPropertyRows(*this, *set);
}

// ---- Scene files ----

bool BaseNode::loadXml(CXmlReader* reader, CNodeFactory* factory) { return CSceneFile::read(this, reader, factory); }

bool BaseNode::saveXml(CXmlWriter* writer) const { return CSceneFile::write(this, writer); }

}  // namespace oskel
