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

Module['preRun'] = (Module['preRun'] || []).concat(function () {
  // The save folder is read back from IndexedDB before the program starts.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('mirlobo-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('mirlobo: the saves could not be read from IndexedDB: ' + err);
    removeRunDependency('mirlobo-data');
  });
});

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
