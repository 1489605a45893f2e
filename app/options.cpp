#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/io/language_table.h"
#include "platform/io/resources.h"

namespace mirlobo {

namespace {
constexpr float kMaxAfter = 3600;

bool ParseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto a = std::from_chars(s.data(), s.data() + x, w);
    auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    return a.ec == std::errc{} && a.ptr == s.data() + x && b.ec == std::errc{} &&
           b.ptr == s.data() + s.size() && w >= 90 && h >= 160 && w <= 16384 && h <= 16384;
}
bool IsNumber(const std::string& s) {
    int n = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// A file named on the command line must be a regular file: a directory would read as an
// empty level, /dev/zero would never end. A level text is read whole and is held to a text's
// size; a script is read line by line, each line bounded, so it may be of any length (a long
// recorded run).
bool TextFileOk(const std::string& option, const std::string& path, std::string& error,
                std::uintmax_t maxBytes = Resources::kMaxTextBytes) {
    std::string why;
    if (Resources::CheckFile(path, maxBytes, &why)) return true;
    error = option + ": " + path + ": " + why;
    return false;
}
}  // namespace

std::string UsageText() {
    return R"(usage: mirlobo [options]
  --level N|PATH         start a level at once: level N of the game, or the level text in PATH
  --window WxH           window size in pixels, 90x160 to 16384x16384 (default 540x960)
  --fullscreen           start in full screen (F11 switches at any time)
  --software             use the software renderer
  --headless             no window, no sound: frames of 1/60 s on a virtual clock
  --seed S               seed of the random generator (runs are reproducible from seed and input)
  --script FILE          run a scenario script ("-" reads commands from standard input)
  --record FILE          write what is played (each frame's length, every touch and key) as a
                         script that replays it headless with the same seed
  --gallery              show every picture of the game (keys play every sound)
  --dev                  developer shortcuts: U gives levels 1 to 100 a star each (opens them);
                         during play F5 reshuffles the board, F6 wins the level and F7 leaves
                         one move (or second); the letters and Space are the board cursor's
  --screenshot FILE      write a PNG of the window, then exit ...
  --after SECONDS        ... after this many seconds (default 1, at most 3600)
  --print-level N|PATH   load a level and print its board, then exit
  --data-dir DIR         where save data lives (default $XDG_DATA_HOME/mirlobo or ~/.local/share/mirlobo)
  --assets DIR           the game's assets folder
  --lang CODE            play this run in en, es, fr or de without storing the choice
  --log-level LEVEL      debug, info, warning or error (default info)
  --stats FILE           write a performance report of the run to FILE at exit (JSON)
  --audio-dump FILE.wav  with --headless: mix the run's effects and music as the window plays
                         them and write the mix to FILE.wav (and one line of its levels)
  --version              print the version
  --help                 this text
)";
}

std::string VersionText() {
    return std::string("mirlobo ") + MIRLOBO_VERSION + "\n";
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--stats") {
            auto v = value("a file to write the report to");
            if (!v) return std::nullopt;
            o.stats = *v;
        } else if (a == "--audio-dump") {
            auto v = value("a WAV file to write the mix to");
            if (!v) return std::nullopt;
            o.audioDump = *v;
        } else if (a == "--window") {
            auto v = value("a size like 540x960");
            if (!v) return std::nullopt;
            if (!ParseSize(*v, o.windowW, o.windowH)) {
                error =
                    "--window: \"" + *v +
                    "\" is not a size from 90x160 to 16384x16384 (width x height in pixels, like 540x960)";
                return std::nullopt;
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--software") {
            o.software = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--gallery") {
            o.gallery = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--seed") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            unsigned long long s = 0;
            auto r = std::from_chars(v->data(), v->data() + v->size(), s);
            if (r.ec != std::errc{} || r.ptr != v->data() + v->size()) {
                error = "--seed: \"" + *v + "\" is not a number";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--script") {
            auto v = value("a file (or - for standard input)");
            if (!v) return std::nullopt;
            if (*v != "-" && !TextFileOk(a, *v, error, std::numeric_limits<std::uintmax_t>::max()))
                return std::nullopt;
            o.script = *v;
        } else if (a == "--record") {
            auto v = value("a file to write the script to");
            if (!v) return std::nullopt;
            o.record = *v;
        } else if (a == "--level") {
            auto v = value("a level number or path");
            if (!v) return std::nullopt;
            // A path that does not exist is left to the level's error screen, which names it; one
            // that exists but is no text file (a folder, a device, megabytes) is refused here.
            std::error_code ec;
            if (!IsNumber(*v) && std::filesystem::exists(*v, ec) && !TextFileOk(a, *v, error))
                return std::nullopt;
            o.level = *v;
        } else if (a == "--print-level") {
            auto v = value("a level number or path");
            if (!v) return std::nullopt;
            o.printLevel = *v;  // PrintLevel tells a number from a path and reads it
        } else if (a == "--screenshot") {
            auto v = value("a PNG file name");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--after") {
            auto v = value("seconds");
            if (!v) return std::nullopt;
            char* end = nullptr;
            o.screenshotAfter = std::strtof(v->c_str(), &end);
            // At most an hour, as a script's wait; "nan" is not a number of seconds either.
            if (v->empty() || !end || *end || !(o.screenshotAfter >= 0 && o.screenshotAfter <= kMaxAfter)) {
                error = "--after: \"" + *v + "\" is not a number of seconds from 0 to 3600";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--lang") {
            auto v = value("a language code (en, es, fr or de)");
            if (!v) return std::nullopt;
            const int index = LanguageIndexOfLocale(*v);
            if (index < 0 || v->size() != 2) {
                error = "--lang: \"" + *v + "\" is not one of en, es, fr, de";
                return std::nullopt;
            }
            o.language = index;
        } else if (a == "--assets") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.assets = *v;
        } else if (a == "--log-level") {
            auto v = value("debug, info, warning or error");
            if (!v) return std::nullopt;
            if (*v != "debug" && *v != "info" && *v != "warning" && *v != "error") {
                error = "--log-level: \"" + *v + "\" is not one of debug, info, warning, error";
                return std::nullopt;
            }
            o.logLevel = *v;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (o.audioDump && !o.headless) {
        error = "--audio-dump: only a headless run is mixed into a file (add --headless)";
        return std::nullopt;
    }
    if (o.record && o.gallery) {
        error = "--record: the gallery is not recorded (record a level or a script)";
        return std::nullopt;
    }
    return o;
}

}  // namespace mirlobo
