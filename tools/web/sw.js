// The browser build's service worker: the files of one build kept for starts without the
// network, in one cache named by the build's version. tools/web/build.sh writes the version
// and the list of files (each with its SHA-256) in place of the two markers below.
//   install   fetches every file of this build and checks each against its hash; only when all
//             of them are there and right does the cache count (a server half-way through an
//             update, or a file of another build, fails the install: the old build stays)
//   activate  deletes the caches of every other build, so files of two builds never mix
//   fetch     answers the build's files from its cache (whatever the query), anything else
//             from the network
// A new build waits until the page that runs the old one says it has all it needs (the page
// posts 'mirlobo-activate' once it has started); the next start is then the new build's.
// The saves are in IndexedDB, which a worker's update does not touch.
'use strict';
const VERSION = '@MIRLOBO_VERSION@';
const FILES = /* @MIRLOBO_FILES@ */ [];
const PREFIX = 'mirlobo-';
const CACHE = PREFIX + VERSION;
const NAMES = new Set(FILES.map((f) => f[0]));

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // All files first, each checked; the cache is written only then. The build's version in
    // the address lets a web server (and the browser's own cache) keep them for good.
    const fetched = await Promise.all(FILES.map(async ([name, hash]) => {
      const response = await fetch(`${name}?v=${VERSION}`);
      if (!response.ok) throw new Error(`mirlobo: ${name}: the server answered ${response.status}`);
      const body = await response.arrayBuffer();
      const got = hex(await crypto.subtle.digest('SHA-256', body));
      if (got !== hash) throw new Error(`mirlobo: ${name} is not the file of build ${VERSION}`);
      const headers = new Headers({ 'Content-Type': response.headers.get('Content-Type') || '' });
      return [name, new Response(body, { status: 200, headers })];
    }));
    await caches.delete(CACHE);  // what a failed install may have left
    const cache = await caches.open(CACHE);
    await Promise.all(fetched.map(([name, response]) => cache.put(name, response)));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'mirlobo-activate') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'mirlobo.html';
  if (!NAMES.has(name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) || fetch(request);
  })());
});
