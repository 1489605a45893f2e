#include "platform/web/page_script.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mirlobo {

#ifdef __EMSCRIPTEN__

namespace {
// One page, one program: the handler belongs to the page, not to a game's context.
PageLineHandler& Handler() {
    static PageLineHandler handler;
    return handler;
}
}  // namespace

bool PageScriptAvailable() {
    return true;
}

void SyncPageFiles() {
    EM_ASM({
        if (Module.mirloboSyncFiles) Module.mirloboSyncFiles();
    });
}

bool TakePageFileDamaged(const std::string& path) {
    return EM_ASM_INT(
               {
                   var damaged = Module.mirloboDamagedFiles || [];
                   var at = damaged.indexOf(UTF8ToString($0));
                   if (at < 0) return 0;
                   damaged.splice(at, 1);
                   return 1;
               },
               path.c_str()) != 0;
}

void KeepCallersStack() {
    // The page's start-up code (pre.js) sets the stack pointer back here once main is left.
    EM_ASM({ Module.mirloboKeepStack = stackSave(); });
}

void SetPageScriptHandler(PageLineHandler handler) {
    Handler() = std::move(handler);
    EM_ASM({
        if (Module.mirloboScriptReady) Module.mirloboScriptReady();
    });
}

void ServePageScript(PageLineHandler handler) {
    SetPageScriptHandler(std::move(handler));
    KeepCallersStack();
    // Leaves main without unwinding its stack: the handler uses what main's callers hold.
    emscripten_exit_with_live_runtime();
}

#else

bool PageScriptAvailable() {
    return false;
}

void ServePageScript(PageLineHandler) {}

void SetPageScriptHandler(PageLineHandler) {}

void KeepCallersStack() {}

void SyncPageFiles() {}

bool TakePageFileDamaged(const std::string&) {
    return false;
}

#endif

}  // namespace mirlobo

#ifdef __EMSCRIPTEN__
// The page's entry: runs one line, returns its output (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* mirlobo_script_line(const char* line) {
    static std::string out;
    out = mirlobo::Handler() ? mirlobo::Handler()(line ? line : "") : std::string();
    return out.c_str();
}
#endif
