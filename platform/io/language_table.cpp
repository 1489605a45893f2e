/*
 * Parses the text table into a map and answers text lookups from it. A lookup goes to the source
 * installed in the current context if there is one, else to a table read from the assets on first
 * need and kept in that context. The format functions fill placeholders in the text so fetched,
 * and the locale functions turn a locale name into a language index.
 */
#include "platform/io/language_table.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"

namespace mirlobo {

namespace {

// Splits at every occurrence of sep, keeping empty pieces.
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, std::string_view sep) {
    // The pieces are views into text, which must outlive them. There is always at least one, even
    // for empty text, so callers may read element 0 unchecked.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(sep, start)) != std::string_view::npos; start = at + sep.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The context's lookup: the language service's, or the shipped table in language 0.
struct LanguageSetSlot {
    Event<> event;
};

struct SystemLanguageSlot {
    std::function<std::string()> source;
};

// An empty fallback means not read yet; one holding an empty table means the read was tried, so a
// failed read is not repeated on each lookup.
struct TextSourceSlot {
    std::function<std::string(std::string_view)> source;
    std::optional<LocalizedTexts> fallback;
};

}  // namespace

void ParseLanguageTable(std::string_view fileText, LocalizedTexts& into) {
    std::string text;
    text.reserve(fileText.size());
    for (char c : fileText)
        if (c != '"') text.push_back(c);
    into.clear();
    // Only the CR LF pair ends a line; a lone LF stays inside its text.
    const std::vector<std::string_view> lines = SplitKeepEmpty(text, "\r\n");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = SplitKeepEmpty(lines[i], "\t");
        // Also drops the empty piece that follows the file's last line end.
        if (fields[0].empty() || fields.size() < 2 || fields[1].empty()) continue;
        // A line with fewer texts than languages leaves the missing ones empty.
        std::array<std::string, kLanguageCount> texts;
        // Field 0 is the key, so language l sits in field l + 1. A key with two texts has three
        // fields and fills languages 0 and 1; columns past the last language are ignored.
        for (int l = 0; l < kLanguageCount && l + 1 < static_cast<int>(fields.size()); ++l)
            texts[l] = std::string(fields[l + 1]);
        if (into.contains(fields[0])) {
            Log::Warning("Skipping: {}", fields[0]);
            continue;
        }
        // The fields point into the local text, so the map needs its own copies.
        into.emplace(std::string(fields[0]), std::move(texts));
    }
}

std::string ExpandLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The length check keeps a backslash at the very end as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string LookUpText(const LocalizedTexts& table, std::string_view key, int language) {
    const auto it = table.find(key);
    if (it == table.end()) return std::string(key) + " not found";
    // An unknown language, such as the -1 of LanguageIndexOfLocale, reads as language 0. A text
    // left empty in a valid language is returned empty.
    if (language < 0 || language >= kLanguageCount) language = 0;
    return ExpandLineBreaks(it->second[language]);
}

// Compares the whole leading run of letters in lower case: "FR-ca" gives "fr" and index 2, while
// "deu" matches nothing.
int LanguageIndexOfLocale(std::string_view locale) {
    size_t n = 0;
    while (n < locale.size() && std::isalpha(static_cast<unsigned char>(locale[n]))) ++n;
    std::string code;
    for (size_t i = 0; i < n; ++i)
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i]))));
    for (int l = 0; l < kLanguageCount; ++l)
        if (code == kLanguageCodes[l]) return l;
    return -1;
}

std::string LocalizedText(std::string_view key) {
    auto& slot = Context::Current().Get<TextSourceSlot>();
    if (slot.source) return slot.source(key);
    if (!slot.fallback) {
        slot.fallback.emplace();
        ParseLanguageTable(ReadLanguageTableFile(), *slot.fallback);
    }
    return LookUpText(*slot.fallback, key, 0);
}

std::string LocalizedFormat(std::string_view key, long long value) {
    std::string text = LocalizedText(key);
    // Only the first "{0}" is replaced here, whereas the overload with a list fills every one.
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(value));
    return text;
}

std::string LocalizedFormat(std::string_view key, const std::vector<std::string>& values) {
    return FillPlaceholders(LocalizedText(key), values);
}

void SetTextSource(std::function<std::string(std::string_view)> source) {
    Context::Current().Get<TextSourceSlot>().source = std::move(source);
}

Event<>& LanguageSetEvent() {
    return Context::Current().Get<LanguageSetSlot>().event;
}

std::string SystemLanguage() {
    auto& slot = Context::Current().Get<SystemLanguageSlot>();
    // Calling an empty std::function would throw, hence the test.
    return slot.source ? slot.source() : std::string();
}

void SetSystemLanguageSource(std::function<std::string()> source) {
    Context::Current().Get<SystemLanguageSlot>().source = std::move(source);
}

std::string LocaleFromEnvironment() {
    // An empty variable counts as unset, so the next name is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

std::string ReadLanguageTableFile() {
    const std::string path = std::string("StreamingAssets/") + kLanguageTableFile;
    std::string why;
    if (auto text = Resources::LoadText(path, &why)) return *text;
    Log::Error("{}: cannot read the language table: {}", Resources::Origin(path), why);
    // ParseLanguageTable makes an empty table of this, so each lookup then answers with the key
    // and " not found".
    return {};
}

}  // namespace mirlobo
