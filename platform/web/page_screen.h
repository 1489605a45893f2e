#pragma once
// The page's loading screen (tools/web/shell.html) covers the canvas until the game's first
// screen stands whole: past the game's first frame, for as long as the game fades its screen
// in from black, so the page never shows a frame that is half black. A native program has no
// page: this does nothing there.

namespace mirlobo {

// The game starts (true) or ends (false) fading its screen in from black.
void PageScreenFading(bool fading);

}  // namespace mirlobo
