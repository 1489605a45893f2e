#pragma once
// The drawing interface every backend implements. Coordinates are pixels of the output,
// origin at the top-left corner, y down. Pictures are named ("item_3" is
// assets/sprites/item_3.svg) and rasterized by the backend at the pixel size asked for.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace mirlobo {

// A texture owned by the backend; 0 is "no texture". An id stays valid at least until the
// end of the frame in which it was handed out.
using TextureId = uint32_t;

// Corners in drawing order: top-left, top-right, bottom-right, bottom-left of the picture.
using Quad = std::array<Vec2, 4>;

// Texture coordinates: u0,v0 top-left, u1,v1 bottom-right, in 0..1.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    constexpr bool operator==(const UvRect&) const = default;
};

struct PictureTexture {
    TextureId id = 0;
    int width = 0, height = 0;  // raster size in pixels (may be a little larger than asked)
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    float sizePx = 32;  // font size in output pixels
    Color color = Color::white();
    Color outlineColor = Color::black();
    float outlineWidthPx = 0;  // 0 = no outline
    bool bold = false;
    TextAlign align = TextAlign::Left;
    float wrapWidthPx = 0;  // 0 = break lines only at '\n'
    bool balance = false;   // wrapped lines evened out (the narrowest wrap with as many lines)
    bool richText = true;   // <b>, <color=#rrggbb>, <size=N> tags
    bool gray = false;      // rendered desaturated (a greyed-out control), tags' colours too
    bool operator==(const TextStyle&) const = default;
};

struct TextTexture {
    TextureId id = 0;
    int width = 0, height = 0;  // pixel size of the rendered text (outline included)
};

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

    // Natural size of a picture in pixels (its SVG width and height); nullopt when the
    // picture does not exist.
    virtual std::optional<Vec2> PictureSize(std::string_view name) = 0;
    // The picture rasterized for drawing at about widthPx x heightPx. A missing picture
    // gives a visible placeholder texture rather than 0.
    virtual PictureTexture Picture(std::string_view name, int widthPx, int heightPx) = 0;
    // The same picture desaturated (a greyed-out control): a grey copy of its raster, made
    // on first use and cached like the picture, so it needs no shader.
    virtual PictureTexture GrayPicture(std::string_view name, int widthPx, int heightPx) = 0;
    // Text laid out and rendered with the style (UTF-8, '\n' and wrapping, rich-text tags).
    virtual TextTexture Text(std::string_view utf8, const TextStyle& style) = 0;

    virtual void DrawTexturedQuad(TextureId texture, const Quad& corners, UvRect uv, Color tint) = 0;
    // A named picture over the quad: by default rasterized at the quad's side lengths and
    // drawn as a textured quad; a backend may draw rotated pictures its own way.
    virtual void DrawPicture(std::string_view name, const Quad& corners, UvRect uv, Color tint);
    // A named picture whose art lands exactly on the quad, to the fraction of a pixel, even
    // where the backend rounds quads to whole pixels; by default the same as DrawPicture.
    virtual void DrawPlacedPicture(std::string_view name, const Quad& corners, Color tint);
    virtual void DrawSolidQuad(const Quad& corners, Color color) = 0;
    // A line through the points with mitred joins, drawn as solid quads.
    virtual void DrawPolyline(std::span<const Vec2> points, float widthPx, Color color, bool closed = false);

    // Limits drawing to a rectangle of the output (pixels, y down); nullopt clears it.
    virtual void SetClipRect(std::optional<Rect> rect) = 0;
};

// Quad of an axis-aligned rectangle (x, y top-left, y down).
inline Quad RectQuad(Rect r) {
    return {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x + r.width, r.y + r.height},
            Vec2{r.x, r.y + r.height}};
}

}  // namespace mirlobo
