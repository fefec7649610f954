#!/usr/bin/env python3
"""Serves a folder on the loopback address, as any static web server would.

  web/serve.py DIR [--port N] [--results DIR2]

With --results, a PUT to /results/NAME stores the body as DIR2/NAME (the page's own tour sends
its screenshot that way; scripts/web-test uses it). The port it took is printed first.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    results = None

    def log_message(self, fmt, *args):  # quiet: the browser's console is what matters
        pass

    def end_headers(self):
        # A fresh build is always what is loaded.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_PUT(self):
        name = self.path.split("?", 1)[0]
        if not self.results or not name.startswith("/results/") or "/" in name[len("/results/"):] \
                or name.endswith("/") or ".." in name:
            self.send_error(403)
            return
        length = int(self.headers.get("Content-Length", "0"))
        if length > 64 << 20:
            self.send_error(413)
            return
        data = self.rfile.read(length)
        with open(os.path.join(self.results, name[len("/results/"):]), "wb") as f:
            f.write(data)
        self.send_response(204)
        self.end_headers()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--results")
    a = ap.parse_args()
    Handler.extensions_map = dict(Handler.extensions_map, **{".wasm": "application/wasm", ".data": "application/octet-stream"})
    Handler.results = a.results
    handler = functools.partial(Handler, directory=a.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
