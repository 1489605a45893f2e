#pragma once
// What the settings panel's language button asks of the language service: the current
// language, how many there are, and a change of language. The language service registers
// itself here while it lives; without one the button only cycles its own picture.
#include "platform/core/context.h"

namespace mirlobo {

class LanguageSwitch {
  public:
    // The one that is registered in this game, or null.
    static LanguageSwitch*& current() { return InstanceRef<LanguageSwitch>(); }

    virtual int CurrentLanguage() const = 0;  // 0 English, 1 Spanish, 2 French, 3 German
    virtual int Languages() const = 0;        // the number of languages of the table
    virtual void SetLanguage(int index) = 0;  // stored; the screens read it when they open

  protected:
    ~LanguageSwitch() = default;
};

}  // namespace mirlobo
