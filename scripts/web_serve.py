#!/usr/bin/env python3
"""Serves the browser build (build-web/) as it is meant to be served: every file gzip-compressed for a browser
that takes it so (every one does), which the browser undoes itself, the wasm's streamed compile included.

Usage: web_serve.py FOLDER [ADDRESS] [PORT]   (scripts/web --serve runs it)
"""
import functools
import gzip
import http.server
import io
import os
import sys
import threading


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})
    compressed = {}  # path -> (modification time, gzip bytes)
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().send_head()
        stamp = os.path.getmtime(path)
        with self.lock:
            kept = self.compressed.get(path)
            if not kept or kept[0] != stamp:
                with open(path, "rb") as f:
                    kept = (stamp, gzip.compress(f.read(), 9, mtime=0))
                self.compressed[path] = kept
        body = kept[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)


def serve(folder, address="127.0.0.1", port=0):
    """Serves folder on a thread of its own; the server comes back (server_address, shutdown)."""
    server = http.server.ThreadingHTTPServer((address, port), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def gzipped_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9, mtime=0))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder, address = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "127.0.0.1"
    port = int(sys.argv[3]) if len(sys.argv) > 3 else 8080
    server = http.server.ThreadingHTTPServer((address, port), functools.partial(QuietHandler, directory=folder))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
