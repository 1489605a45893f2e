#include "app/scenes.h"

#include <charconv>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "app/level_choice.h"
#include "app/level_estimator.h"
#include "app/recorder.h"
#include "app/script_runner.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/web/page_script.h"
#include "progress/init_script.h"
#include "shell/ads/ad_manager.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/language_manager.h"
#include "shell/scenes/app_manager.h"
#include "shell/scenes/gallery.h"
#include "shell/scenes/game_scene.h"
#include "shell/scenes/main_menu.h"
#include "shell/scenes/splash.h"
#include "shell/share/share.h"

namespace mirlobo {

namespace {
constexpr int kGalleryScene = 100;
constexpr int kEmptyScene = 101;  // nothing: the scene between a quit and the next launch

bool IsLevelNumber(const std::string& s) {
    int n = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// The longest script line; a longer one (standard input fed from /dev/zero) would be read
// until memory runs out.
constexpr size_t kMaxScriptLine = 64 * 1024;

// One line of a script without its line feed; false at the end of the input, and false with
// tooLong set for a line longer than kMaxScriptLine (reading stops there).
bool ReadScriptLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        if (c == '\n') return true;
        if (line.size() >= kMaxScriptLine) {
            tooLong = true;
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

std::string TooLong(int number) {
    return "line " + std::to_string(number) + ": longer than " + std::to_string(kMaxScriptLine) + " bytes";
}

}  // namespace

int StartScenes(Engine& engine, const SceneRequest& request) {
    engine.RegisterScene(kGalleryScene, "gallery", [] { Gallery::Build(); });
    engine.RegisterScene(kEmptyScene, "empty", [] {});
    engine.RegisterScene(kSplashScene, "splash", [] { BuildSplashScene(); });
    engine.RegisterScene(kMainScene, "main", [] { BuildMainScene(); });
    GameSceneOptions options;
    options.developerShortcuts = request.dev;
    options.edit = request.edit;
    options.estimator = [] { return MakeLevelEstimator(); };
    engine.RegisterScene(kGameScene, "game", [options] { BuildGameScene(options); });
    if (request.gallery) {
        engine.LoadSceneNow(kGalleryScene);
        return -1;
    }
    // The services that live for the whole run, before the first scene.
    CreateLanguageManager(request.language);
    CreateAudioServices();
    CreateAppManager();
    CreateAdServices();
    CreateShare();
    if (request.headless && !request.realWallClock && !WallClock::IsVirtual())
        if (auto start = ParseLocalIso(kHeadlessDate)) WallClock::UseVirtual(*start);
    if (!request.level) {
        // A player's launch opens on the splash; a script starts on the level map and
        // chooses its levels from there (`launch` plays a player's launch).
        engine.LoadSceneNow(request.script || request.edit ? kGameScene : kSplashScene);
        return -1;
    }
    std::string error;
    const std::string which = *request.level;
    auto level = ChooseLevel(which, error);
    if (!level) {
        Log::Error("--level: {}", error);
        // A level file that cannot be read is shown in the game like one that cannot be
        // parsed, so that a player who started the game from a launcher sees why.
        if (IsLevelNumber(which)) return 2;
        level = UseUnreadableLevelFile(which);
    }
    // The game scene opens on this level at once instead of the map.
    Settings::SetInt(kOpenLevelKey, *level);
    Settings::SetInt(kOpenLevelTestKey, *level);
    engine.LoadSceneNow(kGameScene);
    if (request.recorder) request.recorder->LevelOpened(which);
    return -1;
}

void QuitApp(Engine& engine) {
    engine.ApplicationQuit();
    Settings::Save();
}

void RelaunchApp(Engine& engine, double seconds, int scene) {
    QuitApp(engine);
    engine.ResetApplicationQuit();
    // The old scene goes first (its components' last writes land in the store), then the
    // balances are forgotten, as a process that ends forgets them.
    engine.LoadSceneNow(kEmptyScene);
    Settings::Save();
    WallClock::Shift(seconds);
    InitScript::Statics() = {};
    LevelManager::ResetScore();
    // A new process has no fade, load or delayed call left over from the old one.
    if (AppManager* app = AppManager::i()) app->ResetForLaunch();
    if (AdManager* ads = AdManager::i()) ads->ResetForLaunch();
    if (SoundBase* sound = SoundBase::i()) sound->ResetForLaunch();
    if (MusicBase* music = MusicBase::i()) music->ResetForLaunch();
    Tweens::KillAll();
    Time::timeScale() = 1;
    engine.LoadSceneNow(scene);
}

namespace {

// In the window the script's input joins the frame's real input.
class DirectInput : public ScriptInput {
  public:
    void Press(Vec2 p, int finger) override { Input::PointerDown(p, finger); }
    void Move(Vec2 p, int finger) override { Input::PointerMove(p, finger); }
    void Release(Vec2 p, int finger) override { Input::PointerUp(p, finger); }
    void Key(KeyCode k, bool down) override { down ? Input::KeyDown(k) : Input::KeyUp(k); }
    void Stick(Vec2 p) override { Input::SetStick(p); }
    // The window keeps the size it has: touches recorded on another screen land elsewhere.
    void Resize(int width, int height) override {
        if (width != Screen::width() || height != Screen::height())
            Log::Warning("the script was recorded on a {}x{} screen, the window is {}x{}", width, height,
                         Screen::width(), Screen::height());
    }
};

}  // namespace

void HeadlessScriptInput::Press(Vec2 p, int finger) {
    runner_.Press(p, finger);
}
void HeadlessScriptInput::Move(Vec2 p, int finger) {
    runner_.Move(p, finger);
}
void HeadlessScriptInput::Release(Vec2 p, int finger) {
    runner_.Release(p, finger);
}
void HeadlessScriptInput::Key(KeyCode k, bool down) {
    down ? runner_.KeyDown(k) : runner_.KeyUp(k);
}
void HeadlessScriptInput::Stick(Vec2 p) {
    runner_.Stick(p);
}
void HeadlessScriptInput::Resize(int width, int height) {
    Screen::width() = width;
    Screen::height() = height;
}

void RunScriptFrame(const ScriptRunner& script, HeadlessRunner& runner) {
    if (auto seconds = script.frameSeconds())
        runner.StepFrame(*seconds);
    else
        runner.Step();
}

namespace {

// `--script -` in the browser: the page's function gives the lines, one a call, and gets
// back what each printed; the frames run headless as they do for standard input.
int ServeScriptToPage(Engine& engine, HeadlessRunner& runner, const SceneRequest& request) {
    struct Page {
        std::ostringstream out;
        HeadlessScriptInput input;
        ScriptRunner script;
        int number = 0;
        Page(Engine& e, HeadlessRunner& r) : input(r), script(e, input, out, std::cerr) {}
    };
    auto page = std::make_shared<Page>(engine, runner);
    page->script.SetRecorder(request.recorder);
    ServePageScript([page, &runner](const std::string& line) {
        page->out.str("");
        if (page->script.finished()) return std::string();
        if (line.size() > kMaxScriptLine) {
            std::cerr << TooLong(page->number + 1) << std::endl;
            return std::string();
        }
        page->script.AddLine(line, ++page->number);
        while (!page->script.idle() && !page->script.finished()) {
            page->script.BeforeFrame();
            if (!page->script.idle() && !page->script.finished()) RunScriptFrame(page->script, runner);
        }
        return page->out.str();
    });
    return -1;  // natively there is no page: nothing was played
}

}  // namespace

int RunSceneScript(Engine& engine, HeadlessRunner& runner, const SceneRequest& request) {
    if (!request.script) return -1;
    if (*request.script == "-" && PageScriptAvailable()) return ServeScriptToPage(engine, runner, request);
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
    script.SetRecorder(request.recorder);
    int number = 0;
    bool ended = false;
    // Lines are read as they are needed, so a program can drive the game line by line.
    while (!script.finished()) {
        if (script.idle()) {
            std::string line;
            bool tooLong = false;
            if (ended || !ReadScriptLine(*in, line, tooLong)) {
                if (tooLong) {
                    std::cerr << TooLong(number + 1) << std::endl;
                    return 2;
                }
                ended = true;
                script.Finish();
                break;
            }
            script.AddLine(line, ++number);
            continue;
        }
        script.BeforeFrame();
        if (!script.idle() && !script.finished()) RunScriptFrame(script, runner);
    }
    std::cout.flush();
    return script.status();
}

struct SceneDriver::Lines {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool ended = false;
    bool tooLong = false;  // reading ended at a line longer than kMaxScriptLine
    std::thread reader;
    std::ifstream file;  // a script file, read a line at a time as the script needs one
    ~Lines() {
        if (reader.joinable()) reader.detach();  // a blocked read of standard input ends with the process
    }
    // The next line, when one has come (call with the mutex held): from the file, else from
    // what the reader of standard input or the page has queued.
    bool Next(std::string& line) {
        if (file.is_open()) {
            if (ended) return false;
            if (ReadScriptLine(file, line, tooLong)) return true;
            ended = true;
            return false;
        }
        if (lines.empty()) return false;
        line = std::move(lines.front());
        lines.pop_front();
        return true;
    }
};

SceneDriver::SceneDriver(Engine& engine, const SceneRequest& request) : engine_(engine), request_(request) {
    if (!request.script) return;
    input_ = std::make_unique<DirectInput>();
    script_ = std::make_unique<ScriptRunner>(engine_, *input_, std::cout, std::cerr);
    script_->SetRecorder(request.recorder);
    lines_ = std::make_unique<Lines>();
    Lines* l = lines_.get();
    if (*request.script == "-" && PageScriptAvailable()) {
        // In the browser the page's function gives the lines (no threads there); what they
        // print goes to the page's console as the frames run them.
        SetPageScriptHandler([l](const std::string& line) {
            std::lock_guard<std::mutex> lock(l->mutex);
            l->lines.push_back(line);
            return std::string();
        });
    } else if (*request.script == "-") {
        l->reader = std::thread([l] {
            std::string line;
            bool tooLong = false;
            while (ReadScriptLine(std::cin, line, tooLong)) {
                std::lock_guard<std::mutex> lock(l->mutex);
                l->lines.push_back(line);
            }
            std::lock_guard<std::mutex> lock(l->mutex);
            l->tooLong = tooLong;
            l->ended = true;
        });
    } else {
        // Read as the script goes rather than whole, so a recording of any length plays.
        l->file.open(*request.script);
        if (!l->file) {
            Log::Error("{}: cannot read the script", *request.script);
            finished_ = true;
            status_ = 2;
            return;
        }
    }
}

SceneDriver::~SceneDriver() = default;

std::optional<float> SceneDriver::frameSeconds() const {
    return script_ && !finished_ ? script_->frameSeconds() : std::nullopt;
}

void SceneDriver::BeforeFrame() {
    if (!script_ || finished_) return;
    // The script advances once per frame, as it does headless: the command under way takes
    // this frame or ends, then lines are fed while the script has nothing to do, and the
    // first command that needs frames takes this one. A command that ends here leaves the
    // frame to the lines after it (fed only in the next frame, every `frame` line of a
    // replayed recording was followed by a frame of the window's own length, so the replay
    // ran other frames than the recording and than its replay headless).
    script_->BeforeFrame();
    {
        std::lock_guard<std::mutex> lock(lines_->mutex);
        for (std::string line; script_->idle() && lines_->Next(line);) {
            script_->AddLine(line, ++number_);
            script_->BeforeFrame();
        }
        if (lines_->ended && lines_->lines.empty() && script_->idle()) {
            if (lines_->tooLong) {
                std::cerr << TooLong(number_ + 1) << std::endl;
                finished_ = true;
                status_ = 2;
                return;
            }
            script_->Finish();
        }
    }
    if (script_->finished()) {
        finished_ = true;
        status_ = script_->status();
    }
}

}  // namespace mirlobo
