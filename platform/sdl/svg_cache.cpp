#include "platform/sdl/svg_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/render/picture_size.h"
#include "platform/sdl/grayscale.h"

namespace mirlobo {

// Whether pictures of SvgCache::kBackgroundArea pixels or more are made on a worker thread;
// the browser build runs on one thread and makes them where they are asked for.
#ifdef __EMSCRIPTEN__
constexpr bool kPictureWorker = false;
#else
constexpr bool kPictureWorker = true;
#endif

namespace {

// The SVG with its root element set to draw exactly w x h pixels: its own width, height
// and aspect handling are replaced (the viewBox, added from the natural size when absent,
// is stretched over the whole raster). Drawn at its aspect ratio, a picture asked for at a
// rounded-up size filled only part of the raster, and the strip left transparent moved
// and shrank the art inside the drawn quad, so pieces that meet did not line up.
std::string StretchedSvg(std::string_view svg, Vec2 natural, int w, int h) {
    const size_t start = svg.find("<svg");
    const size_t end = start == std::string_view::npos ? start : svg.find('>', start);
    if (end == std::string_view::npos) return std::string(svg);
    std::string tag(svg.substr(start, end - start));
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) tag.pop_back();
    const bool hasViewBox = !SvgAttribute(tag, "viewBox").empty();
    for (std::string_view name : {"width", "height", "preserveAspectRatio"}) {
        const std::string_view v = SvgAttribute(tag, name);
        if (v.empty()) continue;
        // Remove ` name="value"` (the value view points into `tag`).
        const size_t valueAt = static_cast<size_t>(v.data() - tag.data());
        size_t from = tag.rfind(name, valueAt);
        while (from > 0 && (tag[from - 1] == ' ' || tag[from - 1] == '\n' || tag[from - 1] == '\t' ||
                            tag[from - 1] == '\r'))
            --from;
        tag.erase(from, valueAt + v.size() + 1 - from);
    }
    tag += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" preserveAspectRatio=\"none\"";
    if (!hasViewBox)
        tag += " viewBox=\"0 0 " + std::to_string(natural.x) + " " + std::to_string(natural.y) + "\"";
    if (selfClosing) tag += '/';
    std::string out(svg.substr(0, start));
    out += tag;
    out += svg.substr(end);
    return out;
}
// The viewBox of the root tag (min x, min y, width, height); the natural size when absent.
std::array<float, 4> ViewBox(std::string_view tag, Vec2 natural) {
    std::array<float, 4> vb = {0, 0, natural.x, natural.y};
    std::string_view v = SvgAttribute(tag, "viewBox");
    for (int k = 0; k < 4 && !v.empty(); ++k) {
        while (!v.empty() && (v.front() == ' ' || v.front() == ',')) v.remove_prefix(1);
        float x = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
        if (ec != std::errc()) break;
        vb[static_cast<size_t>(k)] = x;
        v.remove_prefix(static_cast<size_t>(p - v.data()));
    }
    if (!(vb[2] > 0) || !(vb[3] > 0)) vb[2] = natural.x, vb[3] = natural.y;
    return vb;
}

// The art of `svg` in a picture of w x h pixels, its viewBox mapped onto the quad `q`
// (top-left, top-right, bottom-right, bottom-left corners in the picture's pixels).
std::string PlacedSvg(std::string_view svg, Vec2 natural, const Quad& q, int w, int h) {
    const size_t start = svg.find("<svg");
    const size_t end = start == std::string_view::npos ? start : svg.find('>', start);
    const size_t close = svg.rfind("</svg>");
    if (end == std::string_view::npos || close == std::string_view::npos || close < end)
        return std::string(svg);
    const std::array<float, 4> vb = ViewBox(svg.substr(start, end - start), natural);
    const Vec2 ex = (q[1] - q[0]) / vb[2], ey = (q[3] - q[0]) / vb[3];
    const Vec2 origin = q[0] - ex * vb[0] - ey * vb[1];
    auto num = [](float f) { return std::to_string(f); };
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                      "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
                      std::to_string(h) + "\"><g transform=\"matrix(" + num(ex.x) + " " + num(ex.y) + " " +
                      num(ey.x) + " " + num(ey.y) + " " + num(origin.x) + " " + num(origin.y) + ")\">";
    out += svg.substr(end + 1, close - end - 1);
    out += "</g></svg>";
    return out;
}

// The art of `svg` (drawn over w x h pixels) turned clockwise by `degrees` about its centre,
// in a picture of its bounding box.
std::string TurnedSvg(std::string_view svg, Vec2 natural, int w, int h, float degrees, int bw, int bh) {
    const size_t start = svg.find("<svg");
    const size_t end = start == std::string_view::npos ? start : svg.find('>', start);
    const size_t close = svg.rfind("</svg>");
    if (end == std::string_view::npos || close == std::string_view::npos || close < end)
        return std::string(svg);
    const std::array<float, 4> vb = ViewBox(svg.substr(start, end - start), natural);
    auto num = [](float f) { return std::to_string(f); };
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(bw) +
                      "\" height=\"" + std::to_string(bh) + "\" viewBox=\"0 0 " + std::to_string(bw) + " " +
                      std::to_string(bh) + "\"><g transform=\"translate(" + num(bw * 0.5f) + " " +
                      num(bh * 0.5f) + ") rotate(" + num(degrees) + ") translate(" + num(-w * 0.5f) + " " +
                      num(-h * 0.5f) + ") scale(" + num(static_cast<float>(w) / vb[2]) + " " +
                      num(static_cast<float>(h) / vb[3]) + ") translate(" + num(-vb[0]) + " " + num(-vb[1]) +
                      ")\">";
    out += svg.substr(end + 1, close - end - 1);
    out += "</g></svg>";
    return out;
}

// The surface turned clockwise by quarter turns (1, 2 or 3); the pixels are moved, not
// resampled. Frees the source.
SDL_Surface* TurnQuarters(SDL_Surface* src, int quarters) {
    if (!src || quarters % 4 == 0) return src;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(src);
    if (!s) return nullptr;
    const int w = s->w, h = s->h;
    const bool odd = quarters % 2 != 0;
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, odd ? h : w, odd ? w : h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!d) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int dx = x, dy = y;
            switch (quarters % 4) {
                case 1:
                    dx = h - 1 - y, dy = x;
                    break;
                case 2:
                    dx = w - 1 - x, dy = h - 1 - y;
                    break;
                default:
                    dx = y, dy = w - 1 - x;
                    break;
            }
            std::memcpy(static_cast<uint8_t*>(d->pixels) + dy * d->pitch + dx * 4,
                        static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
        }
    SDL_FreeSurface(s);
    return d;
}
}  // namespace

SvgCache::SvgCache(SDL_Renderer* renderer, TextureTable& textures, size_t budgetBytes)
    : renderer_(renderer), textures_(textures), budget_(budgetBytes) {}

SvgCache::~SvgCache() {
    Clear();
}

void SvgCache::Clear() {
    CollectFinished(true);
    for (auto& e : lru_) textures_.Remove(e.tex.id);
    for (auto& e : passing_) textures_.Remove(e.tex.id);
    lru_.clear();
    passing_.clear();
    map_.clear();
    nearPlaced_.clear();
    bytes_ = 0;
    if (placeholder_.id) textures_.Remove(placeholder_.id);
    placeholder_ = {};
}

void SvgCache::NewFrame() {
    ++frame_;
    placedBefore_.swap(placedNow_);
    placedNow_.clear();
    // Short-lived rasters the frame that just ended did not draw: the angle, place or size
    // they were made for has passed.
    while (!passing_.empty() && passing_.back().lastFrame + 1 < frame_) Drop(std::prev(passing_.end()));
}

void SvgCache::SetScreenSize(int w, int h) {
    // A window with no area (minimised, on some systems) keeps what it will show again.
    if (w <= 0 || h <= 0) return;
    const size_t budget = BudgetFor(w, h);
    if (budget == budget_) return;
    budget_ = budget;
    Evict();
}

PictureTexture SvgCache::Use(EntryIt e, bool rest) {
    e->lastFrame = frame_;
    if (rest && e->lastRestFrame != frame_) {
        e->restStreak = e->lastRestFrame + 1 == frame_ ? e->restStreak + 1 : 1;
        e->lastRestFrame = frame_;
    }
    if (e->passing && e->restStreak >= kRestFrames) {
        e->passing = false;  // at rest: kept like every picture at rest
        lru_.splice(lru_.begin(), passing_, e);
    } else {
        std::list<Entry>& list = e->passing ? passing_ : lru_;
        list.splice(list.begin(), list, e);
    }
    return e->tex;
}

void SvgCache::Drop(EntryIt e) {
    textures_.Remove(e->tex.id);
    bytes_ -= e->bytes;
    map_.erase(e->key);
    (e->passing ? passing_ : lru_).erase(e);
}

int SvgCache::RoundUp(int px) {
    px = std::clamp(px, 1, kMaxSide);
    const int step = px > 256 ? 16 : 8;
    return std::min(kMaxSide, (px + step - 1) / step * step);
}

std::optional<Vec2> SvgCache::ParseSvgSize(std::string_view svg) {
    return mirlobo::ParseSvgSize(svg);
}

std::optional<Vec2> SvgCache::NaturalSize(std::string_view name) {
    std::string key(name);
    if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
    const auto path = Resources::AssetPath("sprites/" + key + ".svg");
    std::optional<Vec2> size;
    if (auto text = Resources::ReadFile(path)) {
        size = ParseSvgSize(*text);
        if (!size) {
            // No usable width/height: let the loader decide the natural size.
            SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
            if (SDL_Surface* s = rw ? IMG_LoadSVG_RW(rw) : nullptr) {
                size = Vec2{static_cast<float>(s->w), static_cast<float>(s->h)};
                SDL_FreeSurface(s);
            }
            if (rw) SDL_RWclose(rw);
        }
        if (size)
            svgText_[key] = std::move(*text);
        else
            Log::Error("picture {} has no size and cannot be read as SVG", path.string());
    }
    sizes_[key] = size;
    return size;
}

PictureTexture SvgCache::Placeholder() {
    if (placeholder_.id) return placeholder_;
    // 8 x 8 magenta and black checker, drawn without smoothing so it stays sharp.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    for (int y = 0; y < 8; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < 8; ++x) {
            const bool m = ((x / 2) + (y / 2)) % 2 == 0;
            uint8_t* p = row + x * 4;
            p[0] = m ? 255 : 0;
            p[1] = 0;
            p[2] = m ? 255 : 0;
            p[3] = 255;
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!t) return {};
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    placeholder_ = {textures_.Add(t, 8, 8), 8, 8};
    return placeholder_;
}

PictureTexture SvgCache::Get(std::string_view name, int w, int h) {
    return Get(name, w, h, false);
}

PictureTexture SvgCache::GetGray(std::string_view name, int w, int h) {
    return Get(name, w, h, true);
}

namespace {
std::string LatestName(const std::string& name, bool gray) {
    return gray ? name + "#gray" : name;
}
}  // namespace

PictureTexture SvgCache::Get(std::string_view name, int w, int h, bool gray) {
    int rw = RoundUp(w), rh = RoundUp(h);
    // A large picture (a background, a panel) is made at exactly its size: rounded up, it
    // was drawn scaled down by a few pixels, and the software renderer kept a second copy of
    // it at the drawn size (see SdlRenderDevice::Prescaled), as large as the first. The
    // browser build, which makes it in the frame that asks (no worker) and draws through
    // WebGL, keeps the rounding: a resize of the page does not make it again every frame.
    if (kPictureWorker && rw * rh >= kBackgroundArea)
        rw = std::clamp(w, 1, kMaxSide), rh = std::clamp(h, 1, kMaxSide);
    std::string key = std::string(name);
    key += '@';
    key += std::to_string(rw);
    key += 'x';
    key += std::to_string(rh);
    if (gray) key += 'g';
    if (auto it = map_.find(key); it != map_.end()) return Use(it->second);
    const std::string n(name);
    if (!NaturalSize(n)) {
        if (reportedMissing_.insert(n).second)
            Log::Error("missing picture {}", Resources::AssetPath("sprites/" + n + ".svg").string());
        return Placeholder();
    }
    if (kPictureWorker && rw * rh >= kBackgroundArea) {
        CollectFinished(false);
        if (auto it = map_.find(key); it != map_.end()) return Use(it->second);
        // One raster of a picture is made at a time: while the window is resized or a panel
        // grows, the size asked for when it is done is made next, not every size in between.
        const bool busy = std::any_of(pending_.begin(), pending_.end(), [&](const auto& p) {
            return p.second.name == n && p.second.gray == gray;
        });
        if (!busy) {
            // The worker gets its own copy of the text; nanosvg keeps no shared state.
            pending_[key] = {
                n,
                std::async(
                    std::launch::async,
                    [svg = StretchedSvg(svgText_[n], *NaturalSize(n), rw, rh), rw, rh]() -> SDL_Surface* {
                        SDL_RWops* o = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
                        SDL_Surface* r = o ? IMG_LoadSizedSVG_RW(o, rw, rh) : nullptr;
                        if (o) SDL_RWclose(o);
                        return r;
                    }),
                gray};
        }
        if (auto l = latest_.find(LatestName(n, gray)); l != latest_.end())
            if (auto it = map_.find(l->second); it != map_.end()) return Use(it->second, false);
        return {};
    }
    const std::string text = StretchedSvg(svgText_[n], *NaturalSize(n), rw, rh);
    SDL_RWops* ops = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = ops ? IMG_LoadSizedSVG_RW(ops, rw, rh) : nullptr;
    if (ops) SDL_RWclose(ops);
    return Insert(key, s, gray);
}

PictureTexture SvgCache::GetTurned(std::string_view name, int w, int h, float degrees) {
    float turn = std::fmod(degrees, 360.f);
    if (turn < 0) turn += 360;
    if (turn == 0) return Get(name, w, h);
    const int rw = RoundUp(w), rh = RoundUp(h);
    std::string key = std::string(name) + '@' + std::to_string(rw) + 'x' + std::to_string(rh) + 'r' +
                      std::to_string(static_cast<int>(std::lround(turn * 2)));
    if (auto it = map_.find(key); it != map_.end()) return Use(it->second);
    const std::string n(name);
    const auto natural = NaturalSize(n);
    if (!natural) return Get(name, w, h);  // the placeholder, reported once
    SDL_Surface* s = nullptr;
    if (std::fmod(turn, 90.f) == 0) {
        const std::string text = StretchedSvg(svgText_[n], *natural, rw, rh);
        SDL_RWops* ops = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        s = TurnQuarters(ops ? IMG_LoadSizedSVG_RW(ops, rw, rh) : nullptr, static_cast<int>(turn / 90));
        if (ops) SDL_RWclose(ops);
    } else {
        const float a = turn * Mathf::Deg2Rad;
        const float c = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
        const int bw = std::min(kMaxSide, static_cast<int>(std::ceil(rw * c + rh * sn)));
        const int bh = std::min(kMaxSide, static_cast<int>(std::ceil(rw * sn + rh * c)));
        const std::string text = TurnedSvg(svgText_[n], *natural, rw, rh, turn, bw, bh);
        SDL_RWops* ops = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        s = ops ? IMG_LoadSizedSVG_RW(ops, bw, bh) : nullptr;
        if (ops) SDL_RWclose(ops);
    }
    return Insert(key, s);
}

PictureTexture SvgCache::GetPlaced(std::string_view name, const Quad& corners, int w, int h) {
    w = std::clamp(w, 1, kMaxSide), h = std::clamp(h, 1, kMaxSide);
    // Corners to a 64th of a pixel: a still picture hits the cache every frame, and the
    // art of neighbouring pieces stays within a 128th of a pixel of where it meets.
    Quad q;
    std::string key = std::string(name) + '@' + std::to_string(w) + 'x' + std::to_string(h) + 'p';
    for (size_t i = 0; i < 4; ++i) {
        const long x = std::lround(corners[i].x * 64), y = std::lround(corners[i].y * 64);
        q[i] = {static_cast<float>(x) / 64, static_cast<float>(y) / 64};
        key += std::to_string(x) + ',' + std::to_string(y) + ';';
    }
    if (auto it = map_.find(key); it != map_.end()) return Use(it->second);
    // A picture in motion (the board sliding in) lands a new fraction of a pixel off every
    // frame, and rasterizing it exactly each time cost hundreds of rasterizations in a
    // second. While it moves, a raster of the same picture, size and shape within half a
    // pixel of its place is drawn instead (as close as every other moving picture, drawn at
    // whole pixels); once the same place is asked for two frames running, the picture is at
    // rest and rasterized exactly there.
    std::string nearKey = std::string(name) + '@' + std::to_string(w) + 'x' + std::to_string(h) + 'h';
    for (size_t i = 0; i < 4; ++i)
        nearKey += std::to_string(std::lround(corners[i].x * 2)) + ',' +
                   std::to_string(std::lround(corners[i].y * 2)) + ';';
    if (!placedBefore_.contains(key)) {
        if (auto near = nearPlaced_.find(nearKey); near != nearPlaced_.end()) {
            if (auto it = map_.find(near->second); it != map_.end()) {
                placedNow_.insert(key);
                return Use(it->second, false);  // stands in for another place: not at rest
            }
            nearPlaced_.erase(near);  // that raster was evicted
        }
    }
    const std::string n(name);
    const auto natural = NaturalSize(n);
    if (!natural) return Get(name, w, h);  // the placeholder, reported once
    const std::string text = PlacedSvg(svgText_[n], *natural, q, w, h);
    SDL_RWops* ops = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = ops ? IMG_LoadSizedSVG_RW(ops, w, h) : nullptr;
    if (ops) SDL_RWclose(ops);
    if (nearPlaced_.size() > 4096) nearPlaced_.clear();  // places long gone (resizes, levels)
    nearPlaced_[nearKey] = key;
    return Insert(key, s);
}

namespace {
// Whether every pixel of a 32-bit surface is fully opaque (a surface without alpha is).
bool FullyOpaque(SDL_Surface* s) {
    if (!s || s->format->BytesPerPixel != 4) return false;
    const Uint32 mask = s->format->Amask;
    if (!mask) return true;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}
}  // namespace

PictureTexture SvgCache::Insert(const std::string& key, SDL_Surface* s, bool gray) {
    const std::string n = key.substr(0, key.rfind('@'));
    ++rasterizations_;
    if (gray) s = Desaturate(s);
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (!t) {
        if (reportedMissing_.insert(n).second)
            Log::Error("picture {} could not be rasterized: {}",
                       Resources::AssetPath("sprites/" + n + ".svg").string(), SDL_GetError());
        if (s) SDL_FreeSurface(s);
        return Placeholder();
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    Entry e;
    e.key = key;
    e.tex = {textures_.Add(t, s->w, s->h, FullyOpaque(s)), s->w, s->h};
    e.bytes = static_cast<size_t>(s->w) * s->h * 4;
    e.lastFrame = e.lastRestFrame = frame_;
    e.restStreak = 1;
    SDL_FreeSurface(s);
    bytes_ += e.bytes;
    // A replaced raster of the same key (a resize finished in the background) goes.
    if (auto old = map_.find(key); old != map_.end()) Drop(old->second);
    passing_.push_front(std::move(e));
    map_[key] = passing_.begin();
    latest_[LatestName(n, gray)] = key;
    const PictureTexture tex = passing_.front().tex;
    Evict();
    return tex;
}

void SvgCache::CollectFinished(bool wait) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!wait && it->second.surface.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        SDL_Surface* s = it->second.surface.get();
        const std::string key = it->first;
        const bool gray = it->second.gray;
        it = pending_.erase(it);
        if (wait && !renderer_) {
            if (s) SDL_FreeSurface(s);
            continue;
        }
        Insert(key, s, gray);
    }
}

void SvgCache::Finish() {
    CollectFinished(true);
}

void SvgCache::Evict() {
    // Short-lived rasters first, then pictures at rest, oldest first; what this frame uses
    // stays even over budget.
    for (std::list<Entry>* list : {&passing_, &lru_})
        while (bytes_ > budget_ && !list->empty() && list->back().lastFrame < frame_)
            Drop(std::prev(list->end()));
}

}  // namespace mirlobo
