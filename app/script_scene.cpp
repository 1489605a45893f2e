// Script commands of the app's life: restart, launch, wait-scene, clock, pause, resume.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "app/scenes.h"
#include "app/script_families.h"
#include "platform/core/engine.h"
#include "platform/io/wall_clock.h"
#include "shell/scenes/app_manager.h"

namespace mirlobo::script::scene {

namespace {

// The scenes a script can wait for, by the names the dump gives them.
constexpr std::string_view kSceneNames[] = {"splash", "main", "game"};

}  // namespace

bool ParseRestart(Line& l) {
    if (l.words.size() == 1) return true;
    if (l.words.size() != 2 || !ParseClockSeconds(l.words[1], l.c.clockSeconds) || l.c.clockSeconds < 0) {
        l.error = l.cmd() + " takes nothing or a number of seconds from 0 to ten years";
        return false;
    }
    return true;
}

bool ParseWaitScene(Line& l) {
    if (l.words.size() != 2 ||
        std::find(std::begin(kSceneNames), std::end(kSceneNames), l.words[1]) == std::end(kSceneNames)) {
        l.error = "wait-scene takes a scene name: splash, main or game";
        return false;
    }
    l.c.text = l.words[1];
    return true;
}

bool ParseClock(Line& l) {
    if (l.words.size() != 2 || !ParseClockSeconds(l.words[1], l.c.clockSeconds)) {
        l.error = "clock takes a number of seconds (negative moves it back), at most ten years";
        return false;
    }
    return true;
}

bool RestartStart(Run& run, const ScriptCommand& c) {
    run.Record(c);
    RelaunchApp(run.engine(), c.clockSeconds);
    return false;
}

bool LaunchStart(Run& run, const ScriptCommand& c) {
    run.Record(c);
    RelaunchApp(run.engine(), c.clockSeconds, kSplashScene);
    return false;
}

bool ClockStart(Run& run, const ScriptCommand& c) {
    run.Record(c);
    WallClock::Shift(c.clockSeconds);
    return false;
}

// A phone that switches apps takes the focus first, then pauses; coming back reverses it.
bool PauseStart(Run& run, const ScriptCommand& c) {
    run.Record(c);
    run.engine().ApplicationFocus(false);
    run.engine().ApplicationPause(true);
    return false;
}

bool ResumeStart(Run& run, const ScriptCommand& c) {
    run.Record(c);
    run.engine().ApplicationPause(false);
    run.engine().ApplicationFocus(true);
    return false;
}

bool WaitSceneStep(Run& run, const ScriptCommand& c, int) {
    // The scene is in place and its load, with the fade back from it, is over.
    const Engine& engine = run.engine();
    const AppManager* app = AppManager::i();
    if (engine.activeSceneName() == c.text && !engine.sceneLoadPending() && !(app && app->sceneLoading()))
        return false;
    if (run.Waited() > kSceneLimit) {
        run.Fail(1, "line " + std::to_string(c.line) + ": the scene \"" + c.text + "\" did not come within " +
                        Seconds(kSceneLimit) + " (the scene is \"" + engine.activeSceneName() + "\")");
        return false;
    }
    return true;
}

}  // namespace mirlobo::script::scene
