// The window's frame loop in the browser: one frame for each animation frame of the page.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>

#include "platform/core/engine.h"
#include "platform/io/settings_store.h"
#include "platform/sdl/sdl_window.h"
#include "platform/web/page_script.h"

namespace mirlobo {

namespace {

struct BrowserLoop {
    SdlWindow* window;
    Engine* engine;
    std::function<void(float&)> beforeTick;
    std::function<void()> afterTick;
    std::function<bool()> frame;  // one frame; false once the loop is to stop
};

void BrowserFrame(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    if (!loop->frame()) {
        emscripten_cancel_main_loop();
        // Leaving the game quits cleanly, so its save points run, and commits the store:
        // the caller's own clean-up after Run is never reached in the browser.
        loop->engine->ApplicationQuit();
        Settings::Save();
    }
}

// The page's one loop, for the page's events that come through JavaScript (pre.js).
BrowserLoop*& PageLoop() {
    static BrowserLoop* loop = nullptr;
    return loop;
}

// A page put in the background (another tab, the phone's browser left for another app, the
// tab closed) gets no more frames: the game pauses there as a minimised window does (a level
// in play opens its pause menu, so a time level's clock stands still), and what it keeps is
// committed and copied to IndexedDB at once, since a page in the background may be ended
// without another word. This is called outside a frame, by SDL's side of the page as well
// as ours: SDL's own handler only queues window events that a next frame would read.
void PageHidden(BrowserLoop* loop, bool hidden) {
    loop->engine->ApplicationPause(hidden);
    if (hidden) {
        Settings::Save();
        // Also when nothing new was committed: a copy still under way is followed by one more.
        SyncPageFiles();
    } else {
        loop->window->InvalidateDevice();
    }
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
    PageHidden(static_cast<BrowserLoop*>(arg), e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

bool SdlWindow::CanvasKeepsPixels() {
    return EM_ASM_INT({
               var attributes = Module.ctx && Module.ctx.getContextAttributes &&
                                Module.ctx.getContextAttributes();
               return attributes && attributes.preserveDrawingBuffer ? 1 : 0;
           }) != 0;
}

void SdlWindow::TogglePageFullscreen() {
    EM_ASM({
        if (Module.mirloboToggleFullscreen) Module.mirloboToggleFullscreen();
    });
}

void SdlWindow::RunInBrowser(Engine& engine, const std::function<void(float& seconds)>& beforeTick,
                             const std::function<void()>& afterTick) {
    using Clock = std::chrono::steady_clock;
    // Lives as long as the page: the loop below never returns.
    auto* loop = new BrowserLoop{this, &engine, beforeTick, afterTick, {}};
    auto last = Clock::now();
    bool firstShown = false;
    loop->frame = [this, loop, last, firstShown]() mutable {
        const auto start = Clock::now();
        if (!PumpEvents(*loop->engine) || loop->engine->quitRequested()) return false;
        // A page in the background gets no frames: the first one after it does not carry
        // the game through the whole pause at once.
        float dt = std::min(0.25f, std::chrono::duration<float>(start - last).count());
        last = start;
        if (loop->beforeTick) loop->beforeTick(dt);
        loop->engine->Tick(dt);
        if (loop->afterTick) loop->afterTick();
        const bool present = FrameChanged();
        if (present) ShowFrame();
        if (observer_) observer_(present, std::chrono::duration<double>(Clock::now() - start).count());
        // The page keeps the time of the first frame shown and of every frame, for its
        // measurements (time to the first frame, the intervals between frames).
        if (present && !firstShown) {
            firstShown = true;
            EM_ASM({ Module.mirloboFirstFrameMs = performance.now(); });
        }
        EM_ASM({
            var t = Module.mirloboFrameTimes || (Module.mirloboFrameTimes = []);
            if (t.length >= 4096) t.splice(0, 2048);
            t.push(performance.now());
        });
        return true;
    };
    emscripten_set_visibilitychange_callback(loop, EM_FALSE, VisibilityChanged);
    PageLoop() = loop;   // pagehide and pageshow (pre.js) come through mirlobo_page_hidden
    KeepCallersStack();  // the callers hold what the frames use
    // 0: the browser's animation frame sets the pace (vsync); true: this call does not return.
    emscripten_set_main_loop_arg(BrowserFrame, loop, 0, 1);
}

}  // namespace mirlobo

// The page's pagehide and pageshow, from pre.js.
extern "C" EMSCRIPTEN_KEEPALIVE void mirlobo_page_hidden(int hidden) {
    if (mirlobo::BrowserLoop* loop = mirlobo::PageLoop()) mirlobo::PageHidden(loop, hidden != 0);
}
#endif
