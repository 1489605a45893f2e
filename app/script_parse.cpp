// Script lines read into commands: the line's first word names its command in the command
// table, whose parser checks the other words against its syntax and its ranges, with an error
// that says what is wrong. The words most commands take are read here.
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/script_command.h"
#include "app/script_runner.h"

namespace mirlobo {

namespace script {

namespace {

// The longest move of the wall clock a script may ask for: ten years either way.
constexpr double kMaxClockMove = 10.0 * 365 * 24 * 3600;

}  // namespace

bool ParseInt(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// A larger cell than kMaxCell would not fit the float a cell is carried in, and no board has it.
bool ParseCell(const std::string& s, Vec2& cell) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    int c = 0, r = 0;
    if (!ParseInt(s.substr(0, comma), c) || !ParseInt(s.substr(comma + 1), r)) return false;
    if (c < 0 || c > kMaxCell || r < 0 || r > kMaxCell) return false;
    cell = {static_cast<float>(c), static_cast<float>(r)};
    return true;
}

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

bool ParseClockSeconds(const std::string& s, double& v) {
    try {
        size_t used = 0;
        v = std::stod(s, &used);
        return used == s.size() && std::isfinite(v) && std::fabs(v) <= kMaxClockMove;
    } catch (...) {
        return false;
    }
}

bool Line::Cells(size_t first, size_t minCount, size_t maxCount) {
    if (words.size() - first < minCount || words.size() - first > maxCount) {
        error = cmd() + " takes " +
                (minCount == maxCount ? std::to_string(minCount) : "at least " + std::to_string(minCount)) +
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

bool Line::Nothing() {
    if (words.size() == 1) return true;
    error = cmd() + " takes nothing";
    return false;
}

}  // namespace script

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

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
    const script::CommandType* type = script::FindCommand(cmd);
    if (!type) {
        error = "unknown command \"" + cmd + "\"";
        return std::nullopt;
    }
    c.kind = type->kind;
    c.type = type;
    script::Line l{words, line, c, error};
    if (!type->parse(l)) return std::nullopt;
    return c;
}

}  // namespace mirlobo
