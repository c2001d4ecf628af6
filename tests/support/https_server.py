#!/usr/bin/env python3
"""A small HTTPS server on 127.0.0.1 for the update-check tests.

Everything goes through files in the folder given with --dir:
  cert.pem, key.pem  written at start: a self-signed certificate for 127.0.0.1 and localhost
  port               written once the server listens: its port number
  requests           one line per request received: the path, a tab and the user agent
  mode               read at each request: "reply" (the default), "hang" (never answer) or
                     "close" (drop the connection without an answer)
  body, status       read at each request in reply mode: the reply's bytes and its HTTP status

The server ends when its parent process does."""

import argparse
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time


def read_text(folder, name, default):
    try:
        with open(os.path.join(folder, name), "r", encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return default


def make_certificate(folder):
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", os.path.join(folder, "key.pem"), "-out", os.path.join(folder, "cert.pem"),
         "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_handler(folder):
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            with lock:
                with open(os.path.join(folder, "requests"), "a", encoding="utf-8") as f:
                    f.write("%s\t%s\n" % (self.path, self.headers.get("User-Agent", "")))

            mode = read_text(folder, "mode", "reply")

            if mode == "hang":
                threading.Event().wait()

            if mode == "close":
                self.close_connection = True
                return

            try:
                with open(os.path.join(folder, "body"), "rb") as f:
                    body = f.read()
            except OSError:
                body = b""

            self.send_response(int(read_text(folder, "status", "200")))
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    return Handler


def end_with_parent():
    parent = os.getppid()

    while os.getppid() == parent:
        time.sleep(0.5)

    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    folder = parser.parse_args().dir

    make_certificate(folder)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(folder))
    server.daemon_threads = True

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem"))
    server.socket = context.wrap_socket(server.socket, server_side=True)

    threading.Thread(target=end_with_parent, daemon=True).start()

    port_file = os.path.join(folder, "port")
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)

    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
