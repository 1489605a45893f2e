/*
 * Converts between world units, y-up screen pixels and y-down output pixels for a view centred on
 * the camera's position. Cameras list themselves per context from construction to destruction, so
 * the list also holds disabled ones, which main() skips. The conversions share PixelsPerUnit and
 * ignore the camera's rotation.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/context.h"
#include "platform/core/input.h"

namespace mirlobo {

namespace {
struct Cameras {
    std::vector<Camera*> all;
};
}  // namespace

std::vector<Camera*>& Camera::all_() {
    return Context::Current().Get<Cameras>().all;
}

Camera::Camera() {
    all_().push_back(this);
}
Camera::~Camera() {
    std::erase(all_(), this);
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : all_()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

// Half height 5 on 1000 pixels gives 100 pixels per unit. The fallback of 1 keeps the conversions
// from dividing by zero.
float Camera::PixelsPerUnit(int h) const {
    return orthographicSize > 0 ? static_cast<float>(h) / (2 * orthographicSize) : 1.f;
}
float Camera::pixelsPerUnit() const {
    return PixelsPerUnit(Screen::height());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    return ScreenToWorldPoint(s, Screen::width(), Screen::height());
}
Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    return WorldToScreenPoint(w, Screen::width(), Screen::height());
}

// On 600 x 1000 pixels at 100 per unit, x = 400 lies one unit right of the camera.
Vec3 Camera::ScreenToWorldPoint(Vec3 s, int w, int h) const {
    const Vec3 c = transform().position();
    const float ppu = PixelsPerUnit(h);
    // The screen point's z is its distance in front of the camera.
    return {c.x + (s.x - w * 0.5f) / ppu, c.y + (s.y - h * 0.5f) / ppu, c.z + s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p, int w, int h) const {
    const Vec3 c = transform().position();
    const float ppu = PixelsPerUnit(h);
    return {(p.x - c.x) * ppu + w * 0.5f, (p.y - c.y) * ppu + h * 0.5f, p.z - c.z};
}

Vec2 Camera::WorldToOutput(Vec3 p, int w, int h) const {
    const Vec3 s = WorldToScreenPoint(p, w, h);
    return {s.x, h - s.y};
}

// Width follows the output's aspect: half height 5 at 600 x 1000 gives a 6 x 10 rectangle.
Rect Camera::WorldView(int w, int h) const {
    const Vec3 c = transform().position();
    const float hh = orthographicSize, hw = orthographicSize * w / std::max(1, h);
    return {c.x - hw, c.y - hh, 2 * hw, 2 * hh};
}

}  // namespace mirlobo
