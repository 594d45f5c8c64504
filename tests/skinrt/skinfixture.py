"""Skin set archives for the qvtool skin checks, built with Python's zipfile: plain-XML dashboards made
of solid rectangles (optionally with ids, state-tracker buttons, text objects and a linear needle), INI
texts written as given (so odd spellings, BOMs and CRLF stay), and qvtool runners."""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quorvi"))
from png_rgba import decode_png_rgba  # noqa: E402,F401

QVTOOL = os.environ["QVTOOL"]
TMP = tempfile.mkdtemp(prefix="qvskin.", dir=os.environ.get("TMPDIR"))
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def finish():
    shutil.rmtree(TMP, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(failures)} failure(s)")
    sys.exit(1 if failures else 0)


def path(name):
    return os.path.join(TMP, name)


def qvtool(*args, timeout=300):
    p = subprocess.run([QVTOOL, "skin", *map(str, args)], capture_output=True, timeout=timeout)
    err = p.stderr.decode("utf-8", "replace")
    check("Sanitizer" not in err and "runtime error" not in err, f"skin {args[:2]}: sanitizer report {err[-600:]!r}")
    return p


def info(archive):
    """The key=value lines of `skin info` as a list of (key, value)."""
    p = qvtool("info", archive)
    check(p.returncode == 0, f"info {archive}: exit {p.returncode} {p.stderr[-300:]!r}")
    out = []
    for line in p.stdout.decode("utf-8").splitlines():
        key, _, value = line.partition("=")
        out.append((key, value))
    return out


def info_dict(archive):
    d = {}
    for key, value in info(archive):
        d.setdefault(key, []).append(value)
    return {k: (v[0] if len(v) == 1 and k not in ("error", "screen") else v) for k, v in d.items()}


def errors_of(archive):
    return [v for k, v in info(archive) if k == "error"]


def play(archive, script, w=200, h=100):
    """stdout lines of `skin play`; the script is a list of lines."""
    sp = path("script.txt")
    with open(sp, "w", encoding="utf-8") as f:
        f.write("\n".join(script) + "\n")
    p = qvtool("play", archive, w, h, sp)
    check(p.returncode == 0, f"play {archive}: exit {p.returncode} {p.stderr[-300:]!r}")
    return p.stdout.decode("utf-8").splitlines()


def pixel(png_path, x, y):
    with open(png_path, "rb") as f:
        w, h, rows = decode_png_rgba(f.read())
    return rows[y][x]


def pixels(png_path):
    with open(png_path, "rb") as f:
        return decode_png_rgba(f.read())


# ---- Dashboards in plain XML ----

def _color(r, g, b, a=255):
    return f"<color><red>{r}</red><green>{g}</green><blue>{b}</blue><alpha>{a}</alpha></color><opacity>{a}</opacity>"


def _obj(type_id, props, children=""):
    return (f"<ymbra_object><ymbra_object_type>{type_id}</ymbra_object_type><ymbra_object_properties>"
            f"<visible>yes</visible>{props}</ymbra_object_properties>"
            f"<ymbra_object_children>{children}</ymbra_object_children></ymbra_object>")


def _ident(i):
    return f"<object_id>{i}</object_id>" if i else ""


def rect(cx, cy, w, h, color, ident=None):
    """A filled rectangle in dashboard units (0..100 both ways), without outline."""
    return _obj(102, f"{_ident(ident)}<center_point><x>{cx}</x><y>{cy}</y></center_point>"
                     f"<width_and_height><x>{w}</x><y>{h}</y></width_and_height>"
                     f"<rect_pen><width>0</width><style>2</style></rect_pen>"
                     f"<rect_brush><style>2</style>{_color(*color)}</rect_brush>")


def _container_props():
    return ("<offset_x>0</offset_x><offset_y>0</offset_y><rotation_angle>0</rotation_angle>"
            "<rotation_point><x>50</x><y>50</y></rotation_point><scale_x>1</scale_x><scale_y>1</scale_y>"
            "<enable_clipping>no</enable_clipping>")


def tracker_button(ident, cx, cy, w, h, up_color, down_color):
    """A state tracker with the states NotDepressed and Depressed, each one rectangle."""
    items = "".join(_obj(306, _container_props() + f"<state_id>{state}</state_id>", rect(cx, cy, w, h, color))
                    for state, color in (("NotDepressed", up_color), ("Depressed", down_color)))
    return _obj(305, f"{_ident(ident)}<default_state>NotDepressed</default_state>", items)


def text(ident, x, y, string="T"):
    return _obj(302, f"{_ident(ident)}<text_position><x>{x}</x><y>{y}</y></text_position>"
                     f"<horz_justification>5</horz_justification><vert_justification>5</vert_justification>"
                     f"<text_string>{string}</text_string><rotation_angle>0</rotation_angle>"
                     f"<use_obdii_value>no</use_obdii_value><text_font><face_name>Bitstream Vera Sans</face_name>"
                     f"<bold>no</bold><italic>no</italic><font_height>5</font_height><font_width>5</font_width>"
                     f"<font_layout_method>0</font_layout_method></text_font><text_pen><style>2</style></text_pen>"
                     f"<text_brush><style>2</style>{_color(255, 255, 255)}</text_brush>")


def linear_needle(ident, x0, y0, x1, y1, lo, hi, value="X", value_type=4, smoothing=False, color=(90, 90, 90)):
    """A linear needle from (x0, y0) to (x1, y1) over lo..hi, bound to the value (name and value type,
    data smoothing off unless asked for), drawn as a thin bar of the colour."""
    smooth = "no" if smoothing else "yes"
    return _obj(303, f"{_ident(ident)}<needle_type>1</needle_type><linear_type>0</linear_type>"
                     f"<linear_start_point><x>{x0}</x><y>{y0}</y></linear_start_point>"
                     f"<linear_end_point><x>{x1}</x><y>{y1}</y></linear_end_point>"
                     f"<linear_range_start>{lo}</linear_range_start><linear_range_end>{hi}</linear_range_end>"
                     f"<needle_obdii_value><pid>{value}</pid><value_type>{value_type}</value_type>"
                     f"<unit_system>1</unit_system><disable_data_smoothing>{smooth}</disable_data_smoothing>"
                     f"</needle_obdii_value>",
                rect((x0 + x1) / 2, (y0 + y1) / 2, abs(x1 - x0) + 2, abs(y1 - y0) + 2, color))


def dashboard(*objects, background=(0, 0, 0)):
    """A dashboard whose bottom layer holds the objects (drawing order)."""
    layer = _obj(2, _container_props(), "".join(objects))
    top = _obj(2, _container_props())
    background = tuple(background) + (255,) * (4 - len(background))
    board = _obj(1, "<background_color><red>%d</red><green>%d</green><blue>%d</blue><alpha>%d</alpha>"
                    "</background_color><maintain_aspect_ratio>no</maintain_aspect_ratio>"
                    "<aspect_ratio_x>1</aspect_ratio_x><aspect_ratio_y>1</aspect_ratio_y>" % background,
                 layer + top)
    return ('<?xml version="1.0"?><kvt_ymbra_tree><kvt_ymbraboard major_version="1" minor_version="0" '
            'open_password="" edit_password=""><ymbraboard_object>' + board +
            "</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>").encode("utf-8")


def solid(color):
    """A screen dashboard that covers everything with one colour."""
    return dashboard(rect(50, 50, 100, 100, color))


EMPTY = dashboard()


# ---- Archives ----

def ini(*lines, crlf=False, bom=False):
    text = ("\r\n" if crlf else "\n").join(lines) + ("\r\n" if crlf else "\n")
    return (b"\xef\xbb\xbf" if bom else b"") + text.encode("utf-8")


def write_zip(name, entries):
    """entries: list of (entry name, bytes), written in order; returns the path."""
    p = path(name)
    with zipfile.ZipFile(p, "w", zipfile.ZIP_DEFLATED) as z:
        for entry, data in entries:
            z.writestr(entry, data)
    return p


def simple_skin(name, screens, master_extra=(), background=None, foreground=None, extra_entries=()):
    """screens: list of (screen id, screen INI extra lines, dashboard bytes); each screen's section is
    named after its id. background/foreground: (id, extra lines, dashboard bytes) or None."""
    master = ["[Brantovelis]", "SkinSetName=Test", "Version=2.0", "Title=Test Set"]
    master += [f"Screen={sid}" for sid, _, _ in screens]
    master += list(master_extra)
    entries = []
    specials = []
    if background:
        master.append(f"Background={background[0]}")
        specials.append(background)
    if foreground:
        master.append(f"Foreground={foreground[0]}")
        specials.append(foreground)
    for sid, lines, board in list(screens) + specials:
        master += ["", f"[{sid}]", f"IniFile={sid}.ini", f"DashboardFile={sid}.qvx"]
        entries.append((f"{sid}.ini", ini("[Screen]", f"ScreenId={sid}", *lines)))
        entries.append((f"{sid}.qvx", board))
    return write_zip(name, [("brantovelis.ini", ini(*master))] + entries + list(extra_entries))
