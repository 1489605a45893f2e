// Script commands that touch, press keys and run frames: drag, press, move, release, tap, key,
// touch, wait, frame, screen; and the lines a recording writes for what the engine received.
#include <fmt/format.h>

#include <string>

#include "app/script_families.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"

namespace mirlobo::script::input {

namespace {

// Where the cell (col, row) of the board is drawn, in screen pixels; the script fails with
// status 2 when the board has no such cell.
std::optional<Vec2> CellToScreen(Run& run, Vec2 cell, int line) {
    LevelManager* lm = LevelManager::i();
    Camera* cam = Camera::main();
    const int col = static_cast<int>(cell.x), row = static_cast<int>(cell.y);
    Square* sq = lm ? lm->GetSquare(col, row) : nullptr;
    if (!sq || !cam) {
        run.Fail(2, "line " + std::to_string(line) + ": there is no cell " + std::to_string(col) + "," +
                        std::to_string(row) + (lm ? "" : " (no level is loaded)"));
        return std::nullopt;
    }
    return cam->WorldToScreenPoint(sq->transform().position()).xy();
}

// press and move: the finger goes to the cell in step 0.
bool PointStep(Run& run, const ScriptCommand& c, int s, bool press) {
    if (s != 0) return false;
    auto p = CellToScreen(run, c.cells[0], c.line);
    if (!p) return false;
    run.lastPointer = *p;
    if (press)
        run.input().Press(*p, 0);
    else
        run.input().Move(*p, 0);
    return true;
}

}  // namespace

bool ParseDrag(Line& l) {
    return l.Cells(1, 2, 10000);
}

bool ParseOneCell(Line& l) {
    return l.Cells(1, 1, 1);
}

bool ParseKey(Line& l) {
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

// pad BUTTON [down|up] and pad stick X,Y. The buttons are the pad's keys without their
// "Pad" (A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, and the d-pad's Up, Down, Left,
// Right); they run as keys do.
bool ParsePad(Line& l) {
    const auto& w = l.words;
    if (w.size() == 3 && w[1] == "stick") {
        Vec2 p;
        if (!ParsePoint(w[2], p) || p.x < -1 || p.x > 1 || p.y < -1 || p.y > 1) {
            l.error = "pad stick takes a position written X,Y, each from -1 to 1 (y up)";
            return false;
        }
        l.c.kind = ScriptCommand::PadStick;
        l.c.cells.push_back(p);
        return true;
    }
    const bool edge = w.size() == 3 && (w[2] == "down" || w[2] == "up");
    const KeyCode button = w.size() >= 2 ? KeyFromName("Pad" + w[1]) : KeyCode::None;
    if ((w.size() != 2 && !edge) || !IsPadKey(button) || IsStickKey(button)) {
        l.error =
            "pad takes a button (A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Up, Down, "
            "Left, Right), then maybe down or up; or stick X,Y";
        return false;
    }
    l.c.text = std::string(KeyName(button));
    l.c.kind = edge ? ScriptCommand::KeyEdge : ScriptCommand::Key;
    l.c.down = edge && w[2] == "down";
    return true;
}

bool ParseTouch(Line& l) {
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

bool ParseSeconds(Line& l) {
    if (l.words.size() != 2 || !script::ParseSeconds(l.words[1], l.c.seconds)) {
        l.error = l.cmd() + " takes a number of seconds from 0 to " +
                  std::to_string(static_cast<int>(kMaxWait));
        return false;
    }
    return true;
}

bool ParseScreen(Line& l) {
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

// key NAME down|up goes to the next frame at once; key NAME is pressed and released over
// two frames.
bool KeyStart(Run& run, const ScriptCommand& c) {
    if (c.kind != ScriptCommand::KeyEdge) return true;
    run.input().Key(KeyFromName(c.text), c.down);
    return false;
}

bool PadStart(Run& run, const ScriptCommand& c) {
    if (c.kind == ScriptCommand::PadStick) {
        run.input().Stick(c.cells[0]);
        return false;
    }
    return KeyStart(run, c);
}

bool TouchStart(Run& run, const ScriptCommand& c) {
    const Vec2 p = c.cells[0];
    if (c.phase == TouchPhase::Began)
        run.input().Press(p, c.finger);
    else if (c.phase == TouchPhase::Moved)
        run.input().Move(p, c.finger);
    else
        run.input().Release(p, c.finger);
    if (c.finger == 0) run.lastPointer = p;
    return false;
}

bool WaitStart(Run& run, const ScriptCommand& c) {
    run.until = Time::time() + c.seconds;
    return true;
}

bool ScreenStart(Run& run, const ScriptCommand& c) {
    run.input().Resize(c.width, c.height);
    return false;
}

bool DragStep(Run& run, const ScriptCommand& c, int s) {
    if (s > static_cast<int>(c.cells.size())) return false;
    if (s == static_cast<int>(c.cells.size())) {
        if (auto p = CellToScreen(run, c.cells.back(), c.line)) run.input().Release(*p, 0);
        return true;  // one frame for the release to be seen
    }
    auto p = CellToScreen(run, c.cells[s], c.line);
    if (!p) return false;
    run.lastPointer = *p;
    if (s == 0)
        run.input().Press(*p, 0);
    else
        run.input().Move(*p, 0);
    return true;
}

bool PressStep(Run& run, const ScriptCommand& c, int s) {
    return PointStep(run, c, s, true);
}

bool MoveStep(Run& run, const ScriptCommand& c, int s) {
    return PointStep(run, c, s, false);
}

bool TapStep(Run& run, const ScriptCommand& c, int s) {
    if (s == 0) return PointStep(run, c, s, true);
    if (s == 1) {
        if (auto p = CellToScreen(run, c.cells[0], c.line)) run.input().Release(*p, 0);
        return true;
    }
    return false;
}

bool ReleaseStep(Run& run, const ScriptCommand&, int s) {
    if (s == 0) {
        run.input().Release(run.lastPointer, 0);
        return true;
    }
    return false;
}

bool KeyStep(Run& run, const ScriptCommand& c, int s) {
    if (s == 0) {
        run.input().Key(KeyFromName(c.text), true);
        return true;
    }
    if (s == 1) {
        run.input().Key(KeyFromName(c.text), false);
        return true;
    }
    return false;
}

bool WaitStep(Run& run, const ScriptCommand& c, int) {
    // A paused game (time scale 0) waits in real time instead, so a script never hangs.
    if (Time::timeScale() == 0) return Time::realtimeSinceStartup() - run.startReal() < c.seconds;
    return Time::time() < run.until - 1e-6f;
}

bool FrameStep(Run& run, const ScriptCommand& c, int s) {
    if (s > 0) return false;
    run.frameSeconds = c.seconds;
    return true;
}

std::string TouchLine(TouchPhase phase, Vec2 p, int finger) {
    const char* name = phase == TouchPhase::Began ? "down" : phase == TouchPhase::Ended ? "up" : "move";
    // Floats are written in their shortest form that reads back to the same value.
    std::string line = fmt::format("touch {} {},{}", name, p.x, p.y);
    if (finger) line += fmt::format(" {}", finger);
    return line;
}

std::string KeyLine(KeyCode key, bool down) {
    return fmt::format("key {} {}", KeyName(key), down ? "down" : "up");
}

std::string PadLine(KeyCode button, bool down) {
    std::string_view name = KeyName(button);
    if (name.starts_with("Pad")) name.remove_prefix(3);
    return fmt::format("pad {} {}", name, down ? "down" : "up");
}

std::string StickLine(Vec2 p) {
    return fmt::format("pad stick {},{}", p.x, p.y);
}

std::string FrameLine(float seconds) {
    return fmt::format("frame {}", seconds);
}

std::string ScreenLine(int width, int height) {
    return fmt::format("screen {}x{}", width, height);
}

}  // namespace mirlobo::script::input
