#include "progress/init_script.h"

#include <ctime>

#include "platform/io/settings_store.h"

namespace mirlobo {


void InitScript::Awake() {
    Instance() = this;
}

void InitScript::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
}

void InitScript::SpendLife(int count) {
    if (lifes() < 1) return;
    lifes() -= count;
    Settings::SetInt("Lifes", lifes());
    Settings::Save();
}

void InitScript::CheckAdsEvents(GameState) {
    // No advert rule is configured: interstitials between levels come with the advert service.
}

std::string InitScript::NowText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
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
