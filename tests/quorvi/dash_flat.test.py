#!/usr/bin/env python3
"""Live values and the flat dashboard interface from outside, through qvtool dash: the value options
(host tables, --update, --preview, --call) in their order, find, value, hittest and needleval; needles,
conditions and state trackers showing the right child for given values, checked on rendered pixels;
--sweep over frames; and the clock variables following a frozen clock under faketime."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_rgba import decode_png_rgba  # noqa: E402

QVTOOL = os.environ["QVTOOL"]
TMP = tempfile.mkdtemp(prefix="qvflat.", dir=os.environ.get("TMPDIR"))
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def dash(*args, env=None, prefix=()):
    p = subprocess.run([*prefix, QVTOOL, "dash", *map(str, args)], capture_output=True, text=True, timeout=300,
                       env=env)
    check("Sanitizer" not in p.stderr and "runtime error" not in p.stderr,
          f"dash {args[:2]}: sanitizer report {p.stderr[-400:]!r}")
    return p


def path(name):
    return os.path.join(TMP, name)


# ---- The fixture: one of each value-driven class, in plain XML ----

def obj(type_id, props, children=""):
    return (f"<ymbra_object><ymbra_object_type>{type_id}</ymbra_object_type><ymbra_object_properties>"
            f"<visible>{props.pop('visible', 'yes')}</visible>" + "".join(props.values()) +
            f"</ymbra_object_properties><ymbra_object_children>{children}</ymbra_object_children></ymbra_object>")


def ident(i):
    return f"<object_id>{i}</object_id>"


def point(name, x, y):
    return f"<{name}><x>{x}</x><y>{y}</y></{name}>"


def value(element, pid, value_type=4):
    return (f"<{element}><pid>{pid}</pid><value_type>{value_type}</value_type><unit_system>1</unit_system>"
            f"<disable_data_smoothing>no</disable_data_smoothing></{element}>")


def group(type_id, children, i=None, visible="yes", extra=""):
    props = {"visible": visible, "id": ident(i) if i else "",
             "t": "<offset_x>0</offset_x><offset_y>0</offset_y><rotation_angle>0</rotation_angle>" +
                  point("rotation_point", 50, 50) + "<scale_x>1</scale_x><scale_y>1</scale_y>" + extra}
    return obj(type_id, props, children)


COLOURS = {"red": (255, 0, 0), "green": (0, 255, 0), "blue": (0, 0, 255), "yellow": (255, 255, 0),
           "cyan": (0, 255, 255), "magenta": (255, 0, 255), "white": (255, 255, 255), "grey": (128, 128, 128)}


def rect(i, x0, y0, x1, y1, colour, visible="yes"):
    r, g, b = COLOURS[colour]
    return obj(102, {"visible": visible, "id": ident(i) if i else "",
                     "g": point("center_point", (x0 + x1) / 2, (y0 + y1) / 2) +
                          f"<width_and_height><x>{x1 - x0}</x><y>{y1 - y0}</y></width_and_height>"
                          "<rect_pen><style>2</style></rect_pen>"
                          f"<rect_brush><style>2</style><color><red>{r}</red><green>{g}</green><blue>{b}</blue>"
                          "<alpha>255</alpha></color><opacity>255</opacity></rect_brush>"})


def circular_needle(i, pid, children, value_type=4):
    return obj(303, {"id": ident(i), "n": "<needle_type>0</needle_type>" + point("circular_center_point", 50, 80) +
                     "<circular_sweep>180</circular_sweep><circular_range_start>0</circular_range_start>"
                     "<circular_range_end>100</circular_range_end>" + value("needle_obdii_value", pid, value_type)},
               children)


def linear_needle(i, pid, children):
    return obj(303, {"id": ident(i), "n": "<needle_type>1</needle_type><linear_type>1</linear_type>" +
                     point("linear_start_point", 20, 60) + point("linear_end_point", 80, 60) +
                     "<linear_range_start>0</linear_range_start><linear_range_end>100</linear_range_end>" +
                     value("needle_obdii_value", pid)}, children)


def text(i, pid, value_type):
    return obj(302, {"id": ident(i), "t": point("text_position", 90, 97) +
                     "<horz_justification>5</horz_justification><vert_justification>5</vert_justification>"
                     "<text_string>%s</text_string><rotation_angle>0</rotation_angle>"
                     "<use_obdii_value>yes</use_obdii_value>" + value("obdii_value", pid, value_type)})


condition = obj(304, {"id": ident("cond"),
                      "c": "<condition_operator1>3</condition_operator1><condition_value1>50</condition_value1>"
                           "<condition_case_sensitive1>no</condition_case_sensitive1>" +
                           value("condition_obdii_value1", "COOLANT") +
                           "<condition_logic_operator2>1</condition_logic_operator2>"},
                rect("", 10, 40, 20, 50, "blue") + rect("", 25, 40, 35, 50, "yellow"))
tracker = obj(305, {"id": ident("trk"), "d": "<default_state>Off</default_state>"},
              group(306, rect("", 40, 40, 50, 50, "cyan"), extra="<state_id>Off</state_id>") +
              group(306, rect("", 55, 40, 65, 50, "magenta"), extra="<state_id>On</state_id>"))
layer1 = group(2,
               group(3, rect("under", 10, 10, 50, 30, "red") + rect("over", 30, 10, 50, 30, "green"), "box") +
               rect("under", 60, 10, 70, 30, "red", visible="no") +
               condition + tracker +
               circular_needle("gauge", "SPEED", rect("", 50, 79, 70, 81, "white")) +
               linear_needle("slider", "FUEL", rect("", 18, 58, 22, 62, "white")) +
               circular_needle("mine", "MYNUM", "", value_type=11) +
               text("clock", "QUORVI.TIME.CLOCK24", 3) + text("label", "MYTEXT", 12) + text("model", "CAR", 3) +
               circular_needle("hour", "QUORVI.TIME.HOUR12", ""))
layer2 = group(2, rect("lid", 0, 0, 100, 15, "grey"))
BOARD = ("<?xml version=\"1.0\"?><kvt_ymbra_tree><kvt_ymbraboard major_version=\"1\" minor_version=\"0\" "
         "open_password=\"\" edit_password=\"\"><ymbraboard_object>" +
         obj(1, {"bg": "<background_color><red>0</red><green>0</green><blue>0</blue><alpha>255</alpha>"
                       "</background_color>"}, layer1 + layer2) +
         "</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>")
IN = path("board.xml")
with open(IN, "w") as f:
    f.write(BOARD)


def render(name, *args, size=200):
    r = dash("render", IN, size, size, path(name), *args)
    check(r.returncode == 0, f"render {args}: {r.stderr}")
    if r.returncode:
        return r, None
    return r, decode_png_rgba(open(path(name), "rb").read())[2]


def colour_at(rows, x, y):
    """The named colour at dashboard units (x, y) of a 200 x 200 picture, or the pixel."""
    px = rows[int(y * 2)][int(x * 2)]
    for name, rgb in COLOURS.items():
        if px[:3] == rgb:
            return name
    return px[:3]


def values_of(out):
    return dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)


# ---- find and value ----
r = dash("find", IN, "UNDER")
check(r.returncode == 0 and r.stdout == "102\n102\n", f"find: {r.stdout!r} {r.stderr}")
r = dash("find", IN, "nothing")
check(r.returncode == 0 and r.stdout == "", f"find of an unknown id: {r.stdout!r}")

r = dash("value", IN, "gauge")
check(values_of(r.stdout) == {"name": "SPEED", "type": "4", "unit": "1", "number": "0", "text": "DATA"},
      f"value without an update: {r.stdout!r} {r.stderr}")
cases = [  # (id, options, expected number, expected text)
    ("gauge", ["--number", "SPEED=42.5", "--update"], "42.5", ""),
    ("gauge", ["--number", "OTHER=1", "--update"], "0", ""),        # unknown names give 0
    ("gauge", ["--number", "SPEED=0.1", "--update"], "0.10000000000000001", ""),
    ("mine", ["--user-number", "MYNUM=-7", "--number", "MYNUM=3", "--update"], "-7", ""),
    ("label", ["--user-text", "MYTEXT=héllo wörld", "--text", "MYTEXT=no", "--update"], "0", "héllo wörld"),
    ("model", ["--text", "CAR=Roadster", "--update"], "0", "Roadster"),
    ("model", ["--update"], "0", ""),
    # The calls come after the update.
    ("gauge", ["--call", "DashSetObjectValueFromText gauge *2", "--number", "SPEED=21", "--update"], "42", ""),
]
for i, opts, number, txt in cases:
    r = dash("value", IN, i, *opts)
    v = values_of(r.stdout)
    check(r.returncode == 0 and v.get("number") == number and v.get("text") == txt,
          f"value {i} {opts}: {r.stdout!r} {r.stderr}")
r = dash("value", IN, "under")
check(r.returncode != 0 and "no data value" in r.stderr, f"value of a rectangle: {r.stderr!r}")
for bad in (["--number", "SPEED"], ["--number", "SPEED=x"], ["--preview"], ["--bogus"],
            ["--call", "DashNoSuchCall x"], ["--call", "DashHideObject"]):
    r = dash("value", IN, "gauge", *bad)
    check(r.returncode == 2, f"value with {bad}: exit {r.returncode} {r.stderr!r}")

# ---- hittest and needleval (200 x 200 view, 2 px a unit) ----
for (x, y, i), want in [((40, 40, "under"), "1"),  # (20, 20): only the hidden duplicate lies elsewhere
                        ((80, 40, "under"), "0"),  # (40, 20): covered by "over"
                        ((80, 40, "over"), "1"),
                        ((40, 24, "under"), "0"),  # (20, 12): the upper layer's lid covers it
                        ((130, 40, "under"), "0"),  # the hidden duplicate is never hit
                        ((0, 0, "nothing"), "0")]:
    r = dash("hittest", IN, 200, 200, x, y, i)
    check(r.returncode == 0 and r.stdout == want + "\n", f"hittest {x},{y} {i}: {r.stdout!r} {r.stderr}")
r = dash("hittest", IN, 200, 200, 80, 40, "under", "--call", "DashHideObject over")
check(r.stdout == "call DashHideObject: 1\n1\n", f"hittest after hiding the cover: {r.stdout!r}")
for args, want in [((100, 0, "slider"), 50), ((20, 0, "slider"), -100 / 6), ((20, 0, "slider", "--clamp"), 0),
                   ((190, 0, "slider", "--clamp"), 100), ((100, 0, "gauge"), 0), ((100, 0, "nothing"), 0)]:
    r = dash("needleval", IN, 200, 200, *args)
    check(r.returncode == 0 and abs(float(r.stdout or "nan") - want) < 1e-5, f"needleval {args}: {r.stdout!r} {r.stderr}")
r = dash("needleval", IN, 0, 200, 100, 0, "slider")
check(r.returncode == 0 and r.stdout == "0\n", f"needleval in a view without pixels: {r.stdout!r}")

# ---- The right child on the picture ----
r, rows = render("start.png")
if rows:
    check(colour_at(rows, 45, 45) == "cyan" and colour_at(rows, 60, 45) != "magenta", "tracker default state")
    check(colour_at(rows, 30, 45) == "yellow" and colour_at(rows, 15, 45) != "blue", "condition false at 0")
    check(colour_at(rows, 65, 80) == "white" and colour_at(rows, 35, 80) != "white", "gauge at 0 points right")
    check(colour_at(rows, 20, 60) == "white", "slider at its start")

r, rows = render("live.png", "--number", "COOLANT=70", "--number", "SPEED=100", "--number", "FUEL=50", "--update",
                 "--call", "DashSetTrackerState trk On", "--call", "DashSetTrackerState trk Nowhere",
                 "--call", "DashIsStateTracker trk", "--call", "DashFindObjects under 0",
                 "--call", "DashNeedleValueAtPoint 200 200 160 0 slider 1")
check(r.stdout == "call DashSetTrackerState: 1\ncall DashSetTrackerState: 0\ncall DashIsStateTracker: 1\n"
                  "call DashFindObjects: 102 102\ncall DashNeedleValueAtPoint: 100\n",
      f"calls in order: {r.stdout!r}")
if rows:
    check(colour_at(rows, 60, 45) == "magenta" and colour_at(rows, 45, 45) != "cyan", "tracker state On")
    check(colour_at(rows, 15, 45) == "blue" and colour_at(rows, 30, 45) != "yellow", "condition true at 70")
    check(colour_at(rows, 35, 80) == "white" and colour_at(rows, 65, 80) != "white", "gauge at 100 points left")
    check(colour_at(rows, 50, 60) == "white" and colour_at(rows, 20, 60) != "white", "slider half way")

# The preview percent overrides the live values.
r, rows = render("preview.png", "--number", "SPEED=100", "--update", "--preview", "50")
if rows:
    check(colour_at(rows, 50, 90) == "white" and colour_at(rows, 35, 80) != "white", "gauge preview 50 points down")
    check(colour_at(rows, 15, 45) == "blue", "condition preview 50 shows the first child")

# A sweep: the number goes from FROM to TO over the frames, pulled before each.
r, rows = render("sweep.png", "--frames", 3, "--sweep", "SPEED=0:100")
lines = r.stdout.splitlines()
check(len(lines) == 3 and all(l.startswith(f"frame {i}: ") for i, l in enumerate(lines)), f"sweep: {r.stdout!r}")
if rows:
    check(colour_at(rows, 35, 80) == "white", "the sweep ends at TO")
r = dash("render", IN, 50, 50, path("x.png"), "--sweep", "SPEED=0")
check(r.returncode == 2, "a sweep without a range is refused")

# ---- The clock variables follow a frozen clock ----
if shutil.which("faketime"):
    # "-f" hands the time to the library as it stands: without a leading '@' the clock stands still.
    env = dict(os.environ, TZ="UTC")
    # The sanitizer runtime must otherwise come first among the preloaded libraries.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    for frozen, clock, hour in [("2026-03-04 13:05:07", "13:05:07", "1"), ("2026-03-04 00:30:09", "0:30:09", "12")]:
        for i, want in [("clock", ("0", clock)), ("hour", (hour, ""))]:
            r = dash("value", IN, i, "--update", env=env, prefix=("faketime", "-f", frozen))
            v = values_of(r.stdout)
            check(r.returncode == 0 and (v.get("number"), v.get("text")) == want,
                  f"{i} at {frozen}: {r.stdout!r} {r.stderr[-300:]!r}")
        # Without an update nothing is pulled.
        r = dash("value", IN, "clock", env=env, prefix=("faketime", "-f", frozen))
        check(values_of(r.stdout).get("text") == "DATA", f"clock without an update: {r.stdout!r}")
else:
    print("faketime not installed: frozen clock check skipped")

shutil.rmtree(TMP, ignore_errors=True)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
