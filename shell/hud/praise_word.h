#pragma once
// A praise word over the board ("Good!", "Great!", ...): each time it is shown it pops in,
// floats up a little, fades out and hides itself. Runs on real time.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

class PraiseWord : public Component {
  public:
    float popTime = 0.25f;  // seconds to grow to full size
    float holdTime = 0.7f;  // seconds at full size
    float fadeTime = 0.4f;  // seconds to fade out
    float rise = 60;        // canvas units it floats up over its life

    float age() const { return age_; }
    float lifetime() const { return popTime + holdTime + fadeTime; }

    void OnEnable() override;
    void Update() override;

  private:
    void Apply();
    float age_ = 0;
    Vec3 basePosition_{};
    bool haveBase_ = false;
};

}  // namespace mirlobo
