"""Fake media server: GET /whole sends the file given by --file; GET /stall sends its
first --stall-after bytes under the full Content-Length and then sends nothing more; GET
/gated answers nothing until the file --gate exists, then sends the whole file. For /gated
the server leaves marks beside the gate: GATE.asked while a request waits (gone again when
its client hung up), GATE.hung-up when the client closed the connection while it waited,
GATE.answered once the answer went out."""
import os
import select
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
        if self.path.startswith("/gated") and self.options.gate:
            self.answer_at_gate(data)
            return
        self.send_response(200)
        self.send_header("Content-Type", "video/x-matroska")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[: self.options.stall_after])
        self.wfile.flush()
        while True:  # stalled: the client waits for data until it gives up
            time.sleep(1)


    def answer_at_gate(self, data):
        gate = self.options.gate
        open(gate + ".asked", "w").close()
        while not os.path.exists(gate):
            # A client that hangs up makes the connection readable, with nothing to read.
            readable, _, _ = select.select([self.connection], [], [], 0.05)
            if readable and not self.connection.recv(1, 0x2):  # MSG_PEEK
                open(gate + ".hung-up", "w").close()
                os.remove(gate + ".asked")
                return
        try:
            self.reply(200, data, "video/x-matroska")
        except (BrokenPipeError, ConnectionResetError):
            pass
        open(gate + ".answered", "w").close()


serve(Handler, [(("--file",), {"required": True}),
                (("--stall-after",), {"type": int, "default": 65536}),
                (("--gate",), {"default": None})])
