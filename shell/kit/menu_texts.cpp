/*
 * Ties captions to the language table: a label fetches its text on each showing and holds a
 * subscription only while enabled.
 */
#include "shell/kit/menu_texts.h"

#include "platform/ui/graphic.h"

namespace mirlobo {

std::string MenuText(std::string_view key) {
    return LocalizedText(key);
}

void LocalizedLabel::OnEnable() {
    Refresh();
    Ref<LocalizedLabel> self(this);
    languageSet_ = Subscription(LanguageSetEvent(), [self] {
        if (LocalizedLabel* l = self.get()) l->Refresh();
    });
}

void LocalizedLabel::OnDisable() {
    languageSet_.Reset();
}

void LocalizedLabel::Refresh() {
    if (auto* t = GetComponent<Text>()) t->text = LocalizedText(key);
}

Text* Localize(Text* text, std::string_view key) {
    if (!text) return text;
    auto* label = text->gameObject()->GetComponent<LocalizedLabel>();
    if (!label) label = text->gameObject()->AddComponent<LocalizedLabel>();
    // The key must be in place before Refresh reads it. Localizing the same text again reuses its
    // label and replaces the key.
    label->key = std::string(key);
    label->Refresh();
    return text;
}

}  // namespace mirlobo
