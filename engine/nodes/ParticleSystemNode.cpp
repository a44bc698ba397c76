/*
 * Runs a particle effect. setEmitterName clones an emitter cached by the content manager and
 * points the clone at this node's particle array. The emitter and the node are scheduled on the
 * scene's timer scheduler separately. update ages and moves the particles, drops the expired ones
 * and rewrites the mesh buffer, growing its vertex and index arrays only when they are too small.
 * render joins the scheduler and starts the emitter lazily, then queues a draw item; renderClipped
 * flushes the quad batcher and draws the mesh buffer under its own world transform. With Global
 * on, the emitter follows the node's absolute position and the mesh is drawn untransformed, so the
 * particles stay in world space.
 */
#include "engine/nodes/ParticleSystemNode.h"

#include <cmath>

#include "engine/content/IContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertySet.h"
#include "engine/video/CQuadBatcher.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/render2d/CAtlasTexture.h"

namespace oskel {

namespace {

constexpr u32 VerticesPerParticle = 4;
constexpr u32 IndicesPerParticle = 6;

// A particle's rotation in whole degrees (the fraction is cut off); 0 for a damaged angle.
s32 wholeDegrees(f32 angle) {
    // Casting NaN or infinity to an integer is undefined, so such angles give 0.
    if (!std::isfinite(angle)) return 0;
    // fmod keeps the sign: -450.5 gives -90.5 and then -90.
    return static_cast<s32>(std::fmod(angle, 360.0f));
}

}  // namespace

ParticleSystemNode::ParticleSystemNode(const CCreationContext& context, BaseNode* parent,
                                       SceneManager* manager)
    : BaseNode(context, parent, manager),
      IUpdateReceiver(UpdatePeriodMs),
      m_material(makeNodeMaterial(ETW_REPEAT, true, true, 0)),
      m_meshBuffer(makeRef<CMeshBuffer>()) {
    // Each particle is two triangles over four vertices.
    m_meshBuffer->PrimitiveType = EPT_TRIANGLES;
}

ParticleSystemNode::~ParticleSystemNode() {
    // The emitter is unlinked from the particle array and its scheduler before the members are
    // destroyed.
    releaseEmitter();
    setUpdateSource(nullptr);
}

const CPropertyTable& ParticleSystemNode::getPropertyTable() const {
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        // Files name the texture "ParticleTexture" and set the emitter last, once the switches it
        // starts with are in place. Copies clone the source's emitter rather than look its name up.
        TPropertyTableBuilder<ParticleSystemNode>(t)
            .accessors<&ParticleSystemNode::getEmitterName, &ParticleSystemNode::setEmitterName>(
                "EmitterName")
                .savedIf<&ParticleSystemNode::hasEmitter>()
                .loadedWith<CNarrowTextBox>()
                .loadedAfter("Global")
                .copiedByHand()
            .accessors<&ParticleSystemNode::getAtlasTexture, &ParticleSystemNode::setAtlasTexture,
                       CAtlasTextureBox>("AtlasTexture")
                .saved().savedAs("ParticleTexture").copiedByHand()
            .field<&ParticleSystemNode::m_enabled, &ParticleSystemNode::setEnabled>("Enabled").saved(true)
            .field<&ParticleSystemNode::m_emitterEnabled, &ParticleSystemNode::setEmitterEnabled>(
                "EmitterEnabled").saved(true)
            .field<&ParticleSystemNode::m_global, &ParticleSystemNode::setGlobal>("Global").saved();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(ParticleSystemNode, NodeTypeParticleSystem, BaseNode)

// ---- Emitter ----

void ParticleSystemNode::releaseEmitter() {
    if (!m_emitter) return;
    // Cuts the emitter's link to m_particles and its scheduler, so a released emitter no longer
    // fills this node's array.
    m_emitter->setParticleTarget(nullptr);
    m_emitter->detachUpdateSource();
    m_emitter = nullptr;
}

void ParticleSystemNode::takeEmitter(BaseEmitter* emitter) {
    releaseEmitter();
    if (!emitter) return;
    m_emitter.assign(emitter);
    m_emitter->setParticleTarget(&m_particles);
    // In Global mode the emitter works in world coordinates, so it is moved to the node's absolute
    // position at once.
    if (m_global) placeEmitter();
}

void ParticleSystemNode::placeEmitter() {
    if (!m_emitter) return;
    const matrix4& m = getAbsoluteTransform();
    // Only the translation of the absolute transform is used, from elements 12 and 13.
    m_emitter->setPosition(vector2df(m[12], m[13]));
}

void ParticleSystemNode::setEmitterName(const stringc& name) {
    // The old emitter is dropped first, so an empty or unknown name leaves the node with none.
    releaseEmitter();
    IContentManager* manager = getContentManager();
    if (!manager || name.empty()) return;
    auto* cached = dynamic_cast<BaseEmitter*>(
        manager->findContent(TypeCodeEmitter, CCreationContext(manager, name)));
    if (!cached) return;
    // The clone is adopted by fromRaw and kept alive by copy until takeEmitter takes its own
    // reference. A clone that is not a BaseEmitter casts to null and leaves no emitter.
    CRefPtr<CResource> copy = CRefPtr<CResource>::fromRaw(cached->clone());
    takeEmitter(dynamic_cast<BaseEmitter*>(copy.get()));
}

stringc ParticleSystemNode::getEmitterName() const {
    return m_emitter ? m_emitter->getName() : stringc();
}

void ParticleSystemNode::setEnabled(bool enabled) {
    m_enabled = enabled;
    // Enabling joins only when the scene has a scheduler; otherwise render joins later.
    if (!enabled)
        setUpdateSource(nullptr);
    else if (CTimerScheduler* scheduler = sceneScheduler())
        setUpdateSource(scheduler);
}

void ParticleSystemNode::setEmitterEnabled(bool enabled) {
    m_emitterEnabled = enabled;
    if (!m_emitter) return;
    // The emitter is moved before it starts, so its first particles do not appear at an old
    // position.
    if (m_global) placeEmitter();
    if (enabled) {
        if (CTimerScheduler* scheduler = sceneScheduler()) m_emitter->setUpdateSource(scheduler);
    } else {
        m_emitter->detachUpdateSource();
    }
}

// ---- Texture and mesh ----

void ParticleSystemNode::setAtlasTexture(CAtlasTexture* texture) {
    m_texture.assign(texture);
    if (!texture) {
        m_material.TextureLayer[0].Texture = nullptr;
        return;
    }
    if (m_material.LayerCount > 0)
        m_material.TextureLayer[0].Texture = texture->getTextureResource();
    // Texture coordinates of the quads already allocated are switched to the new frame; quads
    // added later take the frame in update.
    const SAtlasCoords& frame = texture->getTextureCoords();
    S2DVertex* vertices = m_meshBuffer->getVertices();
    const u32 quads = m_meshBuffer->getVertexCount() / VerticesPerParticle;
    for (u32 q = 0; q < quads; ++q) {
        S2DVertex* v = vertices + q * VerticesPerParticle;
        v[0].TCoords.set(frame.left, frame.top);
        v[1].TCoords.set(frame.right, frame.top);
        v[2].TCoords.set(frame.right, frame.bottom);
        v[3].TCoords.set(frame.left, frame.bottom);
    }
}

bool ParticleSystemNode::update(u32 elapsedMs) {
    const u32 count = m_particles.getCount();
    // Without particles or a texture nothing moves; the emitter keeps filling m_particles on its
    // own schedule.
    if (count == 0 || !m_texture) return false;
    if (m_emitter && m_global) placeEmitter();

    // Milliseconds to seconds: one 30 ms step gives 0.03.
    const f32 dt = static_cast<f32>(elapsedMs) * 0.001f;
    for (u32 i = 0; i < m_particles.getCount();) {
        Particle& p = m_particles[i];
        p.age += elapsedMs;
        if (p.age >= p.lifetime) {
            m_particles.removeAt(i);  // the last one moves here and is looked at next
            continue;
        }
        // Velocity is updated before position, so each step moves by the new velocity.
        p.velocity += p.acceleration * dt;
        p.position += p.velocity * dt;
        p.angularVelocity += p.angularAcceleration * dt;
        p.angle += p.angularVelocity * dt;
        p.scale += p.scaleVelocity * dt;
        for (u32 c = 0; c < 4; ++c) p.color[c] += p.colorVelocity[c] * dt;
        ++i;
    }

    // Room for n quads: grown only when too small, so a steady effect allocates nothing.
    const u32 n = m_particles.getCount();
    const SAtlasCoords& frame = m_texture->getTextureCoords();
    // Set on every update, so the draw covers only live particles even when the buffer is larger.
    m_meshBuffer->PrimitiveCount = 2 * n;
    if (m_meshBuffer->getVertexCount() < VerticesPerParticle * n ||
        m_meshBuffer->getIndexCount() < IndicesPerParticle * n) {
        array<S2DVertex>& vertices = m_meshBuffer->vertices();
        array<u16>& indices = m_meshBuffer->indices();
        const u32 oldVertices = vertices.size();
        const u32 oldIndices = indices.size();
        // Both arrays are sized to exactly n quads, and only the entries past their old sizes are
        // filled below.
        vertices.set_used(VerticesPerParticle * n);
        indices.set_used(IndicesPerParticle * n);
        for (u32 v = oldVertices; v < vertices.size(); ++v) {
            const u32 corner = v % VerticesPerParticle;
            // Corner k of each quad is 0 top-left, 1 top-right, 2 bottom-right and 3 bottom-left,
            // matching the frame's corners.
            const f32 u = corner == 1 || corner == 2 ? frame.right : frame.left;
            const f32 w = corner >= 2 ? frame.bottom : frame.top;
            vertices[v] = S2DVertex(0.0f, 0.0f, 0.0f, SColor(0xffffffffu), u, w);
        }
        // Starts at the last whole group of six, so a partly written group is rewritten
        // completely.
        for (u32 i = oldIndices - oldIndices % IndicesPerParticle; i < indices.size();
             i += IndicesPerParticle) {
            // For example, i = 12 is particle 2: base 8, giving triangles 8, 9, 10 and 8, 10, 11.
            const u16 base = static_cast<u16>(i / IndicesPerParticle * VerticesPerParticle);
            const u16 pattern[IndicesPerParticle] = {
                base, static_cast<u16>(base + 1), static_cast<u16>(base + 2),
                base, static_cast<u16>(base + 2), static_cast<u16>(base + 3)};
            for (u32 k = 0; k < IndicesPerParticle; ++k) indices[i + k] = pattern[k];
        }
    }

    // The frame's size in texels.
    ITexture* texture = m_texture->getTexture();
    // Without a texture the size is zero, and every quad collapses to its particle's position.
    const dimension2di size = texture ? texture->getSize() : dimension2di(0, 0);
    const f32 frameWidth = (frame.right - frame.left) * static_cast<f32>(size.Width);
    const f32 frameHeight = (frame.bottom - frame.top) * static_cast<f32>(size.Height);
    S2DVertex* vertices = m_meshBuffer->getVertices();
    for (u32 i = 0; i < n; ++i) {
        const Particle& p = m_particles[i];
        const f32 half = p.scale * 0.5f;
        // The half-extents of the top-left and top-right corners; negating them gives bottom-right
        // and bottom-left. For example, a 32 by 16 texel frame at scale 1 gives a (-16, -8) and b
        // (16, -8).
        vector2df a(-frameWidth * half, -frameHeight * half);
        vector2df b(frameWidth * half, -frameHeight * half);
        const s32 degrees = wholeDegrees(p.angle);
        rotateVectorByDegrees(a, degrees);
        rotateVectorByDegrees(b, degrees);
        const SColor color(toPackedColor(SColorf(p.color[0], p.color[1], p.color[2], p.color[3])));
        S2DVertex* v = vertices + i * VerticesPerParticle;
        const vector2df corners[4] = {p.position + a, p.position + b, p.position - a,
                                      p.position - b};
        for (u32 k = 0; k < VerticesPerParticle; ++k) {
            v[k].Pos.X = corners[k].X;
            v[k].Pos.Y = corners[k].Y;
            v[k].Color = color;
        }
    }
    return true;
}

// ---- Drawing ----

void ParticleSystemNode::render(DrawList& list) {
    if (!isVisible()) return;
    BaseNode::render(list);
    CTimerScheduler* scheduler = sceneScheduler();
    // Joining at draw time covers nodes that were enabled or copied before the scene had a
    // scheduler.
    if (m_enabled && !getUpdateSource() && scheduler) setUpdateSource(scheduler);
    if (m_emitterEnabled && m_emitter && !m_emitter->getUpdateSource() && scheduler) {
        if (m_global) placeEmitter();
        m_emitter->setUpdateSource(scheduler);
    }
    // The draw key is 0 rather than the texture's key.
    if (m_texture && m_texture->getTexture() && m_particles.getCount() > 0)
        list.push_back(SDrawItem{this, getDepth(), 0});
}

void ParticleSystemNode::renderClipped(IVideoDriver* driver, const rectf*) {
    if (!driver) return;
    // Quads batched earlier are drawn first, so the mesh keeps its place in the draw order.
    if (CQuadBatcher* batcher = driver->getQuadBatcher()) batcher->flush();
    matrix4 world;
    // With Global off the node's transform is used without its z translation; with Global on the
    // identity is kept, since positions are already in world space.
    if (!m_global) {
        world = getAbsoluteTransform();
        world[14] = 0.0f;
    }
    driver->setTransform(ETS_WORLD, world);
    driver->setMaterial(m_material);
    driver->drawMeshBuffer(m_meshBuffer.get());
    // The identity is restored so later drawing is not moved by this node's transform.
    driver->setTransform(ETS_WORLD, matrix4());
}

// ---- Copies and properties ----

void ParticleSystemNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    // The rows copy the switches only: the copy joins its scheduler and starts its emitter when
    // it is drawn.
    BaseNode::copyFrom(source, manager);
    const auto* other = dynamic_cast<const ParticleSystemNode*>(source);
    // Copying from itself would release its own emitter before cloning it.
    if (!other || other == this) return;
    releaseEmitter();
    if (other->m_emitter) {
        CRefPtr<CResource> copy = CRefPtr<CResource>::fromRaw(other->m_emitter->clone());
        takeEmitter(dynamic_cast<BaseEmitter*>(copy.get()));
    }
    m_material = other->m_material;
    // Also rewrites the existing texture coordinates and the material's first layer for the
    // source's texture.
    setAtlasTexture(other->m_texture.get());
}

}  // namespace oskel
