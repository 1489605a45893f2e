// The browser build as an installed app, in headless Chromium, served by `tools/dev serve` on a
// free port: a cold start sends at most 2.5 MB (compressed, the right types) before its first
// frame; Chromium finds the page installable; with the network off a second visit starts and
// plays a fixture to its end (the same output as the native run); a new build on the server
// replaces the kept files as a whole (one cache, all of the new build) and the saves survive.
//   node tests/web/app_test.mjs --web build/web --dev tools/dev --native build/release/mirlobo
//        --fixtures tests/fixtures --modules build/webtest/node_modules
// Exit status 77 (one line) when Chromium, playwright-core, Python or the browser build is missing.
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromiumArgs, counters, needBrowser, pageUrl as pageAt, parseOptions, runNative, skipper }
  from './harness.mjs';

const opts = parseOptions();
const { chromium, playwright } = needBrowser(opts, skipper('app test'), { files: ['mirlobo.html'],
  programs: ['python3'] });
const { fail, check, finish } = counters();

// Two builds: the one made (A) and the same with another version (B), as a later build would
// be; B's changed files go without compressed copies (the server then sends them as they are).
// And a server caught half-way through its update (C): B's worker with A's page.
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'mirlobo-app-'));
const dirA = path.join(tmp, 'a'), dirB = path.join(tmp, 'b'), dirC = path.join(tmp, 'c');
fs.cpSync(opts.web, dirA, { recursive: true });
fs.cpSync(opts.web, dirB, { recursive: true });
const versionA = /name="mirlobo-version" content="([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dirA, 'mirlobo.html'), 'utf8'))?.[1] || '';
if (!versionA) fail(`${opts.web}/mirlobo.html names no build version`);
const versionB = versionA.split('').reverse().join('') || 'none';
if (fs.existsSync(path.join(dirB, 'sw.js'))) {
  const html = fs.readFileSync(path.join(dirB, 'mirlobo.html'), 'utf8').replaceAll(versionA, versionB);
  fs.writeFileSync(path.join(dirB, 'mirlobo.html'), html);
  const hash = crypto.createHash('sha256').update(html).digest('hex');
  const sw = fs.readFileSync(path.join(dirB, 'sw.js'), 'utf8').replaceAll(versionA, versionB)
    .replace(/\["mirlobo\.html","[0-9a-f]{64}"\]/, `["mirlobo.html","${hash}"]`);
  fs.writeFileSync(path.join(dirB, 'sw.js'), sw);
  for (const f of ['mirlobo.html', 'sw.js']) for (const z of ['.br', '.gz']) fs.rmSync(path.join(dirB, f + z), { force: true });
  fs.cpSync(dirB, dirC, { recursive: true });
  fs.copyFileSync(path.join(dirA, 'mirlobo.html'), path.join(dirC, 'mirlobo.html'));
}

// The server, as a player's machine would have it: `tools/dev serve`, on a port it picks (or
// on the given one, for the later build on the same address).
let server;
// The server goes with the test, however the test ends.
process.on('exit', () => server?.child.kill());
async function serve(dir, port = 0) {
  const child = spawn(opts.dev, ['serve', '--dir', dir, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  const got = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(new Error(`tools/dev serve ended with status ${code}`)));
  });
  child.removeAllListeners('exit');
  return { child, port: got };
}
const stop = async (s) => {
  const gone = new Promise((resolve) => s.child.on('exit', resolve));
  s.child.kill();
  await gone;
};
server = await serve(dirA);
const origin = `http://127.0.0.1:${server.port}`;
const scriptArgs = ['--headless', '--seed', '5', '--data-dir', '/data', '--script', '-'];
const pageUrl = (argv) => (argv ? pageAt(`${origin}/mirlobo.html`, argv) : `${origin}/mirlobo.html`);

// A profile of its own on disk: Chromium installs no app from an incognito window.
const profile = path.join(tmp, 'profile');
const context = await playwright.chromium.launchPersistentContext(profile, { executablePath: chromium,
  args: chromiumArgs(), viewport: { width: 390, height: 844 } });
const page = context.pages()[0] || (await context.newPage());
page.on('pageerror', (e) => fail(`page error: ${e.message}`));
const runLine = (line) => page.evaluate((l) => window.mirlobo.script(l), line);
const started = () => page.waitForFunction(() => window.Module && window.Module.mirloboFirstFrameMs !== undefined,
  null, { timeout: 20000 });
const cacheState = () => page.evaluate(async () => {
  const keys = await caches.keys();
  const files = {};
  for (const key of keys) {
    const cache = await caches.open(key);
    files[key] = await Promise.all((await cache.keys()).map(async (r) => [new URL(r.url).pathname.slice(1),
      (await (await cache.match(r)).text()).length]));
  }
  const html = keys.length === 1 ? await (await (await caches.open(keys[0])).match('mirlobo.html')).text() : '';
  return { keys, files, html };
});

// Waits (up to 15 s) until the page's origin has exactly these caches.
async function cachesAre(want) {
  for (let i = 0; i < 150; ++i) {
    const keys = await page.evaluate(() => caches.keys());
    if (JSON.stringify(keys) === JSON.stringify(want)) return;
    await page.waitForTimeout(100);
  }
}

// A cold start: what the page's requests bring before the first frame, as sent (compressed,
// with the headers).
{
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const sent = new Map();
  const finished = [];
  cdp.on('Network.responseReceived', (e) => sent.set(e.requestId, e.response));
  cdp.on('Network.loadingFinished', (e) => finished.push(e));
  // A phone's network (20 Mbit/s), and the loading bar's values as the page shows them.
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20,
    downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8 });
  await page.addInitScript(() => {
    const seen = (window.mirloboBarSeen = []);
    const poll = setInterval(() => {
      const bar = document.getElementById('loading');
      if (!bar && seen.length) return clearInterval(poll);
      const v = bar && Number(bar.getAttribute('aria-valuenow'));
      if (bar && v !== seen[seen.length - 1]) seen.push(v);
    }, 10);
  });
  await page.goto(pageUrl());
  await started();
  const before = finished.slice();
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1,
    uploadThroughput: -1 });
  // The loading screen goes straight to the splash: the first picture without it is the
  // splash's own cream, not a frame of its fade from black.
  await page.waitForFunction(() => !document.getElementById('loading'), null, { timeout: 5000, polling: 'raf' })
    .catch(() => {});
  const pixel = TopLeftPixel(await page.screenshot({ clip: { x: 8, y: 8, width: 1, height: 1 } }));
  const bar = await page.evaluate(() => window.mirloboBarSeen);
  const moving = bar.filter((v) => v > 0 && v < 100).length;
  check(moving >= 3 && pixel.every((c, i) => Math.abs(c - [0xfd, 0xf3, 0xe1][i]) <= 6),
    `the loading bar moves (${bar.join(' ')} %) and gives way to the splash itself`,
    `the loading bar showed ${JSON.stringify(bar)}; the first picture after it has ${pixel} at its corner (the splash: 253,243,225)`);
  const bytes = before.reduce((n, e) => n + e.encodedDataLength, 0);
  const byName = {};
  for (const e of before) {
    const r = sent.get(e.requestId);
    if (!r) continue;
    const header = (name) => Object.entries(r.headers).find(([k]) => k.toLowerCase() === name)?.[1];
    byName[new URL(r.url).pathname.slice(1)] = { bytes: e.encodedDataLength, type: header('content-type'),
      encoding: header('content-encoding'), cache: header('cache-control') };
  }
  console.log(`info cold start: ${(bytes / 1e6).toFixed(2)} MB before the first frame: ` +
    Object.entries(byName).map(([n, r]) => `${n} ${(r.bytes / 1e3).toFixed(0)} kB`).join(', '));
  check(bytes > 0 && bytes <= 2.5e6, `the cold start sends ${(bytes / 1e6).toFixed(2)} MB before its first frame`,
    `the cold start sends ${bytes} bytes before its first frame (at most 2.5 MB)`);
  const wasm = byName['mirlobo.wasm'] || {}, data = byName['mirlobo.data'] || {}, html = byName['mirlobo.html'] || {};
  check(wasm.type === 'application/wasm' && wasm.encoding === 'br' && data.encoding === 'br' &&
    /immutable/.test(wasm.cache || '') && html.cache === 'no-cache',
    'the program and its files come compressed (br), the program as application/wasm, kept for good; the page is asked for again',
    `the responses: ${JSON.stringify(byName)}`);
  await cdp.detach();
}

// Installable, and the worker keeps this build's files.
{
  const worker = await page.evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => 'ready'),
    new Promise((resolve) => setTimeout(() => resolve('none after 10 s'), 10000))]));
  if (worker !== 'ready') fail(`the page's service worker: ${worker}`);
  await cachesAre([`mirlobo-${versionA}`]);
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  const manifest = await cdp.send('Page.getAppManifest');
  await cdp.detach();
  check(installabilityErrors.length === 0 && manifest.errors.length === 0, 'Chromium finds the page installable',
    `installability errors: ${JSON.stringify(installabilityErrors)}, manifest errors: ${JSON.stringify(manifest.errors)}`);
  const state = await cacheState();
  const sw = fs.existsSync(path.join(dirA, 'sw.js')) ? fs.readFileSync(path.join(dirA, 'sw.js'), 'utf8') : '';
  const listed = JSON.parse(/const FILES = (\[.*\]);/.exec(sw)?.[1] || '[]');
  check(listed.length > 0 && state.keys.length === 1 && state.files[state.keys[0]].length === listed.length,
    `the worker keeps the ${listed.length} files of build ${versionA} in one cache`,
    `the caches after the first visit: ${JSON.stringify(state.files)}`);
}

// Level 1 won (its stars go to the saves in IndexedDB) while online.
const starsOf = (d) => (d.markers || []).find((m) => m.Number === 1)?.StarsCount;
let stars;
{
  const snake = [];
  for (let row = 0; row < 4; ++row) for (let k = 0; k < 7; ++k) snake.push(`${row % 2 === 0 ? k : 6 - k},${row}`);
  await page.goto(pageUrl(scriptArgs));
  await page.evaluate(() => window.mirlobo.ready);
  await runLine('level 1');
  for (let move = 0; move < 3; ++move) {
    for (const cell of snake) await runLine(`set ${cell} 0`);
    await runLine(`drag ${snake.join(' ')}`);
    await runLine('settle');
  }
  await runLine('wait 8');
  stars = JSON.parse(await runLine('dump')).stars;
  await page.evaluate(() => window.mirlobo.saved());
  if (!(stars > 0)) fail(`level 1 was not won with stars (${stars})`);
}

// The network off: the game starts, and plays a fixture to its end as the native run does.
{
  await context.setOffline(true);
  await page.goto(pageUrl());
  await started();
  console.log('ok with the network off the page starts and shows its first frame');
  const lines = fs.readFileSync(path.join(opts.fixtures, 'scripts', 'diagonal_chain.script'), 'utf8').split('\n');
  lines.push('dump');
  const native = runNative(opts.native, ['--headless', '--seed', '7', '--script', '-'],
    lines.map((l) => l.replaceAll('@FIXTURES@', opts.fixtures)).join('\n') + '\n');
  await page.goto(pageUrl(['--headless', '--seed', '7', '--script', '-']));
  await page.evaluate(() => window.mirlobo.ready);
  const level = fs.readFileSync(path.join(opts.fixtures, 'levels', 'plain_5x5.txt'), 'utf8');
  await page.evaluate((text) => {
    window.Module.FS.mkdirTree('/fixtures/levels');
    window.Module.FS.writeFile('/fixtures/levels/plain_5x5.txt', text);
  }, level);
  let web = '';
  for (const line of lines) web += await runLine(line.replaceAll('@FIXTURES@', '/fixtures'));
  const ends = (native.stdout || '').trim().split('\n').pop();
  check(native.status === 0 && web === native.stdout && ends.startsWith('{'),
    'offline the diagonal_chain fixture plays to its end with the native run\'s output',
    `offline the fixture's output differs from the native run's (status ${native.status}):\n  native: ${native.stdout.slice(-300)}\n  web:    ${web.slice(-300)}`);
  await context.setOffline(false);
}

// A server half-way through an update: the new worker finds a file that is not of its build,
// its install fails, and the kept build stays whole.
{
  await stop(server);
  server = await serve(dirC, new URL(origin).port);
  await page.goto(pageUrl(scriptArgs));
  await page.evaluate(() => window.mirlobo.ready);
  const outcome = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    for (let i = 0; i < 100 && registration.installing; ++i) await new Promise((r) => setTimeout(r, 100));
    return { waiting: !!registration.waiting, keys: await caches.keys() };
  });
  check(!outcome.waiting && JSON.stringify(outcome.keys) === JSON.stringify([`mirlobo-${versionA}`]),
    'a server with files of two builds leaves the kept build as it is',
    `after an update from a half-updated server: ${JSON.stringify(outcome)}`);
}

// A new build on the same address: the next visits find it, the worker fetches all of it,
// the old cache goes, and the saves stay.
{
  await stop(server);
  server = await serve(dirB, new URL(origin).port);
  await page.goto(pageUrl(scriptArgs));
  await page.evaluate(() => window.mirlobo.ready);
  await cachesAre([`mirlobo-${versionB}`]);
  const state = await cacheState();
  check(state.keys.length === 1 && state.keys[0] === `mirlobo-${versionB}` && state.html.includes(versionB) &&
    !state.html.includes(versionA),
    'the new build replaces the kept files as a whole (one cache, the new page in it)',
    `the caches after the update: ${JSON.stringify(state.keys)} (the kept page is of build ${state.html.includes(versionB) ? 'B' : 'A'})`);
  await page.goto(pageUrl(scriptArgs));
  await page.evaluate(() => window.mirlobo.ready);
  const shown = await page.evaluate(() => document.querySelector('meta[name="mirlobo-version"]').content);
  const after = starsOf(JSON.parse(await runLine('dump')));
  check(shown === versionB && after === stars, `the next start runs the new build, level 1 still has its ${stars} stars`,
    `after the update the page is of build ${shown} (new: ${versionB}), level 1 has ${after} stars (won with ${stars})`);
}

await context.close();
await stop(server);
fs.rmSync(tmp, { recursive: true, force: true });
finish('all app checks passed');

// The colour of a 1 x 1 PNG (as Chromium writes them: 8-bit RGB or RGBA; its one row's filter
// sees nothing to its left or above, so the bytes are the colour).
function TopLeftPixel(png) {
  const idat = [];
  for (let pos = 8; pos < png.length;) {
    const len = png.readUInt32BE(pos);
    if (png.toString('latin1', pos + 4, pos + 8) === 'IDAT') idat.push(png.subarray(pos + 8, pos + 8 + len));
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  return [raw[1], raw[2], raw[3]];
}
