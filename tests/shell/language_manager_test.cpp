/*
 * Checks how tab-separated language text is parsed and looked up, then how the running language
 * service chooses, stores and switches its language. The table tests feed a header plus a few rows
 * through the parser and read texts back by key and column index. The service tests share a
 * fixture with an in-memory settings store and a small override table, so an index stored by one
 * launch is there for the next launch in the same test. Each launch steps the runner, which lets a
 * pending removal or a first frame happen before anything is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/headless/headless.h"
#include "platform/io/language_table.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "shell/kit/language_manager.h"

using namespace mirlobo;

namespace {

// The column order gives the language indices: English 0, Spanish 1, French 2, German 3. The
// closing CR LF matters, because the parser drops the first line as the header and a row joined to
// it would be lost too.
constexpr char kHeader[] = "Key\tEnglish\tSpanish\tFrench\tGerman\r\n";
constexpr char kTablePath[] = "StreamingAssets/LanguageText.tsv";

// The text must start with a header line, since the first line is dropped whatever it holds.
LocalizedTexts Parse(const std::string& text) {
    LocalizedTexts table;
    ParseLanguageTable(text, table);
    return table;
}

// ---- The file's rules ----

TEST(LanguageTable, FiveFieldLineEndedByCrLf) {
    const LocalizedTexts t = Parse(std::string(kHeader) + "Hello\tHi\tHola\tSalut\tHallo\r\n");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(LookUpText(t, "Hello", 0), "Hi");
    EXPECT_EQ(LookUpText(t, "Hello", 1), "Hola");
    EXPECT_EQ(LookUpText(t, "Hello", 2), "Salut");
    EXPECT_EQ(LookUpText(t, "Hello", 3), "Hallo");
    EXPECT_EQ(LookUpText(t, "Key", 0), "Key not found") << "the header is never data";
}

TEST(LanguageTable, LinesAreSplitAtCrLfOnly) {
    // Bare line feeds do not end lines: the whole text is one (header) line.
    EXPECT_TRUE(Parse("Key\tEn\tEs\tFr\tDe\nHello\tHi\tHola\tSalut\tHallo\n").empty());
    // A lone carriage return stays inside its text.
    const LocalizedTexts t = Parse(std::string(kHeader) + "A\tx\ry\tb\tc\td\r\n");
    EXPECT_EQ(LookUpText(t, "A", 0), "x\ry");
}

TEST(LanguageTable, BackslashNBecomesALineBreakWhenFetched) {
    // In the C++ source "\\n" is two characters, a backslash and the letter n, just as they stand
    // in a table file.
    const LocalizedTexts t = Parse(std::string(kHeader) + "Two\tLine one\\nLine two\tUno\\nDos\tx\ty\r\n");
    EXPECT_EQ(t.at("Two")[0], "Line one\\nLine two") << "kept as written until fetched";
    EXPECT_EQ(LookUpText(t, "Two", 0), "Line one\nLine two");
    EXPECT_EQ(LookUpText(t, "Two", 1), "Uno\nDos");
    // Both backslash-n pairs turn into line feeds, while the last backslash has no n after it and
    // is left alone.
    EXPECT_EQ(ExpandLineBreaks("a\\nb\\n\\"), "a\nb\n\\") << "a backslash alone stays";
}

TEST(LanguageTable, DoubleQuotesAreRemovedEverywhere) {
    // Quotes go from the key as well as from the texts, so the row is found under the bare word. A
    // doubled quote is not an escape for one quote: both are dropped.
    const LocalizedTexts t = Parse(std::string(kHeader) +
                                   "\"Quoted\"\t\"Hi there\"\tHo\"la\t\"\"Salut\t\"Hallo\"\r\n");
    ASSERT_TRUE(t.contains("Quoted"));
    EXPECT_EQ(LookUpText(t, "Quoted", 0), "Hi there");
    EXPECT_EQ(LookUpText(t, "Quoted", 1), "Hola");
    EXPECT_EQ(LookUpText(t, "Quoted", 2), "Salut");
    EXPECT_EQ(LookUpText(t, "Quoted", 3), "Hallo");
}

TEST(LanguageTable, RepeatedKeyKeepsTheFirstAndIsLogged) {
    LogCapture log;
    // The second row is skipped as a whole. Column 1 still reads "a" and not "d", so rows with the
    // same key are never merged.
    const LocalizedTexts t = Parse(std::string(kHeader) +
                                   "Hello\tFirst\ta\tb\tc\r\nHello\tSecond\td\te\tf\r\n");
    EXPECT_EQ(LookUpText(t, "Hello", 0), "First");
    EXPECT_EQ(LookUpText(t, "Hello", 1), "a");
    EXPECT_TRUE(log.Contains("Skipping: Hello"));
}

TEST(LanguageTable, LinesWithoutKeyOrFirstTextAreIgnored) {
    LogCapture log;
    // In order: an empty key, an empty first text with the others filled in, a blank line, a row
    // with one text, a full row and a blank line at the end. Only "Short" and "Kept" get into the
    // table.
    const LocalizedTexts t = Parse(std::string(kHeader) +
                                   "\tHi\tHola\tSalut\tHallo\r\n"
                                   "NoFirst\t\tHola\tSalut\tHallo\r\n"
                                   "\r\n"
                                   "Short\tOnly\r\n"
                                   "Kept\tYes\tSí\tOui\tJa\r\n"
                                   "\r\n");
    EXPECT_FALSE(t.contains(""));
    EXPECT_FALSE(t.contains("NoFirst"));
    EXPECT_EQ(LookUpText(t, "Kept", 3), "Ja");
    // A line with fewer texts than languages: the missing ones are empty.
    EXPECT_EQ(LookUpText(t, "Short", 0), "Only");
    EXPECT_EQ(LookUpText(t, "Short", 2), "");
    EXPECT_EQ(log.Count("Skipping"), 0) << "ignored silently";
}

TEST(LanguageTable, MissingKeySaysSo) {
    const LocalizedTexts t = Parse(std::string(kHeader) + "Hello\tHi\tHola\tSalut\tHallo\r\n");
    EXPECT_EQ(LookUpText(t, "NoSuchKey", 0), "NoSuchKey not found");
    EXPECT_EQ(LookUpText(t, "Loading", 2), "Loading not found");
}

TEST(LanguageTable, LocaleNamesMatchTheTableLanguages) {
    // The language part ends at an underscore, hyphen or dot, or at the end of the name, and case
    // does not matter: "DE_at" gives 3. It must match as a whole, so "french" and "deu" give -1
    // although they begin with known codes.
    const struct {
        const char* locale;
        int index;
    } cases[] = {{"en_US.UTF-8", 0}, {"es_ES.UTF-8", 1}, {"es", 1},     {"fr_FR", 2},    {"fr-CA", 2},
                 {"de_DE.UTF-8", 3}, {"DE_at", 3},       {"pt_BR", -1}, {"C.UTF-8", -1}, {"POSIX", -1},
                 {"", -1},           {"french", -1},     {"deu", -1}};
    for (const auto& c : cases) EXPECT_EQ(LanguageIndexOfLocale(c.locale), c.index) << c.locale;
}

// ---- The language service ----

class LanguageManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::OverrideText(kTablePath, std::string(kHeader) +
                                                "Hello\tHi\tHola\tSalut\tHallo\r\n"
                                                "Two\tOne\\nTwo\tUno\\nDos\tUn\\nDeux\tEins\\nZwei\r\n");
    }
    // The lambda holds its own copy of the string, so the source stays valid after this returns.
    // Call it before Launch, which asks for the locale when no language is stored.
    void Desktop(std::string locale) {
        SetSystemLanguageSource([locale] { return locale; });
    }
    // A new launch of the service: the old one goes, a new one starts on the same store.
    LanguageManager* Launch(std::optional<int> runLanguage = std::nullopt) {
        // The old service has to be gone before the new one is made, because CreateLanguageManager
        // returns a service that is already registered. The step carries out the removal. Pointers
        // from an earlier Launch are dead afterwards.
        if (LanguageManager* old = LanguageManager::i()) {
            Destroy(old->gameObject());
            runner.Step();
        }
        LanguageManager* m = CreateLanguageManager(runLanguage);
        runner.Step();
        return m;
    }
    // The runner is built on the engine, so the engine must be declared first; it is then also
    // destroyed last.
    Engine engine;
    HeadlessRunner runner{engine};
};

TEST_F(LanguageManagerTest, FirstStartTakesTheDesktopsLanguageWhenTheTableHasIt) {
    const struct {
        const char* locale;
        int index;
    } cases[] = {{"es_ES.UTF-8", 1}, {"fr_FR.UTF-8", 2}, {"de_DE.UTF-8", 3},
                 {"pt_BR.UTF-8", 0}, {"en_GB.UTF-8", 0}, {"", 0}};
    for (const auto& c : cases) {
        // The previous round stored its index, and a stored index wins over the desktop's
        // language. Without this line each later case would only repeat the first result.
        Settings::DeleteKey(kLanguageIndexKey);
        Desktop(c.locale);
        LanguageManager* m = Launch();
        EXPECT_EQ(m->currentLanguage, c.index) << c.locale;
        EXPECT_EQ(Settings::GetInt(kLanguageIndexKey, -1), c.index) << c.locale << ": stored";
        EXPECT_EQ(m->Get("Hello"), LookUpText(m->localizedTexts, "Hello", c.index));
    }
}

TEST_F(LanguageManagerTest, StoredLanguageWinsOverALaterDesktopLanguage) {
    // This first launch stores 1, which is what the second launch finds in spite of the German
    // desktop.
    Desktop("es_ES.UTF-8");
    EXPECT_EQ(Launch()->Get("Hello"), "Hola");
    Desktop("de_DE.UTF-8");
    LanguageManager* again = Launch();
    EXPECT_EQ(again->currentLanguage, 1);
    EXPECT_EQ(again->Get("Hello"), "Hola");
}

TEST_F(LanguageManagerTest, StoredValueOutsideTheTableFallsBackToTheFirstLanguage) {
    // The table has four languages, so the valid indices are 0 to 3.
    Settings::SetInt(kLanguageIndexKey, 9);
    LogCapture log;
    LanguageManager* m = Launch();
    EXPECT_EQ(m->currentLanguage, 0);
    EXPECT_EQ(m->Get("Hello"), "Hi");
    EXPECT_TRUE(log.Contains("language 9"));
}

TEST_F(LanguageManagerTest, FourTogglesReturnToTheStartThroughEveryLanguage) {
    Desktop("fr_FR");
    LanguageManager* m = Launch();
    int raised = 0;
    // Subscribed after Launch, so only the toggles are counted and not the start-up.
    Subscription s(LanguageManager::OnLanguageSet(), [&raised] { ++raised; });
    std::vector<int> seen;
    for (int k = 0; k < 4; ++k) {
        m->ToggleLanguage();
        seen.push_back(m->currentLanguage);
        EXPECT_EQ(Settings::GetInt(kLanguageIndexKey, -1), m->currentLanguage);
    }
    // The start is 2 (French), and each toggle adds one and wraps after 3: 2, 3, 0, 1, 2.
    EXPECT_EQ(seen, (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(raised, 4);
    EXPECT_EQ(LocalizedText("Hello"), "Salut") << "every layer's lookup follows the service";
}

TEST_F(LanguageManagerTest, RunLanguageIsUsedButNotStored) {
    Desktop("es_ES");
    // The run language 3 beats the desktop's 1. A first start would normally store its choice, so
    // the missing key shows that this path writes nothing.
    LanguageManager* m = Launch(3);
    EXPECT_EQ(m->Get("Two"), "Eins\nZwei");
    EXPECT_FALSE(Settings::HasKey(kLanguageIndexKey));
    // A stored choice stays as it was.
    Settings::SetInt(kLanguageIndexKey, 1);
    m = Launch(2);
    EXPECT_EQ(m->currentLanguage, 2);
    EXPECT_EQ(Settings::GetInt(kLanguageIndexKey, -1), 1);
    // Without it the next launch is back on the stored one.
    EXPECT_EQ(Launch()->currentLanguage, 1);
}

TEST_F(LanguageManagerTest, TextsAskedForBeforeTheFirstFrameAreAlreadyTranslated) {
    Desktop("de_DE");
    // There is no runner step here on purpose: the table and the language must be ready when the
    // call returns.
    CreateLanguageManager();
    EXPECT_EQ(LocalizedText("Hello"), "Hallo") << "a scene built with the service reads its language";
    EXPECT_EQ(LocalizedText("NoSuchKey"), "NoSuchKey not found");
}

TEST_F(LanguageManagerTest, LocalizedValuesFillEverySlot) {
    LanguageManager* m = Launch();
    m->SetLanguage(1);
    // One slot for each key, filled by position. An unknown key gets its "not found" text, so no
    // slot is left empty.
    std::vector<std::string> values(3);
    m->GetLocalizedValues({"Hello", "Two", "Nope"}, values);
    EXPECT_EQ(values, (std::vector<std::string>{"Hola", "Uno\nDos", "Nope not found"}));
}

TEST_F(LanguageManagerTest, ASecondCopyRemovesItselfAndKeepsTheRegisteredOne) {
    LanguageManager* first = Launch();
    first->SetLanguage(2);
    // The copy is put together by hand because CreateLanguageManager would only hand back the
    // first service, as the last check shows.
    GameObject* copy = GameObject::Create("LanguageManager");
    copy->AddComponent<LanguageManager>();
    // The reference turns false once the object is destroyed, which a raw pointer could not tell.
    Ref<GameObject> copyRef(copy);
    runner.Step();
    EXPECT_FALSE(copyRef) << "the copy removed its object";
    EXPECT_EQ(LanguageManager::i(), first);
    EXPECT_EQ(LocalizedText("Hello"), "Salut");
    EXPECT_EQ(CreateLanguageManager(), first);
}

TEST_F(LanguageManagerTest, WithoutTheServiceTheShippedTableAnswersInTheFirstLanguage) {
    // No service is launched, and with the override gone the lookup reads the table in the assets.
    // "ButtonPlay" is not in the fixture's table, so the answer can't come from there.
    Resources::ClearOverrides();
    EXPECT_EQ(LocalizedText("ButtonPlay"), "Play");
    EXPECT_EQ(LocalizedText("NoSuchKey"), "NoSuchKey not found");
}

}  // namespace
