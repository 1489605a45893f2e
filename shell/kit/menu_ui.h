#pragma once
// Building blocks of the dialogs around a level, in 1080 x 1920 canvas units: a dialog
// (a shade over the whole screen and a box), captions that shrink to fit their frame, and
// the dialogs' delayed buttons with their captions.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/ui_builder.h"
#include "shell/kit/animated_button_delay.h"

namespace mirlobo {

namespace menu_ui {
inline const Color kInk = Color::RGBA8(0x4a, 0x2c, 0x6a);
inline const Color kOutlineDark = Color::RGBA8(50, 20, 100);
}  // namespace menu_ui

struct DialogFrame {
    GameObject* root = nullptr;  // the dialog's object (hidden), stretched over the screen
    GameObject* box = nullptr;   // the box in the middle
};

// The shade takes the touches that miss the box, so nothing under an open dialog is hit;
// the box itself lets touches through to its buttons only.
DialogFrame MakeDialog(GameObject* canvasRoot, std::string name, Vec2 boxPos, Vec2 boxSize,
                       float shade = 0.55f);

// A caption that keeps to its frame: long texts shrink down to half the size.
Text* MakeCaption(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                  std::string text, float fontSize, Color color = Color::white(), bool bold = true);
// A white caption with the dark outline of the headers.
Text* MakeHeader(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                 std::string text, float fontSize);

// A dialog button named `name` with a caption child "Text"; onClick runs `delay` real
// seconds after the press.
AnimatedButtonDelay* MakeDelayButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos,
                                     Vec2 size, std::string sprite, std::string caption,
                                     std::function<void()> onClick, float delay = 0.6f);
// A round button with a picture instead of a caption.
AnimatedButtonDelay* MakeIconButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos,
                                    float size, std::string icon, std::function<void()> onClick,
                                    float delay = 0.6f);
// The caption of a button made above.
Text* ButtonCaption(AnimatedButtonDelay* button);

class LevelManager;

// One goal of a level as the dialogs show it: its picture and a count.
struct GoalIcon {
    std::string picture;
    int count = 0;
};
// The level's goals with what is still missing of each (the entries of a collect goal that
// are not complete; the blocks, cages or bombs left; the points still needed); with whole,
// the goals as the level asks them (the counts of a level not yet played).
std::vector<GoalIcon> GoalIconsOf(const LevelManager& lm, bool whole);
// Fills row (after emptying it) with one slot per goal: the picture with the count beside
// it, the slots side by side and centred; the slot's back is tinted `tint`.
void FillGoalIcons(GameObject* row, const std::vector<GoalIcon>& icons, Color tint);

}  // namespace mirlobo
