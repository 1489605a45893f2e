#pragma once
// A headless game scene played by a scenario script, the way `mirlobo --headless --script`
// plays it. The caller sets the settings store, the resources and the seed first; the engine
// outlives the script, the runner and what they wrote.
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"

namespace mirlobo::testing {

// A 5 x 5 score level of ten moves whose first star takes 10 points: one chain of three
// along the top row wins it.
inline std::string EasyLevel() {
    return "MODE 0\nSIZE 5/5\nLIMIT 0/10\nCOLOR LIMIT 4\nSTARS 10/20/30\nGETSTARS 1\n"
           "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";
}

struct ScriptedGame {
    static constexpr int kMaxFrames = 200000;

    // With `mix`, what is played is also mixed into it, as the window mixes it (the game then
    // plays its sound files).
    explicit ScriptedGame(bool dev = false, MixSink* mix = nullptr) {
        if (mix) runner.audio().StartMixing(*mix);
        SceneRequest request;
        request.headless = true;
        request.dev = dev;
        request.script = "unused";
        EXPECT_EQ(StartScenes(engine, request), -1);
        script = std::make_unique<ScriptRunner>(engine, input, out, err);
    }

    // Feeds every line of `text` and plays until the script ends; false when it had not ended
    // after kMaxFrames frames.
    bool Play(const std::string& text) {
        const bool done = Feed(text);
        script->Finish();
        return done;
    }

    // Plays the lines of `text` and stops when they are done, leaving the script open for
    // more (the caller may act on the game in between); false when a line failed or they
    // had not run after kMaxFrames frames.
    bool Run(const std::string& text) { return Feed(text) && !script->finished(); }

    // Plays the lines of `text`; false when they had not run after kMaxFrames frames.
    bool Feed(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) script->AddLine(line, ++lineNumber);
        int frames = 0;
        while (!script->finished() && !script->idle()) {
            script->BeforeFrame();
            if (!script->idle() && !script->finished()) runner.Step();
            if (++frames >= kMaxFrames) return false;
        }
        return true;
    }

    int lineNumber = 0;

    Engine engine;
    HeadlessRunner runner{engine};
    std::ostringstream out, err;
    HeadlessScriptInput input{runner};
    std::unique_ptr<ScriptRunner> script;
};

// A test of the game played by script lines from a fresh start: an empty settings store
// (`store`), the wall clock of a headless run and the given seed. The test puts what it needs
// into the store and the resources, then starts the game.
class ScriptedGameTest : public ::testing::Test {
  protected:
    explicit ScriptedGameTest(uint64_t seed) : seed_(seed) {}

    void SetUp() override {
        Resources::ClearOverrides();
        Random::InitState(seed_);
        auto backend = std::make_unique<MemoryBackend>();
        store = backend.get();
        Settings::Use(std::move(backend));
        WallClock::UseVirtual(*ParseLocalIso(kHeadlessDate));
    }
    void TearDown() override {
        game.reset();
        Resources::ClearOverrides();
    }

    // A new game, played through `lines` (by default its first two frames).
    void StartGame(const std::string& lines = "frame 0.016\nframe 0.016\n") {
        game = std::make_unique<ScriptedGame>();
        if (!lines.empty()) Run(lines);
    }
    // Runs script lines; the test stops on a line that failed.
    void Run(const std::string& lines) { ASSERT_TRUE(game->Run(lines)) << game->err.str(); }

    MemoryBackend* store = nullptr;
    std::unique_ptr<ScriptedGame> game;

  private:
    uint64_t seed_;
};

}  // namespace mirlobo::testing
