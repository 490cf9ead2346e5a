"""Fake web playlists on 127.0.0.1 for the playlist import tests.

/list.pls and "/with space.m3u" answer playlists of http entries; /missing.pls a 404;
/empty.pls an empty 200; /page.m3u an HTML page holding a stream address; /slow.pls
trickles a byte every 0.1 s; /hang.pls sends nothing for a minute.
"""
import os
import sys
import time
from urllib.parse import unquote, urlparse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, serve  # noqa: E402


class Handler(FakeHandler):
    def do_GET(self):
        self.read_body()
        path = unquote(urlparse(self.path).path)
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        if path == "/list.pls":
            self.reply(200, "[playlist]\r\nFile1=%s/stream/one.mp3\r\nTitle1=Pierwsza\r\n"
                            "File2=streams/two.ogg\r\nTitle2=Druga\r\n"
                            "File3=file:///etc/passwd\r\nTitle3=Lokalny\r\n"
                            "NumberOfEntries=3\r\nVersion=2\r\n" % base, "audio/x-scpls")
        elif path == "/with space.m3u":
            self.reply(200, "#EXTM3U\n#EXTINF:-1,Spacja\n%s/stream/space.mp3\n" % base, "audio/x-mpegurl")
        elif path == "/empty.pls":
            self.reply(200, b"", "audio/x-scpls")
        elif path == "/page.m3u":
            self.reply(200, "<html><body>\n%s/stream/junk.mp3\n</body></html>\n" % base, "text/html")
        elif path == "/slow.pls":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            for _ in range(600):
                self.wfile.write(b"F")
                self.wfile.flush()
                time.sleep(0.1)
        elif path == "/hang.pls":
            time.sleep(60)
        else:
            self.reply(404, "no such list", "text/plain")


serve(Handler)
