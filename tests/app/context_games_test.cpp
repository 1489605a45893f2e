// Games in contexts of their own: two headless games on two threads play as each plays alone,
// and a destroyed game leaves nothing behind for the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/scenes.h"
#include "app/script_runner.h"
#include "match/level_manager.h"
#include "platform/anim/tween.h"
#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "progress/init_script.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/game_manager.h"

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

struct Game {
    std::string script;
    uint64_t seed = 0;
};

struct Played {
    int status = -1;
    std::string out;  // the dump lines
    int frames = 0;
    bool hadBoard = false;  // LevelManager::i() was set while the game ran
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

// Plays a scenario headless in the current context, as `mirlobo --headless --script` does.
Played PlayHere(const Game& g) {
    Settings::Use(std::make_unique<MemoryBackend>());
    Random::InitState(g.seed);
    Played p;
    Engine engine;
    HeadlessRunner runner(engine);
    SceneRequest request;
    request.headless = true;
    request.script = "unused";
    StartScenes(engine, request);
    std::ostringstream out, err;
    HeadlessScriptInput input(runner);
    ScriptRunner script(engine, input, out, err);
    std::istringstream lines(Replace(g.script, "@FIXTURES@", MIRLOBO_FIXTURES));
    int n = 0;
    for (std::string line; std::getline(lines, line);) script.AddLine(line, ++n);
    while (!script.finished() && !script.idle() && p.frames < 200000) {
        script.BeforeFrame();
        if (!script.idle() && !script.finished()) runner.Step();
        ++p.frames;
        p.hadBoard = p.hadBoard || LevelManager::i() != nullptr;
    }
    script.Finish();
    p.status = script.status();
    p.out = out.str() + err.str();
    return p;
}

// The same in a context made for it and destroyed afterwards.
Played PlayInOwnContext(const Game& g) {
    Context context;
    ContextScope scope(context);
    return PlayHere(g);
}

// A few moves on a board filled at random: the dumps depend on the seed.
const char* kRandomBoard =
    "level @FIXTURES@/levels/plain_5x5.txt\n"
    "dump\n"
    "drag 0,0 1,0 2,0\nsettle\ndump\n"
    "drag 0,1 1,1 2,2 3,3\nsettle\ndump\n"
    "drag 4,4 3,4 2,4\nsettle\nwait 1.5\ndump\n"
    "drag 0,4 1,3 2,3\nsettle\ndump\n";

// A fixture scenario with a dump after every settled move and at its end.
std::string WithDumps(const std::string& file) {
    std::ifstream f(fs::path(MIRLOBO_FIXTURES) / "scripts" / file);
    std::string text, line;
    while (std::getline(f, line)) {
        text += line + "\n";
        if (line.rfind("settle", 0) == 0) text += "dump\n";
    }
    return text + "dump\n";
}

std::vector<Game> Games() {
    return {{kRandomBoard, 1},
            {kRandomBoard, 77},
            {WithDumps("cage_breaks.script"), 5},
            {WithDumps("bonus_with_caged_stripe.script"), 9}};
}

TEST(ContextGamesTest, GamesOnThreadsPlayAsEachPlaysAloneOnTheMainThread) {
    const std::vector<Game> games = Games();
    std::vector<Played> alone;
    for (const Game& g : games) alone.push_back(PlayInOwnContext(g));
    for (size_t k = 0; k < games.size(); ++k) {
        ASSERT_EQ(alone[k].status, 0) << alone[k].out;
        ASSERT_NE(alone[k].out.find("{"), std::string::npos) << "game " << k << " dumped nothing";
        EXPECT_TRUE(alone[k].hadBoard);
    }
    // The seed matters, so equal dumps below are not a coincidence of equal games.
    ASSERT_NE(alone[0].out, alone[1].out);

    // Two games at a time, on two threads, then all of them at once.
    for (const std::vector<size_t>& group : std::vector<std::vector<size_t>>{{0, 1}, {2, 3}, {0, 1, 2, 3}}) {
        std::vector<Played> together(group.size());
        std::vector<std::thread> threads;
        for (size_t t = 0; t < group.size(); ++t)
            threads.emplace_back([&, t] { together[t] = PlayInOwnContext(games[group[t]]); });
        for (std::thread& th : threads) th.join();
        for (size_t t = 0; t < group.size(); ++t) {
            const size_t k = group[t];
            EXPECT_EQ(together[t].status, alone[k].status) << "game " << k;
            EXPECT_EQ(together[t].frames, alone[k].frames) << "game " << k;
            EXPECT_EQ(together[t].out, alone[k].out) << "game " << k;
        }
    }
}

TEST(ContextGamesTest, AGameDestroyedLeavesNothingForTheNextContext) {
    {
        Context context;
        ContextScope scope(context);
        Settings::Use(std::make_unique<MemoryBackend>());
        Engine engine;
        HeadlessRunner runner(engine);
        SceneRequest request;
        request.headless = true;
        request.script = "unused";
        StartScenes(engine, request);
        std::ostringstream out, err;
        HeadlessScriptInput input(runner);
        ScriptRunner script(engine, input, out, err);
        script.AddLine("level " MIRLOBO_FIXTURES "/levels/plain_5x5.txt", 1);
        while (!script.finished() && !script.idle()) {
            script.BeforeFrame();
            if (!script.idle() && !script.finished()) runner.Step();
        }
        // The game left state behind in its context: a board, a score, time, tweens.
        ASSERT_NE(LevelManager::i(), nullptr);
        LevelManager::Statics().Score = 120;
        InitScript::lifes() = 2;
        Time::timeScale() = 0;
        Tweens::DelayedCall(100, [] {});
        ASSERT_GT(Tweens::ActiveCount(), 0);
        ASSERT_GT(Time::time(), 0);
        // The end of the block destroys the engine, then the context.
    }
    Context next;
    ContextScope scope(next);
    EXPECT_EQ(LevelManager::i(), nullptr);
    EXPECT_EQ(LevelManager::Score(), 0);
    EXPECT_EQ(InitScript::Instance(), nullptr);
    EXPECT_EQ(InitScript::lifes(), 0);
    EXPECT_EQ(GameManager::i(), nullptr);
    EXPECT_EQ(SoundBase::i(), nullptr);
    EXPECT_EQ(Engine::Instance(), nullptr);
    EXPECT_EQ(Time::time(), 0);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
