"""Fake of the maker's voice service on 127.0.0.1 for the voice-over's tests.

Scripts under /ZIDOR/: CheckAI.php ("w"=user or TrackAI), CheckAI_Send.php and
OwnedMovie.php ("postAction"=Check or Download); and the link service's
GET /TolvaneLinks/links.php, logged as {"script": "links.php"}. Every request is parsed
by its exact boundary; the scrambled fields are read back, and one JSON line a request
goes to --log:
{"script", "form": {name: text}, "files": {name: {"filename", "size", "sha256"}}}.

What each route answers is set by POST /__control with a JSON object whose keys are
"user", "track", "send", "owned", "download" and "links" ("OK" unless told), each a
list of replies taken in turn (the last one repeats). A reply is an object:
  "status" (200), "body" (text), "delay_ms" before answering, "trickle_ms" between the
  bytes of the body, "oversize" (that many bytes of "A" as the body), and "voice":
  {"seconds", "text", "prefix"}: real speech by espeak-ng padded by sox to the length
  and encoded as MP3 by ffmpeg, after the prefix text (e.g. "OK-2|").
GET /__voice?seconds=N&text=T gives the MP3 bytes that such a reply carries.
"""

import atexit
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_http import FakeHandler, parse_multipart, serve, unscramble_field  # noqa: E402

SCRAMBLED = {"u", "c", "hm", "hs", "fs", "tm", "dm", "fp"}
ROUTES = ("user", "track", "send", "owned", "download", "links")

_state_lock = threading.Lock()
_replies = {route: [{"status": 200, "body": ""}] for route in ROUTES}
_replies["links"] = [{"status": 200, "body": "OK\r\n"}]
_voices = {}
_voice_lock = threading.Lock()
_work = tempfile.mkdtemp(prefix="fake-voice-")
# A test ends the service with SIGTERM, which unwinds to here: its voices go with it.
atexit.register(shutil.rmtree, _work, True)


def voice_mp3(seconds, text):
    """Speech of `text` padded with silence to `seconds`, as MP3; made once per pair."""
    key = (float(seconds), text)
    with _voice_lock:
        if key in _voices:
            return _voices[key]
        stem = os.path.join(_work, "v%d" % len(_voices))
        subprocess.run(["espeak-ng", "-v", "pl", "-w", stem + ".wav", text], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["sox", stem + ".wav", stem + "-pad.wav", "pad", "0", "%.3f" % float(seconds),
                        "trim", "0", "%.3f" % float(seconds)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-i", stem + "-pad.wav",
                        "-c:a", "libmp3lame", "-b:a", "64k", stem + ".mp3"], check=True)
        with open(stem + ".mp3", "rb") as f:
            data = f.read()
        _voices[key] = data
        return data


def next_reply(route):
    with _state_lock:
        queue = _replies[route]
        return queue.pop(0) if len(queue) > 1 else queue[0]


class Handler(FakeHandler):
    def log_request_form(self, script, parts):
        form, files = {}, {}
        for head, data in parts:
            name = head.split('name="', 1)[1].split('"', 1)[0] if 'name="' in head else ""
            if "filename=" in head:
                filename = head.split('filename="', 1)[1].rsplit('"', 1)[0]
                files[name] = {"filename": filename, "size": len(data),
                               "sha256": hashlib.sha256(data).hexdigest()}
                continue
            if name in SCRAMBLED:
                try:
                    data = unscramble_field(data.decode("latin-1"))
                except ValueError:
                    data = b"<not scrambled>"
            form[name] = data.decode("utf-8", "replace")
        if self.options.log:
            with open(self.options.log, "a", encoding="utf-8") as f:
                f.write(json.dumps({"script": script, "form": form, "files": files}) + "\n")
        return form

    def answer(self, reply):
        time.sleep(reply.get("delay_ms", 0) / 1000.0)
        status = reply.get("status", 200)
        if "oversize" in reply:
            body = b"A" * int(reply["oversize"])
        else:
            body = reply.get("body", "").encode("utf-8")
        if "body_hex" in reply:
            body = bytes.fromhex(reply["body_hex"])
        if "voice" in reply:
            voice = reply["voice"]
            body = voice.get("prefix", "").encode("utf-8") + voice_mp3(voice.get("seconds", 2),
                                                                       voice.get("text", "Dzień dobry"))
        trickle = reply.get("trickle_ms", 0)
        try:
            if not trickle:
                self.reply(status, body, "text/plain")
                return
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            for i in range(len(body)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                time.sleep(trickle / 1000.0)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        if url.path == "/__voice":
            query = urllib.parse.parse_qs(url.query)
            data = voice_mp3(float(query.get("seconds", ["2"])[0]), query.get("text", ["Dzień dobry"])[0])
            self.reply(200, data, "audio/mpeg")
            return
        if url.path == "/TolvaneLinks/links.php":
            if self.options.log:
                with open(self.options.log, "a", encoding="utf-8") as f:
                    f.write(json.dumps({"script": "links.php", "form": {}, "files": {}}) + "\n")
            self.answer(next_reply("links"))
            return
        self.reply(404, b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        if self.path == "/__control":
            settings = json.loads(body.decode("utf-8"))
            with _state_lock:
                for route, replies in settings.items():
                    _replies[route] = list(replies) if isinstance(replies, list) else [replies]
            self.reply(200, b"OK")
            return
        script = self.path.split("?", 1)[0].rsplit("/", 1)[-1]
        if not self.path.startswith("/ZIDOR/"):
            self.reply(404, b"")
            return
        parts = parse_multipart(body, self.headers.get("Content-Type", ""))
        if parts is None:
            self.reply(400, b"bad form")
            return
        form = self.log_request_form(script, parts)
        if script == "CheckAI.php":
            route = "track" if form.get("w") == "TrackAI" else "user"
        elif script == "CheckAI_Send.php":
            route = "send"
        elif script == "OwnedMovie.php":
            route = "download" if form.get("postAction") == "Download" else "owned"
        else:
            self.reply(404, b"")
            return
        self.answer(next_reply(route))


if __name__ == "__main__":
    serve(Handler)
