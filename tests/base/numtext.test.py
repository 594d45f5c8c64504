#!/usr/bin/env python3
"""qvtool dtoa, strtod, strtoi64 and itoa against Python's number formatting, on random input,
in three locales (the number texts must not depend on the process locale).

Models of the file formats: DoubleToStr writes six decimals after adding half a millionth, the
integer part exactly, no decimals when the added half-millionth leaves no fraction; StrToDouble
keeps the first 20 significant digits and caps the exponent's digits at 347 (it may differ from a
correctly rounded reading by one unit in the last place); StrToInt64 wraps in 64 bits.
Set QV_SEED to repeat a run.
"""
import math
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

QVTOOL = os.environ.get("QVTOOL", "qvtool")
LOCALES = ["C.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8"]
SEED = int(os.environ.get("QV_SEED", random.randrange(1 << 30)))
rng = random.Random(SEED)
BLANKS = " \t\n\v\f\r"


def run(args, loc):
    env = dict(os.environ, LC_ALL=loc)
    p = subprocess.run([QVTOOL] + args, capture_output=True, env=env, timeout=60)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


# --- DoubleToStr -------------------------------------------------------------------------------

def dtoa_model(v, size=200):
    if math.isnan(v):
        return "0.000000", False
    out, room = "", size
    if v < 0:
        out, room, v = "-", room - 1, -v
    if v != 0 and v == v / 4:
        return out + "Inf"[: room - 1], False
    frac, ip = math.modf(v + 0.0000005)
    digits = str(int(ip))
    if len(digits) + 1 > room:
        return out + digits[: room - 1], False
    out, room = out + digits, room - len(digits)
    if frac == 0.0 or room < 2:
        return out, True
    out, room = out + ".", room - 1
    f = min(int(frac * 1000000.0), 999999)
    return out + ("%06d" % f)[: room - 1], True


def random_double():
    kind = rng.randrange(8)
    if kind == 0:
        return rng.uniform(-10, 10)
    if kind == 1:  # near a rounding boundary of the sixth decimal
        return (rng.randrange(-10 ** 7, 10 ** 7) + 0.5 + rng.choice([-1, 0, 1]) * 1e-9) * 1e-6
    if kind == 2:
        return float(rng.randrange(-2 ** 40, 2 ** 40)) / rng.choice([1, 2, 4, 8, 1024])
    if kind == 3:  # 2^31 and beyond
        return rng.choice([-1, 1]) * rng.uniform(2 ** 31, 2 ** 64) * rng.choice([1, 1e3, 1e40])
    if kind == 4:
        return rng.choice([0.0, -0.0, math.inf, -math.inf, math.nan, 1e250, -1e300, 5e-324, 0.0000005])
    if kind == 5:
        return rng.uniform(-1, 1) * 10 ** rng.randint(-12, 12)
    if kind == 6:
        return round(rng.uniform(-1000, 1000), rng.randint(0, 7))
    return float(rng.randrange(-100, 100))


def check_dtoa(case):
    loc, values = case
    rc, out, err = run(["dtoa"] + [repr(v) for v in values], loc)
    lines = out.split("\n")
    if rc != 0 or len(lines) != len(values) + 1:
        return [f"dtoa under {loc}: rc={rc} {err!r}"]
    failures = []
    for v, line in zip(values, lines):
        text, ok = dtoa_model(v)
        want = f"{text} {'true' if ok else 'false'}"
        if line != want:
            failures.append(f"dtoa {v!r} under {loc}: got {line!r}, want {want!r}")
    return failures


# --- StrToDouble -------------------------------------------------------------------------------

def strtod_model(t):
    i, n = 0, len(t)
    while i < n and t[i] in BLANKS:
        i += 1
    negative = False
    if i < n and t[i] in "+-":
        negative, i = t[i] == "-", i + 1
    sig, exp, any_digit, point = "", 0, False, False
    while i < n:
        c = t[i]
        if c == ".":
            if point:
                break
            point, i = True, i + 1
            continue
        if not ("0" <= c <= "9"):
            break
        any_digit = True
        if point:
            exp -= 1
        if c == "0" and not sig:
            i += 1
            continue
        if len(sig) < 20:
            sig += c
        else:
            exp += 1
        i += 1
    if not any_digit:
        return 0.0, 0
    if i < n and t[i] in "eE":
        j, neg_exp = i + 1, False
        if j < n and t[j] in "+-":
            neg_exp, j = t[j] == "-", j + 1
        if j < n and "0" <= t[j] <= "9":
            e = 0
            while j < n and "0" <= t[j] <= "9":
                if e < 347:
                    e = e * 10 + int(t[j])
                j += 1
            exp += -e if neg_exp else e
            i = j
    value = float(f"{sig or '0'}e{exp}")
    return (-value if negative else value), i


def random_number_text():
    parts = [rng.choice(["", "", " ", "\t ", "\n"]), rng.choice(["", "", "-", "+"])]
    kind = rng.randrange(4)
    digits = lambda k: "".join(rng.choice("0123456789") for _ in range(k))
    if kind == 0:
        parts.append(digits(rng.randint(1, 8)))
    elif kind == 1:
        parts.append(digits(rng.randint(0, 12)) + "." + digits(rng.randint(0, 12)))
    elif kind == 2:
        parts.append("0" * rng.randint(0, 25) + digits(rng.randint(15, 30)) + rng.choice(["", "." + digits(5)]))
    else:
        parts.append(digits(rng.randint(1, 17)) + rng.choice(["", "."]) + digits(rng.randint(0, 6)))
    if rng.random() < 0.6:
        parts.append(rng.choice("eE") + rng.choice(["", "+", "-"]) + digits(rng.randint(0, 4)))
    parts.append(rng.choice(["", "", "x", ".5", "e", "e+", "1.2", " 7", "inf"]))
    return "".join(parts)


def check_strtod(case):
    loc, text = case
    rc, out, err = run(["strtod", text], loc)
    want_value, want_end = strtod_model(text)
    try:
        got_text, got_end = out.split()
        got_value, got_end = float(got_text), int(got_end)
    except ValueError:
        return [f"strtod {text!r} under {loc}: rc={rc} {out!r} {err!r}"]
    close = got_value == want_value or (math.isfinite(want_value) and
                                        abs(got_value - want_value) <= math.ulp(want_value))
    if rc != 0 or not close or got_end != want_end or math.copysign(1, got_value) != math.copysign(1, want_value):
        return [f"strtod {text!r} under {loc}: got {out.strip()!r}, want {want_value!r} {want_end}"]
    return []


# --- StrToInt64, Int64ToText ------------------------------------------------------------------

def strtoi64_model(t):
    i = 0
    while i < len(t) and t[i] in BLANKS:
        i += 1
    negative = False
    if i < len(t) and t[i] in "+-":
        negative, i = t[i] == "-", i + 1
    v = 0
    while i < len(t) and "0" <= t[i] <= "9":
        v = (v * 10 + int(t[i])) & (2 ** 64 - 1)
        i += 1
    if negative:
        v = (-v) & (2 ** 64 - 1)
    return v - 2 ** 64 if v >= 2 ** 63 else v


def itoa_model(v, radix):
    if radix == 10:
        return str(v)
    u = v & (2 ** 64 - 1)
    digits = "0123456789abcdefghijklmnopqrstuvwxyz"
    out = ""
    while True:
        out = digits[u % radix] + out
        u //= radix
        if not u:
            return out


def check_simple(case):
    loc, args, want = case
    rc, out, err = run(args, loc)
    if rc != 0 or out != want + "\n":
        return [f"{args} under {loc}: rc={rc} got {out!r} {err!r}, want {want!r}"]
    return []


def main():
    dtoa_cases, other_cases = [], []
    for li, loc in enumerate(LOCALES):
        dtoa_cases.append((loc, [random_double() for _ in range(300)]))
        for _ in range(6 if li == 0 else 3):
            other_cases.append(("strtod", (loc, random_number_text())))
        for _ in range(3 if li == 0 else 1):
            t = rng.choice(["", " ", "\t", "+", "-"]) + str(rng.choice([rng.randrange(10 ** 6), rng.randrange(10 ** 25)]))
            t += rng.choice(["", "x", " 5", "-"])
            other_cases.append(("simple", (loc, ["strtoi64", t], str(strtoi64_model(t)))))
            v, radix = rng.randrange(-2 ** 63, 2 ** 63), rng.choice([2, 8, 10, 10, 16, 36, rng.randint(2, 36)])
            other_cases.append(("simple", (loc, ["itoa", str(v), str(radix)], itoa_model(v, radix))))

    failures = []
    with ThreadPoolExecutor(max_workers=4) as pool:
        for f in pool.map(check_dtoa, dtoa_cases):
            failures += f
        run_case = lambda c: check_strtod(c[1]) if c[0] == "strtod" else check_simple(c[1])
        for f in pool.map(run_case, other_cases):
            failures += f

    for args in (["itoa", "5", "1"], ["itoa", "5", "37"], ["itoa", "x", "10"]):
        rc, _, err = run(args, "C.UTF-8")
        if rc != 2 or not err.strip():
            failures.append(f"{args}: rc={rc} stderr={err!r}")

    for f in failures:
        print(f)
    print(f"{sum(len(c[1]) for c in dtoa_cases)} doubles written, {len(other_cases)} other cases, "
          f"{len(failures)} failures (QV_SEED={SEED})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
