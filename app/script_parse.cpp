// Script lines read into commands: the words of each command checked against its syntax
// and its ranges, with an error that says what is wrong.
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/script_runner.h"
#include "board/level_data.h"
#include "shell/ads/house_ads.h"

namespace mirlobo {

namespace {

// The largest numbers a script line may give: a wait of an hour of game time (more would run
// for minutes of real time), cells on a board of the largest size, bomb timers as a level
// gives them, and ingredient indices far beyond any catalogue.
constexpr float kMaxWait = 3600;
constexpr int kMaxCell = kMaxBoardSide - 1;
constexpr int kMaxIngredientIndex = 99;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool ParseInt(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// A cell written C,R with column and row 0 to kMaxCell (a larger one would not fit the float
// a cell is carried in, and no board has it).
bool ParseCell(const std::string& s, Vec2& cell) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    int c = 0, r = 0;
    if (!ParseInt(s.substr(0, comma), c) || !ParseInt(s.substr(comma + 1), r)) return false;
    if (c < 0 || c > kMaxCell || r < 0 || r > kMaxCell) return false;
    cell = {static_cast<float>(c), static_cast<float>(r)};
    return true;
}

// A point at screen pixels written X,Y (floats, as a recording writes them).
bool ParsePoint(const std::string& s, Vec2& p) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    const char* end = s.data() + s.size();
    auto a = std::from_chars(s.data(), s.data() + comma, p.x);
    auto b = std::from_chars(s.data() + comma + 1, end, p.y);
    return a.ec == std::errc{} && a.ptr == s.data() + comma && b.ec == std::errc{} && b.ptr == end &&
           std::isfinite(p.x) && std::isfinite(p.y);
}

bool ParseSeconds(const std::string& s, float& v) {
    try {
        size_t used = 0;
        v = std::stof(s, &used);
        return used == s.size() && v >= 0 && v <= kMaxWait;
    } catch (...) {
        return false;
    }
}

// One line as a command's parser sees it: its words (the command first), the line without
// its comment, and the command being filled in. A parser returns false with error set.
struct ScriptLine {
    const std::vector<std::string>& words;
    const std::string& line;
    ScriptCommand& c;
    std::string& error;

    const std::string& cmd() const { return words[0]; }
    // The cells written C,R from word `first` on, between minCount and maxCount of them.
    bool Cells(size_t first, size_t minCount, size_t maxCount) {
        if (words.size() - first < minCount || words.size() - first > maxCount) {
            error = cmd() + " takes " +
                    (minCount == maxCount ? std::to_string(minCount)
                                          : "at least " + std::to_string(minCount)) +
                    " cell(s) written C,R";
            return false;
        }
        for (size_t k = first; k < words.size(); ++k) {
            Vec2 cell;
            if (!ParseCell(words[k], cell)) {
                error = "\"" + words[k] + "\" is not a cell written C,R (column and row 0 to " +
                        std::to_string(kMaxCell) + ")";
                return false;
            }
            c.cells.push_back(cell);
        }
        return true;
    }
    // The command takes no argument.
    bool Nothing() {
        if (words.size() == 1) return true;
        error = cmd() + " takes nothing";
        return false;
    }
};

bool ParseLevelCommand(ScriptLine& l) {
    if (l.words.size() != 2) {
        l.error = l.cmd() + " takes a level number or a file path";
        return false;
    }
    l.c.text = l.words[1];
    return true;
}

bool ParseKeyCommand(ScriptLine& l) {
    const bool edge = l.words.size() == 3 && (l.words[2] == "down" || l.words[2] == "up");
    if ((l.words.size() != 2 && !edge) || KeyFromName(l.words[1]) == KeyCode::None) {
        l.error = "key takes one key name (Escape, Space, F11, A ...), then maybe down or up";
        return false;
    }
    l.c.text = l.words[1];
    if (edge) {
        l.c.kind = ScriptCommand::KeyEdge;
        l.c.down = l.words[2] == "down";
    }
    return true;
}

bool ParseTouchCommand(ScriptLine& l) {
    const auto& w = l.words;
    if (w.size() < 3 || w.size() > 4 || (w[1] != "down" && w[1] != "move" && w[1] != "up")) {
        l.error = "touch takes down, move or up, a point at screen pixels written X,Y and maybe a finger";
        return false;
    }
    Vec2 p;
    if (!ParsePoint(w[2], p)) {
        l.error = "\"" + w[2] + "\" is not a point written X,Y";
        return false;
    }
    if (w.size() == 4 && !ParseInt(w[3], l.c.finger)) {
        l.error = "\"" + w[3] + "\" is not a finger number";
        return false;
    }
    l.c.phase = w[1] == "down" ? TouchPhase::Began : w[1] == "up" ? TouchPhase::Ended : TouchPhase::Moved;
    l.c.cells.push_back(p);
    return true;
}

// The longest move of the wall clock a script may ask for: ten years either way.
constexpr double kMaxClockMove = 10.0 * 365 * 24 * 3600;

bool ParseClockSeconds(const std::string& s, double& v) {
    try {
        size_t used = 0;
        v = std::stod(s, &used);
        return used == s.size() && std::isfinite(v) && std::fabs(v) <= kMaxClockMove;
    } catch (...) {
        return false;
    }
}

bool ParseRestartCommand(ScriptLine& l) {
    if (l.words.size() == 1) return true;
    if (l.words.size() != 2 || !ParseClockSeconds(l.words[1], l.c.clockSeconds) || l.c.clockSeconds < 0) {
        l.error = l.cmd() + " takes nothing or a number of seconds from 0 to ten years";
        return false;
    }
    return true;
}

// The scenes a script can wait for, by the names the dump gives them.
constexpr std::string_view kSceneNames[] = {"splash", "main", "game"};

bool ParseWaitSceneCommand(ScriptLine& l) {
    if (l.words.size() != 2 ||
        std::find(std::begin(kSceneNames), std::end(kSceneNames), l.words[1]) == std::end(kSceneNames)) {
        l.error = "wait-scene takes a scene name: splash, main or game";
        return false;
    }
    l.c.text = l.words[1];
    return true;
}

bool ParseClockCommand(ScriptLine& l) {
    if (l.words.size() != 2 || !ParseClockSeconds(l.words[1], l.c.clockSeconds)) {
        l.error = "clock takes a number of seconds (negative moves it back), at most ten years";
        return false;
    }
    return true;
}

bool ParseMarkerCommand(ScriptLine& l) {
    if (l.words.size() != 2 || !ParseInt(l.words[1], l.c.number) || l.c.number < 1) {
        l.error = "marker takes a level number";
        return false;
    }
    return true;
}

// button NAME: the rest of the line, so that a shown text with spaces can name it.
bool ParseButtonCommand(ScriptLine& l) {
    if (l.words.size() < 2) {
        l.error = "button takes the name or the text of a button";
        return false;
    }
    const auto at = l.line.find(l.words[1]);
    l.c.text = l.line.substr(at);
    l.c.text = l.c.text.substr(0, l.c.text.find_last_not_of(" \t\r") + 1);
    return true;
}

bool ParseDragMapCommand(ScriptLine& l) {
    if (l.words.size() < 3) {
        l.error = "drag-map takes at least two canvas points written X,Y";
        return false;
    }
    for (size_t k = 1; k < l.words.size(); ++k) {
        Vec2 p;
        if (!ParsePoint(l.words[k], p)) {
            l.error = "\"" + l.words[k] + "\" is not a point written X,Y";
            return false;
        }
        l.c.cells.push_back(p);
    }
    return true;
}

// wait and frame: one number of seconds.
bool ParseSecondsCommand(ScriptLine& l) {
    if (l.words.size() != 2 || !ParseSeconds(l.words[1], l.c.seconds)) {
        l.error = l.cmd() + " takes a number of seconds from 0 to " +
                  std::to_string(static_cast<int>(kMaxWait));
        return false;
    }
    return true;
}

bool ParseScreenCommand(ScriptLine& l) {
    const std::string& v = l.words.size() == 2 ? l.words[1] : std::string();
    const auto x = v.find('x');
    if (x == std::string::npos || !ParseInt(v.substr(0, x), l.c.width) ||
        !ParseInt(v.substr(x + 1), l.c.height) || l.c.width < 1 || l.c.height < 1 || l.c.width > 16384 ||
        l.c.height > 16384) {
        l.error = "screen takes a size in pixels written WxH";
        return false;
    }
    return true;
}

bool ParseSetCommand(ScriptLine& l) {
    const auto& words = l.words;
    ScriptCommand& c = l.c;
    if (words.size() < 3 || words.size() > 4) {
        l.error = "set takes a cell, a colour and maybe a kind";
        return false;
    }
    Vec2 cell;
    if (!ParseCell(words[1], cell)) {
        l.error = "\"" + words[1] + "\" is not a cell written C,R (column and row 0 to " +
                  std::to_string(kMaxCell) + ")";
        return false;
    }
    c.cells.push_back(cell);
    if (!ParseInt(words[2], c.colour) || c.colour < 0 || c.colour > 5) {
        l.error = "\"" + words[2] + "\" is not a colour from 0 to 5";
        return false;
    }
    if (words.size() == 4) {
        const std::string& k = words[3];
        const auto colon = k.find(':');
        c.kindName = k.substr(0, colon);
        if (c.kindName == "BOMB" || c.kindName == "INGREDIENT") {
            if (colon == std::string::npos || !ParseInt(k.substr(colon + 1), c.kindValue) ||
                c.kindValue < 0) {
                l.error = c.kindName + " needs a number: " + c.kindName + ":N";
                return false;
            }
            // A bomb's timer as a level text may give it; an ingredient index that the piece's
            // colour (1000 + index) holds.
            const int most = c.kindName == "BOMB" ? kBombTimerBound.hi : kMaxIngredientIndex;
            if (c.kindValue > most) {
                l.error = c.kindName + ":" + std::to_string(c.kindValue) + " is more than " +
                          std::to_string(most);
                return false;
            }
        } else if (colon != std::string::npos || (c.kindName != "NONE" && c.kindName != "VERTICAL_STRIPPED" &&
                                                  c.kindName != "HORIZONTAL_STRIPPED")) {
            l.error = "\"" + k +
                      "\" is not a kind (NONE, VERTICAL_STRIPPED, HORIZONTAL_STRIPPED, BOMB:TIMER, "
                      "INGREDIENT:INDEX)";
            return false;
        }
    }
    return true;
}

bool ParseExpectCommand(ScriptLine& l) {
    if (l.words.size() < 3) {
        l.error = "expect takes a key and a value";
        return false;
    }
    l.c.key = l.words[1];
    const auto at = l.line.find(l.words[1]) + l.words[1].size();
    l.c.text = l.line.substr(l.line.find_first_not_of(" \t", at));
    l.c.text = l.c.text.substr(0, l.c.text.find_last_not_of(" \t\r") + 1);
    return true;
}

// ads interstitial|rewarded FILL
bool ParseAdsCommand(ScriptLine& l) {
    if (l.words.size() != 3 || (l.words[1] != "interstitial" && l.words[1] != "rewarded") ||
        !ParseHouseFill(l.words[2])) {
        l.error = "ads takes interstitial or rewarded, then ready, never, fail or fail-half";
        return false;
    }
    l.c.key = l.words[1];
    l.c.text = l.words[2];
    return true;
}

// Every command: its name, its kind and the parser of its arguments.
struct CommandSyntax {
    std::string_view name;
    ScriptCommand::Kind kind;
    bool (*parse)(ScriptLine&);
};

const CommandSyntax kCommands[] = {
    {"level", ScriptCommand::Level, ParseLevelCommand},
    {"open", ScriptCommand::Open, ParseLevelCommand},
    {"drag", ScriptCommand::Drag, [](ScriptLine& l) { return l.Cells(1, 2, 10000); }},
    {"press", ScriptCommand::Press, [](ScriptLine& l) { return l.Cells(1, 1, 1); }},
    {"move", ScriptCommand::Move, [](ScriptLine& l) { return l.Cells(1, 1, 1); }},
    {"tap", ScriptCommand::Tap, [](ScriptLine& l) { return l.Cells(1, 1, 1); }},
    {"release", ScriptCommand::Release, [](ScriptLine& l) { return l.Nothing(); }},
    {"key", ScriptCommand::Key, ParseKeyCommand},
    {"touch", ScriptCommand::Touch, ParseTouchCommand},
    {"wait", ScriptCommand::Wait, ParseSecondsCommand},
    {"frame", ScriptCommand::Frame, ParseSecondsCommand},
    {"screen", ScriptCommand::Screen, ParseScreenCommand},
    {"settle", ScriptCommand::Settle, [](ScriptLine& l) { return l.Nothing(); }},
    {"dump", ScriptCommand::Dump, [](ScriptLine& l) { return l.Nothing(); }},
    {"set", ScriptCommand::Set, ParseSetCommand},
    {"expect", ScriptCommand::Expect, ParseExpectCommand},
    {"restart", ScriptCommand::Restart, ParseRestartCommand},
    {"launch", ScriptCommand::Launch, ParseRestartCommand},
    {"wait-scene", ScriptCommand::WaitScene, ParseWaitSceneCommand},
    {"clock", ScriptCommand::Clock, ParseClockCommand},
    {"pause", ScriptCommand::Pause, [](ScriptLine& l) { return l.Nothing(); }},
    {"resume", ScriptCommand::Resume, [](ScriptLine& l) { return l.Nothing(); }},
    {"marker", ScriptCommand::Marker, ParseMarkerCommand},
    {"drag-map", ScriptCommand::DragMap, ParseDragMapCommand},
    {"button", ScriptCommand::Button, ParseButtonCommand},
    {"ads", ScriptCommand::Ads, ParseAdsCommand},
};

}  // namespace

std::optional<ScriptCommand> ParseScriptLine(const std::string& raw, int number, std::string& error) {
    // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first command.
    const size_t skip = number == 1 && raw.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    std::string line = raw.substr(skip, raw.find('#', skip) - skip);
    auto words = Split(line);
    if (words.empty()) return std::nullopt;
    ScriptCommand c;
    c.line = number;
    c.source = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    c.source = c.source.substr(c.source.find_first_not_of(" \t"));
    const std::string& cmd = words[0];
    for (const CommandSyntax& syntax : kCommands) {
        if (syntax.name != cmd) continue;
        c.kind = syntax.kind;
        ScriptLine l{words, line, c, error};
        if (!syntax.parse(l)) return std::nullopt;
        return c;
    }
    error = "unknown command \"" + cmd + "\"";
    return std::nullopt;
}

}  // namespace mirlobo
