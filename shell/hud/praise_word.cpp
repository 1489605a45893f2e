/*
 * Derives scale, height and opacity afresh from one age, which OnEnable sets to zero and Update
 * advances until the lifetime ends and the object is switched off.
 */
#include "shell/hud/praise_word.h"

#include <algorithm>

#include "platform/anim/easing.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"

namespace mirlobo {

void PraiseWord::OnEnable() {
    // Read only once: Apply moves the object, so a later reading would include the last float
    // upwards.
    if (!haveBase_) {
        basePosition_ = transform().localPosition;
        haveBase_ = true;
    }
    age_ = 0;
    Apply();
}

void PraiseWord::Update() {
    age_ += Time::unscaledDeltaTime();
    if (age_ >= lifetime()) {
        gameObject()->SetActive(false);
        return;
    }
    Apply();
}

void PraiseWord::Apply() {
    const float grow = std::clamp(age_ / popTime, 0.f, 1.f);
    const float s = Evaluate(Ease::OutBack, grow);
    transform().localScale = {s, s, 1};
    const float life = std::clamp(age_ / lifetime(), 0.f, 1.f);
    transform().localPosition = basePosition_ + Vec3{0, rise * life, 0};
    // With the default times, age 1.15 gives (1.15 - 0.25 - 0.7) / 0.4 = 0.5, so half opacity.
    const float fade = std::clamp((age_ - popTime - holdTime) / fadeTime, 0.f, 1.f);
    for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>(true)) {
        Color c = g->color;
        c.a = 1.f - fade;
        g->color = c;
    }
}

}  // namespace mirlobo
