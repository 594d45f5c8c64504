"""Shared helpers of the upload script checks: skin set fixtures, the site emulator, qvtool runs."""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import uuid
import zipfile

QVTOOL = os.environ.get("QVTOOL", "qvtool")
SOURCE = os.environ.get("QV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        sys.stderr.write("FAIL: %s\n" % message)


def finish():
    if failures:
        sys.stderr.write("%d check(s) failed\n" % len(failures))
        sys.exit(1)
    print("ok")


def need_display():
    if not os.environ.get("DISPLAY"):
        print("skipped: no display")
        sys.exit(0)


def run(args, env=None, timeout=120):
    full = dict(os.environ)
    # The toolkit's own libraries keep allocations until exit, as in the GUI test binaries: leaks are not
    # checked in these runs.
    full["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0"
    if env:
        full.update(env)
    p = subprocess.run([QVTOOL] + args, capture_output=True, env=full, timeout=timeout)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


# ---------------------------------------------------------------------------------------------------
# Skin set fixtures

_dash_cache = {}


def dashboard(workdir, type_id=None):
    """Bytes of a dashboard document: empty, or holding one object of the type id."""
    key = type_id
    if key not in _dash_cache:
        out = os.path.join(workdir, "dash_%s.qvx" % (type_id if type_id is not None else "empty"))
        args = ["dash", "new", out] if type_id is None else ["dash", "new-object", str(type_id), out]
        rc, _, err = run(args)
        if rc != 0:
            raise RuntimeError("qvtool dash failed: " + err)
        with open(out, "rb") as f:
            _dash_cache[key] = f.read()
    return _dash_cache[key]


def make_skinset(path, workdir, screens=(("Main", {}),), name="qv.test.gauges", version="1.0", title="Test Gauges",
                 tags="test", short="Short text.", long="Long text.", main=None, aspect=("16", "9"),
                 master_extra="", background=None):
    """Writes a skin set archive. screens: (id, {"hidden": bool, "disabled": bool, "object": type id, "lines":
    further lines of the screen's INI (objects)}) in list order; background: a screen id for a background screen (drawn with a rectangle)."""
    lines = ["[Brantovelis]"]
    if name is not None:
        lines.append("SkinSetName=" + name)
    if version is not None:
        lines.append("Version=" + version)
    if title is not None:
        lines.append("Title=" + title)
    if main:
        lines.append("MainScreen=" + main)
    if aspect:
        lines.append("DesiredAspectRatioX=" + aspect[0])
        lines.append("DesiredAspectRatioY=" + aspect[1])
    if background:
        lines.append("Background=" + background)
    for sid, _ in screens:
        lines.append("Screen=" + sid)
    lines.append(master_extra)
    entries = {}
    all_screens = list(screens) + ([(background, {"object": 102})] if background else [])
    for i, (sid, opts) in enumerate(all_screens):
        base = "screen%d" % i
        lines += ["", "[%s]" % sid, "IniFile=%s.ini" % base, "DashboardFile=%s.qvx" % base]
        ini = ["[Screen]", "ScreenId=" + sid]
        if opts.get("hidden"):
            ini.append("Hidden=Yes")
        if opts.get("disabled"):
            ini.append("Disabled=Yes")
        ini += opts.get("lines", [])
        entries[base + ".ini"] = ("\r\n".join(ini) + "\r\n").encode("utf-8")
        entries[base + ".qvx"] = dashboard(workdir, opts.get("object"))
    entries["brantovelis.ini"] = ("\r\n".join(lines) + "\r\n").encode("utf-8")
    texts = {"short_description.txt": short, "long_description.txt": long, "tags.txt": tags}
    for entry, text in texts.items():
        if text is not None:
            entries[entry] = text.encode("utf-8")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for entry, data in entries.items():
            z.writestr(entry, data)
    return path


# ---------------------------------------------------------------------------------------------------
# PNG reading (enough for the checks: size and colour type)

def png_info(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos = 8
    width = height = depth = ctype = None
    idat = b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    return {"width": width, "height": height, "depth": depth, "ctype": ctype, "idat": idat}


# ---------------------------------------------------------------------------------------------------
# The site emulator

def site_peers():
    """The running emulator's ports and folder (started on demand)."""
    tmp = os.environ.get("TMPDIR") or "/tmp"
    directory = os.environ.get("QV_SITE_PEER_DIR") or os.path.join(tmp, "qvsite-peers")
    start = os.path.join(SOURCE, "tests", "app", "peers", "start")
    subprocess.run([start, "--on-demand"], check=True, timeout=60)
    env = {}
    with open(os.path.join(directory, "peers.env")) as f:
        for line in f:
            if "=" in line:
                k, v = line.strip().split("=", 1)
                env[k] = v
    return env


def dns_server():
    """"127.0.0.1:PORT" of the network tests' dnsmasq (started on demand), which answers every name under
    quorvi.test other than its own few records with NXDOMAIN."""
    tmp = os.environ.get("TMPDIR") or "/tmp"
    directory = os.environ.get("QV_NET_PEER_DIR") or os.path.join(tmp, "qvnet-peers")
    subprocess.run([os.path.join(SOURCE, "tests", "net", "peers", "start"), "--on-demand"], check=True, timeout=120)
    with open(os.path.join(directory, "peers.env")) as f:
        for line in f:
            if line.startswith("DNSMASQ_PORT="):
                return "127.0.0.1:" + line.strip().split("=", 1)[1]
    raise RuntimeError("the network peers name no DNSMASQ_PORT")


class Site:
    """One emulated site: its own token (so parallel runs never share a log) and scenario."""

    def __init__(self, peers, scenario=None, limited=False):
        self.token = uuid.uuid4().hex[:16]
        self.dir = os.path.join(peers["SITES_DIR"], self.token)
        os.makedirs(self.dir, exist_ok=True)
        port = peers["LIMIT_PORT"] if limited else peers["SITE_PORT"]
        self.host = "127.0.0.1:%s" % port
        self.url = "http://%s/s/%s" % (self.host, self.token)
        with open(os.path.join(self.dir, "scenario.json"), "w") as f:
            json.dump(scenario or {}, f)

    def env(self, url=None):
        return {"QUORVI_SITE_URL": url or self.url, "QUORVI_SITE_NAME": "Loopback Site"}

    def requests(self):
        """[(number, function, head bytes, body bytes)] in arrival order."""
        out = []
        log = os.path.join(self.dir, "log.txt")
        if not os.path.exists(log):
            return out
        for line in open(log):
            number, _, function = line.strip().partition(" ")
            with open(os.path.join(self.dir, number + ".head"), "rb") as f:
                head = f.read()
            with open(os.path.join(self.dir, number + ".body"), "rb") as f:
                body = f.read()
            out.append((number, function, head, body))
        return out

    def functions(self):
        return [r[1] for r in self.requests()]


def parse_multipart(head, body):
    """[(name, filename or None, content type or None, data)] of a multipart body, checking its framing."""
    m = re.search(rb"Content-Type: multipart/form-data; boundary=(\S+)\r\n", head)
    if not m:
        return None
    boundary = b"--" + m.group(1)
    if not body.endswith(boundary + b"--\r\n"):
        return None
    parts = []
    for piece in body[:-len(boundary + b"--\r\n")].split(boundary + b"\r\n")[1:]:
        if not piece.endswith(b"\r\n"):
            return None
        piece = piece[:-2]
        phead, _, data = piece.partition(b"\r\n\r\n")
        name = re.search(rb'name="([^"]*)"', phead).group(1).decode("utf-8")
        fm = re.search(rb'filename="([^"]*)"', phead)
        cm = re.search(rb"Content-Type: ([^\r]*)", phead)
        parts.append((name, fm.group(1).decode("utf-8") if fm else None, cm.group(1).decode() if cm else None, data))
    return parts
