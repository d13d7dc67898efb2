#!/usr/bin/env python3
"""Hostile answers from the lyrics services and the update server, on loopback.

    hostile-http-server.py WORKDIR

For tests only. Listens on 127.0.0.1 (a free port, written to WORKDIR/port)
and logs every request to WORKDIR/server.log as
"<unix time> begin|end <path> <what happened>".

Lyrics (LRCLIB's /api/get and /api/search, the fallback's /api/search/get
and /api/song/lyric) answer by the words in the track name ("track_name",
"q" or "s" of the query):

  baseline      a few synced lines at /api/get; 404 and no songs elsewhere
  fan-out       one LRC line with 150,000 time tags (2.4 MB) at /api/get
  many lines    300,000 one-character timed lines at /api/get
  nested        2,000,000 nested JSON arrays (4 MB) everywhere
  drip          the first /api/get: headers, then one byte every 20 s for as
                long as the client stays; later requests: 404, no songs
  lying length  a Content-Length of 5,000 over 100 bytes, then the
                connection closes; at /api/search a Content-Length of 10
                over a longer body
  redirect loop 302 to the same address everywhere
  over cap      one byte over 4 MiB: stated at /api/get, chunked elsewhere
  bad utf-8     JSON whose strings hold bytes that are not UTF-8

The update server answers /update.json by the case named in
WORKDIR/manifest-case and /releases/... by the one in WORKDIR/installer-case
(each read per request; "good" when missing). The good answers are
WORKDIR/site/update.json and WORKDIR/site/installer.bin.

  manifest cases:  good, large (1 MiB, stated), one-over (16,385 bytes,
                   chunked), nested (16 KiB of nested arrays), bad-utf-8,
                   redirect-loop, lying-length, drip (a byte every 20 s),
                   drip-fast (a byte every 5 s)
  installer cases: good, longer (1,000 bytes more, stated), longer-chunked,
                   lying-length (half of what it states, then it closes),
                   drip-fast (a byte every 5 s)
"""

import json
import os
import select
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

WORK = sys.argv[1] if len(sys.argv) > 1 else "."
LOG_LOCK = threading.Lock()
LYRICS_CAP = 4 << 20
MANIFEST_CAP = 16384


def log(event, path, what=""):
    with LOG_LOCK:
        with open(os.path.join(WORK, "server.log"), "a") as f:
            f.write("%.3f %s %s %s\n" % (time.time(), event, path, what))


def lrc_time(seconds):
    return "[%02d:%05.2f]" % (seconds // 60, seconds % 60)


def synced_body(lrc):
    return json.dumps({"id": 1, "syncedLyrics": lrc, "plainLyrics": "x"}).encode()


# The large bodies, made once.
BASELINE = synced_body("\n".join(lrc_time(4 * i) + "Baseline line %d" % i for i in range(40)))
FAN_OUT = synced_body("".join(lrc_time(i / 100) for i in range(150000)) + "la " * 300000)
MANY_LINES = synced_body("\n".join(lrc_time(i / 100) + "x" for i in range(300000)))
NESTED = b"[" * 2000000 + b"]" * 2000000
OVER_CAP = b'{"syncedLyrics":"' + b"a" * (LYRICS_CAP + 1 - 19) + b'"}'
BAD_UTF8 = b'[{"syncedLyrics":"[00:01.00]caf\xe9 \xff\xfe","plainLyrics":"\xc3\x28"}]'
BAD_UTF8_SONGS = b'{"result":{"songs":[{"id":7,"name":"\xed\xa0\x80","artists":[{"name":"\xc0\xaf"}]}]}}'
NO_SONGS = b'{"result":{"songs":[]},"code":200}'
NOT_FOUND = b'{"code":404,"name":"TrackNotFound"}'
MANIFEST_LARGE = b'{"payload":"' + b"p" * (1 << 20) + b'","signature":""}'
MANIFEST_ONE_OVER = b'{"payload":"' + b"p" * (MANIFEST_CAP + 1 - 29) + b'","signature":""}'
MANIFEST_NESTED = b"[" * (MANIFEST_CAP // 2) + b"]" * (MANIFEST_CAP // 2)
MANIFEST_BAD_UTF8 = b'{"payload":"{\\"version\\":\\"9.9.9\\xff\\"}","signature":"\xff\xfe"}'

DRIPPED = set()
DRIP_LOCK = threading.Lock()


def read_case(name):
    try:
        with open(os.path.join(WORK, name)) as f:
            return f.read().strip() or "good"
    except OSError:
        return "good"


def read_site(name):
    with open(os.path.join(WORK, "site", name), "rb") as f:
        return f.read()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    # --- ways to answer ---------------------------------------------------
    def send(self, status, body, stated=None, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body) if stated is None else stated))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        return "sent %d bytes, stated %s" % (len(body), len(body) if stated is None else stated)

    def send_chunked(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        step = 65536
        for at in range(0, len(body), step):
            piece = body[at:at + step]
            self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
        self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()
        return "sent %d bytes chunked" % len(body)

    def send_cut(self, body, stated):
        """States more than it sends, then closes the connection."""
        self.send_response(200)
        self.send_header("Content-Length", str(stated))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True
        return "sent %d of a stated %d bytes, closed" % (len(body), stated)

    def redirect_loop(self):
        return self.send(302, b"", extra=[("Location", self.path)]) + ", redirect to itself"

    def drip(self, stated, every):
        """Headers at once, then a byte every `every` seconds until the
        client goes."""
        self.send_response(200)
        self.send_header("Content-Length", str(stated))
        self.end_headers()
        self.wfile.flush()
        sent = 0
        start = time.time()
        sock = self.connection
        while sent < stated:
            readable, _, _ = select.select([sock], [], [], every)
            if readable:
                try:
                    if not sock.recv(1, 0x2):  # MSG_PEEK: an empty read is the client closing
                        break
                except OSError:
                    break
                time.sleep(0.05)
                continue
            try:
                self.wfile.write(b"{" if sent == 0 else b" ")
                self.wfile.flush()
            except OSError:
                break
            sent += 1
        self.close_connection = True
        return "dripped %d bytes over %.1f s, client gone" % (sent, time.time() - start)

    # --- requests ---------------------------------------------------------
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        log("begin", self.path)
        what = "?"
        try:
            if url.path == "/update.json":
                what = self.manifest(read_case("manifest-case"))
            elif url.path.startswith("/releases/"):
                what = self.installer(read_case("installer-case"))
            elif url.path.startswith("/api/"):
                track = (query.get("track_name") or query.get("q") or query.get("s") or [""])[0].lower()
                what = self.lyrics(url.path, track)
            else:
                what = self.send(404, b"{}")
        except (BrokenPipeError, ConnectionResetError) as e:
            what = "client gone: %s" % e.__class__.__name__
            self.close_connection = True
        log("end", self.path, what)

    def lyrics(self, path, track):
        get = path == "/api/get"
        search = path == "/api/search"
        fallback_search = path == "/api/search/get"
        if "fan-out" in track:
            return self.send(200, FAN_OUT) if get else self.send(404, NOT_FOUND)
        if "many lines" in track:
            return self.send(200, MANY_LINES) if get else self.send(404, NOT_FOUND)
        if "nested" in track:
            return self.send(200, NESTED)
        if "drip" in track:
            with DRIP_LOCK:
                first = get and track not in DRIPPED
                DRIPPED.add(track)
            if first:
                return self.drip(100000, 20)
            return self.send(200, NO_SONGS) if fallback_search else self.send(404, NOT_FOUND)
        if "lying length" in track:
            if search and "q=" not in self.path:
                return self.send(200, b'[{"syncedLyrics":"[00:01.00]longer than stated"}]', stated=10)
            return self.send_cut(b'[{"syncedLyrics":"[00:01.00]' + b"x" * 60 + b'"}]', 5000)
        if "redirect loop" in track:
            return self.redirect_loop()
        if "over cap" in track:
            return self.send(200, OVER_CAP) if get else self.send_chunked(200, OVER_CAP)
        if "bad utf-8" in track:
            return self.send(200, BAD_UTF8_SONGS if fallback_search else BAD_UTF8)
        if "baseline" in track and get:
            return self.send(200, BASELINE)
        return self.send(200, NO_SONGS) if fallback_search else self.send(404, NOT_FOUND)

    def manifest(self, case):
        if case == "large":
            return self.send(200, MANIFEST_LARGE)
        if case == "one-over":
            return self.send_chunked(200, MANIFEST_ONE_OVER)
        if case == "nested":
            return self.send(200, MANIFEST_NESTED)
        if case == "bad-utf-8":
            return self.send(200, MANIFEST_BAD_UTF8)
        if case == "redirect-loop":
            return self.redirect_loop()
        if case == "lying-length":
            return self.send_cut(read_site("update.json")[:100], 16000)
        if case == "drip":
            return self.drip(16000, 20)
        if case == "drip-fast":
            return self.drip(16000, 5)
        return self.send(200, read_site("update.json"))

    def installer(self, case):
        body = read_site("installer.bin")
        if case == "longer":
            return self.send(200, body + b"\0" * 1000)
        if case == "longer-chunked":
            return self.send_chunked(200, body + b"\0" * 1000)
        if case == "lying-length":
            return self.send_cut(body[:len(body) // 2], len(body))
        if case == "drip-fast":
            return self.drip(len(body), 5)
        return self.send(200, body, extra=[("Content-Type", "application/octet-stream")])


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    port_file = os.path.join(WORK, "port")
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
