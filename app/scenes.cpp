#include "app/scenes.h"

#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "app/script_runner.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "shell/gallery.h"
#include "shell/game_scene.h"
#include "shell/sound_base.h"

namespace mirlobo {

namespace {
constexpr int kGalleryScene = 100;

}  // namespace

int StartScenes(Engine& engine, const SceneRequest& request) {
    engine.RegisterScene(kGalleryScene, "gallery", [] { Gallery::Build(); });
    engine.RegisterScene(kGameScene, "game", [] { BuildGameScene(); });
    if (request.gallery) {
        engine.LoadSceneNow(kGalleryScene);
        return -1;
    }
    CreateAudioServices();
    if (request.script && !request.level) return -1;  // the script chooses its levels
    std::string error;
    const auto level = ChooseLevel(request.level.value_or("1"), error);
    if (!level) {
        Log::Error("--level: {}", error);
        return 2;
    }
    // The game scene opens on this level at once instead of the map.
    Settings::SetInt(kOpenLevelKey, *level);
    Settings::SetInt(kOpenLevelTestKey, *level);
    engine.LoadSceneNow(kGameScene);
    return -1;
}

namespace {

// In the window the script's input joins the frame's real input.
class DirectInput : public ScriptInput {
  public:
    void Press(Vec2 p) override { Input::PointerDown(p); }
    void Move(Vec2 p) override { Input::PointerMove(p); }
    void Release(Vec2 p) override { Input::PointerUp(p); }
    void Key(KeyCode k, bool down) override { down ? Input::KeyDown(k) : Input::KeyUp(k); }
};

}  // namespace

void HeadlessScriptInput::Press(Vec2 p) {
    runner_.Press(p);
}
void HeadlessScriptInput::Move(Vec2 p) {
    runner_.Move(p);
}
void HeadlessScriptInput::Release(Vec2 p) {
    runner_.Release(p);
}
void HeadlessScriptInput::Key(KeyCode k, bool down) {
    down ? runner_.KeyDown(k) : runner_.KeyUp(k);
}

int RunSceneScript(Engine& engine, HeadlessRunner& runner, const SceneRequest& request) {
    if (!request.script) return -1;
    std::ifstream file;
    std::istream* in = &std::cin;
    if (*request.script != "-") {
        file.open(*request.script);
        if (!file) {
            Log::Error("{}: cannot read the script", *request.script);
            return 2;
        }
        in = &file;
    }
    HeadlessScriptInput input(runner);
    ScriptRunner script(engine, input, std::cout, std::cerr);
    int number = 0;
    bool ended = false;
    // Lines are read as they are needed, so a program can drive the game line by line.
    while (!script.finished()) {
        if (script.idle()) {
            std::string line;
            if (ended || !std::getline(*in, line)) {
                ended = true;
                script.Finish();
                break;
            }
            script.AddLine(line, ++number);
            continue;
        }
        script.BeforeFrame();
        if (!script.idle() && !script.finished()) runner.Step();
    }
    std::cout.flush();
    return script.status();
}

struct SceneDriver::Lines {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool ended = false;
    std::thread reader;
    std::ifstream file;
    ~Lines() {
        if (reader.joinable()) reader.detach();  // a blocked read of standard input ends with the process
    }
};

SceneDriver::SceneDriver(Engine& engine, const SceneRequest& request) : engine_(engine), request_(request) {
    if (!request.script) return;
    input_ = std::make_unique<DirectInput>();
    script_ = std::make_unique<ScriptRunner>(engine_, *input_, std::cout, std::cerr);
    lines_ = std::make_unique<Lines>();
    Lines* l = lines_.get();
    if (*request.script == "-") {
        l->reader = std::thread([l] {
            for (std::string line; std::getline(std::cin, line);) {
                std::lock_guard<std::mutex> lock(l->mutex);
                l->lines.push_back(line);
            }
            std::lock_guard<std::mutex> lock(l->mutex);
            l->ended = true;
        });
    } else {
        std::ifstream f(*request.script);
        if (!f) {
            Log::Error("{}: cannot read the script", *request.script);
            finished_ = true;
            status_ = 2;
            return;
        }
        for (std::string line; std::getline(f, line);) l->lines.push_back(line);
        l->ended = true;
    }
}

SceneDriver::~SceneDriver() = default;

void SceneDriver::BeforeFrame() {
    if (!script_ || finished_) return;
    // The script advances by one step per frame: a line that starts here has had this
    // frame's step already, so a tap's press and release (or a key's down and up) never
    // share a frame.
    bool stepped = false;
    {
        std::lock_guard<std::mutex> lock(lines_->mutex);
        while (!lines_->lines.empty() && script_->idle()) {
            script_->AddLine(lines_->lines.front(), ++number_);
            lines_->lines.pop_front();
            script_->BeforeFrame();
            stepped = true;
        }
        if (lines_->ended && lines_->lines.empty() && script_->idle()) script_->Finish();
    }
    if (!stepped) script_->BeforeFrame();
    if (script_->finished()) {
        finished_ = true;
        status_ = script_->status();
    }
}

}  // namespace mirlobo
