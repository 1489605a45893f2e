#include "platform/sdl/sdl_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"

namespace mirlobo {

namespace {
SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// SDL's software triangle filler leaves hairline gaps between quads that share an edge at a
// fractional pixel; axis-aligned quads (board tiles) are snapped to whole pixels there.
Quad Snap(const Quad& q) {
    const bool axisAligned = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
    if (!axisAligned) return q;
    Quad r;
    for (int i = 0; i < 4; ++i) r[i] = {std::round(q[i].x), std::round(q[i].y)};
    return r;
}
}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer)
    : renderer_(renderer),
      fonts_(std::make_unique<Fonts>()),
      svg_(std::make_unique<SvgCache>(renderer, textures_)),
      texts_(std::make_unique<TextCache>(renderer, textures_, *fonts_)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderDevice::~SdlRenderDevice() {
    // Caches hand their textures back to the table before it goes.
    texts_.reset();
    svg_.reset();
}

void SdlRenderDevice::BeginFrame(Color clear) {
    svg_->NewFrame();
    texts_->NewFrame();
    quads_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::EndFrame() {
    SDL_RenderFlush(renderer_);
}

int SdlRenderDevice::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}
int SdlRenderDevice::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

std::optional<Vec2> SdlRenderDevice::PictureSize(std::string_view name) {
    return svg_->NaturalSize(name);
}

PictureTexture SdlRenderDevice::Picture(std::string_view name, int widthPx, int heightPx) {
    return svg_->Get(name, widthPx, heightPx);
}

TextTexture SdlRenderDevice::Text(std::string_view utf8, const TextStyle& style) {
    return texts_->Get(utf8, style);
}

void SdlRenderDevice::DrawTexturedQuad(TextureId texture, const Quad& corners, UvRect uv, Color tint) {
    const Quad q = software_ ? Snap(corners) : corners;
    const TextureTable::Entry* e = textures_.Find(texture);
    if (!e) return;
    const SDL_Color c = ToSdl(tint);
    if (c.a == 0) return;
    const SDL_Vertex v[4] = {{{q[0].x, q[0].y}, c, {uv.u0, uv.v0}},
                             {{q[1].x, q[1].y}, c, {uv.u1, uv.v0}},
                             {{q[2].x, q[2].y}, c, {uv.u1, uv.v1}},
                             {{q[3].x, q[3].y}, c, {uv.u0, uv.v1}}};
    SDL_RenderGeometry(renderer_, e->texture, v, 4, kQuadIndices, 6);
    ++quads_;
}

// SDL's software renderer fills a turned quad pixel by pixel from the nearest texel: the
// outlines of turned pictures come out ragged, and quarter-turned strips land a pixel off
// their neighbours. There a turned picture is drawn upright, from a raster of the turned art
// (0.5 degree steps) over the quad's bounding box, which is snapped to whole pixels like
// every upright quad.
void SdlRenderDevice::DrawPicture(std::string_view name, const Quad& q, UvRect uv, Color tint) {
    const Vec2 e = q[1] - q[0], f = q[3] - q[0];
    const float w = e.magnitude(), h = f.magnitude();
    const bool rectangle = w > 0 && h > 0 && std::fabs(e.x * f.x + e.y * f.y) <= 0.01f * w * h;
    const bool mirrored = e.x * f.y - e.y * f.x < 0;
    if (!software_ || !rectangle || mirrored || uv != UvRect{}) {
        RenderDevice::DrawPicture(name, q, uv, tint);
        return;
    }
    float degrees = std::round(std::atan2(e.y, e.x) * Mathf::Rad2Deg * 2) / 2;
    if (degrees < 0) degrees += 360;
    if (degrees == 0 || degrees == 360) {
        RenderDevice::DrawPicture(name, q, uv, tint);
        return;
    }
    const int pw = static_cast<int>(std::ceil(w)), ph = static_cast<int>(std::ceil(h));
    const PictureTexture tex = svg_->GetTurned(name, pw, ph, degrees);
    if (!tex.id) return;
    // The raster was made for the rounded-up size; its box is scaled back to the quad's.
    const float kx = w / static_cast<float>(SvgCache::RoundUp(pw));
    const float ky = h / static_cast<float>(SvgCache::RoundUp(ph));
    const bool quarter = std::fmod(degrees, 180.f) != 0 && std::fmod(degrees, 90.f) == 0;
    const float bw = static_cast<float>(tex.width) * (quarter ? ky : kx);
    const float bh = static_cast<float>(tex.height) * (quarter ? kx : ky);
    const Vec2 c = (q[0] + q[2]) * 0.5f;
    DrawTexturedQuad(tex.id, RectQuad({c.x - bw / 2, c.y - bh / 2, bw, bh}), UvRect{}, tint);
}

// SDL's software renderer snaps quads to whole pixels, and a picture stretched over its
// rounded quad moves its art by up to a pixel, each piece its own way: the rims of the
// frame's corner pieces and strips then missed each other by a pixel where they met. Here
// the quad is still rounded to whole pixels (upright and quarter-turned quads to the nearest
// pixel, so pieces that meet end to end share a pixel edge; others to the pixels they touch),
// but the art is drawn into that raster exactly where the unrounded quad puts it, turned and
// scaled with it, and copied pixel for pixel. Art that reaches past the picture's border
// fills the rounded quad up to its edge.
void SdlRenderDevice::DrawPlacedPicture(std::string_view name, const Quad& q, Color tint) {
    if (!software_) {
        RenderDevice::DrawPicture(name, q, UvRect{}, tint);
        return;
    }
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const Vec2& p : q) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    const bool upright = same(q[0].y, q[1].y) && same(q[2].y, q[3].y) && same(q[0].x, q[3].x) &&
                         same(q[1].x, q[2].x);
    const bool quarter = same(q[0].x, q[1].x) && same(q[2].x, q[3].x) && same(q[0].y, q[3].y) &&
                         same(q[1].y, q[2].y);
    if (upright || quarter) {
        x0 = std::round(x0), x1 = std::round(x1), y0 = std::round(y0), y1 = std::round(y1);
    } else {
        x0 = std::floor(x0), x1 = std::ceil(x1), y0 = std::floor(y0), y1 = std::ceil(y1);
    }
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    if (w <= 0 || h <= 0) return;  // less than half a pixel: nothing to cover
    if (w > SvgCache::kMaxSide || h > SvgCache::kMaxSide) {
        DrawPicture(name, q, UvRect{}, tint);
        return;
    }
    Quad local;
    for (size_t i = 0; i < 4; ++i) local[i] = q[i] - Vec2{x0, y0};
    const PictureTexture tex = svg_->GetPlaced(name, local, w, h);
    if (!tex.id) return;
    DrawTexturedQuad(tex.id,
                     RectQuad({x0, y0, static_cast<float>(tex.width), static_cast<float>(tex.height)}),
                     UvRect{}, tint);
}

void SdlRenderDevice::DrawSolidQuad(const Quad& corners, Color color) {
    const Quad q = software_ ? Snap(corners) : corners;
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    const SDL_Vertex v[4] = {{{q[0].x, q[0].y}, c, {0, 0}},
                             {{q[1].x, q[1].y}, c, {0, 0}},
                             {{q[2].x, q[2].y}, c, {0, 0}},
                             {{q[3].x, q[3].y}, c, {0, 0}}};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuadIndices, 6);
    ++quads_;
}

void SdlRenderDevice::SetClipRect(std::optional<Rect> rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(rect->x)), y0 = static_cast<int>(std::floor(rect->y));
    const int x1 = static_cast<int>(std::ceil(rect->x + rect->width));
    const int y1 = static_cast<int>(std::ceil(rect->y + rect->height));
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

// ---- OffscreenTarget ----

OffscreenTarget::OffscreenTarget(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        Log::Error("offscreen surface {}x{} could not be made: {}", width, height, SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error("software renderer could not be made: {}", SDL_GetError());
        return;
    }
    device_ = std::make_unique<SdlRenderDevice>(renderer_);
}

OffscreenTarget::~OffscreenTarget() {
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Color OffscreenTarget::PixelAt(int x, int y) const {
    SDL_Color c{0, 0, 0, 0};
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return c;
    if (renderer_) SDL_RenderFlush(renderer_);
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    Uint32 v;
    std::memcpy(&v, p, 4);
    SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace mirlobo
