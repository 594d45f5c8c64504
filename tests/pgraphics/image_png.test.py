#!/usr/bin/env python3
"""`qvtool image png`: the PNGs pass pngcheck and decode to the straight colours of the input pixels."""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

QVTOOL = os.environ.get("QVTOOL", "qvtool")
failures = []
tmp = tempfile.mkdtemp(dir=os.environ.get("TMPDIR"))

# Byte positions of A, R, G, B per layout, and whether the colours are premultiplied.
ORDER = {0: (3, 2, 1, 0), 1: (0, 1, 2, 3), 2: (0, 1, 2, 3), 3: (3, 2, 1, 0), 4: (3, 2, 1, 0)}
PREMULTIPLIED = {0: True, 1: False, 2: True, 3: False, 4: True}  # layout 0: the bytes are taken as is (4)


def premultiply(c, a):
    return (2 * c * a + 255) // 510  # c * a / 255 rounded to nearest


def unpremultiply(c, a):
    return min(255, (c * 255 + a // 2) // a)


def expected_rgba(raw, layout):
    """What the PNG must hold: the pixel as premultiplied B, G, R, A, then straight R, G, B, A."""
    oa, orr, og, ob = ORDER[layout]
    out = bytearray()
    for i in range(0, len(raw), 4):
        a, r, g, b = raw[i + oa], raw[i + orr], raw[i + og], raw[i + ob]
        if not PREMULTIPLIED[layout]:
            r, g, b = (0, 0, 0) if a == 0 else (premultiply(r, a), premultiply(g, a), premultiply(b, a))
        if a == 0:
            out += bytes(4)
        else:
            out += bytes((unpremultiply(r, a), unpremultiply(g, a), unpremultiply(b, a), a))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def decode_png(data):
    """Chunks with their CRCs, the header, the background colour and the unfiltered RGBA rows."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad CRC in {kind}")
        chunks.append((kind, body))
        pos += 12 + length
    kinds = [k for k, _ in chunks]
    if kinds[0] != b"IHDR" or kinds[-1] != b"IEND":
        raise ValueError(f"chunk order {kinds}")
    w, h, depth, colour, comp, filt, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, colour, comp, filt, interlace) != (8, 6, 0, 0, 0):
        raise ValueError(f"header {depth, colour, comp, filt, interlace}")
    bkgd = [b for k, b in chunks if k == b"bKGD"]
    raw = zlib.decompress(b"".join(b for k, b in chunks if k == b"IDAT"))
    stride = w * 4
    if len(raw) != h * (stride + 1):
        raise ValueError("IDAT size")
    out, prev = bytearray(), bytearray(stride)
    for y in range(h):
        ftype, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, ul = prev[i], (prev[i - 4] if i >= 4 else 0)
            pred = [0, left, up, (left + up) // 2, paeth(left, up, ul)][ftype]
            line[i] = (line[i] + pred) & 255
        out += line
        prev = line
    return w, h, bkgd, bytes(out)


def save(name, w, h, layout, raw):
    raw_path, png_path = os.path.join(tmp, name + ".raw"), os.path.join(tmp, name + ".png")
    with open(raw_path, "wb") as f:
        f.write(raw)
    p = subprocess.run([QVTOOL, "image", "png", str(w), str(h), str(layout), raw_path, png_path],
                       capture_output=True, text=True)
    return p, png_path


def check(name, w, h, layout, raw):
    p, png_path = save(name, w, h, layout, raw)
    if p.returncode != 0 or p.stdout.strip() != "true":
        failures.append(f"{name}: {p.returncode} {p.stdout!r} {p.stderr!r}")
        return
    if shutil.which("pngcheck"):
        c = subprocess.run(["pngcheck", png_path], capture_output=True, text=True)
        if c.returncode != 0:
            failures.append(f"{name}: pngcheck: {c.stdout.strip()}")
    try:
        with open(png_path, "rb") as f:
            dw, dh, bkgd, rgba = decode_png(f.read())
    except ValueError as e:
        failures.append(f"{name}: {e}")
        return
    if (dw, dh) != (w, h):
        failures.append(f"{name}: size {dw}x{dh}")
    if bkgd != [struct.pack(">HHH", 255, 255, 255)]:
        failures.append(f"{name}: background {bkgd}")
    want = expected_rgba(raw, layout)
    if rgba != want:
        bad = next(i for i in range(0, len(want), 4) if rgba[i:i + 4] != want[i:i + 4]) // 4
        failures.append(f"{name}: pixel {bad}: {tuple(rgba[bad * 4:bad * 4 + 4])} != {tuple(want[bad * 4:bad * 4 + 4])}")


# The two pixels of the classic case: opaque red and fully transparent black, in Cairo's layout.
check("red and transparent", 2, 1, 4, bytes((0, 0, 255, 255, 0, 0, 0, 0)))
_, path = save("red check", 2, 1, 4, bytes((0, 0, 255, 255, 0, 0, 0, 0)))
with open(path, "rb") as f:
    if decode_png(f.read())[3] != bytes((255, 0, 0, 255, 0, 0, 0, 0)):
        failures.append("2 x 1 red and transparent does not read back as such")

# Edge values in every layout: alpha 0, 1, 128, 254, 255, and colour bytes above their alpha (not a
# valid premultiplied pixel: the colour clamps at 255 instead of wrapping).
edge = bytes(v for px in [(0, 10, 20, 30), (1, 1, 0, 255), (128, 128, 50, 0), (254, 3, 200, 254),
                          (255, 9, 8, 7), (128, 255, 255, 255), (2, 200, 100, 0), (255, 0, 0, 0)] for v in px)
for layout in (0, 1, 2, 3, 4):
    check(f"edge values, layout {layout}", 4, 2, layout, edge)

# A larger noisy image with smooth parts, so that every row filter shows up.
rnd = random.Random(5)
big = bytearray()
for y in range(120):
    for x in range(150):
        a = 255 if x < 50 else (0 if x > 130 else rnd.randrange(256))
        big += bytes((rnd.randrange(256), (x * 2) & 255, y, a))
for layout in (3, 4):
    check(f"large, layout {layout}", 150, 120, layout, bytes(big))

# Nothing to write.
p, _ = save("empty", 0, 3, 4, b"")
if p.returncode != 0 or p.stdout.strip() != "false":
    failures.append(f"empty image: {p.returncode} {p.stdout!r}")
p, _ = save("short raw", 2, 2, 4, bytes(8))
if p.returncode == 0:
    failures.append("a raw file of the wrong size is accepted")

shutil.rmtree(tmp, ignore_errors=True)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
