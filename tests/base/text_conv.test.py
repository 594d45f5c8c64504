#!/usr/bin/env python3
"""qvtool conv and cmpnocase against Python's own codecs, on random text, in three locales.

The library writes each UTF-16 unit on its own (a surrogate pair becomes two three-byte sequences),
takes the low 8 bits of a unit for Latin-1 and maps the ANSI code page as Windows-1252 (its five
undefined bytes to the C1 controls of the same value, anything else to '?').
Set QV_SEED to repeat a run.
"""
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

QVTOOL = os.environ.get("QVTOOL", "qvtool")
LOCALES = ["C.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8"]
SEED = int(os.environ.get("QV_SEED", random.randrange(1 << 30)))
rng = random.Random(SEED)

UNDEFINED_1252 = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def ansi_byte_to_unit(b):
    return b if b in UNDEFINED_1252 else ord(bytes([b]).decode("cp1252"))


UNIT_TO_ANSI = {ansi_byte_to_unit(b): b for b in range(1, 256)}


def units_of_utf16(data):
    return [data[i] | data[i + 1] << 8 for i in range(0, len(data) - 1, 2)]


def encode(units, to):
    if to == "utf16le":
        return b"".join(bytes([u & 0xFF, u >> 8]) for u in units)
    if to == "utf8":
        return "".join(map(chr, units)).encode("utf-8", "surrogatepass")
    if to == "latin1":
        return bytes(u & 0xFF for u in units if u & 0xFF)
    return bytes(UNIT_TO_ANSI.get(u, ord("?")) for u in units)


def random_text(n):
    pools = [(0x20, 0x7E), (0x01, 0x1F), (0xA0, 0xFF), (0x80, 0x9F), (0x100, 0x7FF), (0x800, 0xD7FF),
             (0xE000, 0xFFFD), (0x10000, 0x10FFFF), (0x20AC, 0x20AC), (0x2018, 0x2022)]
    out = []
    for _ in range(n):
        lo, hi = rng.choice(pools)
        out.append(chr(rng.randint(lo, hi)))
    return "".join(out)


def random_bytes(n):
    return bytes(rng.randint(1, 255) for _ in range(n))


def source(frm):
    """Random input in an encoding and the UTF-16 units it stands for."""
    if frm == "utf8":
        s = random_text(rng.randint(0, 600))
        data = s.encode("utf-8")
        if rng.random() < 0.3:  # what the library itself writes for characters beyond U+FFFF
            data = "".join(map(chr, units_of_utf16(s.encode("utf-16-le")))).encode("utf-8", "surrogatepass")
        return data, units_of_utf16(s.encode("utf-16-le"))
    if frm == "utf16le":
        s = random_text(rng.randint(0, 600))
        data = s.encode("utf-16-le")
        return data, units_of_utf16(data)
    data = random_bytes(rng.randint(0, 600))
    if frm == "latin1":
        return data, list(data)
    return data, [ansi_byte_to_unit(b) for b in data]


def run(args, env_locale, stdin=b""):
    env = dict(os.environ, LC_ALL=env_locale)
    p = subprocess.run([QVTOOL] + args, input=stdin, capture_output=True, env=env, timeout=60)
    return p.returncode, p.stdout, p.stderr


def check_conv(case):
    loc, frm, to, data, units = case
    rc, out, err = run(["conv", frm, to], loc, data)
    want = encode(units, to)
    if rc != 0 or out != want:
        return f"conv {frm} {to} under {loc}: rc={rc} {err!r}\n input {data[:80]!r}...\n got  {out[:80]!r}\n want {want[:80]!r}"
    return None


def fold_units(s):
    return [u + 32 if 0x41 <= u <= 0x5A else u for u in units_of_utf16(s.encode("utf-16-le"))]


def check_cmp(case):
    loc, a, b = case
    rc, out, err = run(["cmpnocase", a, b], loc)
    fa, fb = fold_units(a), fold_units(b)
    want = (fa > fb) - (fa < fb)
    try:
        got = int(out)
    except ValueError:
        return f"cmpnocase {a!r} {b!r} under {loc}: rc={rc} {out!r} {err!r}"
    if rc != 0 or (got > 0) - (got < 0) != want:
        return f"cmpnocase {a!r} {b!r} under {loc}: got {got}, want sign {want}"
    return None


def main():
    encodings = ["utf8", "utf16le", "latin1", "ansi"]
    conv_cases, cmp_cases = [], []
    pairs = [(frm, to) for frm in encodings for to in encodings]
    for loc in LOCALES:
        # Every pair in the first locale, a random few in the others (the process stays short).
        for frm, to in pairs if loc == LOCALES[0] else rng.sample(pairs, 5):
            data, units = source(frm)
            conv_cases.append((loc, frm, to, data, units))
        words = ["I", "i", "\u0131", "\u0130", "TITLE", "title", "Stra\u00dfe", "STRASSE", "\u00c9t\u00e9",
                 "\u00e9T\u00c9", "_", "a", "Z", "[", "\U0001F600", "\uffff"]
        for _ in range(5):
            a = "".join(rng.choice(words) for _ in range(rng.randint(0, 3)))
            b = a.swapcase() if rng.random() < 0.5 else "".join(rng.choice(words) for _ in range(rng.randint(0, 3)))
            cmp_cases.append((loc, a, b))
        cmp_cases.append((loc, "IiIi", "iIiI"))

    failures = []
    with ThreadPoolExecutor(max_workers=4) as pool:
        failures += [f for f in pool.map(check_conv, conv_cases) if f]
        failures += [f for f in pool.map(check_cmp, cmp_cases) if f]

    # Bad arguments: exit status 2 and one line on stderr.
    for args in (["conv", "utf7", "utf8"], ["conv", "utf8", "ucs2"]):
        rc, _, err = run(args, "C.UTF-8")
        if rc != 2 or not err.strip():
            failures.append(f"{args}: rc={rc} stderr={err!r}")

    for f in failures:
        print(f)
    print(f"{len(conv_cases)} conversions, {len(cmp_cases)} comparisons, {len(failures)} failures (QV_SEED={SEED})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
