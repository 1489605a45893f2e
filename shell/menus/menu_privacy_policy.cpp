#include "shell/menus/menu_privacy_policy.h"

#include "match/settings_keys.h"
#include "platform/io/settings_store.h"
#include "shell/sound_base.h"

namespace mirlobo {

bool MenuPrivacyPolicy::Accepted() {
    return Settings::HasKey(kPrivacyPolicyAcceptedKey);
}

void MenuPrivacyPolicy::Show(std::function<void()> callback) {
    if (Accepted()) {
        if (callback) callback();
        return;
    }
    callback_ = std::move(callback);
    gameObject()->SetActive(true);
    if (acceptWithoutNotice) Accept();
}

void MenuPrivacyPolicy::Accept() {
    if (SoundBase* s = SoundBase::i()) s->PlayClip("buttonLight");
    // Not flushed here: the rate prompt's count on the same visit flushes the store.
    Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
    gameObject()->SetActive(false);
    auto callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback();
}

}  // namespace mirlobo
