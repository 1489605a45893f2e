// JavaScript functions of the browser build that take the place of Emscripten's own.
mergeInto(LibraryManager.library, {
  // The pixel ratio SDL sizes the canvas's drawing buffer by (the canvas's CSS size times
  // this), and that the game reads the display's density from. It follows the device's
  // ratio up to a cap (Module.mirloboMaxPixelRatio, 2 unless the page or its address says
  // otherwise, see pre.js): a phone's screen of three or four device pixels to a CSS pixel
  // keeps a sharp picture at two, while every frame fills a half or a quarter of the pixels.
  // SDL's mouse and touch positions are in CSS pixels of the canvas, so they land where they
  // did whatever the ratio.
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var cap = Module['mirloboMaxPixelRatio'];
    return typeof cap == 'number' && cap > 0 ? Math.min(ratio, cap) : ratio;
  },
});
