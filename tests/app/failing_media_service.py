"""Fake media server whose addresses fail: GET /missing... answers 404 with a small web page;
GET /unseekable... sends the file given by --file whole, with a 200 to every request and no
byte ranges, so that a player cannot seek in it; GET /hls/index.m3u8 answers an HLS playlist
of two segments under /missing/, which are not there; GET /silent... takes the request and never
answers."""
import os
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, serve  # noqa: E402


class Handler(FakeHandler):
    def do_GET(self):
        if self.path.startswith("/unseekable") and self.options.file:
            with open(self.options.file, "rb") as f:
                data = f.read()
            try:
                self.reply(200, data, "video/mp4")
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        if self.path.startswith("/silent"):
            threading.Event().wait()
            return
        if self.path == "/hls/index.m3u8":
            playlist = (b"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n"
                        b"#EXTINF:4.0,\n/missing/segment0.ts\n#EXTINF:4.0,\n/missing/segment1.ts\n"
                        b"#EXT-X-ENDLIST\n")
            self.reply(200, playlist, "application/vnd.apple.mpegurl")
            return
        self.reply(404, b"<html><body>Not Found</body></html>", "text/html")


serve(Handler, [(("--file",), {"default": None})])
