/*
 * Leaves each screen state as a flag on Emscripten's Module object; native builds compile empty
 * bodies.
 */
#include "platform/web/page_screen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mirlobo {

#ifdef __EMSCRIPTEN__

void PageScreenFading(bool fading) {
    EM_ASM({ Module.mirloboFading = $0 != 0; }, fading ? 1 : 0);
}

void PageCornerTaken(bool taken) {
    // The flag is stored first, so it is kept even when the page has no update function yet.
    EM_ASM(
        {
            Module.mirloboCornerTaken = $0 != 0;
            if (Module.mirloboUpdateFullscreenButton) Module.mirloboUpdateFullscreenButton();
        },
        taken ? 1 : 0);
}

#else

void PageScreenFading(bool) {}
void PageCornerTaken(bool) {}

#endif

}  // namespace mirlobo
