"""Running the editor (`qvtool app`) under its own X server and window manager for the outside checks:
the X server, xdotool, the line commands the editor answers, clicks on the places it reports, and the
toolkit's file chooser."""
import os
import select
import subprocess
import time
import zipfile

import skinfixture as fx
import xsession as xs
from skinfixture import check, path


class Session:
    """An X server with openbox, and xdotool on it. close() ends both."""

    def __init__(self, size="1600x1000x24"):
        self.procs = []
        x, self.display = xs.start_x(size)
        self.procs.append(x)
        self.env = xs.gui_env(self.display, fx.TMP, "detect_leaks=0")
        self.procs.append(xs.start_openbox(self.env))

    def xdo(self, *args, timeout=30):
        p = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, timeout=timeout)
        return p.stdout.decode().strip()

    def find_window(self, name, timeout=30):
        ids = xs.wait_until(lambda: self.xdo("search", "--onlyvisible", "--name", name).split(), timeout, 0.2)
        return ids[-1] if ids else None

    def activate(self, window, timeout=30):
        """Activates the window and waits until it has the input focus; False when it never got it."""
        def focused():
            self.xdo("windowactivate", "--sync", window)
            return self.xdo("getwindowfocus") == window or self.xdo("getactivewindow") == window
        return xs.wait_until(focused, timeout, 0.2)

    def client_and_extents(self, window):
        """((x, y, width, height) of the client area on the screen (xwininfo), (left, right, top, bottom) of the
        window manager's frame (_NET_FRAME_EXTENTS)); None until the manager has set the extents. (xdotool's
        getwindowgeometry adds the frame's offset twice under openbox.)"""
        info = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, capture_output=True, text=True).stdout
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        extents = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], env=self.env,
                                 capture_output=True, text=True).stdout
        if "=" not in extents:
            return None
        try:
            frame = tuple(int(v) for v in extents.split("=", 1)[1].split(","))
            client = (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]), int(fields["Width"]),
                      int(fields["Height"]))
        except (KeyError, ValueError):
            return None
        return client, frame

    def frame_rect(self, window):
        """The window's place with the window manager's frame around it, (x, y, width, height); None until the
        manager has set the frame's extents."""
        got = self.client_and_extents(window)
        if got is None:
            return None
        (x, y, w, h), (left, right, top, bottom) = got
        return x - left, y - top, w + left + right, h + top + bottom

    def pixels_until(self, window, name, ok, timeout=30):
        """Screenshots of the window until ok(width, height, rows) holds; the last (width, height, rows)."""
        last = [None]

        def probe():
            last[0] = fx.pixels(self.screenshot(window, name))
            return ok(*last[0])
        xs.wait_until(probe, timeout, 0.1)
        return last[0]

    def pointer_to(self, x, y):
        """Moves the pointer and waits until the server reports it there."""
        self.xdo("mousemove", x, y)
        want = f"x:{x} y:{y} "
        xs.wait_until(lambda: self.xdo("getmouselocation").startswith(want), 30, 0.05)

    def screenshot(self, window, name):
        out = path(name)
        subprocess.run(["import", "-display", self.display, "-window", window, "-depth", "8", "PNG32:" + out],
                       env=self.env, check=True, timeout=60)
        return out

    def close_window(self, window, name):
        """Closes a window as a user does (the window manager's close request), so the toolkit destroys it."""
        self.activate(window)
        self.xdo("key", "alt+F4")
        check(xs.wait_until(lambda: self.find_window(name, timeout=0) is None, 30, 0.2), f"{name} closed")

    def answer(self, title, key, timeout=10):
        """Answers the window of that title (a message box) with a key; False when it did not appear."""
        box = self.find_window(title, timeout=timeout)
        if box is None:
            return False
        self.activate(box)
        self.xdo("key", key)
        xs.wait_until(lambda: self.find_window(title, timeout=0) is None, 30, 0.2)
        return True

    def choose_file(self, dialog_name, file_path):
        """Types a path into the toolkit's file chooser and confirms it."""
        dialog = self.find_window(dialog_name)
        if not check(dialog is not None, f"no dialog {dialog_name!r}"):
            return
        # Keys go to the dialog once it has the focus; the chooser takes them in the order they come, so
        # the location field opened by Ctrl+L gets the typed path.
        self.activate(dialog)
        self.xdo("key", "--clearmodifiers", "ctrl+l")
        self.xdo("type", "--delay", "20", file_path)
        # The completion pop-up may take a Return: press it again while the chooser stays.
        for _ in range(10):
            self.xdo("key", "Return")
            if xs.wait_until(lambda: self.find_window(dialog_name, timeout=0) is None, 3, 0.2):
                return
        check(False, f"{dialog_name!r} did not close")

    def close(self):
        xs.stop(self.procs)


class App:
    """`qvtool app` on the session's display; ask() sends a line command and returns the answer's lines."""

    def __init__(self, session):
        self.session = session
        self.errors = open(path("app-stderr.txt"), "w+b")
        self.p = subprocess.Popen([fx.QVTOOL, "app"], env=session.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=self.errors)
        self.buffer = b""

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def ask(self, command, timeout=30):
        try:
            self.p.stdin.write((command + "\n").encode())
            self.p.stdin.flush()
        except BrokenPipeError:
            raise SystemExit(f"the editor ended before {command!r}: {self.stderr()[:2500]}")
        lines = []
        end = time.time() + timeout
        fd = self.p.stdout.fileno()
        while time.time() < end:
            while b"\n" in self.buffer:
                line, _, self.buffer = self.buffer.partition(b"\n")
                line = line.decode("utf-8")
                if line == "end":
                    return lines
                lines.append(line)
            ready, _, _ = select.select([fd], [], [], 0.5)
            if ready:
                chunk = os.read(fd, 65536)
                if not chunk:
                    break
                self.buffer += chunk
        check(False, f"no answer to {command!r} (got {lines})")
        return lines

    def wait_for(self, command, want, timeout=30):
        """Asks until the answer is want; checks that it came."""
        end = time.time() + timeout
        got = None
        while time.time() < end:
            got = self.ask(command)
            if got == want:
                return True
            time.sleep(0.2)
        return check(False, f"{command}: {got!r}, wanted {want!r}")

    def wait_until(self, command, ok, what, timeout=30):
        """Asks until ok(answer) holds; checks that it came and returns the last answer."""
        end = time.time() + timeout
        while True:
            got = self.ask(command)
            if ok(got):
                return got
            if time.time() >= end:
                check(False, f"{what}: {command} answered {got!r}")
                return got
            time.sleep(0.2)

    def wait_title(self, want, timeout=30):
        return self.wait_for("title", [want], timeout)

    def click(self, *where):
        """A click on a place the editor reports (`where ...`): a thumbnail, a grid's value cell, a row of the
        object list or a control."""
        answer = self.ask("where " + " ".join(map(str, where)))
        if not check(len(answer) == 1 and not answer[0].startswith("error"), f"where {where}: {answer}"):
            return
        x, y = answer[0].split()
        self.session.pointer_to(x, y)
        self.session.xdo("click", "1")
        self.sync()

    def sync(self):
        """Waits until the editor has handled the input sent so far."""
        return self.ask("sync", timeout=60)

    def ended(self, answer=None):
        """Checks that the editor ends with status 0 and no sanitizer report after a `quit` sent before
        (answer: the save prompt's answer key, when one is expected)."""
        if answer:
            check(self.session.answer("Save Changes?", answer), "quit asks about the changes")
        try:
            rc = self.p.wait(timeout=120)  # a loaded machine takes long to wind a sanitized process down
            err = self.stderr()
            check(rc == 0, f"exit status {rc}: {err[-800:]}")
            check("Sanitizer" not in err and "runtime error" not in err, f"sanitizer report {err[-800:]}")
        except subprocess.TimeoutExpired:
            check(False, "the editor did not end after quit; shown windows: " +
                  repr(self.session.xdo("search", "--onlyvisible", "--name", ".")))

    def kill(self):
        if self.p.poll() is None:
            self.p.kill()
            self.p.wait()


def ini_section(target, entry, name):
    """The "key=value" lines of a section of an INI entry of a saved archive."""
    with zipfile.ZipFile(target) as z:
        if entry not in z.namelist():
            return [f"no entry {entry}"]
        text = z.read(entry).decode("utf-8-sig")
    lines, inside = [], False
    for line in text.splitlines():
        if line.startswith("["):
            inside = line == f"[{name}]"
        elif inside and line:
            lines.append(line)
    return lines
