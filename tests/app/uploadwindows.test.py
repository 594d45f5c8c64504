"""The upload's windows driven with real input (xdotool) in the editor (`qvtool app`) under its own X server and
window manager, against the loopback site emulator: Return in the password field starts the upload; while a
request runs, clicks on the greyed upload dialog (title bar, body, close box) and on the editor leave the
progress dialog on top of both and active, through the later steps as well; Escape then cancels without any
failure box, and the upload dialog is usable again. The stacking is read from the window manager
(_NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW)."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skinrt"))
import skinfixture as fx  # noqa: E402
from skinfixture import check, finish, path  # noqa: E402

if not shutil.which("Xvfb") or not shutil.which("xdotool") or not shutil.which("openbox") or not shutil.which("xprop"):
    print("SKIP: Xvfb, xdotool, openbox or xprop missing")
    sys.exit(0)

import publish_util as pu  # noqa: E402
import xsession as xs  # noqa: E402
from skineditor_session import App, Session  # noqa: E402

SITE = "Loopback Site"
SCREENS = [("Main", {"object": 102}), ("A", {}), ("B", {})]

peers = pu.site_peers()
site = pu.Site(peers, {
    # The archive upload waits for a release file, the second screenshot never gets an answer.
    "uploaddashboard": {"status": 200, "body": "<reply><dash_id>17</dash_id><file_id>4</file_id></reply>",
                        "hold": "release-dashboard"},
    "uploadscreenshot": [{"status": 200, "body": "<reply><screenshot_id>100</screenshot_id></reply>"},
                         {"silent": True}],
})
archive = pu.make_skinset(path("set.qvxs"), fx.TMP, screens=SCREENS)

session = Session()
session.env.update(site.env())
xdo = session.xdo
app = App(session)
# The held requests must not end on their own while the checks run, however slow the machine.
app.ask("reply-timeout 600000")
app.ask("open " + archive)
app.wait_title("Quorvi Skin Editor - [{}]".format(archive))
editor = session.find_window("Quorvi Skin Editor")


def xprop_root(name):
    out = subprocess.run(["xprop", "-root", name], env=session.env, capture_output=True, text=True).stdout
    return out.split("#", 1)[1] if "#" in out else ""


def stacking():
    """Client windows from the bottom to the top, as the window manager stacks them."""
    return [int(w.strip(), 16) for w in xprop_root("_NET_CLIENT_LIST_STACKING").split(",") if w.strip()]


def active():
    text = xprop_root("_NET_ACTIVE_WINDOW").strip()
    return int(text.split(",")[0], 16) if text else 0


def geometry(window):
    """The client area (x, y, width, height) and the frame extents (left, right, top, bottom)."""
    out = xdo("getwindowgeometry", "--shell", window)
    g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    ext = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], env=session.env, capture_output=True,
                         text=True).stdout
    extents = [int(v) for v in ext.split("=", 1)[1].split(",")] if "=" in ext else [0, 0, 0, 0]
    return (int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])), extents


def progress_on_top(progress, others):
    """The progress window is above every other window of the upload and holds the activation."""
    order = stacking()
    if int(progress) not in order or active() != int(progress):
        return False
    return all(int(w) in order and order.index(int(w)) < order.index(int(progress)) for w in others)


def click_at(x, y):
    session.pointer_to(x, y)
    xdo("click", "1")
    app.sync()


def outside(rects, x, y):
    return all(not (rx <= x < rx + rw and ry <= y < ry + rh) for rx, ry, rw, rh in rects)


# ---------------------------------------------------------------------------------------------------
# The upload dialog: log-in typed, Return in the password field.
app.click("window", 10069)
dialog = session.find_window("UploadSkinSetDialog")
check(dialog is not None, "the upload dialog opens")
if dialog is None:
    app.kill()
    session.close()
    finish()
app.click("window", 10067)
xdo("type", "--delay", "20", "tester")
app.click("window", 10068)
xdo("type", "--delay", "20", "secret")
app.sync()
xdo("key", "Return")
terms = session.find_window(SITE + " Terms of Service")
check(terms is not None, "Return in the password field starts the upload (the terms dialog opens)")

if terms is not None:
    app.click("window", 10077)   # "I have read and agree..."
    app.click("window", 5100)    # "I Agree"
    check(session.answer("Confirm", "Return", timeout=30), "the identifier question is asked and answered")

    progress = session.find_window("Uploading Quorvi Skin Set...", timeout=60)
    check(progress is not None, "the archive upload runs (its progress dialog shows)")
    if progress is not None:
        check(xs.wait_until(lambda: progress_on_top(progress, [dialog, editor]), 30),
              "the progress dialog starts above the upload dialog and the editor, and active")
        (dx, dy, dw, dh), (left, right, top, bottom) = geometry(dialog)
        (px, py, pw, ph), pext = geometry(progress)
        progress_rect = (px - pext[0], py - pext[2], pw + pext[0] + pext[1], ph + pext[2] + pext[3])
        (ex, ey, ew, eh), _ = geometry(editor)
        dialog_rect = (dx - left, dy - top, dw + left + right, dh + top + bottom)
        # Title bar (left of the middle, clear of the buttons), body (a point the progress dialog leaves
        # free), close box (the last button of the title bar), and the editor (a corner the dialogs leave free).
        body = next(((x, y) for x, y in [(dx + 20, dy + dh // 2), (dx + 20, dy + 20), (dx + dw - 20, dy + dh - 20),
                                          (dx + 20, dy + dh - 20)] if outside([progress_rect], x, y)), None)
        corner = next(((x, y) for x, y in [(ex + 15, ey + eh - 15), (ex + ew - 15, ey + eh - 15), (ex + 15, ey + 40),
                                            (ex + ew - 15, ey + 40)] if outside([progress_rect, dialog_rect], x, y)),
                      None)
        check(body is not None and corner is not None, "free places to click on the upload dialog and the editor")
        places = [("the upload dialog's title bar", (dx + dw // 3, dy - top // 2)),
                  ("the upload dialog's body", body),
                  ("the upload dialog's close box", (dx + dw + right - max(right, 4) - 8, dy - top // 2)),
                  ("the editor", corner)]
        for what, where in places:
            if where is None:
                continue
            click_at(*where)
            check(xs.wait_until(lambda: progress_on_top(progress, [dialog, editor]), 15),
                  f"after a click on {what} the progress dialog stays above and active "
                  f"(stacking {stacking()}, active {active()}, progress {progress}, dialog {dialog}, editor {editor})")
        check(session.find_window("UploadSkinSetDialog", timeout=0) == dialog, "the upload dialog is still open")

        # The archive upload ends; the progress dialog stays on top through the screenshot steps.
        open(os.path.join(site.dir, "release-dashboard"), "w").close()
        shot = session.find_window("Uploading Screen Shot 2 of 4...", timeout=60)
        check(shot == progress, "the same progress dialog shows the second screenshot upload")
        if corner is not None:
            click_at(*places[0][1])
            click_at(*corner)
        check(xs.wait_until(lambda: progress_on_top(progress, [dialog, editor]), 15),
              "during the screenshot uploads the progress dialog stays above and active")

        # Escape cancels: the progress dialog goes, no failure box comes, the upload dialog takes input again.
        xdo("key", "Escape")
        check(xs.wait_until(lambda: session.find_window("Uploading Screen Shot", timeout=0) is None, 30),
              "Escape cancels the upload (the progress dialog goes)")
        app.sync()
        app.click("window", 5101)   # the upload dialog's Close
        check(xs.wait_until(lambda: session.find_window("UploadSkinSetDialog", timeout=0) is None, 30),
              "after the cancel the upload dialog takes input again (its Close button closes it)")
        for title in ("HTTP Request Failed", "Error"):
            check(session.find_window(title, timeout=0) is None, f"no {title!r} box after a cancel")
        check(site.functions() == ["verifyuserpass", "checkversionexists", "uploaddashboard", "uploadscreenshot",
                                   "setdashpreviewscreenshot", "uploadscreenshot"],
              "requests: %r" % site.functions())

# A check that failed may leave the upload dialog open: close it as a user would before quitting.
if session.find_window("UploadSkinSetDialog", timeout=0) is not None:
    xdo("windowactivate", "--sync", session.find_window("UploadSkinSetDialog", timeout=0))
    xdo("key", "Escape")
    xs.wait_until(lambda: session.find_window("UploadSkinSetDialog", timeout=0) is None, 30)
app.ask("quit")
try:
    app.p.wait(timeout=60)
except subprocess.TimeoutExpired:
    check(False, "the editor did not end after quit")
    app.kill()
stderr = app.stderr()
check("Sanitizer" not in stderr and "runtime error" not in stderr, "sanitizer reports: " + stderr[-1500:])
session.close()
finish()
