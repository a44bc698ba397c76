/*
 * Turns timer steps into clones of named templates: render attaches the node to its scene's timer
 * scheduler the first time it is drawn while enabled, and each update adds the elapsed
 * milliseconds to an accumulator and spawns as many clones as whole periods of a randomly drawn
 * rate fit in it. Template names are parsed from text and resolved against the scene manager's
 * template collection, again whenever the scene activates or the templates change. The accumulator
 * starts below zero by a drawn start delay, which must run out before anything is spawned.
 */
#include "engine/nodes/SpawnerNode.h"

#include <cmath>

#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertyData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"

namespace oskel {

namespace {

const vector2df DefaultZeroRange(0.0f, 0.0f);
const vector2df DefaultRateRange(1.0f, 1.0f);
const vector2df DefaultLifeTimeRange(1000.0f, 1000.0f);

// Each random quantity is drawn from a range with X and Y as its ends.
f32 drawIn(const vector2df& range) { return CRandom::instance().nextFloatRange(range.X, range.Y); }

// A drawn life time in whole milliseconds, kept inside the int range.
s32 toLifeTime(f32 value) {
    // NaN and values at or beyond either bound are pinned to it before the cast, since casting a
    // float outside the int range is undefined; NaN ends on the negative bound.
    if (!(value > -2147483520.0f)) return value > 0.0f ? 2147483520 : -2147483520;
    if (!(value < 2147483520.0f)) return 2147483520;
    return static_cast<s32>(value);
}

}  // namespace

SpawnerNode::SpawnerNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : BaseNode(context, parent, manager), IUpdateReceiver(UpdatePeriodMs) {}

// Detaches from the scheduler so no more updates arrive.
SpawnerNode::~SpawnerNode() {
    m_templates.clear();
    m_objectsProperties = nullptr;
    setUpdateSource(nullptr);
}

const CPropertyTable& SpawnerNode::getPropertyTable() const {
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        // Files write the ghost switch before Enabled; they set the ranges and the clones' values
        // before the templates and the switches, and a start delay restarts the delay.
        TPropertyTableBuilder<SpawnerNode>(t)
            .accessors<&SpawnerNode::getObjTemplate, &SpawnerNode::setObjTemplate>("ObjTemplate")
                .saved()
                .loadedWith<CNarrowTextBox>()
                .loadedAfter("ObjectsProperties")
                .copiedBy<&SpawnerNode::copyTemplatesFrom>()
            .field<&SpawnerNode::m_enabled, &SpawnerNode::setEnabled>("Enabled")
                .saved(true)
                .savedAfter("IsSpawnedObjectGhost")
                .loadedAfter("ObjTemplate")
                .copiedBySetter()
            .field<&SpawnerNode::m_ghost>("IsSpawnedObjectGhost").saved(true).loadedAfter("Enabled")
            .field<&SpawnerNode::m_startDelayRange>("ObjectsSpawnStartDelayRange")
                .saved(DefaultZeroRange)
                .loadedBy<&SpawnerNode::takeStartDelayRange>()
                .copiedBy<&SpawnerNode::copyStartDelayFrom>()
            .field<&SpawnerNode::m_rateRange>("ObjectsPerSecRange").saved(DefaultRateRange)
            .field<&SpawnerNode::m_lifeTimeRange>("ObjectsLifeTimeRange").saved(DefaultLifeTimeRange)
            .field<&SpawnerNode::m_xRange>("ObjectsXDeltaRange").saved(DefaultZeroRange)
            .field<&SpawnerNode::m_yRange>("ObjectsYDeltaRange").saved(DefaultZeroRange)
            .field<&SpawnerNode::m_rotationRange>("ObjectsRotationDeltaRange").saved(DefaultZeroRange)
            .field<&SpawnerNode::m_objectsProperties, &SpawnerNode::setObjectsProperties,
                   CPropertySetBox>("ObjectsProperties").saved();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(SpawnerNode, NodeTypeSpawner, BaseNode)

// ---- Templates ----

void SpawnerNode::setObjTemplate(const stringc& text) {
    m_templateNames = parseNameIdList(text);
    resolveTemplates();
}

stringc SpawnerNode::getObjTemplate() const {
    stringc text;
    for (u32 i = 0; i < m_templateNames.size(); ++i) {
        if (i > 0) text += ";";
        text += m_templateNames[i].getName();
    }
    return text;
}

void SpawnerNode::resolveTemplates() {
    SceneManager* manager = getSceneManager();
    TemplateCollectionNode* collection = manager ? manager->getTemplateCollection() : nullptr;
    // Without a collection the previous templates stay; otherwise the list is rebuilt from the
    // names.
    if (!collection) return;
    m_templates.clear();
    for (u32 i = 0; i < m_templateNames.size(); ++i)
        if (BaseNode* found = collection->findTemplate(m_templateNames[i].getId()))
            m_templates.emplace_back(found);
}

bool SpawnerNode::onSceneActivated(CEvent*) {
    resolveTemplates();
    return false;
}

bool SpawnerNode::onTemplatesChanged(CEvent*) {
    resolveTemplates();
    return false;
}

// ---- Time ----

void SpawnerNode::restartDelay() { m_accumulator = -drawIn(m_startDelayRange); }

void SpawnerNode::setEnabled(bool enabled) {
    m_enabled = enabled;
    // Enabling attaches without restarting the start delay, and only if the scene has a scheduler;
    // otherwise render attaches later.
    if (!enabled)
        setUpdateSource(nullptr);
    else if (CTimerScheduler* scheduler = getSceneBinding().scheduler)
        setUpdateSource(scheduler);
}

void SpawnerNode::render(DrawList& list) {
    BaseNode::render(list);
    // Runs only while no scheduler is attached, so the delay is drawn once per attachment rather
    // than every frame.
    if (!isVisible() || !m_enabled || getUpdateSource()) return;
    CTimerScheduler* scheduler = getSceneBinding().scheduler;
    if (!scheduler) return;
    restartDelay();
    setUpdateSource(scheduler);
}

bool SpawnerNode::update(u32 elapsedMs) {
    m_accumulator += static_cast<f32>(elapsedMs);
    if (!(m_accumulator > 0.0f)) return true;  // the start delay runs down
    const f32 rate = drawIn(m_rateRange);
    // No rate (or a damaged one): nothing is due.
    if (!(rate > 0.0f)) return true;
    // A rate of 10 per second gives a 100 ms period; an accumulator of 250 makes 2 due and leaves
    // 50 for the next step. An infinite rate gives period 0, and then the whole accumulator counts
    // as the due number.
    const f32 period = 1000.0f / rate;
    const f32 due = period > 0.0f ? std::floor(m_accumulator / period) : m_accumulator;
    if (!(due >= 1.0f)) return true;
    u32 count;
    if (due > static_cast<f32>(MaxSpawnsPerStep)) {
        // A rate that high would flood the scene: the bound's worth is made and the rest of the
        // time is dropped.
        count = MaxSpawnsPerStep;
        // The remainder below one period is kept, or zero when the accumulator is not finite.
        m_accumulator =
            period > 0.0f && std::isfinite(m_accumulator) ? std::fmod(m_accumulator, period) : 0.0f;
        // The warning is logged once per spawner.
        if (!m_boundReported) {
            m_boundReported = true;
            CLogger::instance().logHint(
                "Spawner rate too high: objects beyond the limit of one step are left out",
                getNodeName().c_str(), LogWarning);
        }
    } else {
        count = static_cast<u32>(due);
        m_accumulator -= due * period;
    }
    spawn(count);
    return true;
}

void SpawnerNode::spawn(u32 count) {
    if (m_templates.empty() || count == 0) return;
    // Keeps the spawner alive while clones are made and properties set on them.
    CRefPtr<SpawnerNode> self(this);
    // One template for the whole call.
    const CRefPtr<BaseNode> source =
        m_templates[CRandom::instance().next() % static_cast<u32>(m_templates.size())];
    for (u32 i = 0; i < count; ++i) {
        // Each clone is made as a child of this spawner; a failed clone is skipped and the rest
        // still made.
        BaseNode* made = source->clone(this, getSceneManager());
        if (!made) continue;
        const f32 x = drawIn(m_xRange);
        const f32 y = drawIn(m_yRange);
        // Offsets replace X and Y and keep the clone's Z; the rotation is set about Z only.
        made->setPosition(vector3df(x, y, made->getPosition().Z));
        made->setRotation(vector3df(0.0f, 0.0f, drawIn(m_rotationRange)));
        // Flagged after it joined the children: drawn, but neither saved nor copied.
        if (m_ghost) made->setInternal(true);
        made->setVisible(true);
        if (CPropertySet* properties = m_objectsProperties.get())
            for (u32 k = 0; k < properties->getPropertyCount(); ++k)
                made->setPropertyByName(properties->getPropertyName(k),
                                        properties->getPropertyAt(k));
        // LifeTime is set last, so it overrides one from ObjectsProperties.
        made->setPropertyByName("LifeTime",
                                makePropertyDataInt(toLifeTime(drawIn(m_lifeTimeRange))));
    }
}

// ---- Copies and properties ----

void SpawnerNode::copyTemplatesFrom(const SpawnerNode& source) {
    m_templateNames = source.m_templateNames;
    resolveTemplates();
}

void SpawnerNode::takeStartDelayRange(const vector2df& range) {
    m_startDelayRange = range;
    // Loading or copying a start delay range restarts the delay at once, unlike the plain setter.
    restartDelay();
}

void SpawnerNode::copyStartDelayFrom(const SpawnerNode& source) {
    takeStartDelayRange(source.m_startDelayRange);
}

}  // namespace oskel
