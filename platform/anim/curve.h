#pragma once
// A key-frame curve: values at times, cubic Hermite segments between keys, held constant
// before the first key and after the last one. A key without tangents gets smooth ones:
// the slope between its neighbours (Catmull-Rom), flattened at the ends of the curve and
// at keys that are a local peak or dip, and limited so that no segment overshoots its two
// keys. A curve through (0, a), (0.7, b), (0.8, c) with b below both thus passes exactly
// through the three values and bottoms out at b.
#include <initializer_list>
#include <limits>
#include <vector>

namespace mirlobo {

struct Keyframe {
    static constexpr float kAuto = std::numeric_limits<float>::quiet_NaN();
    float time = 0;
    float value = 0;
    float inTangent = kAuto;   // slope arriving at the key
    float outTangent = kAuto;  // slope leaving the key
    Keyframe() = default;
    Keyframe(float t, float v) : time(t), value(v) {}
    Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    // Inserts a key in time order (a key at the same time is replaced); returns its index.
    int AddKey(Keyframe k);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    bool empty() const { return keys_.empty(); }
    float startTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.f : keys_.back().time; }
    // The slopes actually used at key i (automatic ones resolved).
    float InSlope(int i) const;
    float OutSlope(int i) const;

  private:
    void Resolve();
    std::vector<Keyframe> keys_;
    std::vector<float> in_, out_;  // resolved slopes
};

}  // namespace mirlobo
