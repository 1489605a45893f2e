#pragma once
// The tutorial's hand: fades in on the first piece of the shown chain, slides from piece to
// piece at a steady speed, fades out, and after a pause starts again, for as long as its
// object is shown.
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace mirlobo {

class SpriteRenderer;
class TutorialManager;

class HandTutorial : public Component {
  public:
    static constexpr float kSpeed = 3;  // world units per second
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kFadeOutDelay = 0.5f;
    static constexpr float kRestSeconds = 2;  // between the fade-out and the next trace

    TutorialManager* tutorialManager = nullptr;
    Ref<SpriteRenderer> hand;  // the picture whose alpha fades

    void OnEnable() override;
    void OnDisable() override;

  private:
    Routine Trace();
    // Puts the hand at x, y of the point; its own depth stays.
    void PlaceAt(float x, float y);
};

}  // namespace mirlobo
