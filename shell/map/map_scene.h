#pragma once
// The level map of the game scene: a tall world of land sections with a winding path, one
// marker per level, the avatar, and the map's own interface (lives, their clock, gems).
#include <vector>

#include "platform/core/math.h"

namespace mirlobo {

class GameObject;
class LevelManager;

// Where everything of a map with `levels` markers goes, in world units. The map is one
// section wide (the width every portrait screen shows) and grows upwards from level 1 at
// the bottom, twenty levels to each land picture of two sections.
struct MapLayout {
    static constexpr float kWidth = 15.4f;                         // world units
    static constexpr float kSectionHeight = kWidth * 1920 / 1080;  // one 1080 x 1920 picture
    static constexpr int kLevelsPerSection = 10;

    std::vector<Vec2> markers;  // level n at markers[n - 1]
    std::vector<Vec2> pathDots;
    int sections = 0;
    float top = 0;        // upper edge of the map; the lower edge is 0
    Vec2 moreLevelsNote;  // where the map says that more levels are coming

    // The biome picture of section k: each lasts two sections (twenty levels); a picture's
    // top edge meets its own bottom edge (the stream runs on).
    static int Biome(int section) { return (section / 2) % 5; }
};

MapLayout LayOutMap(int levels);

// The number of levels the game has: Levels/1, Levels/2 ... up to the first one missing.
int CountLevels();

// Builds the map under a new root object "LevelsMap", hands it to the board controller and
// puts the map camera on the main camera. Returns the root.
GameObject* BuildLevelsMap(LevelManager& lm, int levels);

// The notice shown when a level is chosen without a life left: it says when the next life
// comes (repeating the map's life clock) and closes with its button. Built hidden.
GameObject* BuildNoLivesNotice(GameObject* canvasRoot, GameObject* map);

}  // namespace mirlobo
