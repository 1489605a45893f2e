#pragma once
// Particles emitted in bursts and at a rate over time, moving with a start speed and
// gravity, drawn as pictures (with sprite-sheet frames) or solid squares. Simulated in game
// time with the engine's Random, so a run is reproducible from its seed.
#include <string>
#include <vector>

#include "platform/core/tintable.h"
#include "platform/render/render_device.h"
#include "platform/render/renderer.h"

namespace mirlobo {

struct MinMax {
    float min = 0, max = 0;
    constexpr MinMax() = default;
    constexpr MinMax(float v) : min(v), max(v) {}
    constexpr MinMax(float a, float b) : min(a), max(b) {}
    float Pick() const;  // uniform in [min, max] with the engine's Random
};

struct ParticleBurst {
    float time = 0;  // seconds after the start of a cycle
    int count = 1;
};

enum class SimulationSpace { Local, World };

struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0, lifetime = 1;
    float size = 0.1f;
    float rotation = 0;  // degrees
    float angularVelocity = 0;
    Color color = Color::white();
    int frame = 0;
};

class ParticleSystem : public Renderer, public Tintable {
  public:
    static constexpr float kGravity = 9.81f;

    // Main settings.
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    MinMax startLifetime{1};
    MinMax startSpeed{1};
    MinMax startSize{0.2f};
    MinMax startRotation{0};    // degrees
    MinMax angularVelocity{0};  // degrees per second
    Color startColor = Color::white();
    float gravityModifier = 0;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    // Emission.
    float rateOverTime = 0;  // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape: particles start inside a circle of this radius and fly out within `arc`
    // degrees centred on the object's up direction (360 = every direction).
    float shapeRadius = 0;
    float arc = 360;
    // Over lifetime: size and alpha multipliers at the end of a particle's life.
    float endSizeMultiplier = 1;
    float endAlphaMultiplier = 1;
    // Looks.
    std::string sprite;  // empty = solid squares
    int tilesX = 1, tilesY = 1;
    int startFrame = 0;
    bool randomFrame = false;
    Color tint = Color::white();

    Color GetColor() const override { return tint; }
    void SetColor(Color c) override { tint = c; }

    void Play();
    void Stop();   // stops emitting; live particles finish their lives
    void Clear();  // removes live particles
    void Emit(int count);
    // Advances by dt seconds (called from Update with Time::deltaTime()).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return cycleTime_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // World position of a particle.
    Vec3 WorldPosition(const Particle& p) const;

    void Awake() override;
    void Update() override;
    void Draw(RenderContext& ctx) override;

  private:
    void EmitOne();
    void EmitAt(int count, float leftover);
    void Advance(Particle& p, float dt) const;
    std::vector<Particle> particles_;
    std::vector<bool> burstDone_;
    float cycleTime_ = 0;
    float rateAccum_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace mirlobo
