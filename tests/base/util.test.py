#!/usr/bin/env python3
"""The byte hash, the tolerant double comparison and the local wall clock through qvtool."""
import os
import shutil
import subprocess
import sys
import time

QVTOOL = os.environ["QVTOOL"]
failures = []


def run(*args, expect=0, env=None, prefix=()):
    p = subprocess.run([*prefix, QVTOOL, *args], capture_output=True, env=env)
    if p.returncode != expect:
        failures.append(f"{args}: exit {p.returncode}, expected {expect}; stderr {p.stderr!r}")
    return p.stdout.decode()


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def one_at_a_time(data):
    h = 0
    for byte in data:
        h = (h + byte) & 0xFFFFFFFF
        h = (h + (h << 10)) & 0xFFFFFFFF
        h ^= h >> 6
    h = (h + (h << 3)) & 0xFFFFFFFF
    h ^= h >> 11
    return (h + (h << 15)) & 0xFFFFFFFF


for hexbytes, want in [("", "0x0"), ("61", "0xca2e9442"),
                       ("The quick brown fox jumps over the lazy dog".encode().hex(), "0x519e91f5")]:
    check(f"hash {hexbytes}", run("hash", hexbytes).strip(), want)
for data in [bytes(range(256)), "K\u00e9\u20ac".encode("utf-16-le"), b"\xff" * 1000]:
    check(f"hash {data[:8].hex()}...", run("hash", data.hex()).strip(), hex(one_at_a_time(data)))
run("hash", "abc", expect=2)
run("hash", "zz", expect=2)

for a, b, n, want in [("1", "1", "0", "true"),
                      ("1", "0x1.0000000000001p+0", "2", "true"),
                      ("1", "0x1.0000000000003p+0", "2", "false"),
                      ("0.0", "-0.0", "0", "true"),
                      ("2", "-2", "9223372036854775807", "true"),
                      ("2", "-2", "9223372036854775806", "false"),
                      ("1.5", "1.5000000000000002", "1", "true")]:
    check(f"ulps {a} {b} {n}", run("ulps", a, b, n).strip(), want)
run("ulps", "1,5", "1", "2", expect=2)

for ms, want in [("0", "12 0 0 0 0"), ("47107250", "1 13 5 7 250"), ("86399999", "11 23 59 59 999"),
                 ("129600000", "12 12 0 0 0")]:
    check(f"split-tod {ms}", run("split-tod", ms).strip(), want)
run("split-tod", "-1", expect=2)

# now-ms counts local wall time: UTC plus the zone's offset.
for zone, offset in [("UTC0", 0), ("QVT-5:30", 19800), ("QVW+8", -28800)]:
    env = dict(os.environ, TZ=zone)
    before = time.time()
    got = int(run("now-ms", env=env)) / 1000.0 - offset
    after = time.time()
    if not (before - 1 <= got <= after + 1):
        failures.append(f"now-ms in {zone}: {got} not within [{before}, {after}]")


def hour_minute(ms_text):
    return " ".join(run("split-tod", ms_text.strip()).split()[1:3])


# Across the start of daylight saving time the clock jumps with the local wall time.
if shutil.which("faketime"):
    env = dict(os.environ, TZ="CET-1CEST,M3.5.0,M10.5.0/3")
    # The sanitizer runtime must otherwise come first among the preloaded libraries.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    stamps = []
    for utc, want in [(1711845000, "1 30"),   # 2024-03-31 00:30 UTC: 01:30 CET
                      (1711848600, "3 30")]:  # 01:30 UTC: 03:30 CEST
        out = run("now-ms", env=env, prefix=("faketime", f"@{utc}"))
        check(f"local time at {utc}", hour_minute(out), want)
        stamps.append(int(out))
    if len(stamps) == 2 and abs((stamps[1] - stamps[0]) - 7200000) > 5000:
        failures.append(f"local clock should advance two hours across the change: {stamps}")
else:
    print("faketime not installed: daylight saving check skipped")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
