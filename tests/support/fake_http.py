"""Base of the fake HTTP services that tests run on 127.0.0.1.

A fake is a small script:

    import sys; sys.path.insert(0, <this folder>)
    from fake_http import FakeHandler, serve

    class Handler(FakeHandler):
        def do_GET(self):
            self.reply(200, b"hello", "text/plain")

    serve(Handler)

`serve` binds 127.0.0.1 on a free port (or --port N), prints "PORT <n>" and serves
until it is terminated. Every request is appended to the file given by --log (one JSON
object a line: method, path, headers, body as latin-1 text) so tests can check what the
client sent. With --bodies FOLDER each request's body is also written there, byte for
byte, as 0001.bin, 0002.bin, ... in the order the requests arrived.

Knobs for replies that misbehave: `reply_trickle` (a byte at a time, for ever if need
be) and `reply_endless` (a chunked body that never ends).
"""

import argparse
import json
import os
import signal
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

_log_lock = threading.Lock()
_body_count = [0]


class FakeHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    log_path = None
    options = None

    def log_message(self, fmt, *args):  # keep test output quiet
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self._record(body)
        return body

    def _record(self, body):
        bodies = getattr(self.options, "bodies", None)
        if bodies:
            with _log_lock:
                _body_count[0] += 1
                with open(os.path.join(bodies, "%04d.bin" % _body_count[0]), "wb") as f:
                    f.write(body)
        if not self.log_path:
            return
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": {k: v for k, v in self.headers.items()},
            "body": body.decode("latin-1"),
        }
        with _log_lock, open(self.log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")

    def reply(self, status, body=b"", content_type="application/octet-stream", headers=None):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def reply_trickle(self, status, body, interval=0.1):
        """Announces the whole body, then sends it a byte every `interval` seconds."""
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            for i in range(len(body)):
                self.wfile.write(body[i : i + 1])
                self.wfile.flush()
                time.sleep(interval)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def reply_endless(self, status, chunk=b"A" * 65536):
        """A chunked body that never ends, until the client goes away."""
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        try:
            while True:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
        except (BrokenPipeError, ConnectionResetError):
            pass


def unscramble_field(text):
    """The inverse of the client's field scramble (core/field_scramble.cpp)."""
    raw = bytes.fromhex(text)
    return bytes((((b - 0x6B - 0x3D * i) % 256) ^ 0xA5) for i, b in enumerate(raw))


def parse_multipart(body, content_type):
    """Parts of a multipart/form-data body, split by the exact boundary of the header.

    Returns a list of (headers text, data bytes) or None when the body does not have
    exactly the shape of delimiter lines, part headers, CR LF ends and closing line."""
    marker = "boundary="
    if marker not in content_type:
        return None
    delimiter = b"--" + content_type.split(marker, 1)[1].encode("latin-1")
    if not body.startswith(delimiter + b"\r\n") or not body.endswith(b"\r\n" + delimiter + b"--\r\n"):
        return None
    inner = body[len(delimiter) + 2 : len(body) - len(delimiter) - 6]
    parts = []
    for chunk in inner.split(b"\r\n" + delimiter + b"\r\n"):
        head, sep, data = chunk.partition(b"\r\n\r\n")
        if not sep:
            return None
        parts.append((head.decode("latin-1"), data))
    return parts


def serve(handler_class, extra_arguments=None):
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log", default=None)
    parser.add_argument("--bodies", default=None)
    for args, kwargs in extra_arguments or []:
        parser.add_argument(*args, **kwargs)
    options = parser.parse_args()
    handler_class.log_path = options.log
    handler_class.options = options
    server = ThreadingHTTPServer(("127.0.0.1", options.port), handler_class)
    server.daemon_threads = True
    signal.signal(signal.SIGTERM, lambda *_: (server.server_close(), sys.exit(0)))
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()
