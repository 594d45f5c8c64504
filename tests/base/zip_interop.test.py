#!/usr/bin/env python3
"""Zip archives against outside readers and writers: archives written by qvtool read back with Python's
zipfile and `unzip -t`; stored, deflated and bzip2 archives written by Python read back through qvtool;
hostile archives (bombs, bad offsets, truncation) end with a status, never a crash."""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

QVTOOL = os.environ["QVTOOL"]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def qv(*args):
    return subprocess.run([QVTOOL, *args], capture_output=True, timeout=120)


def status_of(result):
    """The status number a failing zip subcommand printed on stderr."""
    text = result.stderr.decode(errors="replace").strip()
    return int(text.split()[-1]) if text and text.split()[-1].isdigit() else None


def no_sanitizer_report(result, what):
    check(b"Sanitizer" not in result.stderr and b"runtime error" not in result.stderr,
          f"{what}: sanitizer report: {result.stderr[-500:]!r}")


work = tempfile.mkdtemp(prefix="zipinterop", dir=os.environ.get("TMPDIR"))
try:
    rnd = random.Random(5)
    files = {
        "text.ini": b"[Section]\r\nKey=Value\r\n" * 50,
        "noise.bin": bytes(rnd.getrandbits(8) for _ in range(70000)),
        "empty.txt": b"",
        "\u00fcml\u00e4ut.txt": "gr\u00fc\u00dfe".encode(),
    }
    paths = []
    for name, data in files.items():
        p = os.path.join(work, name)
        with open(p, "wb") as f:
            f.write(data)
        paths.append(p)

    # --- written here, read elsewhere ---
    out = os.path.join(work, "made.zip")
    r = qv("zip-create", out, *paths)
    check(r.returncode == 0, f"zip-create: {r.stderr!r}")
    with zipfile.ZipFile(out) as z:
        check(z.testzip() is None, "zipfile finds a bad entry")
        check(sorted(z.namelist()) == sorted(files), f"names {z.namelist()}")
        for info in z.infolist():
            check(info.compress_type == zipfile.ZIP_DEFLATED, f"{info.filename} not deflated")
            check(z.read(info) == files[info.filename], f"{info.filename} differs")
    u = subprocess.run(["unzip", "-t", out], capture_output=True)
    check(u.returncode == 0, f"unzip -t: {u.stdout[-300:]!r}")

    empty = os.path.join(work, "empty.zip")
    r = qv("zip-create", empty)
    check(r.returncode == 0, f"zip-create of nothing: {r.stderr!r}")
    with zipfile.ZipFile(empty) as z:
        check(z.namelist() == [], "empty archive has entries")
    check(os.path.getsize(empty) == 22, "empty archive is not one end record")

    # --- written elsewhere, read here ---
    for method, number in ((zipfile.ZIP_STORED, 0), (zipfile.ZIP_DEFLATED, 8), (zipfile.ZIP_BZIP2, 12)):
        arc = os.path.join(work, f"py{number}.zip")
        with zipfile.ZipFile(arc, "w", compression=method) as z:
            for name, data in files.items():
                z.writestr(name, data)
        r = qv("zip-list", arc)
        check(r.returncode == 0, f"zip-list method {number}: {r.stderr!r}")
        rows = [line.split("\t") for line in r.stdout.decode().splitlines()]
        check(sorted(rows) == sorted([n, str(len(d)), str(number)] for n, d in files.items()),
              f"zip-list method {number}: {rows}")
        for name in ("noise.bin", "\u00fcml\u00e4ut.txt"):
            data = files[name]
            target = os.path.join(work, "x.out")
            # Lookup ignores the case of ASCII letters.
            r = qv("zip-extract", arc, name.upper() if name.isascii() else name, target)
            check(r.returncode == 0, f"extract {name} method {number}: {r.stderr!r}")
            with open(target, "rb") as f:
                check(f.read() == data, f"extract {name} method {number} differs")
    r = qv("zip-extract", arc, "absent.txt", os.path.join(work, "x.out"))
    check(r.returncode != 0 and status_of(r) == 14, f"absent entry: {r.returncode} {r.stderr!r}")

    # --- hostile archives ---
    def make(entries, method=zipfile.ZIP_DEFLATED):
        arc = os.path.join(work, "base.zip")
        with zipfile.ZipFile(arc, "w", compression=method) as z:
            for name, data in entries:
                z.writestr(name, data)
        with open(arc, "rb") as f:
            return bytearray(f.read())

    def patch_sizes(data, size):
        """Sets the uncompressed size of the first entry in its local and central headers."""
        local = data.find(b"PK\x03\x04")
        central = data.find(b"PK\x01\x02")
        struct.pack_into("<I", data, local + 22, size)
        struct.pack_into("<I", data, central + 24, size)
        return data

    zeros = b"\0" * (8 << 20)
    base = make([("bomb.bin", zeros), ("ok.txt", b"fine")])
    central = base.find(b"PK\x01\x02")
    eocd = base.rfind(b"PK\x05\x06")
    cases = [
        # what, archive bytes, entry, expected status (None: any failure with a status), also list it
        ("declared size beyond the per-entry bound", patch_sizes(bytearray(base), 0xC0000000), "bomb.bin", 20),
        ("declared size far below the inflated size", patch_sizes(bytearray(base), 4096), "bomb.bin", 80),
        ("local header offset beyond the end",
         (lambda d: (struct.pack_into("<I", d, central + 42, len(d) + 1000), d)[1])(bytearray(base)),
         "bomb.bin", None),
        ("central directory offset beyond the end",
         (lambda d: (struct.pack_into("<I", d, eocd + 16, len(d) + 5), d)[1])(bytearray(base)), "ok.txt", 80),
        ("entry count larger than the directory",
         (lambda d: (struct.pack_into("<HH", d, eocd + 8, 60000, 60000), d)[1])(bytearray(base)), "ok.txt", 80),
        ("truncated before the directory", base[: len(base) // 2], "ok.txt", 80),
        ("truncated end record", base[:-5], "ok.txt", 80),
        ("damaged deflate data",
         (lambda d: (d.__setitem__(slice(40, 80), b"\xff" * 40), d)[1])(bytearray(base)), "bomb.bin", None),
        ("not a zip at all", bytearray(b"GARBAGE" * 100), "ok.txt", 80),
    ]
    for what, data, entry, expected in cases:
        also_list = what.startswith(("entry count", "truncated before"))
        arc = os.path.join(work, "hostile.zip")
        with open(arc, "wb") as f:
            f.write(data)
        target = os.path.join(work, "h.out")
        r = qv("zip-extract", arc, entry, target)
        no_sanitizer_report(r, what)
        st = status_of(r)
        check(r.returncode == 1 and st is not None, f"{what}: exit {r.returncode}, stderr {r.stderr!r}")
        if expected is not None:
            check(st == expected, f"{what}: status {st}, expected {expected}")
        if also_list:
            r = qv("zip-list", arc)
            no_sanitizer_report(r, what + " (list)")
            check(r.returncode == 1 and status_of(r) == 80, f"{what} (list): exit {r.returncode}")

    # A real bomb: a small archive whose entry inflates far beyond what its header declares.
    bomb = bytearray(make([("bomb.bin", b"\0" * (64 << 20))]))
    patch_sizes(bomb, 1000)
    arc = os.path.join(work, "bomb.zip")
    with open(arc, "wb") as f:
        f.write(bomb)
    r = qv("zip-extract", arc, "bomb.bin", os.path.join(work, "bomb.out"))
    check(r.returncode == 1 and status_of(r) == 80, f"lying bomb: {r.returncode} {r.stderr!r}")
    check(not os.path.exists(os.path.join(work, "bomb.out")), "lying bomb: output written")
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("zip interop OK")
