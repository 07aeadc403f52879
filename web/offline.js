// Keeps the page, the game and its packed assets, so the game starts again without a network.
// Each file is fetched fresh when the network is there (an update arrives at once) and taken
// from the cache when it is not.
'use strict';
const kCache = 'sugarplum-v2';
// A page downloads only the pictures of its screen's density: the page names that set when
// it registers this script (offline.js?pictures=2x).
const kPictures = new URL(self.location).searchParams.get('pictures') === '2x' ? '2x' : '1x';
const kFiles = ['pictures-' + kPictures + '.js', 'pictures-' + kPictures + '.data', './', 'index.html', 'sugarplum-web.js', 'assets.js', 'assets.data',
                'sugarplum.js', 'sugarplum.wasm', 'manifest.webmanifest', 'icon-192.png',
                'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  // Caches of earlier versions go.
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== kCache).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok && new URL(event.request.url).origin === self.location.origin) {
          const copy = response.clone();
          caches.open(kCache).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })));
});
