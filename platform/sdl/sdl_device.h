#pragma once
// RenderDevice on an SDL_Renderer (hardware or software): rotated, tinted quads through
// SDL_RenderGeometry with alpha blending and linear filtering, SVG pictures and text.
#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/render/render_device.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/svg_cache.h"
#include "platform/sdl/texture_table.h"

namespace mirlobo {

class SdlRenderDevice : public RenderDevice {
  public:
    // Draws on a renderer it does not own.
    explicit SdlRenderDevice(SDL_Renderer* renderer);
    ~SdlRenderDevice() override;

    void BeginFrame(Color clear) override;
    void EndFrame() override;
    int outputWidth() const override;
    int outputHeight() const override;
    std::optional<Vec2> PictureSize(std::string_view name) override;
    PictureTexture Picture(std::string_view name, int widthPx, int heightPx) override;
    PictureTexture GrayPicture(std::string_view name, int widthPx, int heightPx) override;
    TextTexture Text(std::string_view utf8, const TextStyle& style) override;
    void DrawTexturedQuad(TextureId texture, const Quad& corners, UvRect uv, Color tint) override;
    void DrawPicture(std::string_view name, const Quad& corners, UvRect uv, Color tint) override;
    void DrawPlacedPicture(std::string_view name, const Quad& corners, Color tint) override;
    void DrawSolidQuad(const Quad& corners, Color color) override;
    void SetClipRect(std::optional<Rect> rect) override;

    SDL_Renderer* renderer() const { return renderer_; }
    // The SDL texture behind an id (null for an unknown one).
    SDL_Texture* textureOf(TextureId id) const {
        const TextureTable::Entry* e = textures_.Find(id);
        return e ? e->texture : nullptr;
    }
    SvgCache& pictures() { return *svg_; }
    TextCache& texts() { return *texts_; }
    Fonts& fonts() { return *fonts_; }
    // Quads sent to SDL in the last frame.
    int quadCount() const { return quads_; }
    // Bytes of the scaled copies of pictures kept for the software renderer (see Prescaled).
    size_t prescaledBytes() const {
        size_t bytes = 0;
        for (const PrescaledCopy& p : prescaled_)
            bytes += static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4;
        return bytes;
    }
    // Pixels drawn again in the last frame that was drawn (the whole output, or the part
    // of it that changed).
    long long redrawnPixels() const { return redrawn_; }

    // When set, a frame that would draw exactly what the one before drew is not drawn again
    // (frameChanged() then says false and the window keeps showing it), so an idle screen
    // costs next to nothing. A window turns it on; an offscreen target draws every frame.
    void SetSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
    // Whether the output keeps its pixels from one frame to the next, so that a frame can be
    // drawn again only where it changed (see DirtyRects). The software renderer's window
    // surface always does; a hardware renderer's buffers do not, except where the window
    // says so (the browser's canvas made to preserve its drawing buffer).
    void SetOutputKeepsPixels(bool keeps) { keepsPixels_ = keeps; }
    // Whether the last frame was drawn (and so is to be shown).
    bool frameChanged() const { return changed_; }
    // The next frame is drawn whatever it holds (the window was uncovered or resized).
    void Invalidate() { invalid_ = true; }
    // The rectangles the last drawn frame drew again (empty: the whole output).
    const std::vector<SDL_Rect>& damagedRects() const { return damaged_; }
    // Shows the last drawn frame in window: only its damaged rectangles when the software
    // renderer drew just those, else the whole frame (SDL_RenderPresent).
    void Present(SDL_Window* window);

  private:
    // One draw call of a frame, kept until the frame ends: a textured or plain quad, or a
    // change of the clip rectangle.
    struct Command {
        enum Kind : int { Quad, Clip } kind = Quad;
        TextureId texture = 0;  // 0 for a plain quad
        SDL_Vertex v[4]{};
        bool clipped = false;
        SDL_Rect clip{};
        bool operator==(const Command& o) const;
    };
    // Draws the frame's commands; with `dirty`, only inside it (the rest is on screen).
    void Replay(const SDL_Rect* dirty);
    // The rectangles where the frame differs from the one on screen, when drawing only them
    // is worth it (nullopt: draw everything).
    std::optional<std::vector<SDL_Rect>> DirtyRects() const;
    bool CopyUpright(const Command& c, const TextureTable::Entry* e);
    // A copy of e's texture part src scaled to w x h (see CopyUpright), kept while frames use it.
    // Without `always`, only for a copy asked for in the frame before too (else null).
    SDL_Texture* Prescaled(TextureId id, const TextureTable::Entry& e, const SDL_Rect& src, int w, int h,
                           bool always);
    struct PrescaledCopy {
        TextureId id = 0;
        SDL_Rect src{};
        int w = 0, h = 0;
        SDL_Texture* texture = nullptr;
        bool used = false;
    };
    std::vector<PrescaledCopy> prescaled_;
    Uint32 outputFormat_ = SDL_PIXELFORMAT_UNKNOWN;     // the window's pixels (unknown offscreen)
    std::vector<PrescaledCopy> wanted_, wantedBefore_;  // scaled copies drawn without one
    // While Replay draws: the clip in force (a damaged rectangle, a clip command or both).
    std::optional<SDL_Rect> clip_;
    // The caches tied to the window's renderer (textures, fonts, pictures, texts) belong to
    // this device, not to the Context: they live as long as the one window does.
    SDL_Renderer* renderer_;
    TextureTable textures_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<SvgCache> svg_;
    std::unique_ptr<TextCache> texts_;
    int quads_ = 0;
    bool software_ = false;
    bool keepsPixels_ = false;  // besides the software renderer's (SetOutputKeepsPixels)
    std::vector<Command> frame_, shown_;
    SDL_Color clear_{}, shownClear_{};
    int shownW_ = -1, shownH_ = -1;
    bool skipUnchanged_ = false;
    bool changed_ = true;
    bool invalid_ = true;
    long long redrawn_ = 0;
    std::vector<SDL_Rect> damaged_;
};

// A device drawing into a W x H surface with SDL's software renderer: no window and no
// video subsystem needed (picture tests, headless screenshots, benchmarks).
class OffscreenTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return device_ != nullptr; }
    SdlRenderDevice& device() { return *device_; }
    SDL_Surface* surface() const { return surface_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Colour of one output pixel (0..255 per channel).
    SDL_Color PixelAt(int x, int y) const;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderDevice> device_;
};

}  // namespace mirlobo
