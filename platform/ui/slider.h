#pragma once
// A value between minValue and maxValue shown by a fill rectangle and a handle, set by
// pressing or dragging on the handle or the track. The fill's anchors span 0..value of
// its parent; the handle's anchors sit at the value. Without interactable it is a bar.
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component, public PointerHandler {
  public:
    bool interactable = true;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamps to the range (rounds with wholeNumbers), updates the visuals and raises
    // onValueChanged when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    void SetRange(float minV, float maxV);  // keeps the value inside
    void UpdateVisuals();

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Start() override { UpdateVisuals(); }

  private:
    bool Usable() const;
    RectTransform* DragArea() const;
    void DragTo(Vec2 screen);
    bool horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    float Clamp(float v) const;
    float value_ = 0;
    Vec2 grabOffset_{};  // pointer minus handle centre when the handle was pressed
};

}  // namespace mirlobo
