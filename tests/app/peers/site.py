#!/usr/bin/env python3
"""A loopback emulator of the web site that the editor publishes to, for the upload tests.

  site.py serve DIR [IDLE]   runs until SIGTERM and writes DIR/peers.env once everything answers; with
                             IDLE > 0 it also stops once DIR/used is IDLE seconds old.

Peers (127.0.0.1 only, ports in peers.env):
  SITE_PORT    the emulator. A site address http://127.0.0.1:SITE_PORT/s/TOKEN serves
               /s/TOKEN/download.php and /s/TOKEN/upload.php. Each request is answered from
               SITES_DIR/TOKEN/scenario.json (missing: the defaults below) by the value of its "function"
               field, and logged as SITES_DIR/TOKEN/NNN.head and NNN.body (the raw bytes) with one line
               "NNN FUNCTION" appended to SITES_DIR/TOKEN/log.txt.
  LIMIT_PORT   nginx in front of the emulator with a request body limit of 1 MiB: a larger upload is
               answered 413 by nginx (site address http://127.0.0.1:LIMIT_PORT/s/TOKEN).

scenario.json: {"FUNCTION": [REPLY, ...], ...}; the Nth request of a function takes the Nth reply (the
last one repeats). REPLY: {"status": 200, "body": "text", "framing": "length" | "chunked" | "close",
"delay_ms": 0}; "{n}" in the body is replaced by the request's number within its function (from 1).
Other behaviours of a REPLY:
  "early": true       the reply goes out as soon as the request's function is known (before the rest of a
                      file part is read), then the connection is closed with the rest unread
  "raw": "bytes"      these bytes (latin-1) instead of an HTTP reply, then the connection is closed
  "silent": true      no reply at all: the connection stays open until the client closes it
  "hold": "NAME"      the reply waits until SITES_DIR/TOKEN/NAME exists (or the client closes)
Every loop here is bounded in count and time.
"""
import json
import os
import re
import select
import signal
import socket
import socketserver
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common"))
from peerlib import (ThreadingTCP, free_port, nginx_conf, read_head, run_until_idle, start_nginx, wait_port,  # noqa: E402
                     write_env)

HEAD_LIMIT = 64 * 1024
BODY_LIMIT = 256 * 1024 * 1024
DELAY_LIMIT = 10.0
HOLD_LIMIT = 180.0      # longest wait of a silent or held reply, seconds
FUNCTION_LIMIT = 1 << 20  # body bytes read at most to find the function of an early reply

DEFAULTS = {
    "verifyuserpass": {"status": 200, "body": "OK"},
    "checkversionexists": {"status": 404, "body": "<reply><exists>0</exists></reply>"},
    "uploaddashboard": {"status": 200, "body": "<reply><dash_id>17</dash_id><file_id>4</file_id></reply>"},
    "uploadscreenshot": {"status": 200, "body": "<reply><screenshot_id>{n}00</screenshot_id></reply>"},
    "setdashpreviewscreenshot": {"status": 200, "body": "<reply><result>1</result></reply>"},
}

REASONS = {200: "OK", 404: "Not Found", 401: "Unauthorized", 403: "Forbidden", 413: "Request Entity Too Large",
           500: "Internal Server Error"}


def function_of(head, body):
    """The value of the request's "function" field, from a urlencoded or a multipart body."""
    ctype = ""
    for line in head.split(b"\r\n")[1:]:
        if line.lower().startswith(b"content-type:"):
            ctype = line.split(b":", 1)[1].strip().decode("latin-1")
    if ctype.startswith("multipart/form-data"):
        m = re.search(rb'Content-Disposition: form-data; name="function"\r\n\r\n([^\r]*)\r\n', body)
        return m.group(1).decode("utf-8", "replace") if m else ""
    for pair in body.split(b"&"):
        if pair.startswith(b"function="):
            return pair[9:].decode("latin-1")
    return ""


class SiteHandler(socketserver.BaseRequestHandler):
    sites_dir = None
    lock = threading.Lock()

    def handle(self):
        conn = self.request
        conn.settimeout(10)
        try:
            data = read_head(conn, HEAD_LIMIT)
            if data is None:
                return
            head, _, body = data.partition(b"\r\n\r\n")
            head += b"\r\n\r\n"
            length = 0
            for line in head.split(b"\r\n")[1:]:
                if line.lower().startswith(b"content-length:"):
                    length = int(line.split(b":", 1)[1].strip() or b"0")
            length = max(0, min(length, BODY_LIMIT))
            parts = [body]
            got = len(body)

            def read_more(limit):
                nonlocal got
                chunk = conn.recv(min(1 << 20, limit - got))
                if chunk:
                    parts.append(chunk)
                    got += len(chunk)
                return bool(chunk)

            # The function field comes before any file part: it is known early.
            while got < length and got < FUNCTION_LIMIT and not function_of(head, b"".join(parts)):
                if not read_more(min(length, FUNCTION_LIMIT)):
                    break
        except (OSError, ValueError):
            return
        target = head.split(b" ")[1].decode("latin-1") if head.count(b" ") >= 2 else "/"
        m = re.match(r"^/s/([A-Za-z0-9_-]{1,64})/(download|upload)\.php$", target)
        if not m:
            self.reply(conn, {"status": 404, "body": "no such page", "framing": "length"}, 0)
            return
        site = os.path.join(self.sites_dir, m.group(1))
        os.makedirs(site, exist_ok=True)
        function = function_of(head, b"".join(parts))
        scenario = {}
        try:
            with open(os.path.join(site, "scenario.json")) as f:
                scenario = json.load(f)
        except (OSError, ValueError):
            pass
        replies = scenario.get(function)
        if isinstance(replies, dict):
            replies = [replies]
        with self.lock:
            # Requests come one after another: the count of earlier ones holds until this one is logged.
            log = os.path.join(site, "log.txt")
            earlier = 0
            if os.path.exists(log):
                earlier = sum(1 for line in open(log) if line.split(" ", 1)[1].strip() == function)
        if replies:
            reply = replies[min(earlier, len(replies) - 1)]
        else:
            reply = DEFAULTS.get(function, {"status": 400, "body": "unknown function"})
        try:
            if not reply.get("early"):
                while got < length:
                    if not read_more(length):
                        break
        except OSError:
            return
        body = b"".join(parts)
        with self.lock:
            log = os.path.join(site, "log.txt")
            number = sum(1 for _ in open(log)) + 1 if os.path.exists(log) else 1
            with open(os.path.join(site, "%03d.head" % number), "wb") as f:
                f.write(head)
            with open(os.path.join(site, "%03d.body" % number), "wb") as f:
                f.write(body)
            with open(log, "a") as f:
                f.write("%03d %s\n" % (number, function))
        if reply.get("silent") or reply.get("hold"):
            release = os.path.join(site, reply["hold"]) if reply.get("hold") else None
            if not self.wait(conn, release):
                return
        if "raw" in reply:
            try:
                conn.sendall(str(reply["raw"]).encode("latin-1"))
                conn.shutdown(socket.SHUT_WR)
            except OSError:
                pass
            return
        self.reply(conn, reply, earlier + 1)

    @staticmethod
    def wait(conn, release):
        """Waits until the release file exists (True) or the client closed the connection (False); no
        release file: until the client closes. Bounded by HOLD_LIMIT."""
        end = time.time() + HOLD_LIMIT
        while time.time() < end:
            if release and os.path.exists(release):
                return True
            ready, _, _ = select.select([conn], [], [], 0.1)
            if ready:
                try:
                    if not conn.recv(65536):
                        return False
                except OSError:
                    return False
        return bool(release)

    @staticmethod
    def reply(conn, reply, n):
        status = int(reply.get("status", 200))
        body = str(reply.get("body", "")).replace("{n}", str(n)).encode("utf-8")
        framing = reply.get("framing", "length")
        delay = min(float(reply.get("delay_ms", 0)) / 1000.0, DELAY_LIMIT)
        if delay:
            time.sleep(delay)
        head = "HTTP/1.1 %d %s\r\nContent-Type: text/xml\r\nConnection: close\r\n" % (status, REASONS.get(status, "Other"))
        if framing == "chunked":
            head += "Transfer-Encoding: chunked\r\n\r\n"
            out = head.encode("latin-1")
            for i in range(0, len(body), 1000):
                piece = body[i:i + 1000]
                out += b"%x\r\n" % len(piece) + piece + b"\r\n"
            out += b"0\r\n\r\n"
        elif framing == "close":
            out = (head + "\r\n").encode("latin-1") + body
        else:
            out = (head + "Content-Length: %d\r\n\r\n" % len(body)).encode("latin-1") + body
        try:
            conn.sendall(out)
            conn.shutdown(socket.SHUT_WR)
        except OSError:
            pass


NGINX_SERVERS = """
    server {{
        listen 127.0.0.1:{port};
        server_name localhost;
        client_max_body_size 1m;
        location / {{ proxy_pass http://127.0.0.1:{site}; proxy_http_version 1.0; }}
    }}
"""


def serve(directory, idle=0):
    directory = os.path.abspath(directory)
    sites = os.path.join(directory, "sites")
    for sub in ("sites", "nginx/tmp"):
        os.makedirs(os.path.join(directory, sub), exist_ok=True)
    SiteHandler.sites_dir = sites
    site = ThreadingTCP(("127.0.0.1", 0), SiteHandler)
    thread = threading.Thread(target=site.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
    thread.start()

    limit_port = free_port()
    nginx = start_nginx(directory, nginx_conf(directory, 256, NGINX_SERVERS.format(dir=directory, port=limit_port, site=site.server_address[1])))

    def shutdown(*_):
        if nginx.poll() is None:
            nginx.terminate()
            try:
                nginx.wait(timeout=5)
            except subprocess.TimeoutExpired:
                nginx.kill()
        site.shutdown()
        try:
            os.unlink(os.path.join(directory, "peers.env"))
        except OSError:
            pass
        os._exit(0)

    signal.signal(signal.SIGTERM, shutdown)
    signal.signal(signal.SIGINT, shutdown)

    if not wait_port(limit_port, [nginx]):
        sys.stderr.write("site peers: nginx did not start (see %s/nginx)\n" % directory)
        shutdown()
    env = {"SITE_PORT": site.server_address[1], "LIMIT_PORT": limit_port, "SITES_DIR": sites, "PID": os.getpid()}
    write_env(directory, env)
    run_until_idle(directory, idle, [nginx])
    shutdown()


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or sys.argv[1] != "serve":
        sys.stderr.write(__doc__)
        sys.exit(2)
    serve(sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 0)
