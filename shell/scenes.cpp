/*
 * Registers the gallery and the game scene and loads the one the request asks for. For the game,
 * the level argument is first turned into a number and left in the settings. StartScenes returns
 * -1 once a scene is loaded and 2 when the level cannot be used.
 */
#include "shell/scenes.h"

#include <charconv>
#include <string>

#include "board/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "shell/gallery.h"
#include "shell/game_scene.h"
#include "shell/sound_base.h"

namespace mirlobo {

namespace {
constexpr int kGalleryScene = 100;

std::optional<int> LevelNumber(std::string_view s) {
    int n = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be a number of at least 1: "12" passes, while "12a", "0" and an empty
    // text do not.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || n < 1) return std::nullopt;
    return n;
}

// The level the command line asks for: "Levels/N", or a level text file played as level
// kCustomLevel (its text replaces that resource for this run only).
constexpr int kCustomLevel = 9999;
std::optional<int> ChooseLevel(const std::string& which) {
    if (auto n = LevelNumber(which)) return n;
    // Numbers are already dealt with, so what is left must look like a path: "my.txt" is read as a
    // file, "abc" is refused.
    if (which.find('/') == std::string::npos && !which.ends_with(".txt")) {
        Log::Error("--level needs a level number or the path of a level text, not \"{}\"", which);
        return std::nullopt;
    }
    auto text = Resources::ReadFile(which);
    if (!text) {
        Log::Error("{}: cannot read the level text", which);
        return std::nullopt;
    }
    Resources::OverrideText(LevelManager::LevelResource(kCustomLevel), *text);
    return kCustomLevel;
}
}  // namespace

int StartScenes(Engine& engine, const SceneRequest& request) {
    engine.RegisterScene(kGalleryScene, "gallery", [] { Gallery::Build(); });
    engine.RegisterScene(kGameScene, "game", [] { BuildGameScene(); });
    if (request.gallery) {
        engine.LoadSceneNow(kGalleryScene);
        return -1;
    }
    // Reached only on the way to the game; the gallery has returned by now and runs without this
    // call.
    CreateAudioServices();
    const std::string which = request.level.value_or("1");
    const auto level = ChooseLevel(which);
    if (!level) return 2;
    // The game scene opens on this level at once instead of the map.
    Settings::SetInt("OpenLevel", *level);
    // Both settings are written before the load below, so they are in place when the game scene is
    // built.
    Settings::SetInt("OpenLevelTest", *level);
    engine.LoadSceneNow(kGameScene);
    return -1;
}

int RunSceneScript(Engine&, HeadlessRunner&, const SceneRequest& request) {
    if (!request.script) return -1;
    Log::Error("scenario scripts are not available yet");
    return 2;
}

SceneDriver::SceneDriver(Engine& engine, const SceneRequest& request) : engine_(engine), request_(request) {}
SceneDriver::~SceneDriver() = default;
void SceneDriver::BeforeFrame() {}

}  // namespace mirlobo
