#pragma once
// The level editor's estimate panel: the progress bar of a run, then its figures (the win
// rate, the stars the plays ended with, the moves or seconds left on wins) and the bot's
// star-score suggestion with a button that puts it into the level. It takes the inspector's
// place while shown.
#include <array>
#include <functional>
#include <string>

#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

class Button;
class GameObject;
class Image;
class LevelEditorScreen;
class Text;

// The editor's own label and text button (one look for all its panels).
Text* EditorLabel(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                  std::string text, float fontSize);
Button* EditorTextButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                         std::string sprite, std::string caption, std::function<void()> onClick);

struct EstimatePanel {
    GameObject* root = nullptr;
    Text* title = nullptr;
    Image* barFill = nullptr;
    Text* progress = nullptr;
    GameObject* results = nullptr;  // everything under the bar, shown with a result
    Text* winLine = nullptr;
    std::array<Image*, 4> starBars{};
    std::array<Text*, 4> starCounts{};
    Text* leftLine = nullptr;
    Text* suggestion = nullptr;
    Button* apply = nullptr;
    Text* note = nullptr;

    // Builds the panel (hidden) as a child of `parent`, over the rectangle the inspector takes
    // (its top edge's middle at `top`, `size` big).
    void Build(GameObject* parent, Vec2 top, Vec2 size, LevelEditorScreen* screen);
    void Refresh(const LevelEditorScreen& screen);
};

// What the Estimate and Pace buttons say now.
std::string EstimateButtonCaption(const LevelEditorScreen& screen);
std::string PaceButtonCaption(const LevelEditorScreen& screen);

}  // namespace mirlobo
