#pragma once
// Orthographic camera looking down the view axis. Its object's position is the centre of
// the view; orthographicSize is half the view height in world units. Screen points are
// pixels with the origin at the bottom-left corner, y up (as touches are).
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render_device.h"

namespace mirlobo {

class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    float orthographicSize = 5;
    Color backgroundColor = Color::black();

    // First enabled camera on an active object tagged "MainCamera", else the first such camera.
    static Camera* main();
    static const std::vector<Camera*>& All() { return all_(); }

    // World units to and from screen pixels of Screen::width() x Screen::height().
    Vec3 ScreenToWorldPoint(Vec3 screenPx) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The same for an output of w x h pixels; "Output" points have y down from the top.
    Vec3 ScreenToWorldPoint(Vec3 screenPx, int w, int h) const;
    Vec3 WorldToScreenPoint(Vec3 world, int w, int h) const;
    Vec2 WorldToOutput(Vec3 world, int w, int h) const;
    float PixelsPerUnit(int h) const;
    float pixelsPerUnit() const;  // for Screen::height()
    // Visible world rectangle (x, y bottom-left) for an output w x h.
    Rect WorldView(int w, int h) const;

  private:
    static std::vector<Camera*>& all_();  // the cameras of the current context
};

}  // namespace mirlobo
