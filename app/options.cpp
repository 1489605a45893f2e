/*
 * Turns the command line into an AppOptions and builds the help text and the manual page from the
 * same table of options. Each row holds an option's names, its help text and a function that
 * checks the value and stores it. ParseOptions feeds the rows to getopt_long, finds the row of
 * each value that comes back and calls its function, then checks the options against each other.
 * UsageText and ManPage walk the rows section by section. The first fault ends parsing with a
 * message and no options. The parser's state is global to the process, so two parses must not
 * overlap.
 */
#include "app/options.h"

#include <getopt.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/io/language_table.h"
#include "platform/io/paths.h"
#include "platform/io/resources.h"

namespace mirlobo {

namespace {
// The help and the error text of --after spell this number out, so the three change together.
constexpr float kMaxAfter = 3600;

// Reads "540x960" as 540 and 960. w and h are written before the limits are checked, so after a
// false result they may hold refused values; ParseOptions then drops the whole AppOptions.
bool ParseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto a = std::from_chars(s.data(), s.data() + x, w);
    auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    // Each number has to fill its side of the first 'x': "540x960x2" fails because the second
    // number stops before the end, and "540x" because it has no digits at all. The lower limits
    // also refuse negative numbers, which from_chars reads.
    return a.ec == std::errc{} && a.ptr == s.data() + x && b.ec == std::errc{} &&
           b.ptr == s.data() + s.size() && w >= 90 && h >= 160 && w <= 16384 && h <= 16384;
}
// A number too large for an int counts as no number, so LevelOk goes on to treat it as a path. So
// does an empty string.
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
    // The message reads option, path, reason, so it still makes sense when several files are named
    // on one line.
    std::string why;
    if (Resources::CheckFile(path, maxBytes, &why)) return true;
    error = option + ": " + path + ": " + why;
    return false;
}

// A level named by a number or a path. A path that does not exist is left to the level's
// error screen (or, for the editor, is a new level), which names it; one that exists but is
// no text file (a folder, a device, megabytes) is refused here.
bool LevelOk(const std::string& option, const std::string& v, std::string& error) {
    // The overload with an error code keeps exists from throwing; a path whose state cannot be
    // found out counts as absent and is left to the later loading. The number test comes first, so
    // "3" means level 3 even when a file of that name lies in the current folder; "./3" names the
    // file.
    std::error_code ec;
    return IsNumber(v) || !std::filesystem::exists(v, ec) || TextFileOk(option, v, error);
}

// The table. A row's apply takes the value as given; the checks between options come after
// the whole line is read (ParseOptions).
const OptionSpec kOptions[] = {
    // Playing
    {"level", 'l', "N|PATH", "a level number or path",
     "start a level at once: level N of the game (the text Levels/N.txt of the assets), or the level "
     "text in PATH",
     OptionSection::Play,
     [](AppOptions& o, const std::string& v, std::string& e) {
         if (!LevelOk("--level", v, e)) return false;
         o.level = v;
         return true;
     }},
    {"edit", 'e', "N|PATH", "a level number or path",
     "open the level editor on level N (saved to levels/N.txt in the data folder) or on the level "
     "text in PATH, existing or new (saved there)",
     OptionSection::Play,
     [](AppOptions& o, const std::string& v, std::string& e) {
         if (!LevelOk("--edit", v, e)) return false;
         o.edit = v;
         return true;
     }},
    {"lang", 0, "CODE", "a language code (en, es, fr or de)",
     "play this run in en, es, fr or de without storing the choice", OptionSection::Play,
     [](AppOptions& o, const std::string& v, std::string& e) {
         // The lookup takes locale names, so the length test is what holds the value to a bare
         // two-letter code.
         const int index = LanguageIndexOfLocale(v);
         if (index < 0 || v.size() != 2) {
             e = "--lang: \"" + v + "\" is not one of en, es, fr, de";
             return false;
         }
         o.language = index;
         return true;
     }},
    {"seed", 's', "S", "a number",
     "seed of the random generator (runs are reproducible from seed and input; without it, one "
     "taken from the clock)",
     OptionSection::Play,
     [](AppOptions& o, const std::string& v, std::string& e) {
         // Read as unsigned, so "-1" is refused rather than wrapped round, and so is a number
         // beyond 64 bits. 0 is a seed like another: RunApp takes the clock only when no seed was
         // stored.
         unsigned long long s = 0;
         auto r = std::from_chars(v.data(), v.data() + v.size(), s);
         if (v.empty() || r.ec != std::errc{} || r.ptr != v.data() + v.size()) {
             e = "--seed: \"" + v + "\" is not a number";
             return false;
         }
         o.seed = s;
         return true;
     }},
    {"gallery", 0, nullptr, nullptr, "show every picture of the game (keys play every sound)",
     OptionSection::Play, [](AppOptions& o, const std::string&, std::string&) { return o.gallery = true; }},
    {"dev", 0, nullptr, nullptr,
     "developer shortcuts: U gives levels 1 to 100 a star each (opens them); during play F5 "
     "reshuffles the board, F6 wins the level and F7 leaves one move (or second); the letters and "
     "Space are the board cursor's",
     OptionSection::Play, [](AppOptions& o, const std::string&, std::string&) { return o.dev = true; }},
    {"print-level", 0, "N|PATH", "a level number or path",
     "load a level and print its board, then exit (status 1 on a broken level)", OptionSection::Play,
     [](AppOptions& o, const std::string& v, std::string&) {
         o.printLevel = v;  // PrintLevel tells a number from a path and reads it
         return true;
     }},
    // The window
    {"window", 'w', "WxH", "a size like 540x960",
     "window size in pixels, 90x160 to 16384x16384; without it the window is 540x960, or less so "
     "that it takes at most 90 % of the height the display leaves free (keeping 9:16). F11 "
     "switches to full screen",
     OptionSection::Window,
     [](AppOptions& o, const std::string& v, std::string& e) {
         if (!ParseSize(v, o.windowW, o.windowH)) {
             e = "--window: \"" + v +
                 "\" is not a size from 90x160 to 16384x16384 (width x height in pixels, like 540x960)";
             return false;
         }
         // RunWindow fits the window to the display only while this is false, so a size that is
         // asked for is kept, even when it equals the default.
         o.windowGiven = true;
         return true;
     }},
    {"fullscreen", 'f', nullptr, nullptr, "start in full screen (F11 switches at any time)",
     OptionSection::Window,
     [](AppOptions& o, const std::string&, std::string&) { return o.fullscreen = true; }},
    {"software", 0, nullptr, nullptr,
     "use SDL's software renderer (chosen by itself when the machine has no graphics device or "
     "OpenGL rasterizes on the CPU)",
     OptionSection::Window,
     [](AppOptions& o, const std::string&, std::string&) { return o.software = true; }},
    {"headless", 0, nullptr, nullptr,
     "no window, no sound: frames of 1/60 s on a virtual clock (needs no display)", OptionSection::Window,
     [](AppOptions& o, const std::string&, std::string&) { return o.headless = true; }},
    // Scripts, recordings and measurements
    {"script", 0, "FILE", "a file (or - for standard input)",
     "run a scenario script (\"-\" reads its commands from standard input, each run as it arrives)",
     OptionSection::Scripts,
     [](AppOptions& o, const std::string& v, std::string& e) {
         // Standard input is no path to check. For a file the largest value of the type lifts the
         // size limit and keeps CheckFile's other tests.
         if (v != "-" && !TextFileOk("--script", v, e, std::numeric_limits<std::uintmax_t>::max()))
             return false;
         o.script = v;
         return true;
     }},
    {"record", 0, "FILE", "a file to write the script to",
     "write what is played (each frame's length, every touch and key) as a script that replays it "
     "headless with the same seed",
     OptionSection::Scripts,
     [](AppOptions& o, const std::string& v, std::string&) {
         // Not opened here: Recording::Start does that once the engine exists, after it has made
         // sure that the path is not the script's own, which opening would empty.
         o.record = v;
         return true;
     }},
    {"screenshot", 0, "FILE", "a PNG file name",
     "write a PNG of the window after --after seconds, then exit (status 1 when it cannot be written)",
     OptionSection::Scripts,
     [](AppOptions& o, const std::string& v, std::string&) {
         o.screenshot = v;
         return true;
     }},
    {"after", 0, "SECONDS", "seconds", "when --screenshot takes its picture (default 1, at most 3600)",
     OptionSection::Scripts,
     [](AppOptions& o, const std::string& v, std::string& e) {
         char* end = nullptr;
         // strtof leaves end at the first character it cannot use, so "5s" is refused for the "s"
         // and "abc" for its first letter. An empty value leaves end at the closing zero and needs
         // its own test. The range is tested in the negated form because comparisons with nan are
         // false.
         o.screenshotAfter = std::strtof(v.c_str(), &end);
         // At most an hour, as a script's wait; "nan" is not a number of seconds either.
         if (v.empty() || !end || *end || !(o.screenshotAfter >= 0 && o.screenshotAfter <= kMaxAfter)) {
             e = "--after: \"" + v + "\" is not a number of seconds from 0 to 3600";
             return false;
         }
         return true;
     }},
    {"stats", 0, "FILE", "a file to write the report to",
     "write a performance report of the run to FILE at exit (JSON)", OptionSection::Scripts,
     [](AppOptions& o, const std::string& v, std::string&) {
         // The path is not tried here; a report that cannot be written shows at the end of the
         // run, where it turns a status of 0 into 1.
         o.stats = v;
         return true;
     }},
    {"audio-dump", 0, "FILE.wav", "a WAV file to write the mix to",
     "with --headless: mix the run's effects and music as the window plays them and write the mix "
     "to FILE.wav (and one line of its levels)",
     OptionSection::Scripts,
     [](AppOptions& o, const std::string& v, std::string&) {
         o.audioDump = v;
         return true;
     }},
    // Files and the log
    {"data-dir", 0, "DIR", "a folder",
     "where save data lives (default $XDG_DATA_HOME/mirlobo or ~/.local/share/mirlobo; a headless "
     "run without it keeps nothing)",
     OptionSection::Files,
     [](AppOptions& o, const std::string& v, std::string&) {
         o.dataDir = v;
         return true;
     }},
    {"assets", 0, "DIR", "a folder",
     "the game's assets folder (default: $MIRLOBO_ASSETS, else the one installed next to the "
     "program, else the source tree's)",
     OptionSection::Files,
     [](AppOptions& o, const std::string& v, std::string&) {
         // Only stored: RunApp makes it the asset root before anything is loaded and checks the
         // folder before the first scene.
         o.assets = v;
         return true;
     }},
    {"log-file", 0, "PATH|none", "a file (or none)",
     "also write the log to PATH, or to no file (\"none\"). By default a run with a window writes it "
     "to $XDG_STATE_HOME/mirlobo/mirlobo.log (~/.local/state/mirlobo/mirlobo.log) and a headless run "
     "to none. The two runs before are kept as mirlobo.1.log and mirlobo.2.log (named after PATH "
     "alike), a run's file is cut at 1 MB, and it has the info lines even when --log-level leaves "
     "them out of the terminal",
     OptionSection::Files,
     [](AppOptions& o, const std::string& v, std::string& e) {
         // OpenLogFile takes an empty path to mean no file, so "--log-file=" would silently act
         // like "none" if it passed.
         if (v.empty()) {
             e = "--log-file: a file, or none for no file";
             return false;
         }
         o.logFile = v;
         return true;
     }},
    {"log-level", 0, "LEVEL", "debug, info, warning or error",
     "what reaches standard error: debug, info, warning or error (default info)", OptionSection::Files,
     [](AppOptions& o, const std::string& v, std::string& e) {
         // ParseLevel turns a word it does not know into info, so a misspelt level has to be
         // caught here.
         if (v != "debug" && v != "info" && v != "warning" && v != "error") {
             e = "--log-level: \"" + v + "\" is not one of debug, info, warning, error";
             return false;
         }
         o.logLevel = v;
         return true;
     }},
    // Information
    {"help", 'h', nullptr, nullptr, "print this text and exit", OptionSection::Information,
     [](AppOptions& o, const std::string&, std::string&) { return o.help = true; }},
    {"version", 'V', nullptr, nullptr, "print the version and exit", OptionSection::Information,
     [](AppOptions& o, const std::string&, std::string&) { return o.version = true; }},
    {"man", 0, nullptr, nullptr, "print the manual page (troff) and exit; the build installs it as mirlobo.6",
     OptionSection::Information,
     [](AppOptions& o, const std::string&, std::string&) { return o.man = true; }},
};

// The base lies above every letter, so the two kinds of value cannot be confused: "-l" comes back
// as 'l' and "--level", row 0, as 256, and ByValue leads both to the same row.
constexpr int kLongBase = 256;  // getopt's value of row i without a letter: kLongBase + i

const char* SectionTitle(OptionSection s) {
    switch (s) {
        case OptionSection::Play:
            return "Playing";
        case OptionSection::Window:
            return "The window";
        case OptionSection::Scripts:
            return "Scripts, recordings and measurements";
        case OptionSection::Files:
            return "Files and the log";
        case OptionSection::Information:
            return "Information";
    }
    // Reached only by a value that is none of the enumerators above.
    return "";
}
// The order of the headings in the help and the manual. A section left out here hides its rows
// from both texts, though the options would still be parsed.
constexpr OptionSection kSections[] = {OptionSection::Play, OptionSection::Window, OptionSection::Scripts,
                                       OptionSection::Files, OptionSection::Information};

// Null when no row has the letter. Rows without a letter hold 0 and are passed over, so a c of 0
// does not match the first of them.
const OptionSpec* ByLetter(int c) {
    for (const OptionSpec& o : kOptions)
        if (o.letter && o.letter == c) return &o;
    return nullptr;
}
// The row of a value getopt_long returned (a letter, or kLongBase + the row's index).
const OptionSpec* ByValue(int c) {
    // Both ends are tested before the index is used; a value outside the table's range falls to
    // the letter search, which answers null. For example 257 is row 1, --edit.
    if (c >= kLongBase && c < kLongBase + static_cast<int>(std::size(kOptions)))
        return &kOptions[c - kLongBase];
    return ByLetter(c);
}

// Breaks text into lines of at most width columns (a longer word stands alone), each but the
// first starting with indent spaces.
std::string Wrap(const std::string& text, size_t width, size_t indent) {
    // line holds the current line without its indent, and out the finished lines, each followed by
    // the indent of the next. The first line gets no indent, since UsageText has already filled
    // those columns with the option's name.
    std::string out, line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space before the word. With a width of 79 and an indent of 30, a line of 40
        // characters still takes a word of 8 (30 + 40 + 1 + 8 = 79) but not one of 9. The test for
        // an empty line keeps a word longer than the width from leaving a blank line before it.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // Steps over the space. After the last word this is one past the end of the text, which
        // ends the loop as well.
        start = end + 1;
    }
    return out + line;
}

// Text for troff: a backslash is written \e, a hyphen that starts an option or a word ("--seed",
// "-l", "-") the minus sign \-, and a line that would start with a control character is escaped.
std::string Roff(const std::string& text) {
    // "--log-file" becomes "\-\-log-file": the first hyphen counts as following a space, the
    // second follows a hyphen, and the third follows a letter and stays as it is.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char before = i ? text[i - 1] : ' ';
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' &&
                   (before == ' ' || before == '-' || before == '(' || before == '"' || before == '[')) {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // "\&" prints nothing but keeps troff from reading the dot or quote as the start of a request.
    // Only the first character of the text is looked at, so the text must be a single line, as the
    // help texts of the table are.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// "-l, --level N|PATH" / "--headless" for --help; the same in troff's fonts for the manual.
std::string Synopsis(const OptionSpec& o) {
    // Four spaces stand in for "-l, ", so that the long names line up whether or not a row has a
    // letter.
    std::string s = o.letter ? std::string("-") + o.letter + ", " : "    ";
    s += std::string("--") + o.name;
    if (o.arg) s += std::string(" ") + o.arg;
    return s;
}
std::string RoffSynopsis(const OptionSpec& o) {
    std::string s;
    // The hyphen of the letter is escaped by hand, while the name and the value go through Roff.
    // The row of --level gives "\fB\-l\fR, \fB\-\-level\fR \fIN|PATH\fR": bold for what is typed
    // as it stands, italic for what is replaced.
    if (o.letter) s += std::string("\\fB\\-") + o.letter + "\\fR, ";
    s += "\\fB" + Roff(std::string("--") + o.name) + "\\fR";
    if (o.arg) s += std::string(" \\fI") + Roff(o.arg) + "\\fR";
    return s;
}
}  // namespace

std::span<const OptionSpec> OptionTable() {
    // The span looks into the static table and copies nothing, so it stays valid for the whole
    // run.
    return kOptions;
}

std::string UsageText() {
    std::string s =
        "usage: mirlobo [options]\n"
        "A value follows its option or is joined to it with = (--level 3, --level=3, -l 3, -l3).\n";
    constexpr size_t kColumn = 30, kWidth = 79;
    for (OptionSection section : kSections) {
        s += std::string("\n") + SectionTitle(section) + ":\n";
        for (const OptionSpec& o : kOptions) {
            if (o.section != section) continue;
            std::string head = "  " + Synopsis(o);
            // Help starts at column 30 with at least two spaces before it; a head of 29 characters
            // or more stands on its own line. "  -l, --level N|PATH" has 20 characters and gets 10
            // spaces.
            head += head.size() + 2 > kColumn ? "\n" + std::string(kColumn, ' ')
                                              : std::string(kColumn - head.size(), ' ');
            s += head + Wrap(o.help, kWidth, kColumn) + "\n";
        }
    }
    // Asked for when the text is made, so the help shows the path that this user's environment
    // gives. An empty path means that there is no folder for the log.
    const std::filesystem::path log = DefaultLogFile();
    s += "\n" +
         Wrap("The log goes to standard error and, in a run with a window, to " +
                  (log.empty() ? std::string("no file (neither XDG_STATE_HOME nor HOME is set)")
                               : log.string()) +
                  " (see --log-file).",
              kWidth, 0) +
         "\n";
    return s;
}

// Unlike the help text, the page does not depend on the environment: it names the variables
// instead of the paths they give, so a page made on one machine fits another. The sentences
// written here are escaped by hand; only what comes from the table goes through Roff.
std::string ManPage() {
    std::string s;
    s += ".\\\" The manual page of mirlobo, made by \"mirlobo --man\" from the program's option table.\n";
    // The empty field is the page's date, so the same program gives the same page on any day.
    s += std::string(".TH MIRLOBO 6 \"\" \"mirlobo ") + MIRLOBO_VERSION + "\" \"Games\"\n";
    s += ".SH NAME\nmirlobo \\- chain\\-matching puzzle game\n";
    s += ".SH SYNOPSIS\n.B mirlobo\n.RI [ options ]\n";
    s += ".SH DESCRIPTION\n"
         "Mirlobo is a chain\\-matching puzzle game in a portrait window.\n"
         "Press on a piece and drag through neighbouring pieces of the same colour\n"
         "(horizontally, vertically or diagonally); lift the finger and a chain of three or more\n"
         "is destroyed, the pieces above fall and new ones drop in.\n"
         "Levels have goals, a move or time limit and three star thresholds;\n"
         "the level map leads from one to the next.\n"
         ".PP\n"
         "The game is played with the mouse, a touch screen, the keyboard or a gamepad.\n"
         "Escape is the back key (the pause menu during a level), F11 switches to full screen.\n"
         "The same program runs headless on a virtual clock, where scenario scripts play levels\n"
         "and check what happens (\\fB\\-\\-headless\\fR, \\fB\\-\\-script\\fR).\n";
    s += ".SH OPTIONS\n"
         "A value follows its option or is joined to it with\n.BR = :\n"
         "\\fB\\-\\-level 3\\fR, \\fB\\-\\-level=3\\fR, \\fB\\-l 3\\fR and \\fB\\-l3\\fR are the same.\n"
         "A long option may be shortened while it stays unambiguous.\n";
    for (OptionSection section : kSections) {
        s += std::string(".SS \"") + SectionTitle(section) + "\"\n";
        for (const OptionSpec& o : kOptions) {
            if (o.section != section) continue;
            // The full stop is added here and not in UsageText, so help texts in the table must
            // end without one. A ".TP" takes the next line as its tag and what follows as the
            // indented text, so the synopsis has to stay on one line.
            s += ".TP\n" + RoffSynopsis(o) + "\n" + Roff(o.help) + ".\n";
        }
    }
    // "\%" in front of a path keeps troff from hyphenating it at the end of a line.
    s += ".SH FILES\n"
         ".TP\n\\fI\\%$XDG_DATA_HOME/mirlobo/\\fR\n"
         "(\\fI\\%~/.local/share/mirlobo/\\fR without \\fBXDG_DATA_HOME\\fR)\n.br\n"
         "The data folder: the player's progress (\\fIsettings.db\\fR), saved levels of the editor\n"
         "(\\fIlevels/\\fR) and what the desktop services keep. \\fB\\-\\-data\\-dir\\fR names another.\n"
         ".TP\n\\fI\\%$XDG_STATE_HOME/mirlobo/mirlobo.log\\fR\n"
         "(\\fI\\%~/.local/state/mirlobo/mirlobo.log\\fR without \\fBXDG_STATE_HOME\\fR)\n.br\n"
         "The log of the last run with a window (the one to attach to a bug report);\n"
         "\\fImirlobo.1.log\\fR and \\fImirlobo.2.log\\fR are the two runs before.\n"
         "Each is cut at 1 MB. \\fB\\-\\-log\\-file\\fR names another file, or none.\n"
         ".TP\n\\fI/usr/share/mirlobo/assets/\\fR\n"
         "The game's levels, pictures, texts and sounds (found as \\fI../share/mirlobo/assets\\fR\n"
         "from the program's folder). \\fB\\-\\-assets\\fR or \\fBMIRLOBO_ASSETS\\fR names another.\n";
    s += ".SH ENVIRONMENT\n"
         ".TP\n.B XDG_DATA_HOME\nThe folder of the data folder (default \\fI~/.local/share\\fR).\n"
         ".TP\n.B XDG_STATE_HOME\nThe folder of the log's folder (default \\fI~/.local/state\\fR).\n"
         ".TP\n.B MIRLOBO_ASSETS\nThe assets folder, when \\fB\\-\\-assets\\fR does not name one.\n"
         ".TP\n.BR DISPLAY \", \" WAYLAND_DISPLAY\n"
         "The display the window opens on; without one the game ends at once with status 1\n"
         "(\\fB\\-\\-headless\\fR needs none).\n"
         ".TP\n.BR SDL_VIDEODRIVER \", \" SDL_AUDIODRIVER\n"
         "SDL's video and sound drivers (\\fBoffscreen\\fR and \\fBdummy\\fR draw and play nowhere).\n"
         ".TP\n.B SDL_GAMECONTROLLERCONFIG\nMore gamepad mappings, in SDL's format.\n";
    s += ".SH EXIT STATUS\n"
         ".TP\n.B 0\nThe game was closed, or what was asked (a script, a screenshot) is done.\n"
         ".TP\n.B 1\nA failure: no display, an assets folder that is missing or cannot be read,\n"
         "a file that cannot be written, a script's \\fBexpect\\fR that did not hold, a level that does not "
         "load.\n"
         ".TP\n.B 2\nA bad command line, or a script line that cannot be read.\n";
    s += ".SH SEE ALSO\n"
         "The README of the source tree describes scenario scripts, recordings and the level\n"
         "editor in full.\n";
    return s;
}

std::string VersionText() {
    // main prints this as it is, so it ends its line itself; OpenLogFile takes the newline off
    // again for the log's first line.
    return std::string("mirlobo ") + MIRLOBO_VERSION + "\n";
}

// args leaves out the program's name. On a fault the result is empty and error holds one message
// without a newline. Options apply in the order given, so a repeated one replaces its earlier
// value. --help, --man and --version only set a flag that main looks at afterwards, so a fault
// elsewhere on the line is still reported instead of the text they ask for.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    // getopt_long: "-" hands back what is no option in its place (refused below) instead of
    // moving it to the end, ":" reports a missing value apart from an unknown option.
    std::string shortOptions = "-:";
    std::vector<option> longOptions;
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        const OptionSpec& spec = kOptions[i];
        // A colon after a letter says that it takes a value; the rows give "-:l:e:s:w:fhV".
        if (spec.letter) shortOptions += std::string(1, spec.letter) + (spec.arg ? ":" : "");
        // With a null flag pointer getopt_long returns the last member, here the row's value,
        // instead of storing it somewhere.
        longOptions.push_back({spec.name, spec.arg ? required_argument : no_argument, nullptr,
                               kLongBase + static_cast<int>(i)});
    }
    // getopt_long finds the end of the list by this zero entry.
    longOptions.push_back({nullptr, 0, nullptr, 0});
    // The parser skips word 0 as the program's name, so one has to stand there or the first option
    // would be lost.
    std::vector<std::string> words{"mirlobo"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // getopt_long wants pointers to char that are not const, so it gets the copies. The pointers
    // look into words, which must not grow or go away from here on: optarg points into the same
    // strings.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    // The parser's state is the C library's: 0 starts it afresh (the tests parse many lines).
    optind = 0;
    // Keeps the C library from printing messages of its own, so that each fault is told once,
    // through error.
    opterr = 0;
    for (;;) {
        const int c = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (c == -1) break;
        // The word being read: getopt_long has moved past it (a short option's cluster aside).
        const std::string word = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        // The leading "-" of the letters makes a word that is no option come back as 1, with the
        // word in optarg: "mirlobo 3" ends here with the "3" in the message.
        if (c == 1) {
            error = "unknown option \"" + std::string(optarg) + "\"";
            return std::nullopt;
        }
        if (c == ':') {
            // optopt holds the letter or the row's value, depending on how the option was written,
            // so the message names it the same way: "-l needs a level number or path", "--seed
            // needs a number". A shortened long name is shown in full.
            const OptionSpec* spec = ByValue(optopt);
            const std::string as = optopt < kLongBase ? std::string("-") + static_cast<char>(optopt)
                                                      : "--" + std::string(spec ? spec->name : "");
            error = as + " needs " + (spec && spec->needs ? spec->needs : "a value");
            return std::nullopt;
        }
        // One answer stands for three faults, told apart by optopt: a row's value, a letter, or 0.
        if (c == '?') {
            if (optopt >= kLongBase) {
                // A flag was joined to a value, as in "--dev=1". optopt came from the table above,
                // so ByValue finds its row.
                error = "--" + std::string(ByValue(optopt)->name) + " takes no value (\"" + word + "\")";
            } else if (optopt) {
                error = "unknown option \"-" + std::string(1, static_cast<char>(optopt)) + "\"";
            } else {
                // A long option that is none of ours, or a shortening of several.
                const std::string name = word.substr(2, word.find('=') - 2);
                // name is the word without its dashes and without what follows "=": "--lo=x" gives
                // "lo", which starts both --log-file and --log-level, so the message lists these
                // two. Without an "=" the length passed to substr is still huge and takes the
                // rest. An empty name would start every option and is kept from matching.
                std::string matches;
                for (const OptionSpec& spec : kOptions)
                    if (!name.empty() && std::string(spec.name).rfind(name, 0) == 0)
                        matches += (matches.empty() ? "--" : ", --") + std::string(spec.name);
                error = matches.empty() ? "unknown option \"" + word + "\""
                                        : "ambiguous option \"" + word + "\" (" + matches + ")";
            }
            return std::nullopt;
        }
        const OptionSpec* spec = ByValue(c);
        // Nothing below may run without a row, since apply is called through it.
        if (!spec) {
            error = "unknown option \"" + word + "\"";
            return std::nullopt;
        }
        // optarg is null for a flag, and a string must not be built from null; a flag's apply
        // ignores its value and returns true. A false result has already set error.
        if (!spec->apply(o, optarg ? std::string(optarg) : std::string(), error)) return std::nullopt;
    }
    // "--" ends the scan and optind stands at the word after it. A "--" with nothing behind it
    // leaves optind equal to argc and is accepted.
    if (optind < argc) {
        // What follows "--".
        error = "unknown option \"" + std::string(argv[optind]) + "\"";
        return std::nullopt;
    }
    // RunWindow does not look at audioDump, so without this the option would be dropped without a
    // word.
    if (o.audioDump && !o.headless) {
        error = "--audio-dump: only a headless run is mixed into a file (add --headless)";
        return std::nullopt;
    }
    // MakeRequest hands all three on as they are, so the conflict is settled here, before anything
    // opens.
    if (o.edit && (o.level || o.gallery)) {
        error =
            "--edit: the editor opens instead of a level or the gallery (leave out --level and --gallery)";
        return std::nullopt;
    }
    if (o.record && o.gallery) {
        error = "--record: the gallery is not recorded (record a level or a script)";
        return std::nullopt;
    }
    return o;
}

}  // namespace mirlobo
