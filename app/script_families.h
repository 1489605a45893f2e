#pragma once
// The script commands by family: each family's parsers (`Parse...`), what its commands do
// when their turn comes (`...Start`) and over the frames after (`...Step`). The command table
// (app/script_table.cpp) names them; nothing else calls them.
#include <string>

#include "app/script_command.h"

namespace mirlobo::script {

// Touches, keys and frames: drag, press, move, release, tap, key, touch, wait, frame, screen.
namespace input {
bool ParseDrag(Line& l);
bool ParseOneCell(Line& l);
bool ParseKey(Line& l);
bool ParsePad(Line& l);
bool ParseTouch(Line& l);
bool ParseSeconds(Line& l);  // wait and frame
bool ParseScreen(Line& l);
bool KeyStart(Run& run, const ScriptCommand& c);
bool PadStart(Run& run, const ScriptCommand& c);
bool TouchStart(Run& run, const ScriptCommand& c);
bool WaitStart(Run& run, const ScriptCommand& c);
bool ScreenStart(Run& run, const ScriptCommand& c);
bool DragStep(Run& run, const ScriptCommand& c, int s);
bool PressStep(Run& run, const ScriptCommand& c, int s);
bool MoveStep(Run& run, const ScriptCommand& c, int s);
bool TapStep(Run& run, const ScriptCommand& c, int s);
bool ReleaseStep(Run& run, const ScriptCommand& c, int s);
bool KeyStep(Run& run, const ScriptCommand& c, int s);
bool WaitStep(Run& run, const ScriptCommand& c, int s);
bool FrameStep(Run& run, const ScriptCommand& c, int s);

// The lines a recording writes for what the engine received, read back by the parsers above.
std::string TouchLine(TouchPhase phase, Vec2 screen, int finger);
std::string KeyLine(KeyCode key, bool down);
// A pad button's edge (`pad A down`) or the stick's place (`pad stick X,Y`).
std::string PadLine(KeyCode button, bool down);
std::string StickLine(Vec2 position);
std::string FrameLine(float seconds);
std::string ScreenLine(int width, int height);
}  // namespace input

// The level and its board: level, open, settle, set.
namespace level {
bool ParseLevel(Line& l);  // level and open
bool ParseSet(Line& l);
bool LevelStart(Run& run, const ScriptCommand& c);
bool OpenStart(Run& run, const ScriptCommand& c);
bool SettleStart(Run& run, const ScriptCommand& c);
bool SetStart(Run& run, const ScriptCommand& c);
bool LevelStep(Run& run, const ScriptCommand& c, int s);
bool SettleStep(Run& run, const ScriptCommand& c, int s);

// The `open` line a recording writes for a level prepared by the command line or a script.
std::string OpenLine(const std::string& which);
}  // namespace level

// The app's life: restart, launch, wait-scene, clock, pause, resume.
namespace scene {
bool ParseRestart(Line& l);  // restart and launch
bool ParseWaitScene(Line& l);
bool ParseClock(Line& l);
bool RestartStart(Run& run, const ScriptCommand& c);
bool LaunchStart(Run& run, const ScriptCommand& c);
bool ClockStart(Run& run, const ScriptCommand& c);
bool PauseStart(Run& run, const ScriptCommand& c);
bool ResumeStart(Run& run, const ScriptCommand& c);
bool WaitSceneStep(Run& run, const ScriptCommand& c, int s);
}  // namespace scene

// The level map and the interface, touched where they are drawn: marker, drag-map, button.
namespace map {
bool ParseMarker(Line& l);
bool ParseDragMap(Line& l);
bool ParseButton(Line& l);
bool MarkerStep(Run& run, const ScriptCommand& c, int s);
bool DragMapStep(Run& run, const ScriptCommand& c, int s);
bool ButtonStep(Run& run, const ScriptCommand& c, int s);
}  // namespace map

// The advert networks: ads.
namespace ads {
bool ParseAds(Line& l);
bool AdsStart(Run& run, const ScriptCommand& c);
}  // namespace ads

// The level editor: edit open, tool, paint, set, undo, redo, save, play, close.
namespace edit {
bool ParseEdit(Line& l);
bool EditStart(Run& run, const ScriptCommand& c);
bool EditStep(Run& run, const ScriptCommand& c, int s);
}  // namespace edit

// What the state is: dump, expect.
namespace dump {
bool ParseExpect(Line& l);
bool DumpStart(Run& run, const ScriptCommand& c);
bool ExpectStart(Run& run, const ScriptCommand& c);
}  // namespace dump

}  // namespace mirlobo::script
