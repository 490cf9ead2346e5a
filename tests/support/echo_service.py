"""Fake service of the harness test: answers every GET with its method and path."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fake_http import FakeHandler, serve  # noqa: E402


class Handler(FakeHandler):
    def do_GET(self):
        self.read_body()
        self.reply(200, "GET " + self.path, "text/plain")


serve(Handler)
