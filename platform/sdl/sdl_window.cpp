#include "platform/sdl/sdl_window.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/sdl/window_system.h"

namespace mirlobo {

namespace {
// The GL_RENDERER string of the current OpenGL context, empty when there is none.
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    if (!SDL_GL_GetCurrentContext()) return "";
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}
// Linux desktops reach a graphics processor through /dev/dri; without one, OpenGL can
// only rasterize on the CPU.
bool NoGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0 ||
            e.path().filename().string().rfind("card", 0) == 0)
            return false;
    return true;
#else
    return false;
#endif
}

#ifndef __EMSCRIPTEN__
bool Set(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

// Starts SDL's video. Left to itself, SDL falls back to its offscreen driver when it reaches
// no display, and the game would run where nobody sees it, for ever. So unless SDL_VIDEODRIVER
// names a driver (the tests' offscreen and dummy), only the drivers that show a window are
// tried, Wayland only when it can be found (without WAYLAND_DISPLAY and XDG_RUNTIME_DIR its
// library prints a complaint of its own). False with one line in why when none starts.
bool InitVideo(std::string& why) {
    if (!Set("SDL_VIDEODRIVER") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        std::string drivers;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const std::string name = SDL_GetVideoDriver(i);
            if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
            if (name == "wayland" && !Set("WAYLAND_DISPLAY") && !Set("XDG_RUNTIME_DIR")) continue;
            drivers += (drivers.empty() ? "" : ",") + name;
        }
        if (drivers.empty() || SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str()) != SDL_TRUE) {
            why = "cannot open a window: SDL has no video driver for a display";
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        // The hint stays: a second try in this process is refused alike.
        if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
            why =
                "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set); --headless runs "
                "without one";
        } else {
            why = std::string("cannot open a window on the display: ") + SDL_GetError();
        }
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why = std::string("cannot open a window: ") + SDL_GetError();
    return false;
}
#endif

bool IsSoftwareGl(const std::string& name) {
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

KeyCode MapKey(const SDL_Keysym& key) {
    // The keypad by its place, whether Num Lock is on or not (off, its keys report arrows).
    const SDL_Scancode sc = key.scancode;
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    if (sc == SDL_SCANCODE_KP_0) return KeyCode::Keypad0;
    const SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // a phone's back key
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return KeyCode::Ctrl;
        default:
            return KeyCode::None;
    }
}
}  // namespace

SDL_Surface* LoadWindowIcon(int size) {
    const std::filesystem::path path = Resources::AssetPath("sprites/app_icon.svg");
    std::string why;
    const std::optional<std::string> svg = Resources::ReadFile(path, &why);
    if (!svg) {
        Log::Warning("the window has no icon: {}: {}", path.string(), why);
        return nullptr;
    }
    SDL_RWops* ops = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
    SDL_Surface* icon = ops ? IMG_LoadSizedSVG_RW(ops, size, size) : nullptr;
    if (ops) SDL_RWclose(ops);
    if (!icon) Log::Warning("the window has no icon: {} cannot be drawn: {}", path.string(), IMG_GetError());
    return icon;
}

SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || renderer_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Point FitWindowToDisplay(int wantW, int wantH, int usableW, int usableH) {
    // In steps of 9 x 16: the largest step that fits the wanted size and 90 % of the display.
    int steps = std::min(wantW / 9, wantH / 16);
    if (usableW > 0 && usableH > 0) steps = std::min({steps, usableW * 9 / 10 / 9, usableH * 9 / 10 / 16});
    steps = std::max(steps, 20);  // 180x320, the window's minimum size
    return {9 * steps, 16 * steps};
}

bool SdlWindow::Open(const WindowOptions& options) {
    WindowOptions o = options;
#ifdef __EMSCRIPTEN__
    // The page's canvas is the window, sized by the page.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("cannot open a window: {}", SDL_GetError());
        return false;
    }
#else
#if defined(__linux__) && !defined(__ANDROID__)
    // SDL 2.26 takes the window class from these when its video starts (it has no hint for
    // it; by default the class is the program's file name). A class set by the player stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
#endif
    // The display first: without one nothing else is worth a line.
    std::string why;
    if (!InitVideo(why)) {
        Log::Error("{}", why);
        return false;
    }
    if (o.fitDisplay) {
        // The window opens centred on the first display, so that is the one it must fit (also
        // when it starts in full screen: F11 gives it back this size).
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            const SDL_Point size = FitWindowToDisplay(o.width, o.height, usable.w, usable.h);
            if (size.x != o.width || size.y != o.height)
                Log::Info("the display leaves {}x{} free: the window is {}x{}", usable.w, usable.h, size.x,
                          size.y);
            o.width = size.x;
            o.height = size.y;
        }
    }
#endif
    if (!o.software && NoGraphicsDevice()) {
        Log::Info("no graphics device; using the software renderer");
        o.software = true;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The software renderer draws into a plain window framebuffer; without this SDL puts
    // an OpenGL context behind it, which on machines without a graphics processor loads a
    // whole software GL rasterizer (about 100 MB and a core of its own).
    if (o.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        Log::Error("cannot open a window: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
#ifndef __EMSCRIPTEN__
    // The browser's page has its own icon.
    if (SDL_Surface* icon = LoadWindowIcon(kWindowIconSize)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
        hasIcon_ = true;
    }
#endif
    gamepads_.Open();
    if (!o.software) {
        Uint32 rf = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, rf);
        if (!renderer_) Log::Info("no hardware renderer ({}); using the software renderer", SDL_GetError());
        // OpenGL without a graphics processor rasterizes on the CPU at great cost: SDL's own
        // software renderer is lighter and faster then, so the window starts over with it.
        if (const std::string gl = renderer_ ? GlRendererName() : ""; IsSoftwareGl(gl)) {
            Log::Info("OpenGL here is a software rasterizer ({}); using the software renderer", gl);
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            // Let the GL libraries go, so their memory goes with them.
            SDL_GL_UnloadLibrary();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            WindowOptions soft = o;
            soft.software = true;
            soft.fitDisplay = false;  // o has its fitted size already
            return Open(soft);
        }
    }
    if (!renderer_) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        software_ = true;
    }
    if (!renderer_) {
        Log::Error("cannot create a renderer: {}", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Log::Info("window {}x{}, renderer {}{}", o.width, o.height, info.name, vsync_ ? " with vsync" : "");
    if (o.fullscreen) fullscreenAskedAt_ = std::max<Uint64>(1, SDL_GetTicks64());
    UpdateScreenSize();
    return true;
}

void SdlWindow::UpdateScreenSize() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0) return;
    if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
        scaleX_ = static_cast<float>(dw) / ww;
        scaleY_ = static_cast<float>(dh) / wh;
        if (Screen::width() != dw || Screen::height() != dh) {
            Log::Debug("drawable {}x{}", dw, dh);
            Screen::width() = dw;
            Screen::height() = dh;
        }
    }
}

void SdlWindow::ToggleFullscreen() {
#ifdef __EMSCRIPTEN__
    TogglePageFullscreen();
    return;
#endif
    if (fakeFullscreen_) {
        SetFakeFullscreen(false);
    } else {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!full) {
            SDL_GetWindowPosition(window_, &windowedRect_.x, &windowedRect_.y);
            SDL_GetWindowSize(window_, &windowedRect_.w, &windowedRect_.h);
        }
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullscreenAskedAt_ = full ? 0 : std::max<Uint64>(1, SDL_GetTicks64());
    }
    UpdateScreenSize();
}

void SdlWindow::CheckFullscreenTook() {
    // A window manager takes a moment to make the window full screen.
    constexpr Uint64 kGraceMs = 500;
    if (!fullscreenAskedAt_ || SDL_GetTicks64() < fullscreenAskedAt_ + kGraceMs) return;
    fullscreenAskedAt_ = 0;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) return;
    const std::optional<WindowPixels> real = WindowSystemSize(window_);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (!real || (real->width == ww && real->height == wh)) return;
    Log::Info(
        "the window system left the window at {}x{} instead of full screen; covering the display by hand",
        real->width, real->height);
    if (windowedRect_.w <= 0)
        windowedRect_ = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, real->width, real->height};
    SDL_SetWindowFullscreen(window_, 0);
    SetFakeFullscreen(true);
}

void SdlWindow::SetFakeFullscreen(bool on) {
    fakeFullscreen_ = on;
    SDL_SetWindowBordered(window_, on ? SDL_FALSE : SDL_TRUE);
    if (on) {
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    } else {
        SDL_SetWindowSize(window_, windowedRect_.w, windowedRect_.h);
        SDL_SetWindowPosition(window_, windowedRect_.x, windowedRect_.y);
    }
    UpdateScreenSize();
}

bool SdlWindow::PumpEvents(Engine& engine) {
    Input::BeginFrame();
    // Window units to screen pixels with the origin at the bottom-left.
    auto toScreen = [&](float x, float y) { return Vec2{x * scaleX_, Screen::height() - y * scaleY_}; };
    auto fingerToScreen = [&](float nx, float ny) {
        return Vec2{nx * Screen::width(), Screen::height() - ny * Screen::height()};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (gamepads_.HandleEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreenSize();
                        if (device_) device_->Invalidate();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (device_) device_->Invalidate();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        engine.ApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        engine.ApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        engine.ApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        engine.ApplicationPause(false);
                        if (device_) device_->Invalidate();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::PointerDown(
                        toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::PointerMove(
                        toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::PointerUp(
                        toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID)
                    Input::MouseWheel(static_cast<float>(
                        e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
                break;
            case SDL_FINGERDOWN:
                Input::PointerDown(fingerToScreen(e.tfinger.x, e.tfinger.y),
                                   static_cast<int>(e.tfinger.fingerId));
                break;
            case SDL_FINGERMOTION:
                Input::PointerMove(fingerToScreen(e.tfinger.x, e.tfinger.y),
                                   static_cast<int>(e.tfinger.fingerId));
                break;
            case SDL_FINGERUP:
                Input::PointerUp(fingerToScreen(e.tfinger.x, e.tfinger.y),
                                 static_cast<int>(e.tfinger.fingerId));
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                if (KeyCode k = MapKey(e.key.keysym); k != KeyCode::None) Input::KeyDown(k);
                break;
            case SDL_KEYUP:
                if (KeyCode k = MapKey(e.key.keysym); k != KeyCode::None) Input::KeyUp(k);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                engine.ApplicationPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine.ApplicationPause(false);
                break;
            case SDL_APP_TERMINATING:
                closed_ = true;
                break;
            default:
                break;
        }
    }
    CheckFullscreenTook();
    UpdateScreenSize();
    return !closed_;
}

void SdlWindow::SetDevice(SdlRenderDevice* device) {
    device_ = device;
    if (device_) device_->SetSkipUnchangedFrames(true);
#ifdef __EMSCRIPTEN__
    if (device_) device_->SetOutputKeepsPixels(CanvasKeepsPixels());
#endif
}

bool SdlWindow::FrameChanged() const {
    return !device_ || device_->frameChanged();
}

void SdlWindow::ShowFrame() {
    if (device_)
        device_->Present(window_);
    else
        SDL_RenderPresent(renderer_);
}

void SdlWindow::Run(Engine& engine, const std::function<void(float& seconds)>& beforeTick,
                    const std::function<void()>& afterTick) {
#ifdef __EMSCRIPTEN__
    RunInBrowser(engine, beforeTick, afterTick);
    return;
#endif
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    // Frames never come faster than the display refreshes (60 Hz when it does not say):
    // with working vsync this never waits, and a renderer whose vsync does not block (the
    // software one, some virtual displays) is held to the same pace.
    SDL_DisplayMode mode{};
    const int hz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
                           mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : 60;
    const double cap = vsync_ ? 1.0 / hz : 1.0 / 60.0;
    // Each frame is due one interval after the one before it, slept to with the clock's
    // full precision (a sleep in whole milliseconds makes the intervals wander by one); a
    // frame that came late sets the pace from itself rather than rushing the next ones.
    // Where the present waits for the display (vsync), the frame is shown as soon as it is
    // drawn. Where it does not (no vsync, or SDL's software renderer, which says it has vsync
    // but shows at once), the frame is drawn first and shown when it is due, as a display's
    // refresh would show it: frames then reach the screen one interval apart however long
    // each one's own work took. Shown as soon as drawn, a quick frame after a slow one came
    // early and a slow one after a quick one late, by the difference of their work.
    const bool presentWaits = vsync_ && !software_;
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cap));
    auto due = Clock::now();
    auto frameStart = Clock::now();
    while (PumpEvents(engine) && !engine.quitRequested()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
        last = now;
        if (beforeTick) beforeTick(dt);
        engine.Tick(dt);
        if (afterTick) afterTick();
        // A frame that shows nothing new is not shown again; the pace below still holds.
        const bool present = FrameChanged();
        const auto drawn = Clock::now();
        due += interval;
        if (due < drawn - interval) due = drawn;  // more than a frame late
        if (!presentWaits && due > drawn) std::this_thread::sleep_until(due);
        const auto showing = Clock::now();
        if (present) ShowFrame();
        const auto t = Clock::now();
        if (observer_)
            observer_(present, std::chrono::duration<double>((drawn - frameStart) + (t - showing)).count());
        if (presentWaits && due > t) std::this_thread::sleep_until(due);
        frameStart = Clock::now();
    }
    // Closing the window quits cleanly: the quit lifecycle runs so save points run.
    engine.ApplicationQuit();
}

}  // namespace mirlobo
