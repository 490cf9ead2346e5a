"""Fake media server whose addresses fail: GET /missing... answers 404 with a small web page;
GET /unseekable... sends the file given by --file whole, with a 200 to every request and no
byte ranges, so that a player cannot seek in it; GET /hls/index.m3u8 answers an HLS playlist
of two segments under /missing/, which are not there; GET /hls/master.m3u8 answers an HLS master
playlist (two audio groups, a subtitle group, two variants that name their codecs) whose every
playlist is on a port of 127.0.0.1 where nothing listens; GET /silent... takes the request and never answers;
GET /late... takes the request and sends the file whole, as sound, once the file given by --gate exists, as
a slow server does."""
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, serve  # noqa: E402


class Handler(FakeHandler):
    def send_file(self, content_type):
        with open(self.options.file, "rb") as f:
            data = f.read()
        try:
            self.reply(200, data, content_type)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        if self.path.startswith("/late") and self.options.file and self.options.gate:
            while not os.path.exists(self.options.gate):
                time.sleep(0.05)
            self.send_file("audio/mpeg")
            return
        if self.path.startswith("/unseekable") and self.options.file:
            self.send_file("video/mp4")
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
        if self.path == "/hls/master.m3u8":
            refused = "http://127.0.0.1:9"
            master = (
                "#EXTM3U\n"
                '#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID="aac",NAME="English",LANGUAGE="en",DEFAULT=YES,AUTOSELECT=YES,'
                'URI="%s/a/aac.m3u8"\n'
                '#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID="ac3",NAME="English",LANGUAGE="en",DEFAULT=YES,AUTOSELECT=YES,'
                'URI="%s/a/ac3.m3u8"\n'
                '#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID="subs",NAME="English",LANGUAGE="en",DEFAULT=YES,'
                'AUTOSELECT=YES,URI="%s/s/en.m3u8"\n'
                '#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360,CODECS="avc1.4d401e,mp4a.40.2",'
                'AUDIO="aac",SUBTITLES="subs"\n%s/v/360.m3u8\n'
                '#EXT-X-STREAM-INF:BANDWIDTH=2000000,RESOLUTION=1280x720,CODECS="avc1.4d401f,ac-3",'
                'AUDIO="ac3",SUBTITLES="subs"\n%s/v/720.m3u8\n') % ((refused,) * 5)
            self.reply(200, master, "application/vnd.apple.mpegurl")
            return
        self.reply(404, b"<html><body>Not Found</body></html>", "text/html")


serve(Handler, [(("--file",), {"default": None}), (("--gate",), {"default": None})])
