// The browser build on a phone's screen in headless Chromium (390 x 844 CSS pixels, three
// device pixels to one, touch): the canvas draws at the capped pixel ratio; a fixture played
// by real touches, one animation frame at a time, gives the dumps of the native headless run
// at that drawing size; a hidden page pauses a time level and its clock stands still while
// hidden; a page left (pagehide) pauses and saves too; F11 and the page's button switch full
// screen; log lines come at their own console level; a save record IndexedDB cannot give
// back reads as a damaged store, with the script's channel and the log where they belong.
//   node tests/web/phone_test.mjs --web build/web --native build/release/mirlobo
//        --fixtures tests/fixtures --modules build/webtest/node_modules
// Exit status 77 (one line) when Chromium, playwright-core or the browser build is missing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromiumArgs, counters, needBrowser, pageUrl, parseOptions, putFixtureLevels, runNative, serveBuild,
  skipper } from './harness.mjs';

const opts = parseOptions();
const { chromium, playwright } = needBrowser(opts, skipper('phone test'));
const { fail, check, finish } = counters();

const server = await serveBuild(opts.web);
const base = server.base;
const browser = await playwright.chromium.launch({ executablePath: chromium, args: chromiumArgs() });
const phone = { width: 390, height: 844 };
const density = 3;
const cap = 2;  // the page's default cap on the drawing buffer's pixel ratio
const newPhone = () =>
  browser.newContext({ viewport: phone, deviceScaleFactor: density, hasTouch: true, isMobile: true });

// A page of the game in the window (its own frames), its script lines from mirlobo.script:
// what the lines print comes to the console's log, the game's log lines at their levels.
async function openGame(context, argv, extra = '') {
  const page = await context.newPage();
  const game = { page, printed: [], logs: [] };
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  page.on('console', (m) => {
    const text = m.text();
    if (m.type() === 'log' && text.startsWith('{')) game.printed.push(text);
    game.logs.push({ type: m.type(), text });
  });
  await page.goto(pageUrl(base, argv, extra));
  await page.evaluate(() => window.mirlobo.ready);
  return game;
}
// Queues a dump for the game's next frame and waits for it (the page's frames run on).
async function dumpOf(game) {
  const before = game.printed.length;
  await game.page.evaluate(() => window.mirlobo.script('dump'));
  for (let i = 0; i < 250 && game.printed.length === before; ++i) await game.page.waitForTimeout(20);
  if (game.printed.length === before) throw new Error('no dump came to the console');
  return JSON.parse(game.printed[game.printed.length - 1]);
}
async function dumpUntil(game, what, ok, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const d = await dumpOf(game);
    if (ok(d) || Date.now() > end) return d;
    await game.page.waitForTimeout(100);
  }
}
const canvasSize = (page) =>
  page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
  });
// Every game log line ("[info] ..." and so on) at its own level of the console.
function checkLogLevels(game, where) {
  const want = { '[debug]': 'debug', '[info]': 'info', '[warning]': 'warning', '[error]': 'error' };
  const lines = game.logs.filter((l) => /^\[(debug|info|warning|error)\] /.test(l.text));
  const wrong = lines.filter((l) => want[l.text.slice(0, l.text.indexOf(']') + 1)] !== l.type);
  if (!lines.some((l) => l.text.startsWith('[info] ')) || wrong.length)
    fail(`${where}: log lines at the wrong console level: ` +
      (wrong.length ? wrong.slice(0, 3).map((l) => `${l.type}: ${l.text}`).join(' | ') : 'no info line seen'));
  return lines.length;
}

// 1. A fixture played by touch at the capped drawing size. The page's animation frames are
// let through one at a time (the page's requestAnimationFrame waits for the test), so each
// frame of the native run's recording is one frame of the page: the recording's touches are
// sent before it as Chromium's own touch events at the CSS pixels of the recorded screen
// pixels, and its other lines (frame lengths, sets, dumps) go through the script.
{
  const context = await newPhone();
  await context.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    const held = [];
    let credits = 0;
    window.mirloboTestFrames = {
      // One animation frame: every callback asked for since the last one runs in it, as in
      // a browser's frame. The game's main loop is not the page's only caller: the loading
      // screen watches for the first frame by animation frames too, and a step that let
      // through one callback could give the frame to it and run none of the game's.
      step() {
        if (held.length) held.splice(0).forEach((callback) => raf(callback));
        else credits++;
      },
    };
    window.requestAnimationFrame = (callback) => {
      if (credits > 0) {
        credits--;
        return raf(callback);
      }
      held.push(callback);
      return 0;
    };
  });
  const width = Math.round(phone.width * cap), height = Math.round(phone.height * cap);
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'mirlobo-phone-'));
  const fixture = 'back_tracking';
  const lines = [`screen ${width}x${height}`];
  for (const line of fs.readFileSync(path.join(opts.fixtures, 'scripts', `${fixture}.script`), 'utf8').split('\n')) {
    lines.push(line.replaceAll('@FIXTURES@', opts.fixtures));
    if (/^(level|drag|settle|wait|tap)\b/.test(line.trim())) lines.push('dump');
  }
  lines.push('dump');
  const record = path.join(tmp, 'run.script');
  const native = runNative(opts.native, ['--headless', '--seed', '7', '--window', `${width}x${height}`, '--data-dir',
    path.join(tmp, 'data'), '--record', record, '--script', '-'], lines.join('\n') + '\n');
  const nativeDumps = native.stdout.split('\n').filter((l) => l.startsWith('{'));
  const recorded = native.status === 0 ? fs.readFileSync(record, 'utf8').split('\n') : [];
  fs.rmSync(tmp, { recursive: true, force: true });

  const game = await openGame(context, ['--seed', '7', '--script', '-']);
  const page = game.page;
  const size = await canvasSize(page);
  check(size.width === width && size.height === height && size.cssWidth === phone.width,
    `the canvas draws at ${size.width} x ${size.height} for ${size.cssWidth} x ${size.cssHeight} CSS pixels at density ${density}`,
    `at density ${density} the canvas is ${size.width} x ${size.height} for ${size.cssWidth} x ${size.cssHeight} CSS ` +
      `pixels, not ${width} x ${height} (the pixel ratio capped at ${cap})`);
  await putFixtureLevels(page, opts.fixtures);
  const cdp = await context.newCDPSession(page);
  const ratio = size.width / size.cssWidth;
  // One frame of the page, with `line` fed to its script first; false when no frame came
  // within 10 s (the game stopped: its script failed, say).
  const step = (line) => page.evaluate((l) => new Promise((resolve) => {
    if (l) window.mirlobo.script(l);
    const times = () => (window.Module.mirloboFrameTimes || []).length;
    const before = times(), end = performance.now() + 10000;
    window.mirloboTestFrames.step();
    const wait = () => (times() > before ? resolve(true) : performance.now() > end ? resolve(false) : setTimeout(wait, 1));
    wait();
  }), line);
  let touches = [], frames = 0, fingers = 0;
  for (const raw of recorded) {
    const line = raw.replaceAll(path.resolve(opts.fixtures), '/fixtures');
    const t = line.match(/^touch (down|move|up) ([-\d.]+),([-\d.]+)/);
    if (t) {
      // Screen pixels from the bottom-left, as the game takes them, to the page's CSS pixels.
      const type = { down: 'touchStart', move: 'touchMove', up: 'touchEnd' }[t[1]];
      const x = Number(t[2]) / ratio, y = (size.height - Number(t[3])) / ratio;
      touches.push({ type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 0 }] });
      ++fingers;
    } else if (line.startsWith('frame ')) {
      for (const e of touches) await cdp.send('Input.dispatchTouchEvent', e);
      touches = [];
      if (!(await step(line))) {
        fail(`${fixture} by touch: the page ran no frame for the recording's frame ${frames + 1}`);
        break;
      }
      ++frames;
    } else if (line.trim() && !line.startsWith('#')) {
      await page.evaluate((l) => window.mirlobo.script(l), line);
    }
  }
  await step('');  // the lines after the last frame run at the start of the next one
  const webDumps = game.printed;
  const at = nativeDumps.findIndex((d, i) => d !== webDumps[i]);
  if (native.status !== 0) fail(`${fixture}: the native run ended with status ${native.status}: ${native.stderr}`);
  else if (nativeDumps.length < 3 || fingers < 4) fail(`${fixture}: the native run printed ${nativeDumps.length} dumps`);
  else if (at >= 0 || webDumps.length !== nativeDumps.length)
    fail(`${fixture} by touch: dump ${at + 1} of ${nativeDumps.length} differs from the native run's\n` +
      `  native: ${(nativeDumps[at] || '').slice(0, 300)}\n  web:    ${(webDumps[at] || '').slice(0, 300)}`);
  else console.log(`ok ${fixture} played by ${fingers} touch events over ${frames} frames: ${nativeDumps.length} dumps the same as natively`);
  // The frame drawn last, where it changed only (the canvas keeps the rest), against the
  // same frame drawn whole: the page's return to the foreground has the next frame drawn
  // whole, and a frame of no time moves nothing.
  const pixels = () => page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  const pieces = await pixels();
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await step('frame 0');
  const whole = await pixels();
  check(pieces === whole && pieces.length > 10000, 'the frame drawn where it changed is the frame drawn whole',
    `the frame drawn where it changed differs from the same frame drawn whole (PNG data ${pieces.length} and ${whole.length} long)`);
  checkLogLevels(game, fixture);
  await context.close();
}

// 2. A time level hidden and shown again: the pause menu opens and the time left stands
// still. Headless Chromium keeps a page visible whatever its window does (minimised, behind
// another tab, Page.setWebLifecycleState), so the page is told it is hidden as a browser
// tells it: document.visibilityState and a visibilitychange event. Its animation frames go
// on meanwhile, which asks more than a real hidden page, whose frames stop. Then the same
// for a page that is left (pagehide): paused, and the store copied to IndexedDB then.
const context = await newPhone();
{
  const game = await openGame(context, ['--level', '19', '--seed', '3', '--script', '-'], '&max-pixel-ratio=3');
  const page = game.page;
  const size = await canvasSize(page);
  check(size.width === phone.width * density && size.height === phone.height * density,
    `?max-pixel-ratio=3 draws at ${size.width} x ${size.height}`,
    `with ?max-pixel-ratio=3 the canvas is ${size.width} x ${size.height}, not ${phone.width * density} x ${phone.height * density}`);
  let d = await dumpUntil(game, 'Playing', (x) => x.state === 'Playing', 15);
  if (d.state !== 'Playing' || d.limitType !== 'TIME') fail(`level 19 is not a time level in play (${d.state}, ${d.limitType})`);
  const storedAfter = (since) => page.evaluate((t) => new Promise((resolve) => {
    // The store's journal (or the file itself) written to IndexedDB at or after t.
    const open = indexedDB.open('/data');
    open.onsuccess = () => {
      const db = open.result;
      const all = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAll();
      all.onsuccess = () => {
        db.close();
        resolve(all.result.some((r) => r.timestamp >= t && r.contents && r.contents.length > 0));
      };
    };
  }), since);
  const flushedSince = async (since) => {
    await page.evaluate(() => window.mirlobo.saved());
    for (let i = 0; i < 50; ++i) {
      if (await storedAfter(since)) return true;
      await page.waitForTimeout(20);
    }
    return false;
  };
  await page.waitForTimeout(1100);  // the store's date of exit is written to the second
  // The time left in whole seconds, a frame or two before the page is hidden, then while
  // hidden (at once, and 2.5 s later) and after: an unpaused clock would lose 2 s or more.
  const left = (await dumpOf(game)).Limit;
  const hiddenAt = await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    const t = Date.now();
    document.dispatchEvent(new Event('visibilitychange'));
    return t;
  });
  const flushed = await flushedSince(hiddenAt);
  const first = await dumpOf(game);
  await page.waitForTimeout(2500);
  const hidden = await dumpOf(game);
  await page.evaluate(() => {
    delete document.visibilityState;
    delete document.hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(300);
  d = await dumpOf(game);
  check(first.state === 'Pause' && hidden.state === 'Pause' && (hidden.screens || []).includes('MenuPause') &&
      left - first.Limit <= 1 && hidden.Limit === first.Limit && d.state === 'Pause' && d.Limit === first.Limit,
    `the hidden time level paused with its pause menu, ${first.Limit} s left while hidden and after`,
    `hiding the page: ${left} s left before, then ${first.state} with ${first.Limit} s left, 2.5 s later ` +
      `${hidden.state} ${JSON.stringify(hidden.screens)} with ${hidden.Limit} s left, shown again ${d.state} ` +
      `with ${d.Limit} s left`);
  check(flushed, 'the store was copied to IndexedDB as the page was hidden',
    'nothing of the store reached IndexedDB after the page was hidden');

  // Back to the level, then the page is left.
  await page.evaluate(() => window.mirlobo.script('button Resume'));
  d = await dumpUntil(game, 'Playing', (x) => x.state === 'Playing', 5);
  await page.waitForTimeout(1100);
  d = await dumpOf(game);
  const leftAt = await page.evaluate(() => {
    const t = Date.now();
    window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
    return t;
  });
  const leftFlushed = await flushedSince(leftAt);
  const paused = await dumpOf(game);
  await page.waitForTimeout(1500);
  const after = await dumpOf(game);
  check(d.state === 'Playing' && after.state === 'Pause' && (after.screens || []).includes('MenuPause') &&
      d.Limit - paused.Limit <= 1 && after.Limit === paused.Limit && leftFlushed,
    'a page left (pagehide) paused the level and copied the store to IndexedDB',
    `pagehide: the level was ${d.state} with ${d.Limit} s left, then ${after.state} ` +
      `${JSON.stringify(after.screens)} with ${after.Limit} s left; the store copied: ${leftFlushed}`);

  // Full screen: the game's F11 and the page's button, which an installed app's window hides.
  const full = () => page.evaluate(() => !!document.fullscreenElement);
  const button = () => page.evaluate(() => document.getElementById('fullscreen')?.hidden === false);
  const shownBefore = await button();
  await page.keyboard.press('F11');
  await page.waitForTimeout(300);
  const byKey = await full();
  if (shownBefore) await page.tap('#fullscreen');
  await page.waitForTimeout(300);
  const byButton = shownBefore && !(await full());
  check(shownBefore && byKey && byButton, 'F11 went full screen and the page\'s button came back from it',
    `full screen: button shown ${shownBefore}, F11 full ${byKey}, the button left it ${byButton}`);
  checkLogLevels(game, 'the time level');
  await page.close();
}

// 3. A store record in IndexedDB without its contents: the page reads it as a damaged store
// (set aside with its journal, a fresh start), and the script's output and the log lines
// still go where they belong (the copy left no file open under the standard streams).
{
  // From here on the pages take themselves for an installed app's own window (Chromium's
  // media emulation has no display-mode), where the full-screen button has no place.
  await context.addInitScript(() => {
    const match = window.matchMedia.bind(window);
    window.matchMedia = (q) => (/display-mode:\s*standalone/.test(q)
      ? { matches: true, media: q, addEventListener() {}, removeEventListener() {} }
      : match(q));
  });
  const damage = await context.newPage();
  await damage.goto(pageUrl(base, ['--headless', '--script', '-']));
  await damage.evaluate(() => window.mirlobo.ready);
  const removed = await damage.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      const get = store.get('/data/settings.db');
      let had = false;
      get.onsuccess = () => {
        if (!get.result) return;
        had = get.result.contents !== undefined;
        delete get.result.contents;
        store.put(get.result, '/data/settings.db');
      };
      tx.oncomplete = () => {
        db.close();
        resolve(had);
      };
    };
  }));
  await damage.close();
  if (!removed) fail('the store had no record /data/settings.db in IndexedDB to damage');
  const game = await openGame(context, ['--script', '-']);
  const d = await dumpOf(game).catch((e) => ({ error: e.message }));
  const files = await game.page.evaluate(() => window.Module.FS.readdir('/data'));
  const streams = await game.page.evaluate(() => window.Module.FS.streams.slice(0, 3).map((s) => s && s.path));
  const aside = files.find((f) => /^settings\.db\.corrupt-[\d-]+$/.test(f));
  const journalAside = aside && files.includes(`${aside}-wal`);
  const said = game.logs.some((l) => l.type === 'error' && /settings file \/data\/settings\.db is not a settings database/.test(l.text));
  const lives = d.store && d.store.Lifes;  // level 19 above took one of the 5
  check(!d.error && aside && journalAside && said && lives !== 4 && streams.join(' ') === '/dev/tty /dev/tty /dev/tty1',
    `a record without contents: the store set aside (${aside} and its journal), a fresh start, the script's output and the log in place`,
    `a record without contents: dump ${d.error || 'printed'} (stored lives ${lives}), /data holds ${files.join(' ')}, ` +
      `the damaged store said as an error: ${said}, the standard streams on ${streams.join(' ')}`);
  checkLogLevels(game, 'the damaged store');
  const button = await game.page.evaluate(() => document.getElementById('fullscreen')?.hidden === true);
  check(button, 'an installed app\'s window shows no full-screen button', 'an installed app\'s window shows the full-screen button');
}
await context.close();

await browser.close();
server.close();
finish('all phone checks passed');
