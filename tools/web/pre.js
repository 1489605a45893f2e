// The page's side of the browser build: the command line from the address, the save folder
// kept in IndexedDB, the sound started by the first touch, the measurements of the frames,
// and the page's function that runs one scenario line: window.mirlobo.
//   mirlobo.html                          the game, its saves in IndexedDB (--data-dir /data)
//   mirlobo.html?args=--level%201         the command line's options, separated by spaces
//   mirlobo.html?args=--headless%20--seed%207%20--script%20-   the scenario interface:
//       await mirlobo.ready; mirlobo.script('level 1') returns what the line printed
//   mirlobo.html?args=--script%20-       the game in the page, its script lines from
//       mirlobo.script(line), which queues the line for the frames and returns ''; what the
//       lines print goes to the console
(function () {
  var query = new URLSearchParams(window.location.search);
  var args = (query.get('args') || '').split(/\s+/).filter(function (a) { return a.length > 0; });
  // The page's game keeps its saves; a headless run keeps them only when asked to (an option
  // may be given as "--data-dir DIR" or "--data-dir=DIR").
  var given = function (name) {
    return args.some(function (a) { return a === name || a.indexOf(name + '=') === 0; });
  };
  if (!given('--data-dir') && !given('--headless')) args.push('--data-dir', '/data');
  Module['arguments'] = args;
})();

// The drawing buffer follows the device's pixel ratio up to a cap (see library.js): 2 unless
// the page set Module.mirloboMaxPixelRatio, or the address asks for another with
// ?max-pixel-ratio=N (from 0.5 to 8; 8 is as good as no cap).
(function () {
  var asked = new URLSearchParams(window.location.search).get('max-pixel-ratio');
  if (asked !== null) {
    var n = Number(asked);
    if (asked !== '' && n >= 0.5 && n <= 8) Module['mirloboMaxPixelRatio'] = n;
    else console.warn('mirlobo: max-pixel-ratio=' + asked + ' is not a number from 0.5 to 8; the cap stays at ' +
                      (Module['mirloboMaxPixelRatio'] || 2));
  }
  if (typeof Module['mirloboMaxPixelRatio'] != 'number') Module['mirloboMaxPixelRatio'] = 2;
})();

Module['preRun'] = (Module['preRun'] || []).concat(function () {
  // The canvas keeps what was drawn from one frame to the next, so a frame that changed in a
  // few places is drawn again only there (the software renderer's way natively): on a dense
  // screen an idle level then costs a fraction of a whole frame's fill.
  if (typeof EGL != 'undefined') EGL.contextAttributes.preserveDrawingBuffer = true;
  // The save folder is read back from IndexedDB before the program starts.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // A file's record in IndexedDB whose contents cannot be read (the field is gone, or holds
  // something that is not bytes) would make Emscripten's copy fail half way: the file made
  // empty and left open, on the descriptor the standard input takes when it opens after this,
  // so standard output and error would go to the wrong streams. Such a file is written
  // instead with a line that says what became of it, and named in mirloboDamagedFiles: the
  // settings store moves it aside with its journal as it does any damaged store and starts
  // afresh (a level of the editor's reads as a broken level text), and nothing else is lost.
  Module['mirloboDamagedFiles'] = [];
  var storeLocal = IDBFS.storeLocalEntry;
  IDBFS.storeLocalEntry = function (path, entry, callback) {
    var contents = entry && entry['contents'];
    if (entry && FS.isFile(entry['mode']) && typeof contents != 'string' && !ArrayBuffer.isView(contents)) {
      console.error('mirlobo: the saved file ' + path + ' cannot be read from IndexedDB (its record has ' +
                    (contents === undefined ? 'no contents' : 'contents of type ' + typeof contents) +
                    '); it is kept as a damaged file');
      Module['mirloboDamagedFiles'].push(path);
      entry = Object.assign({}, entry, {
        contents: 'mirlobo: this file could not be read back from the browser\'s storage (IndexedDB)\n' });
    }
    return storeLocal(path, entry, callback);
  };
  addRunDependency('mirlobo-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('mirlobo: the saves could not all be read from IndexedDB: ' + err);
    // The copy leaves no file of the folder open: the standard streams take descriptors 0
    // to 2 next.
    FS.streams.forEach(function (stream) {
      if (!stream || String(stream.path).indexOf('/data/') !== 0) return;
      console.error('mirlobo: ' + stream.path + ' was left open by the copy from IndexedDB; closed');
      FS.close(stream);
    });
    removeRunDependency('mirlobo-data');
  });
});

// The game's log lines (platform/core/log.cpp) at their own level of the page's console:
// 0 debug, 1 info, 2 warning, 3 error.
Module['mirloboLog'] = function (level, text) {
  (level >= 3 ? console.error : level === 2 ? console.warn : level === 1 ? console.info : console.debug)(text);
};

// The program leaves main without returning when the page takes over (its animation frames,
// or the scenario interface); what main's callers hold stays in use, so the stack pointer
// goes back below them (the exception handlers main was left through had given it back).
Module['postRun'] = (Module['postRun'] || []).concat(function () {
  if (Module['mirloboKeepStack'] !== undefined) stackRestore(Module['mirloboKeepStack']);
});

// Called by the settings store after every commit: the files go to IndexedDB, one copy at a
// time (a commit during a copy asks for one more afterwards).
(function () {
  var running = false, again = false, waiting = [];
  Module['mirloboSyncFiles'] = function () {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.error('mirlobo: the saves could not be written to IndexedDB: ' + err);
      if (again) { again = false; Module['mirloboSyncFiles'](); return; }
      var w = waiting; waiting = [];
      w.forEach(function (resolve) { resolve(); });
    });
  };
  // Resolves once every commit so far is in IndexedDB.
  Module['mirloboSaved'] = function () {
    return running ? new Promise(function (resolve) { waiting.push(resolve); }) : Promise.resolve();
  };
})();

// A page left for another (or for the browser's back-forward cache) says so with pagehide,
// which a phone's browser may send without a visibilitychange before it: the game pauses and
// saves then as it does for a hidden page (platform/sdl/sdl_window_web.cpp). A page that comes
// back from that cache visible says so with pageshow alone.
window.addEventListener('pagehide', function () {
  if (Module['_mirlobo_page_hidden']) Module['_mirlobo_page_hidden'](1);
});
window.addEventListener('pageshow', function (e) {
  if (e.persisted && document.visibilityState === 'visible' && Module['_mirlobo_page_hidden'])
    Module['_mirlobo_page_hidden'](0);
});

// Full screen for the page, where the browser has it: the page's button and the game's F11
// (SdlWindow::ToggleFullscreen) switch it. A phone held upright stays so while it lasts.
Module['mirloboFullscreenAvailable'] = function () {
  var d = document.documentElement;
  return !!(document.fullscreenEnabled || document.webkitFullscreenEnabled) &&
         !!(d.requestFullscreen || d.webkitRequestFullscreen);
};
Module['mirloboToggleFullscreen'] = function () {
  if (!Module['mirloboFullscreenAvailable']()) return;
  var done = function (p) {
    if (p && p.catch) p.catch(function (e) { console.info('mirlobo: full screen was refused: ' + e.message); });
  };
  if (document.fullscreenElement || document.webkitFullscreenElement) {
    done((document.exitFullscreen || document.webkitExitFullscreen).call(document));
    return;
  }
  var d = document.documentElement;
  var asked = (d.requestFullscreen || d.webkitRequestFullscreen).call(d, { navigationUI: 'hide' });
  done(asked && asked.then(function () {
    if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait').catch(function () {});
  }));
};

// The page's full-screen button (shell.html): shown where the browser has full screen,
// except in an installed app's own window (standalone or full-screen display), which has
// no use for it, and while a screen of the game has a button in its corner (the level
// editor: PageCornerTaken sets mirloboCornerTaken and calls the update). It keeps the keys' focus where it was (Space would press it again) and its
// touches from the game.
(function () {
  var button = document.getElementById('fullscreen');
  if (!button) return;
  var own = window.matchMedia && window.matchMedia('(display-mode: standalone), (display-mode: fullscreen)');
  var update = function () {
    button.hidden = !Module['mirloboFullscreenAvailable']() || !!(own && own.matches) || !!Module['mirloboCornerTaken'];
    var full = !!(document.fullscreenElement || document.webkitFullscreenElement);
    button.title = full ? 'Leave full screen' : 'Full screen';
    button.setAttribute('aria-label', button.title);
  };
  ['mousedown', 'pointerdown', 'touchstart'].forEach(function (e) {
    button.addEventListener(e, function (event) { event.stopPropagation(); if (e === 'mousedown') event.preventDefault(); });
  });
  ['mouseup', 'pointerup', 'touchend'].forEach(function (e) {
    button.addEventListener(e, function (event) { event.stopPropagation(); });
  });
  button.addEventListener('click', function () { Module['mirloboToggleFullscreen'](); });
  document.addEventListener('fullscreenchange', update);
  document.addEventListener('webkitfullscreenchange', update);
  if (own && own.addEventListener) own.addEventListener('change', update);
  Module['mirloboUpdateFullscreenButton'] = update;
  update();
})();

// Browsers start sound only after the page was touched: the first press, touch or key
// resumes SDL's audio context.
(function () {
  var events = ['pointerdown', 'touchend', 'mousedown', 'keydown'];
  function unlock() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (!ctx) return;
    if (ctx.state === 'suspended') ctx.resume();
    events.forEach(function (e) { document.removeEventListener(e, unlock, true); });
  }
  events.forEach(function (e) { document.addEventListener(e, unlock, true); });
})();

// The page's interface: mirlobo.ready (the program is running: its first frame is shown, or
// the scenario interface waits for lines), mirlobo.script(line), mirlobo.saved() and the
// frame measurements.
(function () {
  var readyResolve, serving = false;
  var ready = new Promise(function (resolve) { readyResolve = resolve; });
  Module['mirloboScriptReady'] = function () { serving = true; readyResolve('script'); };
  window.mirlobo = {
    ready: ready,
    script: function (line) {
      if (!serving) throw new Error('mirlobo: no scenario interface on this page (open it with ?args=--headless%20--script%20-)');
      return Module['ccall']('mirlobo_script_line', 'string', ['string'], [String(line)]);
    },
    saved: function () { return Module['mirloboSaved'](); },
    firstFrameMs: function () { return Module['mirloboFirstFrameMs']; },
    frameTimes: function () { return (Module['mirloboFrameTimes'] || []).slice(); },
  };
  var poll = setInterval(function () {
    if (Module['mirloboFirstFrameMs'] !== undefined) { clearInterval(poll); readyResolve('frame'); }
  }, 20);
})();
