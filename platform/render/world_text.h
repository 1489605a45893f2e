#pragma once
// Text placed in the world (cage numbers, bomb counters), anchored at its object's position.
#include <string>

#include "platform/core/tintable.h"
#include "platform/render/render_device.h"
#include "platform/render/renderer.h"

namespace mirlobo {

class WorldText : public Renderer, public Tintable {
  public:
    WorldText() = default;
    explicit WorldText(std::string t) : text(std::move(t)) {}

    std::string text;
    float fontSize = 0.5f;  // height of a line in world units
    Color color = Color::white();
    Color outlineColor = Color::black();
    float outlineWidth = 0;  // world units
    bool bold = false;
    TextAlign alignment = TextAlign::Center;  // about the anchor horizontally; vertically centred

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(RenderContext& ctx) override;

    // Where the text was drawn the last time: output pixels (origin top-left, y down) and
    // its font size in output pixels.
    struct Drawn {
        Rect lines;
        float fontPx = 0;
        int frame = -1;  // Time::frameCount() when drawn
    };
    const Drawn& drawn() const { return drawn_; }
    // Style asked of the device for a given pixels-per-unit (font size rounded to a step so
    // scale animations do not render a new texture every frame), and the factor that maps
    // the rendered texture to the exact size.
    TextStyle StyleFor(float pixelsPerUnit, float* drawScale) const;

  private:
    Drawn drawn_;
};

}  // namespace mirlobo
