#!/usr/bin/env python3
"""Hot-key texts, key events and transition names through qvtool skin hotkey / skin transition."""
import os
import subprocess
import sys

QVTOOL = os.environ["QVTOOL"]
failures = []


def run(*args, expect=0, env=None):
    p = subprocess.run([QVTOOL, *args], capture_output=True, env=env)
    if p.returncode != expect:
        failures.append(f"{args}: exit {p.returncode}, expected {expect}; stderr {p.stderr!r}")
    return p.stdout.decode("utf-8")


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


CTRL, ALT, SHIFT = 1 << 24, 1 << 25, 1 << 26
KEYS = ([chr(c) for c in range(ord("A"), ord("Z") + 1)] + [str(d) for d in range(10)]
        + [f"F{i}" for i in range(1, 13)]
        + ["Del", "BackSp", "Ins", "Home", "End", "PgUp", "PgDn", "Left", "Right", "Up", "Down", "Space",
           "Tab", "Esc", "Enter", "+", "-", "*", "/", "\\"])
MODIFIERS = [("Ctrl", CTRL), ("Alt", ALT), ("Shift", SHIFT)]
assert len(KEYS) == 68

# The editor's list: every key, then each modifier with every key.
want_names = KEYS + [f"{m}+{k}" for m, _ in MODIFIERS for k in KEYS]
check("names", run("skin", "hotkey", "names").splitlines(), want_names)

# Every key name parses to its number, each with one of the modifiers (the gtest walks all 544 codes).
parse_cases = {}
for i, k in enumerate(KEYS):
    m, bit = MODIFIERS[i % 3]
    parse_cases[k] = i + 1
    parse_cases[f"{m}+{k}"] = bit | (i + 1)
parse_cases.update({
    "ctrl+shift+x": CTRL | SHIFT | 24, "Shift+Ctrl+X": CTRL | SHIFT | 24, "ALT+ctrl+SHIFT+f5": CTRL | ALT | SHIFT | 41,
    "Ctrl++": CTRL | 64, "+": 64, "Ctrl+Ctrl+a": CTRL | 1, "shift+i": SHIFT | 9, "pgup": 54,
    "": 0, "Ctrl+": 0, "A+B": 0, "++": 0, "F13": 0, "Ctrl+Alt": 0, "Strg+A": 0, "Ctrl+\u00c4": 0, "\u0130": 0,
})
# One run answers the whole table, a line a text; a few single runs check the one-text form.
texts = list(parse_cases)
got = run("skin", "hotkey", "parse", *texts).split("\n")
for i, text in enumerate(texts):
    check(f"parse {text!r}", got[i] if i < len(got) else None, str(parse_cases[text]))
for text in ["Ctrl+A", ""]:
    check(f"parse {text!r} alone", run("skin", "hotkey", "parse", text), f"{parse_cases[text]}\n")

# Case folding is ASCII only, whatever the locale (the Turkish dotted/dotless i).
for loc in ["tr_TR.UTF-8", "de_DE.UTF-8"]:
    env = dict(os.environ, LC_ALL=loc)
    cases = [("shift+i", SHIFT | 9), ("SHIFT+I", SHIFT | 9), ("tab", 61), ("Tab", 61)]
    check(f"parse in {loc}", run("skin", "hotkey", "parse", *[t for t, _ in cases], env=env),
          "".join(f"{code}\n" for _, code in cases))

# Key events: toolkit key codes with the modifier states.
events = [
    (ord("a"), 1), (ord("A"), 1), (ord("z"), 26), (ord("0"), 27), (ord("9"), 36), (340, 37), (351, 48),
    (127, 49), (385, 49), (8, 50), (322, 51), (384, 51), (313, 52), (375, 52), (312, 53), (382, 53),
    (366, 54), (380, 54), (367, 55), (381, 55), (314, 56), (376, 56), (316, 57), (378, 57), (315, 58),
    (377, 58), (317, 59), (379, 59), (32, 60), (9, 61), (27, 62), (13, 63), (370, 63),
    (43, 64), (335, 64), (388, 64), (45, 65), (337, 65), (390, 65), (42, 66), (334, 66), (387, 66),
    (47, 67), (339, 67), (392, 67), (92, 68),
    (324, 0), (333, 0), (338, 0), (391, 0), (352, 0), (306, 0), (308, 0), (61, 0), (0, 0), (-5, 0),
]
states = [(0, 0, 0), (1, 0, 0), (0, 1, 1), (1, 1, 1), (0, 0, 1)]
asked, wanted = [], []
for n, (key, number) in enumerate(events):
    for ctrl, alt, shift in [states[n % 5], (1, 1, 1)]:
        asked += [str(key), str(ctrl), str(alt), str(shift)]
        wanted.append((f"{key} {ctrl}{alt}{shift}", number | (ctrl and CTRL) | (alt and ALT) | (shift and SHIFT)
                       if number else 0))
got = run("skin", "hotkey", "event", *asked).split("\n")
for i, (what, want) in enumerate(wanted):
    check(f"event {what}", got[i] if i < len(got) else None, str(want))
check("event alone", run("skin", "hotkey", "event", "97", "1", "0", "0"), f"{CTRL | 1}\n")

# Transition names, ignoring case.
transitions = {"None": 1, "SlideLeft": 2, "slideleft": 2, "SlideRight": 3, "SlideUp": 4, "SLIDEDOWN": 5,
               "CrossFade": 6, "SwapFade": 7, "FadeOut": 8, "FadeIn": 9, "RoundShutter": 10,
               "squareshutter": 11, "Unknown": 0, "": 0, "Slide": 0, "fade in": 0}
got = run("skin", "transition", *transitions).split("\n")
for i, (name, type_) in enumerate(transitions.items()):
    check(f"transition {name!r}", got[i] if i < len(got) else None, str(type_))
check("transition alone", run("skin", "transition", "CrossFade"), "6\n")

# Usage errors: exit 2 with a message, nothing on stdout.
for args in [("hotkey",), ("hotkey", "parse"), ("hotkey", "event", "65", "1", "0"),
             ("hotkey", "event", "65", "2", "0", "0"), ("hotkey", "event", "x", "0", "0", "0"),
             ("hotkey", "event", "99999999999", "0", "0", "0"), ("hotkey", "bogus"), ("transition",),
             ("hotkey", "event", "65", "1", "0", "0", "66", "1", "0"), ("hotkey", "event", "65", "1", "0", "0", "x", "0", "0", "0"),
             ("no-such-subcommand",)]:
    check(f"usage {args}", run("skin", *args, expect=2), "")

if failures:
    print("\n".join(failures[:40]))
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("ok")
