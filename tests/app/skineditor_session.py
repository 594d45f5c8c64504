"""Running the editor (`qvtool app`) under its own X server and window manager for the outside checks:
the X server, xdotool, the line commands the editor answers, clicks on the places it reports, and the
toolkit's file chooser."""
import os
import select
import subprocess
import time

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
        time.sleep(0.5)

    def xdo(self, *args, timeout=30):
        p = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, timeout=timeout)
        return p.stdout.decode().strip()

    def find_window(self, name, timeout=20):
        end = time.time() + timeout
        while True:
            ids = self.xdo("search", "--onlyvisible", "--name", name).split()
            if ids:
                return ids[-1]
            if time.time() >= end:
                return None
            time.sleep(0.2)

    def screenshot(self, window, name):
        out = path(name)
        subprocess.run(["import", "-display", self.display, "-window", window, "-depth", "8", "PNG32:" + out],
                       env=self.env, check=True, timeout=60)
        return out

    def close_window(self, window, name):
        """Closes a window as a user does (the window manager's close request), so the toolkit destroys it."""
        self.xdo("windowactivate", "--sync", window)
        self.xdo("key", "alt+F4")
        end = time.time() + 10
        while time.time() < end and self.find_window(name, timeout=0):
            time.sleep(0.2)
        check(self.find_window(name, timeout=0) is None, f"{name} closed")

    def answer(self, title, key, timeout=10):
        """Answers the window of that title (a message box) with a key; False when it did not appear."""
        box = self.find_window(title, timeout=timeout)
        if box is None:
            return False
        time.sleep(0.3)
        self.xdo("windowactivate", "--sync", box)
        self.xdo("key", key)
        end = time.time() + 10
        while time.time() < end and self.find_window(title, timeout=0):
            time.sleep(0.2)
        return True

    def choose_file(self, dialog_name, file_path):
        """Types a path into the toolkit's file chooser and confirms it."""
        if not check(self.find_window(dialog_name) is not None, f"no dialog {dialog_name!r}"):
            return
        time.sleep(0.5)
        self.xdo("key", "--clearmodifiers", "ctrl+l")
        time.sleep(0.3)
        self.xdo("type", "--delay", "20", file_path)
        time.sleep(0.5)
        self.xdo("key", "Return")
        end = time.time() + 10
        while time.time() < end and self.find_window(dialog_name, timeout=0.5):
            self.xdo("key", "Return")  # the completion pop-up may take the first one
            time.sleep(0.5)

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

    def wait_for(self, command, want, timeout=20):
        """Asks until the answer is want; checks that it came."""
        end = time.time() + timeout
        got = None
        while time.time() < end:
            got = self.ask(command)
            if got == want:
                return True
            time.sleep(0.2)
        return check(False, f"{command}: {got!r}, wanted {want!r}")

    def wait_until(self, command, ok, what, timeout=20):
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

    def wait_title(self, want, timeout=20):
        return self.wait_for("title", [want], timeout)

    def click(self, *where):
        """A click on a place the editor reports (`where ...`): a thumbnail, a grid's value cell, a row of the
        object list or a control."""
        answer = self.ask("where " + " ".join(map(str, where)))
        if not check(len(answer) == 1 and not answer[0].startswith("error"), f"where {where}: {answer}"):
            return
        x, y = answer[0].split()
        self.session.xdo("mousemove", x, y)
        time.sleep(0.1)
        self.session.xdo("click", "1")
        time.sleep(0.4)

    def kill(self):
        if self.p.poll() is None:
            self.p.kill()
            self.p.wait()
