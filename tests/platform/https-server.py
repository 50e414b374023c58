#!/usr/bin/python3
"""A small HTTPS server for the HTTP client's tests. Prints its port on the first line of its output.

  https-server.py CERT KEY FIXTURE [FOLDER]
  https-server.py --plain [FOLDER]     the same over plain HTTP (no breach service)

  /status/NNN                          answers with status NNN
  /redirect/NNN/PATH                   answers with status NNN and Location: /PATH
  /echo                                answers 200 with the request's path and headers as JSON
  /slow                                answers 200 after 5 seconds
  /api/v3/breachedaccount/ADDRESS      the breach service: 401 without the key "test-key", 200 with FIXTURE for
                                       found@voorbeeld.nl, 429 for busy@voorbeeld.nl, else 404
  any other path                       the file of that path under FOLDER, else 404
"""
import json
import os
import ssl
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    def answer(self, status, body, content_type="text/plain"):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        path = self.path
        if path.startswith("/status/"):
            code = int(path[len("/status/"):])
            self.answer(code, "status %d" % code)
        elif path.startswith("/redirect/"):
            code, _, rest = path[len("/redirect/"):].partition("/")
            self.send_response(int(code))
            self.send_header("Location", "/" + rest)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/echo":
            self.answer(200, json.dumps({"path": path, "headers": dict(self.headers.items())}), "application/json")
        elif path == "/slow":
            time.sleep(5)
            self.answer(200, "late")
        elif path.startswith("/api/v3/breachedaccount/"):
            address = path[len("/api/v3/breachedaccount/"):].split("?")[0]
            if self.headers.get("hibp-api-key") != "test-key":
                self.answer(401, json.dumps({"statusCode": 401, "message": "Access denied"}), "application/json")
            elif address == "found@voorbeeld.nl" and path.endswith("?truncateResponse=false"):
                with open(sys.argv[3], "rb") as f:
                    self.answer(200, f.read(), "application/json")
            elif address == "busy@voorbeeld.nl":
                self.answer(429, json.dumps({"statusCode": 429, "message": "Rate limit is exceeded."}))
            else:
                self.answer(404, "")
        elif self.server.folder and self.served_file(path):
            pass
        else:
            self.answer(404, "")

    def served_file(self, path):
        name = os.path.realpath(os.path.join(self.server.folder, path.split("?")[0].lstrip("/")))
        if not name.startswith(self.server.folder + os.sep) or not os.path.isfile(name):
            return False
        with open(name, "rb") as f:
            self.answer(200, f.read())
        return True

    def log_message(self, *args):
        pass


def main():
    plain = sys.argv[1] == "--plain"
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    folder = sys.argv[2] if plain and len(sys.argv) > 2 else sys.argv[4] if len(sys.argv) > 4 else ""
    server.folder = os.path.realpath(folder) if folder else ""
    if not plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
