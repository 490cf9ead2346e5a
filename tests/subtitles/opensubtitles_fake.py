"""A fake OpenSubtitles XML-RPC service on 127.0.0.1.

POST /<scenario>/xml-rpc answers LogIn, SearchSubtitles and LogOut; GET /zip/<name>
serves the file <name> of the --zips folder, GET /missing answers 404 and GET /ten ten
bytes. Hits link to this server's own /zip/ route.

Scenarios: empty (no hits), auto (an English and a Polish hit, both matched by hash),
nopl (English only), nohash (Polish, matched by name), unauthorized (LogIn refused),
slow (the search answers after 60 s), many (500 hits), badlink (a Polish hash-matched
hit whose link is not a web address), hostile (32 MiB of nested structs and stray
markers)."""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, serve  # noqa: E402

TOKEN = "tok3n"


def member(name, value):
    return "<member><name>%s</name><value><string>%s</string></value></member>" % (name, value)


def hit(number, language, matched_by, link, year="2010"):
    return "<value><struct>%s</struct></value>" % "".join([
        member("IDSubMovieFile", str(number)),
        member("MatchedBy", matched_by),
        member("ISO639", language),
        member("LanguageName", {"pl": "Polish", "en": "English"}.get(language, language)),
        member("SubFileName", "Film.%d.%s.srt" % (number, language)),
        member("SubAddDate", "2020-01-0%d 10:00:00" % (number % 9 + 1)),
        member("ZipDownloadLink", link),
        member("MovieYear", year),
    ])


def response(body_members):
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?><methodResponse><params><param><value><struct>%s"
            "</struct></value></param></params></methodResponse>" % body_members)


def hits_reply(hits):
    return response(member("status", "200 OK") +
                    "<member><name>data</name><value><array><data>%s</data></array></value></member>" % "".join(hits))


class Handler(FakeHandler):
    def zip_link(self, name):
        return "http://127.0.0.1:%d/zip/%s" % (self.server.server_address[1], name)

    def do_GET(self):
        self.read_body()
        if self.path.startswith("/zip/"):
            path = os.path.join(self.options.zips, os.path.basename(self.path[5:]))
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    self.reply(200, f.read(), "application/zip")
                return
        if self.path == "/ten":
            self.reply(200, b"0123456789", "application/zip")
            return
        self.reply(404, b"missing")

    def do_POST(self):
        body = self.read_body().decode("utf-8", "replace")
        scenario, _, rest = self.path[1:].partition("/")
        method = re.search(r"<methodName>(\w+)</methodName>", body)
        if rest != "xml-rpc" or not method:
            self.reply(400, b"bad request")
            return
        method = method.group(1)
        if method == "LogIn":
            status = "401 Unauthorized" if scenario == "unauthorized" else "200 OK"
            self.reply(200, response(member("token", TOKEN) + member("status", status)), "text/xml")
        elif method == "LogOut":
            self.reply(200, response(member("status", "200 OK")), "text/xml")
        elif method == "SearchSubtitles":
            self.reply(200, self.search(scenario), "text/xml")
        else:
            self.reply(400, b"unknown method")

    def search(self, scenario):
        if scenario == "slow":
            time.sleep(60)
        if scenario == "auto":
            return hits_reply([hit(1, "en", "moviehash", self.zip_link("last_wins.zip")),
                               hit(2, "pl", "moviehash", self.zip_link("upper_srt.zip"))])
        if scenario == "nopl":
            return hits_reply([hit(1, "en", "moviehash", self.zip_link("upper_srt.zip"))])
        if scenario == "nohash":
            return hits_reply([hit(1, "pl", "fulltext", self.zip_link("upper_srt.zip"))])
        if scenario == "badlink":
            return hits_reply([hit(1, "pl", "moviehash", "file:///etc/passwd")])
        if scenario == "many":
            return hits_reply([hit(i, "pl" if i % 3 else "en", "moviehash" if i % 2 else "fulltext",
                                   self.zip_link("z%d.zip" % i)) for i in range(500)])
        if scenario == "hostile":
            unit = "<struct>" * 64 + "<name>IDSubMovieFile</name>&#1114112;&&&&" + "</struct>" * 64
            return response(member("status", "200 OK") + unit * ((32 << 20) // len(unit) - 1))
        return hits_reply([])


serve(Handler, [(("--zips",), {"required": True})])
