#!/usr/bin/env python3
"""Serves the browser build (build/web) on 127.0.0.1 as a real web server should.

    tools/web/serve.py [--dir DIR] [PORT]     (PORT 0: a free port; default 8000)

Prints "serving DIR at http://127.0.0.1:PORT/mirlobo.html" once it listens. Each file goes out
  - compressed when the browser takes it: FILE.br for "br", else FILE.gz for "gzip" (both made
    by tools/web/build.sh beside each file), with Content-Encoding and Vary: Accept-Encoding;
  - with its type: the .wasm as application/wasm (the browser compiles it while it downloads),
    the manifest as application/manifest+json;
  - with cache headers: the page, the service worker and the manifest are asked for again every
    time (no-cache: a new build is seen at once); a file asked for with its build's version
    (?v=...) is the same for ever (a year, immutable); any other file is revalidated.
Only the files of the folder itself are served (no listings, no sub-folders, no dot files).
"""
import argparse
import email.utils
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
# Asked for again on every load: what names the other files (and their versions).
ENTRY_FILES = {"mirlobo.html", "sw.js", "manifest.webmanifest"}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings of an Accept-Encoding header that are not refused (q=0)."""
    codings = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "mirlobo-serve"
    protocol_version = "HTTP/1.1"
    root = "."

    def do_GET(self):
        self.respond(send_body=True)

    def do_HEAD(self):
        self.respond(send_body=False)

    def respond(self, send_body):
        url = urllib.parse.urlsplit(self.path)
        name = urllib.parse.unquote(url.path).lstrip("/") or "mirlobo.html"
        path = os.path.join(self.root, name)
        if ("/" in name or name.startswith(".") or name.endswith((".br", ".gz"))
                or not os.path.isfile(path)):
            self.send_error(404, "not found")
            return
        base, ext = os.path.splitext(name)
        ctype = TYPES.get(ext, "application/octet-stream")
        encoding, body_path = None, path
        codings = accepted(self.headers.get("Accept-Encoding", ""))
        for coding, suffix in ENCODINGS:
            if coding in codings and os.path.isfile(path + suffix):
                encoding, body_path = coding, path + suffix
                break
        stat = os.stat(body_path)
        etag = '"%x-%x%s"' % (int(stat.st_mtime_ns // 1000), stat.st_size, "-" + encoding if encoding else "")
        versioned = name not in ENTRY_FILES and "v" in urllib.parse.parse_qs(url.query)
        cache = "public, max-age=31536000, immutable" if versioned else "no-cache"
        headers = {
            "Content-Type": ctype,
            "Cache-Control": cache,
            "ETag": etag,
            "Last-Modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
            "Vary": "Accept-Encoding",
            "X-Content-Type-Options": "nosniff",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            for key, value in headers.items():
                if key not in ("Content-Type", "Content-Encoding"):
                    self.send_header(key, value)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if send_body:
            with open(body_path, "rb") as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)

    def log_message(self, fmt, *args):
        if os.environ.get("MIRLOBO_SERVE_LOG"):
            sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Serves the browser build on 127.0.0.1.")
    parser.add_argument("port", nargs="?", type=int, default=8000, help="the port (0: a free one)")
    parser.add_argument("--dir", default=os.path.join(here, "..", "..", "build", "web"),
                        help="the build's folder (default build/web)")
    opts = parser.parse_args()
    root = os.path.realpath(opts.dir)
    if not os.path.isfile(os.path.join(root, "mirlobo.html")):
        sys.exit("tools/web/serve.py: %s has no mirlobo.html (tools/dev web builds it)" % root)
    Handler.root = root
    server = http.server.ThreadingHTTPServer(("127.0.0.1", opts.port), Handler)
    server.daemon_threads = True
    print("serving %s at http://127.0.0.1:%d/mirlobo.html" % (root, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
