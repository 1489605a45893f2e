#pragma once
// The button of every dialog: the press animates and sounds at once, and the click comes
// `delay` real seconds later while every interface touch is held off, so that no second
// button is taken meanwhile. It can be greyed out.
#include <vector>

#include "platform/ui/button.h"

namespace mirlobo {

class Graphic;

enum class SoundType { None = 0, Button = 1, ButtonBubble = 2, ButtonLight = 3 };

class AnimatedButtonDelay : public AnimatedButton {
  public:
    // The delay of a button that only closes its dialog (Close, No, Ok): none. The close
    // holds every touch off for its own quarter second while the press plays; a delay
    // before it kept them off for 0.85 s after the tap, so a tap on the screen below 0.6 s
    // after Close or No was lost.
    static constexpr float kDismissDelay = 0;

    float delay = 0.6f;
    SoundType soundType = SoundType::ButtonBubble;
    std::vector<Graphic*> graphics;  // the parts greyed by SetGray (the button's own image when empty)
    Vec3 originalScale{1, 1, 1};

    void Awake() override;
    void OnDisable() override;
    void Press() override;
    void SetGray(bool state);
    bool gray() const { return gray_; }

  private:
    void CallOnClickAction();
    bool gray_ = false;
};

}  // namespace mirlobo
