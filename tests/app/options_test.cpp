#include "app/options.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace mirlobo {
namespace {

TEST(Options, WindowSizeOutOfRangeNamesTheRange) {
    std::string error;
    for (const char* bad : {"89x160", "90x159", "16385x960", "540", "540x", "x960", "-540x960"}) {
        EXPECT_FALSE(ParseOptions({"--window", bad}, error)) << bad;
        EXPECT_NE(error.find("90x160 to 16384x16384"), std::string::npos) << bad << ": " << error;
    }
    for (const char* good : {"90x160", "16384x16384", "1280x720"}) {
        EXPECT_TRUE(ParseOptions({"--window", good}, error)) << good << ": " << error;
    }
}

// Only a headless run is mixed into a file: the window plays its sound.
TEST(Options, AudioDumpTakesAFileAndAHeadlessRun) {
    std::string error;
    const auto o = ParseOptions({"--headless", "--audio-dump", "mix.wav"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->audioDump, "mix.wav");
    EXPECT_FALSE(ParseOptions({"--audio-dump", "mix.wav"}, error));
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_FALSE(ParseOptions({"--headless", "--audio-dump"}, error));
    EXPECT_NE(UsageText().find("--audio-dump FILE.wav"), std::string::npos);
}

// --edit takes a level number or a path (a missing one is a new level); a folder is refused,
// and the editor does not open beside a level or the gallery.
TEST(Options, EditTakesALevelNumberOrATextFile) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        const char* edit;
    } cases[] = {
        {{"--edit", "5"}, true, "5"},
        {{"--edit", "/no/such/level.txt"}, true, "/no/such/level.txt"},
        {{"--edit", "/tmp"}, false, ""},
        {{"--edit"}, false, ""},
        {{"--edit", "5", "--level", "3"}, false, ""},
        {{"--edit", "5", "--gallery"}, false, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto o = ParseOptions(c.args, error);
        EXPECT_EQ(o.has_value(), c.ok) << c.args.size() << " " << c.args.back() << ": " << error;
        if (o && c.ok) {
            EXPECT_EQ(o->edit, c.edit);
        }
    }
}

TEST(Options, HelpListsEveryDeveloperKey) {
    const std::string usage = UsageText();
    const auto dev = usage.find("--dev");
    ASSERT_NE(dev, std::string::npos);
    // Up to the next option's line ("  -l, --level", "      --headless").
    const std::string text = usage.substr(dev, usage.find("\n  -", dev + 1) - dev);
    ASSERT_LT(text.size(), 600u) << text;
    for (const char* key : {"U ", "F5 ", "F6 ", "F7 "}) EXPECT_NE(text.find(key), std::string::npos) << key;
}

// Every value option takes its value apart or joined, every short option as one, long options
// shortened while unambiguous; what is no option of the table is refused with its message.
TEST(Options, LongShortAndJoinedFormsAreTheSame) {
    const struct {
        std::vector<std::string> args;
        std::string level;  // the level asked for, "" for none
        bool help, version, fullscreen;
        unsigned long long seed;  // 0 for none
    } cases[] = {
        {{"--level", "1"}, "1", false, false, false, 0},
        {{"--level=1"}, "1", false, false, false, 0},
        {{"-l", "1"}, "1", false, false, false, 0},
        {{"-l1"}, "1", false, false, false, 0},
        {{"--lev=12"}, "12", false, false, false, 0},
        {{"-h"}, "", true, false, false, 0},
        {{"--help"}, "", true, false, false, 0},
        {{"-V"}, "", false, true, false, 0},
        {{"--version"}, "", false, true, false, 0},
        {{"-fs7", "-l", "3"}, "3", false, false, true, 7},
        {{"--seed=9", "--fullscreen", "--level", "--script"}, "--script", false, false, true, 9},
    };
    for (const auto& c : cases) {
        std::string error, what;
        for (const std::string& a : c.args) what += a + " ";
        const auto o = ParseOptions(c.args, error);
        ASSERT_TRUE(o) << what << error;
        EXPECT_EQ(o->level.value_or(""), c.level) << what;
        EXPECT_EQ(o->help, c.help) << what;
        EXPECT_EQ(o->version, c.version) << what;
        EXPECT_EQ(o->fullscreen, c.fullscreen) << what;
        EXPECT_EQ(o->seed.value_or(0), c.seed) << what;
    }
    std::string error;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--window", "270x480"},
                                                 {"--window=270x480"},
                                                 {"-w", "270x480"},
                                                 {"-w270x480"}}) {
        const auto o = ParseOptions(args, error);
        ASSERT_TRUE(o) << args[0] << error;
        EXPECT_TRUE(o->windowGiven);
        EXPECT_EQ(o->windowW, 270);
        EXPECT_EQ(o->windowH, 480);
    }
    EXPECT_FALSE(ParseOptions({}, error)->windowGiven);
    const struct {
        std::vector<std::string> args;
        const char* message;
    } bad[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--bogus=3"}, "unknown option \"--bogus=3\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"level"}, "unknown option \"level\""},
        {{"--headless", "--", "more"}, "unknown option \"more\""},
        {{"--level"}, "--level needs a level number or path"},
        {{"-l"}, "-l needs a level number or path"},
        {{"--window"}, "--window needs a size like 540x960"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--log"}, "ambiguous option \"--log\" (--log-file, --log-level)"},
        {{"--seed=x"}, "--seed: \"x\" is not a number"},
        {{"-s", ""}, "--seed: \"\" is not a number"},
        {{"--lang=xx"}, "--lang: \"xx\" is not one of en, es, fr, de"},
        {{"--log-level=loud"}, "--log-level: \"loud\" is not one of"},
        {{"--log-file="}, "--log-file: a file, or none"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(ParseOptions(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << c.args[0] << ": " << error;
    }
}

// The long names an option list shows: --help's lines and the manual's .TP entries.
std::set<std::string> HelpOptions(const std::string& text) {
    static const std::regex kLine(R"(^  (?:-[A-Za-z], |    )--([a-z-]+))");
    std::set<std::string> names;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::smatch m; std::regex_search(line, m, kLine)) names.insert(m[1]);
    return names;
}
std::set<std::string> ManOptions(const std::string& text) {
    static const std::regex kEntry(R"(\.TP\n(?:\\fB\\-[A-Za-z]\\fR, )?\\fB((?:\\-|[a-z-])+)\\fR)");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kEntry); it != std::sregex_iterator();
         ++it) {
        std::string name = std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-");
        if (name.rfind("--", 0) == 0) names.insert(name.substr(2));
    }
    return names;
}

// --help and the manual page list the same options, those of the table, each with its short
// letter and value and the same words.
TEST(Options, HelpAndManualListEveryOptionOfTheTable) {
    std::set<std::string> table;
    for (const OptionSpec& o : OptionTable()) table.insert(o.name);
    for (const char* must : {"help", "version", "level", "log-file", "window"})
        EXPECT_TRUE(table.count(must)) << must;
    const std::string usage = UsageText(), man = ManPage();
    EXPECT_EQ(HelpOptions(usage), table);
    EXPECT_EQ(ManOptions(man), table);
    for (const OptionSpec& o : OptionTable()) {
        std::string head = o.letter ? std::string("-") + o.letter + ", --" + o.name
                                    : std::string("    --") + o.name;
        if (o.arg) head += std::string(" ") + o.arg;
        EXPECT_NE(usage.find("  " + head), std::string::npos) << head;
        // The help's first words, on the manual's line after the option's.
        const std::string words = std::string(o.help).substr(0, 24);
        EXPECT_NE(usage.find(words), std::string::npos) << o.name;
        if (words.find('-') == std::string::npos) {
            EXPECT_NE(man.find(words), std::string::npos) << o.name;
        }
    }
    // The log file is named, where it goes and how to choose another.
    EXPECT_NE(usage.find("mirlobo.log"), std::string::npos);
    for (const char* section :
         {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS", ".SH FILES", ".SH ENVIRONMENT",
          ".SH EXIT STATUS", ".SH SEE ALSO", "~/.local/state/mirlobo/mirlobo.log", "~/.local/share/mirlobo/",
          "share/mirlobo/assets"})
        EXPECT_NE(man.find(section), std::string::npos) << section;
}

}  // namespace
}  // namespace mirlobo
