#!/usr/bin/python3
"""A local web site with a login form, for logging in with a real browser. Prints its port on the first line of its
output, then one line per event:

  served            the form page was sent (GET /, and again after each login)
  ready             the page has loaded and its user name field has the keyboard focus (the page asks /ready)
  armed             a Shift key press reached the user name field (the page asks /armed once per page): keys
                    typed now arrive. Right after a navigation chromium may still drop keys for a moment after
                    "ready"; a test that types on its own presses Shift until "armed" comes.
  place X Y W H     where the user name field's centre is on the screen (X, Y), in a browser window of W x H;
                    said when the page has loaded and again whenever the window changes size
  posted {JSON}     a login arrived: {"user": ..., "password": ...}, exactly as posted (UTF-8)

  login-site.py [--record FILE]     FILE also gets each login as a JSON line

The page at /?tall has tall fields, for tests that click into them: a few pixels of browser bar more or less still
hit the field.

After a login the form is served again, so one browser can log in many times.
"""
import argparse
import json
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Login</title></head>
<body>
<form method="post" action="/login" accept-charset="UTF-8">
  <label>User name <input id="user" name="user" type="text" autocomplete="off" autofocus></label>
  <label>Password <input id="password" name="password" type="password" autocomplete="off"></label>
  <button type="submit">Log in</button>
</form>
<script>
  // Tells the server once the keys typed now would go into the user name field.
  function ready() {
    const user = document.getElementById("user");
    if (document.activeElement !== user) user.focus();
    if (document.hasFocus() && document.activeElement === user) {
      document.title = "Login ready";
      fetch("/ready", {cache: "no-store"});
    } else {
      setTimeout(ready, 50);
    }
  }
  // The field's place on the screen; the browser's bars are above the page.
  function place() {
    const r = document.getElementById("user").getBoundingClientRect();
    const x = Math.round(window.screenX + (window.outerWidth - window.innerWidth) / 2 + r.left + r.width / 2);
    const y = Math.round(window.screenY + window.outerHeight - window.innerHeight + r.top + r.height / 2);
    fetch(`/place?x=${x}&y=${y}&w=${window.outerWidth}&h=${window.outerHeight}`, {cache: "no-store"});
  }
  window.addEventListener("load", ready);
  window.addEventListener("load", place);
  window.addEventListener("resize", place);
  let armed = false;
  document.getElementById("user").addEventListener("keydown", (event) => {
    if (event.key === "Shift" && !armed) {
      armed = true;
      fetch("/armed", {cache: "no-store"});
    }
  });
</script>
</body></html>
""".encode("utf-8")
TALL_PAGE = PAGE.replace(b"<title>", b"<style>input { height: 120px; font-size: 30px; }</style><title>")

lock = threading.Lock()
record = None


def say(line):
    with lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", content_type="text/html; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path, query = urlsplit(self.path)[2:4]
        if path == "/":
            self.answer(200, TALL_PAGE if query == "tall" else PAGE)
            say("served")
        elif path == "/ready":
            self.answer(204)
            say("ready")
        elif path == "/place":
            self.answer(204)
            at = parse_qs(query)
            say("place " + " ".join(str(round(float(at.get(k, ["0"])[0]))) for k in ("x", "y", "w", "h")))
        elif path == "/armed":
            self.answer(204)
            say("armed")
        else:
            self.answer(404, b"not here", "text/plain")

    def do_POST(self):
        if self.path.split("?")[0] != "/login":
            self.answer(404, b"not here", "text/plain")
            return
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("ascii", errors="replace")
        fields = parse_qs(body, keep_blank_values=True, encoding="utf-8", errors="strict")
        login = {"user": fields.get("user", [""])[0], "password": fields.get("password", [""])[0]}
        line = json.dumps(login, ensure_ascii=False)
        if record:
            with lock, open(record, "a", encoding="utf-8") as f:
                f.write(line + "\n")
        self.answer(200, PAGE)
        say("posted " + line)
        say("served")


def main():
    global record
    parser = argparse.ArgumentParser()
    parser.add_argument("--record")
    record = parser.parse_args().record
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    say(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
