#include "platform/render/sprite_renderer.h"

#include <cmath>

#include "platform/render/picture_size.h"
#include "platform/render/render_context.h"
#include "platform/render/render_system.h"

namespace mirlobo {

Vec2 SpriteRenderer::LocalSize() const {
    if (size) return *size;
    // The picture's file says its size, whatever draws it: asked of the render device, a
    // headless run (no device) made every sprite 1 x 1 and so fitted the camera to another
    // board than the window did, and a recorded window run's touches landed on other cells.
    // The device still answers for pictures that are not files of the assets.
    bool isFile = false;
    if (auto px = AssetPictureSize(sprite, &isFile)) return *px / kPixelsPerUnit;
    if (isFile) return {1, 1};  // a file that gives no size: the same with any renderer
    if (RenderDevice* d = RenderSystem::device())
        if (auto px = d->PictureSize(sprite)) return *px / kPixelsPerUnit;
    return {1, 1};
}

std::array<Vec3, 4> SpriteRenderer::WorldCorners() const {
    const Vec2 s = LocalSize() * 0.5f;
    const Transform& t = transform();
    return {t.TransformPoint({-s.x, s.y, 0}), t.TransformPoint({s.x, s.y, 0}),
            t.TransformPoint({s.x, -s.y, 0}), t.TransformPoint({-s.x, -s.y, 0})};
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (sprite.empty() || color.a <= 0) return;
    const auto w = WorldCorners();
    Quad q{ctx.ToOutput(w[0]), ctx.ToOutput(w[1]), ctx.ToOutput(w[2]), ctx.ToOutput(w[3])};
    if (!ctx.Visible(q)) return;
    UvRect uv;
    // Mirroring swaps texture coordinates and leaves the corners alone, so a flipped sprite fails
    // the exact-placement test below.
    if (flipX) std::swap(uv.u0, uv.u1);
    if (flipY) std::swap(uv.v0, uv.v1);
    if (exactPlacement && uv == UvRect{})
        ctx.device.DrawPlacedPicture(sprite, q, color);
    else
        ctx.device.DrawPicture(sprite, q, uv, color);
}

void RenderDevice::DrawPicture(std::string_view name, const Quad& q, UvRect uv, Color tint) {
    // Edge lengths, unlike a bounding box, do not grow with rotation; 40.2 output pixels ask for a
    // 41-pixel raster.
    const int pw = static_cast<int>(std::ceil(Vec2::Distance(q[0], q[1])));
    const int ph = static_cast<int>(std::ceil(Vec2::Distance(q[0], q[3])));
    if (pw <= 0 || ph <= 0) return;
    const PictureTexture tex = Picture(name, pw, ph);
    DrawTexturedQuad(tex.id, q, uv, tint);
}

void RenderDevice::DrawPlacedPicture(std::string_view name, const Quad& q, Color tint) {
    DrawPicture(name, q, UvRect{}, tint);
}

}  // namespace mirlobo
