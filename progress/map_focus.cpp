/*
 * Keeps a level number, looks up its marker on the map and has the map camera glide there. Steps
 * and pages both pass a wanted number to Go, which clamps it, stores it and calls Follow. The
 * marker is looked up afresh from number_ on each call, so no marker pointer is kept that could
 * outlive its object.
 */
#include "progress/map_focus.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "progress/levels_map.h"
#include "progress/map_camera.h"

namespace mirlobo {

namespace {
LevelsMap* Map() {
    // A map that exists but is inactive counts as none, so marker() is then null and number() 0.
    LevelsMap* map = LevelsMap::instance();
    return map && map->isActiveAndEnabled() ? map : nullptr;
}
}  // namespace

MapLevel* MapFocus::marker() const {
    LevelsMap* map = Map();
    if (!map) return nullptr;
    if (number_ > 0) return map->GetLevel(number_);
    return map->CharacterLevel.get();
}

int MapFocus::number() const {
    const MapLevel* m = marker();
    return m ? m->Number : 0;
}

bool MapFocus::FocusAvailable() const {
    if (!isActiveAndEnabled() || !LevelsMap::GetIsClickEnabled() || !marker()) return false;
    const Vec2 middle{static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2};
    return RaycastUI(middle) == nullptr;
}

Rect MapFocus::FocusRect() const {
    const MapLevel* m = marker();
    const Camera* cam = Camera::main();
    if (!m || !cam || Screen::height() <= 0) return {};
    const Vec3 at = cam->WorldToScreenPoint(m->transform().position());
    float radius = 0.5f;
    if (const auto* c = m->GetComponent<CircleCollider2D>()) radius = c->radius;
    const Vec3 s = m->transform().lossyScale();
    radius *= std::max(s.x, s.y);
    // The view is 2 * orthographicSize world units high: at size 5 on a 1000 pixel high screen, a
    // radius of 0.5 becomes 50 pixels.
    const float px = radius * static_cast<float>(Screen::height()) / (2 * cam->orthographicSize);
    return {at.x - px, at.y - px, 2 * px, 2 * px};
}

bool MapFocus::FocusStep(Step step) {
    // Up the path is on to the next level; the sides belong to the buttons there.
    if (step.y == 0) return false;
    const int from = number();
    Go(from + step.y);
    // At either end of the path Go clamps back to the same number, so the step reports false.
    return number() != from;
}

bool MapFocus::FocusPage(int pages) {
    Go(number() + pages * kPageLevels);
    return true;
}

void MapFocus::FocusConfirm() {
    // As a tap: the marker is pressed and released over itself.
    if (MapLevel* m = marker()) {
        m->OnPointerDown();
        m->OnPointerUp();
    }
}

void MapFocus::OnFocusChanged(bool focused, bool shown) {
    if (focused && shown) Follow();
}

void MapFocus::Go(int n) {
    LevelsMap* map = Map();
    if (!map) return;
    const std::vector<MapLevel*> levels = map->GetMapLevels();
    if (levels.empty()) return;
    // Relies on GetMapLevels() being sorted by Number; clamp needs its lower bound not above the
    // upper.
    n = std::clamp(n, levels.front()->Number, levels.back()->Number);
    // A number without a marker leaves the focus where it was.
    if (map->GetLevel(n)) number_ = n;
    Follow();
}

void MapFocus::Follow() const {
    LevelsMap* map = Map();
    const MapLevel* m = marker();
    if (map && m && map->MapCamera) map->MapCamera->GlideTo(m->transform().position().xy());
}

void MapFocus::OnEnable() {
    number_ = 0;
    Focus::AddRegion(this);
}

void MapFocus::OnDisable() {
    Focus::RemoveRegion(this);
}

}  // namespace mirlobo
