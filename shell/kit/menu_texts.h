#pragma once
// The captions of the screens, from the language table in the current language.
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/io/language_table.h"

namespace mirlobo {

class Text;

// The text of key in the current language; an unknown key gives the key followed by
// " not found".
std::string MenuText(std::string_view key);

// A fixed caption: its text is the key's each time the label is shown, and again when the
// language changes while it is shown.
class LocalizedLabel : public Component {
  public:
    std::string key;
    void OnEnable() override;
    void OnDisable() override;
    void Refresh();

  private:
    Subscription languageSet_;
};

// Gives the label the key's text now and on every showing (see LocalizedLabel); returns it.
Text* Localize(Text* text, std::string_view key);

}  // namespace mirlobo
