// The site's service worker: on install it keeps every file of the site in a cache named after
// the site's version (the page registers sw.js?v=VERSION, VERSION a hash of the files' headers), and
// serves them from that cache first, so that once loaded the game starts without a network.
// A new version installs beside the old one, takes over, and removes the old caches.
'use strict';

const VERSION = new URL(self.location.href).searchParams.get('v') || 'dev';
const CACHE = 'shamble-' + VERSION;
const FILES = [
  './',
  'index.html',
  'app.js',
  'style.css',
  'manifest.webmanifest',
  'shamble.js',
  'shamble.wasm',
  'shamble.data',
  'icons/shamble-48.png',
  'icons/shamble-128.png',
  'icons/shamble-256.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // Fresh from the network, never from the HTTP cache of an older build.
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('shamble-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) {
    return;
  }
  // The page's HEAD requests that work out the version go to the network; without one, the
  // headers of the cached copy answer, so the page finds the version it already has.
  if (request.method === 'HEAD') {
    event.respondWith(
      fetch(request).catch(() =>
        caches
          .open(CACHE)
          .then((cache) => cache.match(url.href, { ignoreSearch: true }))
          .then((hit) => (hit ? new Response(null, { status: hit.status, headers: hit.headers }) : Response.error())),
      ),
    );
    return;
  }
  if (request.method !== 'GET') {
    return;
  }
  // The page with any query (?seed=1&level=2) is the one page.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(key, { ignoreSearch: true }).then((hit) => hit || fetch(request)),
    ),
  );
});
