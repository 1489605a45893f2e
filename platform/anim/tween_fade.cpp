// Tweens of a tintable's colour.
#include "platform/anim/tween_core.h"
#include "platform/core/tintable.h"

namespace mirlobo {

namespace Tweens {

using detail::MakeValue;

// The lambdas capture a raw pointer, so target must outlive their last call. The cast at the end
// gives null for a Tintable that is not also an Object.
TweenHandle Fade(Tintable& target, float alpha, float duration) {
    Tintable* p = &target;
    return MakeValue<float>([p] { return p->GetColor().a; },
                            [p](float a) {
                                // The colour is read afresh on each step, so red, green or blue
                                // changed by other code during the fade survive.
                                Color c = p->GetColor();
                                c.a = a;
                                p->SetColor(c);
                            },
                            alpha, duration, dynamic_cast<Object*>(p));
}
TweenHandle ColorTo(Tintable& target, Color end, float duration) {
    Tintable* p = &target;
    return MakeValue<Color>([p] { return p->GetColor(); }, [p](Color c) { p->SetColor(c); }, end, duration,
                            dynamic_cast<Object*>(p));
}

}  // namespace Tweens

}  // namespace mirlobo
