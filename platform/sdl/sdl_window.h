#pragma once
// The game's window: SDL2 window and renderer, events turned into touches and keys, and
// the frame loop (vsync, or a 60 frames-per-second cap when vsync is not available).
#include <SDL.h>

#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_gamepads.h"

#include <functional>
#include <optional>
#include <string>

namespace mirlobo {

class Engine;

// The window class (the X11 WM_CLASS, the Wayland app id) that the desktop entry names in
// StartupWMClass: docks and task bars show the window under the entry's name and icon.
inline constexpr const char* kWindowClass = "org.mirlobo.Mirlobo";
// Size in pixels of the icon the window gives the window system.
inline constexpr int kWindowIconSize = 64;

// The application icon (sprites/app_icon.svg) drawn at size x size pixels; null, with a log
// line naming the file, when it cannot be read or drawn. The caller frees the surface.
SDL_Surface* LoadWindowIcon(int size);

struct WindowOptions {
    int width = 540;
    int height = 960;
    // The size above is the most the window takes: on a smaller display it is made to fit
    // (FitWindowToDisplay). Off when the player chose the size.
    bool fitDisplay = false;
    bool fullscreen = false;
    bool software = false;  // force the software renderer
    bool vsync = true;
    std::string title = "Mirlobo";
};

// The size of a 9:16 window of at most wantW x wantH on a display whose usable area (without
// panels and docks) is usableW x usableH: at most 90 % of that height and width, in whole
// steps of 9 x 16 pixels so that it keeps 9:16, and not under the window's minimum of 180x320.
SDL_Point FitWindowToDisplay(int wantW, int wantH, int usableW, int usableH);

class SdlWindow {
  public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False (with one log line saying why) when no window can be made: no display to show it
    // on among others. Without SDL_VIDEODRIVER naming one, SDL's drivers that show nothing
    // (offscreen, dummy) are not used.
    bool Open(const WindowOptions& options);
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    bool softwareRenderer() const { return software_; }
    bool vsync() const { return vsync_; }
    // Whether the window was given the application icon.
    bool hasIcon() const { return hasIcon_; }
    void ToggleFullscreen();
    // The device drawing into this window: it leaves out frames that show nothing new (the
    // window then keeps what it shows) and draws again when the window is uncovered.
    void SetDevice(SdlRenderDevice* device);
    // Told at the end of every frame of Run whether that frame was shown and how long its
    // work took in seconds (events, tick, drawing, showing; for the run's performance report).
    void SetFrameObserver(std::function<void(bool presented, double work)> observer) {
        observer_ = std::move(observer);
    }

    // Feeds the window's events of this frame to Input (call once per frame before the
    // engine's tick). Returns false once the window was closed.
    bool PumpEvents(Engine& engine);

    // Runs frames until the window closes or the engine asks to quit: events, the engine's
    // tick with the real time since the previous frame, then present (when the frame is due,
    // unless the present itself waits for the display). beforeTick and
    // afterTick run around each tick (the screenshot option hooks in there); beforeTick gets
    // the frame's length and may change it (a replayed recording gives its own).
    void Run(Engine& engine, const std::function<void(float& seconds)>& beforeTick = {},
             const std::function<void()>& afterTick = {});

    // The screen size the game lays out for: the drawable size the renderer reports.
    // Read every frame, so a change is seen whether or not the window system told of it.
    void UpdateScreenSize();

  private:
    // Whether the frame just drawn differs from the one on screen, and showing it: the
    // desktop loop and the browser's animation frames share these.
    bool FrameChanged() const;
    void ShowFrame();
#ifdef __EMSCRIPTEN__
    // In the browser Run hands the frames to the page's animation frames (one frame a
    // callback, the page's own pace) and does not return: the page keeps the program.
    void RunInBrowser(Engine& engine, const std::function<void(float& seconds)>& beforeTick,
                      const std::function<void()>& afterTick);

    // Whether the page's canvas keeps its pixels between frames (its WebGL context preserves
    // the drawing buffer, as pre.js asks), so that frames may be drawn only where they change.
    static bool CanvasKeepsPixels();
    // In the browser full screen is the page's (the Fullscreen API, as the page's own button
    // asks for it): SDL's would resize the canvas by rules of its own. The browser allows it
    // for a few seconds after a key or a touch, so the F11 that asks for it is enough.
    static void TogglePageFullscreen();

  public:
    // The next frame is drawn whole (the page came back to the foreground).
    void InvalidateDevice() {
        if (device_) device_->Invalidate();
    }

  private:
#endif
    // A full screen the window system did not give (an X server without a window manager
    // leaves the window as it was while SDL takes it to be as large as the screen) is made
    // by hand: a borderless window over the whole display.
    void CheckFullscreenTook();
    void SetFakeFullscreen(bool on);
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool vsync_ = false;
    bool closed_ = false;
    bool hasIcon_ = false;
    SdlRenderDevice* device_ = nullptr;
    SdlGamepads gamepads_;
    std::function<void(bool, double)> observer_;
    float scaleX_ = 1, scaleY_ = 1;  // drawable pixels per window unit (HiDPI)
    Uint64 fullscreenAskedAt_ = 0;   // when full screen was asked for and not checked yet (ms)
    bool fakeFullscreen_ = false;
    SDL_Rect windowedRect_{};  // place and size to go back to from the hand-made full screen
};

}  // namespace mirlobo
