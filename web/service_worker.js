// The site kept for playing without the network. scripts/web writes in the version (a hash of
// every file's content) and the list of the site's files. One cache per version, filled whole or
// not at all (a file that fails fails the install, and the last version stays in use); once a
// version is in use the caches of the others are deleted, so that no file of one is served with
// the files of another. Every address is relative: the site may live under any folder.
"use strict";
const Version = "@VERSION@";
const Files = @FILES@;
const Cache = "kelvora-" + Version;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(Cache)
    .then((cache) => cache.addAll(Files.map((file) => new Request(file, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("kelvora-") && name !== Cache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// From this version's cache, the page itself whatever its query (?seed=, ?step); what is not in
// it from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  const scope = self.registration.scope;
  const page = request.mode === "navigate" || request.url.split("?")[0] === scope;
  const key = page ? new URL("index.html", scope).href : request.url;
  event.respondWith(caches.open(Cache)
    .then((cache) => cache.match(key, { ignoreSearch: page }))
    .then((kept) => kept || fetch(request)));
});
