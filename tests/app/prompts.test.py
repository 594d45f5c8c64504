#!/usr/bin/env python3
"""The program's prompts and message boxes met as a user meets them, under an X server and window
manager of their own, driven with real key strokes (xdotool):
- `qvtool app` opening a hostile skin set (a section name of 200,000 characters): the load error box
  appears, fits the screen, and its whole text goes to standard error;
- `qvtool editor --embedded` on a dashboard with an edit password: the password prompt, a wrong
  password ("Invalid Password!", the editor closes and saves nothing), then the right one (the editor
  opens the dashboard)."""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

QVTOOL = os.environ["QVTOOL"]
SCREEN = (1280, 1024)
failures = []
procs = []
tools = []
tmp = tempfile.mkdtemp(prefix="qvprompts.", dir=os.environ.get("TMPDIR"))


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def path(name):
    return os.path.join(tmp, name)


def start_x():
    r, w = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                         pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    procs.append(x)
    number = b""
    deadline = time.time() + 20
    while not number.endswith(b"\n") and time.time() < deadline:
        ready, _, _ = select.select([r], [], [], 0.5)
        if ready:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
    os.close(r)
    if not number.strip():
        raise SystemExit("Xvfb did not start")
    return ":" + number.decode().strip()


def xdo(*args):
    p = subprocess.run(["xdotool", *map(str, args)], env=ENV, capture_output=True, text=True, timeout=30)
    return p.stdout.strip()


def gone(name, timeout=10.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if not xdo("search", "--onlyvisible", "--name", name):
            return True
        time.sleep(0.1)
    return False


def find_window(name, timeout=30.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        ids = xdo("search", "--onlyvisible", "--name", name).split()
        if ids:
            return ids[-1]
        time.sleep(0.1)
    return None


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
        time.sleep(0.2)


def type_text(window, text):
    xdo("windowactivate", "--sync", window)
    xdo("type", "--delay", "30", text)


class Tool:
    """A qvtool subcommand answering line commands; each answer ends with "end"."""

    def __init__(self, *args):
        self.errors = open(path("stderr-%d.txt" % len(tools)), "w+b")
        self.p = subprocess.Popen([QVTOOL, *args], env=ENV, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=self.errors, text=True, bufsize=1)
        tools.append(self.p)

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def ask(self, command):
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError(f"qvtool ended while answering {command!r}: {self.stderr()[-800:]}")
            line = line.rstrip("\n")
            if line == "end":
                return lines
            lines.append(line)

    def finish(self, timeout=30):
        try:
            out, _ = self.p.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.p.kill()
            out, _ = self.p.communicate()
            check(False, f"qvtool {self.p.args[1]} did not end")
        err = self.stderr()
        check("Sanitizer" not in err and "runtime error" not in err, f"sanitizer report: {err[-800:]}")
        return self.p.returncode, out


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
    time.sleep(0.5)
    press(chooser, "ctrl+l")
    type_text(chooser, archive)
    time.sleep(0.5)
    xdo("key", "Return")
    deadline = time.time() + 10
    while time.time() < deadline and find_window("Load Dashboard Skin Set", timeout=0.3):
        xdo("key", "Return")  # the completion pop-up may take the first one
        time.sleep(0.5)
    box = find_window("Failed to load Quorvi skin set!", timeout=60)
    if check(box is not None, "no load error box for the hostile skin set"):
        time.sleep(0.3)
        fits(box, "the load error box")
        press(box, "Return")
        check(gone("Failed to load Quorvi skin set!"), "the load error box closes with Return")
    check(app.ask("title") == ["Quorvi Skin Editor - [New File]"], "a new file after the failed open")
    app.ask("quit")
    code, _ = app.finish()
    check(code == 0, f"qvtool app: exit status {code}")
    err = app.stderr()
    check("shows its text shortened" in err and name in err, "the whole text of the box on standard error")


LOCKED = ('<kvt_ymbra_tree><kvt_ymbraboard major_version="1" minor_version="0" open_password="" '
          'edit_password="open sesame"><ymbraboard_object><ymbra_object><ymbra_object_type>1</ymbra_object_type>'
          '<ymbra_object_properties><visible>yes</visible></ymbra_object_properties>'
          '<ymbra_object_children/></ymbra_object></ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>')


def password_prompts():
    with open(path("locked.qvx"), "w") as f:
        f.write(LOCKED)

    # A wrong password: "Invalid Password!", and the editor closes without saving.
    editor = Tool("editor", "--embedded", path("locked.qvx"), path("out1.qvx"), "Locked")
    prompt = find_window("This Dashboard Requires a Password")
    if check(prompt is not None, "no password prompt"):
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
        editor.p.stdin.write("quit\n")
        editor.p.stdin.flush()
    code, out = editor.finish()
    check(code == 0 and out.splitlines()[-1:] == ["saved=0"], f"right password: exit {code}, output {out!r}")


if not shutil.which("Xvfb") or not shutil.which("xdotool") or not shutil.which("openbox"):
    print("SKIP: Xvfb, xdotool or openbox missing")
    sys.exit(0)

try:
    DISPLAY = start_x()
    ENV = dict(os.environ, DISPLAY=DISPLAY, XDG_CONFIG_HOME=path("config"), HOME=path("home"),
               ASAN_OPTIONS="detect_leaks=0:abort_on_error=0", NO_AT_BRIDGE="1", GTK_A11Y="none",
               GSETTINGS_BACKEND="memory", XDG_DATA_HOME=path("data"), XDG_CACHE_HOME=path("cache"))
    os.makedirs(path("home"))
    procs.append(subprocess.Popen(["openbox"], env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    time.sleep(0.5)
    hostile_skin_set()
    password_prompts()
except Exception as e:  # noqa: BLE001 - any failure of the driver is a failed check
    failures.append(f"driver: {e!r}")
finally:
    for p in tools:
        if p.poll() is None:
            p.kill()
            p.wait()
    for p in reversed(procs):
        p.terminate()
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
    shutil.rmtree(tmp, ignore_errors=True)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
