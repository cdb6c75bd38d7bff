#!/usr/bin/env python3
"""An RFC 3161 timestamp server on 127.0.0.1 for the signing test. Prints its port, then a line
"request" for each request it takes, and ends after 40 of them.
  timestamp-server.py silent       takes each request and never answers
  timestamp-server.py stamp CONFIG answers with openssl ts -reply (CONFIG: its [tsa] settings)"""
import http.server
import os
import socket
import subprocess
import sys
import tempfile

REQUESTS = 40


class Stamp(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        print("request", flush=True)
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "query"), "wb") as f:
                f.write(query)
            done = subprocess.run(["openssl", "ts", "-reply", "-config", sys.argv[2], "-queryfile",
                                   os.path.join(folder, "query"), "-out", os.path.join(folder, "reply")],
                                  capture_output=True)
            reply = b""
            if done.returncode == 0:
                with open(os.path.join(folder, "reply"), "rb") as f:
                    reply = f.read()
        self.send_response(200 if reply else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *arguments):
        pass


def main():
    if sys.argv[1:2] == ["stamp"] and len(sys.argv) == 3:
        server = http.server.HTTPServer(("127.0.0.1", 0), Stamp)
        print(server.server_address[1], flush=True)
        for _ in range(REQUESTS):
            server.handle_request()
    elif sys.argv[1:] == ["silent"]:
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen()
        print(listener.getsockname()[1], flush=True)
        held = []
        for _ in range(REQUESTS):
            held.append(listener.accept())
            print("request", flush=True)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
