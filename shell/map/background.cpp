#include "shell/map/background.h"

#include <algorithm>

#include "match/level_manager.h"
#include "platform/core/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

int Background::PictureIndex(int level, int count) {
    // Computed in single precision and truncated, as levels 20 and 21 must fall on
    // different sides of the boundary.
    const int k = static_cast<int>(static_cast<float>(level) / 20.f - 0.01f);
    return std::clamp(k, 0, std::max(0, count - 1));
}

void Background::OnEnable() {
    image_ = GetComponent<SpriteRenderer>();
}

void Background::LateUpdate() {
    if (!image_) return;
    if (LevelManager::i() && !pictures.empty())
        image_->sprite =
            pictures[PictureIndex(LevelManager::i()->currentLevel, static_cast<int>(pictures.size()))];
    // Cover the camera's whole view, keeping the picture's 9:16 shape.
    Camera* cam = gameObject()->GetComponentInParent<Camera>();
    if (!cam || Screen::height() <= 0) return;
    const float h = cam->orthographicSize * 2;
    const float w = h * static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    const float scale = std::max(w / 10.8f, h / 19.2f);
    image_->size = Vec2{10.8f * scale, 19.2f * scale};
}

}  // namespace mirlobo
