// The level editor of the browser build in headless Chromium, used with a real mouse alone: a
// new level painted on the canvas by clicks and drags, its moves, colours and star scores set
// by the inspector's steppers, saved (the download is the text the native
// editor writes for the same edits, and the level is in the browser's store after a reload,
// where the Open chooser lists it), a damaged upload shown with the checker's FILE:LINE lines
// while the level stays, the level played from the editor and won by mouse drags, and the way
// back to the editor; then the Estimate of 100 plays on a 9 x 9 level of the pack, timed, with
// the page drawing frames meanwhile and the figures of the native mirlobo-bot.
//   node tests/web/editor_test.mjs --web build/web --native build/release/mirlobo
//        --bot build/release/mirlobo-bot --levels assets/Levels --modules build/webtest/node_modules
//        [--out DIR] [--plays N]
// Exit status 77 (one line) when Chromium, playwright-core or the browser build is missing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromiumArgs, counters, needBrowser, pageUrl as pageAt, parseOptions, runNative, serveBuild,
  skipper } from './harness.mjs';

const opts = parseOptions();
const { chromium, playwright } = needBrowser(opts, skipper('browser editor test'));
const outDir = opts.out || fs.mkdtempSync(path.join(os.tmpdir(), 'mirlobo-web-editor-'));
fs.mkdirSync(outDir, { recursive: true });
const plays = Number(opts.plays || 100);
const { fail, check, finish } = counters();

const server = await serveBuild(opts.web);
const browser = await playwright.chromium.launch({ executablePath: chromium, args: chromiumArgs() });
const pageUrl = (argv) => pageAt(server.base, argv);

// The game in the page (its frames on the page's animation frames), its script lines queued
// for the frames; what they print goes to the console, where the dumps are picked up.
async function openGame(context, argv) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  await page.goto(pageUrl(argv));
  await page.evaluate(() => window.mirlobo.ready);
  return page;
}
async function dump(page) {
  const from = page.lines.length;
  await page.evaluate(() => window.mirlobo.script('dump'));
  for (let t = 0; t < 400; ++t) {
    const line = page.lines.slice(from).find((l) => l.startsWith('{"'));
    if (line) return JSON.parse(line);
    await page.waitForTimeout(25);
  }
  throw new Error('no dump came back');
}
// Dumps until `ok` holds for one (at most `seconds`).
async function until(page, ok, what, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let d;
  do {
    d = await dump(page);
    if (ok(d)) return d;
    await page.waitForTimeout(100);
  } while (Date.now() < end);
  throw new Error(`${what} did not come within ${seconds} s (state ${d.state}, scene ${d.scene}, ` +
    `editor status ${JSON.stringify(d.editorStatus)})`);
}
const shot = async (page, name) => {
  const file = path.join(outDir, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
};

// A point of the game's screen (its pixels, origin bottom-left, as the dump gives them) in page
// pixels.
async function toPage(page, x, y) {
  const { k, h } = await page.evaluate(() => ({ k: window.Module.canvas.width / window.innerWidth,
    h: window.Module.canvas.height }));
  return { x: x / k, y: (h - y) / k };
}
// The shown buttons whose middle a click would not reach: something of the page over the game's
// canvas there.
async function coveredButtons(page, d) {
  const points = [];
  for (const [name, r] of Object.entries(d.editorButtons || {})) points.push([name, await toPage(page, r[0] + r[2] / 2, r[1] + r[3] / 2)]);
  return page.evaluate((all) => all.filter(([, p]) => document.elementFromPoint(p.x, p.y) !== window.Module.canvas)
    .map(([name, p]) => `${name} (under ${document.elementFromPoint(p.x, p.y)?.id || document.elementFromPoint(p.x, p.y)?.tagName})`), points);
}
// A click in the middle of the shown button `name`, where the dump's editorButtons (or `d`'s)
// says it is drawn; `times` clicks one after the other (a stepper pressed that often).
async function press(page, name, { d = null, times = 1 } = {}) {
  d = d || (await dump(page));
  const r = (d.editorButtons || {})[name];
  if (!r) throw new Error(`no button ${name} is shown (the shown ones: ${Object.keys(d.editorButtons || {}).join(' ')})`);
  const p = await toPage(page, r[0] + r[2] / 2, r[1] + r[3] / 2);
  for (let k = 0; k < times; ++k) {
    await page.mouse.click(p.x, p.y);
    await page.waitForTimeout(100);
  }
}

// Where cell (col, row) is drawn, in page pixels, from the dump's corner cells (screen pixels,
// origin bottom-left).
async function cellAt(page, d, col, row) {
  const [[x0, y0], [x1, y1]] = d.editorCellScreen;
  const cx = d.maxCols > 1 ? (x1 - x0) / (d.maxCols - 1) : 0;
  const cy = d.maxRows > 1 ? (y1 - y0) / (d.maxRows - 1) : 0;
  return toPage(page, x0 + col * cx, y0 + row * cy);
}
// A press through the cells, moving a few pixels at a time, then the release.
async function drag(page, d, cells) {
  const points = [];
  for (const [c, r] of cells) points.push(await cellAt(page, d, c, r));
  await page.mouse.move(points[0].x, points[0].y);
  await page.mouse.down();
  for (let i = 1; i < points.length; ++i) {
    await page.mouse.move(points[i].x, points[i].y, { steps: 6 });
    await page.waitForTimeout(40);
  }
  await page.waitForTimeout(60);
  await page.mouse.up();
  await page.waitForTimeout(150);
}

// The longest chain of one colour (through the eight neighbours) on the board being played.
function longestChain(d) {
  const at = new Map();
  for (const c of d.cells) if (c.item && c.item.COLOR >= 0 && c.item.CurrentType === 'NONE') at.set(`${c.col},${c.row}`, c);
  let best = [];
  const walk = (pathNow, seen) => {
    if (pathNow.length > best.length) best = pathNow.slice();
    if (best.length >= 8) return;
    const last = pathNow[pathNow.length - 1];
    const colour = at.get(`${last[0]},${last[1]}`).item.COLOR;
    for (let dc = -1; dc <= 1; ++dc)
      for (let dr = -1; dr <= 1; ++dr) {
        const key = `${last[0] + dc},${last[1] + dr}`;
        const next = at.get(key);
        if ((!dc && !dr) || !next || seen.has(key) || next.item.COLOR !== colour) continue;
        seen.add(key);
        pathNow.push([next.col, next.row]);
        walk(pathNow, seen);
        pathNow.pop();
        seen.delete(key);
      }
  };
  for (const [key, c] of at) walk([[c.col, c.row]], new Set([key]));
  return best;
}

// The edits, as the native editor's script says them (the same level must come out).
const nativeEdits = ['edit tool hole', 'edit tool fill', 'edit paint 0,0', 'edit tool paint', 'edit tool plain',
  'edit paint 2,2-6,2', 'edit paint 2,3-6,3', 'edit paint 2,4-6,4', 'edit paint 2,5-6,5',
  'edit set moves 4', 'edit set colours 4', 'edit set stars 100,200,300'];
// The same fields by the inspector's steppers, from a new level's 30 moves, 5 colours and stars
// 1000/2000/3000: a press steps by 1 below 20, by 5 below 100, by 50 below 1000, by 250 below
// 10000 (the first star first, so that the three stay in order).
const stepperPresses = [['LimitMinus', 18], ['ColoursMinus', 1], ['Star1Minus', 18], ['Star2Minus', 20],
  ['Star3Minus', 22]];
const nativeText = (() => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mirlobo-editor-native-'));
  const file = path.join(dir, 'made.txt');
  const run = runNative(opts.native, ['--headless', '--seed', '3', '--data-dir', dir, '--script', '-'],
    [`edit open ${file}`, ...nativeEdits, 'edit save'].join('\n') + '\n');
  const text = run.status === 0 && fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
  fs.rmSync(dir, { recursive: true, force: true });
  if (text === null) fail(`the native editor did not save the level (status ${run.status}): ${run.stderr}`);
  return text;
})();

const damaged = 'MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\n10 10 10\n10 1x 10\n';

const context = await browser.newContext({ viewport: { width: 540, height: 960 }, acceptDownloads: true });
try {
  let page = await openGame(context, ['--edit', 'made.txt', '--seed', '3', '--script', '-']);
  let d = await until(page, (x) => x.editorLevel !== undefined && x.editorCellScreen, 'the editor');
  await shot(page, '1-new-level');
  const covered = await coveredButtons(page, d);
  check(covered.length === 0, `the page covers none of the editor's ${Object.keys(d.editorButtons).length} buttons`,
    `the page covers the editor's buttons ${covered.join(', ')}`);
  // Holes everywhere (the hole tool in fill mode), then four plain rows painted by drags.
  await press(page, 'Tool-hole', { d });
  await press(page, 'Tool-fill', { d });
  const c00 = await cellAt(page, d, 0, 0);
  await page.mouse.click(c00.x, c00.y);
  await page.waitForTimeout(150);
  await press(page, 'Tool-fill', { d });
  await press(page, 'Tool-plain', { d });
  d = await dump(page);
  check(d.editorTool === 'plain' && !d.editorFill, 'the tool bar\'s buttons take the plain tool in paint mode',
    `after the tool bar's buttons: tool ${d.editorTool}, fill ${d.editorFill}`);
  for (let row = 2; row <= 5; ++row) await drag(page, d, [[2, row], [6, row]]);
  await shot(page, '2-painted');
  // The moves, the colours and the star scores by the inspector's buttons.
  d = await dump(page);
  for (const [name, times] of stepperPresses) await press(page, name, { d, times });
  d = await until(page, (x) => x.editorText.includes('STARS 100/200/300'), 'the stepped star scores', 10);
  await shot(page, '3-fields');
  check(d.editorText === nativeText, 'the board painted by the mouse is the native script\'s level',
    `the painted level differs from the native one:\n${d.editorText}\n--- native:\n${nativeText}`);
  check(d.editorSaveTo === '/data/levels/made.txt', 'a new level is kept in the browser\'s store',
    `the new level saves to ${d.editorSaveTo}`);

  // Save: a download of the level text, and the file in the page's store.
  const download = page.waitForEvent('download', { timeout: 10000 });
  await press(page, 'EditorSave');
  const file = await download;
  const saved = fs.readFileSync(await file.path(), 'utf8');
  check(file.suggestedFilename() === 'made.txt' && saved === nativeText,
    'Save offers the download made.txt, the native editor\'s text',
    `the download ${file.suggestedFilename()} holds:\n${saved}`);
  d = await until(page, (x) => x.editorStatus.startsWith('Saved'), 'the saved status');
  await shot(page, '4-saved');
  await page.evaluate(() => window.mirlobo.saved());

  // A damaged upload: the checker's line, under the file's name; the level stays.
  await press(page, 'EditorOpen');
  await page.waitForSelector('#mirlobo-open');
  await shot(page, '5-open-chooser');
  await page.setInputFiles('#mirlobo-upload', { name: 'broken.txt', mimeType: 'text/plain', buffer: Buffer.from(damaged) });
  d = await until(page, (x) => x.editorOpenFailure.length > 0, 'the damaged upload\'s messages');
  await shot(page, '6-damaged-upload');
  check(d.editorOpenFailure.some((l) => l.startsWith('broken.txt:6:')) && d.editorText === nativeText &&
    d.editorSaveTo === '/data/levels/made.txt',
  `a damaged upload shows ${JSON.stringify(d.editorOpenFailure[0])} and the level stays`,
  `after a damaged upload: ${JSON.stringify(d.editorOpenFailure)}, saving to ${d.editorSaveTo}`);
  const stored = await page.evaluate(() => window.Module.FS.readdir('/data/levels'));
  check(!stored.includes('broken.txt'), 'nothing of it is stored', `the store holds ${stored.join(' ')}`);
  await press(page, 'OpenFailureBack', { d });  // under the messages
  d = await until(page, (x) => x.editorOpenFailure.length === 0, 'the Back button');

  // Play, won by drags of the longest chains, and back to the editor.
  await press(page, 'EditorPlay');
  d = await until(page, (x) => x.state === 'Playing' && x.editorCellScreen && x.cells.some((c) => c.item),
    'the play of the level');
  await page.waitForTimeout(1500);
  await shot(page, '7-playing');
  // The page's full-screen button, kept out of the editor's corner, is back for the play.
  const fullscreenShown = await page.evaluate(() => document.getElementById('fullscreen')?.hidden === false);
  const fullscreenAvailable = await page.evaluate(() => window.Module.mirloboFullscreenAvailable());
  check(fullscreenShown === fullscreenAvailable, 'the page\'s full-screen button is back while the level is played',
    `while the level is played the page's full-screen button is ${fullscreenShown ? 'shown' : 'hidden'}`);
  for (let move = 0; move < 8; ++move) {
    d = await dump(page);
    if (d.state !== 'Playing' || d.Limit <= 0) break;
    const chain = longestChain(d);
    if (chain.length < 3) {
      await page.waitForTimeout(400);
      continue;
    }
    await drag(page, d, chain);
    await until(page, (x) => x.moveID !== d.moveID || x.state !== 'Playing', 'the chain\'s move', 10);
    await page.waitForTimeout(1200);
  }
  d = await until(page, (x) => x.state === 'Win' || x.state === 'GameOver' || x.state === 'PreFailed',
    'the end of the level', 30);
  await page.waitForTimeout(1500);
  await shot(page, '8-end');
  check(d.state === 'Win' && d.stars >= 1, `the level is won by mouse drags (${d.stars} stars, score ${d.Score})`,
    `the level ended ${d.state} with score ${d.Score}`);
  // The end panel's Next button leads back to the editor.
  await press(page, 'Next');
  await until(page, (x) => x.editorText !== undefined, 'the editor after the play', 20);
  await page.waitForTimeout(1500);  // the end panel's closing
  d = await dump(page);
  await shot(page, '9-back-in-editor');
  check(d.editorText === nativeText && d.editorSaveTo === '/data/levels/made.txt' &&
    !(d.screens || []).includes('MenuComplete'),
    'the end of the play brings the editor back with the level as it was',
    `back in the editor: ${d.editorSaveTo}, screens ${JSON.stringify(d.screens)}\n${d.editorText}`);

  // After a reload the level is in the store: the same address opens it, and the Open
  // chooser of another page lists it.
  await page.close();
  page = await openGame(context, ['--edit', 'made.txt', '--seed', '3', '--script', '-']);
  d = await until(page, (x) => x.editorText !== undefined && x.editorCellScreen, 'the editor after the reload');
  check(d.editorText === nativeText, 'after a reload the same address opens the stored level',
    `after a reload the editor has:\n${d.editorText}`);
  await page.close();
  page = await openGame(context, ['--edit', 'other.txt', '--seed', '3', '--script', '-']);
  d = await until(page, (x) => x.editorText !== undefined && x.editorCellScreen, 'the editor on another level');
  await press(page, 'EditorOpen', { d });
  await page.waitForSelector('#mirlobo-open .mirlobo-stored');
  await shot(page, '10-chooser-after-reload');
  await page.click('#mirlobo-open .mirlobo-stored:text-is("made.txt")');
  d = await until(page, (x) => x.editorSaveTo === '/data/levels/made.txt', 'the stored level chosen');
  check(d.editorText === nativeText, 'the Open chooser lists the stored level and opens it',
    `the stored level opened as:\n${d.editorText}`);
  await page.close();

  // The Estimate button on a 9 x 9 level of the pack: the plays run in slices on the page's
  // thread while it keeps drawing, and give the native bot's figures for the same seed.
  page = await openGame(context, ['--edit', String(opts.level || 21), '--script', '-']);
  d = await until(page, (x) => x.editorPlayable === true && x.editorCellScreen, 'the pack level in the editor');
  if (plays !== 100) await page.evaluate((n) => window.mirlobo.script(`edit estimate ${n} pace 0 seed 1`), plays);
  else await press(page, 'EditorEstimate', { d });
  const started = await page.evaluate(() => performance.now());
  d = await until(page, (x) => x.estimateState === 'done', 'the estimate', 120);
  const ended = await page.evaluate(() => performance.now());
  await shot(page, '11-estimate');
  const seconds = (ended - started) / 1000;
  const frames = (await page.evaluate(() => window.mirlobo.frameTimes())).filter((t) => t >= started && t <= ended);
  const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  const longest = gaps.length ? gaps[gaps.length - 1] : Infinity;
  console.log(`info estimate of ${d.estimatePlays} plays of level ${opts.level || 21} in the browser: ` +
    `${seconds.toFixed(2)} s (up to the dump that saw it done), ${frames.length} frames drawn meanwhile, ` +
    `p50 ${gaps.length ? gaps[Math.floor(gaps.length / 2)].toFixed(1) : '-'} ms, longest ${longest.toFixed(1)} ms`);
  check(d.estimatePlays === plays && frames.length >= seconds * 20 && longest < 250,
    'the page keeps drawing frames during the estimate',
    `${frames.length} frames in ${seconds.toFixed(2)} s, the longest gap ${longest.toFixed(0)} ms`);
  if (opts.bot && opts.levels) {
    const levelFile = path.join(opts.levels, `${opts.level || 21}.txt`);
    const bot = runNative(opts.bot, [levelFile, '--plays', String(plays), '--seed', '1', '--jobs', '2',
      '--suggest-stars']);
    // The report's two rows of the level: the means, then the stars and the suggestion.
    const rows = bot.stdout.split('\n').filter((l) => l.startsWith(path.basename(levelFile) + ' '))
      .map((l) => l.trim().split(/\s+/));
    const web = [`${Math.round((100 * d.estimateWon) / d.estimatePlays)}%`, d.estimateMeanStars.toFixed(2),
      d.estimateMeanLeft.toFixed(1), String(Math.round(d.estimateMeanScore)), d.estimateStars.join('/'),
      d.estimateSuggested.join('/')];
    const native = rows.length === 2 ? [rows[0][5], rows[0][6], rows[0][7], rows[0][8], rows[1][1], rows[1][3]] : [];
    check(bot.status === 0 && web.join(' ') === native.join(' '),
      `the figures are mirlobo-bot's for seed 1 (won, stars, left, score, 0/1/2/3 stars, suggested: ${web.join(' ')})`,
      `the browser's estimate ${web.join(' ')} is not the bot's ${native.join(' ')}:\n${bot.stdout}${bot.stderr}`);
  }
  await page.close();
} catch (e) {
  fail(e.stack || String(e));
}
await context.close();
await browser.close();
server.close();
finish('all browser editor checks passed');
