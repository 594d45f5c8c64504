#!/usr/bin/env python3
"""qvtool font resolve/measure/draw from outside: where faces come from, text extents, and text drawn
visibly and in its place for every embedded face and for installed faces."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

QVTOOL = os.environ["QVTOOL"]
TMP = tempfile.mkdtemp(dir=os.environ.get("TMPDIR"))
failures = []

# A fontconfig configuration without any font folder: every face then comes from the program itself.
NO_FONTS = os.path.join(TMP, "no-fonts.conf")
with open(NO_FONTS, "w") as f:
    f.write("<fontconfig><cachedir>%s</cachedir></fontconfig>\n" % os.path.join(TMP, "fc-cache"))
NO_FONTS_ENV = dict(os.environ, FONTCONFIG_FILE=NO_FONTS)


def font(*args, env=None, leaks=False):
    """Runs qvtool font. Leak checking at exit costs more than the command itself under the sanitizers, so
    only the drawing runs keep it (the unit tests check the same code for leaks)."""
    env = dict(env or os.environ)
    if not leaks:
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    return subprocess.run([QVTOOL, "font", *args], capture_output=True, text=True, env=env)


def check(ok, what):
    if not ok:
        failures.append(what)


def read_png(path):
    """8-bit RGB or RGBA, non-interlaced (what the drawing writes): width, height, rows of RGB tuples."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        (length,), kind = struct.unpack(">I", data[pos:pos + 4]), data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and color in (2, 6) and interlace == 0, "unexpected PNG format"
            bpp = 4 if color == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        filt, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def ink_box(path):
    """Bounding box (x1, y1, x2, y2) of the dark pixels, or None."""
    _, _, rows = read_png(path)
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x, (r, g, b) in enumerate(row):
            if r < 128 and g < 128 and b < 128:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


# ---- resolve ----
RESOLVE_EMBEDDED = [
    (["LCD"], "embedded:LCD", 0),
    (["LCD", "bold", "italic"], "embedded:LCD", 3),
    (["lcd (alternate)", "bold"], "embedded:LCD (Alternate)", 0),
    (["LCD (Alternate)", "italic"], "embedded:LCD (Alternate)", 2),
    (["Bitstream Vera Sans", "italic"], "embedded:Bitstream Vera Sans", 2),
    (["Default Internal", "bold"], "embedded:Default Internal", 0),
    ([""], "embedded:Default Internal", 0),
    (["Arial", "italic", "bold"], "embedded:Default Internal", 2),
]
for args, source, synthetic in RESOLVE_EMBEDDED:
    r = font("resolve", *args, env=NO_FONTS_ENV)
    check(r.returncode == 0 and r.stdout == "%s\nsynthetic=%d\n" % (source, synthetic),
          "resolve %r without installed fonts: %r %r" % (args, r.stdout, r.stderr))

# Installed faces come first; "LCD" is no installed family, so it stays embedded.
RESOLVE_INSTALLED = [
    (["Bitstream Vera Sans", "italic"], "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraIt.ttf", 0),
    (["Bitstream Vera Serif", "bold", "italic"], "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraSeBd.ttf", 2),
    (["Arial"], "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0),
    (["Arial", "bold", "italic"], "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf", 0),
]
have_arial = "Arial" in subprocess.run(["fc-list", ":family=Arial", "family"], capture_output=True,
                                       text=True).stdout if shutil.which("fc-list") else True
for args, path, synthetic in RESOLVE_INSTALLED:
    if not os.path.exists(path) or (args[0] == "Arial" and have_arial):
        print("SKIP: resolve %r: %s" % (args, "a real Arial is installed" if os.path.exists(path) else path + " is not installed"))
        continue
    r = font("resolve", *args)
    check(r.stdout == "file:%s\nsynthetic=%d\n" % (path, synthetic), "resolve %r: %r" % (args, r.stdout))
r = font("resolve", "LCD", "bold")
check(r.stdout == "embedded:LCD\nsynthetic=1\n", "resolve LCD bold with installed fonts: %r" % r.stdout)

# ---- bad arguments ----
for args in (["resolve"], ["resolve", "LCD", "heavy"], ["measure", "LCD", "x", "1", "0", "t"],
             ["measure", "LCD", "1", "1", "0"], ["draw", "LCD", "1", "1", "0", "t"], ["bogus"]):
    r = font(*args)
    check(r.returncode == 2 and r.stdout == "" and r.stderr.count("\n") == 1, "bad arguments %r: %r" % (args, r))

# ---- measure ----
def measure(*args):
    r = font("measure", *args, env=NO_FONTS_ENV)
    check(r.returncode == 0, "measure %r: %r" % (args, r.stderr))
    w, h = (float(v) for v in r.stdout.split())
    return w, h

w1, h1 = measure("Default Internal", "20", "20", "0", "Hello")
check(w1 > 40 and 20 < h1 < 30, "one line of 20: %r" % ((w1, h1),))
for text, lines in (("Hello\nHello", 2), ("Hello\n", 1), ("Hi\nHello\n\n", 3), ("", 0)):
    w, h = measure("Default Internal", "20", "20", "0", text)
    check(abs(h - lines * h1) < 1e-5 and abs(w - (w1 if lines else 0)) < 1e-5, "measure %r: %r" % (text, (w, h)))
w, h = measure("Default Internal", "20", "10", "0", "Hello")  # half as wide glyphs
check(abs(w - w1 / 2) < 1e-3 and abs(h - h1) < 1e-5, "width 10: %r" % ((w, h),))
w, h = measure("Default Internal", "20", "500", "1", "Hello")  # rectangle layout: glyphs 0.9 x 20 wide
check(abs(w - w1 * 0.9) < 1e-3 and abs(h - h1) < 1e-5, "rectangle layout measure: %r" % ((w, h),))
w, h = measure("LCD", "20", "20", "0", "88", "bold")  # synthetic bold: 1.2 times the size
wr, hr = measure("LCD", "24", "24", "0", "88")
check(abs(w - wr) < 1e-3 and abs(h - hr) < 1e-3, "LCD bold is LCD at 1.2 x: %r %r" % ((w, h), (wr, hr)))

# ---- draw ----
pngcheck = shutil.which("pngcheck")
DRAW = [
    # face, style, env, text, size
    ("LCD", [], NO_FONTS_ENV, "8808", "40"),
    ("LCD", ["bold", "italic"], NO_FONTS_ENV, "8808", "40"),
    ("LCD (Alternate)", ["bold"], NO_FONTS_ENV, "8808", "40"),
    ("Bitstream Vera Sans", [], NO_FONTS_ENV, "Hello", "40"),
    ("Default Internal", ["italic"], NO_FONTS_ENV, "Hello", "40"),
    ("Arial", [], None, "Hello", "40"),
    ("DejaVu Sans", ["bold"], None, "Hello", "40"),
]
for i, (face, style, env, text, size) in enumerate(DRAW):
    out = os.path.join(TMP, "draw%d.png" % i)
    r = font("draw", face, size, size, "0", text, out, *style, env=env, leaks=True)
    what = "draw %s %s" % (face, " ".join(style))
    if r.returncode != 0:
        check(False, "%s: %r" % (what, r.stderr))
        continue
    if pngcheck:
        check(subprocess.run([pngcheck, "-q", out], capture_output=True).returncode == 0, what + ": pngcheck")
    box = ink_box(out)
    if box is None:
        check(False, what + ": no ink")
        continue
    x1, y1, x2, y2 = box
    # Centred on the canvas: horizontally by the ink width, vertically by the line's ascent and descent.
    check(abs((x1 + x2 + 1) / 2 - 200) <= 6 and abs((y1 + y2 + 1) / 2 - 200) <= 12, "%s: placed at %r" % (what, box))
    check(60 < x2 - x1 < 250 and 20 < y2 - y1 < 60, "%s: ink size %r" % (what, box))

# Rectangle layout: two lines fitted into a 300 x 100 box around the centre.
out = os.path.join(TMP, "fit.png")
r = font("draw", "Default Internal", "100", "300", "1", "Hello\nWorld", out, env=NO_FONTS_ENV)
box = ink_box(out) if r.returncode == 0 else None
check(box is not None and 50 <= box[0] and box[2] <= 350 and 150 <= box[1] and box[3] <= 250 and box[3] - box[1] > 60,
      "rectangle layout: %r" % (box,))
# Nothing to draw is no failure: an empty canvas.
out = os.path.join(TMP, "empty.png")
r = font("draw", "LCD", "100", "0", "1", "12", out, env=NO_FONTS_ENV)
check(r.returncode == 0 and ink_box(out) is None, "zero box: %r" % r.stderr)

shutil.rmtree(TMP, ignore_errors=True)
for f in failures:
    print("FAIL:", f)
print("%d failed" % len(failures) if failures else "PASS")
sys.exit(1 if failures else 0)
