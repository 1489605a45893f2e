#pragma once
// Pictures of assets/sprites/ rasterized from SVG at the size they are drawn, rounded up
// to a small step, cached by (name, size) and evicted least recently used by bytes, within
// a budget of a few screens' worth of pixels at the output's size.
//
// A raster starts out short-lived: a picture turning, sliding by fractions of a pixel or
// changing size asks for a new raster nearly every frame, and keeping them all filled the
// cache with angles and places that never came back. A short-lived raster goes as soon as a
// frame passes without it, and before any other when the cache is over its budget; one used
// kRestFrames frames running is a picture at rest and is kept like the others.
// Entries used in the current frame are never evicted.
#include <SDL.h>

#include <cstdint>
#include <future>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/render_device.h"
#include "platform/sdl/texture_table.h"

namespace mirlobo {

class SvgCache {
  public:
    // Screens' worth of pixels the cache keeps besides what the current frame draws: the
    // pictures of the scene shown and of the one before (the map and a level, a menu over it).
    static constexpr int kBudgetScreens = 4;
    // Frames running a raster is used in before it counts as a picture at rest.
    static constexpr int kRestFrames = 10;
    // The budget for an output of w x h pixels (32-bit rasters).
    static constexpr size_t BudgetFor(int w, int h) {
        return static_cast<size_t>(kBudgetScreens) * static_cast<size_t>(w > 0 ? w : 0) *
               static_cast<size_t>(h > 0 ? h : 0) * 4;
    }

    SvgCache(SDL_Renderer* renderer, TextureTable& textures, size_t budgetBytes = BudgetFor(540, 960));
    ~SvgCache();
    SvgCache(const SvgCache&) = delete;
    SvgCache& operator=(const SvgCache&) = delete;

    // Size a raster is made at for a drawn size: rounded up to a step (8 px, 16 px above 256).
    static int RoundUp(int px);

    // Natural size in pixels from the SVG's width/height (or viewBox); read once per name.
    std::optional<Vec2> NaturalSize(std::string_view name);
    // Texture of the picture for about w x h pixels (exactly w x h for a large one, of
    // kBackgroundArea pixels or more); the placeholder when it is missing.
    // Large rasters (backgrounds, panels) are made on a worker thread so that no frame
    // waits for them: until one is ready the picture at its last size is given, or
    // nothing (id 0) the first time.
    PictureTexture Get(std::string_view name, int w, int h);
    // The same raster desaturated (a greyed-out control), cached beside the coloured one.
    PictureTexture GetGray(std::string_view name, int w, int h);
    // The picture for about w x h pixels turned clockwise by `degrees` (a multiple of 0.5),
    // drawn into its upright bounding box: quarter turns move the pixels of the upright
    // raster, other angles rasterize the turned art, so its edges stay smooth.
    PictureTexture GetTurned(std::string_view name, int w, int h, float degrees);
    // The picture drawn over a raster of w x h pixels with its top-left, top-right,
    // bottom-right and bottom-left corners at `corners` (pixels of that raster, kept to a
    // 64th of a pixel): the art lands where the quad puts it, turned and scaled with it.
    PictureTexture GetPlaced(std::string_view name, const Quad& corners, int w, int h);
    // Waits for every raster being made in the background (tests, screenshots).
    void Finish();
    static constexpr int kBackgroundArea = 400 * 400;
    static constexpr int kMaxSide = 4096;  // longest side of a raster

    // Marks the start of a frame: what was used before it may be evicted, and short-lived
    // rasters the frame before did not use go.
    void NewFrame();
    // The output is w x h pixels: the budget follows it (a smaller window evicts at once; an
    // output of no pixels changes nothing).
    void SetScreenSize(int w, int h);
    void Clear();

    int rasterizations() const { return rasterizations_; }
    size_t budget() const { return budget_; }
    size_t bytes() const { return bytes_; }
    size_t entryCount() const { return map_.size(); }
    // The short-lived rasters held (pictures in motion, or not yet at rest).
    size_t passingCount() const { return passing_.size(); }

    // Parses width and height (px or plain numbers) of an SVG's root element, falling back
    // to its viewBox. Nullopt when neither gives a positive size.
    static std::optional<Vec2> ParseSvgSize(std::string_view svgText);

  private:
    struct Entry {
        std::string key;
        PictureTexture tex;
        size_t bytes = 0;
        uint64_t lastFrame = 0;      // the last frame that drew it
        uint64_t lastRestFrame = 0;  // the last frame that asked for exactly this raster
        int restStreak = 0;          // frames running that asked for exactly this raster
        bool passing = true;         // short-lived: in passing_, else in lru_
    };
    using EntryIt = std::list<Entry>::iterator;
    PictureTexture Placeholder();
    // The entry is drawn this frame; `rest` when it is the raster asked for (not a near one
    // standing in for a picture in motion), which may make it a picture at rest.
    PictureTexture Use(EntryIt e, bool rest = true);
    void Drop(EntryIt e);
    void Evict();
    PictureTexture Get(std::string_view name, int w, int h, bool gray);
    PictureTexture Insert(const std::string& key, SDL_Surface* s, bool gray = false);
    void CollectFinished(bool wait);
    struct Pending {
        std::string name;
        std::future<SDL_Surface*> surface;
        bool gray = false;
    };
    std::unordered_map<std::string, Pending> pending_;  // by cache key
    // name (with "#gray" after it for grey rasters) -> key of its newest raster
    std::unordered_map<std::string, std::string> latest_;
    SDL_Renderer* renderer_;
    TextureTable& textures_;
    size_t budget_;
    size_t bytes_ = 0;
    uint64_t frame_ = 1;
    int rasterizations_ = 0;
    // Front = most recently used. lru_ holds pictures at rest, passing_ the short-lived ones.
    std::list<Entry> lru_, passing_;
    std::unordered_map<std::string, EntryIt> map_;
    std::unordered_map<std::string, std::optional<Vec2>> sizes_;
    std::unordered_map<std::string, std::string> svgText_;  // file contents of known pictures
    std::unordered_set<std::string> reportedMissing_;
    // Placed pictures: the key of the raster made for each place to half a pixel, and
    // the places drawn from a nearby raster this frame and the frame before (see GetPlaced).
    std::unordered_map<std::string, std::string> nearPlaced_;
    std::unordered_set<std::string> placedNow_, placedBefore_;
    PictureTexture placeholder_;
};

}  // namespace mirlobo
