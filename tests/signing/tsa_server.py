#!/usr/bin/env python3
"""A local RFC 3161 timestamp authority for the signing tests: answers each HTTP POST of a
timestamp query with `openssl ts -reply`, signed by the test authority that test_pki.sh made.

    tsa_server.py PKI_DIR

Listens on 127.0.0.1 at a free port, prints its URL as the first line of standard output, and
serves until it is ended. Each query is logged on standard error."""

import http.server
import os
import subprocess
import sys
import tempfile


class TimestampAuthority(http.server.BaseHTTPRequestHandler):
    pki = "."

    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory() as work:
            query_file = os.path.join(work, "query.tsq")
            reply_file = os.path.join(work, "reply.tsr")
            with open(query_file, "wb") as out:
                out.write(query)
            made = subprocess.run(
                ["openssl", "ts", "-reply", "-config", "tsa.cnf", "-queryfile", query_file,
                 "-inkey", "tsa-key.pem", "-signer", "tsa.pem", "-chain", "ca.pem",
                 "-out", reply_file],
                cwd=self.pki, capture_output=True, text=True)
            if made.returncode != 0 or not os.path.exists(reply_file):
                sys.stderr.write(made.stderr)
                self.send_error(500, "openssl ts -reply failed")
                return
            with open(reply_file, "rb") as reply:
                body = reply.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    TimestampAuthority.pki = os.path.abspath(sys.argv[1])
    server = http.server.HTTPServer(("127.0.0.1", 0), TimestampAuthority)
    print(f"http://127.0.0.1:{server.server_port}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
