// The command table: every script command with its parser, what it does, and how `--record`
// writes it down. A command is added with one row here (and its functions in its family).
#include <algorithm>

#include "app/script_command.h"
#include "app/script_families.h"

namespace mirlobo::script {

namespace {

// Gives the line's own check for a command without arguments the shape of a free function taking a
// Line, so that it can stand in the parser column beside the families' parsers. The rows for
// release, settle, pause, resume and dump share it.
bool ParseNothing(Line& l) {
    return l.Nothing();
}

using K = ScriptCommand;
using R = Recorded;

// name, kind, parser, start, step, how it is recorded
const CommandType kCommands[] = {
    // input
    {"drag", K::Drag, input::ParseDrag, nullptr, input::DragStep, R::Played},
    {"press", K::Press, input::ParseOneCell, nullptr, input::PressStep, R::Played},
    {"move", K::Move, input::ParseOneCell, nullptr, input::MoveStep, R::Played},
    {"tap", K::Tap, input::ParseOneCell, nullptr, input::TapStep, R::Played},
    {"release", K::Release, ParseNothing, nullptr, input::ReleaseStep, R::Played},
    {"key", K::Key, input::ParseKey, input::KeyStart, input::KeyStep, R::Played},
    {"pad", K::Key, input::ParsePad, input::PadStart, input::KeyStep, R::Played},
    {"touch", K::Touch, input::ParseTouch, input::TouchStart, nullptr, R::Played},
    {"wait", K::Wait, input::ParseSeconds, input::WaitStart, input::WaitStep, R::Played},
    {"frame", K::Frame, input::ParseSeconds, nullptr, input::FrameStep, R::Played},
    {"screen", K::Screen, input::ParseScreen, input::ScreenStart, nullptr, R::Played},
    // level
    {"level", K::Level, level::ParseLevel, level::LevelStart, level::LevelStep, R::AsOpen},
    {"open", K::Open, level::ParseLevel, level::OpenStart, nullptr, R::AsOpen},
    {"settle", K::Settle, ParseNothing, level::SettleStart, level::SettleStep, R::Played},
    {"set", K::Set, level::ParseSet, level::SetStart, nullptr, R::AsWritten},
    // scene
    {"restart", K::Restart, scene::ParseRestart, scene::RestartStart, nullptr, R::AsWritten},
    {"launch", K::Launch, scene::ParseRestart, scene::LaunchStart, nullptr, R::AsWritten},
    {"wait-scene", K::WaitScene, scene::ParseWaitScene, nullptr, scene::WaitSceneStep, R::Played},
    {"clock", K::Clock, scene::ParseClock, scene::ClockStart, nullptr, R::AsWritten},
    {"pause", K::Pause, ParseNothing, scene::PauseStart, nullptr, R::AsWritten},
    {"resume", K::Resume, ParseNothing, scene::ResumeStart, nullptr, R::AsWritten},
    // map
    {"marker", K::Marker, map::ParseMarker, nullptr, map::MarkerStep, R::Played},
    {"drag-map", K::DragMap, map::ParseDragMap, nullptr, map::DragMapStep, R::Played},
    {"button", K::Button, map::ParseButton, nullptr, map::ButtonStep, R::Played},
    // adverts
    {"ads", K::Ads, ads::ParseAds, ads::AdsStart, nullptr, R::AsWritten},
    // the level editor
    {"edit", K::Edit, edit::ParseEdit, edit::EditStart, edit::EditStep, R::AsWritten},
    // dump
    {"dump", K::Dump, ParseNothing, dump::DumpStart, nullptr, R::AsWritten},
    {"expect", K::Expect, dump::ParseExpect, dump::ExpectStart, nullptr, R::AsWritten},
};

}  // namespace

// The span views the table itself, in row order, with no copy made. The table has static storage,
// so a caller may keep the span, or pointers to its rows, without owning anything.
std::span<const CommandType> Commands() {
    return kCommands;
}

// Looks a row up by its whole name, case included: "drag" gives the Drag row and not "drag-map",
// while "Drag" gives null. The name is the key because a kind need not be unique: "key" and "pad"
// are both K::Key but have different parsers and start functions.
const CommandType* FindCommand(std::string_view name) {
    // Rows are tried from the top, so if two had the same name the upper one would win. Over a
    // plain array the iterator is already a pointer to the row.
    const auto* it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const CommandType& t) { return t.name == name; });
    // A failed search ends one past the last row, which must not be read, so it becomes null;
    // callers have to test for that before using the row.
    return it == std::end(kCommands) ? nullptr : it;
}

}  // namespace mirlobo::script
