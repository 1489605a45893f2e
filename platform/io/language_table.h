#pragma once
// The table of player-facing texts in four languages, and the text lookup of the running
// game.
//
// The table is a tab-separated text: lines end with CR LF, the first line is a header, each
// data line is a key followed by the texts of languages 0 to 3. Double quotes are removed
// from the whole text before it is split (there is no escaping); a line with an empty key or
// an empty first text is ignored; a key that comes again keeps its first texts and is logged
// as "Skipping: KEY". Inside a text, backslash-n stands for a line break and is turned into
// one when the text is fetched.
//
// Every layer fetches its texts through LocalizedText(key). The app's language service
// installs itself as the context's text source; without one (a test's bare scene) the
// lookup reads the shipped table once and answers in language 0.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"

namespace mirlobo {

inline constexpr int kLanguageCount = 4;
// The two-letter code of each language of the table, by index.
inline constexpr std::array<std::string_view, kLanguageCount> kLanguageCodes{"en", "es", "fr", "de"};
// The table's file among the streaming assets.
inline constexpr char kLanguageTableFile[] = "LanguageText.tsv";

using LocalizedTexts = std::map<std::string, std::array<std::string, kLanguageCount>, std::less<>>;

// Fills `into` (emptied first) from the table's text, by the rules above.
void ParseLanguageTable(std::string_view fileText, LocalizedTexts& into);

// text with each backslash-n pair replaced by a line break.
std::string ExpandLineBreaks(std::string_view text);

// The text of key in language (with its line breaks), or the key followed by " not found".
std::string LookUpText(const LocalizedTexts& table, std::string_view key, int language);

// The index of the table's language whose code starts a locale name ("de_DE.UTF-8",
// "fr-CA", "es"), or -1 when the table has none (or the name is empty, "C" or "POSIX").
int LanguageIndexOfLocale(std::string_view locale);

// The text of key in the current language of this game.
std::string LocalizedText(std::string_view key);

// The text of key with "{0}" replaced by value (a format text of the table).
std::string LocalizedFormat(std::string_view key, long long value);

// text with each "{k}" replaced by values[k] (a placeholder without a value is kept). Inline, so
// that the board's checker, which builds its English messages with it, needs no more than this
// header.
inline std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const size_t close = text.find('}', i);
            size_t k = 0;
            bool digits = close != std::string_view::npos && close > i + 1;
            for (size_t j = i + 1; digits && j < close; ++j) {
                if (text[j] < '0' || text[j] > '9')
                    digits = false;
                else
                    k = k * 10 + static_cast<size_t>(text[j] - '0');
            }
            if (digits && k < values.size()) {
                out += values[k];
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of key with "{0}", "{1}" ... replaced by values (a format text of the table).
std::string LocalizedFormat(std::string_view key, const std::vector<std::string>& values);

// The language service's lookup for this context (null removes it).
void SetTextSource(std::function<std::string(std::string_view)> source);

// Raised after every change of this game's language (LanguageManager::OnLanguageSet).
Event<>& LanguageSetEvent();

// The device's language as a locale name ("de_DE.UTF-8", "fr-CA"), through the source the
// app installed for this context (the desktop's preferred locales); "" when there is none
// or it knows no language.
std::string SystemLanguage();
void SetSystemLanguageSource(std::function<std::string()> source);
// The locale named by the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
std::string LocaleFromEnvironment();

// The streaming assets' table read whole; empty with a log line naming the file when it
// cannot be read.
std::string ReadLanguageTableFile();

// Marks a literal as a key of the language table where it is kept to be fetched later
// (a floating message's key, a help page's picture): the key check of the tests finds keys
// written in LocalizedText(...), LocalizedFormat(...), MenuText(...), Localize(text, ...) and
// TextKey(...).
constexpr std::string_view TextKey(std::string_view key) {
    return key;
}

}  // namespace mirlobo
