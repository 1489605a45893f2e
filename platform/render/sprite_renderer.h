#pragma once
// A picture on a world object. Its world size is the picture's natural size in pixels
// divided by 100 (or `size` when set), times the object's scale, centred on the object.
#include <array>
#include <optional>
#include <string>

#include "platform/core/tintable.h"
#include "platform/render/render_device.h"
#include "platform/render/renderer.h"

namespace mirlobo {

inline constexpr float kPixelsPerUnit = 100;

class SpriteRenderer : public Renderer, public Tintable {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string spriteName) : sprite(std::move(spriteName)) {}

    std::string sprite;  // picture name; empty draws nothing
    Color color = Color::white();
    bool flipX = false, flipY = false;
    std::optional<Vec2> size;  // world size override
    // Drawn with its art exactly where it falls, to the fraction of a pixel, rather than
    // stretched over the quad rounded to whole pixels: for pieces whose art must meet
    // their neighbours' (the board's frame), at the cost of a raster per placement.
    bool exactPlacement = false;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    // Local (unscaled) size in world units: the natural size of the asset picture (else as
    // the render device has it), 1 x 1 when neither knows the picture.
    Vec2 LocalSize() const;
    // The four world corners (top-left, top-right, bottom-right, bottom-left).
    std::array<Vec3, 4> WorldCorners() const;

    void Draw(RenderContext& ctx) override;
};

}  // namespace mirlobo
