// The language of a run of the program: the desktop's on a player's first start, the stored
// one afterwards, and --lang for one run only.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/options.h"
#include "app/state_dump.h"
#include "support/child_program.h"

using namespace mirlobo;

namespace {

namespace fs = std::filesystem;

using mirlobo::testing::ProgramRun;

// The program on a data folder, with the desktop set to locale, playing a player's launch
// to the main menu and dumping it.
class LanguageRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X, so it needs a string it may
        // change.
        std::string tmpl = (fs::temp_directory_path() / "mirlobo-lang-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        std::ofstream(dir / "menu.script") << "launch\nwait-scene main\ndump\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    ProgramRun Play(const std::string& locale, const std::string& options = {}) {
        return mirlobo::testing::RunGame(
            "--headless --seed 1 --log-level error --data-dir " + (dir / "data").string() + " --script " +
                (dir / "menu.script").string() + " " + options,
            "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=" + locale + " SDL_VIDEODRIVER=dummy");
    }
    fs::path dir;
};

TEST_F(LanguageRunTest, FirstStartFollowsTheDesktopAndTheStoredChoiceWinsLater) {
    const ProgramRun first = Play("fr_FR.UTF-8");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(DumpValue(first.out, "language"), R"({"index":2,"code":"fr"})");
    EXPECT_NE(first.out.find("\"Accepter\""), std::string::npos) << "the privacy notice reads French";
    EXPECT_NE(first.out.find("\"languageIndex\":2"), std::string::npos) << "the choice is stored";
    const ProgramRun later = Play("de_DE.UTF-8");
    ASSERT_EQ(later.status, 0) << later.out;
    EXPECT_EQ(DumpValue(later.out, "language"), R"({"index":2,"code":"fr"})");
}

TEST_F(LanguageRunTest, LangOptionHoldsForOneRunWithoutBeingStored) {
    const ProgramRun german = Play("es_ES.UTF-8", "--lang de");
    ASSERT_EQ(german.status, 0) << german.out;
    EXPECT_EQ(DumpValue(german.out, "language"), R"({"index":3,"code":"de"})");
    EXPECT_NE(german.out.find("\"Akzeptieren\""), std::string::npos);
    // A stored choice shows up in this same output, as the first start above proves with index 2,
    // so a missing key means --lang left nothing behind.
    EXPECT_EQ(german.out.find("\"languageIndex\""), std::string::npos) << german.out;
    // The next run is a first start: the desktop's Spanish.
    const ProgramRun next = Play("es_ES.UTF-8");
    EXPECT_EQ(DumpValue(next.out, "language"), R"({"index":1,"code":"es"})");
}

TEST(LangOption, TakesTheTableLanguagesOnly) {
    std::string error;
    const struct {
        const char* code;
        int index;
    } good[] = {{"en", 0}, {"es", 1}, {"fr", 2}, {"de", 3}, {"DE", 3}};
    for (const auto& c : good) {
        auto o = ParseOptions({"--lang", c.code}, error);
        ASSERT_TRUE(o) << c.code << ": " << error;
        EXPECT_EQ(o->language, c.index) << c.code;
    }
    // A full locale name and a longer code are refused, so the whole code has to match, though DE
    // above shows that case does not count.
    for (const char* bad : {"pt", "de_DE", "", "deu"}) {
        EXPECT_FALSE(ParseOptions({"--lang", bad}, error)) << bad;
        EXPECT_NE(error.find("--lang"), std::string::npos) << error;
    }
    EXPECT_FALSE(ParseOptions({"--lang"}, error));
}

}  // namespace
