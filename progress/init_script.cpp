#include "progress/init_script.h"

namespace mirlobo {

InitScript* InitScript::Instance = nullptr;

void InitScript::Awake() {
    Instance = this;
}

void InitScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::vector<CollectedIngredients> DefaultIngredientCatalogue() {
    return {
        {"Acorn", "ingredient_0", false, 0},
        {"Mushroom", "ingredient_1", false, 0},
        {"Strawberry", "ingredient_2", false, 0},
        {"Egg", "ingredient_3", false, 0},
    };
}

}  // namespace mirlobo
