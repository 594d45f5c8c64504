#!/usr/bin/env python3
"""qvtool shots: the screenshots of the upload, their names, order, sizes, gauge values and PNG validity."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import publish_util as u  # noqa: E402

u.need_display()
work = tempfile.mkdtemp(prefix="qvshots.")


def shots(name, skinset_args, size, tick=None):
    path = u.make_skinset(os.path.join(work, name + ".qvxs"), work, **skinset_args)
    out = os.path.join(work, name + "_out")
    os.mkdir(out)
    args = ["shots", path, "--size", size, "--outdir", out]
    if tick is not None:
        args += ["--tick", tick]
    rc, stdout, stderr = u.run(args)
    lines = stdout.splitlines()
    gauges = [int(l.split()[1]) for l in lines if l.startswith("gauge ")]
    files = [l[5:] for l in lines if l.startswith("file ")]
    boxes = [l[4:] for l in lines if l.startswith("box ")]
    return rc, gauges, files, boxes, out, stderr


def sizes(out, files):
    result = []
    for f in files:
        with open(os.path.join(out, f), "rb") as fh:
            info = u.png_info(fh.read())
        result.append((info["width"], info["height"], info["ctype"]))
    return result


SCREENS = [("Main", {"object": 102}), ("A", {}), ("H", {"hidden": True}), ("D", {"disabled": True}), ("B", {})]

# Default ticks: hidden unticked, disabled not listed; list entries Main, A, H, B -> n = 4.
rc, gauges, files, boxes, out, err = shots("default", {"screens": SCREENS}, "800x600")
u.check(rc == 0, "shots exits 0: " + err)
u.check(files == ["Main preview.png", "Main.png", "A.png", "B.png"], "default order and names: %r" % files)
u.check(gauges == [0, 16, 33, 50, 66, 83], "gauges for 4 entries: %r" % gauges)
u.check(sorted(os.listdir(out)) == sorted(files), "only the PNGs are written: %r" % os.listdir(out))
u.check(sizes(out, files) == [(100, 56, 6), (800, 450, 6), (800, 450, 6), (800, 450, 6)],
        "sizes at 16:9 within 800x600, RGBA: %r" % sizes(out, files))
png = subprocess.run(["pngcheck"] + [os.path.join(out, f) for f in files], capture_output=True, text=True)
u.check(png.returncode == 0, "pngcheck: " + png.stdout + png.stderr)

# --tick: exactly those ids (case matters), the main screen ticked is not made twice; list order wins.
rc, gauges, files, boxes, out, err = shots("tick", {"screens": SCREENS}, "640x480", tick="B,Main,H,a")
u.check(rc == 0 and files == ["Main preview.png", "Main.png", "H.png", "B.png"], "--tick order: %r %s" % (files, err))
u.check(sizes(out, files)[1][:2] == (640, 360), "640x480 at 16:9: %r" % sizes(out, files))

# An entry that differs from the main screen's id only in case counts as the main screen.
rc, gauges, files, boxes, out, err = shots(
    "case", {"screens": [("Main", {}), ("MAIN", {}), ("B", {})]}, "480x272")
u.check(files == ["Main preview.png", "Main.png", "B.png"], "case-insensitive main: %r" % files)
u.check(gauges == [0, 20, 40, 60, 80], "gauges for 3 entries: %r" % gauges)

# Aspect ratios: 4:3 within 480x272, 3:4 within 320x480, 800:480 within 800x480.
for aspect, size, expected, preview in [(("4", "3"), "480x272", (362, 272), (100, 75)),
                                        (("3", "4"), "320x480", (320, 426), (75, 100)),
                                        (("800", "480"), "800x480", (800, 480), (100, 60))]:
    rc, gauges, files, boxes, out, err = shots("aspect%s" % aspect[0], {"aspect": aspect}, size)
    got = sizes(out, files)
    u.check(rc == 0 and [g[:2] for g in got] == [preview, expected],
            "aspect %s:%s in %s: %r %s" % (aspect[0], aspect[1], size, got, err))

# Every list screen disabled, the main screen named: an empty list gives the gauges 0 and 50.
rc, gauges, files, boxes, out, err = shots(
    "empty", {"screens": [("Main", {"disabled": True})], "main": "Main"}, "800x600")
u.check(gauges == [0, 50] and files == ["Main preview.png", "Main.png"],
        "empty list: %r %r exit %d %s" % (gauges, files, rc, err))

# No main screen: one error box, nothing written, a failure status.
rc, gauges, files, boxes, out, err = shots("nomain", {"screens": [("H", {"hidden": True})]}, "800x600")
u.check(rc != 0 and boxes == ["Error|Error getting main dashboard screen!"] and os.listdir(out) == [],
        "no main screen: rc=%d boxes=%r files=%r" % (rc, boxes, os.listdir(out)))

# A screen id with a quote makes a file name with it (written as the site gets it, see the upload check).
rc, gauges, files, boxes, out, err = shots("quote", {"screens": [("Main", {}), ('Q"x', {})]}, "800x600")
u.check(files == ["Main preview.png", "Main.png", 'Q"x.png'], "quoted id: %r" % files)

shutil.rmtree(work, ignore_errors=True)
u.finish()
