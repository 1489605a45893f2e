#pragma once
// A scrolling list: the content rectangle is dragged inside the viewport, keeps moving
// with inertia after release and, at the ends, is held back elastically or clamped.
// The content must be a direct child of the viewport (the builder makes it so); the
// viewport should carry a RectMask so rows outside it are neither drawn nor hit.
// Motion runs in real time, so lists also scroll while the game is paused.
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public PointerHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // default: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to settle back at an end
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    Vec2 velocity{};                  // viewport units per second
    Event<Vec2> onValueChanged;       // normalized position after each move

    // Content offset (its anchored position).
    Vec2 contentPosition() const;
    void SetContentPosition(Vec2 p);
    // 0..1 per axis: x 0 = left end shown, y 0 = bottom end shown, 1 = top.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 n);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    bool HandlesPress() const override { return false; }
    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    RectTransform* View() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;  // in viewport space, grown to the view's size
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetNormalized(float value, int axis);
    bool dragging_ = false;
    Vec2 pointerStart_{}, contentStart_{}, prevPosition_{};
    bool hasPrev_ = false;
};

}  // namespace mirlobo
