#pragma once
// A game with only the player state: a memory store (its committed values in `store`), an
// engine stepped by the headless clock, and the InitScript and life counters made on demand.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "match/game_sounds.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/headless/headless.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/ui/graphic.h"
#include "progress/init_script.h"
#include "progress/lives_counter.h"

namespace mirlobo::testing {

// Counts the sounds asked for.
class CountingSounds : public GameSounds {
  public:
    CountingSounds() { current() = this; }
    ~CountingSounds() {
        if (current() == this) current() = nullptr;
    }
    void PlayClip(std::string_view field, int) override { played.emplace_back(field); }
    void PlaySoundsRandom(std::string_view field) override { played.emplace_back(field); }
    void PlayLimitSound(std::string_view field, int) override { played.emplace_back(field); }
    int Count(std::string_view field) const {
        int n = 0;
        for (const std::string& p : played) n += p == field;
        return n;
    }
    std::vector<std::string> played;
};

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<MemoryBackend>();
        store = backend.get();
        Settings::Use(std::move(backend));
        // Whole seconds are what a departure time keeps: start a little after one, so that
        // the time a test takes does not carry a countdown over a second's edge.
        const double intoSecond = std::fmod(
            std::chrono::duration<double>(WallClock::Now().time_since_epoch()).count(), 1.0);
        WallClock::Shift(1.0 - intoSecond + 0.001);
    }

    // A saved game of a player who has launched before: values to store before start-up.
    void SavedGame(int lives, float restLifeTimer, const std::string& dateOfExit) {
        Settings::SetInt(kLaunchedKey, 1);
        Settings::SetInt(kLifesKey, lives);
        Settings::SetFloat(kRestLifeTimerKey, restLifeTimer);
        Settings::SetString(kDateOfExitKey, dateOfExit);
        Settings::Save();
    }

    // The player state, set up by configure before it starts (as the scene data would).
    InitScript* MakeInitScript(const std::function<void(InitScript&)>& configure = {}) {
        GameObject* go = GameObject::Create("InitScript");
        go->SetActive(false);
        InitScript* init = go->AddComponent<InitScript>();
        if (configure) configure(*init);
        go->SetActive(true);
        return init;
    }

    // A label with a life counter on it.
    LIFESAddCounter* MakeCounter() {
        GameObject* go = GameObject::Create("Lifes");
        go->AddComponent<Text>();
        return go->AddComponent<LIFESAddCounter>();
    }

    static std::string Label(Component* c) { return c->GetComponent<Text>()->text; }

    // A committed value, or nullopt when the key was never flushed.
    template <class T>
    std::optional<T> Stored(const std::string& key) const {
        const auto it = store->data.find(key);
        if (it == store->data.end()) return std::nullopt;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return std::nullopt;
    }

    Engine engine;
    HeadlessRunner runner{engine};
    MemoryBackend* store = nullptr;
};

}  // namespace mirlobo::testing
