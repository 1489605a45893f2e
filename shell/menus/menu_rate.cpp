#include "shell/menus/menu_rate.h"

#include "match/settings_keys.h"
#include "platform/io/settings_store.h"

namespace mirlobo {

void MenuRate::Show() {
    int counter = Settings::GetInt(kRateSuggestCounterKey, 0);
    if (counter == kRated) return;
    counter += 1;
    if (counter > 2) {
        // The prompt's own screen (its stars and the rate button) is not built yet: the visit
        // is counted and the prompt's object is shown empty.
        gameObject()->SetActive(true);
        ++promptsShown_;
        counter = 0;
    }
    Settings::SetInt(kRateSuggestCounterKey, counter);
    Settings::Save();
}

}  // namespace mirlobo
