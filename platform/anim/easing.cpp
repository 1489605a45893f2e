/*
 * Turns linear progress into eased progress with closed-form formulas and gives each easing a
 * printable name. Evaluate settles both ends of the range first, so its switch only sees t
 * strictly between 0 and 1; the bounce cases share one helper, mirrored or halved as needed.
 * Nothing here keeps mutable state, so calls are independent and can come in any order.
 */
#include "platform/anim/easing.h"

#include <cmath>

namespace mirlobo {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // overshoot of the back family
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;  // period of the elastic family
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// Four parabolas of equal steepness, each reaching 1 where the next begins. Since n is d squared,
// the first gives 1 at t = 1/d; the later ones are shifted to their own centre and raised.
// OutBounce(0.5) falls in the second arc: 0.75 + 0.015625 = 0.765625. Changing n or d alone opens
// jumps between the arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also NaN
    // The formulas alone would miss the ends: InExpo gives 2^-10, about 0.001, at t = 0, and
    // OutExpo about 0.999 at t = 1.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InExpo:
            return std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InBack:
            // Dips to about -0.1 near t = 0.42 before rising to 1.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBackInOut;
            if (t < 0.5f) return (std::pow(2 * t, 2.f) * ((c + 1) * 2 * t - c)) / 2;
            return (std::pow(2 * t - 2, 2.f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::InElastic:
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
        case Ease::OutElastic:
            // The 0.75 shift is a quarter of the swing, so the sine starts at -1 and the curve at
            // 0.
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            if (t < 0.5f)
                return -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2;
            return std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut) / 2 + 1;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height: t = 0.25 gives (1 -
            // 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator; it eases linearly.
    return t;
}

std::string_view EaseName(Ease ease) {
    // Indexed by enumerator value, so the order must match Ease exactly.
    static constexpr std::string_view names[] = {
        "Linear",       "InSine",   "OutSine",   "InOutSine",   "InQuad",    "OutQuad",
        "InOutQuad",    "InCubic",  "OutCubic",  "InOutCubic",  "InExpo",    "OutExpo",
        "InOutExpo",    "InBack",   "OutBack",   "InOutBack",   "InElastic", "OutElastic",
        "InOutElastic", "InBounce", "OutBounce", "InOutBounce",
    };
    const auto i = static_cast<size_t>(ease);
    return i < std::size(names) ? names[i] : "Unknown";
}

}  // namespace mirlobo
