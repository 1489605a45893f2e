// The browser build's frame rate on a phone's screen (390 x 844 CSS pixels) at one and three
// device pixels to a CSS pixel, in one run of headless Chromium (software rendering): level 1
// standing idle, and the scripted cascade of tools/perf/cascade.script; at three, also with
// the drawing buffer's cap lifted (?max-pixel-ratio=3), as a reference. Prints one table.
//   node tools/web/perf.mjs [--web build/web] [--modules build/webtest/node_modules] [--seconds 5]
// (tools/dev web-perf runs it.)
import fs from 'node:fs';
import path from 'node:path';
import { chromiumArgs, needBrowser, pageUrl, parseOptions, serveBuild } from '../../tests/web/harness.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const opts = parseOptions({ web: path.join(root, 'build/web'), modules: path.join(root, 'build/webtest/node_modules'),
  seconds: '5' });
const seconds = Number(opts.seconds);
// Not a test: what is missing is an error.
const { chromium, playwright } = needBrowser(opts, (why) => {
  throw new Error(why);
}, { files: ['mirlobo.wasm'] });

const server = await serveBuild(opts.web);
const base = server.base;
// Fewer of the arguments than the tests give, as these figures have always been taken.
const args = chromiumArgs(['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking']);
const browser = await playwright.chromium.launch({ executablePath: chromium, args });

// Frames a second between two times of the page (its animation frames, one engine tick each).
const rate = (times, from, to) => {
  const t = times.filter((x) => x >= from && x <= to);
  return t.length > 1 ? ((t.length - 1) * 1000) / (t[t.length - 1] - t[0]) : 0;
};
async function open(density, extra, argv) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: density,
    hasTouch: true, isMobile: true });
  // The times the script's dumps are printed, taken in the page.
  await context.addInitScript(() => {
    const log = console.log.bind(console);
    window.mirloboDumpTimes = [];
    console.log = (...a) => {
      if (typeof a[0] === 'string' && a[0].startsWith('{')) window.mirloboDumpTimes.push(performance.now());
      log(...a);
    };
  });
  const page = await context.newPage();
  await page.goto(pageUrl(base, argv, extra));
  await page.evaluate(() => window.mirlobo.ready);
  return { context, page };
}
async function idle(density, extra) {
  const { context, page } = await open(density, extra, ['--level', '1', '--seed', '3']);
  await page.waitForTimeout(2000);
  const from = await page.evaluate(() => performance.now());
  await page.waitForTimeout(seconds * 1000);
  const to = await page.evaluate(() => performance.now());
  const result = {
    fps: rate(await page.evaluate(() => window.mirlobo.frameTimes()), from, to),
    canvas: await page.evaluate(() => `${document.getElementById('canvas').width} x ${document.getElementById('canvas').height}`),
  };
  await context.close();
  return result;
}
async function cascade(density, extra) {
  const { context, page } = await open(density, extra, ['--seed', '3', '--script', '-']);
  const lines = fs.readFileSync(path.join(root, 'tools/perf/cascade.script'), 'utf8').split('\n')
    .filter((l) => l.trim() && !l.startsWith('#'));
  // A dump where the first move starts (the level is in play) and one after the last settle.
  const at = lines.findIndex((l) => l.startsWith('set'));
  for (const line of [...lines.slice(0, at), 'dump', ...lines.slice(at), 'dump'])
    await page.evaluate((l) => window.mirlobo.script(l), line);
  await page.waitForFunction(() => window.mirloboDumpTimes.length >= 2, null, { timeout: 120000, polling: 100 });
  const [from, to] = await page.evaluate(() => window.mirloboDumpTimes);
  const fps = rate(await page.evaluate(() => window.mirlobo.frameTimes()), from, to);
  await context.close();
  return { fps, seconds: (to - from) / 1000 };
}

const rows = [];
for (const [name, density, extra] of [['1x', 1, ''], ['3x (cap 2)', 3, ''], ['3x uncapped', 3, '&max-pixel-ratio=3']]) {
  const i = await idle(density, extra);
  const c = await cascade(density, extra);
  rows.push({ name, canvas: i.canvas, idle: i.fps, cascade: c.fps, cascadeSeconds: c.seconds });
}
await browser.close();
server.close();
const one = rows[0];
const pct = (v, b) => (b > 0 ? `${Math.round((v / b) * 100)} %` : '-');
const table = [['density', 'canvas', 'idle level 1 fps', 'of 1x', 'cascade fps', 'of 1x', 'cascade s']];
for (const r of rows)
  table.push([r.name, r.canvas, r.idle.toFixed(1), pct(r.idle, one.idle), r.cascade.toFixed(1), pct(r.cascade, one.cascade),
    r.cascadeSeconds.toFixed(1)]);
const widths = table[0].map((_, k) => Math.max(...table.map((r) => r[k].length)));
for (const r of table) console.log(r.map((c, k) => c.padEnd(widths[k])).join('  '));
const goal = rows[1].idle >= 0.8 * one.idle;
console.log(`idle at 3x keeps ${pct(rows[1].idle, one.idle)} of the 1x frame rate (goal: 80 %): ${goal ? 'ok' : 'UNDER'}`);
