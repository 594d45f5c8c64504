#!/usr/bin/env python3
"""qvtool tolong, toulong, todouble and format against Python models and Python's own % formatting,
on random input, in three locales.

ToLong/ToULong read like the C library's strtol/strtoul with a 32-bit long: clamped to
LONG_MIN/LONG_MAX, ULONG_MAX on overflow, a minus sign negating an unsigned result, an optional
"0x" in radix 16. ToDouble reads like strtod in the "C" locale. Format follows C's printf, which
Python's % operator matches for the conversions used here.
Set QV_SEED to repeat a run.
"""
import math
import os
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

QVTOOL = os.environ.get("QVTOOL", "qvtool")
LOCALES = ["C.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8"]
SEED = int(os.environ.get("QV_SEED", random.randrange(1 << 30)))
rng = random.Random(SEED)
WIDE_SPACES = set(" \t\n\v\f\r\x85\xa0\u1680\u2028\u2029\u202f\u205f\u3000") | {chr(c) for c in range(0x2000, 0x200B)}


def run(args, loc):
    env = dict(os.environ, LC_ALL=loc)
    p = subprocess.run([QVTOOL] + args, capture_output=True, env=env, timeout=60)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def strtol_model(t, radix, unsigned):
    i = 0
    while i < len(t) and t[i] in WIDE_SPACES:
        i += 1
    negative = False
    if i < len(t) and t[i] in "+-":
        negative, i = t[i] == "-", i + 1
    if radix == 16 and t[i:i + 2] in ("0x", "0X"):
        i += 2
    number, any_digit = 0, False
    while i < len(t) and t[i].isascii() and t[i].isalnum() and int(t[i], 36) < radix:
        number, any_digit, i = number * radix + int(t[i], 36), True, i + 1
    if not any_digit:
        return 0
    if unsigned:
        if number > 0xFFFFFFFF:
            return 0xFFFFFFFF
        return (-number) & 0xFFFFFFFF if negative else number
    if negative:
        return -min(number, 2 ** 31)
    return min(number, 2 ** 31 - 1)


def random_long_text(radix):
    digits = "0123456789abcdefghijklmnopqrstuvwxyz"[:radix]
    t = rng.choice(["", "", " ", "\t", "\u3000", "\xa0 "]) + rng.choice(["", "", "-", "+"])
    if radix == 16 and rng.random() < 0.4:
        t += rng.choice(["0x", "0X"])
    body = "".join(rng.choice(digits) for _ in range(rng.choice([1, 3, 7, 8, 9, 10, 11, 20])))
    if rng.random() < 0.5:
        body = body.upper()
    return t + body + rng.choice(["", "", "z", " 1", "-", ".5"])


C_NUMBER = re.compile(r"[+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|inf(?:inity)?|nan)", re.IGNORECASE)


def todouble_model(t):
    m = C_NUMBER.match(t.lstrip(" \t\n\v\f\r"))
    return float(m.group(0)) if m else 0.0


def random_double_text():
    digits = lambda k: "".join(rng.choice("0123456789") for _ in range(k))
    t = rng.choice(["", " ", "\t"]) + rng.choice(["", "-", "+"])
    t += rng.choice([digits(rng.randint(1, 20)), digits(rng.randint(0, 5)) + "." + digits(rng.randint(1, 25)),
                     "inf", "Infinity", "nan"])
    if rng.random() < 0.5:
        t += rng.choice("eE") + rng.choice(["", "-", "+"]) + digits(rng.randint(1, 3))
    return t + rng.choice(["", "x", ",5", "e"])


def random_format():
    """A format with a few conversions, its arguments as text and the expected output."""
    pieces, args, want = [], [], []
    text_pool = "abc XYZ \u00e9\u00fc\u00df \u20ac\u4e2d\u0416 -_:;"
    for _ in range(rng.randint(1, 5)):
        lit = "".join(rng.choice(text_pool) for _ in range(rng.randint(0, 4)))
        pieces.append(lit)
        want.append(lit)
        conv = rng.choice("diuxXoeEfFgGscp%"[:-2] + "%")
        if conv == "%":
            pieces.append("%%")
            want.append("%")
            continue
        if conv in "sc":
            flags = rng.choice(["", "-"])
        else:
            flags = "".join(f for f in "-+ #0" if rng.random() < 0.2)
            if conv == "o":
                flags = flags.replace("#", "")
        star = rng.random() < 0.15
        width = rng.choice([None, None, rng.randint(0, 12)])
        precision = rng.choice([None, None, rng.randint(0, 8)])
        if conv == "c":
            precision = None
        length = ""
        if conv in "di":
            value = rng.choice([rng.randint(-2 ** 31, 2 ** 31 - 1), rng.randint(-1000, 1000)])
            if rng.random() < 0.3:
                length, value = rng.choice(["l", "ll", "I64"]), rng.randint(-2 ** 63, 2 ** 63 - 1)
            if precision == 0 and value == 0:
                value = 1
            arg = str(value)
        elif conv in "uxXo":
            value = rng.choice([rng.randint(0, 2 ** 32 - 1), rng.randint(0, 300)])
            if rng.random() < 0.3:
                length, value = rng.choice(["l", "ll", "I64"]), rng.randint(0, 2 ** 64 - 1)
            if value == 0:
                value = 7
            arg = str(value)
        elif conv in "eEfFgG":
            value = rng.choice([rng.uniform(-1, 1) * 10 ** rng.randint(-8, 12), float(rng.randint(-99, 99)),
                                rng.randint(-99999, 99999) / 1000])
            arg = repr(value)
        elif conv == "s":
            value = "".join(rng.choice(text_pool) for _ in range(rng.randint(0, 10)))
            arg = value
        else:
            value = rng.choice(text_pool)
            arg = value
        py_flags = flags
        if conv in "diuxXo" and precision is not None:
            py_flags = py_flags.replace("0", "")  # C ignores the 0 flag when a precision is given
        if conv in "uxXo":
            py_flags = py_flags.replace("+", "").replace(" ", "")  # signs only for signed conversions
        spec_c = "%" + flags + ("*" if star and width is not None else (str(width) if width is not None else ""))
        spec_c += ("." + str(precision)) if precision is not None else ""
        spec_c += length + conv
        py = "%" + py_flags + (str(width) if width is not None else "")
        py += ("." + str(precision)) if precision is not None else ""
        py += "d" if conv in "iu" else conv
        pieces.append(spec_c)
        if star and width is not None:
            args.append(str(width))
        args.append(arg)
        want.append(py % value)
    return "".join(pieces), args, "".join(want)


def check(case):
    kind, loc, args, want = case
    rc, out, err = run(args, loc)
    if kind == "double":
        try:
            got = float(out)
        except ValueError:
            return f"{args} under {loc}: rc={rc} {out!r} {err!r}"
        ok = (math.isnan(got) and math.isnan(want)) or (got == want and math.copysign(1, got) == math.copysign(1, want))
    else:
        ok = out == want + "\n"
    if rc != 0 or not ok:
        return f"{args} under {loc}: rc={rc} got {out!r} {err.strip()!r}, want {want!r}"
    return None


def main():
    cases = []
    for li, loc in enumerate(LOCALES):
        for _ in range(4 if li == 0 else 2):
            radix = rng.choice([10, 10, 16, 2, 8, 36, rng.randint(2, 36)])
            t = random_long_text(radix)
            cases.append(("text", loc, ["tolong", t, str(radix)], str(strtol_model(t, radix, False))))
            cases.append(("text", loc, ["toulong", t, str(radix)], str(strtol_model(t, radix, True))))
        for _ in range(3 if li == 0 else 2):
            t = random_double_text()
            cases.append(("double", loc, ["todouble", t], todouble_model(t)))
        for _ in range(6 if li == 0 else 3):
            fmt, args, want = random_format()
            cases.append(("text", loc, ["format", fmt] + args, want))

    # The extremes of the 64-bit size modifier of the Windows C library, and its 32-bit one.
    for fmt, args, want in (
            ("%I64d|%I64i", ["-9223372036854775808", "9223372036854775807"], "-9223372036854775808|9223372036854775807"),
            ("%I64u|%I64x|%I64X|%I64o", ["18446744073709551615"] * 4,
             "18446744073709551615|ffffffffffffffff|FFFFFFFFFFFFFFFF|1777777777777777777777"),
            ("%I32u|%I32d|%s", ["4294967295", "4294967295", "end"], "4294967295|-1|end")):
        cases.append(("text", "C.UTF-8", ["format", fmt] + args, want))

    with ThreadPoolExecutor(max_workers=4) as pool:
        failures = [f for f in pool.map(check, cases) if f]

    for args in (["tolong", "1", "0"], ["toulong", "1", "37"], ["format", "%d", "x"]):
        rc, _, err = run(args, "C.UTF-8")
        if rc != 2 or not err.strip():
            failures.append(f"{args}: rc={rc} stderr={err!r}")

    for f in failures:
        print(f)
    print(f"{len(cases)} cases, {len(failures)} failures (QV_SEED={SEED})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
