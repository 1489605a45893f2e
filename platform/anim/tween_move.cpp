// Tweens that move a transform.
#include "platform/anim/tween_core.h"

namespace mirlobo {

namespace detail {

// Adds its change to whatever else moves the transform.
class BlendMoveCore final : public TweenCore {
  public:
    // Not owned; it must be set before the first Apply, which uses it unchecked.
    Transform* t = nullptr;
    Vec3 by;
    // Share of `by` already added to the transform, such as 0.25 after a quarter of a linear pass.
    float last = 0;
    void BeginPass(bool forward) override {
        // A restarting pass jumps its progress back without undoing the movement, so `last` moves
        // to the pass's own starting edge. Without this the first forward step would compute about
        // 0 - 1 and pull the transform back by the whole of `by`.
        if (loopType == LoopType::Restart) last = forward ? 0.f : 1.f;
    }
    void Apply(float, float to) override {
        const float k = Progress(to);
        // Only the share gained since the previous call is added: with by.x = 10 and k going from
        // 0.2 to 0.5, x grows by 3. When k falls the step is negative and takes movement back.
        t->localPosition += by * (k - last);
        last = k;
    }
};

}  // namespace detail

namespace Tweens {

using detail::MakeValue;

TweenHandle Move(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return MakeValue<Vec3>([p] { return p->position(); }, [p](Vec3 v) { p->SetPosition(v); }, end, duration,
                           t.gameObject());
}
TweenHandle MoveX(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->position().x; },
                            [p](float x) {
                                // The whole position is read at each step and only x replaced, so
                                // y and z keep what other code, such as a MoveY running alongside,
                                // has given them.
                                Vec3 v = p->position();
                                v.x = x;
                                p->SetPosition(v);
                            },
                            end, duration, t.gameObject());
}
TweenHandle MoveY(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->position().y; },
                            [p](float y) {
                                Vec3 v = p->position();
                                v.y = y;
                                p->SetPosition(v);
                            },
                            end, duration, t.gameObject());
}
TweenHandle LocalMove(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return MakeValue<Vec3>([p] { return p->localPosition; }, [p](Vec3 v) { p->localPosition = v; }, end,
                           duration, t.gameObject());
}
TweenHandle LocalMoveX(Transform& t, float end, float duration) {
    Transform* p = &t;
    // The local position is a plain field, so one axis can be written without touching the others.
    return MakeValue<float>([p] { return p->localPosition.x; }, [p](float x) { p->localPosition.x = x; }, end,
                            duration, t.gameObject());
}
TweenHandle LocalMoveY(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->localPosition.y; }, [p](float y) { p->localPosition.y = y; }, end,
                            duration, t.gameObject());
}
TweenHandle BlendableLocalMoveBy(Transform& t, Vec3 by, float duration) {
    auto c = std::make_shared<detail::BlendMoveCore>();
    c->t = &t;
    c->by = by;
    return TweenFactory::Make<TweenHandle>(c, duration, t.gameObject());
}

}  // namespace Tweens

}  // namespace mirlobo
