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
bool AxisAligned(const Quad& q) {
    return q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
}
Quad Snap(const Quad& q) {
    if (!AxisAligned(q)) return q;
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
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) outputFormat_ = SDL_GetWindowPixelFormat(window);
}

SdlRenderDevice::~SdlRenderDevice() {
    for (PrescaledCopy& p : prescaled_) SDL_DestroyTexture(p.texture);
    // Caches hand their textures back to the table before it goes.
    texts_.reset();
    svg_.reset();
}

bool SdlRenderDevice::Command::operator==(const Command& o) const {
    if (kind != o.kind) return false;
    if (kind == Clip)
        return clipped == o.clipped && (!clipped || (clip.x == o.clip.x && clip.y == o.clip.y &&
                                                     clip.w == o.clip.w && clip.h == o.clip.h));
    if (texture != o.texture) return false;
    for (int k = 0; k < 4; ++k) {
        const SDL_Vertex &a = v[k], &b = o.v[k];
        if (a.position.x != b.position.x || a.position.y != b.position.y || a.tex_coord.x != b.tex_coord.x ||
            a.tex_coord.y != b.tex_coord.y || a.color.r != b.color.r || a.color.g != b.color.g ||
            a.color.b != b.color.b || a.color.a != b.color.a)
            return false;
    }
    return true;
}

void SdlRenderDevice::BeginFrame(Color clear) {
    // The pictures' budget follows the output's size (read every frame: a resize is seen
    // whether or not the window system told of it).
    svg_->SetScreenSize(outputWidth(), outputHeight());
    svg_->NewFrame();
    texts_->NewFrame();
    quads_ = 0;
    frame_.clear();
    clear_ = ToSdl(clear);
}

// The frame's draw calls are kept and sent to SDL here, all at once: a frame that draws the
// same quads of the same textures as the frame on screen is left out. Texture ids are never
// given twice, so a picture or a text that changed comes with a new id and the frame differs.
void SdlRenderDevice::EndFrame() {
    const int w = outputWidth(), h = outputHeight();
    const bool same = skipUnchanged_ && !invalid_ && w == shownW_ && h == shownH_ && frame_ == shown_ &&
                      clear_.r == shownClear_.r && clear_.g == shownClear_.g && clear_.b == shownClear_.b &&
                      clear_.a == shownClear_.a;
    changed_ = !same;
    if (same) return;
    std::optional<std::vector<SDL_Rect>> dirty = DirtyRects();
    if (dirty) {
        redrawn_ = 0;
        for (const SDL_Rect& r : *dirty) {
            redrawn_ += static_cast<long long>(r.w) * r.h;
            Replay(&r);
        }
        damaged_ = std::move(*dirty);
        // Nothing on the output changed (what moved lies off it): one empty rectangle says
        // "drawn, nothing to show" rather than "the whole output".
        if (damaged_.empty()) damaged_.push_back(SDL_Rect{0, 0, 0, 0});
    } else {
        redrawn_ = static_cast<long long>(w) * h;
        Replay(nullptr);
        damaged_.clear();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    std::erase_if(prescaled_, [](PrescaledCopy& p) {
        if (p.used) {
            p.used = false;
            return false;
        }
        SDL_DestroyTexture(p.texture);
        return true;
    });
    wantedBefore_.swap(wanted_);
    wanted_.clear();
    shown_.swap(frame_);
    shownClear_ = clear_;
    shownW_ = w;
    shownH_ = h;
    invalid_ = false;
}

namespace {
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}
}  // namespace

namespace {
// The pixels a quad may touch: its bounding box and a pixel more on each side for filtering.
SDL_Rect Bounds(const SDL_Vertex (&v)[4]) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const SDL_Vertex& p : v) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    const int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
    return SDL_Rect{l, t, static_cast<int>(std::ceil(x1)) + 1 - l, static_cast<int>(std::ceil(y1)) + 1 - t};
}
long long Area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}
}  // namespace

// The software renderer draws into the window's own pixels, which stay as they are between
// frames: when only some quads changed (idle pieces breathing, a clock ticking), the frame is
// drawn again only inside the boxes of their old and new places, every command clipped to
// each box, which gives those pixels exactly what a whole redraw would. Boxes that overlap or
// lie close are drawn as one (each box costs a pass over the commands). Worth it up to half
// the output; a changed clip, another number of commands, a resize or a hardware renderer
// whose buffers are not kept draw everything. The browser's canvas keeps its pixels too
// (SetOutputKeepsPixels): there the boxes are drawn through the renderer's clip (a scissor),
// which on a dense phone screen spares most of the fill of an idle level's frame.
std::optional<std::vector<SDL_Rect>> SdlRenderDevice::DirtyRects() const {
    if (!(software_ || keepsPixels_) || !skipUnchanged_ || invalid_ || frame_.size() != shown_.size())
        return std::nullopt;
    const int w = outputWidth(), h = outputHeight();
    if (w != shownW_ || h != shownH_ || clear_.r != shownClear_.r || clear_.g != shownClear_.g ||
        clear_.b != shownClear_.b || clear_.a != shownClear_.a)
        return std::nullopt;
    constexpr size_t kMaxRects = 24;
    const SDL_Rect screen{0, 0, w, h};
    std::vector<SDL_Rect> rects;
    for (size_t i = 0; i < frame_.size(); ++i) {
        const Command &now = frame_[i], &before = shown_[i];
        if (now == before) continue;
        if (now.kind != Command::Quad || before.kind != Command::Quad) return std::nullopt;
        SDL_Rect box = Union(Bounds(now.v), Bounds(before.v));
        if (!SDL_IntersectRect(&box, &screen, &box)) continue;
        // Merged with every box it overlaps or nearly touches, until it meets none.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t k = 0; k < rects.size(); ++k) {
                const SDL_Rect grown{rects[k].x - 8, rects[k].y - 8, rects[k].w + 16, rects[k].h + 16};
                const SDL_Rect both = Union(rects[k], box);
                if (SDL_HasIntersection(&grown, &box) || Area(both) <= (Area(rects[k]) + Area(box)) * 5 / 4) {
                    box = both;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(k));
                    merged = true;
                    break;
                }
            }
        }
        rects.push_back(box);
    }
    if (rects.size() > kMaxRects) {
        SDL_Rect all = rects.front();
        for (const SDL_Rect& r : rects) all = Union(all, r);
        rects = {all};
    }
    long long area = 0;
    for (const SDL_Rect& r : rects) area += Area(r);
    if (area * 2 > Area(screen)) return std::nullopt;
    return rects;
}

void SdlRenderDevice::Replay(const SDL_Rect* dirty) {
    if (dirty && (dirty->w <= 0 || dirty->h <= 0)) return;  // what changed lies off the output
    SDL_RenderSetClipRect(renderer_, dirty);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    if (dirty) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, dirty);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderClear(renderer_);
    }
    clip_ = dirty ? std::optional<SDL_Rect>(*dirty) : std::nullopt;
    bool hidden = false;  // the clip leaves nothing of the dirty box: draws are skipped
    for (const Command& c : frame_) {
        if (dirty && c.kind == Command::Quad) {
            const SDL_Rect b = Bounds(c.v);
            if (!SDL_HasIntersection(&b, dirty)) continue;  // nothing of it in the box
        }
        if (c.kind == Command::Clip) {
            hidden = false;
            if (!dirty) {
                SDL_RenderSetClipRect(renderer_, c.clipped ? &c.clip : nullptr);
                clip_ = c.clipped ? std::optional<SDL_Rect>(c.clip) : std::nullopt;
                continue;
            }
            SDL_Rect r = *dirty;
            if (c.clipped && !SDL_IntersectRect(&c.clip, dirty, &r)) hidden = true;
            // An empty rectangle would switch clipping off in SDL: the draws are skipped instead.
            if (!hidden) SDL_RenderSetClipRect(renderer_, &r);
            clip_ = r;
            continue;
        }
        if (hidden) continue;
        SDL_Texture* texture = nullptr;
        const TextureTable::Entry* e = nullptr;
        if (c.texture) {
            e = textures_.Find(c.texture);
            if (!e) continue;
            texture = e->texture;
        }
        if (software_ && CopyUpright(c, e)) continue;
        SDL_RenderGeometry(renderer_, texture, c.v, 4, kQuadIndices, 6);
    }
    clip_.reset();
}

// SDL's software renderer fills every quad as two triangles, texel by texel. An upright quad
// of one colour is a rectangle copy or fill instead, which it does with its fast blitters
// (and an opaque picture drawn untinted without blending at all): the same pixels, several
// times faster, which is most of what an idle screen costs.
bool SdlRenderDevice::CopyUpright(const Command& c, const TextureTable::Entry* e) {
    const SDL_Vertex* v = c.v;
    if (v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y ||
        v[0].position.x != v[3].position.x || v[1].position.x != v[2].position.x)
        return false;
    const SDL_Color col = v[0].color;
    for (int k = 1; k < 4; ++k)
        if (v[k].color.r != col.r || v[k].color.g != col.g || v[k].color.b != col.b || v[k].color.a != col.a)
            return false;
    float x0 = v[0].position.x, x1 = v[1].position.x, y0 = v[0].position.y, y1 = v[3].position.y;
    float u0 = v[0].tex_coord.x, u1 = v[1].tex_coord.x, t0 = v[0].tex_coord.y, t1 = v[3].tex_coord.y;
    int flip = SDL_FLIP_NONE;
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(u0, u1);
    }
    if (y1 < y0) {
        std::swap(y0, y1);
        std::swap(t0, t1);
    }
    // Texture coordinates that run backwards are a mirrored picture.
    if (u1 < u0) {
        std::swap(u0, u1);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (t1 < t0) {
        std::swap(t0, t1);
        flip |= SDL_FLIP_VERTICAL;
    }
    const SDL_Rect dst{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                       static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
    if (dst.w <= 0 || dst.h <= 0) return true;
    if (!e) {
        SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        SDL_RenderFillRect(renderer_, &dst);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // plain quads drawn as triangles blend
        return true;
    }
    const SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(e->width))),
                       static_cast<int>(std::lround(t0 * static_cast<float>(e->height))),
                       static_cast<int>(std::lround((u1 - u0) * static_cast<float>(e->width))),
                       static_cast<int>(std::lround((t1 - t0) * static_cast<float>(e->height)))};
    if (src.w <= 0 || src.h <= 0) return true;
    SDL_SetTextureColorMod(e->texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(e->texture, col.a);
    const bool blend = !e->opaque || col.a != 255;
    // SDL's software renderer draws a scaled copy that reaches past the output by scaling
    // the whole picture into a new surface first, then copying that clipped: every frame,
    // however little of it the frame draws again (the map's background, a little larger
    // than the window). That scaled surface is made once here, the same way, and kept.
    // A scaled copy cut by the clip (a damaged rectangle) is drawn from it too: SDL clips a
    // scaled copy by scaling the part of the picture the clip leaves, rounded to whole
    // source pixels, over the clipped box, which samples other source pixels than the whole
    // copy does (a redrawn rectangle then showed the background and the floor tiles shifted
    // by a pixel's fraction); the kept copy is cut pixel for pixel, as a whole redraw has it.
    // Any other opaque scaled copy drawn the same two frames running (the background a few
    // pixels off the window's size, the floor tiles) is kept scaled as well: drawing it again
    // is a plain copy instead of a filtered scaling each time.
    const int ow = outputWidth(), oh = outputHeight();
    const bool pastEdge = dst.x < 0 || dst.y < 0 || dst.x + dst.w > ow || dst.y + dst.h > oh;
    const bool cut = clip_ && (dst.x < clip_->x || dst.y < clip_->y || dst.x + dst.w > clip_->x + clip_->w ||
                               dst.y + dst.h > clip_->y + clip_->h);
    if (flip == SDL_FLIP_NONE && (src.w != dst.w || src.h != dst.h) && (pastEdge || cut || e->opaque)) {
        if (SDL_Texture* scaled = Prescaled(c.texture, *e, src, dst.w, dst.h, pastEdge || cut)) {
            SDL_SetTextureColorMod(scaled, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(scaled, col.a);
            SDL_SetTextureBlendMode(scaled, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, scaled, nullptr, &dst);
            return true;
        }
    }
    SDL_SetTextureBlendMode(e->texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopy(renderer_, e->texture, &src, &dst);
    else
        SDL_RenderCopyEx(renderer_, e->texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlRenderDevice::Present(SDL_Window* window) {
    if (!software_ || !window) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // The software renderer draws straight into the window's surface: showing it (all of it,
    // or the damaged rectangles) is all a present would do, and it never waits for the
    // display, so the window's frame loop alone sets when frames are shown.
    if (damaged_.empty()) {
        SDL_UpdateWindowSurface(window);
        return;
    }
    if (damaged_.size() == 1 && damaged_[0].w <= 0) return;
    SDL_UpdateWindowSurfaceRects(window, damaged_.data(), static_cast<int>(damaged_.size()));
}

SDL_Texture* SdlRenderDevice::Prescaled(TextureId id, const TextureTable::Entry& e, const SDL_Rect& src,
                                        int w, int h, bool always) {
    for (PrescaledCopy& p : prescaled_)
        if (p.id == id && p.w == w && p.h == h && SDL_RectEquals(&p.src, &src)) {
            p.used = true;
            return p.texture;
        }
    if (!always) {
        // Made for a copy drawn the same in the frame before too (a still picture, not one
        // changing size as it pulses).
        const PrescaledCopy want{id, src, w, h};
        auto same = [&](const PrescaledCopy& p) {
            return p.id == id && p.w == w && p.h == h && SDL_RectEquals(&p.src, &src);
        };
        if (std::none_of(wantedBefore_.begin(), wantedBefore_.end(), same)) {
            if (std::none_of(wanted_.begin(), wanted_.end(), same)) wanted_.push_back(want);
            return nullptr;
        }
    }
    Uint32 format = 0;
    if (SDL_QueryTexture(e.texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    // An opaque picture is kept in the output's own format: copying it is then a plain copy
    // of its rows (SDL converts the picture's pixels to that format when it scales anyway).
    if (e.opaque && outputFormat_ != SDL_PIXELFORMAT_UNKNOWN) format = outputFormat_;
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    // Drawn into as SDL draws its own scaled surface: no blending, no tint.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(e.texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(e.texture, &a);
    SDL_GetTextureBlendMode(e.texture, &mode);
    SDL_SetTextureColorMod(e.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e.texture, 255);
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_NONE);
    bool ok = SDL_SetRenderTarget(renderer_, t) == 0;
    if (ok) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        const SDL_Rect all{0, 0, w, h};
        ok = SDL_RenderCopy(renderer_, e.texture, &src, &all) == 0;
        SDL_RenderFlush(renderer_);
    }
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetTextureColorMod(e.texture, r, g, b);
    SDL_SetTextureAlphaMod(e.texture, a);
    SDL_SetTextureBlendMode(e.texture, mode);
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    prescaled_.push_back({id, src, w, h, t, true});
    return t;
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

PictureTexture SdlRenderDevice::GrayPicture(std::string_view name, int widthPx, int heightPx) {
    return svg_->GetGray(name, widthPx, heightPx);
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
    Command cmd;
    cmd.texture = texture;
    cmd.v[0] = {{q[0].x, q[0].y}, c, {uv.u0, uv.v0}};
    cmd.v[1] = {{q[1].x, q[1].y}, c, {uv.u1, uv.v0}};
    cmd.v[2] = {{q[2].x, q[2].y}, c, {uv.u1, uv.v1}};
    cmd.v[3] = {{q[3].x, q[3].y}, c, {uv.u0, uv.v1}};
    frame_.push_back(cmd);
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
    if (software_ && AxisAligned(q)) {
        // Drawn over its quad rounded to whole pixels (see Snap): the picture is asked for at
        // that many pixels, so a large one (a background) is copied pixel for pixel instead
        // of being kept a second time, scaled by a pixel or two (see Prescaled).
        const Quad s = Snap(q);
        const int pw = static_cast<int>(std::fabs(s[1].x - s[0].x)),
                  ph = static_cast<int>(std::fabs(s[3].y - s[0].y));
        if (pw <= 0 || ph <= 0) return;  // less than half a pixel: nothing to cover
        DrawTexturedQuad(Picture(name, pw, ph).id, q, uv, tint);
        return;
    }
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
    Command cmd;
    for (int k = 0; k < 4; ++k) cmd.v[k] = {{q[k].x, q[k].y}, c, {0, 0}};
    frame_.push_back(cmd);
    ++quads_;
}

void SdlRenderDevice::SetClipRect(std::optional<Rect> rect) {
    Command cmd;
    cmd.kind = Command::Clip;
    if (rect) {
        const int x0 = static_cast<int>(std::floor(rect->x)), y0 = static_cast<int>(std::floor(rect->y));
        const int x1 = static_cast<int>(std::ceil(rect->x + rect->width));
        const int y1 = static_cast<int>(std::ceil(rect->y + rect->height));
        cmd.clipped = true;
        cmd.clip = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    frame_.push_back(cmd);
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
