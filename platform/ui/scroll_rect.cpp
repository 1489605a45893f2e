/*
 * Scrolls by changing the content's anchored position. During a drag the position comes from the
 * pointer's travel since the press; otherwise LateUpdate carries on with velocity or springs back
 * from an end. Both ask CalculateOffset how far the content must shift to cover the view again,
 * and both finish in SetContentPosition, which holds locked axes still and reports the move.
 * LateUpdate also measures velocity while dragging, so a release continues at the finger's speed.
 * Offsets in viewport space are added straight to the anchored position, which relies on the
 * content being the viewport's child.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "platform/core/time.h"
#include "platform/ui/canvas.h"

namespace mirlobo {

namespace {

// Gives the part of an overshoot that is shown, which grows ever more slowly and stays below
// viewSize. In a view of 1000, an overshoot of 100 shows about 52 and one of 1000 about 355.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}

// Critically damped spring towards target (the usual smooth-damp).
float SmoothDamp(float current, float target, float& vel, float smoothTime, float dt) {
    // The floor keeps an elasticity of zero from dividing by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A polynomial approximation of exp(-x), which stays stable for long frames.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target; it then stops there instead of swinging
    // back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        vel = 0;
    }
    return out;
}

float& Axis(Vec2& v, int a) {
    return a == 0 ? v.x : v.y;
}
float Axis(const Vec2& v, int a) {
    return a == 0 ? v.x : v.y;
}

}  // namespace

// The result is null when neither a viewport nor an own RectTransform exists, so callers check it.
RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

Vec2 ScrollRect::contentPosition() const {
    RectTransform* c = content.get();
    return c ? c->anchoredPosition() : Vec2{};
}

// A locked axis keeps its present coordinate. The event follows the move, so listeners read the
// new position, and a call that changes nothing raises no event.
void ScrollRect::SetContentPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    const Vec2 now = c->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p == now) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    if (!v) return {};
    const Rect r = v->rect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

// Goes through canvas units into the viewport's local space, so the content's own scale and
// rotation are counted.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vec2 corners[4];
    c->GetCanvasCorners(corners);
    const Affine2 toView = v->layout().toCanvas.Inverse();
    Bounds b{toView.Apply(corners[0]), toView.Apply(corners[0])};
    for (const Vec2& p : corners) {
        const Vec2 q = toView.Apply(p);
        b.min = {std::min(b.min.x, q.x), std::min(b.min.y, q.y)};
        b.max = {std::max(b.max.x, q.x), std::max(b.max.y, q.y)};
    }
    // Content smaller than the view fills it, placed by its pivot.
    const Bounds view = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        const float excess = Axis(view.size(), a) - Axis(b.size(), a);
        // With a view of 600, content of 400 and pivot 1, min drops by 200 and max stays. A short
        // list thus rests against the top instead of counting as out of place.
        if (excess > 0) {
            const float pv = Axis(c->pivot, a);
            Axis(b.min, a) -= excess * pv;
            Axis(b.max, a) += excess * (1 - pv);
        }
    }
    return b;
}

// Tests the content as if already moved by delta and returns the correction to add. With a view
// from -300 to 300 and content from -500 to 250, the gap at the top gives y = 50. Unrestricted
// movement and locked axes give zero.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    const Bounds view = ViewBounds();
    Bounds c = ContentBounds();
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        const float mn = Axis(c.min, a) + Axis(delta, a), mx = Axis(c.max, a) + Axis(delta, a);
        if (a == 0) {
            if (mn > view.min.x)
                offset.x = view.min.x - mn;
            else if (mx < view.max.x)
                offset.x = view.max.x - mx;
        } else {
            if (mx < view.max.y)
                offset.y = view.max.y - mx;
            else if (mn > view.min.y)
                offset.y = view.min.y - mn;
        }
    }
    return offset;
}

// With content of 1500 in a view of 600, 900 is hidden; a view starting at -300 and content at
// -750 give 450 / 900 = 0.5. The value is not clamped, so an elastic overshoot can leave 0..1.
Vec2 ScrollRect::normalizedPosition() const {
    const Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 n;
    for (int a = 0; a < 2; ++a) {
        const float hidden = Axis(c.size(), a) - Axis(view.size(), a);
        // With nothing hidden there is no range to divide by, so the result is simply one end or
        // the other.
        if (hidden <= 0.001f)
            Axis(n, a) = Axis(view.min, a) > Axis(c.min, a) + 0.001f ? 1.f : 0.f;
        else
            Axis(n, a) = (Axis(view.min, a) - Axis(c.min, a)) / hidden;
    }
    return n;
}

// Inverts normalizedPosition for one axis: value 1 with 900 hidden and a view starting at -300
// puts the content's lower edge at -1200. The locks are not consulted and velocity is kept, so a
// glide continues from the new place.
void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* ct = content.get();
    if (!ct) return;
    const Bounds view = ViewBounds(), c = ContentBounds();
    const float hidden = Axis(c.size(), axis) - Axis(view.size(), axis);
    const float wantMin = Axis(view.min, axis) - value * hidden;
    Vec2 p = ct->anchoredPosition();
    Axis(p, axis) += wantMin - Axis(c.min, axis);
    if (std::fabs(Axis(p, axis) - Axis(ct->anchoredPosition(), axis)) < 0.01f) return;
    Vec2 now = ct->anchoredPosition();
    Axis(now, axis) = Axis(p, axis);
    ct->SetAnchoredPosition(now);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
    SetNormalized(n.x, 0);
    SetNormalized(n.y, 1);
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalized(y, 1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalized(x, 0);
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    RectTransform* v = View();
    if (!v || !content) return;
    dragging_ = true;
    // Touching a gliding list stops it.
    velocity = {};
    // From where the touch began, so the drag threshold's distance is not lost.
    pointerStart_ = v->ScreenToLocal(e.pressPosition);
    // OnDrag works from this fixed start, so resistance at an end does not accumulate from event
    // to event.
    contentStart_ = contentPosition();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    RectTransform* v = View();
    if (!dragging_ || !v) return;
    const Vec2 delta = v->ScreenToLocal(e.position) - pointerStart_;
    Vec2 pos = contentStart_ + delta;
    // The bounds are measured where the content is now, so the delta is taken from the current
    // position and not from the start of the drag.
    const Vec2 offset = CalculateOffset(pos - contentPosition());
    pos += offset;
    // The offset has already brought the content back to the edge; here the damped part of the
    // overshoot is given back. Clamped movement stays at the edge.
    if (movementType == MovementType::Elastic) {
        const Bounds view = ViewBounds();
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
    // Without this, the first drag frame after re-enabling would measure speed from an outdated
    // position.
    hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    // The speed measured below divides by dt.
    if (dt <= 0) return;
    const Vec2 offset = CalculateOffset({});
    const bool axes[2] = {horizontal, vertical};
    if (!dragging_ && (offset != Vec2{} || velocity != Vec2{})) {
        Vec2 pos = contentPosition();
        for (int a = 0; a < 2; ++a) {
            if (!axes[a]) {
                Axis(velocity, a) = 0;
                continue;
            }
            // The spring takes over an axis only while it is past an end, and starts with the
            // speed the glide had there.
            if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
                float speed = Axis(velocity, a);
                Axis(pos, a) = SmoothDamp(Axis(pos, a), Axis(pos, a) + Axis(offset, a), speed, elasticity,
                                          dt);
                if (std::fabs(speed) < 1) speed = 0;
                Axis(velocity, a) = speed;
            } else if (inertia) {
                // The power makes the decay independent of frame rate: at 0.135, a speed of 1000
                // falls to 135 after one second at 30 or 60 frames.
                Axis(velocity, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(Axis(velocity, a)) < 1) Axis(velocity, a) = 0;
                Axis(pos, a) += Axis(velocity, a) * dt;
            } else {
                Axis(velocity, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - contentPosition());
        SetContentPosition(pos);
    }
    if (dragging_ && inertia && hasPrev_) {
        const Vec2 now = (contentPosition() - prevPosition_) / dt;
        // Blends towards the measured speed, by about a sixth at 60 frames per second and fully
        // from 0.1 seconds on. Holding the finger still therefore lets the speed fade before
        // release.
        velocity = Vec2::Lerp(velocity, now, std::min(1.f, dt * 10));
    }
    // Recorded outside drags too, so a new drag has a previous position to compare with.
    prevPosition_ = contentPosition();
    hasPrev_ = true;
}

}  // namespace mirlobo
