#!/usr/bin/env python3
"""`qvtool image xml-read`: image elements written here by hand, sound and hostile."""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

QVTOOL = os.environ.get("QVTOOL", "qvtool")
tmp = tempfile.mkdtemp(dir=os.environ.get("TMPDIR"))
failures = []


def blob(data, declared=None, codec=104, text=None):
    if text is None:
        text = base64.b64encode(zlib.compress(data)).decode()
    size = len(data) if declared is None else declared
    return f'<image_rgba_data data_blob_size="{size}" encoding_type="{codec}">{text}</image_rgba_data>'


def document(element):
    return f'<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n<dashboard>\n<name>x</name>\n{element}\n</dashboard>\n'


def read(name, text, element="picture"):
    path = os.path.join(tmp, name.replace(" ", "_") + ".xml")
    with open(path, "w") as f:
        f.write(text)
    p = subprocess.run([QVTOOL, "image", "xml-read", path, element], capture_output=True, text=True)
    if p.returncode != 0:
        failures.append(f"{name}: exit {p.returncode} {p.stderr.strip()}")
        return None
    return p.stdout.strip()


pixels = bytes(range(24))  # 3 x 2
cases = [
    ("sound", f'<picture width="3" height="2">{blob(pixels)}</picture>', "3x2 1"),
    ("signed and blank", f'<picture width=" +3" height="2">{blob(pixels)}</picture>', "3x2 1"),
    ("other element name", f'<image width="3" height="2">{blob(pixels)}</image>', "0x0 0"),
    ("negative width", f'<picture width="-3" height="-2">{blob(pixels)}</picture>', "0x0 0"),
    ("zero height", f'<picture width="3" height="0">{blob(b"")}</picture>', "0x0 0"),
    ("overflowing size", f'<picture width="2147483647" height="2147483647">{blob(pixels)}</picture>', "0x0 0"),
    ("wrapping size", f'<picture width="1073741824" height="4">{blob(pixels, declared=0)}</picture>', "0x0 0"),
    ("size beyond the cap", f'<picture width="40000" height="40000">{blob(pixels, declared=6400000000)}</picture>', "0x0 0"),
    ("blob too short", f'<picture width="3" height="3">{blob(pixels)}</picture>', "0x0 0"),
    ("blob too long", f'<picture width="2" height="2">{blob(pixels)}</picture>', "0x0 0"),
    ("declared size lies", f'<picture width="3" height="2">{blob(pixels[:20], declared=24)}</picture>', "0x0 0"),
    ("no blob", '<picture width="3" height="2"></picture>', "0x0 0"),
    ("garbage blob", f'<picture width="3" height="2">{blob(pixels, text="not base64 !!")}</picture>', "0x0 0"),
    ("zlib bomb", f'<picture width="3" height="2">{blob(bytes(10000000), declared=24)}</picture>', "0x0 0"),
]
for name, element, want in cases:
    got = read(name, document(element))
    if got is not None and got != want:
        failures.append(f"{name}: {got!r} != {want!r}")

p = subprocess.run([QVTOOL, "image", "xml-read", os.path.join(tmp, "missing.xml"), "picture"], capture_output=True)
if p.returncode == 0:
    failures.append("a missing file reads")

shutil.rmtree(tmp, ignore_errors=True)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
