#pragma once
// Text with SDL2_ttf: the game font found through fontconfig ("Comfortaa:bold", falling
// back to "DejaVu Sans"), per-string fallback to DejaVu for letters the game font lacks,
// outline, alignment, line breaks and wrapping, the rich-text tags, and a cache of
// rendered textures by (text, style) that drops textures unused for a while. Each font
// file is read into memory once and every size is opened from those bytes, so no file
// stays open however many sizes the screens use.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/render_device.h"
#include "platform/sdl/texture_table.h"

namespace mirlobo {

// Path of the best font file for a fontconfig pattern, or nullopt.
std::optional<std::string> FindFontFile(const std::string& pattern);

// Straight-alpha RGBA32 text image, before it becomes a texture.
struct TextImage {
    SDL_Surface* surface = nullptr;  // owned; null for empty text
    ~TextImage();
    TextImage() = default;
    TextImage(TextImage&& o) noexcept : surface(o.surface) { o.surface = nullptr; }
    TextImage& operator=(TextImage&&) = delete;
};

class Fonts {
  public:
    Fonts();  // initializes SDL2_ttf and finds the font files (logging which)
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool ok() const { return !mainFile_.empty(); }
    const std::string& mainFile() const { return mainFile_; }
    const std::string& fallbackFile() const { return fallbackFile_; }

    // True when the main font has every letter of the text.
    bool MainFontCovers(std::string_view utf8);
    // Lays out and renders text into a new surface (straight alpha).
    TextImage Render(std::string_view utf8, const TextStyle& style);
    // Size the text would have.
    std::pair<int, int> Measure(std::string_view utf8, const TextStyle& style);
    // The lines the text is broken into, without their tags.
    std::vector<std::string> Lines(std::string_view utf8, const TextStyle& style);
    // How many times each font file was read (once each when all goes well), and how many
    // sizes and styles are open.
    int fileReads(const std::string& file) const;
    size_t openFonts() const { return fonts_.size(); }

  private:
    enum Face { Main = 0, Fallback = 1 };
    TTF_Font* Get(Face face, int px, int outline, bool bold);
    // The bytes of a font file, read on first use (empty when it cannot be read).
    const std::vector<uint8_t>& FileBytes(const std::string& file);
    // A font of the file at px, opened from its bytes in memory; null when it cannot be.
    TTF_Font* OpenFromMemory(const std::string& file, int px);
    struct Layout;
    Layout DoLayout(std::string_view utf8, const TextStyle& style);
    Layout DoLayout(std::string_view utf8, const TextStyle& style, float wrapWidthPx);
    std::string mainFile_, fallbackFile_;
    std::map<std::tuple<int, int, int, bool>, TTF_Font*> fonts_;
    // The files' bytes, which every font opened from them reads: kept until the fonts close.
    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<std::string, int> fileReads_;
    std::unordered_map<char32_t, bool> mainCovers_;  // code point -> drawn by the main font
    bool ttfInit_ = false;
};

// Text textures by (text, style): a frame that shows the same texts renders nothing.
class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, TextureTable& textures, Fonts& fonts);
    ~TextCache();
    TextTexture Get(std::string_view utf8, const TextStyle& style);
    // Drops textures not used in the last `keepFrames` frames (looked at every 8th frame).
    void NewFrame(int keepFrames = 120);
    void Clear();
    int renders() const { return renders_; }
    size_t entryCount() const { return map_.size(); }

  private:
    struct Entry {
        TextTexture tex;
        uint64_t lastFrame = 0;
    };
    static std::string Key(std::string_view utf8, const TextStyle& s);
    SDL_Renderer* renderer_;
    TextureTable& textures_;
    Fonts& fonts_;
    std::unordered_map<std::string, Entry> map_;
    uint64_t frame_ = 1;
    int renders_ = 0;
};

}  // namespace mirlobo
