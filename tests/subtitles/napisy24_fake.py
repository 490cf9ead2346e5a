"""A fake of the maker's link service, Napisy24 and the OpenSubtitles REST service on
127.0.0.1.

The first path segment names the case (see CASES); under it:
  GET  /<case>/TolvaneLinks/links.php   the link service, pointing at /<case>/get and /<case>/send
  POST /<case>/get                      Napisy24 download ("CheckSub")
  POST /<case>/send                     Napisy24 upload ("Check", then "Send")
  GET  /<case>/api/v1/subtitles         OpenSubtitles REST: the IMDb number
Forms must be multipart split exactly by their boundary, and their scrambled fields must
read back to what the client means (hex digits, "pl", ...); otherwise the answer is 400.
The ZIP of a download answer is the --archive file."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, parse_multipart, serve, unscramble_field  # noqa: E402

DEFAULT = {"links": "good", "get": "ok2", "check": "OK-0", "imdb": "quoted"}
CASES = {
    "dl": {},
    "dltext": {"get": "ok2text"},
    "dlok1": {"get": "OK-1"},
    "dlok0": {"get": "OK-0"},
    "dlerror": {"get": "ERROR"},
    "dlnopk": {"get": "OK-2 no archive"},
    "dl404": {"get": "404"},
    "dltrickle": {"get": "trickle"},
    "nosend": {"links": "nosend"},
    "lower": {"links": "lower"},
    "ftplinks": {"links": "ftp"},
    "biglinks": {"links": "big"},
    "up0": {},
    "up1": {"check": "OK-1", "imdb": "plain"},
    "upspaced": {"check": " OK-0 \r\n", "imdb": "null"},
    "up2": {"check": "OK-2"},
    "redirect": {"imdb": "redirect"},
}

SCRAMBLED = {
    "fh": r"[0-9a-f]{16}", "hm": r"[0-9a-f]{16}", "hs": r"[0-9a-f]{16}", "md": r"([0-9a-f]{32})?",
    "fs": r"[0-9]+", "nl": r"pl", "tm": r"([0-9]{2,}:[0-5][0-9]:[0-5][0-9])?", "dm": r"([0-9]+x[0-9]+)?",
    "fp": r"([0-9]+(\.[0-9]*[1-9])?)?", "im": r"[0-9]+",
}


def read_form(handler, body):
    """The form's fields with scrambled values read back, or None when anything is off."""
    parts = parse_multipart(body, handler.headers.get("Content-Type", ""))
    if parts is None:
        return None
    fields = {}
    for head, data in parts:
        name = re.match(r'Content-Disposition: form-data; name="([^"]*)"', head)
        if not name:
            return None
        name = name.group(1)
        if name in SCRAMBLED:
            try:
                data = unscramble_field(data.decode("ascii"))
            except ValueError:
                return None
            if not re.fullmatch(SCRAMBLED[name], data.decode("latin-1")):
                return None
        fields[name] = data
    return fields


class Handler(FakeHandler):
    def case(self):
        name, _, rest = self.path[1:].partition("/")
        return name, dict(DEFAULT, **CASES.get(name, {})), "/" + rest

    def do_GET(self):
        self.read_body()
        name, case, rest = self.case()
        if rest == "/TolvaneLinks/links.php":
            base = "http://127.0.0.1:%d/%s" % (self.server.server_address[1], name)
            if case["links"] == "nosend":
                self.reply(200, "OK\nLinkGetSub=%s/get\n" % base, "text/plain")
            elif case["links"] == "ftp":
                self.reply(200, "OK\nLinkGetSub=ftp://127.0.0.1/get\nLinkSendSub=ftp://127.0.0.1/send\n", "text/plain")
            elif case["links"] == "big":
                self.reply(200, "OK\nLinkGetSub=%s/get\nLinkSendSub=%s/send\n" % (base, base) + "x=y\n" * (9 << 20),
                           "text/plain")
            elif case["links"] == "lower":
                self.reply(200, "ok\r\nLinkGetSub=%s/get\r\nLinkSendSub=%s/send\r\n" % (base, base), "text/plain")
            else:
                self.reply(200, "OK\r\n LinkGetSub = %s/get \r\nLinkSendSub=%s/send\r\n\r\n" % (base, base), "text/plain")
        elif rest.startswith("/api/v1/subtitles?languages=all&moviehash="):
            kind = case["imdb"]
            if kind == "redirect":
                target = "http://localhost:%d/up0%s" % (self.server.server_address[1], rest)
                self.reply(302, b"", "text/plain", {"Location": target})
            elif kind == "plain":
                self.reply(200, '{"data":[{"attributes":{"feature_details":{"imdb_id": 133093}}}]}', "application/json")
            elif kind == "null":
                self.reply(200, '{"data":[{"attributes":{"feature_details":{"imdb_id": null}}}]}', "application/json")
            else:
                self.reply(200, '{"data":[{"imdb_id": "0133093", "imdb_id": "1"}]}', "application/json")
        else:
            self.reply(404, b"missing")

    def do_POST(self):
        body = self.read_body()
        name, case, rest = self.case()
        fields = read_form(self, body)
        if fields is None:
            self.reply(400, b"bad form")
            return
        action = fields.get("postAction")
        if rest == "/get" and action == b"CheckSub" and fields.get("postVer") == b"AV10.0":
            with open(self.options.archive, "rb") as f:
                archive = f.read()
            answer = case["get"]
            if answer == "404":
                self.reply(404, b"OK-2||" + archive)
            elif answer == "ok2":
                self.reply(200, b"OK-2||" + archive)
            elif answer == "trickle":
                self.reply_trickle(200, b"OK-2||" + archive * 50)
            elif answer == "ok2text":
                self.reply(200, b"OK-2 text | between||" + archive)
            else:
                self.reply(200, answer.encode())
        elif rest == "/send" and action == b"Check":
            self.reply(200, case["check"].encode())
        elif rest == "/send" and action == b"Send":
            self.reply(200, b"OK")
        else:
            self.reply(400, b"unknown request")


serve(Handler, [(("--archive",), {"required": True})])
