#pragma once
// The desktop's language: SDL's preferred locales, else the locale variables.
#include <string>

namespace mirlobo {

// The first preferred locale whose language the language table holds, else the first one
// SDL reports ("de_DE", "fr"), else LC_ALL, LC_MESSAGES or LANG; "" when none names one.
std::string DesktopLocale();

}  // namespace mirlobo
