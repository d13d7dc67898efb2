#!/usr/bin/env python3
"""A loopback HTTP server for the HTTP client and lyrics tests under Wine.

    http_loopback_server.py COMMAND [ARG...]

Starts the server on 127.0.0.1 (a free port), runs COMMAND with
HALVANE_TEST_HTTP_BASE=http://127.0.0.1:<port> and HALVANE_TEST_REFUSED_BASE
(an address where nothing listens) in its environment, and exits with the
command's exit code.

Paths:
  /status/<code>        that status with a small JSON body
  /html                 200 with an HTML page
  /broken               200 with JSON cut short
  /slow                 200 after one second
  /trickle              200, Content-Length 600, one byte every 50 ms
  /stall                reads the request and answers nothing for 20 s
  /drip/<ms>            200, Content-Length 100, one byte every <ms> ms
  /short-body           200, Content-Length 100, 50 bytes, then the connection closes
  /short-body-open      200, Content-Length 100, 50 bytes, then nothing for 20 s
  /long-body            200, Content-Length 10, 20 bytes
  /redirect-loop        302 to itself (counted as "redirects")
  /bytes/<n>            200 with n bytes
  /redirect             302 to /bytes/3
  /set-cookie           200 with Set-Cookie
  /echo                 200 with the request's headers as JSON
  /stats                200 with the counters as JSON
  /api/...              LRCLIB- and fallback-shaped answers by track name
  /files/<path>         200 with the file <path> of a folder the tests write
                        (HALVANE_TEST_HTTP_FILES in their environment), else 404
  /redirect-to/<path>   302 to /files/<path>
"""

import json
import os
import shutil
import tempfile
import socket
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SYNCED = "[00:01.00]First line\n[00:04.50]Second line\n[00:09.00]"
COUNTERS = {"api": 0, "stalls_open": 0, "redirects": 0}
FILES_DIR = tempfile.mkdtemp(prefix="halvane-http-files-")
LOCK = threading.Lock()


def count(key, delta=1):
    with LOCK:
        COUNTERS[key] += delta


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, content_type="application/json", extra=()):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        query = urllib.parse.parse_qs(url.query)
        try:
            if path.startswith("/status/"):
                self.send_body(int(path[8:]), '{"error":true}')
            elif path == "/html":
                self.send_body(200, "<html><body>Rate limited</body></html>", "text/html")
            elif path == "/broken":
                self.send_body(200, '{"syncedLyrics":')
            elif path == "/slow":
                time.sleep(1)
                self.send_body(200, '{"slow":true}')
            elif path == "/trickle":
                self.send_response(200)
                self.send_header("Content-Length", "600")
                self.end_headers()
                for _ in range(600):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.05)
            elif path == "/stall":
                count("stalls_open")
                try:
                    time.sleep(20)
                finally:
                    count("stalls_open", -1)
                self.close_connection = True
            elif path.startswith("/drip/"):
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.flush()
                for _ in range(100):
                    time.sleep(int(path[6:]) / 1000)
                    self.wfile.write(b"x")
                    self.wfile.flush()
            elif path in ("/short-body", "/short-body-open"):
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.write(b"s" * 50)
                self.wfile.flush()
                if path == "/short-body-open":
                    time.sleep(20)
                self.close_connection = True
            elif path == "/long-body":
                self.send_response(200)
                self.send_header("Content-Length", "10")
                self.end_headers()
                self.wfile.write(b"L" * 20)
                self.wfile.flush()
            elif path == "/redirect-loop":
                count("redirects")
                self.send_body(302, "", extra=[("Location", "/redirect-loop")])
            elif path.startswith("/bytes/"):
                self.send_body(200, b"a" * int(path[7:]), "text/plain")
            elif path == "/redirect":
                self.send_body(302, "", extra=[("Location", "/bytes/3")])
            elif path == "/set-cookie":
                self.send_body(200, "{}", extra=[("Set-Cookie", "session=abc; Path=/")])
            elif path == "/echo":
                self.send_body(200, json.dumps({k.lower(): v for k, v in self.headers.items()}))
            elif path == "/stats":
                with LOCK:
                    self.send_body(200, json.dumps(COUNTERS))
            elif path.startswith("/files/"):
                self.serve_file(path[len("/files/"):])
            elif path.startswith("/redirect-to/"):
                self.send_body(302, "", extra=[("Location", "/files/" + path[len("/redirect-to/"):])])
            elif path.startswith("/api/"):
                count("api")
                self.service(path, query)
            else:
                self.send_body(404, "{}")
        except (BrokenPipeError, ConnectionResetError):
            pass

    def serve_file(self, relative):
        root = os.path.realpath(FILES_DIR)
        full = os.path.realpath(os.path.join(root, relative))
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            self.send_body(404, "{}")
            return
        with open(full, "rb") as f:
            self.send_body(200, f.read(), "application/octet-stream")

    def service(self, path, query):
        """LRCLIB and the fallback service, for a few track names."""
        track = (query.get("track_name") or query.get("q") or query.get("s") or [""])[0]
        if path == "/api/get":
            if "Stalled" in track:
                count("stalls_open")
                try:
                    time.sleep(20)
                finally:
                    count("stalls_open", -1)
                self.close_connection = True
                return
            if "Synced" in track:
                self.send_body(200, json.dumps({"id": 1, "trackName": track, "syncedLyrics": SYNCED,
                                                "plainLyrics": "First line"}))
                return
            self.send_body(404, '{"code":404,"message":"Failed to find specified track"}')
        elif path == "/api/search":
            self.send_body(200, "[]")
        elif path == "/api/search/get":
            self.send_body(200, json.dumps({"result": {"songs": []}, "code": 200}))
        else:
            self.send_body(404, "{}")


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # A port that was free a moment ago: nothing listens there.
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    refused_port = probe.getsockname()[1]
    probe.close()
    env = dict(os.environ)
    env["HALVANE_TEST_HTTP_BASE"] = "http://127.0.0.1:%d" % server.server_address[1]
    env["HALVANE_TEST_REFUSED_BASE"] = "http://127.0.0.1:%d" % refused_port
    env["HALVANE_TEST_HTTP_FILES"] = FILES_DIR
    result = subprocess.run(sys.argv[1:], env=env)
    server.shutdown()
    shutil.rmtree(FILES_DIR, ignore_errors=True)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
