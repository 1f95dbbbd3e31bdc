// The offline copy of the game: every file of the build cached on the first visit, under a name
// that changes with the build; served from there first, the network only for what it lacks.
// web/finish-build fills in the build's version and its files.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'velmora-' + VERSION;

self.addEventListener('install', (event) => {
  // 'no-cache' revalidates with the server: files the page has just downloaded come back as
  // small "not modified" answers, never as a stale copy from an older build.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((n) => n.startsWith('velmora-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(req, { ignoreSearch: true });
    if (hit) return hit;
    try {
      const answer = await fetch(req);
      if (answer.ok && answer.type === 'basic') cache.put(req, answer.clone());
      return answer;
    } catch (offline) {
      // any page of the game's folder opens the game itself when there is no network
      if (req.mode === 'navigate') {
        const page = await cache.match('index.html');
        if (page) return page;
      }
      throw offline;
    }
  })());
});
