#pragma once
// A headless engine with a recording render device and the render pass installed.
#include "platform/core/engine.h"
#include "platform/headless/headless.h"
#include "platform/render/fake_device.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_builder.h"

namespace mirlobo::testing {

struct UiWorld {
    Engine engine;
    HeadlessRunner runner;
    RecordingDevice device;

    explicit UiWorld(int w = 1080, int h = 1920) : runner(engine, w, h) {
        device.width = w;
        device.height = h;
        RenderSystem::SetDevice(&device);
        RenderSystem::Install(engine);
    }
    ~UiWorld() { RenderSystem::SetDevice(nullptr); }

    // Press, optional moves, release: one pointer event per frame, then one more frame.
    void Tap(Vec2 at) {
        runner.Press(at);
        runner.Release(at);
        runner.Step(3);
    }
};

inline void ExpectRect(Rect got, Rect want, float tol = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}

}  // namespace mirlobo::testing
