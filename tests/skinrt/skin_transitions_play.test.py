#!/usr/bin/env python3
"""Screen switches with each transition effect, played through qvtool skin play on a set clock and checked
pixel by pixel: two plain-colour screens in a skin set built with zipfile, a hot key that switches from
the first to the second, frames at fixed times of the 500 ms transition."""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quorvi"))
from png_rgba import decode_png_rgba  # noqa: E402

QVTOOL = os.environ["QVTOOL"]
TMP = tempfile.mkdtemp(prefix="qvskinfx.", dir=os.environ.get("TMPDIR"))
failures = []
W, H = 200, 100
RED, BLUE, BLACK = (200, 0, 0, 255), (0, 0, 100, 255), (0, 0, 0, 255)
T0 = 100000  # the clock when the switch is made; the transition starts on the next frame


def check(ok, what):
    if not ok:
        failures.append(what)


def board(rgb):
    """A plain-XML dashboard that only fills its background with the colour."""
    r, g, b = rgb
    return (f'<?xml version="1.0"?><kvt_ymbra_tree><kvt_ymbraboard major_version="1" minor_version="0" '
            f'open_password="" edit_password=""><ymbraboard_object><ymbra_object>'
            f"<ymbra_object_type>1</ymbra_object_type><ymbra_object_properties><visible>yes</visible>"
            f"<background_color><red>{r}</red><green>{g}</green><blue>{b}</blue><alpha>255</alpha>"
            f"</background_color><maintain_aspect_ratio>no</maintain_aspect_ratio></ymbra_object_properties>"
            f"<ymbra_object_children /></ymbra_object></ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>")


def skin_set(name, effect):
    """Screens First (red) and Second (blue); Right on First switches to Second with the effect."""
    crlf = lambda lines: "\r\n".join(lines).encode() + b"\r\n"  # noqa: E731
    path = os.path.join(TMP, name + ".qvxs")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("brantovelis.ini", crlf([
            "[Brantovelis]", "SkinSetName=fx", "Screen=First", "Screen=Second", "MainScreen=First", "",
            "[First]", "IniFile=First.ini", "DashboardFile=First.qvx", "",
            "[Second]", "IniFile=Second.ini", "DashboardFile=Second.qvx"]))
        effect_line = [] if effect is None else [f"TransitionEffect={effect}"]
        z.writestr("First.ini", crlf([
            "[Screen]", "ScreenId=First", "Object=Go", "",
            "[Go]", "ObjectId=go", "ObjectType=None", "HotKey=Right", "ObjectAction=SwitchScreen",
            "ActionTarget=Second"] + effect_line))
        z.writestr("Second.ini", crlf(["[Screen]", "ScreenId=Second"]))
        z.writestr("First.qvx", board(RED[:3]))
        z.writestr("Second.qvx", board(BLUE[:3]))
    return path


def play(skin, lines):
    """Runs the script; returns (stdout lines, {frame name: rows})."""
    script = os.path.join(TMP, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    p = subprocess.run([QVTOOL, "skin", "play", skin, str(W), str(H), script], capture_output=True, text=True,
                       timeout=300)
    check(p.returncode == 0 and "Sanitizer" not in p.stderr and "runtime error" not in p.stderr,
          f"play {os.path.basename(skin)}: exit {p.returncode} {p.stderr[-400:]!r}")
    frames = {}
    for line in lines:
        if line.startswith("frame "):
            png = line.split(" ", 1)[1]
            if os.path.exists(png):
                w, h, rows = decode_png_rgba(open(png, "rb").read())
                check((w, h) == (W, H), f"{png}: size {w} x {h}")
                frames[os.path.basename(png)] = rows
                os.remove(png)
    return p.stdout.splitlines(), frames


def switch_script(times):
    """A frame of the first screen, the hot key, then one frame at each time after the switch (the
    first of them takes the pictures and starts the effect), the state after each frame."""
    lines = [f"clock {T0}", "frame " + os.path.join(TMP, "before.png"), "state", "key Right", "state"]
    for t in times:
        lines += [f"clock {T0 + t}", "frame " + os.path.join(TMP, f"t{t}.png"), "state"]
    return lines + ["current", "errors"]


def near(got, want, tolerance=1):
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


def mix(colour, black_alpha):
    """The colour under black of that alpha."""
    return tuple(round(c * (1 - black_alpha)) for c in colour[:3]) + (255,)


P_HALF = math.sin(math.radians(45))  # eased progress at 250 ms of 500

# Slides at half time: the boundary between the pictures lies at the truncated offset.
slides = {
    "SlideLeft": lambda x, y: BLUE if x >= 58 else RED,    # from at trunc(-141.42), to at trunc(58.58)
    "slideright": lambda x, y: RED if x >= 141 else BLUE,  # from at 141, to at 141 - 200
    "SlideUp": lambda x, y: BLUE if y >= 29 else RED,      # from at trunc(-70.71), to at trunc(29.29)
    "SLIDEDOWN": lambda x, y: RED if y >= 71 else BLUE,    # from at 70, to at trunc(-29.29), drawn over it
}
for effect, expected in slides.items():
    out, frames = play(skin_set(effect, effect), switch_script([0, 250, 499, 500, 501]))
    check(out[:2] == ["1", "2"], f"{effect}: states before and after the key {out[:2]}")
    check(out[2:] == ["2", "2", "2", "1", "1", "Second", "end"], f"{effect}: output {out}")
    rows = frames.get("before.png")
    check(rows is not None and rows[50][100] == RED, f"{effect}: the first screen before the switch")
    rows = frames.get("t0.png")
    check(rows is not None and all(rows[y][x] == RED for x, y in ((0, 0), (199, 99), (100, 50))),
          f"{effect}: the first frame shows the first screen")
    rows = frames.get("t250.png")
    if rows:
        bad = [(x, y) for y in range(H) for x in range(W) if rows[y][x] != expected(x, y)]
        check(not bad, f"{effect} at 250 ms: {len(bad)} pixels differ, first {bad[:3]} "
                       f"{[rows[y][x] for x, y in bad[:3]]}")
    else:
        check(False, f"{effect}: no frame at 250 ms")
    rows = frames.get("t500.png")
    check(rows is not None and rows[50][100] == BLUE and rows[0][0] == BLUE,
          f"{effect}: the last transition frame shows the second screen")

# Fades at half time over the opaque black frame.
fades = {
    "CrossFade": tuple(round(c) for c in (200 * (1 - P_HALF) * (1 - P_HALF), 0, 100 * P_HALF)) + (255,),
    "SwapFade": mix(BLUE, 1 - (P_HALF - 0.5) * 2),  # past 0.5: the second picture under thinning black
    "FadeOut": mix(RED, P_HALF),
    "fadein": mix(BLUE, 1 - P_HALF),
}
for effect, want in fades.items():
    out, frames = play(skin_set(effect, effect), switch_script([0, 250, 500, 501]))
    check(out == ["1", "2", "2", "2", "1", "1", "Second", "end"], f"{effect}: output {out}")
    rows = frames.get("t250.png")
    check(rows is not None and all(near(rows[y][x], want) for x, y in ((0, 0), (100, 50), (199, 99))),
          f"{effect} at 250 ms: {rows and rows[50][100]}, want {want}")
    rows = frames.get("t501.png")
    check(rows is not None and rows[50][100] == BLUE, f"{effect}: the second screen after the transition")
# FadeOut ends in black; the new screen shows once the transition is over.
out, frames = play(skin_set("fadeout-end", "FadeOut"), switch_script([0, 500, 501]))
check(frames.get("t500.png", [[None] * W] * H)[50][100] == BLACK, "FadeOut: black on its last frame")
# SwapFade is black when the eased progress reaches 0.5, a third of the way (about 167 ms).
out, frames = play(skin_set("swap-third", "SwapFade"), switch_script([0, 167]))
rows = frames.get("t167.png")
check(rows is not None and all(near(rows[y][x], BLACK, 2) for x, y in ((0, 0), (100, 50), (199, 99))),
      f"SwapFade at a third: {rows and rows[50][100]}")

# Shutters. At the start the round window (radii 0.66 W, 0.66 H) leaves the corners black; the square one
# shows the whole first screen. At a third the window has closed; at 250 ms it has opened on the second
# screen again to d = d0 x 0.4142.
for effect in ("RoundShutter", "SquareShutter"):
    out, frames = play(skin_set(effect, effect), switch_script([0, 167, 250, 500, 501]))
    check(out == ["1", "2", "2", "2", "2", "1", "1", "Second", "end"], f"{effect}: output {out}")
    rows = frames.get("t0.png")
    if rows:
        corner = BLACK if effect == "RoundShutter" else RED
        check(rows[0][0] == corner and rows[99][199] == corner and rows[50][100] == RED and rows[50][1] == RED,
              f"{effect} at the start: corner {rows[0][0]}, centre {rows[50][100]}")
    rows = frames.get("t167.png")
    if rows:
        lit = [(x, y) for y in range(H) for x in range(W) if rows[y][x] != BLACK]
        # The window is a fraction of a pixel wide: at most the pixels around the centre show through.
        check(all(abs(x - 99.5) <= 1.5 and abs(y - 49.5) <= 1.5 for x, y in lit), f"{effect} at a third: lit {lit[:5]}")
    rows = frames.get("t250.png")
    if rows:
        if effect == "RoundShutter":  # radii 54.7 x 27.3 px
            inside, outside = ((100, 50), (50, 50), (148, 50), (100, 26), (100, 74)), ((40, 50), (160, 50),
                                                                                       (100, 20), (0, 0))
        else:  # from (58.6, 29.3) to (141.4, 70.7)
            inside, outside = ((100, 50), (60, 31), (140, 69)), ((56, 50), (143, 50), (100, 27), (100, 72))
        check(all(rows[y][x] == BLUE for x, y in inside), f"{effect} at 250 ms: window {[rows[y][x] for x, y in inside]}")
        check(all(rows[y][x] == BLACK for x, y in outside), f"{effect} at 250 ms: outside {[rows[y][x] for x, y in outside]}")
    rows = frames.get("t500.png")
    if rows and effect == "RoundShutter":
        check(rows[0][0] == BLACK and rows[50][100] == BLUE, "RoundShutter: corners black until the end")
    rows = frames.get("t501.png")
    check(rows is not None and rows[0][0] == BLUE, f"{effect}: the whole second screen after the transition")

# None: the one frame of the switch already shows the second screen whole, and the transition is over at
# once.
out, frames = play(skin_set("none", "none"), switch_script([0, 1]))
check(out == ["1", "2", "1", "1", "Second", "end"], f"None: output {out}")
for name in ("t0.png", "t1.png"):
    rows = frames.get(name)
    check(rows is not None and all(rows[y][x] == BLUE for x, y in ((0, 0), (100, 50), (199, 99))),
          f"None: the second screen on {name}")

# A missing or unknown name: the switch happens at once, the error screen shows the message.
for effect, message in ((None, "Unknown animation type: "), ("Wobble", "Unknown animation type: Wobble")):
    out, frames = play(skin_set(f"unknown-{effect}", effect), switch_script([0]))
    check(out[:2] == ["1", "3"], f"{effect}: states {out[:2]}")
    check(out[-3:] == ["Second", message, "end"], f"{effect}: output {out}")

# The clock drives the transition, not the frame count: many frames at one time stay at that time, and a
# clock far past the end finishes it on the next frame.
lines = [f"clock {T0}", "key Right"] + [f"frame {os.path.join(TMP, 'same.png')}", "state"] * 5
lines += [f"clock {T0 + 1000000}", f"frame {os.path.join(TMP, 'late.png')}", "state"]
out, frames = play(skin_set("frames", "SlideLeft"), lines)
check(out == ["2"] * 5 + ["1"], f"frame count does not advance the transition: {out}")

shutil.rmtree(TMP, ignore_errors=True)
if failures:
    print("\n".join(failures[:40]))
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("ok")
