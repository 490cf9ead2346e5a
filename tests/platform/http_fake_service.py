"""Fake HTTP service for the HTTP client tests: one route per behaviour under test."""
import os
import sys
import time
from urllib.parse import parse_qs, urlparse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, serve  # noqa: E402


class Handler(FakeHandler):
    def handle_any(self):
        url = urlparse(self.path)
        parts = [p for p in url.path.split("/") if p]
        query = parse_qs(url.query)
        route = parts[0] if parts else ""

        if route == "upload-stall":
            # Never reads the request body, so a large upload stalls.
            time.sleep(30)
            return
        self.read_body()

        if route == "text":
            self.reply(200, b"x" * int(parts[1]), "text/plain")
        elif route == "status":
            code = int(parts[1])
            self.reply(code, ("status %d" % code).encode(), "text/plain")
        elif route == "redirect":
            left = int(parts[1])
            if left == 0:
                self.reply(200, b"arrived", "text/plain")
            else:
                self.reply(301, b"moved along", "text/plain", {"Location": "/redirect/%d" % (left - 1)})
        elif route == "redirect-to":
            code = int(query.get("code", ["302"])[0])
            self.reply(code, b"elsewhere", "text/plain", {"Location": query["url"][0]})
        elif route == "echo":
            self.reply(200, ("%s %s" % (self.command, self.path)).encode(), "text/plain")
        elif route == "chunks":
            count, size, pause = int(parts[1]), int(parts[2]), float(parts[3]) / 1000.0
            self.send_response(200)
            self.send_header("Content-Length", str(count * size))
            self.end_headers()
            for i in range(count):
                self.wfile.write(bytes([ord("a") + i % 26]) * size)
                self.wfile.flush()
                time.sleep(pause)
        elif route == "silent-after-headers":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
        elif route == "late":
            time.sleep(int(parts[1]) / 1000.0)
            self.reply(200, b"late", "text/plain")
        elif route == "never-answer":
            time.sleep(30)
        elif route == "drip":
            # One byte every 200 ms for a long time: never idle, never done.
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            for _ in range(300):
                self.wfile.write(b"d")
                self.wfile.flush()
                time.sleep(0.2)
        else:
            self.reply(404, b"no such route", "text/plain")

    do_GET = handle_any
    do_POST = handle_any
    do_PUT = handle_any
    do_DELETE = handle_any

    def do_HEAD(self):
        self.read_body()
        self.send_response(200)
        self.send_header("Content-Length", "12345")
        self.end_headers()


serve(Handler)
