// Keeps the page, the game and its packed assets, so the game starts again without a network.
// Each file is fetched fresh when the network is there (an update arrives at once) and taken
// from the cache when it is not.
'use strict';
const kCache = 'sugarplum-v1';
const kFiles = ['./', 'index.html', 'sugarplum-web.js', 'assets.js', 'assets.data',
                'sugarplum.js', 'sugarplum.wasm'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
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
