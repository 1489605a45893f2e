/*
 * Steps a particle emitter through time and draws each live particle as one quad. Update hands the
 * frame's time to Simulate, which ages and moves the particles, emits new ones from bursts and the
 * rate, and drops the expired ones. emitting_ tells whether the cycle makes new particles and
 * playing_ whether Update still steps, so after Stop the system runs on until its last particle
 * has died.
 */
#include "platform/render/particle_system.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/render_context.h"

namespace mirlobo {

// Equal bounds return without drawing a random number, so a constant setting does not advance the
// engine's random sequence.
float MinMax::Pick() const {
    return min == max ? min : Random::Range(min, max);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // While emission is running, Play does not restart the cycle. After Stop it begins a fresh
    // one, and particles still alive are kept.
    if (!emitting_) {
        cycleTime_ = 0;
        rateAccum_ = 0;
        burstDone_.assign(bursts.size(), false);
    }
    playing_ = emitting_ = true;
    // Bursts at time 0 fire at once, so a burst started this frame shows this frame.
    Simulate(0);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // At maxParticles the rest of the count is dropped, not saved for later.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Particle p;
    const Vec2 inCircle = shapeRadius > 0 ? Random::insideUnitCircle() * shapeRadius : Vec2{};
    // 90 degrees is up, so an arc of 60 gives angles from 60 to 120.
    const float half = std::min(arc, 360.f) * 0.5f;
    const float angle = (90 + Random::Range(-half, half)) * Mathf::Deg2Rad;
    Vec2 dir{std::cos(angle), std::sin(angle)};
    const float speed = startSpeed.Pick();
    // The lower bound keeps age / lifetime in Draw from dividing by zero.
    p.lifetime = std::max(1e-4f, startLifetime.Pick());
    p.size = startSize.Pick();
    p.rotation = startRotation.Pick();
    p.angularVelocity = angularVelocity.Pick();
    p.color = startColor;
    const int frames = std::max(1, tilesX * tilesY);
    p.frame = randomFrame ? Random::Range(0, frames) : Mathf::Clamp(startFrame, 0, frames - 1);
    if (simulationSpace == SimulationSpace::World) {
        // Start where the emitter is now, moving along its rotated direction.
        const Transform& t = transform();
        // Position and rotation are baked in at birth, so moving the object later leaves these
        // particles behind.
        const float r = t.rotation() * Mathf::Deg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        auto rot = [&](Vec2 v) { return Vec2{cs * v.x - sn * v.y, sn * v.x + cs * v.y}; };
        p.position = t.position() + Vec3(rot(inCircle));
        p.velocity = Vec3(rot(dir) * speed);
    } else {
        // Local particles keep object coordinates; WorldPosition applies the transform when
        // drawing, so they follow the object.
        p.position = Vec3(inCircle);
        p.velocity = Vec3(dir * speed);
    }
    particles_.push_back(p);
}

void ParticleSystem::Advance(Particle& p, float dt) const {
    p.age += dt;
    p.velocity.y -= kGravity * gravityModifier * dt;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
}

void ParticleSystem::EmitAt(int count, float leftover) {
    // Emit appends, so everything from this index on is new and still has to live the leftover
    // part of the step.
    const size_t first = particles_.size();
    Emit(count);
    for (size_t i = first; i < particles_.size(); ++i) Advance(particles_[i], leftover);
}

void ParticleSystem::Simulate(float dt) {
    // Age and move what is alive.
    for (Particle& p : particles_) Advance(p, dt);
    // Removing the dead before emitting frees their places under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // bursts is public and may change size after Play; added entries count as not yet fired.
    if (burstDone_.size() != bursts.size()) burstDone_.resize(bursts.size(), false);
    if (emitting_) {
        // The floor makes each pass of the loop below use up time even when duration is zero, so
        // the loop ends.
        const float cycle = std::max(duration, 0.01f);
        // `to` is the end of this step in the current cycle's time; a particle emitted at
        // cycle time t has lived to - t of this step already.
        float to = cycleTime_ + dt;
        // One pass per cycle the step touches. With a cycle of 1, cycleTime_ 0.9 and dt 0.3, the
        // first pass covers 0.9 to 1 and the second 0 to 0.2.
        for (;;) {
            const float end = std::min(to, cycle);
            for (size_t i = 0; i < bursts.size(); ++i)
                if (!burstDone_[i] && bursts[i].time <= end) {
                    burstDone_[i] = true;
                    EmitAt(bursts[i].count, to - std::max(bursts[i].time, cycleTime_));
                }
            if (rateOverTime > 0) {
                // The fraction carries over between steps. At rate 10 with 0.5 carried, a step of
                // 0.1 reaches 1.5: one particle is born 0.05 into the step, is advanced by the
                // other 0.05, and 0.5 stays.
                const float a0 = rateAccum_;
                rateAccum_ += rateOverTime * std::max(0.f, end - cycleTime_);
                for (int k = static_cast<int>(a0) + 1; k <= static_cast<int>(rateAccum_); ++k)
                    EmitAt(1, to - (cycleTime_ + (k - a0) / rateOverTime));
                rateAccum_ -= static_cast<int>(rateAccum_);
            }
            cycleTime_ = end;
            if (to < cycle) break;
            if (!looping) {
                emitting_ = false;
                break;
            }
            // A new cycle: bursts fire again.
            to -= cycle;
            cycleTime_ = 0;
            burstDone_.assign(bursts.size(), false);
            // A step ending exactly on the boundary leaves bursts at time 0 to the next call.
            if (to <= 0) break;
        }
    }
    // A new particle can outlive its lifetime within the leftover time, hence a second sweep.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
    if (playing_) Simulate(Time::deltaTime());
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::Draw(RenderContext& ctx) {
    if (particles_.empty()) return;
    const float scale = simulationSpace == SimulationSpace::World ? 1.f
                                                                  : std::fabs(transform().lossyScale().x);
    const float baseRot = simulationSpace == SimulationSpace::World ? 0.f : transform().rotation();
    const int tx = std::max(1, tilesX), ty = std::max(1, tilesY);
    PictureTexture tex;
    if (!sprite.empty()) {
        // One raster for the whole system, at the largest size a particle can have.
        const float maxSize = std::max(startSize.min, startSize.max) * std::max(1.f, endSizeMultiplier);
        const int px = std::max(1, static_cast<int>(std::ceil(maxSize * scale * ctx.pixelsPerUnit)));
        tex = ctx.device.Picture(sprite, px * tx, px * ty);
    }
    for (const Particle& p : particles_) {
        const float t = Mathf::Clamp01(p.age / p.lifetime);
        const float size = p.size * Mathf::LerpUnclamped(1, endSizeMultiplier, t) * scale * ctx.pixelsPerUnit;
        if (size <= 0) continue;
        Color c = p.color * tint;
        c.a *= Mathf::LerpUnclamped(1, endAlphaMultiplier, t);
        if (c.a <= 0) continue;
        const Vec2 centre = ctx.ToOutput(WorldPosition(p));
        // Output y points down, so a counter-clockwise world rotation is clockwise here.
        const float r = -(p.rotation + baseRot) * Mathf::Deg2Rad;
        const float cs = std::cos(r) * size * 0.5f, sn = std::sin(r) * size * 0.5f;
        auto corner = [&](float x, float y) {
            return Vec2{centre.x + cs * x - sn * y, centre.y + sn * x + cs * y};
        };
        const Quad q{corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        if (!ctx.Visible(q)) continue;
        if (tex.id) {
            // Frames run row by row from the top left: with 4 x 2 tiles, frame 5 is column 1, row
            // 1, so u is 0.25 to 0.5 and v is 0.5 to 1.
            const int fx = p.frame % tx, fy = p.frame / tx;
            const UvRect uv{static_cast<float>(fx) / tx, static_cast<float>(fy) / ty,
                            static_cast<float>(fx + 1) / tx, static_cast<float>(fy + 1) / ty};
            ctx.device.DrawTexturedQuad(tex.id, q, uv, c);
        } else {
            ctx.device.DrawSolidQuad(q, c);
        }
    }
}

}  // namespace mirlobo
