// The browser build in headless Chromium: scenario scripts played through the page's function
// give the same dumps as the native headless run of the same seed; a won level's stars are
// still there after the page is reloaded, and a played level's cost after the tab is closed;
// a damaged store is set aside; level 1 shows its board in the page's canvas.
//   node tests/web/browser_test.mjs --web build/web --native build/release/mirlobo
//        --fixtures tests/fixtures --modules build/webtest/node_modules [--out DIR]
// Exit status 77 (one line) when Chromium, playwright-core or the browser build is missing.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromiumArgs, counters, needBrowser, pageUrl as pageAt, parseOptions, putFixtureLevels, runNative, serveBuild,
  skipper } from './harness.mjs';

const opts = parseOptions();
const { chromium, playwright } = needBrowser(opts, skipper('browser test'));
const outDir = opts.out || fs.mkdtempSync('/tmp/mirlobo-web-');
fs.mkdirSync(outDir, { recursive: true });
const { fail, finish } = counters();

const server = await serveBuild(opts.web);
const browser = await playwright.chromium.launch({ executablePath: chromium, args: chromiumArgs() });

const pageUrl = (argv) => pageAt(server.base, argv);
async function openPage(context, argv) {
  const page = await context.newPage();
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  await page.goto(pageUrl(argv));
  await page.evaluate(() => window.mirlobo.ready);
  return page;
}
const runLine = (page, line) => page.evaluate((l) => window.mirlobo.script(l), line);

// The scripts: fixtures with a dump after every command that runs frames and at the end.
const scripts = ['diagonal_chain', 'back_tracking', 'cage_breaks', 'bombs_long_last_chain'].map((name) => {
  const lines = [];
  for (const line of fs.readFileSync(path.join(opts.fixtures, 'scripts', `${name}.script`), 'utf8').split('\n')) {
    lines.push(line);
    if (/^(level|drag|settle|wait|tap)\b/.test(line.trim())) lines.push('dump');
  }
  lines.push('dump');
  return { name, lines };
});
// A level of the pack on its seed, with chains wherever the board gives them.
scripts.push({ name: 'level 1 on seed 11', seed: 11,
  lines: ['level 1', 'wait 3', 'dump', 'drag 0,0 1,0 2,0 3,0', 'settle', 'dump', 'drag 3,3 3,4 4,5 5,5',
    'settle', 'dump', 'wait 20', 'dump'] });

const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
for (const script of scripts) {
  const seed = script.seed || 7;
  const native = runNative(opts.native, ['--headless', '--seed', String(seed), '--script', '-'],
    script.lines.map((l) => l.replaceAll('@FIXTURES@', opts.fixtures)).join('\n') + '\n');
  const page = await openPage(context, ['--headless', '--seed', String(seed), '--script', '-']);
  await putFixtureLevels(page, opts.fixtures);
  let web = '';
  for (const line of script.lines) web += await runLine(page, line.replaceAll('@FIXTURES@', '/fixtures'));
  await page.close();
  const a = native.stdout.split('\n');
  const b = web.split('\n');
  const dumps = a.filter((l) => l.startsWith('{')).length;
  const at = a.findIndex((l, i) => l !== b[i]);
  if (native.status !== 0) fail(`${script.name}: the native run ended with status ${native.status}: ${native.stderr}`);
  else if (dumps < 2) fail(`${script.name}: the native run printed ${dumps} dumps`);
  else if (at >= 0 || a.length !== b.length)
    fail(`${script.name}: output line ${at + 1} differs\n  native: ${(a[at] || '').slice(0, 300)}\n  web:    ${(b[at] || '').slice(0, 300)}`);
  else console.log(`ok ${script.name}: ${dumps} dumps the same as natively`);
}
await context.close();

// A won level survives a reload: level 1 won with three long chains (its saves go to IndexedDB).
{
  const snake = [];
  for (let row = 0; row < 4; ++row) for (let k = 0; k < 7; ++k) snake.push(`${row % 2 === 0 ? k : 6 - k},${row}`);
  const win = ['level 1'];
  for (let move = 0; move < 3; ++move) {
    for (const cell of snake) win.push(`set ${cell} 0`);
    win.push(`drag ${snake.join(' ')}`, 'settle');
  }
  win.push('expect state Win', 'wait 8');
  const saved = await browser.newContext();
  const argv = ['--headless', '--seed', '5', '--data-dir', '/data', '--script', '-'];
  let page = await openPage(saved, argv);
  for (const line of win) await runLine(page, line);
  const before = JSON.parse(await runLine(page, 'dump'));
  await page.evaluate(() => window.mirlobo.saved());
  await page.reload();
  await page.evaluate(() => window.mirlobo.ready);
  const after = JSON.parse(await runLine(page, 'dump'));
  const starsOf = (d) => (d.markers || []).find((m) => m.Number === 1)?.StarsCount;
  if (before.state !== 'Win' || !(before.stars > 0)) fail(`the level was not won with stars (${before.state}, ${before.stars})`);
  else if (starsOf(after) !== before.stars)
    fail(`after the reload level 1 has ${starsOf(after)} stars on the map instead of ${before.stars}`);
  else console.log(`ok level 1 won with ${before.stars} stars, still there after the reload`);
  // A store that is not a database (and no journal) is moved aside and the game starts on an
  // empty one.
  await page.evaluate(() => {
    for (const f of ['settings.db', 'settings.db-wal', 'settings.db-shm']) window.Module.FS.unlink(`/data/${f}`);
    window.Module.FS.writeFile('/data/settings.db', 'not a database');
    return new Promise((resolve) => window.Module.FS.syncfs(false, resolve));
  });
  await page.reload();
  await page.evaluate(() => window.mirlobo.ready);
  const fresh = JSON.parse(await runLine(page, 'dump'));
  const files = await page.evaluate(() => window.Module.FS.readdir('/data'));
  if (starsOf(fresh) !== 0 || !files.some((f) => f.startsWith('settings.db.corrupt-')))
    fail(`a damaged store: level 1 has ${starsOf(fresh)} stars, /data holds ${files.join(' ')}`);
  else console.log('ok a damaged store is moved aside and the game starts afresh');
  await saved.close();
}

// A closed tab keeps what was played: the life the level took is gone in the next page.
{
  const tab = await browser.newContext({ viewport: { width: 540, height: 960 } });
  let page = await tab.newPage();
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  await page.goto(pageUrl(['--level', '1']));
  await page.evaluate(() => window.mirlobo.ready);
  await page.waitForTimeout(500);
  await page.close({ runBeforeUnload: true });
  page = await openPage(tab, ['--headless', '--data-dir', '/data', '--script', '-']);
  const lives = JSON.parse(await runLine(page, 'dump')).store?.Lifes;
  if (lives !== 4) fail(`after the tab was closed the store has ${lives} lives instead of 4`);
  else console.log('ok the life taken by the level is still gone after the tab was closed');
  await tab.close();
}

// Level 1 in the page's canvas: a screenshot that shows the board, the time to the first
// frame, and the intervals between frames while the level stands idle.
{
  const shot = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await shot.newPage();
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  await page.goto(pageUrl(['--level', '1']));
  await page.evaluate(() => window.mirlobo.ready);
  const firstFrame = await page.evaluate(() => window.mirlobo.firstFrameMs());
  await page.waitForTimeout(1500);
  const from = await page.evaluate(() => performance.now());
  await page.waitForTimeout(3000);
  const times = (await page.evaluate(() => window.mirlobo.frameTimes())).filter((t) => t >= from);
  const intervals = times.slice(1).map((t, i) => t - times[i]).sort((x, y) => x - y);
  const p99 = intervals[Math.min(intervals.length - 1, Math.floor(intervals.length * 0.99))];
  const file = path.join(outDir, 'level1.png');
  const png = await page.screenshot({ path: file });
  const colours = BoardColours(DecodePng(png));
  if (colours < 4) fail(`the screenshot ${file} shows ${colours} of the pieces' colours, not a board`);
  else console.log(`ok level 1 drawn (${file}, ${colours} piece colours seen)`);
  console.log(`info first frame after ${firstFrame.toFixed(0)} ms; idle level: ${intervals.length} intervals, ` +
    `p50 ${intervals[Math.floor(intervals.length / 2)].toFixed(1)} ms, p99 ${p99.toFixed(1)} ms`);
  await shot.close();
}

await browser.close();
server.close();
finish('all browser checks passed');

// An 8-bit RGB or RGBA PNG without interlacing (as Chromium writes them) as RGBA pixels.
function DecodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + pred) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) px[(y * width + x) * 4 + k] = line[x * channels + k];
      px[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return { width, height, px };
}

// How many strongly coloured hues (of six) cover a fair share of the middle of the picture,
// where the board lies: a board of pieces shows several, a menu or an empty page hardly any.
function BoardColours({ width, height, px }) {
  const counts = new Array(6).fill(0);
  let seen = 0;
  for (let y = Math.floor(height * 0.3); y < height * 0.75; y += 2)
    for (let x = 0; x < width; x += 2) {
      const i = (y * width + x) * 4;
      const r = px[i], g = px[i + 1], b = px[i + 2];
      const max = Math.max(r, g, b), min = Math.min(r, g, b);
      seen++;
      if (max < 80 || max - min < 0.45 * max) continue;
      let h = max === r ? (g - b) / (max - min) : max === g ? 2 + (b - r) / (max - min) : 4 + (r - g) / (max - min);
      h = (h + 6) % 6;
      counts[Math.floor(h + 0.5) % 6]++;
    }
  return counts.filter((c) => c > seen * 0.004).length;
}
