#pragma once
// The language service: loads the language table once, keeps the current language (the
// desktop's on the very first start, then the stored one) and answers every screen's texts.
// It outlives scene loads; screens fetch their texts when they are shown, and the few that
// stay on screen listen to OnLanguageSet.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/context.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/io/language_table.h"
#include "shell/kit/language_switch.h"

namespace mirlobo {

class LanguageManager : public Component, public LanguageSwitch {
  public:
    static LanguageManager*& i() { return InstanceRef<LanguageManager>(); }  // one per context

    // The language button's picture of each language.
    static constexpr std::array<std::string_view, kLanguageCount> spriteLanguages{"lang_en", "lang_es",
                                                                                  "lang_fr", "lang_de"};

    LocalizedTexts localizedTexts;
    int languages = kLanguageCount;
    int currentLanguage = 0;
    // The language of this run only (--lang): used instead of the stored one, not stored.
    std::optional<int> runLanguage;

    static Event<>& OnLanguageSet() { return LanguageSetEvent(); }

    // Registers as i (a second copy removes its own object unless it is the registered one)
    // and survives scene loads; becomes the context's text source.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadTexts();
    // The text of key in the current language, line breaks in place; "KEY not found" for
    // a key the table lacks.
    std::string Get(std::string_view key);
    // Makes languageIndex current, stores it under "languageIndex" and tells the listeners.
    void SetLanguage(int languageIndex) override;
    // The stored language; on the very first start the desktop's language when the table
    // holds it, else language 0.
    int GetInitialLanguageIndex() const;
    // values[i] = Get(keys[i]) for every i below values' length.
    void GetLocalizedValues(const std::vector<std::string>& keys, std::vector<std::string>& values);
    // The next language in the order 0, 1, 2, 3, 0 (the settings panel's language button).
    void ToggleLanguage();
    // The settings panel's language button.
    int CurrentLanguage() const override { return currentLanguage; }
    int Languages() const override { return languages; }
    // The two-letter code of the current language.
    std::string_view code() const { return kLanguageCodes[static_cast<size_t>(currentLanguage)]; }

  private:
    // The table and the first language, once: at the start, or at the first text asked
    // for before it (a scene built in the same frame as the service).
    void EnsureStarted();
    bool started_ = false;
};

// The language service of the run, made once before the first scene; runLanguage is the
// --lang choice (an index of the table).
LanguageManager* CreateLanguageManager(std::optional<int> runLanguage = std::nullopt);

}  // namespace mirlobo
