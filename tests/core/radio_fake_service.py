"""Fake radio catalogue service: the catalogue, station lists and failure modes.

GET /control?catalogue=ok|html|500|hang and ?lists=ok|500 switch the behaviour;
GET /control?count=1 answers the number of list and catalogue requests served so far.
"""
import os
import sys
import threading
import time
from urllib.parse import parse_qs, urlparse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, serve  # noqa: E402

state = {"catalogue": "ok", "lists": "ok", "count": 0}
lock = threading.Lock()


class Handler(FakeHandler):
    def base(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    def pls(self, lines):
        self.reply(200, "[playlist]\r\n" + "".join(l + "\r\n" for l in lines), "audio/x-scpls")

    def do_GET(self):
        self.read_body()
        url = urlparse(self.path)
        query = parse_qs(url.query)
        if url.path == "/control":
            with lock:
                for key in ("catalogue", "lists"):
                    if key in query:
                        state[key] = query[key][0]
                count = state["count"]
            self.reply(200, str(count), "text/plain")
            return
        with lock:
            state["count"] += 1
            catalogue_mode, lists_mode = state["catalogue"], state["lists"]
        base = self.base()

        if url.path == "/TOLForm/Radio/radio.php":
            if catalogue_mode == "html":
                self.reply(200, "<html><body>Service busy</body></html>", "text/html")
            elif catalogue_mode == "500":
                self.reply(500, "oops", "text/plain")
            elif catalogue_mode == "hang":
                time.sleep(60)
            else:
                self.pls([
                    "File1=%s/lists/rock.pls?x=1" % base, "Title1=Rock stations",
                    "File2=%s/lists/jazz.pls" % base, "Title2=Jazz",
                    "File3=file:///etc/passwd", "Title3=local file",
                    "File4=/etc/passwd.pls", "Title4=local path",
                    "NumberOfEntries=4", "Version=2",
                ])
        elif url.path.startswith("/lists/"):
            name = url.path[len("/lists/"):]
            if lists_mode == "500":
                self.reply(500, "oops", "text/plain")
            elif name in ("rock.pls", "jazz.pls"):
                self.pls([
                    "File1=%s/stream/one" % base, "Title1=Radio One",
                    "File2=%s/lists/more.pls" % base, "Title2=More stations",
                    "File3=screen://", "Title3=The screen",
                    "File4=v4l2:///dev/video0", "Title4=A camera",
                    "File5=HTTP://stream.example/two", "Title5=",
                ])
            elif name == "empty.pls":
                self.reply(200, "<html>nothing here</html>", "text/html")
            elif name == "slow.pls":
                self.send_response(200)
                self.send_header("Content-Length", "1000000")
                self.end_headers()
                for _ in range(600):
                    self.wfile.write(b"F")
                    self.wfile.flush()
                    time.sleep(0.1)
            elif name == "huge.pls":
                line = ("File1=%s/stream/one\r\n" % base).encode()
                total = 17 * 1024 * 1024
                self.send_response(200)
                self.send_header("Content-Length", str(total))
                self.end_headers()
                sent = 0
                while sent < total:
                    chunk = (line * 4096)[: total - sent]
                    self.wfile.write(chunk)
                    sent += len(chunk)
            else:
                self.reply(404, "no such list", "text/plain")
        else:
            self.reply(404, "not found", "text/plain")


serve(Handler)
