#pragma once
// The two events of the level map, shared by the map and by the components that answer them.
#include "platform/core/context.h"
#include "platform/core/event.h"

namespace mirlobo {

class LevelsMap;

// The level a map event is about.
struct LevelReachedEventArgs {
    explicit LevelReachedEventArgs(int number) : Number(number) {}
    int Number = 0;
};

enum class StarsType : int { Separated = 0, Solid = 1 };
enum class TranslationType : int { Teleportation = 0, Walk = 1 };

// LevelSelected: an open marker was chosen. LevelReached: the avatar arrived on a level.
// Both are raised with the map as sender. One pair per game.
struct MapEvents {
    Event<LevelsMap*, const LevelReachedEventArgs&> LevelSelected;
    Event<LevelsMap*, const LevelReachedEventArgs&> LevelReached;

    static MapEvents& Get() { return Context::Current().Get<MapEvents>(); }
};

}  // namespace mirlobo
