"""Serves a folder over plain HTTP on a free loopback port, for the update
tests: one line per request ("GET /path") in the log file, the port written
to the port file once the server listens.
Usage: python3 scripts/serve-folder.py FOLDER LOGFILE PORTFILE"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        with open(sys.argv[2], "a") as log:
            log.write("%s %s\n" % (self.command, self.path))


handler = functools.partial(Handler, directory=sys.argv[1])
with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
    # Written whole under another name first, so a reader never sees half.
    with open(sys.argv[3] + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(sys.argv[3] + ".tmp", sys.argv[3])
    server.serve_forever()
