#pragma once
// The sounds and music the board's rules ask for. The audio services of the app shell
// (SoundBase, MusicBase) register themselves here while they live; without one a request
// plays nothing, as when the game runs without audio services (tests, the bot).
#include <span>
#include <string_view>
#include "platform/core/context.h"

namespace mirlobo {

class GameSounds {
  public:
    // The one that is registered in this game, or null.
    static GameSounds*& current() { return InstanceRef<GameSounds>(); }

    // Variant k of a sound-bank field.
    virtual void PlayClip(std::string_view field, int variant = 0) = 0;
    // A random variant of an array field.
    virtual void PlaySoundsRandom(std::string_view field) = 0;
    // Variant k of a field, at most once per 0.2 s of game time.
    virtual void PlayLimitSound(std::string_view field, int variant = 0) = 0;

  protected:
    ~GameSounds() = default;
};

class GameMusic {
  public:
    // The one that is registered in this game, or null.
    static GameMusic*& current() { return InstanceRef<GameMusic>(); }

    // Starts track index (0 menu and map, 1 levels); -1 restarts the current track.
    virtual void PlayMusic(int track = -1) = 0;
    virtual void Stop() = 0;

  protected:
    ~GameMusic() = default;
};

// A sound-bank field that the board plays through LevelManager::PlayBoardSound, with its
// number of variants: the board draws the variant itself, with or without audio services.
struct BoardSound {
    std::string_view name;
    int variants;  // 1 for a single clip
    bool isArray;
};

// The board sounds; the bank of the app shell holds the same fields (its test checks it).
std::span<const BoardSound> BoardSounds();

}  // namespace mirlobo
