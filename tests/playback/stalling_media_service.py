"""Fake media server: GET /whole sends the file given by --file; GET /stall sends its
first --stall-after bytes under the full Content-Length and then sends nothing more."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, serve  # noqa: E402


class Handler(FakeHandler):
    def do_GET(self):
        data = open(self.options.file, "rb").read()
        if self.path.startswith("/whole"):
            self.reply(200, data, "video/x-matroska")
            return
        self.send_response(200)
        self.send_header("Content-Type", "video/x-matroska")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[: self.options.stall_after])
        self.wfile.flush()
        while True:  # stalled: the client waits for data until it gives up
            time.sleep(1)


serve(Handler, [(("--file",), {"required": True}),
                (("--stall-after",), {"type": int, "default": 65536})])
