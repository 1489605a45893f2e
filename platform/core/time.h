#pragma once
// Game time (scaled by timeScale) and real time, advanced once per frame by the engine.

namespace mirlobo {

struct Time {
    static inline float time = 0;                  // game time of this frame
    static inline float deltaTime = 0;             // game time since the last frame (fixed step inside FixedUpdate)
    static inline float unscaledTime = 0;          // real time of this frame
    static inline float unscaledDeltaTime = 0;     // real time since the last frame
    static inline float realtimeSinceStartup = 0;  // real time, also advanced inside a frame by nothing else
    static inline float fixedTime = 0;             // game time of the last fixed step
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.f / 3.f;  // a long stall counts as this much game time
    static inline float timeScale = 1;
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;
};

}  // namespace mirlobo
