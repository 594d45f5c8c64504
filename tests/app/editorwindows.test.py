#!/usr/bin/env python3
"""The layout editor (`qvtool editor`) under its own X server and window manager, driven with real
input (xdotool): the tool windows stay above the editor frame after clicks on the canvas and after a
point pick started from the property grid; the menu keys work while the canvas has the focus; the
property grid's label column fits its labels from the first showing on. The stacking order is the
window manager's (_NET_CLIENT_LIST_STACKING, bottom first)."""
import functools
import os
import shutil
import subprocess
import sys
import tempfile

import xsession as xs
from xsession import check, failures

if not shutil.which("Xvfb") or not shutil.which("xdotool") or not shutil.which("openbox") or not shutil.which("xprop"):
    print("SKIP: Xvfb, xdotool, xprop or openbox missing")
    sys.exit(0)

QVTOOL = os.environ["QVTOOL"]
tmp = tempfile.mkdtemp(prefix="qveditorwm.", dir=os.environ.get("TMPDIR"))
procs = []
TOOLS = ["Dashboard Object View", "Dashboard Object Properties", "XY Pos", "Needle Tester"]


xserver, DISPLAY = xs.start_x("1920x1080x24")
procs.append(xserver)
ENV = xs.gui_env(DISPLAY, tmp, "detect_leaks=0")
procs.append(xs.start_openbox(ENV))


xdo = functools.partial(xs.xdo, ENV)
visible = functools.partial(xs.visible, ENV)
pointer_to = functools.partial(xs.pointer_to, ENV)


def wait_for(condition, timeout=30.0):
    return bool(xs.wait_until(condition, timeout))


def stacking():
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=ENV, capture_output=True,
                         text=True).stdout
    return [int(w, 16) for w in out.partition("#")[2].replace(",", " ").split()]


def tools_above_frame(what, names=TOOLS):
    """Every shown tool window of names is above the editor frame in the window manager's stacking."""
    frame = visible("Quorvi Editor")
    shown = {n: visible(n) for n in names}
    missing = [n for n, w in shown.items() if w is None]

    def ordered():
        order = stacking()
        return frame in order and all(w in order and order.index(w) > order.index(frame) for w in shown.values()
                                      if w is not None)
    # The window manager restacks asynchronously: wait for the order.
    ok = wait_for(ordered, 10)
    return check(ok and not missing, f"{what}: tool windows {missing} not shown or below the frame "
                                     f"(stacking {[xdo('getwindowname', w) for w in stacking()]})")


def Editor():
    ed = xs.LineClient([QVTOOL, "editor"], ENV)
    procs.append(ed.proc)
    return ed



def click(x, y, ed=None):
    """A click at a screen point; with the editor's client, returns once the editor has handled it."""
    pointer_to(x, y)
    xdo("click", "1")
    if ed:
        ed.ask("sync")


def keys_to(ed, *keys):
    """Key strokes, each handled by the editor before the next is sent (a menu opened by Alt+V is open
    when D comes)."""
    for key in keys:
        xdo("key", key)
        ed.ask("sync")


def free_canvas_points(ed):
    """Points of the canvas (screen coordinates) that no tool window covers."""
    ox, oy = map(int, ed.ask("canvas")[0].split()[1:3])
    covered = []
    for name in TOOLS:
        w = visible(name)
        if w:
            g = dict(line.strip().split(": ", 1) for line in xdo("getwindowgeometry", w).splitlines()[1:3])
            x, y = map(int, g["Position"].split()[0].split(","))
            cw, ch = map(int, g["Geometry"].split("x"))
            covered.append((x - 20, y - 40, x + cw + 20, y + ch + 20))
    points = []
    for y in range(oy + 100, oy + 900, 150):
        for x in range(ox + 200, ox + 1700, 250):
            if not any(a <= x <= c and b <= y <= d for a, b, c, d in covered):
                points.append((x, y))
    return points


def dismiss(title):
    """Escape closes the window of that title."""
    window = wait_for(lambda: visible(title) is not None, 10) and visible(title)
    if not check(window, f"{title!r} did not appear"):
        return
    wait_for(lambda: xdo("getactivewindow") == str(window))
    xdo("key", "Escape")
    check(wait_for(lambda: visible(title) is None, 10), f"{title!r} did not close on Escape")


def run_checks():
    ed = Editor()
    check(wait_for(lambda: visible("Quorvi Editor - \\[New File\\]") and all(visible(n) for n in TOOLS), 20),
          "the editor and its four tool windows did not appear")
    ed.ask("sync")
    tools_above_frame("at start")

    # The first fill of the grid (before its window was shown) fits the labels as later fills do.
    first = ed.ask("splitter")
    ed.ask("select 1")
    ed.ask("select 0")
    check(ed.ask("splitter") == first, f"label column at start {first}, after a new fill {ed.ask('splitter')}")

    points = free_canvas_points(ed)
    if not check(len(points) >= 2, f"no free canvas points: {points}"):
        return
    for x, y in points[:3]:
        click(x, y, ed)
        tools_above_frame(f"after a click on the canvas at {x},{y}")
    check(wait_for(lambda: ed.ask("focus") == ["canvas"]), f"a click focuses the canvas: {ed.ask('focus')}")

    # The menu keys while the canvas has the focus.
    canvas = points[0]
    for keys, opens in ((["ctrl+o"], "Load Dashboard Layout"), (["alt+f", "o"], "Load Dashboard Layout"),
                        (["ctrl+s"], "Save Dashboard Layout")):
        click(*canvas, ed)
        check(wait_for(lambda: ed.ask("focus") == ["canvas"]), f"canvas focused before {keys}")
        keys_to(ed, *keys)
        dismiss(opens)
    click(*canvas, ed)
    keys_to(ed, "alt+v", "d")
    check(wait_for(lambda: visible("Dashboard Object View") is None), "Alt+V, D hides the object tree")
    click(*canvas, ed)
    keys_to(ed, "alt+v", "d")
    check(wait_for(lambda: visible("Dashboard Object View") is not None), "Alt+V, D shows the object tree again")
    tools_above_frame("after showing the tree again")

    # A pick from the button of the layer's rotation point in the grid.
    ed.ask("select 1")
    def rotation_cell():
        answer = ed.ask("cell Container_RotationPoint")
        return answer if len(answer) == 1 and len(answer[0].split()) == 4 else None
    cell = wait_for(rotation_cell) and rotation_cell()
    cell = cell or ed.ask("cell Container_RotationPoint")
    if not check(len(cell) == 1 and len(cell[0].split()) == 4, f"cell {cell}"):
        return
    cx, cy, cw, ch = map(int, cell[0].split())
    click(cx + cw // 3, cy + ch // 2, ed)
    click(cx + cw - ch // 2, cy + ch // 2, ed)
    if not check(wait_for(lambda: ed.ask("picking") == ["1"] and visible("Select Point")), "the pick did not start"):
        return
    tools_above_frame("during a pick", ["XY Pos", "Select Point"])
    pointer_to(points[1][0] - 5, points[1][1] - 5)
    ed.ask("sync")
    pointer_to(points[1][0], points[1][1])
    ed.ask("sync")
    tools_above_frame("while the mouse moves during a pick", ["XY Pos", "Select Point"])
    xdo("click", "1")
    check(wait_for(lambda: ed.ask("picking") == ["0"]), "the pick did not end on the click")
    grid = ed.ask("grid")
    check("Container_RotationPoint=50; 50" not in grid, f"the pick changed the rotation point: {grid}")
    tools_above_frame("after a pick")
    click(*points[0], ed)
    tools_above_frame("after a pick and a click on the canvas")

    # Ctrl+N on the changed dashboard asks first; Escape answers Cancel.
    check(wait_for(lambda: ed.ask("focus") == ["canvas"]), "canvas focused before Ctrl+N")
    xdo("key", "ctrl+n")
    dismiss("Save Changes?")
    check(visible("Quorvi Editor - \\[New File \\*\\]") is not None, "Cancel keeps the changed dashboard")

    # The editor goes without questions when its driver does.
    ed.proc.stdin.close()
    try:
        ed.proc.wait(timeout=120)
    except subprocess.TimeoutExpired:
        check(False, "the editor did not end with its driver")
        ed.proc.kill()
        ed.proc.wait()


try:
    run_checks()
except Exception as e:  # noqa: BLE001 - any failure of the driver is a failed check
    failures.append(f"driver: {e!r}")
finally:
    xs.stop(procs)
    shutil.rmtree(tmp, ignore_errors=True)
xs.report()
