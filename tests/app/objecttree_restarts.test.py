#!/usr/bin/env python3
"""The layout editor's object tree window comes back where and as large as the user left it, restart after
restart of the real program (`quorvi`, not the qvtool harness), under an X server and window manager of its own,
driven with real input (xdotool): File > Open a skin set, a click on a screen's thumbnail, Edit Dashboard; the
tree window resized and moved through the window manager; the layout editor and the program closed through the
window manager (its close action, as the close boxes do); four restarts, each reading the tree window's outer
rectangle once it has kept still for a second. The property window keeps its place as well, the settings store
what was on the screen, the tree window's title is drawn in full at the restored size (its letters are found
whole in the title bar, compared with the title bar of a wide window) and the window may still be made as small
as its tree."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skinrt"))
import skinfixture as fx  # noqa: E402
from skinfixture import check, finish, path  # noqa: E402

if not all(shutil.which(t) for t in ("Xvfb", "xdotool", "openbox", "xprop", "xwininfo", "import")):
    print("SKIP: Xvfb, xdotool, openbox, xprop, xwininfo or import missing")
    sys.exit(0)
QUORVI = os.environ.get("QUORVI")
if not QUORVI:
    print("SKIP: the program quorvi is not built")
    sys.exit(0)

from skineditor_session import Session  # noqa: E402
import xsession as xs  # noqa: E402

TREE, PROPS = "Dashboard Object View", "Dashboard Object Properties"
LEFT = (700, 300, 330, 350)  # where the user leaves the tree window: outer x, y, width, height
THUMB = 200                  # the height of a thumbnail row in the screen list

os.makedirs(path("set"))
SKIN = fx.simple_skin("set/gauges.qvxs", [
    ("Main", [], fx.dashboard(fx.rect(50, 50, 80, 60, (220, 30, 30)), fx.text("t", 50, 12, "Speed"),
                              fx.linear_needle("n", 15, 92, 85, 92, 0, 100))),
    ("Second", [], fx.solid((30, 180, 60)))])
MAIN_ENTRY = 2  # below the background and foreground entries

session = Session("1920x1080x24")
xdo = session.xdo
SETTINGS = os.path.join(session.env["XDG_CONFIG_HOME"], "Quorvi", "Quorvi.conf")


def extents(window):
    """The frame the window manager draws around the window: left, right, top, bottom; None before it has one."""
    got = session.client_and_extents(window)
    return got[1] if got else None


def minimum(window):
    """The smallest inside the window lets the window manager give it (WM_NORMAL_HINTS), or None."""
    out = subprocess.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], env=session.env, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        if "minimum size:" in line:
            width, _, height = line.partition(":")[2].split()
            return int(width), int(height)
    return None


outer = session.frame_rect  # the window's rectangle with its frame, as the program stores it


def settled(window, quiet=1.0, timeout=60):
    """The outer rectangle once it has not changed for `quiet` seconds (polled); the last one at the deadline."""
    last, since, end = None, time.time(), time.time() + timeout
    while time.time() < end:
        rect = outer(window)
        if rect != last:
            last, since = rect, time.time()
        elif rect and time.time() - since >= quiet:
            break
        time.sleep(0.1)
    return last


def wm_resize_move(window, rect):
    """Gives the window an outer rectangle through the window manager and waits until it has it."""
    left, right, top, bottom = extents(window)
    xdo("windowsize", window, rect[2] - left - right, rect[3] - top - bottom)
    xdo("windowmove", window, rect[0], rect[1])
    return xs.wait_until(lambda: outer(window) == rect)


def title_columns(window, name):
    """The title bar of the active window as columns of light (text) pixels, left to right."""
    session.activate(window)
    x, y, w, _ = outer(window)
    shot = path(name)
    subprocess.run(["import", "-display", session.display, "-window", "root", "-crop",
                    f"{w}x{extents(window)[2]}+{x}+{y}", "-depth", "8", "PNG32:" + shot],
                   env=session.env, check=True, timeout=60)
    width, height, rows = fx.pixels(shot)
    return [tuple(min(rows[y][x][:3]) > 200 for y in range(height)) for x in range(width)]


def title_letters(window):
    """The title's letters as the window manager draws them in a wide window (far from the title bar's icon
    and buttons): the light columns from the first to the last, None when there are none."""
    columns = title_columns(window, "title-wide.png")
    bar = extents(window)[2]
    middle = columns[3 * bar:len(columns) - 5 * bar]
    lit = [i for i, col in enumerate(middle) if any(col)]
    return middle[lit[0]:lit[-1] + 1] if lit else None


def shows_letters(window, letters, name):
    """Whether the title bar of the window holds the letters whole (a shortened title lacks some)."""
    def found():
        columns = title_columns(window, name)
        n = len(letters)
        return any(columns[i:i + n] == letters for i in range(len(columns) - n + 1))
    return xs.wait_until(found, 20, 0.3)


def stored(prefix):
    """The stored X, Y, width and height of a tool window."""
    return xs.stored_place(SETTINGS, prefix)


def shown(window):
    """Whether the window exists and is on the screen (asked by its id: a search by name may come back empty
    while other windows are being destroyed)."""
    p = subprocess.run(["xwininfo", "-id", str(window)], env=session.env, capture_output=True, text=True)
    return p.returncode == 0 and "IsViewable" in p.stdout


def close_window(window, what):
    """The window manager's close action (Alt+F4, as the close box), again while the window stays."""
    def gone():
        if not shown(window):
            return True
        session.activate(window, timeout=5)
        xdo("key", "alt+F4")
        return xs.wait_until(lambda: not shown(window), 5, 0.2)
    check(xs.wait_until(gone, 60, 0), f"{what} did not close")


class Program:
    """quorvi on the session's display, its standard error in a file."""

    def __init__(self, run):
        self.errors = open(path(f"quorvi-{run}.txt"), "w+b")
        self.p = subprocess.Popen([QUORVI], env=session.env, stdout=subprocess.DEVNULL, stderr=self.errors)
        self.frame = session.find_window("^Quorvi Skin Editor", 60)

    def edit_main_screen(self):
        """File > Open the skin set, a click on the Main screen's thumbnail, Edit Dashboard; the tree window's
        id, or None."""
        if not check(self.frame is not None, "the skin set editor did not appear"):
            return None
        session.activate(self.frame)
        xdo("key", "--clearmodifiers", "ctrl+o")
        session.choose_file("Load Dashboard Skin Set", SKIN)
        if not check(session.find_window("^Quorvi Skin Editor - \\[.*gauges", 60), "the skin set did not open"):
            return None
        # The thumbnail list is the first thing inside the frame, below the menu bar; a click in the middle of
        # an entry's row selects it. The frame may still be growing to its size (maximised) and filling the
        # list on a loaded machine: it is clicked once its place keeps still, and again while nothing opens.
        settled(self.frame)
        (x, y, _, _), _ = xs.wait_until(lambda: session.client_and_extents(self.frame))
        opened = None
        for _ in range(5):
            session.pointer_to(x + 120, y + 40 + MAIN_ENTRY * THUMB + THUMB // 2)
            xdo("click", "1")
            session.activate(self.frame)
            xdo("key", "alt+e")
            opened = session.find_window("^Quorvi Editor - \\[Main\\]", 20)
            if opened:
                break
        check(opened, "Edit Dashboard did not open the Main screen")
        return session.find_window("^" + TREE, 60)

    def close(self, what):
        """Closes the layout editor, then the program, as the close boxes do; checks the clean end."""
        editor = session.find_window("^Quorvi Editor", 10)
        if check(editor, f"{what}: no layout editor to close"):
            close_window(editor, f"{what}: the layout editor")
        # The skin set editor takes input again once its editing loop has seen the layout editor go.
        close_window(self.frame, f"{what}: the skin set editor")
        try:
            code = self.p.wait(120)
        except subprocess.TimeoutExpired:
            self.p.kill()
            code = self.p.wait()
        self.errors.seek(0)
        err = self.errors.read().decode("utf-8", "replace")
        check(code == 0, f"{what}: exit status {code}: {err[-800:]}")
        check("Sanitizer" not in err and "runtime error" not in err, f"{what}: sanitizer report {err[-800:]}")

    def kill(self):
        if self.p.poll() is None:
            self.p.kill()
            self.p.wait()


def restarts():
    # First start: the tree window where the editor puts it; its title in a wide window is what a full
    # title looks like; then the user's place and size, through the window manager.
    program = Program(0)
    programs.append(program)
    tree = program.edit_main_screen()
    if not check(tree and settled(tree), "the tree window did not appear"):
        return
    props = session.find_window("^" + PROPS, 30)
    props_place = settled(props) if props else None
    check(props_place, "the property window did not appear")
    check(wm_resize_move(tree, (LEFT[0], LEFT[1], 700, LEFT[3])), "the window manager did not widen the tree window")
    letters = title_letters(tree)
    if not check(letters, "no title letters in the wide tree window"):
        return
    check(wm_resize_move(tree, LEFT), f"the window manager did not put the tree window at {LEFT}: {outer(tree)}")
    check(settled(tree) == LEFT, f"the tree window did not stay at {LEFT}: {outer(tree)}")
    program.close("first start")
    check(stored("DashObjectView") == LEFT, f"first start: stored {stored('DashObjectView')}, left at {LEFT}")

    for cycle in (1, 2, 3, 4):
        program = Program(cycle)
        programs.append(program)
        tree = program.edit_main_screen()
        if not check(tree, f"restart {cycle}: the tree window did not appear"):
            return
        # Read once it has kept still for a second: a window shrunk right after it maps must not pass.
        again = settled(tree)
        check(again == LEFT, f"restart {cycle}: the tree window came back at {again}, it was left at {LEFT}")
        props = session.find_window("^" + PROPS, 30)
        check(props and settled(props) == props_place,
              f"restart {cycle}: the property window at {props and outer(props)}, was at {props_place}")
        check(shows_letters(tree, letters, f"title-{cycle}.png"),
              f"restart {cycle}: the tree window's title is shortened at {outer(tree)}")
        # It may still be made as small as its tree (200 x 250), whatever frame the window manager draws.
        check(minimum(tree) == (200, 250), f"restart {cycle}: the tree window's smallest inside is {minimum(tree)}")
        program.close(f"restart {cycle}")
        check(stored("DashObjectView") == LEFT, f"restart {cycle}: stored {stored('DashObjectView')}, left at {LEFT}")


programs = []
try:
    restarts()
except Exception as e:  # noqa: BLE001 - any failure of the driver is a failed check
    check(False, f"driver: {e!r}")
finally:
    for p in programs:
        p.kill()
    session.close()
finish()
