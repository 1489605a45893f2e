#include "progress/init_script.h"

#include <ctime>

#include "match/settings_keys.h"
#include "platform/io/settings_store.h"

namespace mirlobo {

void InitScript::Awake() {
    Instance() = this;
    PlayerProgress::current() = this;
}

void InitScript::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
    if (PlayerProgress::current() == this) PlayerProgress::current() = nullptr;
}

void InitScript::SpendLife(int count) {
    if (lifes() < 1) return;
    lifes() -= count;
    Settings::SetInt(kLifesKey, lifes());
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

}  // namespace mirlobo
