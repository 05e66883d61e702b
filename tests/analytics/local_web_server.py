#!/usr/bin/env python3
"""A web server on 127.0.0.1 for the web request tests.

Prints "PORT <n>" once it listens. Every request is appended to the log file
as one JSON line (method, path, headers in order, body in base64) before the
answer is sent, so a client that has its answer finds its request logged.

Paths:
  /text/<t>            200 with the body <t>
  /status/<code>       that status with the body "error page <code>"
  /redirect?to=<path>  302 to <path>
  /loop                302 to itself, for ever
  /notmodified         304 without a body
  /wrongrange/<name>   the file from byte ?from=<n> (default 0) on as "206 bytes n-...", whatever was asked
  /empty               200 with an empty body
  /slow                announces 10 MB, sends 1 KB every 50 ms
  /files/<name>        a file of the root folder, honouring Range (206, 416)
  /norange/<name>      the same file, always whole with 200
  /nolength/<name>     the file whole, without Content-Length
  /slowfile/<name>     the file with Range support, 4 KB every 20 ms
  anything else        200 with the body "{}"
"""
import argparse
import base64
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

log_lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": base64.b64encode(body).decode("ascii"),
        }
        with log_lock:
            with open(self.server.log_path, "a") as log:
                log.write(json.dumps(entry) + "\n")

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def answer(self, status, body=b"", headers=None, length=True):
        self.send_response(status)
        for key, value in (headers or {}).items():
            self.send_header(key, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if body and self.command != "HEAD":
            self.wfile.write(body)

    def file_path(self, name):
        name = urllib.parse.unquote(name)
        path = os.path.realpath(os.path.join(self.server.root, name))
        if not path.startswith(os.path.realpath(self.server.root) + os.sep) or not os.path.isfile(path):
            return None
        return path

    def send_file(self, name, ranges=True, length=True, chunk=0, pause=0.0, wrong_range=None):
        path = self.file_path(name)
        if path is None:
            self.answer(404, b"no such file")
            return
        with open(path, "rb") as f:
            data = f.read()
        start = 0
        status = 200
        headers = {}
        wanted = self.headers.get("Range")
        if wrong_range is not None:
            headers["Content-Range"] = "bytes %d-%d/%d" % (wrong_range, len(data) - 1, len(data))
            self.answer(206, data[wrong_range:], headers, length)
            return
        if ranges and wanted and wanted.startswith("bytes=") and wanted.endswith("-"):
            start = int(wanted[len("bytes="):-1])
            if start >= len(data):
                self.answer(416, b"", {"Content-Range": "bytes */%d" % len(data)})
                return
            status = 206
            headers["Content-Range"] = "bytes %d-%d/%d" % (start, len(data) - 1, len(data))
        body = data[start:]
        if not chunk:
            self.answer(status, body, headers, length)
            return
        self.send_response(status)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            for i in range(0, len(body), chunk):
                self.wfile.write(body[i:i + chunk])
                self.wfile.flush()
                time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def handle_any(self):
        body = self.read_body()
        self.record(body)
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.split("/", 2)
        kind = parts[1] if len(parts) > 1 else ""
        rest = parts[2] if len(parts) > 2 else ""
        if kind == "text":
            self.answer(200, urllib.parse.unquote(rest).encode("utf-8"))
        elif kind == "status":
            code = int(rest)
            self.answer(code, b"error page %d" % code)
        elif kind == "redirect":
            target = urllib.parse.parse_qs(url.query).get("to", ["/"])[0]
            self.answer(302, b"moved", {"Location": target})
        elif kind == "loop":
            self.answer(302, b"moved", {"Location": "/loop"})
        elif kind == "notmodified":
            self.send_response(304)
            self.end_headers()
        elif kind == "wrongrange":
            start = int(urllib.parse.parse_qs(url.query).get("from", ["0"])[0])
            self.send_file(rest, wrong_range=start)
        elif kind == "empty":
            self.answer(200, b"")
        elif kind == "slow":
            self.send_response(200)
            self.send_header("Content-Length", str(10 * 1024 * 1024))
            self.end_headers()
            try:
                for _ in range(600):
                    self.wfile.write(b"x" * 1024)
                    self.wfile.flush()
                    time.sleep(0.05)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        elif kind == "files":
            self.send_file(rest)
        elif kind == "norange":
            self.send_file(rest, ranges=False)
        elif kind == "nolength":
            self.send_file(rest, ranges=False, length=False)
        elif kind == "slowfile":
            self.send_file(rest, chunk=4096, pause=0.02)
        else:
            self.answer(200, b"{}")

    do_GET = handle_any
    do_POST = handle_any
    do_PUT = handle_any
    do_HEAD = handle_any


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--root", default=".")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    # Clients that hang up early (stopped downloads) are expected.
    server.handle_error = lambda request, address: None
    server.log_path = args.log
    server.root = args.root
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    # Ends with the test: standard input closes when the test process goes away.
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
