"""A fake NapiProjekt service on 127.0.0.1.

The first path segment picks the reply: /<case>/api/api-napiprojekt3.php. A body that
is not multipart/form-data split exactly by its boundary gets 400.

Cases: found (the --subtitle file in Base64), nocdata, loose (CDATA that is not strict
Base64), html, binary, 404, slow (found after 60 s), trickle (a long answer, a byte every
0.1 s), endless (a body that never ends), big (32 MiB of CDATA)."""
import base64
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, parse_multipart, serve  # noqa: E402

PATH = "/api/api-napiprojekt3.php"


def answer(content):
    return b"<?xml version=\"1.0\"?><result><status>success</status><subtitles><content><![CDATA[" + content + \
        b"]]></content></subtitles></result>"


class Handler(FakeHandler):
    def do_POST(self):
        body = self.read_body()
        case, _, rest = self.path[1:].partition("/")
        if "/" + rest != PATH or parse_multipart(body, self.headers.get("Content-Type", "")) is None:
            self.reply(400, b"bad request")
            return
        with open(self.options.subtitle, "rb") as f:
            found = answer(base64.b64encode(f.read()))
        if case == "found":
            self.reply(200, found, "text/xml")
        elif case == "nocdata":
            self.reply(200, b"<result><status>success</status><subtitles></subtitles></result>", "text/xml")
        elif case == "loose":
            self.reply(200, answer(b"QUJ*RA=="), "text/xml")
        elif case == "html":
            self.reply(200, b"<html><body>Service unavailable</body></html>", "text/html")
        elif case == "binary":
            self.reply(200, bytes(range(256)) * 4)
        elif case == "404":
            self.reply(404, found, "text/xml")
        elif case == "slow":
            time.sleep(60)
            self.reply(200, found, "text/xml")
        elif case == "trickle":
            self.reply_trickle(200, found * 100)
        elif case == "endless":
            self.reply_endless(200)
        elif case == "big":
            self.reply(200, answer(b"QUFB" * (8 << 20)), "text/xml")
        else:
            self.reply(500, b"unknown case")


serve(Handler, [(("--subtitle",), {"required": True})])
