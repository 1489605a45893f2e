#pragma once
// The player-state component of the game scene, reachable through InitScript::Instance.
#include <vector>

#include "board/level_data.h"
#include "platform/core/object.h"

namespace mirlobo {

class InitScript : public Component {
  public:
    static InitScript* Instance;

    // The ingredient kinds; level texts refer to them by index. Levels never change it.
    std::vector<CollectedIngredients> collectedIngredients;

    void Awake() override;
    void OnDestroy() override;
};

// The game's ingredient kinds: four, with pictures "ingredient_0" to "ingredient_3".
std::vector<CollectedIngredients> DefaultIngredientCatalogue();

}  // namespace mirlobo
