#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1, handing out the precompressed copies (FILE.br, FILE.gz)
that the browser accepts, with the types and headers a web app needs.

    python3 web/serve.py SITE [--port PORT]

PORT 0 takes a free port; the line "serving http://127.0.0.1:PORT/" tells which.
"""

import argparse
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
# The copies a browser may take, the best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        refused = any(f.replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000") for f in fields[1:])
        if name and not refused:
            taken.add(name)
    return taken


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def respond(self, body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        file = os.path.realpath(os.path.join(self.site, path.lstrip("/")))
        if not file.startswith(self.site + os.sep) or not os.path.isfile(file):
            self.send_error(404)
            return
        served, encoding = file, None
        taken = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in taken and os.path.isfile(file + suffix):
                served, encoding = file + suffix, name
                break
        size = os.path.getsize(served)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        # Always asked again (cheap: it is local), so an update arrives at once; the page's
        # offline cache keeps what it needs without a network.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            with open(served, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def log_message(self, format, *args):
        pass


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("site")
    ap.add_argument("--port", type=int, default=8080)
    args = ap.parse_args()
    Handler.site = os.path.realpath(args.site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
