/*
 * Keeps key frames sorted by time, one key per time, and turns them into a value at any time.
 * Whatever changes the keys has to end in Resolve, which rebuilds the two slope arrays that run
 * parallel to them, because Evaluate indexes those arrays unchecked. Evaluate finds the segment
 * around a time and blends its two values and slopes.
 */
#include "platform/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace mirlobo {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

// Keys may come in any order; of two with the same time the later one in the list wins, so times
// 0, 1, 0 leave two keys.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const auto& k : keys) {
        auto pos = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                                    [](const Keyframe& a, float t) { return a.time < t; });
        if (pos != keys_.end() && pos->time == k.time)
            *pos = k;
        else
            keys_.insert(pos, k);
    }
    Resolve();
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve{Keyframe(t0, value, 0, 0), Keyframe(t1, value, 0, 0)};
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve{Keyframe(t0, v0, s, s), Keyframe(t1, v1, s, s)};
}

int AnimationCurve::AddKey(Keyframe k) {
    auto pos = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                                [](const Keyframe& a, float t) { return a.time < t; });
    int index = static_cast<int>(pos - keys_.begin());
    if (pos != keys_.end() && pos->time == k.time)
        *pos = k;
    else
        keys_.insert(pos, k);
    Resolve();
    return index;
}

void AnimationCurve::Resolve() {
    const size_t n = keys_.size();
    in_.assign(n, 0.f);
    out_.assign(n, 0.f);
    for (size_t i = 0; i < n; ++i) {
        float autoSlope = 0;
        // End keys keep slope 0. The divisions below cannot hit zero because no two keys share a
        // time.
        if (i > 0 && i + 1 < n) {
            const Keyframe &a = keys_[i - 1], &k = keys_[i], &b = keys_[i + 1];
            const float left = (k.value - a.value) / (k.time - a.time);
            const float right = (b.value - k.value) / (b.time - k.time);
            if (left * right > 0) {  // not a peak or dip: neighbour slope, limited against overshoot
                autoSlope = (b.value - a.value) / (b.time - a.time);
                // Keys (0, 0), (1, 0.1), (2, 1) have slopes 0.1 and 0.9 around the middle one; its
                // neighbour slope 0.5 is cut to 3 * 0.1 = 0.3.
                const float limit = 3 * std::min(std::fabs(left), std::fabs(right));
                autoSlope = std::copysign(std::min(std::fabs(autoSlope), limit), autoSlope);
            }
        }
        in_[i] = std::isnan(keys_[i].inTangent) ? autoSlope : keys_[i].inTangent;
        out_[i] = std::isnan(keys_[i].outTangent) ? autoSlope : keys_[i].outTangent;
    }
}

float AnimationCurve::InSlope(int i) const {
    return i >= 0 && i < length() ? in_[i] : 0.f;
}
float AnimationCurve::OutSlope(int i) const {
    return i >= 0 && i < length() ? out_[i] : 0.f;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    // Negated so that a NaN time also ends here. A single key is fully handled by these two tests,
    // so the code below has at least two.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The key before the first one later than time (there is one: time lies inside). Clips
    // have a handful of keys, which a walk from the front passes quicker than a search.
    size_t i = 0;
    if (keys_.size() <= 8) {
        while (keys_[i + 1].time <= time) ++i;
    } else {
        auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
        i = static_cast<size_t>(it - keys_.begin()) - 1;
    }
    const Keyframe &a = keys_[i], &b = keys_[i + 1];
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (time - a.time) / dt;
    // An infinite slope would make the sum below infinite or NaN.
    if (std::isinf(out_[i]) || std::isinf(in_[i + 1])) return a.value;  // stepped key
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor dt. Keys (0, 0) and
    // (2, 4) with flat slopes at time 0.5: s = 0.25, h01 = 0.15625, result 0.625.
    return h00 * a.value + h10 * dt * out_[i] + h01 * b.value + h11 * dt * in_[i + 1];
}

}  // namespace mirlobo
