#pragma once
// The page's loading screen (tools/web/shell.html) covers the canvas until the game's first
// screen stands whole: past the game's first frame, for as long as the game fades its screen
// in from black, so the page never shows a frame that is half black. The page's full-screen
// button keeps out of a screen that needs its corner. A native program has no page: this does
// nothing there.

namespace mirlobo {

// The game starts (true) or ends (false) fading its screen in from black.
void PageScreenFading(bool fading);

// A screen of the game has a button of its own in the bottom left corner (true), where the
// page puts its full-screen button over the canvas: the page hides that button meanwhile, so
// that a press there reaches the game (false shows it again).
void PageCornerTaken(bool taken);

}  // namespace mirlobo
