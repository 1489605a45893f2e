// What the browser build's tests (and tools/web/perf.mjs) share: their options, the skip when
// Chromium, playwright-core or the build is missing, the ok/FAIL lines and their count, the
// build's folder served on 127.0.0.1, Chromium's launch arguments and the page's address.
// Node's standard library only; each script imports it by its relative path.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

// The command line's `--name value` pairs over `defaults`.
export function parseOptions(defaults = {}) {
  const opts = { ...defaults };
  for (let i = 2; i + 1 < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  return opts;
}

// A skip as CTest counts it (SKIP_RETURN_CODE 77): one line naming the test and the reason.
export const skipper = (test) => (why) => {
  console.log(`${test} skipped: ${why}`);
  process.exit(77);
};

// The first program of that name in a folder of PATH.
export const onPath = (name) =>
  (process.env.PATH || '').split(':').map((d) => path.join(d, name)).find((p) => fs.existsSync(p));

// The files of a complete browser build.
export const buildFiles = ['mirlobo.html', 'mirlobo.js', 'mirlobo.wasm', 'mirlobo.data'];

// Chromium on PATH, the other `programs` too, the build's `files` in opts.web and playwright-core
// in opts.modules, or `skip` with what is missing (and how to get it).
export function needBrowser(opts, skip, { files = buildFiles, programs = [] } = {}) {
  const chromium = onPath('chromium') || onPath('chromium-browser');
  if (!chromium) skip('no Chromium on PATH (Debian: chromium)');
  for (const name of programs) if (!onPath(name)) skip(`no ${name} on PATH`);
  for (const f of files)
    if (!fs.existsSync(path.join(opts.web, f))) skip(`no browser build in ${opts.web} (tools/dev web makes it)`);
  let playwright;
  try {
    playwright = createRequire(path.resolve(opts.modules) + '/')('playwright-core');
  } catch {
    skip(`no playwright-core in ${opts.modules} (tools/dev web installs it)`);
  }
  return { chromium, playwright };
}

// The FAIL lines counted, an ok line for each check that holds, and the last line and exit
// status: `finish('all browser checks passed')`.
export function counters() {
  let failures = 0;
  const fail = (what) => {
    failures++;
    console.log(`FAIL ${what}`);
  };
  const check = (ok, good, bad) => (ok ? console.log(`ok ${good}`) : fail(bad));
  const finish = (passed) => {
    console.log(failures ? `${failures} failed` : passed);
    process.exit(failures ? 1 : 0);
  };
  return { fail, check, finish };
}

// The build's folder on a free port of 127.0.0.1, each file with its type; `base` is its page.
export async function serveBuild(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((req, res) => {
    const name = path.basename(decodeURIComponent(new URL(req.url, 'http://localhost').pathname));
    fs.readFile(path.join(dir, name), (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { base: `http://127.0.0.1:${server.address().port}/mirlobo.html`, close: () => server.close() };
}

// Headless Chromium's arguments: nothing of its own on the network; no sandbox as root, where
// Chromium refuses to start with one.
export function chromiumArgs(args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync']) {
  return process.getuid && process.getuid() === 0 ? [...args, '--no-sandbox'] : args;
}

// The game's page with its command line (`argv`) in ?args=, and `extra` parameters after it.
export const pageUrl = (base, argv, extra = '') => `${base}?args=${encodeURIComponent(argv.join(' '))}${extra}`;

// The native program run to its end on `input`, its output as text, without a sound device.
export const runNative = (program, argv, input) =>
  spawnSync(program, argv, { input, encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });

// The fixtures' levels (the files of FIXTURES/levels) written into the page's /fixtures/levels.
export async function putFixtureLevels(page, fixtures) {
  const dir = path.join(fixtures, 'levels');
  await page.evaluate((files) => {
    window.Module.FS.mkdirTree('/fixtures/levels');
    for (const [name, text] of files) window.Module.FS.writeFile(`/fixtures/levels/${name}`, text);
  }, fs.readdirSync(dir).filter((n) => fs.statSync(path.join(dir, n)).isFile())
    .map((n) => [n, fs.readFileSync(path.join(dir, n), 'utf8')]));
}
