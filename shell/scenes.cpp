#include "shell/scenes.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/gallery.h"

namespace mirlobo {

namespace {
constexpr int kGalleryScene = 100;
}

int StartScenes(Engine& engine, const SceneRequest& request) {
    engine.RegisterScene(kGalleryScene, "gallery", [] { Gallery::Build(); });
    if (request.gallery) {
        engine.LoadSceneNow(kGalleryScene);
        return -1;
    }
    Log::Error("nothing to show yet: use --gallery");
    return 2;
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
