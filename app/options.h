#pragma once
// The command line of the mirlobo program. Every option is described once, in the table of
// options.cpp (OptionTable): the parser, --help and the manual page are all made from it.
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mirlobo {

struct AppOptions {
    int windowW = 540, windowH = 960;
    bool windowGiven = false;  // --window: the size is the player's, not fitted to the display
    bool fullscreen = false;
    bool software = false;
    bool headless = false;
    bool gallery = false;
    bool dev = false;  // developer shortcuts (keys that unlock levels ...)
    std::optional<unsigned long long> seed;
    std::optional<std::string> script;      // file, or "-" for standard input
    std::optional<std::string> record;      // where the run is written as a script
    std::optional<std::string> level;       // number or path of a level text
    std::optional<std::string> edit;        // --edit: number or path of the level to edit
    std::optional<std::string> printLevel;  // number or path
    std::optional<std::string> screenshot;  // PNG path
    float screenshotAfter = 1.0f;           // seconds of real time
    std::optional<std::string> dataDir;
    std::optional<std::string> assets;
    std::optional<std::string> stats;      // where the run's performance report goes (JSON)
    std::optional<std::string> audioDump;  // where a headless run's mixed sound goes (WAV)
    std::optional<int> language;           // --lang: the language table's index for this run, not stored
    std::string logLevel = "info";
    // --log-file: the file the log also goes to, "none" for no file; without it a window run
    // writes DefaultLogFile() and a headless run no file.
    std::optional<std::string> logFile;
    bool help = false;
    bool version = false;
    bool man = false;  // print the manual page (troff), which the build installs
};

// The groups of options in --help and the manual page, in their order.
enum class OptionSection { Play, Window, Scripts, Files, Information };

// One option of the command line.
struct OptionSpec {
    const char* name;   // the long name, without "--"
    char letter;        // the short option ("-l"), 0 when it has none
    const char* arg;    // the value's name in --help ("N|PATH"), null for a switch
    const char* needs;  // what the message of a missing value says it needs ("a level number or path")
    const char* help;   // what it does, one paragraph
    OptionSection section;
    // Takes the option (and its value, empty for a switch) into the options; false with the
    // message in error when the value is not one it can use.
    bool (*apply)(AppOptions& options, const std::string& value, std::string& error);
};

// Every option, in the order --help lists them within their sections.
std::span<const OptionSpec> OptionTable();

// Parses argv (without the program's name); on a bad command line returns nullopt and sets
// error to a message. A value follows its option or is joined to it ("--level 3",
// "--level=3", "-l 3", "-l3"); a long option may be shortened while it stays unambiguous.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
// --help: every option of the table by section, and where the log file goes.
std::string UsageText();
// The manual page mirlobo.6 in troff's man format, made from the same table.
std::string ManPage();
// "mirlobo VERSION".
std::string VersionText();

}  // namespace mirlobo
