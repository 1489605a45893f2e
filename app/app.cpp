#include "app/app.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/perf_stats.h"
#include "app/recorder.h"
#include "app/scenes.h"
#include "match/level_print.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wav.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/language_table.h"
#include "platform/io/paths.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/render_system.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_desktop.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_locale.h"
#include "platform/sdl/sdl_window.h"
#include "platform/services/desktop.h"
#include "shell/ads/house_ads.h"

namespace mirlobo {

namespace {

LogLevel ParseLevel(const std::string& s) {
    if (s == "debug") return LogLevel::Debug;
    if (s == "warning") return LogLevel::Warning;
    if (s == "error") return LogLevel::Error;
    return LogLevel::Info;
}

// The settings store: the data folder's database, or memory when it cannot be used.
void OpenSettings(bool headless, const AppOptions& o) {
    // Headless runs (tests, scripts, the bot) leave the player's data alone unless a data
    // folder is named.
    // The services' files (analytics, shares) go to the same folder, or nowhere.
    SetServicesDataDir(std::nullopt);
    if (headless && !o.dataDir) {
        Settings::Use(std::make_unique<MemoryBackend>());
        return;
    }
    if (!EnsureDataDir()) {
        Log::Warning("progress will not be saved this run");
        Settings::Use(std::make_unique<MemoryBackend>());
        return;
    }
    Settings::Use(OpenSqliteBackend(SettingsFilePath().string()));
    SetServicesDataDir(DataDir());
}

SceneRequest MakeRequest(const AppOptions& o, Recorder* recorder) {
    SceneRequest r;
    r.gallery = o.gallery;
    r.level = o.level;
    r.edit = o.edit;
    r.script = o.script;
    r.headless = o.headless;
    r.dev = o.dev;
    r.realWallClock = o.dataDir.has_value();
    r.recorder = recorder;
    r.language = o.language;
    return r;
}

// The --record file and its recorder, started once the engine and the screen exist.
struct Recording {
    std::ofstream file;
    std::unique_ptr<Recorder> recorder;

    // False (with a log line) when the file cannot be written.
    bool Start(const AppOptions& o, Engine& engine, unsigned long long seed) {
        if (!o.record) return true;
        // Opening the recording empties it: it must not be the script about to be read.
        std::error_code ec;
        if (o.script && *o.script != "-" && std::filesystem::equivalent(*o.record, *o.script, ec)) {
            Log::Error("--record: {} is the script being played", *o.record);
            return false;
        }
        file.open(*o.record, std::ios::out | std::ios::trunc);
        if (!file) {
            Log::Error("{}: cannot write the recording", *o.record);
            return false;
        }
        recorder = std::make_unique<Recorder>(engine, file, seed);
        return true;
    }
    ~Recording() {
        recorder.reset();  // writes the last lines
        if (file.is_open() && !file.flush()) Log::Error("the recording could not be written whole");
    }
};

// The --audio-dump file: the headless run's mix, written as it is rendered, and one line of
// its levels at the end.
struct AudioDump : MixSink {
    WavFileWriter wav;
    MixMeter meter{this};
    RecordingAudioDevice* device = nullptr;

    void Write(const int16_t* stereo, size_t frames) override { wav.Write(stereo, 2 * frames); }
    // False (with a log line) when the file cannot be written.
    bool Start(const AppOptions& o, RecordingAudioDevice& d) {
        if (!o.audioDump) return true;
        if (!wav.Open(*o.audioDump, 2, kMixRate)) return false;
        device = &d;
        device->StartMixing(meter);
        return true;
    }
    // False when the file could not be written whole.
    bool Finish(const AppOptions& o) {
        if (!device) return true;
        device->FinishMixing();
        const bool ok = wav.Close();
        if (ok) Log::Info("audio dump: {}: {}", *o.audioDump, DescribeMix(meter, *device->mixer()));
        device = nullptr;
        return ok;
    }
};

// What a run needs before its first scene: the store, the desktop's language, the house
// adverts' settings.
void PrepareRun(const AppOptions& o) {
    OpenSettings(o.headless, o);
    // The desktop's language picks the first language of a player's first start; a headless
    // run without a data folder leaves it out, so that a script plays the same on any desktop.
    if (!o.headless || o.dataDir) SetSystemLanguageSource(DesktopLocale);
    // The house adverts read their settings from the data folder, except in a headless run
    // without one (which leaves the player's data alone).
    if (!o.headless || o.dataDir) HouseAdsConfig() = ReadHouseAdsSettings(DataDir() / kHouseAdsFile);
}

// The log file of the run: --log-file's, else for a run with a window the one in the state
// folder. Headless runs (tests, scripts, the bot) write none unless asked, so that they leave
// the player's files alone.
void OpenLogFile(const AppOptions& o, const std::vector<std::string>& args) {
#ifdef __EMSCRIPTEN__
    // The page's console has the log; its file system is the page's memory.
    if (!o.logFile) return;
#endif
    std::filesystem::path file;
    if (o.logFile)
        file = *o.logFile == "none" ? std::filesystem::path() : std::filesystem::path(*o.logFile);
    else if (!o.headless)
        file = DefaultLogFile();
    if (file.empty()) return;
    std::string command = "mirlobo";
    for (const std::string& a : args) command += " " + a;
    std::string why;
    std::string version = VersionText();  // "mirlobo VERSION\n"
    if (!version.empty() && version.back() == '\n') version.pop_back();
    if (!Log::OpenFile(file, fmt::format("[info] {}: {}", version, command), why))
        Log::Warning("log file {}: cannot write it ({}); the log goes to standard error only", file.string(),
                     why);
}

int RunHeadless(const AppOptions& o, unsigned long long seed) {
    PrepareRun(o);
    Engine engine;
    HeadlessRunner runner(engine, o.windowW, o.windowH);
    Recording recording;
    if (!recording.Start(o, engine, seed)) return 2;
    AudioDump dump;
    if (!dump.Start(o, runner.audio())) return 2;
    std::unique_ptr<OffscreenTarget> target;
    if (o.screenshot) {
        target = std::make_unique<OffscreenTarget>(o.windowW, o.windowH);
        if (!target->ok()) {
            Log::Error("cannot render offscreen for the screenshot");
            return 1;
        }
        RenderSystem::SetDevice(&target->device());
    }
    RenderSystem::Install(engine);
    const SceneRequest request = MakeRequest(o, recording.recorder.get());
    int status = StartScenes(engine, request);
    if (status >= 0) {
        RenderSystem::SetDevice(nullptr);
        if (!dump.Finish(o) && status == 0) status = 1;
        return status;
    }
    // Headless frames are virtual and shown nowhere, but they are run: each one is counted
    // when its drawing (if any) is done. Nothing waits between them, so a frame's work is all
    // the time since the frame before (the script's steps between frames with it).
    PerfStats stats(true);
    stats.SetRenderer("headless");
    Engine::SystemId statsSystem = 0;
    if (o.stats)
        statsSystem = engine.AddSystem(
            SystemPhase::Render, [&stats, last = PerfStats::Clock::now()]() mutable {
                const auto now = PerfStats::Clock::now();
                stats.Frame(false, now, std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
            });
    status = RunSceneScript(engine, runner, request);
    if (status < 0) {
        // Without a script: run the asked-for time (or one second) and stop.
        runner.RunFor(o.screenshot ? o.screenshotAfter : 1.0f);
        status = 0;
    }
    if (statsSystem) engine.RemoveSystem(statsSystem);
    if (target) {
        // Pictures still being made in the background are waited for, then drawn.
        target->device().pictures().Finish();
        RenderSystem::RenderFrame();
        if (!SavePng(target->surface(), *o.screenshot)) status = 1;
    }
    QuitApp(engine);
    RenderSystem::SetDevice(nullptr);
    if (o.stats && !stats.Write(*o.stats) && status == 0) status = 1;
    if (!dump.Finish(o) && status == 0) status = 1;
    return status;
}

// Milliseconds since the process started, for the start-up log (counted as --stats counts
// first_frame_ms).
double SinceStart() {
    return std::chrono::duration<double, std::milli>(PerfStats::Clock::now() - PerfStats::ProgramStart())
        .count();
}

int RunWindow(const AppOptions& o, unsigned long long seed) {
    SdlWindow window;
    WindowOptions wo;
    wo.width = o.windowW;
    wo.height = o.windowH;
    wo.fitDisplay = !o.windowGiven;
    wo.fullscreen = o.fullscreen;
    wo.software = o.software;
    // The window first: without a display the run ends here, with the one line that says so.
    if (!window.Open(wo)) return 1;
    Log::Debug("start-up: window open after {:.0f} ms", SinceStart());
    PrepareRun(o);
    auto audio = OpenSdlAudio();
    Log::Debug("start-up: audio open after {:.0f} ms", SinceStart());
    Audio::SetDevice(audio.get());
    Engine engine;
    Recording recording;
    if (!recording.Start(o, engine, seed)) {
        Audio::SetDevice(nullptr);
        return 2;
    }
    SdlRenderDevice device(window.renderer());
    window.SetDevice(&device);
    PerfStats stats;
    if (o.stats) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(window.renderer(), &info) == 0 && info.name) stats.SetRenderer(info.name);
        window.SetFrameObserver([&stats](bool presented, double work) {
            stats.Frame(presented, PerfStats::Clock::now(), work * 1000);
        });
    }
    SetDesktopServices(std::make_unique<SdlDesktop>(window.renderer()));
    RenderSystem::SetDevice(&device);
    RenderSystem::Install(engine);
    const SceneRequest request = MakeRequest(o, recording.recorder.get());
    int status = StartScenes(engine, request);
    Log::Debug("start-up: first scene built after {:.0f} ms", SinceStart());
    if (status >= 0) {
        SetDesktopServices(nullptr);
        RenderSystem::SetDevice(nullptr);
        Audio::SetDevice(nullptr);
        return status;
    }
    SceneDriver driver(engine, request);
    bool shotTaken = false;
    window.Run(
        engine,
        [&](float& seconds) {
            driver.BeforeFrame();
            if (auto given = driver.frameSeconds()) seconds = *given;
        },
        [&] {
            if (engine.frame() == 1) Log::Debug("start-up: first frame drawn after {:.0f} ms", SinceStart());
            if (o.screenshot && !shotTaken && Time::realtimeSinceStartup() >= o.screenshotAfter) {
                shotTaken = true;
                if (!SavePng(window.renderer(), *o.screenshot)) {
                    status = 1;
                } else {
                    Log::Info("screenshot written to {}", *o.screenshot);
                    status = 0;
                }
                // The picture is what the run was for: it ends here, so a shell script that
                // asks for one gets its status instead of a window that stays open.
                engine.RequestQuit();
            }
            if (driver.finished()) engine.RequestQuit();
        });
    QuitApp(engine);  // the window has sent the quit lifecycle already; this commits the store
    if (status < 0) status = driver.exitStatus();
    if (o.stats && !stats.Write(*o.stats) && status <= 0) status = 1;
    SetDesktopServices(nullptr);
    RenderSystem::SetDevice(nullptr);
    Audio::SetDevice(nullptr);
    return status < 0 ? 0 : status;
}

}  // namespace

int RunApp(const AppOptions& o, const std::vector<std::string>& args) {
    Log::SetMinLevel(ParseLevel(o.logLevel));
    if (o.assets) Resources::SetAssetRoot(*o.assets);
    if (o.dataDir) SetDataDirOverride(*o.dataDir);
    const unsigned long long seed = o.seed ? *o.seed
                                           : static_cast<unsigned long long>(
                                                 std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    if (o.printLevel) return PrintLevel(*o.printLevel);
    OpenLogFile(o, args);
    // Without its assets the game would show placeholder pictures and no texts: it stops, with
    // one line that names the folder.
    if (std::string why; !Resources::CheckAssetRoot(why)) {
        Log::Error("{} (--assets names another)", why);
        Log::CloseFile();
        return 1;
    }
    const int status = o.headless ? RunHeadless(o, seed) : RunWindow(o, seed);
    Log::CloseFile();
    return status;
}

}  // namespace mirlobo
