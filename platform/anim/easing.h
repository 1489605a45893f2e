#pragma once
// The standard easing families (in, out, in-out) used by tweens. Evaluate maps progress
// t in [0, 1] to eased progress; every ease gives exactly 0 at t = 0 and 1 at t = 1 (back
// and elastic leave [0, 1] in between).
#include <string_view>

namespace mirlobo {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

// "OutBack" etc., for messages.
std::string_view EaseName(Ease ease);

}  // namespace mirlobo
