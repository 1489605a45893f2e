/*
 * Draws a world object's text as one textured quad. The font size is rounded up to a step, the
 * device supplies a texture at that size, and the quad is shrunk by the ratio of exact to rounded
 * size, so the text on screen still has the exact size.
 */
#include "platform/render/world_text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/render/render_context.h"

namespace mirlobo {

TextStyle WorldText::StyleFor(float pixelsPerUnit, float* drawScale) const {
    const float scale = std::fabs(transform().lossyScale().y);
    const float exact = fontSize * pixelsPerUnit * scale;
    // Rasterize at a step of ~1/8 of the size (at least 1 px) above the exact size.
    const float step = std::max(1.f, std::exp2(std::floor(std::log2(std::max(exact, 1.f)))) / 8);
    // An exact size of 70 has the step 64 / 8 = 8, so it is rasterized at 72 and drawn at 70 / 72
    // of that.
    const float raster = std::max(1.f, std::ceil(exact / step) * step);
    if (drawScale) *drawScale = exact / raster;
    TextStyle s;
    s.sizePx = raster;
    s.color = Color::white();  // colour is applied as a tint so fades reuse the texture
    s.outlineColor = outlineColor;
    s.outlineWidthPx = outlineWidth > 0 ? std::max(1.f, std::round(outlineWidth * raster / fontSize)) : 0;
    s.bold = bold;
    s.align = alignment;
    return s;
}

void WorldText::Draw(RenderContext& ctx) {
    if (text.empty() || color.a <= 0 || fontSize <= 0) return;
    float k = 1;
    const TextStyle style = StyleFor(ctx.pixelsPerUnit, &k);
    if (style.sizePx < 1) return;
    const TextTexture tex = ctx.device.Text(text, style);
    if (!tex.id) return;
    // Size in world units before the object's own rotation and scale.
    const Vec3 ls = transform().lossyScale();
    const float sx = ls.x != 0 ? ls.x : 1, sy = ls.y != 0 ? ls.y : 1;
    // The font size already includes the object's vertical scale and TransformPoint applies the
    // scale again, so it is divided out here.
    const float w = tex.width * k / ctx.pixelsPerUnit / std::fabs(sx);
    const float h = tex.height * k / ctx.pixelsPerUnit / std::fabs(sy);
    float x0 = -w / 2;
    if (alignment == TextAlign::Left) x0 = 0;
    if (alignment == TextAlign::Right) x0 = -w;
    const Transform& t = transform();
    Quad q{ctx.ToOutput(t.TransformPoint({x0, h / 2, 0})), ctx.ToOutput(t.TransformPoint({x0 + w, h / 2, 0})),
           ctx.ToOutput(t.TransformPoint({x0 + w, -h / 2, 0})),
           ctx.ToOutput(t.TransformPoint({x0, -h / 2, 0}))};
    if (!ctx.Visible(q)) return;
    float x1 = q[0].x, x2 = q[0].x, y1 = q[0].y, y2 = q[0].y;
    for (const Vec2& p : q) {
        x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
    }
    // Left untouched when the text is skipped or off screen, so the frame number tells whether the
    // rectangle is current.
    drawn_ = {{x1, y1, x2 - x1, y2 - y1}, style.sizePx * k, Time::frameCount()};
    ctx.device.DrawTexturedQuad(tex.id, q, {}, color);
}

}  // namespace mirlobo
