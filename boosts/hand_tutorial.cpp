#include "boosts/hand_tutorial.h"

#include <algorithm>
#include <vector>

#include "boosts/tutorial_manager.h"
#include "platform/anim/tween.h"
#include "platform/core/time.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

void HandTutorial::OnEnable() {
    StartCoroutine(Trace());
}

void HandTutorial::OnDisable() {
    // A fade left running would go on tinting the hidden hand into the next showing.
    if (hand) Tweens::Kill(hand.get());
}

void HandTutorial::PlaceAt(float x, float y) {
    Transform& t = transform();
    t.SetPosition({x, y, t.position().z});
}

Routine HandTutorial::Trace() {
    for (;;) {
        // Read again every time: the pieces may have moved since the last trace.
        const std::vector<Vec3> p = tutorialManager ? tutorialManager->GetItemsPositions()
                                                    : std::vector<Vec3>{};
        if (p.empty() || !hand) {
            co_await NextFrame();
            continue;
        }
        PlaceAt(p[0].x, p[0].y);
        hand->color = Color(1, 1, 1, 0);
        co_await Tweens::Fade(*hand, 1, kFadeSeconds).WaitForCompletion();
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            PlaceAt(p[k].x, p[k].y);
            const Vec2 from{p[k].x, p[k].y};
            const Vec2 to{p[k + 1].x, p[k + 1].y};
            const float d = Vec2::Distance(from, to);
            const float t0 = Time::time();
            for (;;) {
                co_await WaitForFixedUpdate();
                // Two pieces in one place: the step is already done.
                const float f = d > 0 ? std::min((Time::time() - t0) * kSpeed / d, 1.f) : 1.f;
                const Vec2 at = from + (to - from) * f;
                PlaceAt(at.x, at.y);
                if (f >= 1) break;
            }
        }
        if (hand) co_await Tweens::Fade(*hand, 0, kFadeSeconds).SetDelay(kFadeOutDelay).WaitForCompletion();
        co_await WaitForSeconds(kRestSeconds);
    }
}

}  // namespace mirlobo
