#!/usr/bin/env python3
"""The program's prompts and message boxes met as a user meets them, under an X server and window
manager of their own, driven with real key strokes (xdotool):
- `qvtool app` opening a hostile skin set (a section name of 200,000 characters): the load error box
  appears, fits the screen, and its whole text goes to standard error;
- `qvtool editor --embedded` on a dashboard with an edit password: the password prompt, a wrong
  password ("Invalid Password!", the editor closes and saves nothing), then the right one (the editor
  opens the dashboard). The prompt comes up on top of the editor's frame and takes the input, as the
  program's own Edit Dashboard shows it (the window manager's stacking and active window)."""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import xsession as xs
from xsession import check, failures

QVTOOL = os.environ["QVTOOL"]
SCREEN = (1280, 1024)
procs = []
tools = []
tmp = tempfile.mkdtemp(prefix="qvprompts.", dir=os.environ.get("TMPDIR"))


def path(name):
    return os.path.join(tmp, name)


def xdo(*args):
    p = subprocess.run(["xdotool", *map(str, args)], env=ENV, capture_output=True, text=True, timeout=30)
    return p.stdout.strip()


def gone(name, timeout=30.0):
    return bool(xs.wait_until(lambda: not xdo("search", "--onlyvisible", "--name", name), timeout))


def find_window(name, timeout=30.0):
    ids = xs.wait_until(lambda: xdo("search", "--onlyvisible", "--name", name).split(), timeout)
    return ids[-1] if ids else None


def geometry(window):
    """(x, y, width, height) of a window as xdotool reports it."""
    out = xdo("getwindowgeometry", window)
    pos = out.split("Position:")[1].split()[0].split(",")
    size = out.split("Geometry:")[1].split()[0].split("x")
    return int(pos[0]), int(pos[1]), int(size[0]), int(size[1])


def press(window, *keys):
    xdo("windowactivate", "--sync", window)
    for key in keys:
        xdo("key", "--clearmodifiers", key)


def type_text(window, text):
    xdo("windowactivate", "--sync", window)
    xdo("type", "--delay", "30", text)


class Tool(xs.LineClient):
    """A qvtool subcommand answering line commands; its error output is checked for sanitizer reports."""

    def __init__(self, *args):
        super().__init__([QVTOOL, *args], ENV)
        tools.append(self.proc)

    def finish(self, timeout=30):
        code, out = super().finish(timeout)
        check(not self.timed_out, f"qvtool {self.proc.args[1]} did not end")
        err = self.stderr()
        check("Sanitizer" not in err and "runtime error" not in err, f"sanitizer report: {err[-800:]}")
        return code, out


def fits(window, what):
    x, y, w, h = geometry(window)
    return check(0 < w <= SCREEN[0] and 0 < h <= SCREEN[1], f"{what}: {w}x{h} does not fit {SCREEN}")


def hostile_skin_set():
    app = Tool("app")
    editor = find_window("Quorvi Skin Editor")
    if not check(editor is not None, "the skin set editor did not appear"):
        return
    name = "S" * 200000
    archive = path("hostile/set.qvxs")
    os.makedirs(os.path.dirname(archive))
    master = f"[Brantovelis]\nSkinSetName=T\nVersion=1\nTitle=T\nScreen={name}\n\n[{name}]\nDashboardFile=a.qvx\n"
    with zipfile.ZipFile(archive, "w") as z:
        z.writestr("brantovelis.ini", master)
    press(editor, "ctrl+o")
    chooser = find_window("Load Dashboard Skin Set")
    if not check(chooser is not None, "no file chooser"):
        return
    press(chooser, "ctrl+l")
    type_text(chooser, archive)
    # The completion pop-up may take a Return: press it again while the chooser stays.
    for _ in range(10):
        xdo("key", "Return")
        if gone("Load Dashboard Skin Set", 3):
            break
    box = find_window("Failed to load Quorvi skin set!", timeout=60)
    if check(box is not None, "no load error box for the hostile skin set"):
        xs.wait_until(lambda: geometry(box)[2] > 1)  # sized once the toolkit has laid it out
        fits(box, "the load error box")
        press(box, "Return")
        check(gone("Failed to load Quorvi skin set!"), "the load error box closes with Return")
    check(app.ask("title") == ["Quorvi Skin Editor - [New File]"], "the new document stays after the failed open")
    app.ask("quit")
    code, _ = app.finish()
    check(code == 0, f"qvtool app: exit status {code}")
    err = app.stderr()
    check("shows its text shortened" in err and name in err, "the whole text of the box on standard error")


LOCKED = ('<kvt_ymbra_tree><kvt_ymbraboard major_version="1" minor_version="0" open_password="" '
          'edit_password="open sesame"><ymbraboard_object><ymbra_object><ymbra_object_type>1</ymbra_object_type>'
          '<ymbra_object_properties><visible>yes</visible></ymbra_object_properties>'
          '<ymbra_object_children/></ymbra_object></ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>')


def stacking():
    """The window manager's stacking order, bottom first."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=ENV, capture_output=True,
                         text=True).stdout
    return [int(w, 16) for w in out.partition("#")[2].replace(",", " ").split()]


def prompt_on_top(prompt):
    """The prompt is the active window and above the editor's frame, which is on the screen."""
    frame = find_window("^Quorvi Editor")
    if not check(frame is not None, "the editor's frame is not on the screen with its password prompt"):
        return

    def on_top():
        order = stacking()
        return (xdo("getactivewindow") == prompt and int(prompt) in order and int(frame) in order
                and order.index(int(prompt)) > order.index(int(frame)))
    check(xs.wait_until(on_top, 20), f"the password prompt is not the active window above the editor's frame "
                                     f"(active {xdo('getactivewindow')}, prompt {prompt}, frame {frame}, "
                                     f"stacking {[xdo('getwindowname', w) for w in stacking()]})")


def password_prompts():
    with open(path("locked.qvx"), "w") as f:
        f.write(LOCKED)

    # A wrong password: "Invalid Password!", and the editor closes without saving.
    editor = Tool("editor", "--embedded", path("locked.qvx"), path("out1.qvx"), "Locked")
    prompt = find_window("This Dashboard Requires a Password")
    if check(prompt is not None, "no password prompt"):
        prompt_on_top(prompt)
        fits(prompt, "the password prompt")
        type_text(prompt, "open sesam")
        press(prompt, "Return")
        box = find_window("^Error$", timeout=20)
        if check(box is not None, "no \"Invalid Password!\" box after a wrong password"):
            fits(box, "the invalid password box")
            press(box, "Return")
            check(gone("^Error$"), "the invalid password box closes with Return")
    code, out = editor.finish()
    check(code == 0 and out.splitlines()[-1:] == ["saved=0"], f"wrong password: exit {code}, output {out!r}")
    check(not os.path.exists(path("out1.qvx")), "nothing written after a wrong password")

    # The right password: the editor opens the dashboard.
    editor = Tool("editor", "--embedded", path("locked.qvx"), path("out2.qvx"), "Locked")
    prompt = find_window("This Dashboard Requires a Password")
    if check(prompt is not None, "no password prompt the second time"):
        type_text(prompt, "open sesame")
        press(prompt, "Return")
        check(find_window("Quorvi Editor - \\[Locked\\]") is not None, "the editor shows the dashboard")
        check(find_window("^Error$", timeout=0.5) is None, "no error box after the right password")
        tree = editor.ask("tree")
        check(len(tree) == 1 and tree[0].startswith("0\tDashboard\t"), f"the protected dashboard's tree {tree}")
        editor.send("quit")
    code, out = editor.finish()
    check(code == 0 and out.splitlines()[-1:] == ["saved=0"], f"right password: exit {code}, output {out!r}")


if not all(shutil.which(t) for t in ("Xvfb", "xdotool", "openbox", "xprop")):
    print("SKIP: Xvfb, xdotool, xprop or openbox missing")
    sys.exit(0)

try:
    xserver, DISPLAY = xs.start_x("%dx%dx24" % SCREEN)
    procs.append(xserver)
    ENV = xs.gui_env(DISPLAY, tmp, "detect_leaks=0:abort_on_error=0")
    procs.append(xs.start_openbox(ENV))
    hostile_skin_set()
    password_prompts()
except Exception as e:  # noqa: BLE001 - any failure of the driver is a failed check
    failures.append(f"driver: {e!r}")
finally:
    for p in tools:
        if p.poll() is None:
            p.kill()
            p.wait()
    xs.stop(procs)
    shutil.rmtree(tmp, ignore_errors=True)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
