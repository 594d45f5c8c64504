#!/usr/bin/env python3
"""Loopback peers for the network tests.

  peers.py serve DIR [IDLE]   runs every peer until SIGTERM and writes DIR/peers.env once all of them
                              answer; with IDLE > 0 it also stops once DIR/used is IDLE seconds old.

Peers (all on 127.0.0.1, ports chosen at start and listed in peers.env):
  NGINX_PORT     nginx: static files (www/), /slow/ (limit_rate), /chunked/ (a streaming backend proxied
                 with buffering off, so the reply is chunked), /small/ (413 above 1 KiB), /sink (discards
                 a request body).
  SITE_PORT      http.server site that stores each request's raw head and body as LOG_DIR/<token>.head
                 and .body for /log/<token>; ?status=N picks the reply status.
  RAW_PORT       raw peer: /raw?r=B64&p=B64&n=N&s=B64&t=B64&gap=MS&pause=MS&end=close|reset|hold sends
                 r + p*n + s, then t one byte per gap ms, waits pause ms, then ends as asked.
  DNSMASQ_PORT   dnsmasq with host records under quorvi.test (NXDOMAIN for other names there).
  DNS_PORT       scripted DNS responder (UDP and TCP): servfail.*, silent.*, trunc.*, many.*, noa.*,
                 bogus.*; every other name is NXDOMAIN.
Every loop here is bounded in count and time; nothing listens beyond loopback.
"""
import base64
import http.server
import os
import signal
import socket
import socketserver
import struct
import subprocess
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common"))
from peerlib import (ThreadingTCP, free_port, nginx_conf, read_head, run_until_idle, start_nginx, wait_port,  # noqa: E402
                     write_env)

HOLD_LIMIT = 10.0          # longest silence or hold of a raw reply, seconds
HEAD_LIMIT = 256 * 1024    # largest request head the raw peer reads
STREAM_LIMIT = 512 * 1024 * 1024
REPLY_LIMIT = 64 * 1024 * 1024  # largest repeated part of a raw reply


def pattern(size):
    block = bytes(i % 251 for i in range(251 * 64))
    out = bytearray()
    while len(out) < size:
        out += block
    return bytes(out[:size])


# ---------------------------------------------------------------------------------------------------
# Logging site (http.server), recording the raw bytes of each request.

class RecordingReader:
    def __init__(self, raw):
        self.raw = raw
        self.data = bytearray()

    def readline(self, *args):
        line = self.raw.readline(*args)
        self.data += line
        return line

    def read(self, *args):
        chunk = self.raw.read(*args)
        self.data += chunk
        return chunk

    def __getattr__(self, name):
        return getattr(self.raw, name)


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    log_dir = None

    def setup(self):
        super().setup()
        self.connection.settimeout(10)
        self.rfile = RecordingReader(self.rfile)

    def log_message(self, *args):
        pass

    def handle_any(self):
        head = bytes(self.rfile.data)
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = b""
        if 0 < length <= 256 * 1024 * 1024:
            body = self.rfile.raw.read(length)
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        status = int(query.get("status", ["200"])[0])
        if url.path.startswith("/log/"):
            token = "".join(c for c in url.path[5:] if c.isalnum() or c in "-_")[:64] or "none"
            with open(os.path.join(self.log_dir, token + ".body.tmp"), "wb") as f:
                f.write(body)
            with open(os.path.join(self.log_dir, token + ".head.tmp"), "wb") as f:
                f.write(head)
            os.replace(os.path.join(self.log_dir, token + ".body.tmp"), os.path.join(self.log_dir, token + ".body"))
            os.replace(os.path.join(self.log_dir, token + ".head.tmp"), os.path.join(self.log_dir, token + ".head"))
        reply = b"<?xml version=\"1.0\"?>\n<reply><dash_id>17</dash_id><file_id>4</file_id></reply>\n"
        self.send_response(status)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(reply)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(reply)
        self.close_connection = True

    do_GET = handle_any
    do_POST = handle_any


# ---------------------------------------------------------------------------------------------------
# Streaming backend behind nginx: HTTP/1.0 without Content-Length.

class StreamHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        size = min(int(query.get("size", ["1000"])[0]), STREAM_LIMIT)
        block = max(1, min(int(query.get("block", ["65536"])[0]), 1 << 20))
        delay = min(int(query.get("delay", ["0"])[0]), 1000) / 1000.0
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        data = pattern(block + 251)
        sent = 0
        deadline = time.monotonic() + 120
        try:
            while sent < size and time.monotonic() < deadline:
                n = min(block, size - sent)
                offset = sent % 251
                self.wfile.write(data[offset:offset + n])
                self.wfile.flush()
                sent += n
                if delay:
                    time.sleep(delay)
        except OSError:
            pass


# ---------------------------------------------------------------------------------------------------
# Raw peer: sends exactly the bytes it is asked for, then closes, resets or holds.

def b64(query, key):
    value = query.get(key, [""])[0]
    return base64.urlsafe_b64decode(value + "=" * (-len(value) % 4)) if value else b""


class RawHandler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        conn.settimeout(5)
        try:
            head = read_head(conn, HEAD_LIMIT)
        except OSError:
            return
        if head is None:
            return
        line = head.split(b"\r\n", 1)[0].decode("latin-1")
        parts = line.split(" ")
        target = parts[1] if len(parts) > 1 else "/"
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(target).query)
        piece = b64(query, "p")
        count = max(0, min(int(query.get("n", ["0"])[0]), 1000000, REPLY_LIMIT // max(1, len(piece))))
        reply = b64(query, "r") + piece * count + b64(query, "s")
        trickle = b64(query, "t")
        gap = max(1, min(int(query.get("gap", ["100"])[0]), 2000)) / 1000.0
        pause = max(0, min(int(query.get("pause", ["0"])[0]), 5000)) / 1000.0
        end = query.get("end", ["close"])[0]
        try:
            if reply:
                conn.sendall(reply)
            deadline = time.monotonic() + HOLD_LIMIT
            for i in range(len(trickle)):
                if time.monotonic() > deadline:
                    break
                conn.sendall(trickle[i:i + 1])
                time.sleep(gap)
            if pause:
                time.sleep(pause)
            if end == "reset":
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            elif end == "hold":
                # Silence until the client gives up (or the hold limit passes); its bytes are ignored.
                conn.settimeout(0.2)
                while time.monotonic() < deadline:
                    try:
                        if not conn.recv(65536):
                            break
                    except socket.timeout:
                        continue
                    except OSError:
                        break
        except OSError:
            pass
        finally:
            try:
                conn.close()
            except OSError:
                pass


# ---------------------------------------------------------------------------------------------------
# Scripted DNS responder.

def dns_question(packet):
    """(id, flags, qname labels, qtype, end offset of the question) or None."""
    if len(packet) < 12:
        return None
    qid, flags, qd = struct.unpack("!HHH", packet[:6])
    if qd < 1:
        return None
    labels = []
    pos = 12
    while pos < len(packet):
        n = packet[pos]
        pos += 1
        if n == 0:
            break
        if n > 63 or pos + n > len(packet):
            return None
        labels.append(packet[pos:pos + n].decode("latin-1").lower())
        pos += n
    if pos + 4 > len(packet):
        return None
    qtype, _ = struct.unpack("!HH", packet[pos:pos + 4])
    return qid, flags, labels, qtype, pos + 4


def dns_reply(packet, tcp):
    q = dns_question(packet)
    if q is None:
        return None
    qid, flags, labels, qtype, qend = q
    question = packet[12:qend]
    first = labels[0] if labels else ""
    rd = flags & 0x0100
    answers = []
    rcode = 0
    tc = 0
    if first == "silent":
        return None
    if first == "servfail":
        rcode = 2
    elif first == "trunc":
        if tcp:
            answers = [bytes([127, 0, 0, 7])]
        else:
            tc = 0x0200
    elif first == "many":
        answers = [bytes([127, 0, 1, i]) for i in range(1, 21)]
    elif first == "noa":
        pass
    elif first == "bogus":
        header = struct.pack("!HHHHHH", qid, 0x8180 | rd, 1, 1, 0, 0)
        return header + question + b"\xc0\x0c" + struct.pack("!HHIH", 1, 1, 60, 100) + b"\x7f\x00"
    else:
        rcode = 3
    if qtype != 1:
        answers = []
    header = struct.pack("!HHHHHH", qid, 0x8080 | tc | rd | rcode, 1, len(answers), 0, 0)
    body = b"".join(b"\xc0\x0c" + struct.pack("!HHIH", 1, 1, 60, 4) + a for a in answers)
    return header + question + body


def dns_udp(sock, stop):
    sock.settimeout(0.5)
    while not stop.is_set():
        try:
            packet, addr = sock.recvfrom(4096)
        except socket.timeout:
            continue
        except OSError:
            return
        reply = dns_reply(packet, False)
        if reply:
            try:
                sock.sendto(reply, addr)
            except OSError:
                pass


class DnsTcpHandler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        conn.settimeout(5)
        try:
            for _ in range(16):
                size = conn.recv(2)
                if len(size) < 2:
                    return
                n = struct.unpack("!H", size)[0]
                packet = b""
                while len(packet) < n:
                    chunk = conn.recv(n - len(packet))
                    if not chunk:
                        return
                    packet += chunk
                reply = dns_reply(packet, True)
                if reply is None:
                    return
                conn.sendall(struct.pack("!H", len(reply)) + reply)
        except OSError:
            pass


# ---------------------------------------------------------------------------------------------------

NGINX_SERVERS = """
    types {{ text/plain txt; text/html html; application/octet-stream bin; }}
    default_type application/octet-stream;
    server {{
        listen 127.0.0.1:{port};
        server_name localhost;
        root {dir}/www;
        location /slow/ {{ alias {dir}/www/; limit_rate 40k; }}
        location /chunked/ {{
            proxy_pass http://127.0.0.1:{backend}/;
            proxy_buffering off;
            proxy_buffer_size 64k;
            proxy_buffers 4 64k;
            proxy_busy_buffers_size 128k;
        }}
        location /small/ {{ client_max_body_size 1k; return 200 "small ok\\n"; }}
        location = /sink {{ client_max_body_size 512m; return 200 "sink ok\\n"; }}
    }}
"""


def wait_dns(port, children, limit=10.0):
    query = struct.pack("!HHHHHH", 7, 0x0100, 1, 0, 0, 0) + b"\x04site\x06quorvi\x04test\x00" + struct.pack("!HH", 1, 1)
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline and all(c.poll() is None for c in children):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.settimeout(0.3)
        try:
            s.sendto(query, ("127.0.0.1", port))
            s.recvfrom(512)
            return True
        except OSError:
            time.sleep(0.05)
        finally:
            s.close()
    return False


def serve(directory, idle=0):
    directory = os.path.abspath(directory)
    for sub in ("www", "log", "nginx/tmp"):
        os.makedirs(os.path.join(directory, sub), exist_ok=True)
    with open(os.path.join(directory, "www", "small.txt"), "wb") as f:
        f.write(b"Hello from the loopback site.\n")
    with open(os.path.join(directory, "www", "pattern.bin"), "wb") as f:
        f.write(pattern(300000))
    with open(os.path.join(directory, "www", "medium.bin"), "wb") as f:
        f.write(pattern(50000))
    with open(os.path.join(directory, "www", "empty.txt"), "wb") as f:
        pass

    stop = threading.Event()
    servers = []

    SiteHandler.log_dir = os.path.join(directory, "log")
    site = ThreadingTCP(("127.0.0.1", 0), SiteHandler)
    backend = ThreadingTCP(("127.0.0.1", 0), StreamHandler)
    raw = ThreadingTCP(("127.0.0.1", 0), RawHandler)
    servers += [site, backend, raw]

    # The scripted DNS responder needs the same port for UDP and TCP.
    for _ in range(50):
        udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        udp.bind(("127.0.0.1", 0))
        dns_port = udp.getsockname()[1]
        try:
            dns_tcp = ThreadingTCP(("127.0.0.1", dns_port), DnsTcpHandler)
            break
        except OSError:
            udp.close()
    else:
        raise SystemExit("no port for the DNS responder")
    servers.append(dns_tcp)

    threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True) for s in servers]
    threads.append(threading.Thread(target=dns_udp, args=(udp, stop), daemon=True))
    for t in threads:
        t.start()

    nginx_port = free_port()
    children = [start_nginx(directory, nginx_conf(directory, 512, NGINX_SERVERS.format(
        dir=directory, port=nginx_port, backend=backend.server_address[1])))]

    dnsmasq_port = free_port(socket.SOCK_DGRAM)
    dnsmasq_cmd = ["dnsmasq", "-k", "-C", "/dev/null", "--no-resolv", "--no-hosts", "--bind-interfaces",
                   "--port=%d" % dnsmasq_port, "--listen-address=127.0.0.1", "--pid-file=",
                   "--local=/quorvi.test/",
                   "--host-record=site.quorvi.test,127.0.0.1",
                   "--host-record=other.quorvi.test,127.0.0.2",
                   "--log-facility=" + os.path.join(directory, "dnsmasq.log")]
    if os.geteuid() == 0:
        dnsmasq_cmd.append("--user=root")
    dns_log = open(os.path.join(directory, "dnsmasq.stderr.log"), "wb")
    children.append(subprocess.Popen(dnsmasq_cmd, stdout=dns_log, stderr=dns_log))

    def shutdown(*_):
        stop.set()
        for c in children:
            if c.poll() is None:
                c.terminate()
        for c in children:
            try:
                c.wait(timeout=5)
            except subprocess.TimeoutExpired:
                c.kill()
        for s in servers:
            s.shutdown()
        try:
            os.unlink(os.path.join(directory, "peers.env"))
        except OSError:
            pass
        os._exit(0)

    signal.signal(signal.SIGTERM, shutdown)
    signal.signal(signal.SIGINT, shutdown)

    ok = wait_port(nginx_port, children) and wait_dns(dnsmasq_port, children)
    if not ok:
        sys.stderr.write("peers: nginx or dnsmasq did not start (see %s)\n" % directory)
        shutdown()
    env = {
        "NGINX_PORT": nginx_port, "SITE_PORT": site.server_address[1], "RAW_PORT": raw.server_address[1],
        "BACKEND_PORT": backend.server_address[1], "DNSMASQ_PORT": dnsmasq_port, "DNS_PORT": dns_port,
        "LOG_DIR": os.path.join(directory, "log"), "WWW_DIR": os.path.join(directory, "www"),
        "PID": os.getpid(),
    }
    write_env(directory, env)
    run_until_idle(directory, idle, children)
    shutdown()


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or sys.argv[1] != "serve":
        sys.stderr.write(__doc__)
        sys.exit(2)
    serve(sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 0)
