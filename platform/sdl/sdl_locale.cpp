/*
 * Turns SDL's preference list into one locale name, checking entries in order against the language
 * table before trying the environment.
 */
#include "platform/sdl/sdl_locale.h"

#include <SDL.h>

#include "platform/io/language_table.h"

namespace mirlobo {

std::string DesktopLocale() {
    std::string first;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // An entry with a null language ends the list.
        for (const SDL_Locale* l = locales; l->language; ++l) {
            std::string name = l->language;
            if (l->country) name += std::string("_") + l->country;
            if (first.empty()) first = name;
            if (LanguageIndexOfLocale(name) >= 0) {
                first = name;
                break;
            }
        }
        // One call frees the strings too; first holds its own copy.
        SDL_free(locales);
    }
    return first.empty() ? LocaleFromEnvironment() : first;
}

}  // namespace mirlobo
