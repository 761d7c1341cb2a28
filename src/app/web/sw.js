// The page's service worker: it keeps the page's files so the game starts and plays without the network.
// The build writes the version and the digest of the files in (the cache's name changes with either),
// so a new build installs a new cache and the old one is dropped once the new one is complete.
"use strict";
var CACHE = "barkwell-@BARKWELL_VERSION@-@BARKWELL_STAMP@";
var FILES = [
  "index.html",
@BARKWELL_CACHED_FILES@];

self.addEventListener("install", function(event) {
  // The stamped files may come from the browser's HTTP cache (the page has just loaded them, and their
  // names are this build's); index.html, named the same by every build, comes from the server.
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES.map(function(name) {
      return new Request(name, { cache: name === "index.html" ? "reload" : "default" });
    })).then(function() { return cache.match("index.html"); }).then(function(page) { return page.text(); })
      .then(function(text) {
        // A page of another build (one made while this one was installed) asks for files this cache lacks.
        if (text.indexOf("@BARKWELL_STAMP@") < 0) throw new Error("index.html is of another build");
      });
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener("activate", function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf("barkwell-") === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener("fetch", function(event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page under any address (?level=normal:3) is this build's index.html.
  var navigation = request.mode === "navigate";
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(navigation ? "index.html" : request).then(function(hit) {
      if (hit) return hit;
      return fetch(request).catch(function(offline) {
        // Without the network, a file asked for without its stamp (an icon named by the manifest).
        return cache.match(request, { ignoreSearch: true }).then(function(kept) {
          if (kept) return kept;
          throw offline;
        });
      });
    });
  }));
});
