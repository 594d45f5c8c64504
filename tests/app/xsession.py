"""What the outside checks of the program's windows share: the list of failed checks, an X server of their
own, the environment the program runs in there, a window manager, and a client for qvtool's line commands."""
import os
import select
import subprocess
import sys
import tempfile
import time

failures = []


def check(condition, message):
    """Records a failed check; returns condition."""
    if not condition:
        failures.append(message)
    return condition


def report():
    """Prints the failed checks and their count, and ends the script: status 1 when any failed."""
    for f in failures:
        print("FAIL:", f)
    print(f"{len(failures)} failure(s)")
    sys.exit(1 if failures else 0)


def xdo(env, *args):
    """xdotool on the display of env; its output, stripped."""
    p = subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True, timeout=30)
    return p.stdout.decode().strip()


def visible(env, name):
    """The id of the shown window whose title starts with name, or None."""
    ids = xdo(env, "search", "--onlyvisible", "--name", "^" + name).split()
    return int(ids[-1]) if ids else None


def pointer_to(env, x, y):
    """Moves the pointer and waits until the server reports it there (mousemove --sync waits forever when
    the pointer is there already)."""
    xdo(env, "mousemove", x, y)
    wait_until(lambda: xdo(env, "getmouselocation").startswith(f"x:{x} y:{y} "))


def stored_place(settings, name):
    """The X, Y, width and height a window's place is stored under in the settings file (-1 where missing)."""
    values = {}
    with open(settings) as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            values[key] = value
    return tuple(int(values.get(f"{name}_{k}", "-1")) for k in ("X", "Y", "Width", "Height"))


def start_x(size, timeout=20):
    """Starts Xvfb with one screen of size ("1280x1024x24"); returns (process, display). Raises SystemExit
    when it did not report its display in time."""
    r, w = os.pipe()
    # -noreset: by default the server resets when its last client leaves, and a program connecting during
    # the reset is refused (the checks start and end many programs in turn).
    x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
                         pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.time() + timeout
    while not number.endswith(b"\n") and time.time() < deadline:
        ready, _, _ = select.select([r], [], [], 0.5)
        if ready:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
    os.close(r)
    if not number.strip():
        x.kill()
        x.wait()
        raise SystemExit("Xvfb did not start")
    return x, ":" + number.decode().strip()


def gui_env(display, folder, asan_options):
    """The environment for the program on display: home, settings, data and cache under folder (created),
    no accessibility bus, settings in memory, and the toolkit's own texts in English (the checks answer its
    dialogs by their mnemonics, Alt+N for No, under every locale the suites run in; number and case rules
    still follow the locale)."""
    dirs = {name: os.path.join(folder, name) for name in ("home", "config", "data", "cache")}
    for d in dirs.values():
        os.makedirs(d, exist_ok=True)
    return dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=dirs["config"], HOME=dirs["home"],
                ASAN_OPTIONS=asan_options, NO_AT_BRIDGE="1", GTK_A11Y="none", GSETTINGS_BACKEND="memory",
                XDG_DATA_HOME=dirs["data"], XDG_CACHE_HOME=dirs["cache"], LANGUAGE="en")


def wait_until(probe, timeout=30.0, interval=0.1):
    """Calls probe until it returns something true and returns that; at the deadline, probe's last answer.
    The checks wait for the state they look at this way, never for a fixed time: a loaded machine may take
    many times longer than an idle one."""
    end = time.time() + timeout
    while True:
        got = probe()
        if got or time.time() >= end:
            return got
        time.sleep(interval)


def start_openbox(env, timeout=30):
    """Starts openbox and waits until it manages the screen (it names its check window on the root window),
    so that the first window the checks open is managed like every later one."""
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def managing():
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                             text=True).stdout
        return "window id" in out

    if not wait_until(managing, timeout):
        print("openbox did not take the screen in time", file=sys.stderr)
    return wm


def stop(procs):
    """Ends the processes, last started first: terminate, kill after ten seconds."""
    for p in reversed(procs):
        if p.poll() is not None:
            continue
        p.terminate()
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


class LineClient:
    """A qvtool subcommand answering line commands; each answer ends with "end". Its standard error goes
    to a temporary file."""

    def __init__(self, command, env):
        self.name = " ".join(os.path.basename(a) for a in command[:2])
        self.errors = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(command, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.errors, text=True, bufsize=1)
        self.timed_out = False

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def send(self, line):
        """Sends a line without waiting for an answer (`quit` while a prompt is to appear)."""
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def ask(self, command):
        """The lines of the answer before "end"."""
        self.send(command)
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError(f"{self.name} ended while answering {command!r}: {self.stderr()[-800:]}")
            line = line.rstrip("\n")
            if line == "end":
                return lines
            lines.append(line)

    def finish(self, timeout=30):
        """Waits for the end; (exit code, the rest of the output). Kills it after timeout (timed_out is set
        then). A failing exit shows the tail of the error output."""
        try:
            out, _ = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.timed_out = True
            self.proc.kill()
            out, _ = self.proc.communicate()
        if self.proc.returncode != 0:
            print(self.stderr()[-4000:], file=sys.stderr)
        return self.proc.returncode, out

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
