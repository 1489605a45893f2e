#pragma once
// The one seedable random generator of the game. Integer ranges exclude the upper
// bound, float ranges include both bounds. A run is reproducible from its seed.
#include <cstdint>

#include "platform/core/math.h"

namespace mirlobo {

class Random {
  public:
    static void InitState(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);        // min when max <= min
    static float Range(float minInclusive, float maxInclusive);  // order of bounds does not matter
    static float value();                                        // [0, 1]
    static Vec2 insideUnitCircle();
    static Vec3 insideUnitSphere();
    static uint64_t NextBits();  // raw 64 bits, for tools that need their own streams
};

}  // namespace mirlobo
