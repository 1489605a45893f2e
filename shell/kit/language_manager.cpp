/*
 * Serves every text of the game through one text source. Awake claims the shared registrations and
 * installs that source, and OnDestroy withdraws them. The table is loaded by whichever comes
 * first, Start or a request for a text, since both go through EnsureStarted. SetLanguage then
 * stores the choice before it tells the listeners, who come back through Get for their new texts.
 */
#include "shell/kit/language_manager.h"

#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"

namespace mirlobo {

void LanguageManager::Awake() {
    // Leaves before any registration is touched. When this copy is destroyed, the test in
    // OnDestroy fails for it, so the first copy keeps its text source.
    if (i() && i() != this) {
        Destroy(gameObject());
        return;
    }
    i() = this;
    LanguageSwitch::current() = this;
    gameObject()->DontDestroyOnLoad();
    Ref<LanguageManager> self(this);
    SetTextSource([self](std::string_view key) {
        if (LanguageManager* m = self.get()) return m->Get(key);
        return std::string(key) + " not found";
    });
}

void LanguageManager::Start() {
    EnsureStarted();
}

void LanguageManager::OnDestroy() {
    if (i() != this) return;
    i() = nullptr;
    if (LanguageSwitch::current() == this) LanguageSwitch::current() = nullptr;
    SetTextSource(nullptr);
}

void LanguageManager::EnsureStarted() {
    if (started_) return;
    // Set before the work: a listener called below may ask for a text, and Get would enter here
    // again without end.
    started_ = true;
    LoadTexts();
    // This path skips SetLanguage so that nothing is stored. It also skips the range check there,
    // so runLanguage must already be an index of the table.
    if (runLanguage) {
        currentLanguage = *runLanguage;
        if (OnLanguageSet().Count() > 0) OnLanguageSet().Invoke();
        return;
    }
    SetLanguage(GetInitialLanguageIndex());
}

void LanguageManager::LoadTexts() {
    ParseLanguageTable(ReadLanguageTableFile(), localizedTexts);
    languages = kLanguageCount;
}

std::string LanguageManager::Get(std::string_view key) {
    EnsureStarted();
    return LookUpText(localizedTexts, key, currentLanguage);
}

void LanguageManager::SetLanguage(int languageIndex) {
    // An index outside the table (a store edited by hand) would pick no text at all.
    if (languageIndex < 0 || languageIndex >= languages) {
        Log::Warning("{}: language {} is not in the table; language 0 is used", kLanguageIndexKey,
                     languageIndex);
        languageIndex = 0;
    }
    currentLanguage = languageIndex;
    Settings::SetInt(kLanguageIndexKey, languageIndex);
    Settings::Save();
    if (OnLanguageSet().Count() > 0) OnLanguageSet().Invoke();
}

int LanguageManager::GetInitialLanguageIndex() const {
    const int stored = Settings::GetInt(kLanguageIndexKey, -1);
    // Only -1 means nothing stored; any other value goes to SetLanguage, which checks its range.
    if (stored != -1) return stored;
    // Every language of the table is chosen for a desktop set to it, not only Spanish: a
    // French or German player would otherwise get English although the table holds theirs.
    const int desktop = LanguageIndexOfLocale(SystemLanguage());
    return desktop >= 0 ? desktop : 0;
}

void LanguageManager::GetLocalizedValues(const std::vector<std::string>& keys,
                                         std::vector<std::string>& values) {
    for (size_t k = 0; k < values.size() && k < keys.size(); ++k) values[k] = Get(keys[k]);
}

void LanguageManager::ToggleLanguage() {
    EnsureStarted();
    SetLanguage(currentLanguage + 1 < languages ? currentLanguage + 1 : 0);
}

LanguageManager* CreateLanguageManager(std::optional<int> runLanguage) {
    if (LanguageManager* m = LanguageManager::i()) return m;
    GameObject* go = GameObject::Create("LanguageManager");
    // Kept inactive until runLanguage is in place, because EnsureStarted reads it only once.
    go->SetActive(false);
    auto* m = go->AddComponent<LanguageManager>();
    m->runLanguage = runLanguage;
    go->SetActive(true);
    return m;
}

}  // namespace mirlobo
