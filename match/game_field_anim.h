#pragma once
// The board root's animation receiver: the end of the board's slide-in lets the level's
// pre-level boosts apply.
#include "platform/core/object.h"

namespace mirlobo {

class GameFieldAnim : public Component {
  public:
    static constexpr const char* kEndEvent = "EndAnimGamField";

    // Takes the slide-in's end event of its object.
    void Awake() override;
    // The slide-in has ended: the pre-level boosts apply.
    void EndAnimGamField();
};

}  // namespace mirlobo
