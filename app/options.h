#pragma once
// The command line of the mirlobo program.
#include <optional>
#include <string>
#include <vector>

namespace mirlobo {

struct AppOptions {
    int windowW = 540, windowH = 960;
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
    bool help = false;
    bool version = false;
};

// Parses argv; on a bad command line returns nullopt and sets error to a message.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// "mirlobo VERSION".
std::string VersionText();

}  // namespace mirlobo
