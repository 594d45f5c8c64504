#!/usr/bin/env python3
"""Container files through `qvtool container`, against the separate implementation in
codec_reference.py: containers that qvtool writes are, byte for byte, what the reference writes; the
reference's version-1 and version-2 files read back through qvtool; each status of the reader shows on
a file broken to match; hostile files fail with a status and bounded memory."""

import os
import random
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import codec_reference as ref  # noqa: E402

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def fields(text):
    return {k: int(v) if v.lstrip("-").isdigit() else v for k, v in (kv.split("=") for kv in text.split())}


def sample(n, seed):
    rnd = random.Random(seed)
    parts = [b"<text>", b"</text>", b"value=\"", b"0.000000", b"\n  ", b"needle"]
    out = bytearray()
    while len(out) < n:
        out += rnd.choice(parts) if rnd.random() < 0.7 else bytes([rnd.randrange(256)])
    return bytes(out[:n])


def put(tmp, name, data):
    path = os.path.join(tmp, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def get(path):
    with open(path, "rb") as f:
        return f.read()


def read_container(tmp, data, name="c.qvx"):
    """qvtool container read of data: (fields, plain bytes, seconds, peak KiB)."""
    src = put(tmp, name, data)
    dst = os.path.join(tmp, name + ".plain")
    start = time.monotonic()
    p = subprocess.Popen([ref.QVTOOL, "container", "read", src, dst], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL)
    out = p.stdout.read().decode()
    _, _, usage = os.wait4(p.pid, 0)
    p.returncode = 0
    return fields(out), get(dst), time.monotonic() - start, usage.ru_maxrss


def writer_matches_reference(tmp):
    cases = [
        # (codec argument, piece size, length)
        ("default", 4096, 100000),
        ("6", 1000, 32768),
        ("6", 50000, 32769),
        ("6", 7, 3000),
        ("104", 32768, 70000),
        ("3", 65536, 40000),
        ("100", 5000, 40000),
        ("0", 100, 0),
    ]
    for codec_arg, piece, n in cases:
        plain = sample(n, n + piece)
        src = put(tmp, "w.in", plain)
        out = os.path.join(tmp, "w.qvx")
        r = ref.qvtool("container", "write", codec_arg, piece, src, out)
        f = fields(r.stdout)
        check(f.get("open") == 0 and f.get("write") == 0 and f.get("close") == 0 and f.get("size") == n,
              f"write {codec_arg}/{piece}/{n}: {r.stdout.strip()}")
        ours = get(out)
        codec = 103 if codec_arg == "default" else int(codec_arg)
        check(ours == ref.write_v2(plain, codec), f"write {codec_arg}/{piece}/{n}: bytes differ from the reference")
        try:
            back, chunks = ref.read_v2(ours)
            check(back == plain, f"write {codec_arg}/{piece}/{n}: reference reads other bytes")
            check(all(c[0] == codec for c in chunks), f"write {codec_arg}: codec in chunk headers")
            check([c[1] for c in chunks] == [min(32768, n - i) for i in range(0, n, 32768)],
                  f"write {codec_arg}/{n}: chunk sizes")
        except AssertionError as e:
            check(False, f"write {codec_arg}/{piece}/{n}: reference rejects it ({e})")
    check(len(ref.write_v2(b"", 103)) == 128, "empty container is 128 bytes")


def reader_reads_reference(tmp):
    for version in (1, 2):
        for codec in (6, 103, 104, 0, 3, 5, 8, 10, 102):
            n = 70000 if codec in (6, 103) else 33000
            plain = sample(n, codec + version)
            data = ref.write_v2(plain, codec) if version == 2 else ref.write_v1(plain, codec)
            f, back, _, _ = read_container(tmp, data)
            check(f == {"open": 0, "size": n, "read": 52} and back == plain,
                  f"read v{version} codec {codec}: {f}, {len(back)} bytes")


def statuses(tmp):
    plain = sample(50000, 7)
    good = ref.write_v2(plain, 6)
    c0 = 64
    e0 = struct.unpack_from("<I", good, c0 + 12)[0]
    c1 = c0 + 64 + e0

    def patch(data, offset, new):
        return data[:offset] + new + data[offset + len(new):]

    v1 = ref.write_v1(plain, 6)
    zeros = zlib.compress(bytes(8 << 20), 9)
    bomb = b"KVTF\x02" + bytes(59) + ref.chunk_bytes(6, b"", 0, encoded=zeros, plain_length=32768) + \
        bytes(48) + struct.pack("<QI", 32768, 1) + b"KVTZ"
    huge_total = good[:-16] + struct.pack("<QI", (1 << 64) - 1, 2) + b"KVTZ"
    cases = [
        # (what, file, open, size, read, plain bytes delivered)
        ("empty file", b"", 18, -1, 10, 0),
        ("plain XML", b"<?xml version=\"1.0\"?>\n<root>" + b" " * 100 + b"</root>\n", 50, -1, 10, 0),
        ("short header", b"KVTF\x02", 6, -1, 10, 0),
        ("version 3", patch(good, 4, b"\x03"), 53, -1, 10, 0),
        ("version 1, byte 5 set", patch(v1, 5, b"\x01"), 53, -1, 10, 0),
        ("version 1 without trailer", v1[:-4] + b"XXXX", 51, -1, 10, 0),
        ("version 2 without trailer", good[:-4] + b"XXXX", 0, -1, 52, 50000),
        ("chunk magic", patch(good, c1, b"KVTX"), 0, 50000, 52, 32768),
        ("chunk data", patch(good, c0 + 64 + e0 // 2, bytes([good[c0 + 64 + e0 // 2] ^ 0x55])), 0, 50000, 54, 0),
        ("unknown codec", patch(good, c1 + 5, b"\x04"), 0, 50000, 54, 32768),
        ("plain length off", patch(good, c1 + 8, struct.pack("<I", 50000 - 32768 + 1)), 0, 50000, 54, 32768),
        ("plain length huge", patch(good, c0 + 8, struct.pack("<I", 0xFFFFFFFF)), 0, 50000, 54, 0),
        ("encoded length huge", patch(good, c0 + 12, struct.pack("<I", 0xFFFFFFFF)), 0, 50000, 6, 0),
        ("truncated chunk", good[:c1 + 200], 0, -1, 6, 32768),
        ("inflates past its plain length", bomb, 0, 32768, 54, 0),
        ("huge declared total", huge_total, 0, (1 << 63) - 1, 52, 50000),
    ]
    for what, data, want_open, want_size, want_read, delivered in cases:
        f, back, seconds, peak = read_container(tmp, data)
        check((f.get("open"), f.get("size"), f.get("read")) == (want_open, want_size, want_read),
              f"{what}: {f}, wanted open={want_open} size={want_size} read={want_read}")
        check(back == plain[:delivered], f"{what}: {len(back)} plain bytes, wanted {delivered}")
        check(peak < 160 * 1024, f"{what}: peak memory {peak} KiB")
        if seconds > 1:
            print(f"note: {what} took {seconds:.2f} s")

    # The fall-back to plain files, and the one status that stops it.
    for what, data, kind, status in [
        ("container", good, "container", 0),
        ("version 1", v1, "container", 0),
        ("plain XML", b"<root>" + b" " * 100 + b"</root>\n", "plain", 50),
        ("tiny file", b"<a/>", "plain", 6),
        ("version 3", patch(good, 4, b"\x03"), "null", 53),
    ]:
        r = ref.qvtool("container", "open-or-plain", put(tmp, "o.qvx", data))
        check(fields(r.stdout) == {"kind": kind, "status": status}, f"open-or-plain {what}: {r.stdout.strip()}")
    r = ref.qvtool("container", "open-or-plain", os.path.join(tmp, "missing.qvx"))
    check(fields(r.stdout) == {"kind": "null", "status": 14}, f"open-or-plain missing: {r.stdout.strip()}")

    # The writer's own status: a codec that does not exist cannot encode a chunk.
    r = ref.qvtool("container", "write", "4", 4096, put(tmp, "x.in", plain), os.path.join(tmp, "x.qvx"))
    check(fields(r.stdout).get("close") == 55 or fields(r.stdout).get("write") == 55, f"write with codec 4: {r.stdout}")


def main():
    ref.load_constants()
    with tempfile.TemporaryDirectory() as tmp:
        writer_matches_reference(tmp)
        reader_reads_reference(tmp)
        statuses(tmp)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
