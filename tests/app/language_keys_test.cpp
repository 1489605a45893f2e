// Every text key the game fetches is in the shipped language table, with a text in each of
// its four languages.
//
// Keys are found in the sources where they are written: as the first argument of
// LocalizedText, LocalizedFormat, MenuText, BoostText, TargetText, ShareText and TextKey, and
// as the last argument of Localize and SetText. Keys made at run time come from the lists
// that make them: the gem packs' store ids, the help pages' pictures and the boosts' kinds.
// A key written any other way is not seen: write it through one of these.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "board/level_lint.h"
#include "board/types.h"
#include "boosts/boost_texts.h"
#include "platform/core/log.h"
#include "platform/io/language_table.h"
#include "platform/io/resources.h"
#include "shell/boosts/boost_bar.h"
#include "shell/help/help.h"
#include "shell/store/in_apps_integration.h"

using namespace mirlobo;

namespace {

const std::filesystem::path kSource = MIRLOBO_SOURCE_DIR;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The end of the call whose "(" is at open (nested brackets and string literals skipped).
size_t CallEnd(const std::string& text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// Keys written in one source text, each with where it was found.
void ScanKeys(const std::string& text, const std::string& where, std::map<std::string, std::string>& keys) {
    static const std::regex first(
        R"(\b(?:LocalizedText|LocalizedFormat|MenuText|BoostText|TargetText|ShareText|TextKey)\(\s*"([^"]+)\")");
    for (std::sregex_iterator it(text.begin(), text.end(), first), end; it != end; ++it)
        keys.emplace((*it)[1], where);
    static const std::regex last(R"(\b(?:Localize|SetText)\()");
    static const std::regex lastLiteral(R"re("([^"]+)"\s*$)re");
    for (std::sregex_iterator it(text.begin(), text.end(), last), end; it != end; ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
        const size_t close = CallEnd(text, open);
        if (close == std::string::npos) continue;
        const std::string args = text.substr(open + 1, close - open - 1);
        std::smatch m;
        if (std::regex_search(args, m, lastLiteral)) keys.emplace(m[1], where);
    }
}

std::map<std::string, std::string> FetchedKeys() {
    std::map<std::string, std::string> keys;
    for (const char* folder : {"board", "match", "boosts", "progress", "shell", "app"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(kSource / folder)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            ScanKeys(ReadAll(e.path()), std::filesystem::relative(e.path(), kSource).string(), keys);
        }
    for (const GemProduct& p : GemProducts()) keys.emplace(p.inAppId, "gem pack");
    for (const std::string& page : HelpPages()) keys.emplace(page, "help page");
    for (const BoostProduct& p : DefaultBoostProducts())
        if (!p.keyDescription.empty()) keys.emplace(p.keyDescription, "boost description");
    for (int k = 0; k < static_cast<int>(BoostType::None); ++k) {
        const std::string_view name = Name(static_cast<BoostType>(k));
        keys.emplace(std::string(name), "boost icon");
        keys.emplace(BoostTitleKey(name), "boost title");
    }
    return keys;
}

TEST(LanguageKeys, TheScanFindsKeysWrittenEveryWay) {
    std::map<std::string, std::string> keys;
    ScanKeys(
        R"(a = MenuText("A"); b = LocalizedFormat( "B", 3); Localize(MakeText(p, "Name", {0, 0}, "", 40), "C");
               SetText(textX, "D"); const std::string_view k[] = {TextKey("E")}; Localize(t, lines[k]);)",
        "here", keys);
    std::set<std::string> found;
    for (const auto& [k, where] : keys) found.insert(k);
    EXPECT_EQ(found, (std::set<std::string>{"A", "B", "C", "D", "E"})) << "object names are not keys";
    // And in the real sources, keys of each kind of call.
    const auto real = FetchedKeys();
    for (const char* key :
         {"Loading", "ButtonPlay", "PraiseGood", "GetExtraMoves", "GamePaused", "TargetScore", "ShareBody",
          "Full", "mirlobo.gems.40", "help_chain", "BoostNameShovel"})
        EXPECT_TRUE(real.contains(key)) << key;
}

TEST(LanguageKeys, EveryFetchedKeyHasATextInEveryLanguage) {
    LogCapture log;
    const std::string file = ReadAll(kSource / "assets/StreamingAssets" / kLanguageTableFile);
    ASSERT_FALSE(file.empty());
    LocalizedTexts table;
    ParseLanguageTable(file, table);
    EXPECT_FALSE(log.Contains("Skipping: ")) << "a key is written twice";
    for (const auto& [key, where] : FetchedKeys()) {
        const auto it = table.find(key);
        if (it == table.end()) {
            ADD_FAILURE() << "key \"" << key << "\" (" << where << ") is not in " << kLanguageTableFile;
            continue;
        }
        for (int l = 0; l < kLanguageCount; ++l)
            EXPECT_FALSE(it->second[static_cast<size_t>(l)].empty())
                << "key \"" << key << "\" (" << where << ") has no " << kLanguageCodes[static_cast<size_t>(l)]
                << " text";
    }
}

TEST(LanguageKeys, TheTableIsWrittenAsTheReaderExpects) {
    const std::string file = ReadAll(kSource / "assets/StreamingAssets" / kLanguageTableFile);
    int line = 1;
    size_t start = 0;
    for (size_t at; (at = file.find('\n', start)) != std::string::npos; start = at + 1, ++line) {
        ASSERT_TRUE(at > 0 && file[at - 1] == '\r')
            << kLanguageTableFile << " line " << line << " ends without CR LF";
        const std::string text = file.substr(start, at - 1 - start);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), kLanguageCount)
            << kLanguageTableFile << " line " << line << " has not " << kLanguageCount + 1 << " fields";
        EXPECT_EQ(text.find('"'), std::string::npos)
            << kLanguageTableFile << " line " << line << ": double quotes are removed by the reader";
    }
    EXPECT_EQ(start, file.size()) << "the last line ends with CR LF";
}

// Format texts keep their placeholders ("{0}", "{1}" ...) in every language.
TEST(LanguageKeys, FormatTextsKeepTheirPlaceholder) {
    LocalizedTexts table;
    ParseLanguageTable(ReadAll(kSource / "assets/StreamingAssets" / kLanguageTableFile), table);
    for (const auto& [key, texts] : table)
        for (int k = 0; k < 10; ++k) {
            const std::string mark = "{" + std::to_string(k) + "}";
            const bool format = texts[0].find(mark) != std::string::npos;
            for (int l = 1; l < kLanguageCount; ++l)
                EXPECT_EQ(texts[static_cast<size_t>(l)].find(mark) != std::string::npos, format)
                    << key << " " << mark << " in " << kLanguageCodes[static_cast<size_t>(l)];
        }
}

// The highest "{k}" of a text, -1 when it has none.
int HighestPlaceholder(const std::string& text) {
    int most = -1;
    for (int k = 0; k < 10; ++k)
        if (text.find("{" + std::to_string(k) + "}") != std::string::npos) most = k;
    return most;
}

// The checker's messages, which the level editor shows in the player's language: each one has
// a key of the table whose texts ask for no value the message does not give, and (in English)
// use every value it gives. The texts below make each check speak at least once.
TEST(LanguageKeys, TheCheckersMessagesHaveKeysWithTheirValues) {
    LocalizedTexts table;
    ParseLanguageTable(ReadAll(kSource / "assets/StreamingAssets" / kLanguageTableFile), table);
    const std::string row5 = "10 10 10 10 10\n";
    const std::string grid = row5 + row5 + row5 + row5 + row5;
    const std::string head = "SIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n";
    const std::vector<std::string> texts = {
        // No line at all but the grid's.
        "10 10 10\n10 10 10\n10 10 10\n",
        "MODE 0\nSIZE 5/5\nLIMIT 2/0\nCOLOR LIMIT 8\nSTARS 300/200/100\nGETSTARS 5\nCAGE 0\n"
        "13 10 10 10 10\n" +
            row5 + row5 + row5 + row5,
        "MODE 1\n" + head + "COLLECT COUNT 0/0/0/0/9\n" + grid,
        "MODE 1\nSIZE 5/10\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 5\n"
        "COLLECT ITEMS 0\n" +
            grid + grid,
        "MODE 1\n" + head + "COLLECT COUNT 5\nCOLLECT ITEMS 1\n" + row5 + row5 + row5 + row5 +
            "00 00 00 00 00\n",
        "MODE 1\n" + head + "COLLECT COUNT 5\nCOLLECT ITEMS 1\n" + row5 + row5 + row5 + "15 15 15 15 15\n" +
            row5,
        "MODE 1\n" + head + "COLLECT COUNT 5\nCOLLECT ITEMS 1\n" + row5 + row5 + row5 + "15 15 10 15 15\n" +
            "15 15 00 15 15\n",
        "MODE 2\n" + head + "COLLECT COUNT 5/0\nCOLLECT ITEMS 6/0\n" + grid,
        "MODE 2\n" + head + "COLLECT COUNT 5\nCOLLECT ITEMS 6\n" + grid,
        "MODE 2\n" + head + grid,
        "MODE 3\n" + head + grid,
        "MODE 3\n" + head + "25 10 10 10 10\n" + row5 + row5 + row5 + row5,
        "MODE 4\n" + head + "CAGE 1\n03 10 10 10 10\n70 73 10 19 10\n" + row5 + row5 + row5,
        "MODE 4\n" + head + grid,
        "MODE 5\n" + head + grid,
        "MODE 5\n" + head + "BOMBS 0/5\n" + grid,
        "MODE 5\n" + head + "BOMBS 3/0\n" + grid,
        "MODE 5\n" + head + "BOMBS 90/5\n" + grid,
        "MODE 9\n" + head + grid,
        "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nGETSTARS 1\n"
        "10 00 10\n00 00 00\n10 00 10\n",
        // The loader's errors.
        "MODE 0\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 40\nSTARS 100/200/300\n" + grid,
        "MODE 0\nSIZE 5/5\nLIMIT 0/x\nCOLOR LIMIT 4\nSTARS 100/200\n" + grid,
        "MODE zero\nSIZE 0/5\nLIMIT 0/20\n" + grid,
        "COLLECT COUNT 5\nMODE 1\n" + head + "COLLECT COUNT 1/1/1/1/1/1/1\nCOLLECT ITEMS 9\n" + grid,
        "MODE 2\n" + head + "COLLECT COUNT 5\nCOLLECT ITEMS 1/2/3/4/5/6/7\n" + grid,
        "MODE 2\n" + head + "COLLECT COUNT 5\nCOLLECT ITEMS 8\n" + grid,
        "10 10 10\nMODE 0\n" + head + "1x 10 10 10 10\n10 10 10 10 10 10\n" + grid,
        "MODE 0\nSIZE5/5\n" + grid,
    };
    std::set<std::string> said;
    for (const std::string& text : texts)
        for (const LintProblem& p : LintLevelText("check.txt", text)) {
            ASSERT_FALSE(p.key.empty()) << "no key for: " << p.message;
            said.insert(p.key);
            const auto it = table.find(p.key);
            ASSERT_NE(it, table.end()) << p.key << " (" << p.message << ") is not in " << kLanguageTableFile;
            for (int l = 0; l < kLanguageCount; ++l)
                EXPECT_LT(HighestPlaceholder(it->second[static_cast<size_t>(l)]),
                          static_cast<int>(p.args.size()))
                    << p.key << " in " << kLanguageCodes[static_cast<size_t>(l)] << " asks for a value "
                    << p.message << " does not give";
            EXPECT_EQ(HighestPlaceholder(it->second[0]) + 1, static_cast<int>(p.args.size()))
                << p.key << " leaves values of \"" << p.message << "\" unsaid";
        }
    EXPECT_GE(said.size(), 36u) << "the texts above make fewer checks speak than they did";
}

}  // namespace
