// Keeps the game playable offline after the first visit: every file of the game is cached under
// the build's version, answered from the cache first, and older versions' caches are dropped
// once a new version is installed.
'use strict';

const VERSION = '@CRESTRUN_BUILD@';
const CACHE = 'crestrun-' + VERSION;
const FILES = [
  './', 'index.html', 'page.js', 'page.css', 'manifest.webmanifest', 'icon.svg', 'icon-maskable.svg',
  'crestrun.js', 'crestrun.wasm', 'crestrun.data',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('crestrun-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((response) => {
        // Only the game's own files are kept; anything else passes through.
        if (response.ok && FILES.some((f) => request.url.endsWith('/' + f))) cache.put(request, response.clone());
        return response;
      }))));
});
