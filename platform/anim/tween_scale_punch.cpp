// Tweens that scale or rotate a transform, and punches: swings away and back.
#include <algorithm>
#include <vector>

#include "platform/anim/tween_core.h"

namespace mirlobo {

namespace detail {

// Swings through a list of offsets from the start value and ends on it.
class PunchCore final : public TweenCore {
  public:
    std::function<Vec3()> get;
    std::function<void(Vec3)> set;
    // Each step writes base plus an offset, so changes other code makes to the same field during
    // the punch are overwritten.
    Vec3 base;
    std::vector<Vec3> offsets;  // ends with zero
    std::vector<float> ends;    // cumulative end time of each swing

    void Startup() override { base = get(); }
    void Apply(float, float to) override {
        // Picks the first swing that has not ended before `to`; stopping at the last index keeps
        // later times in the final swing.
        size_t i = 0;
        while (i + 1 < ends.size() && to > ends[i]) ++i;
        const float s0 = i == 0 ? 0 : ends[i - 1];
        const float len = ends[i] - s0;
        // The ease shapes each swing separately, not the punch as a whole. A swing of no length,
        // as with a zero duration, goes straight to its target instead of dividing by zero.
        const float k = len > 0 ? Evaluate(ease, (to - s0) / len) : 1.f;
        const Vec3 from = i == 0 ? Vec3{} : offsets[i - 1];
        set(base + Lerp(from, offsets[i], k));
    }
};

}  // namespace detail

namespace Tweens {

using detail::MakeValue;

namespace {
TweenHandle MakePunch(Transform& t, bool scale, Vec3 punch, float duration, int vibrato, float elasticity) {
    auto c = std::make_shared<detail::PunchCore>();
    Transform* tp = &t;
    if (scale) {
        c->get = [tp] { return tp->localScale; };
        c->set = [tp](Vec3 v) { tp->localScale = v; };
    } else {
        c->get = [tp] { return tp->localPosition; };
        c->set = [tp](Vec3 v) { tp->localPosition = v; };
    }
    duration = std::max(0.f, duration);
    elasticity = Mathf::Clamp01(elasticity);
    // Swing k of n lasts in proportion to k: quick first push, slower settling.
    const int n = std::max(2, static_cast<int>(static_cast<float>(std::max(0, vibrato)) * duration));
    float strength = punch.magnitude();
    const float decay = strength / static_cast<float>(n);
    // A zero punch gets a zero direction, which avoids the division and leaves every offset at
    // zero.
    const Vec3 dir = strength > 0 ? punch / strength : Vec3{};
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += static_cast<float>(i + 1);
    float at = 0;
    // The swings alternate in direction while shrinking, and elasticity scales only those against
    // the punch. For n = 5, a punch of length 1 and elasticity 0.5, the offsets along the punch
    // are 1, -0.4, 0.6, -0.2 and 0.
    for (int i = 0; i < n; ++i) {
        Vec3 off{};
        if (i == 0)
            off = punch;
        else if (i < n - 1)
            off = (i % 2 == 1) ? dir * -(strength * elasticity) : dir * strength;
        if (i < n - 1) strength -= decay;
        c->offsets.push_back(off);
        // With n = 5 the sum is 15, so over 0.5 s the first swing lasts about 0.033 s and the last
        // about 0.167 s.
        at += duration * static_cast<float>(i + 1) / sum;
        c->ends.push_back(at);
    }
    // The added fractions can miss the total by a rounding error; setting the last end exactly
    // makes the final swing finish at the tween's duration.
    c->ends.back() = duration;
    return TweenFactory::Make<TweenHandle>(c, duration, t.gameObject());
}
}  // namespace

TweenHandle Scale(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return MakeValue<Vec3>([p] { return p->localScale; }, [p](Vec3 v) { p->localScale = v; }, end, duration,
                           t.gameObject());
}
TweenHandle Scale(Transform& t, float end, float duration) {
    Transform* p = &t;
    // The z target is read now, when the tween is built, so a z scale changed before the tween
    // starts is drawn back to this value.
    return MakeValue<Vec3>([p] { return p->localScale; }, [p](Vec3 v) { p->localScale = v; },
                           Vec3{end, end, t.localScale.z}, duration, t.gameObject());
}
TweenHandle ScaleX(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->localScale.x; }, [p](float v) { p->localScale.x = v; }, end,
                            duration, t.gameObject());
}
TweenHandle ScaleY(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->localScale.y; }, [p](float v) { p->localScale.y = v; }, end,
                            duration, t.gameObject());
}
TweenHandle Rotate(Transform& t, float degrees, float duration) {
    Transform* p = &t;
    // The angle is tweened as an ordinary number with no wrapping, so going from 350 to 10 turns
    // back through 340 degrees.
    return MakeValue<float>([p] { return p->localRotation; }, [p](float v) { p->localRotation = v; }, degrees,
                            duration, t.gameObject());
}
TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return MakePunch(t, true, punch, duration, vibrato, elasticity);
}
TweenHandle PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return MakePunch(t, false, punch, duration, vibrato, elasticity);
}

}  // namespace Tweens

}  // namespace mirlobo
