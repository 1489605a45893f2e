#pragma once
// The effect object of a board boost (bomb, shovel, energy). The effect template's own
// animation raises ShowEffect (the firework) and OnFinished (the boost acts on the board,
// the cascade starts and the object goes).
#include <string>

#include "board/types.h"
#include "match/boost_button.h"
#include "match/prefab_paths.h"
#include "match/square.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace mirlobo {

// The tapped square is BoostEffect's `square`, set by the controller when it makes the effect.
class BoostAnimation : public BoostEffect {
  public:
    std::string appearingEffect{prefabs::kAppearing};  // spawned where the effect ends

    // The firework at the effect, in the colour of the target's piece.
    void ShowEffect();
    // The boost acts on the board (the kind is the one the controller is waiting for; the
    // argument is the animation's and is not used), then the cascade follows.
    void OnFinished(BoostType boostType);
};

}  // namespace mirlobo
