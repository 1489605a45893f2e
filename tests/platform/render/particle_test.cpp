/*
 * Steps particle systems through simulated time, a sixtieth of a second at a step, and checks how
 * many particles live, where they are and which state the system reports. Tests get a system from
 * the fixture, set its fields and then advance it directly, without ticking the engine; one test
 * ticks the engine instead to show that engine time drives the same simulation. Random is reseeded
 * for each test, so drawn values repeat.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/particle_system.h"

using namespace mirlobo;

namespace {

constexpr float kDt = 1.f / 60;

class ParticleTest : public ::testing::Test {
  protected:
    ParticleTest() { Random::InitState(42); }
    // The lifetime of 10 s outlasts the runs here, so the live count equals the number emitted
    // unless a test shortens it.
    ParticleSystem* Make() {
        auto* go = GameObject::Create("fx");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->startLifetime = 10;
        return ps;
    }
    // Rounds to whole steps, since truncating a quotient just below a whole number would lose one:
    // 0.1 s gives 6 steps.
    void Run(ParticleSystem* ps, float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) ps->Simulate(kDt);
    }
    Engine engine;
};

TEST_F(ParticleTest, BurstsAndRateEmitTheRightCounts) {
    struct Case {
        const char* what;
        std::vector<ParticleBurst> bursts;
        float rate;
        float run;
        int expect;
    };
    const Case cases[] = {
        {"one burst at start", {{0, 12}}, 0, 0.1f, 12},
        {"later burst not yet", {{0, 5}, {0.5f, 7}}, 0, 0.4f, 5},
        {"later burst fired", {{0, 5}, {0.5f, 7}}, 0, 0.6f, 12},
        {"rate over the duration", {}, 30, 1.0f, 30},
        {"rate part way", {}, 30, 0.5f, 15},
        {"rate and burst", {{0, 4}}, 10, 2.0f, 14},  // duration 1: no emission after it
    };
    for (const Case& c : cases) {
        auto* ps = Make();
        ps->bursts = c.bursts;
        ps->rateOverTime = c.rate;
        Run(ps, c.run);
        // Burst counts must match exactly; a rate may be one particle off, because the time is
        // summed from float steps.
        EXPECT_NEAR(ps->particleCount(), c.expect, c.rate > 0 ? 1 : 0) << c.what;
    }
}

TEST_F(ParticleTest, LoopingRepeatsBursts) {
    auto* ps = Make();
    ps->looping = true;
    ps->duration = 0.5f;
    ps->bursts = {{0, 3}};
    Run(ps, 1.6f);  // cycles start at 0, 0.5, 1.0 and 1.5
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticleTest, ParticlesExpireAfterTheirLifetime) {
    auto* ps = Make();
    // Lifetimes are drawn between the two values, so all 50 live at 0.45 s, some at 0.75 s and
    // none at 1.05 s.
    ps->startLifetime = {0.5f, 1.0f};
    ps->bursts = {{0, 50}};
    Run(ps, 0.45f);
    EXPECT_EQ(ps->particleCount(), 50);
    Run(ps, 0.3f);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LT(ps->particleCount(), 50);
    for (const Particle& p : ps->particles()) EXPECT_LT(p.age, p.lifetime);
    Run(ps, 0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying()) << "not looping, done emitting and empty";
}

TEST_F(ParticleTest, GravityPullsDownAndSpeedPushesOut) {
    auto* ps = Make();
    ps->transform().localPosition = {3, 0, 0};
    ps->simulationSpace = SimulationSpace::World;
    ps->arc = 0;  // straight up
    ps->startSpeed = 5;
    ps->gravityModifier = 1;
    ps->bursts = {{0, 1}};
    Run(ps, 1.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    // y = v t - g t^2 / 2 = 5 - 4.905 (the per-frame integration is within a few cm).
    EXPECT_NEAR(p.position.y, 5 - ParticleSystem::kGravity / 2, 0.1f);
    // Each step adds the same share of gravity, so the speed is held to a tighter tolerance than
    // the position: 5 - 9.81 = -4.81.
    EXPECT_NEAR(p.velocity.y, 5 - ParticleSystem::kGravity, 1e-3f);
    EXPECT_NEAR(p.position.x, 3, 1e-4f);
    // World-space particles stay put when the emitter moves; local ones follow it.
    ps->transform().localPosition = {0, 0, 0};
    EXPECT_NEAR(ps->WorldPosition(p).x, 3, 1e-4f);
    auto* local = Make();
    local->arc = 0;
    local->bursts = {{0, 1}};
    Run(local, 0.1f);
    local->transform().localPosition = {10, 0, 0};
    local->transform().localRotation = 90;  // "up" now points to -x
    ASSERT_EQ(local->particleCount(), 1);
    // The particle has risen 0.1 along its local y; the quarter turn maps (0, 0.1) to (-0.1, 0),
    // giving x = 9.9.
    EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 10 - 0.1f, 1e-3f);
}

TEST_F(ParticleTest, StopEndsEmissionAndClearRemovesParticles) {
    auto* ps = Make();
    ps->looping = true;
    ps->rateOverTime = 60;
    Run(ps, 0.5f);
    const int before = ps->particleCount();
    EXPECT_GT(before, 20);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    Run(ps, 0.5f);
    EXPECT_EQ(ps->particleCount(), before) << "live particles go on after Stop";
    EXPECT_TRUE(ps->isPlaying());
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    // The stopped state is checked after one more step, not straight after Clear.
    ps->Simulate(kDt);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    Run(ps, 0.5f);
    EXPECT_NEAR(ps->particleCount(), 30, 1) << "Play starts a new cycle";
}

TEST_F(ParticleTest, EngineTimeDrivesTheSimulationAndRunsRepeatFromTheSeed) {
    auto positions = [&] {
        Random::InitState(7);
        auto* ps = Make();
        ps->startSpeed = {1, 4};
        ps->bursts = {{0, 20}};
        ps->randomFrame = true;
        ps->tilesX = 2;
        ps->tilesY = 2;
        for (int i = 0; i < 30; ++i) engine.Tick(kDt);
        std::vector<float> out;
        for (auto& p : ps->particles()) {
            out.push_back(p.position.x);
            out.push_back(p.position.y);
            EXPECT_GE(p.frame, 0);
            EXPECT_LT(p.frame, 4);
        }
        // Destruction waits for the end of a frame, so this extra tick removes the system before
        // the next run begins.
        Destroy(ps->gameObject());
        engine.Tick(kDt);
        return out;
    };
    const auto a = positions();
    ASSERT_EQ(a.size(), 40u);
    EXPECT_GT(std::fabs(a[0]) + std::fabs(a[1]), 0.1f) << "particles moved with engine time";
    // Exact float equality is intended: the same seed and the same steps must give identical
    // positions.
    EXPECT_EQ(a, positions());
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
    auto* ps = Make();
    ps->maxParticles = 10;
    ps->bursts = {{0, 50}};
    Run(ps, 0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
}

}  // namespace
