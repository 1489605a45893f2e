#pragma once
// Game time (scaled by timeScale) and real time, advanced once per frame by the engine.
// The values live in the current context (see context.h for the accessor convention).
#include "platform/core/context.h"

namespace mirlobo {

struct Time {
    static float& time() { return Context::Current().time.time; }            // game time of this frame
    static float& deltaTime() { return Context::Current().time.deltaTime; }  // see TimeState
    static float& unscaledTime() { return Context::Current().time.unscaledTime; }
    static float& unscaledDeltaTime() { return Context::Current().time.unscaledDeltaTime; }
    static float& realtimeSinceStartup() { return Context::Current().time.realtimeSinceStartup; }
    static float& fixedTime() { return Context::Current().time.fixedTime; }
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.f / 3.f;  // a long stall counts as this much game time
    static float& timeScale() { return Context::Current().time.timeScale; }
    static int& frameCount() { return Context::Current().time.frameCount; }
    static bool& inFixedTimeStep() { return Context::Current().time.inFixedTimeStep; }
};

}  // namespace mirlobo
