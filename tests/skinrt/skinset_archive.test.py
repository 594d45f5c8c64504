#!/usr/bin/env python3
"""Skin set archives from outside: the default skin set, load errors with their exact texts in order,
hand-edited files (odd section names, BOM, CRLF, UTF-8, key spellings), resaved archives read back by
zipfile and unzip -t with the entry order and CRLF INI files, preview.png sizes through pngcheck, the
aspect-ratio rules, side files byte for byte, and a Save refused half-way."""
import re
import shutil
import struct
import subprocess
import zipfile

from skinfixture import (EMPTY, check, dashboard, errors_of, finish, info, info_dict, ini, path, pixels, qvtool,
                         rect, simple_skin, solid, write_zip)

RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)


def resave(src, name):
    out = path(name)
    p = qvtool("resave", src, out)
    check(p.returncode == 0, f"resave {src}: exit {p.returncode} {p.stderr[-300:]!r}")
    m = re.match(rb"status=(-?\d+)\n$", p.stdout)
    check(m is not None, f"resave {src}: output {p.stdout!r}")
    return (int(m.group(1)) if m else None), out


def unzip_ok(archive, *leave_out):
    if shutil.which("unzip") is None:
        return True
    extra = ["-x", *leave_out] if leave_out else []
    return subprocess.run(["unzip", "-tqq", archive, *extra], capture_output=True).returncode == 0


def png_size(data):
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def pngcheck_ok(data):
    p = path("check.png")
    with open(p, "wb") as f:
        f.write(data)
    if shutil.which("pngcheck") is None:
        return data[:8] == b"\x89PNG\r\n\x1a\n"
    return subprocess.run(["pngcheck", "-q", p], capture_output=True).returncode == 0


# ---- The default skin set ----

default = path("default.qvxs")
p = qvtool("new", default)
check(p.returncode == 0, f"skin new: {p.stderr!r}")
with zipfile.ZipFile(default) as z:
    check(z.namelist() == ["brantovelis.ini", "background.ini", "background.qvx", "foreground.ini", "foreground.qvx",
                           "dashboard1.ini", "dashboard1.qvx", "short_description.txt", "long_description.txt",
                           "tags.txt", "preview.png"], f"default entries {z.namelist()}")
    master = z.read("brantovelis.ini")
    check(b"\n" not in master.replace(b"\r\n", b""), "default master INI: every line ends in CRLF")
    check(re.search(rb"SkinSetName=Unnamed-\d{4}\r\n", master) is not None, f"default name in {master!r}")
    check(z.read("short_description.txt") ==
          b"The short description goes here. It should be around a paragraph in size.", "short description")
    check(z.read("tags.txt") == b"", "tags empty")
    check(pngcheck_ok(z.read("preview.png")) and png_size(z.read("preview.png")) == (100, 56), "default preview")
check(unzip_ok(default), "default passes unzip -t")
d = info_dict(default)
check(d.get("loaded") == "1" and d.get("screen") == ["Dashboard1 disabled=0 hidden=0 noprerender=0 objects=0"] and
      d.get("background") == "BackgroundDashboard" and d.get("foreground") == "ForegroundDashboard" and
      d.get("current") == "Dashboard1" and d.get("main") == "Dashboard1" and d.get("brightness") == "100" and
      d.get("aspect_true") == "16:9" and d.get("aspect_false") == "16:9" and d.get("version") == "1.0" and
      d.get("title") == "Untitled", f"default info {d}")

# ---- Load errors, in order ----

S = [("S1", [], solid(RED)), ("S2", [], solid(GREEN))]
cases = [
    # name, archive entries maker, loaded, errors
    ("no screen lines",
     lambda n: write_zip(n, [("brantovelis.ini", ini("[Brantovelis]", "Title=x"))]),
     "0", ["No dashboard screens loaded."]),
    ("no master entry",
     lambda n: write_zip(n, [("other.ini", b"[Brantovelis]\n")]),
     "0", ["Failed to open main configuration file."]),
    ("main screen names none",
     lambda n: simple_skin(n, [("S1", ["Disabled=Yes"], EMPTY), ("S2", ["Hidden=1"], EMPTY), ("S3", [], EMPTY)],
                           master_extra=["MainScreen=Nope"]),
     "1", ["Main screen not set."]),
    ("second screen without DashboardFile",
     lambda n: write_zip(n, [("brantovelis.ini", ini("[Brantovelis]", "Screen=A", "Screen=B", "[A]", "IniFile=a.ini",
                                                     "DashboardFile=a.qvx", "[B]", "IniFile=b.ini")),
                             ("a.ini", ini("[Screen]", "ScreenId=A")), ("a.qvx", EMPTY)]),
     "0", ["DashboardFile key (in section B) not found in .ini file.", "Failed to load screen from section: B"]),
    ("screen without ScreenId",
     lambda n: write_zip(n, [("brantovelis.ini", ini("[Brantovelis]", "Screen=A", "[A]", "IniFile=a.ini", "DashboardFile=a.qvx")),
                   ("a.ini", ini("[Screen]", "Hidden=1")), ("a.qvx", EMPTY)]),
     "0", ["ScreenId not specified.", "Failed to load screen from section: A"]),
    ("empty ScreenId",
     lambda n: write_zip(n, [("brantovelis.ini", ini("[Brantovelis]", "Screen=A", "[A]", "IniFile=a.ini",
                                                     "DashboardFile=a.qvx")),
                             ("a.ini", ini("[Screen]", "ScreenId=")), ("a.qvx", EMPTY)]),
     "0", ["ScreenId not specified.", "Failed to load screen from section: A"]),
    ("object without ObjectId",
     lambda n: simple_skin(n, [("S1", ["Object=B", "", "[B]", "ObjectType=Button"], EMPTY)]),
     "0", ["ObjectId not specified in section: B.\nScreen: S1", "Failed to load screen from section: S1"]),
    ("object type absent, object missing",
     lambda n: simple_skin(n, [("S1", ["Object=B", "Object=C", "", "[B]", "ObjectId=box", "", "[C]",
                                       "ObjectId=nothing", "ObjectType=button"],
                                dashboard(rect(50, 50, 10, 10, RED, "BOX")))]),
     "1", ["Unknown object type.\nScreen: S1 Object: box",
           "Object does not exist in dashboard.\nScreen: S1 Object: nothing"]),
    ("missing dashboard entry",
     lambda n: write_zip(n, [("brantovelis.ini", ini("[Brantovelis]", "Screen=A", "[A]", "IniFile=a.ini",
                                                     "DashboardFile=a.qvx")),
                             ("a.ini", ini("[Screen]", "ScreenId=A"))]),
     "0", ["Error opening file a.qvx.", "Failed to load screen from section: A"]),
    ("broken dashboard",
     lambda n: simple_skin(n, [("S1", [], b"not a dashboard at all")]),
     "0", ["Error loading dashboard file.", "Failed to load screen from section: S1"]),
    ("password-protected dashboard (the prompt answers cancel)",
     lambda n: simple_skin(n, [("S1", [], EMPTY.replace(b'open_password=""', b'open_password="a"'))]),
     "0", ["Error loading dashboard file.", "Failed to load screen from section: S1"]),
    ("background fails",
     lambda n: simple_skin(n, S, background=("BG", [], b"<broken"), foreground=None),
     "0", ["Error loading dashboard file.", "Failed to load background screen from section: BG"]),
    ("foreground section missing keys",
     lambda n: write_zip(n, [("brantovelis.ini", ini("[Brantovelis]", "Screen=A", "Foreground=F", "[A]",
                                                     "IniFile=a.ini", "DashboardFile=a.qvx"))]),
     "0", ["IniFile key (in section F) not found in .ini file.", "Failed to load foreground screen from section: F"]),
    ("empty Background= and Foreground=",
     lambda n: simple_skin(n, S, master_extra=["Background=", "Foreground=  "]),
     "1", []),
]
for name, make, loaded, errors in cases:
    archive = make(re.sub(r"\W", "_", name) + ".qvxs")
    d = info_dict(archive)
    got = [e.replace("\\n", "\n") for e in errors_of(archive)]
    check(d.get("loaded") == loaded and got == errors, f"{name}: loaded={d.get('loaded')} errors={got}")

d = info_dict(path("main_screen_names_none.qvxs"))
check(d["current"] == "S3" and d["main"] == "S3", f"main screen not set: first enabled visible current {d}")
d = info_dict(path("second_screen_without_DashboardFile.qvxs"))
check(d.get("screen") == ["A disabled=0 hidden=0 noprerender=0 objects=0"], f"first screen stays {d}")
d = info_dict(path("empty_Background__and_Foreground_.qvxs"))
check(d["background"] == "-" and d["foreground"] == "-", f"empty Background=/Foreground= {d}")

# Without MainScreen the first Screen line's screen is current even when disabled and hidden.
a = simple_skin("first_disabled.qvxs", [("S1", ["Disabled=TRUE", "Hidden=yes"], EMPTY), ("S2", [], EMPTY)])
d = info_dict(a)
check(d["current"] == "S1" and d["main"] == "S2" and
      d["screen"][0] == "S1 disabled=1 hidden=1 noprerender=0 objects=0", f"first disabled current {d}")

# ---- Hand-edited files: odd section names, BOM, CRLF, UTF-8, key spellings ----

master = ini("; made by hand", "[brantovelis]", "skinsetname = Hand Made", "TITLE=Überschrift ✓",
             "screen=Erste Seite", "SCREEN=zweite", "mainscreen=écran-2", "Brightness = 55% ; dim",
             "background=Hinter Grund", "", "[Erste Seite]", "IniFile=one.ini", "DashboardFile=one.qvx",
             "[ZWEITE]", "inifile = two.ini", "dashboardfile=two.qvx", "[hinter grund]", "IniFile=bg.ini",
             "DashboardFile=bg.qvx", "[Other]", "Kept=yes", crlf=True, bom=True)
hand = write_zip("hand.qvxs", [
    ("brantovelis.ini", master),
    ("one.ini", ini("[screen]", "screenid=Écran-1", "object=Knopf A", "[Knopf A]", "objectid=box",
                    "objecttype=BUTTON", "HotKey=ctrl+shift+x", crlf=True, bom=True)),
    ("one.qvx", dashboard(rect(50, 50, 20, 20, RED, "box"))),
    ("two.ini", ini("[Screen]", "ScreenId=écran-2", "DisablePrerendering=1")),
    ("two.qvx", EMPTY),
    ("bg.ini", ini("[Screen]", "ScreenId=Fond")),
    ("bg.qvx", solid(BLUE)),
    ("short_description.txt", b"\xef\xbb\xbfKurz\r\nBeschreibung \xe2\x9c\x93\r\n"),
    ("long_description.txt", b"line1\rline2\x00tail"),
])
expected = {"loaded": "1", "screen": ["Écran-1 disabled=0 hidden=0 noprerender=0 objects=1",
                                      "écran-2 disabled=0 hidden=0 noprerender=1 objects=0"],
            "background": "Fond", "foreground": "-", "current": "écran-2", "main": "écran-2", "brightness": "55",
            "aspect_true": "16:9", "aspect_false": "16:9", "name": "Hand Made", "version": "",
            "title": "Überschrift ✓"}
d = info_dict(hand)
check(d == expected, f"hand-made info {d}")
status, hand2 = resave(hand, "hand2.qvxs")
check(status == 0, f"hand-made resave status {status}")
check(info_dict(hand2) == expected, f"hand-made resaved info {info_dict(hand2)}")
check(unzip_ok(hand2), "hand-made resave passes unzip -t")
with zipfile.ZipFile(hand2) as z:
    check(z.namelist() == ["brantovelis.ini", "bg.ini", "bg.qvx", "one.ini", "one.qvx", "two.ini", "two.qvx",
                           "short_description.txt", "long_description.txt", "tags.txt", "preview.png"],
          f"resave entry order {z.namelist()}")
    for name in ("brantovelis.ini", "one.ini", "two.ini", "bg.ini"):
        data = z.read(name)
        check(data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""), f"{name} written with CRLF")
    m = z.read("brantovelis.ini").decode("utf-8")
    check("[Erste Seite]" in m and "[ZWEITE]" in m and "[Other]" in m and "Kept=yes" in m and
          "screen=Erste Seite" in m and "SCREEN=zweite" in m, f"sections and lines kept as read: {m!r}")
    check(z.read("short_description.txt") == b"\xef\xbb\xbfKurz\r\nBeschreibung \xe2\x9c\x93\r\n",
          "short description bytes unchanged")
    check(z.read("long_description.txt") == b"line1\rline2\x00tail", "long description bytes unchanged")
    check(z.read("tags.txt") == b"", "absent tags written empty")
    prev = z.read("preview.png")
    check(pngcheck_ok(prev) and png_size(prev) == (100, 56), f"preview {png_size(prev)}")

# ---- Side files whose bytes do not read back ----

def patch_headers(src, name, entry, crc=None, flags=None, size=None):
    """Copies the archive with the entry's check sum, flag bits and/or uncompressed size replaced in both
    headers."""
    data = bytearray(open(src, "rb").read())
    target = entry.encode()
    for sig, name_at, flags_at, crc_at, size_at, head in ((b"PK\x03\x04", 26, 6, 14, 22, 30),
                                                          (b"PK\x01\x02", 28, 8, 16, 24, 46)):
        pos = 0
        while (pos := data.find(sig, pos)) >= 0:
            n = struct.unpack_from("<H", data, pos + name_at)[0]
            if data[pos + head:pos + head + n] == target:
                for value, at, fmt in ((crc, crc_at, "<I"), (flags, flags_at, "<H"), (size, size_at, "<I")):
                    if value is not None:
                        struct.pack_into(fmt, data, pos + at, value)
            pos += 4
    out = path(name)
    open(out, "wb").write(bytes(data))
    return out


def stored_form(archive, entry):
    """(method, check sum, uncompressed size, flag bits that tell how to decode, stored bytes) of an entry,
    read past zipfile's checks; the local header must say the same as the central directory."""
    with zipfile.ZipFile(archive) as z:
        zi = z.getinfo(entry)
    data = open(archive, "rb").read()
    flags, method, _, _, crc, _, size, n, extra = struct.unpack_from("<HHHHIIIHH", data, zi.header_offset + 6)
    check((flags & 0x36, method, crc, size) == (zi.flag_bits & 0x36, zi.compress_type, zi.CRC, zi.file_size),
          f"{archive} {entry}: local header {(flags, method, crc, size)} against the central directory")
    start = zi.header_offset + 30 + n + extra
    return zi.compress_type, zi.CRC, zi.file_size, zi.flag_bits & 0x36, data[start:start + zi.compress_size]


# A damaged side file of every method is written back as it was stored (method, check sum, sizes, the flag
# bits a reader decodes with, bytes): the next load reports it again, every other entry reads back. The LZMA
# entry's end-of-stream bit (0x0002) is what its readers need.
side_text = "Beschreibung ✓ ".encode("utf-8") * 40
side_cases = [
    ("deflated, failed check sum", zipfile.ZIP_DEFLATED, dict(crc=0x12345678)),
    ("stored, failed check sum", zipfile.ZIP_STORED, dict(crc=0x12345678)),
    ("stored, declared size too long", zipfile.ZIP_STORED, dict(size=len(side_text) + 7)),
    ("bzip2, failed check sum", zipfile.ZIP_BZIP2, dict(crc=0x12345678)),
    ("LZMA, failed check sum", zipfile.ZIP_LZMA, dict(crc=0x12345678)),
]


def side_archive(name, method):
    out = path(name)
    with zipfile.ZipFile(out, "w") as z:
        z.writestr("brantovelis.ini", ini("[Brantovelis]", "Screen=S1", "[S1]", "IniFile=S1.ini",
                                          "DashboardFile=S1.qvx"), zipfile.ZIP_DEFLATED)
        z.writestr("S1.ini", ini("[Screen]", "ScreenId=S1"), zipfile.ZIP_DEFLATED)
        z.writestr("S1.qvx", solid(RED), zipfile.ZIP_DEFLATED)
        z.writestr("short_description.txt", b"kurz", zipfile.ZIP_DEFLATED)
        z.writestr("long_description.txt", side_text, method)
    return out


for what, method, damage in side_cases:
    bad = patch_headers(side_archive("side_good.qvxs", method), "side_bad.qvxs", "long_description.txt", **damage)
    d = info_dict(bad)
    check(d.get("loaded") == "1" and d.get("error") == ["Error opening file long_description.txt."] and
          "unsavable" not in d, f"{what}: a load error, the set still loads and can be saved: {d}")
    status, out = resave(bad, "side_bad2.qvxs")
    check(status == 0, f"{what}: resave status {status}")
    with zipfile.ZipFile(out) as z:
        check(z.read("short_description.txt") == b"kurz", "the readable side file is written as read")
        check(z.read("tags.txt") == b"", "the missing side file is written empty")
    was, now = stored_form(bad, "long_description.txt"), stored_form(out, "long_description.txt")
    check(now == was, f"{what}: kept as stored: {now[:4]} vs {was[:4]}")
    check(method != zipfile.ZIP_LZMA or now[3] == 0x02, f"{what}: end-of-stream bit {now[3]:#x}")
    check(errors_of(out) == ["Error opening file long_description.txt."], f"{what}: still reported: {errors_of(out)}")
    check(unzip_ok(out, "long_description.txt"), f"{what}: every other entry passes unzip -t")

# An entry that cannot even be copied as stored (marked encrypted) is named, and the save refuses before
# writing anything.
enc = patch_headers(side_archive("side_good.qvxs", zipfile.ZIP_DEFLATED), "side_enc.qvxs", "short_description.txt",
                    flags=1)
d = info_dict(enc)
check(d.get("error") == ["Error opening file short_description.txt."] and d.get("unsavable") == "short_description.txt",
      f"encrypted side file: {d}")
status, out = resave(enc, "side_enc2.qvxs")
with zipfile.ZipFile(out) as z:
    check(status == 6 and z.namelist() == [], f"save refused with 6, nothing written: {status} {z.namelist()}")

# ---- Brightness and aspect ratios ----

for value, expect in (("100%", "100"), (None, "100"), ("abc", "0"), ("20", "20"), ("150", "150")):
    extra = [f"Brightness={value}"] if value is not None else []
    d = info_dict(simple_skin("bright.qvxs", [("S1", [], EMPTY)], master_extra=extra))
    check(d["brightness"] == expect, f"Brightness={value}: {d['brightness']}")

aspect_cases = [
    # keys, aspect_true, aspect_false, preview size, image size within 800 x 600
    (["DesiredAspectRatioX=4", "DesiredAspectRatioY=3"], "4:3", "4:3", (100, 75), (800, 600)),
    (["DesiredAspectRatioX=4"], "4:9", "16:9", (100, 56), (800, 450)),
    (["DesiredAspectRatioY=3"], "16:3", "16:9", (100, 56), (800, 450)),
    (["DesiredAspectRatioX=9", "DesiredAspectRatioY=16"], "9:16", "9:16", (56, 100), (337, 600)),
    # Absurd ratios size pictures as 16:9.
    (["DesiredAspectRatioX=1e308", "DesiredAspectRatioY=1e-308"], "1e+308:1e-308", "1e+308:1e-308", (100, 56),
     (800, 450)),
    (["DesiredAspectRatioX=-4", "DesiredAspectRatioY=3"], "-4:3", "-4:3", (100, 56), (800, 450)),
    (["DesiredAspectRatioX=nan", "DesiredAspectRatioY=3"], None, None, (100, 56), (800, 450)),
    (["DesiredAspectRatioX=inf", "DesiredAspectRatioY=inf"], None, None, (100, 56), (800, 450)),
    (["DesiredAspectRatioX=1e-300", "DesiredAspectRatioY=1e300"], None, None, (100, 56), (800, 450)),
    (["DesiredAspectRatioX=1000000", "DesiredAspectRatioY=1"], "1e+06:1", "1e+06:1", (100, 1), (800, 1)),
]
for keys, at, af, prev_size, image_size in aspect_cases:
    a = simple_skin("aspect.qvxs", [("S1", [], solid(RED))], master_extra=keys)
    d = info_dict(a)
    check(at is None or (d["aspect_true"] == at and d["aspect_false"] == af), f"{keys}: {d['aspect_true']} {d['aspect_false']}")
    status, out = resave(a, "aspect2.qvxs")
    with zipfile.ZipFile(out) as z:
        prev = z.read("preview.png")
    check(status == 0 and pngcheck_ok(prev) and png_size(prev) == prev_size, f"{keys}: preview {png_size(prev)}")
    img = path("aspect.png")
    p = qvtool("image", a, "S1", 800, 600, img)
    check(p.returncode == 0 and pixels(img)[:2] == image_size, f"{keys}: image {p.returncode} {p.stderr!r}")

# ---- Images of special screens, layering, transparency ----

a = simple_skin("layers.qvxs", [("S1", [], dashboard(rect(25, 50, 50, 100, RED), background=(0, 0, 0, 0)))],
                background=("BG", ["Disabled=1"], solid(BLUE)), foreground=("FG", [], dashboard(rect(50, 10, 100, 20, GREEN))))
img = path("layers.png")
check(qvtool("image", a, "s1", 160, 90, img).returncode == 0, "image of a list screen by id, any case")
w, h, rows = pixels(img)
check((w, h) == (160, 90) and rows[50][20] == (255, 0, 0, 255) and rows[5][120] == (0, 255, 0, 255) and
      all(px[:3] != (0, 0, 255) for row in rows for px in row), "screen and foreground drawn, disabled background not")
check(qvtool("image", a, "-background", 160, 90, img).returncode == 0 and pixels(img)[2][45][80] == (0, 0, 255, 255),
      "image of the disabled background screen")
check(qvtool("image", a, "BG", 160, 90, img).returncode != 0, "the background is no list screen")

# ---- Save: preview fallback, refusal half-way ----

a = simple_skin("all_hidden.qvxs", [("S1", ["Hidden=1"], solid(RED)), ("S2", ["Disabled=1"], solid(GREEN))])
check(info_dict(a)["main"] == "-", "no main screen when every list screen is hidden or disabled")
status, out = resave(a, "all_hidden2.qvxs")
with zipfile.ZipFile(out) as z:
    data = z.read("preview.png")
p2 = path("fallback.png")
open(p2, "wb").write(data)
check(status == 0 and pixels(p2)[2][28][50][:3] == (255, 0, 0), "preview from the first list screen")

shared = write_zip("shared.qvxs", [
    ("brantovelis.ini", ini("[Brantovelis]", "Screen=A", "Screen=B", "[A]", "IniFile=same.ini", "DashboardFile=a.qvx",
                            "[B]", "IniFile=same.ini", "DashboardFile=b.qvx")),
    ("same.ini", ini("[Screen]", "ScreenId=X")), ("a.qvx", EMPTY), ("b.qvx", EMPTY)])
status, out = resave(shared, "shared2.qvxs")
check(status == 15, f"second entry of one name refused with 15: {status}")
with zipfile.ZipFile(out) as z:
    check(z.namelist() == ["brantovelis.ini", "same.ini", "a.qvx"], f"entries before the refusal: {z.namelist()}")
check(unzip_ok(out), "half-written archive is a valid zip")

status, out = resave(path("no_screen_lines.qvxs"), "notloaded.qvxs")
check(status == 1, f"a skin set that did not load saves with 1: {status}")

finish()
