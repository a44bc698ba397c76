/*
 * Weather particles, such as flakes or leaves, drawn as quads of the mesh particle base. emit()
 * creates the particles that are due, up to the free room. Each gets a random lifetime, a start
 * point in the emit rectangle, a direction set from its bearing to CenterPoint, a speed, a spin
 * and a sideways sway. advance() ages and moves every particle, removes those whose age reaches 1,
 * and makes scale and alpha follow their timeline keys. writeParticles() writes one quad per live
 * particle, offset along its normal by the sway. readSetting reads the tuning from XML by name,
 * including the "ParticleTimeline" keys, and copySettings copies the same fields.
 */
#include "game/world/GWeatherParticlesNode.h"

#include <cmath>
#include <cstdint>

#include "engine/core/CRandom.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "game/config/GNodeTypeIds.h"

namespace brasquel {

using namespace oskel;

namespace {

// This 90-degree offset is added to the sway angle before it is wrapped into a full turn.
constexpr s64 QuarterTurn = 90;
// The direction angle of the way down the screen (getVectorAngleDegrees of (0, 1)).
constexpr f32 DownAngle = 270.0f;

// A zero-length vector gives the zero vector instead of dividing by zero.
vector2df normalised(f32 x, f32 y) {
    const f32 length = std::sqrt(x * x + y * y);
    return length > 0.0f ? vector2df(x / length, y / length) : vector2df(0.0f, 0.0f);
}

}  // namespace

GWeatherParticlesNode::GWeatherParticlesNode(const CCreationContext& context, BaseNode* parent,
                                             SceneManager* manager)
    : GMeshParticlesNode(context, parent, manager, Capacity) {
    // Reserving Capacity up front means pushes up to that size do not reallocate.
    m_particles.reserve(Capacity);
}

GWeatherParticlesNode::~GWeatherParticlesNode() = default;

BRASQUEL_DEFINE_NODE_CLASS(GWeatherParticlesNode, GameNodeTypeWeatherParticlesNode, GMeshParticlesNode)

void GWeatherParticlesNode::readSetting(CXmlReader& reader) {
    readSettingOf(reader,
                  {{L"EmitRectangleXSize", &EmitRectangleXSize},
                   {L"EmitRectangleYSize", &EmitRectangleYSize},
                   {L"CenterPoint", &CenterPoint},
                   {L"ParticleVelRange", &ParticleVelRange},
                   {L"ParticleAccRange", &ParticleAccRange},
                   {L"ParticleAngularVelocityRange", &ParticleAngularVelocityRange},
                   {L"ParticleNormalDeltaRange", &ParticleNormalDeltaRange},
                   {L"ParticleNormalDeltaPeriodRange", &ParticleNormalDeltaPeriodRange},
                   {L"ParticleLifetimeRange", &ParticleLifetimeRange}},
                  L"ParticleTimeline",
                  {{L"ScaleX", &ScaleX}, {L"ScaleY", &ScaleY}, {L"ColorA", &ColorA}});
}

void GWeatherParticlesNode::copySettings(const GMeshParticlesNode& source) {
    // The source must really be a GWeatherParticlesNode, because nothing here checks it before the
    // cast.
    const auto& other = static_cast<const GWeatherParticlesNode&>(source);
    EmitRectangleXSize = other.EmitRectangleXSize;
    EmitRectangleYSize = other.EmitRectangleYSize;
    CenterPoint = other.CenterPoint;
    ParticleVelRange = other.ParticleVelRange;
    ParticleAccRange = other.ParticleAccRange;
    ParticleAngularVelocityRange = other.ParticleAngularVelocityRange;
    ParticleNormalDeltaRange = other.ParticleNormalDeltaRange;
    ParticleNormalDeltaPeriodRange = other.ParticleNormalDeltaPeriodRange;
    ParticleLifetimeRange = other.ParticleLifetimeRange;
    ScaleX = other.ScaleX;
    ScaleY = other.ScaleY;
    ColorA = other.ColorA;
}

void GWeatherParticlesNode::setLiveCount(u32 count) {
    // This only shrinks the list. A larger count leaves it unchanged.
    if (count < m_particles.size()) m_particles.resize(count);
}

void GWeatherParticlesNode::advance(f32 dt) {
    // The index moves on only when a particle is kept.
    for (size_t i = 0; i < m_particles.size();) {
        GWeatherParticle& p = m_particles[i];
        p.age += p.ageRate * dt;
        // A particle whose age reaches 1 is replaced by the last one, and the list is shortened.
        // The moved particle is then handled in the same pass at this index, and the particles'
        // order is not kept.
        if (p.age >= 1.0f) {
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
        p.angle += p.angularVelocity * dt;
        // The sway phase counts milliseconds: a step of 0.016 s adds 16, truncated to a whole
        // number.
        p.swayPhase = truncateToInt(static_cast<f32>(p.swayPhase) + 1000.0f * dt);
        // Once past its period, the phase restarts at 0 and the overshoot is dropped.
        if (p.swayPhase > p.swayPeriod) p.swayPhase = 0;
        // Each value follows its timeline at the particle's age, which runs from 0 to 1. Each has
        // its own cursor, kept from step to step.
        followParticleKeys(ScaleX, p.age, p.scaleXCursor, p.scaleX);
        followParticleKeys(ScaleY, p.age, p.scaleYCursor, p.scaleY);
        followParticleKeys(ColorA, p.age, p.alphaCursor, p.alpha);
        ++i;
    }
}

void GWeatherParticlesNode::emit(u32 elapsedMs) {
    u32 n = takeDue(elapsedMs);
    // The due count is capped by the free room, so the list never grows past Capacity.
    n = std::min(n, getFreeRoom());
    if (n == 0) return;
    const f32 startScaleX = getParticleStartValue(ScaleX, 1.0f);
    const f32 startScaleY = getParticleStartValue(ScaleY, 1.0f);
    const f32 startAlpha = getParticleStartValue(ColorA, 1.0f);
    CRandom& random = CRandom::instance();
    for (u32 k = 0; k < n; ++k) {
        GWeatherParticle p;
        const f32 lifetime =
            random.nextFloatRange(ParticleLifetimeRange.X, ParticleLifetimeRange.Y);
        // This test also catches a NaN lifetime. Such a particle is stored with age 1, so the next
        // advance removes it.
        if (!(lifetime > 0.0f)) {
            // No life (or a negative one): gone at the next step.
            p.age = 1.0f;
            m_particles.push_back(p);
            continue;
        }
        p.ageRate = ageRateOf(lifetime);
        p.x = random.nextFloatRange(EmitRectangleXSize.X, EmitRectangleXSize.Y);
        p.y = random.nextFloatRange(EmitTop, EmitRectangleYSize.X);
        // Take a particle straight above CenterPoint. Its bearing (0, positive) has angle 270, so
        // angle is 0 and the velocity is (0, speed), pointing straight at the centre.
        p.angle =
            DownAngle - getVectorAngleDegrees(vector2df(CenterPoint.X - p.x, CenterPoint.Y - p.y));
        const f32 speed = random.nextFloatRange(ParticleVelRange.X, ParticleVelRange.Y);
        const f32 radians = p.angle * irr::core::DEGTORAD;
        p.velocityX = -speed * std::sin(radians);
        p.velocityY = speed * std::cos(radians);
        p.angularVelocity =
            random.nextFloatRange(ParticleAngularVelocityRange.X, ParticleAngularVelocityRange.Y);
        // The normal is the velocity turned a quarter turn, which makes the sway cross the path. A
        // zero speed gives a zero normal, so there is no sway.
        const vector2df normal = normalised(-p.velocityY, p.velocityX);
        p.normalX = normal.X;
        p.normalY = normal.Y;
        p.swayAmplitude =
            random.nextFloatRange(ParticleNormalDeltaRange.X, ParticleNormalDeltaRange.Y);
        p.swayPeriod = truncateToInt(random.nextFloatRange(ParticleNormalDeltaPeriodRange.X,
                                                           ParticleNormalDeltaPeriodRange.Y));
        // Each particle starts at a random point of its sway period, so the particles do not sway
        // in step.
        p.swayPhase = truncateToInt(random.nextFloatRange(0.0f, static_cast<f32>(p.swayPeriod)));
        p.scaleX = startScaleX;
        p.scaleY = startScaleY;
        p.alpha = startAlpha;
        p.scaleXCursor = p.scaleYCursor = p.alphaCursor = 1;
        m_particles.push_back(p);
    }
}

void GWeatherParticlesNode::writeParticles(S2DVertex* vertices, f32 frameWidth, f32 frameHeight,
                                           u32 tint) const {
    for (const GWeatherParticle& p : m_particles) {
        vector2df centre(p.x, p.y);
        if (p.swayPeriod > 0) {
            // The phase becomes degrees of a full turn plus the 90-degree offset, then it is
            // wrapped into 0 up to FullTurn. A zero period skips the sway entirely.
            s64 degrees = static_cast<s64>(p.swayPhase) * FullTurn / p.swayPeriod + QuarterTurn;
            degrees %= FullTurn;
            if (degrees < 0) degrees += FullTurn;
            // The swing is scaled by scaleX, so smaller particles sway less.
            const f32 swing = p.scaleX * p.swayAmplitude * sineOfDegrees(static_cast<u32>(degrees));
            centre.X += p.normalX * swing;
            centre.Y += p.normalY * swing;
        }
        // The half extents are the frame size times the particle's scale. At scale 1, a 32 by 32
        // frame gives half extents of 16.
        writeQuad(vertices, centre, p.scaleX * 0.5f * frameWidth, p.scaleY * 0.5f * frameHeight,
                  p.angle, particleColor(p.alpha, tint));
        // Each particle takes VerticesPerQuad vertices, so the caller's buffer must hold that many
        // for every live particle.
        vertices += VerticesPerQuad;
    }
}

}  // namespace brasquel
