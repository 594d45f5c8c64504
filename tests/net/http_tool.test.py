#!/usr/bin/env python3
"""qvtool http/dns/form against the loopback peers, with the bodies checked by Python's own parsers."""
import base64
import email.parser
import email.policy
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import urllib.parse

QVTOOL = os.environ.get("QVTOOL", "qvtool")
failures = []


SPEED_STATE = re.compile(r"(Sending|Reading) Data \((\d+ Bytes/sec|\d+\.\d KB/s|\d+\.\d\d MB/s)\)$")


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def peers():
    """The running peers, started here when none run; (env, None) or (None, reason)."""
    here = os.path.dirname(os.path.abspath(__file__))
    d = os.environ.get("QV_NET_PEER_DIR") or os.path.join(os.environ.get("TMPDIR") or "/tmp", "qvnet-peers")
    started = subprocess.run([os.path.join(here, "peers", "start"), "--on-demand"]).returncode == 0
    try:
        with open(os.path.join(d, "peers.env")) as f:
            env = dict(line.strip().split("=", 1) for line in f if "=" in line)
        for key in ("NGINX_PORT", "SITE_PORT", "RAW_PORT"):
            socket.create_connection(("127.0.0.1", int(env[key])), timeout=1).close()
        return env, None
    except (OSError, KeyError, ValueError) as e:
        return None, "%s%s" % ("" if started else "tests/net/peers/start failed; ", e)


def check_speed_entry(r, name):
    """The sending and reading states keep the speed text of their first step: one entry per state."""
    states = r.get("states", [])
    entries = [s for s in states if s.split(" (")[0] == name]
    check(len(entries) == 1 and SPEED_STATE.match(entries[0]), "%s entry with its speed: %r" % (name, states))
    check(all(a.split(" (")[0] != b.split(" (")[0] for a, b in zip(states, states[1:])), "one entry per state %r" % states)


def run(*args, env=None, timeout=60):
    e = dict(os.environ)
    e.update(env or {})
    p = subprocess.run([QVTOOL] + list(args), capture_output=True, timeout=timeout, env=e)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def http(*args, **kw):
    rc, out, err = run("http", *args, **kw)
    check(rc == 0, "http %s exits 0 (rc %d, %s)" % (args[0], rc, err.strip()))
    try:
        result = json.loads(out)
    except ValueError:
        check(False, "http %s prints JSON: %r" % (args[0], out))
        return {}
    keys = {"state", "error", "status", "status_text", "reason", "version", "content_type", "content_length",
            "body_bytes", "states", "max_process_ms"}
    check(set(result) == keys, "JSON keys of http %s: %s" % (args[0], sorted(result)))
    return result


def parse_multipart(content_type, body):
    msg = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\nMIME-Version: 1.0\r\n\r\n" + body)
    parts = []
    for part in msg.iter_parts():
        parts.append((part.get_param("name", header="content-disposition"), part.get_filename(),
                      part.get_content_type(), part.get_payload(decode=True)))
    return parts


def pattern(n):
    return bytes(i % 251 for i in range(n))


def main():
    env, why = peers()
    if env is None:
        # A missing peer fails the check unless the peers were switched off on purpose.
        if os.environ.get("QV_NET_PEERS") == "off":
            print("SKIP: network test peers switched off")
            return 0
        print("FAIL: network test peers are not running:", why)
        return 1
    tmp = tempfile.mkdtemp(prefix="qvnet_tool_")
    nginx = "http://127.0.0.1:%s" % env["NGINX_PORT"]
    site = "http://127.0.0.1:%s/log/" % env["SITE_PORT"]
    log = env["LOG_DIR"]
    tag = str(os.getpid())

    # form: both builders, read back by Python's parsers.
    out = os.path.join(tmp, "form.bin")
    rc, text, _ = run("form", "--out", out, "a=1", "b=x y", "n\u00e4me=&=/?%")
    lines = text.splitlines()
    body = open(out, "rb").read()
    check(rc == 0 and lines == ["application/x-www-form-urlencoded", str(len(body))], "form url-encoded output")
    check(body == b"a=1&b=x%20y&n%C3%A4me=%26%3D%2F%3F%25", "form url-encoded bytes: %r" % body)
    check(urllib.parse.parse_qsl(body.decode(), keep_blank_values=True) == [("a", "1"), ("b", "x y"), ("n\u00e4me", "&=/?%")],
          "url-encoded body parses back")
    rc, text, _ = run("form", "--multipart", "--seed", "5", "--out", out, "a=1", "text=l1\r\nl2")
    ct, length = text.splitlines()
    body = open(out, "rb").read()
    check(rc == 0 and int(length) == len(body) and ct.startswith("multipart/form-data; boundary=" + "-" * 26),
          "form multipart output")
    parts = parse_multipart(ct, body)
    check([(p[0], p[3]) for p in parts] == [("a", b"1"), ("text", b"l1\r\nl2")], "multipart parses back: %r" % parts)
    rc2, text2, _ = run("form", "--multipart", "--seed", "5", "--out", out, "a=1")
    check(text2.splitlines()[0] == ct, "the same seed gives the same boundary")
    rc, _, _ = run("form", "--out")
    check(rc == 2, "form without FILE is a usage error")

    # http: a multipart upload as the logging site receives it.
    upload = os.path.join(tmp, "screens", "main preview.png")
    os.makedirs(os.path.dirname(upload))
    content = pattern(70000)
    with open(upload, "wb") as f:
        f.write(content)
    token = "tool" + tag
    r = http(site + token, "--post", "--field", "user=me", "--field", "pass=p w",
             "--file", "screenshot=%s:%s" % (upload, upload), "--field", "function=uploadscreenshot", "--slice", "50")
    check(r.get("state") == 8 and r.get("error") == 0 and r.get("status") == 200, "upload result %r" % r)
    check(r.get("states", [None])[0] == "Connecting" and r.get("states", [None])[-1] == "Done", "upload states %r" % r)
    check_speed_entry(r, "Sending Data")
    check(r.get("content_type") == "text/xml" and r.get("body_bytes") == r.get("content_length"), "upload reply %r" % r)
    head = open(os.path.join(log, token + ".head"), "rb").read().decode()
    body = open(os.path.join(log, token + ".body"), "rb").read()
    head_lines = head.split("\r\n")
    check(head_lines[0] == "POST /log/%s HTTP/1.1" % token, "request line %r" % head_lines[0])
    check(head_lines[1:4] == ["Host: 127.0.0.1", "User-Agent: PHttpClient", "Connection: close"], "fixed headers")
    ct = head_lines[4][len("Content-Type: "):]
    check(head_lines[5] == "Content-Length: %d" % len(body) and head.endswith("\r\n\r\n"), "length header")
    parts = parse_multipart(ct, body)
    check([(p[0], p[1], p[2]) for p in parts] == [("user", None, "text/plain"), ("pass", None, "text/plain"),
                                                 ("screenshot", "main preview.png", "image/png"),
                                                 ("function", None, "text/plain")], "parts %r" % [p[:3] for p in parts])
    check(len(parts) == 4 and parts[1][3] == b"p w" and parts[2][3] == content, "part contents")

    # http: replies from nginx into a file.
    for path, expected in (("/pattern.bin", pattern(300000)), ("/chunked/stream?size=2000000&block=7000", pattern(2000000))):
        out = os.path.join(tmp, "reply.bin")
        r = http(nginx + path, "--out", out)
        check(r.get("state") == 8 and open(out, "rb").read() == expected, "download %s: %r" % (path, r))
        if "chunked" in path:  # a body long enough to be read over several steps
            check_speed_entry(r, "Reading Data")
    r = http(nginx + "/nothing-here")
    check(r.get("status") == 404 and r.get("status_text") == "Not Found" and r.get("state") == 8, "404 %r" % r)

    # A body above the location's limit: nginx answers 413 and closes; never a SIGPIPE.
    big = os.path.join(tmp, "big.zip")
    with open(big, "wb") as f:
        f.write(b"z" * (3 << 20))
    r = http(nginx + "/small/", "--post", "--file", "dashboard=set.zip:" + big)
    check(r.get("status") == 413 or (r.get("state") == 9 and r.get("error") == 5), "413 upload %r" % r)

    # Limits and deadlines through the options.
    raw = "http://127.0.0.1:%s/raw?" % env["RAW_PORT"]
    silence = raw + "end=hold"
    r = http(silence, "--header-timeout", "300", "--slice", "20")
    check((r.get("state"), r.get("error")) == (9, 22), "header deadline %r" % r)
    reply = base64.urlsafe_b64encode(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc").decode()
    body_hold = raw + urllib.parse.urlencode({"r": reply, "end": "hold"})
    r = http(body_hold, "--idle-timeout", "300", "--slice", "20")
    check((r.get("state"), r.get("error"), r.get("body_bytes")) == (9, 22, 3), "idle deadline %r" % r)
    r = http(nginx + "/pattern.bin", "--body-cap", "1000")
    check((r.get("state"), r.get("error")) == (9, 24), "body cap %r" % r)

    # Connect deadline: a listener whose accept queue is full.
    lst = socket.socket()
    lst.bind(("127.0.0.1", 0))
    lst.listen(0)
    fillers = []
    for _ in range(8):
        s = socket.socket()
        s.setblocking(False)
        try:
            s.connect(("127.0.0.1", lst.getsockname()[1]))
        except BlockingIOError:
            pass
        fillers.append(s)
    r = http("http://127.0.0.1:%d/" % lst.getsockname()[1], "--connect-timeout", "300", "--slice", "20")
    check((r.get("state"), r.get("error")) == (0, 6) or r.get("states", [])[1:2] == ["Connected"], "connect deadline %r" % r)
    for s in fillers:
        s.close()
    lst.close()

    # Abort while sending: a peer that never reads.
    deaf = socket.socket()
    deaf.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)  # so that the upload stalls while sending
    deaf.bind(("127.0.0.1", 0))
    deaf.listen(4)
    r = http("http://127.0.0.1:%d/upload.php" % deaf.getsockname()[1], "--post", "--file", "dashboard=big.zip:" + big,
             "--abort-after-sent", "100000", "--slice", "20")
    check((r.get("state"), r.get("error")) == (0, 2) and any(s.startswith("Sending Data (") for s in r.get("states", [])), "abort %r" % r)
    deaf.close()

    # dns against dnsmasq and the scripted responder.
    dnsmasq = {"QUORVI_DNS_SERVERS": "127.0.0.1:" + env["DNSMASQ_PORT"]}
    scripted = {"QUORVI_DNS_SERVERS": "127.0.0.1:" + env["DNS_PORT"]}
    rc, out, _ = run("dns", "site.quorvi.test", env=dnsmasq)
    check((rc, out) == (0, "127.0.0.1\n"), "dns site %r" % out)
    for host, e in (("missing.quorvi.test", dnsmasq), ("servfail.quorvi.test", scripted)):
        rc, out, err = run("dns", host, env=e)
        check(rc == 1 and out == "" and err.count("\n") == 1, "dns %s fails cleanly (%d %r)" % (host, rc, err))
    rc, out, err = run("dns", "silent.quorvi.test", "--timeout", "500", env=scripted)
    check(rc == 1 and out == "" and err.count("\n") == 1, "dns silence fails cleanly (%d %r)" % (rc, err))
    rc, out, _ = run("dns", "many.quorvi.test", env=scripted)
    check(out.split() == ["127.0.1.%d" % i for i in range(1, 21)], "dns many records in order")

    if failures:
        print("%d qvtool network checks failed" % len(failures))
        return 1
    print("all qvtool network checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
