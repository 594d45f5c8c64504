#!/usr/bin/env python3
"""The toolkit's start waits for a display that is slow to answer: qvtool and a GUI test binary
started before their X server is up still run once it comes (within a few seconds), and a display that
never comes fails after the tries, saying why."""
import os
import random
import shutil
import subprocess
import sys
import time

QVTOOL = os.environ["QVTOOL"]
GUI_TESTS = os.path.join(os.environ.get("QV_BUILD_DIR", ""), "tests", "test_platform_gui")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def free_display():
    while True:
        n = random.randint(3000, 9000)
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n


def env_for(n):
    return dict(os.environ, DISPLAY=f":{n}", ASAN_OPTIONS="detect_leaks=0:abort_on_error=0", NO_AT_BRIDGE="1",
                GTK_A11Y="none", GSETTINGS_BACKEND="memory")


if not shutil.which("Xvfb"):
    print("SKIP: no Xvfb")
    sys.exit(0)

# The X server comes two and a half seconds after the programs started.
n = free_display()
late = [subprocess.Popen([QVTOOL, "editor"], env=env_for(n), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)]
if os.path.exists(GUI_TESTS):
    late.append(subprocess.Popen([GUI_TESTS, "--gtest_filter=NoSuchTest"], env=env_for(n), stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE))
time.sleep(2.5)
xserver = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    for p in late:
        try:
            out, err = p.communicate(timeout=120)
            check(p.returncode == 0, f"{p.args[0]} with a late display: exit {p.returncode}: {err.decode()[-600:]}")
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            check(False, f"{p.args[0]} with a late display did not end")
finally:
    xserver.terminate()
    xserver.wait()

# A display that never comes: the start fails after its tries, with the reason.
n = free_display()
p = subprocess.run([QVTOOL, "editor"], env=env_for(n), stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
err = p.stderr.decode()
check(p.returncode == 1, f"no display: exit {p.returncode}")
check("cannot start the toolkit (no display?)" in err and "did not accept a connection" in err and
      f"/tmp/.X11-unix/X{n} does not exist" in err, f"no display: the reason {err!r}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
