"""The open upload dialog blocks the editor under it after an attempt as before one, driven with real
input (xdotool) under openbox against the loopback site emulator: the site answers the log-in with 500
(the "HTTP Request Failed" box is OKed), then a second attempt is cancelled in its progress dialog. After
each, clicks on the editor's screen and object lists, its buttons, a grid's check box and its close box,
and its keys (Ctrl+S, Ctrl+O, Ctrl+N, Delete) change nothing and open nothing: the title, the file and the
windows on the screen stay as they were, and no second upload dialog opens. The dialog then closes and the
editor works and ends.

The whole run is made twice: in the test harness (`qvtool app`, which reports where its controls are) and
then in the program quorvi itself, clicking the same places relative to the same windows (both keep their
window places in one settings store, so the second run lays its windows out as the first left them)."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skinrt"))
import skinfixture as fx  # noqa: E402
from skinfixture import check, finish, path  # noqa: E402

if not all(shutil.which(t) for t in ("Xvfb", "xdotool", "openbox", "xprop", "xwininfo")):
    print("SKIP: Xvfb, xdotool, openbox, xprop or xwininfo missing")
    sys.exit(0)

import publish_util as pu  # noqa: E402
import xsession as xs  # noqa: E402
from skineditor_session import App, Session  # noqa: E402

QUORVI = os.environ.get("QUORVI", "")
SITE = "Loopback Site"
EDITOR = "Quorvi Skin Editor"
DIALOG = "UploadSkinSetDialog"
TERMS = SITE + " Terms of Service"
SCREENS = [("Main", {"object": 102, "lines": ["Object=Go", "", "[Go]", "ObjectId=Go", "ObjectType=None"]}),
           ("A", {}), ("B", {})]
SCENARIO = {
    # The first log-in fails on the site's side, the second waits until it is cancelled.
    "verifyuserpass": [{"status": 500, "body": "busy"}, {"status": 200, "body": "ok", "hold": "release-login"}],
}

# What is clicked, by the window it lies in and the harness's name for it. The editor's places come in
# an order that keeps any window a click might wrongly open for the last ones.
EDITOR_PLACES = [
    ("another screen's thumbnail", "thumb 3"),
    ("the object", "row 0"),
    ("Move Up", "window 10064"),
    ("Move Down", "window 10065"),
    ("Paste Object", "window 10057"),
    ("Delete Object", "window 10054"),
    ("Delete Dashboard", "window 10048"),
    ("Upload Skin Set to ...", "window 10069"),
    ("Edit Dashboard", "window 10047"),
    ("Preview", "window 10052"),
    ("Add Object", "window 10050"),
    ("Add Dashboard", "window 10046"),
]
KEYS = ["ctrl+s", "ctrl+o", "ctrl+n", "Delete"]

session = Session()
xdo = session.xdo
offsets = {}  # (window title, place) -> offset from that window's client origin, learned in the harness


def frame_geometry(window):
    """(x, y, width, height) of the client area on the screen and the (left, right, top, bottom) frame
    extents, once the window manager has framed the window."""
    return xs.wait_until(lambda: session.client_and_extents(window))


def shown_windows():
    """The names of the shown windows, sorted (menus and other unnamed windows left out)."""
    names = []
    for w in xdo("search", "--onlyvisible", "--name", ".").split():
        name = xdo("getwindowname", w)
        if name:
            names.append(name)
    return sorted(names)


class Run:
    """One program on the session's display: the harness (`qvtool app`) or quorvi."""

    def __init__(self, harness, site, archive):
        self.harness = harness
        self.site = site
        self.archive = archive
        session.env.update(site.env())
        self.errors = open(path("stderr-%s.txt" % ("harness" if harness else "quorvi")), "w+b")
        if harness:
            self.app = App(session)
            self.app.ask("reply-timeout 600000")
            self.proc = self.app.p
            self.app.ask("open " + archive)
        else:
            self.proc = subprocess.Popen([QUORVI], env=session.env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=self.errors)
            editor = session.find_window(EDITOR, timeout=120)
            check(editor is not None, "quorvi shows its editor")
            session.activate(editor)
            xdo("key", "--clearmodifiers", "ctrl+o")
            session.choose_file("Load Dashboard Skin Set", archive)
        self.title = "{} - [{}]".format(EDITOR, archive)
        self.editor = session.find_window("^" + self.title.replace("[", r"\[").replace("]", r"\]") + "$",
                                          timeout=60)
        check(self.editor is not None, f"the editor shows {archive}")

    def stderr(self):
        if self.harness:
            return self.app.stderr()
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def sync(self):
        if self.harness:
            self.app.sync()

    def click(self, owner, place):
        """A click on a place of the window titled owner: the harness says where it is (and the offset is
        kept); quorvi is clicked at the kept offset."""
        window = session.find_window(owner, timeout=30)
        if not check(window is not None, f"{owner} is shown to click {place}"):
            return
        (ox, oy, width, height), _ = frame_geometry(window)
        if self.harness:
            answer = self.app.ask("where " + place)
            if not check(len(answer) == 1 and not answer[0].startswith("error"), f"where {place}: {answer}"):
                return
            x, y = map(int, answer[0].split())
            if not check(0 <= x - ox < width and 0 <= y - oy < height, f"{place} lies in {owner}"):
                return
            offsets[(owner, place)] = (x - ox, y - oy)
        elif (owner, place) in offsets:
            dx, dy = offsets[(owner, place)]
            x, y = ox + dx, oy + dy
        else:
            check(False, f"no place learned for {place} in {owner}")
            return
        session.pointer_to(x, y)
        xdo("click", "1")
        self.sync()

    def close_box(self, window, ends=False):
        """A click on the window's close box; ends: the program is expected to end on it."""
        (x, y, w, _), (_, right, top, _) = frame_geometry(window)
        session.pointer_to(x + w + right - max(right, 4) - 8, y - top // 2)
        xdo("click", "1")
        if not ends:
            self.sync()

    def ended(self):
        try:
            rc = self.proc.wait(timeout=120)
        except subprocess.TimeoutExpired:
            check(False, "the program did not end after its editor was closed; shown: %r" % shown_windows())
            self.proc.kill()
            self.proc.wait()
            return
        err = self.stderr()
        check(rc == 0, f"exit status {rc}: {err[-800:]}")
        check("Sanitizer" not in err and "runtime error" not in err, "sanitizer report: " + err[-1500:])


def attempt(run):
    """Upload pressed in the dialog: the terms agreed to, the identifier question answered Yes."""
    run.click(DIALOG, "window 5100")
    terms = session.find_window(TERMS, timeout=60)
    if not check(terms is not None, "Upload opens the terms"):
        return False
    run.click(TERMS, "window 10077")
    run.click(TERMS, "window 5100")
    return check(session.answer("Confirm", "Return", timeout=60), "the identifier question is asked")


def editor_blocked(run, what, then):
    """Clicks and keys on the editor change nothing while the dialog is open; then() is done in the dialog
    afterwards (the program handles input in order: what then() opens or closes shows that every click
    before it has been handled) and returns the window names expected after it."""
    before_windows = shown_windows()
    stamp = os.stat(run.archive).st_mtime_ns
    modified = run.app.ask("modified") if run.harness else None
    listing = run.app.ask("list") if run.harness else None
    objects = run.app.ask("objects") if run.harness else None
    check(before_windows.count(DIALOG) == 1, f"{what}: one upload dialog is open: {before_windows}")
    for _, place in EDITOR_PLACES[:2]:
        run.click(EDITOR, place)
    # A grid's check box: the screen grid's Disabled (a value cell the harness finds by its name).
    run.click(EDITOR, "cell screen Disabled")
    for _, place in EDITOR_PLACES[2:]:
        run.click(EDITOR, place)
    for key in KEYS:
        xdo("key", "--window", run.editor, key)
        xdo("key", key)
    run.sync()
    run.close_box(run.editor)
    expected = then()
    after = shown_windows()
    check(after == expected, f"{what}: the windows are {after}, expected {expected}")
    check(xdo("getwindowname", run.editor) == run.title, f"{what}: the editor's title is {xdo('getwindowname', run.editor)!r}")
    check(os.stat(run.archive).st_mtime_ns == stamp, f"{what}: the archive was written")
    if run.harness:
        check(run.app.ask("modified") == modified, f"{what}: the harness reports a change")
        check(run.app.ask("list") == listing, f"{what}: the screen list changed: {run.app.ask('list')}")
        check(run.app.ask("objects") == objects, f"{what}: the object list changed: {run.app.ask('objects')}")


def drive(harness):
    site = pu.Site(peers, SCENARIO)
    archive = path("set-%s.qvxs" % ("harness" if harness else "quorvi"))
    pu.make_skinset(archive, fx.TMP, screens=SCREENS)
    run = Run(harness, site, archive)
    name = "harness" if harness else "quorvi"
    if run.editor is None:
        run.proc.kill()
        return

    # The first screen selected: its grid shows the Disabled check box.
    run.click(EDITOR, "thumb 2")
    run.click(EDITOR, "window 10069")
    if not check(session.find_window(DIALOG, timeout=60) is not None, f"{name}: the upload dialog opens"):
        run.proc.kill()
        return
    run.click(DIALOG, "window 10067")
    xdo("type", "--delay", "20", "tester")
    run.click(DIALOG, "window 10068")
    xdo("type", "--delay", "20", "secret")
    run.sync()

    # 1. The site fails the log-in: its box is OKed.
    if attempt(run):
        check(session.answer("HTTP Request Failed", "Return", timeout=60), f"{name}: the failure is shown")
    check(xs.wait_until(lambda: shown_windows().count(DIALOG) == 1 and "HTTP Request Failed" not in shown_windows()),
          f"{name}: after the failure only the upload dialog is over the editor: {shown_windows()}")
    base = shown_windows()

    def second_attempt():
        run.click(DIALOG, "window 5100")
        check(session.find_window(TERMS, timeout=60) is not None, f"{name}: the dialog's Upload still works")
        return sorted(base + [TERMS])

    editor_blocked(run, f"{name}, after a failed attempt", second_attempt)

    # 2. The second attempt waits for the site and is cancelled in its progress dialog.
    if session.find_window(TERMS, timeout=0) is not None:
        run.click(TERMS, "window 10077")
        run.click(TERMS, "window 5100")
        check(session.answer("Confirm", "Return", timeout=60), f"{name}: the identifier question is asked")
        progress = session.find_window("Authenticating", timeout=60)
        if check(progress is not None, f"{name}: the log-in's progress dialog shows"):
            # Cancelled while the site holds its answer, once the request has reached it.
            check(xs.wait_until(lambda: len(site.functions()) == 2, 60), f"{name}: the second log-in reaches the site")
            run.click("Authenticating", "window 5101")
            check(xs.wait_until(lambda: session.find_window("Authenticating", timeout=0) is None, 60),
                  f"{name}: Cancel ends the attempt")
    check(xs.wait_until(lambda: shown_windows() == base), f"{name}: after the cancel: {shown_windows()}")

    def close_dialog():
        run.click(DIALOG, "window 5101")
        check(xs.wait_until(lambda: session.find_window(DIALOG, timeout=0) is None, 60),
              f"{name}: the dialog's Close closes it")
        return sorted(w for w in base if w != DIALOG)

    editor_blocked(run, f"{name}, after a cancelled attempt", close_dialog)
    check(site.functions() == ["verifyuserpass", "verifyuserpass"], f"{name}: requests {site.functions()}")

    # 3. The editor is free again: a click selects a screen, its close box ends the program.
    if run.harness:
        run.click(EDITOR, "thumb 4")
        run.app.wait_until("list", lambda lines: any(line.startswith("4 ") and line.endswith("selected=1")
                                                     for line in lines), f"{name}: the editor takes a click again")
    run.close_box(run.editor, ends=True)
    run.ended()


peers = pu.site_peers()
try:
    drive(True)
    if QUORVI:
        drive(False)
    else:
        check(False, "QUORVI names no program")
except Exception as e:  # noqa: BLE001 - any failure of the driver is a failed check
    check(False, f"driver: {e!r}")
finally:
    session.close()
finish()
