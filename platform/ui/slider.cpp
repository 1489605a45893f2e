/*
 * Keeps a value within a range and shows it through the anchors of the fill and handle rectangles.
 * A pointer position becomes a fraction of the drag area and then a value. Changes pass through
 * SetValueWithoutNotify, which clamps, stores and redraws, while SetValue adds the event.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/ui/canvas.h"

namespace mirlobo {

float Slider::Clamp(float v) const {
    // Ordering the limits lets a range with minValue above maxValue clamp correctly.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float before = value_;
    SetValueWithoutNotify(v);
    // Compares stored values, so pushing past an end or staying on the same whole number raises no
    // event.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    return minValue == maxValue ? 0.f : Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(n)));
}

void Slider::SetRange(float minV, float maxV) {
    minValue = minV;
    maxValue = maxV;
    // Clamps the old value to the new range and redraws even if it stays the same.
    SetValue(value_);
}

// At 0.3 the fill spans 0 to 0.3 and the handle sits at 0.3; reversed, they are 0.7 to 1 and 0.7.
void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis = horizontal() ? 0 : 1;
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        set(fill->anchorMin, reversed() ? 1 - n : 0);
        set(fill->anchorMax, reversed() ? 1 : n);
    }
    if (RectTransform* handle = handleRect.get()) {
        set(handle->anchorMin, reversed() ? 1 - n : n);
        set(handle->anchorMax, reversed() ? 1 - n : n);
    }
}

bool Slider::Usable() const {
    return interactable && isActiveAndEnabled() && GroupsInteractable(gameObject());
}

// Anchors are fractions of the parent's rectangle, so the pointer is measured in the parent of the
// handle, or else of the fill.
RectTransform* Slider::DragArea() const {
    if (RectTransform* h = handleRect.get(); h && h->gameObject()->parent())
        if (auto* a = h->gameObject()->parent()->GetComponent<RectTransform>()) return a;
    if (RectTransform* f = fillRect.get(); f && f->gameObject()->parent())
        if (auto* a = f->gameObject()->parent()->GetComponent<RectTransform>()) return a;
    return GetComponent<RectTransform>();
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (!Usable()) return;
    grabOffset_ = {};
    RectTransform* area = DragArea();
    if (RectTransform* h = handleRect.get(); h && area && h->ContainsScreenPoint(e.position)) {
        const Rect hr = h->rect();
        const Vec2 centre = area->ScreenToLocal(
            h->LocalToScreen({hr.x + hr.width / 2, hr.y + hr.height / 2}));
        // DragTo subtracts this distance, so a handle grabbed 5 units off its centre does not
        // jump.
        grabOffset_ = area->ScreenToLocal(e.position) - centre;
        return;  // pressing the handle keeps the value until it moves
    }
    DragTo(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (Usable()) DragTo(e.position);
}

void Slider::DragTo(Vec2 screen) {
    RectTransform* area = DragArea();
    if (!area) return;
    const Rect r = area->rect();
    const Vec2 local = area->ScreenToLocal(screen) - grabOffset_;
    float n = horizontal() ? Mathf::InverseLerp(r.x, r.x + r.width, local.x)
                           : Mathf::InverseLerp(r.y, r.y + r.height, local.y);
    if (reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

}  // namespace mirlobo
