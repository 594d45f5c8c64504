#!/usr/bin/env python3
"""qvtool editor: the layout editor driven from outside. Standalone: the tree, selection, grid and
canvas answers and resizing the canvas. Embedded: a dashboard handed over in a memory file, reset and
saved back through real key presses and the save prompt, a close without changes that leaves OUT
unwritten, and a protected dashboard whose password prompt is cancelled, which closes the editor at
once. The real input needs a display of its own (other tests' windows must not catch the clicks): a
private Xvfb when there is one, else $DISPLAY; without a display or xdotool only the argument checks
run."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import xsession as xs
from xsession import check, failures

QVTOOL = os.environ["QVTOOL"]
tmp = tempfile.mkdtemp(prefix="qveditor.", dir=os.environ.get("TMPDIR"))
ENV = dict(os.environ)
ENV["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0"
ENV["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")


def private_display():
    """Starts an X server of our own; its process, or None when none could be started."""
    if not shutil.which("Xvfb"):
        return None
    try:
        proc, ENV["DISPLAY"] = xs.start_x("1280x1024x24", timeout=10)
    except SystemExit:
        return None
    return proc


def path(name):
    return os.path.join(tmp, name)


def Editor(*args):
    return xs.LineClient([QVTOOL, "editor", *args], ENV)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, env=ENV).stdout.split()


def wait_window(name, timeout=30.0):
    # Ends as soon as the window is there; the long deadline is for a loaded machine.
    deadline = time.time() + timeout
    while time.time() < deadline:
        ids = xdotool("search", "--name", "^" + name)
        if ids:
            return ids[0]
        time.sleep(0.1)
    return None


def keys(window, *names, ed=None):
    # Real key presses (XTest) to the focused window; GTK ignores synthetic key events. With the editor's
    # client, each key is handled before the next is sent.
    if window:
        xdotool("windowfocus", "--sync", window)
    for name in names:
        xdotool("key", name)
        if ed:
            ed.ask("sync")


def click(x, y):
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", "1")


def run_checks():
    # Usage errors never need a display.
    p = subprocess.run([QVTOOL, "editor", "--embedded", "x"], capture_output=True, env=ENV)
    check(p.returncode == 2, f"bad arguments: exit {p.returncode}")
    if not ENV.get("DISPLAY") or not shutil.which("xdotool"):
        print("no display or no xdotool: the editor itself is not checked")
        return

    # ---- Standalone ----
    ed = Editor()
    tree = ed.ask("tree")
    check(tree == ["0\tDashboard\t" + tree[0].split("\t")[2] + "\t1",
                   "1\tLayer (Background)\t" + tree[0].split("\t")[2] + "\t0",
                   "1\tLayer (Foreground)\t" + tree[0].split("\t")[2] + "\t0"], f"new tree {tree}")
    check(ed.ask("select 1") == [], "select answers only end")
    grid = ed.ask("grid")
    check("Object_Description=Background" in grid and "Container_ScaleX=1" in grid, f"layer grid {grid}")
    check([l.split("\t")[3] for l in ed.ask("tree")] == ["0", "1", "0"], "selection moved to item 1")
    canvas = ed.ask("canvas")
    check(canvas[0].startswith("origin ") and canvas[1].startswith("size ") and canvas[2].startswith("box "),
          f"canvas {canvas}")
    check(ed.ask("size-canvas 400 300") == [], "size-canvas answers only end")
    deadline = time.time() + 10
    size = None
    while time.time() < deadline:
        size = ed.ask("canvas")[1]
        if size == "size 400 300":
            break
        time.sleep(0.1)
    check(size == "size 400 300", f"canvas after size-canvas: {size}")
    check(ed.ask("nonsense")[0].startswith("error"), "unknown commands get an error line")
    check(ed.ask("dialog") == ["none"], "no list editor dialog is open")
    ed.send("quit")
    code, out = ed.finish(20)
    check(code == 0 and out == "", f"standalone quit: exit {code}, output {out!r}")

    # ---- Embedded: Reset Dashboard, then the close asks and Yes saves into the memory file ----
    subprocess.run([QVTOOL, "dash", "new", path("in.qvx")], check=True, env=ENV)
    ed = Editor("--embedded", path("in.qvx"), path("out.qvx"), "Main Screen")
    frame = wait_window("Quorvi Editor - \\[Main Screen\\]")
    check(frame is not None, "embedded title names the dashboard")
    if frame:
        # The File menu's title sits at the left end of the menu bar, right above the canvas.
        ox, oy = map(int, ed.ask("canvas")[0].split()[1:3])
        click(ox + 15, oy - 12)
        ed.ask("sync")  # the menu is open once the click has been handled
        keys(None, "Down", "Return", ed=ed)  # "Reset Dashboard", the first item of the File menu
        if check(wait_window("Quorvi Editor - \\[Main Screen \\*\\]") is not None, "reset marks the dashboard"):
            ed.send("quit")
            prompt = wait_window("Save Changes\\?")
            if check(prompt is not None, "closing a modified dashboard asks first"):
                keys(prompt, "Return")  # Yes is the default button
    code, out = ed.finish(20)
    check(code == 0 and out.splitlines()[-1:] == ["saved=1"], f"embedded save: exit {code}, output {out!r}")
    p = subprocess.run([QVTOOL, "dash", "load", path("out.qvx")], capture_output=True, text=True, env=ENV)
    check(p.returncode == 0 and "code=0" in p.stdout, f"saved memory file decodes: {p.stdout!r} {p.stderr!r}")

    # ---- Embedded: closing without changes saves nothing and writes no OUT ----
    ed = Editor("--embedded", path("in.qvx"), path("out2.qvx"), "Other")
    check(len(ed.ask("tree")) == 3, "embedded tree")
    ed.send("quit")
    code, out = ed.finish(20)
    check(code == 0 and out.splitlines()[-1:] == ["saved=0"], f"unchanged close: {code} {out!r}")
    check(not os.path.exists(path("out2.qvx")), "OUT is written only when saved")

    # ---- Embedded: a dashboard whose password prompt is cancelled closes the editor at once ----
    with open(path("locked.qvx"), "w") as f:
        f.write('<kvt_ymbra_tree><kvt_ymbraboard major_version="1" minor_version="0" open_password="" '
                'edit_password="x"><ymbraboard_object><ymbra_object><ymbra_object_type>1</ymbra_object_type>'
                '<ymbra_object_properties><visible>yes</visible></ymbra_object_properties>'
                '<ymbra_object_children/></ymbra_object></ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>')
    ed = Editor("--embedded", path("locked.qvx"), path("out3.qvx"), "Locked")
    prompt = wait_window("This Dashboard Requires a Password")
    if check(prompt is not None, "a protected dashboard asks for its password"):
        keys(prompt, "Escape")
        box = wait_window("Error$")
        if check(box is not None, "a cancelled password prompt ends in the invalid password box"):
            keys(box, "Return")
    code, out = ed.finish(20)
    check(code == 0 and out.splitlines()[-1:] == ["saved=0"], f"locked dashboard: {code} {out!r}")
    check(not os.path.exists(path("out3.qvx")), "nothing written for a locked dashboard")


xserver = private_display()
try:
    run_checks()
except Exception as e:  # noqa: BLE001 - any failure of the driver is a failed check
    failures.append(f"driver: {e!r}")
finally:
    if xserver:
        xserver.terminate()
        xserver.wait()
    shutil.rmtree(tmp, ignore_errors=True)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
