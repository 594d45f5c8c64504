#!/usr/bin/env python3
"""The layout editor's tool windows come back where and as large as the user left them, across restarts of
`qvtool editor` under its own X server and window manager, driven with real input (xdotool): the property
window moved and resized by the window manager, hidden from the View menu, the editor closed and started
again, the window shown from the View menu: same place and size, cycle after cycle; closing the editor
while a point pick has hidden the tool windows does not shrink them either. Places and sizes are the
toolkit's own (`tools`: frame included)."""
import functools
import os
import shutil
import sys
import tempfile

import xsession as xs
from xsession import check, failures

if not all(shutil.which(t) for t in ("Xvfb", "xdotool", "openbox", "xprop")):
    print("SKIP: Xvfb, xdotool, xprop or openbox missing")
    sys.exit(0)

QVTOOL = os.environ["QVTOOL"]
tmp = tempfile.mkdtemp(prefix="qvtoolwin.", dir=os.environ.get("TMPDIR"))
procs = []
PROPS = "DashObjectProperties"

xserver, DISPLAY = xs.start_x("1920x1080x24")
procs.append(xserver)
ENV = xs.gui_env(DISPLAY, tmp, "detect_leaks=0")
procs.append(xs.start_openbox(ENV))
SETTINGS = os.path.join(ENV["XDG_CONFIG_HOME"], "Quorvi", "Quorvi.conf")


xdo = functools.partial(xs.xdo, ENV)
visible = functools.partial(xs.visible, ENV)
pointer_to = functools.partial(xs.pointer_to, ENV)


def tools(ed):
    """{settings prefix: (shown, (x, y, width, height))} as the toolkit reports the tool windows."""
    out = {}
    for line in ed.ask("tools"):
        name, shown, *numbers = line.split()
        out[name] = (shown == "1", tuple(map(int, numbers[:4])))
    return out


def settled(ed, name, timeout=30):
    """The rectangle of a shown tool window once it has stopped changing (two readings around a round trip
    through the editor agree), or None when it is not shown by then."""
    last = [None]

    def probe():
        ed.ask("sync")
        shown, rect = tools(ed)[name]
        same = shown and rect == last[0]
        last[0] = rect if shown else None
        return same
    return last[0] if xs.wait_until(probe, timeout) else None


def stored(name):
    """The stored X, Y, width and height of a tool window."""
    return xs.stored_place(SETTINGS, name)


def start_editor():
    ed = xs.LineClient([QVTOOL, "editor"], ENV)
    procs.append(ed.proc)
    check(xs.wait_until(lambda: visible("Quorvi Editor") and visible("XY Pos"), 60),
          "the editor and its position window did not appear")
    ed.ask("sync")
    return ed


def quit_editor(ed, what):
    ed.send("quit")
    code, out = ed.finish(120)
    check(code == 0 and not ed.timed_out, f"{what}: the editor did not end cleanly ({code}, {out!r})")



def click(ed, x, y):
    pointer_to(x, y)
    xdo("click", "1")
    ed.ask("sync")


def free_canvas_point(ed):
    """A point of the canvas (screen coordinates) that no shown tool window covers."""
    ox, oy = map(int, ed.ask("canvas")[0].split()[1:3])
    covered = [(x - 20, y - 20, x + w + 20, y + h + 20) for shown, (x, y, w, h) in tools(ed).values() if shown]
    for y in range(oy + 100, oy + 900, 50):
        for x in range(ox + 200, ox + 1700, 50):
            if not any(a <= x <= c and b <= y <= d for a, b, c, d in covered):
                return x, y
    return ox + 10, oy + 10


def toggle_properties(ed):
    """View > Dashboard Object Properties, from the keyboard with the canvas focused."""
    click(ed, *free_canvas_point(ed))
    for key in ("alt+v", "p"):
        xdo("key", key)
        ed.ask("sync")


def hide_show_cycles():
    ed = start_editor()
    before = settled(ed, PROPS)
    props = visible("Dashboard Object Properties")
    if not check(before and props, "the property window is not shown at start"):
        return
    # The user puts it elsewhere and makes it larger, through the window manager.
    xdo("windowsize", props, 360, 470)
    xdo("windowmove", props, 640, 230)
    xs.wait_until(lambda: tools(ed)[PROPS][1][2:] != before[2:] and tools(ed)[PROPS][1][:2] != before[:2])
    placed = settled(ed, PROPS)
    if not check(placed and placed != before, f"the window manager did not move the property window: {placed}"):
        return

    for cycle in (1, 2, 3):
        toggle_properties(ed)
        check(xs.wait_until(lambda: not tools(ed)[PROPS][0] and visible("Dashboard Object Properties") is None),
              f"cycle {cycle}: View did not hide the property window")
        quit_editor(ed, f"cycle {cycle}")
        check(stored(PROPS) == placed, f"cycle {cycle}: stored {stored(PROPS)}, the window was at {placed}")
        ed = start_editor()
        check(not tools(ed)[PROPS][0], f"cycle {cycle}: the property window came back shown")
        toggle_properties(ed)
        check(xs.wait_until(lambda: visible("Dashboard Object Properties")),
              f"cycle {cycle}: View did not show the property window")
        xs.wait_until(lambda: tools(ed)[PROPS][1] == placed)
        again = settled(ed, PROPS)
        check(again == placed, f"cycle {cycle}: the property window came back at {again}, it was at {placed}")
    quit_editor(ed, "after the cycles")


def close_during_pick():
    ed = start_editor()
    names = ("DashObjectView", PROPS, "NeedleTesterFrame")
    before = {n: settled(ed, n) for n in names}
    if not check(all(before.values()), f"tool windows not shown: {before}"):
        return
    # A pick from the button of the layer's rotation point in the grid; it hides these windows.
    ed.ask("select 1")

    def rotation_cell():
        answer = ed.ask("cell Container_RotationPoint")
        return answer if len(answer) == 1 and len(answer[0].split()) == 4 else None
    cell = xs.wait_until(rotation_cell)
    if not check(cell, "no rotation point cell"):
        return
    cx, cy, cw, ch = map(int, cell[0].split())
    click(ed, cx + cw // 3, cy + ch // 2)
    click(ed, cx + cw - ch // 2, cy + ch // 2)
    if not check(xs.wait_until(lambda: ed.ask("picking") == ["1"] and not tools(ed)[PROPS][0]),
                 "the pick did not start"):
        return
    quit_editor(ed, "closing during a pick")
    ed = start_editor()
    for n in names:
        xs.wait_until(lambda: tools(ed)[n][1] == before[n])
        after = settled(ed, n)
        if n == "NeedleTesterFrame":  # placed, not sized, by the store
            check(after and after[:2] == before[n][:2], f"{n}: at {after} after a close during a pick, was {before[n]}")
        else:
            check(after == before[n], f"{n}: {after} after a close during a pick, was {before[n]}")
    quit_editor(ed, "after the pick")


try:
    hide_show_cycles()
    close_during_pick()
except Exception as e:  # noqa: BLE001 - any failure of the driver is a failed check
    failures.append(f"driver: {e!r}")
finally:
    xs.stop(procs)
    shutil.rmtree(tmp, ignore_errors=True)
xs.report()
