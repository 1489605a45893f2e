#pragma once
// The game scene: the level map and the board in one scene, with the board controller,
// the player state, the menus and the in-level interface.
#include <optional>
#include <string>

#include "shell/editor/level_estimator.h"
#include "shell/kit/app_service.h"  // the scenes' build indices

namespace mirlobo {

// Templates of the game scene that are not board pieces (the bonus flower).
void RegisterGamePrefabs();
struct GameSceneOptions {
    bool developerShortcuts = false;  // keys for developers (U opens levels 1 to 100)
    // The level editor opens at once on this level: a number of the pack or a level text's
    // path (see LevelEditorScreen::OpenLevel).
    std::optional<std::string> edit;
    // Makes the level editor's estimators (the level bot, filled in by the app); none greys
    // the editor's Estimate button.
    LevelEstimatorFactory estimator;
};

class Camera;
struct Color;

// The camera of a scene: the main one, looking at the origin from in front, with the given
// colour behind everything.
Camera* MakeSceneCamera(Color background);

// Builds the game scene's objects. The board controller starts with the next frame.
void BuildGameScene(const GameSceneOptions& options = {});

}  // namespace mirlobo
