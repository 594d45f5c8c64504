#!/usr/bin/env python3
"""Dashboard files from outside, through qvtool dash: the container chunks and the XML read back by a
separate container reader over Python's zlib, by xml.etree and by xmllint; resaving is byte-identical;
hand-made broken files give their load codes; password prompts go through the hooks; rendered pixels
show the letterbox, rounded corners, a gradient's mid-point and the shapes where their geometry puts
them."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.environ["QV_SOURCE_DIR"], "tests", "base"))
from codec_reference import read_v2  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_rgba import decode_png_rgba  # noqa: E402

QVTOOL = os.environ["QVTOOL"]
TMP = tempfile.mkdtemp(prefix="qvdash.", dir=os.environ.get("TMPDIR"))
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def dash(*args):
    p = subprocess.run([QVTOOL, "dash", *map(str, args)], capture_output=True, text=True, timeout=300)
    check(b"Sanitizer" not in p.stderr.encode() and "runtime error" not in p.stderr,
          f"dash {args[:2]}: sanitizer report {p.stderr[-400:]!r}")
    return p


def path(name):
    return os.path.join(TMP, name)


def read(name):
    with open(path(name), "rb") as f:
        return f.read()


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())
    return path(name)


def document(name):
    """The XML text inside a dashboard file, checked chunk by chunk (every chunk zlib, codec 6)."""
    plain, chunks = read_v2(read(name))
    check(chunks and all(c[0] == 6 for c in chunks), f"{name}: chunk codecs {chunks}")
    return plain


def xmllint_ok(name, xml_bytes):
    p = subprocess.run(["xmllint", "--noout", "-"], input=xml_bytes, capture_output=True)
    check(p.returncode == 0, f"{name}: xmllint: {p.stderr[-300:]!r}")


# ---- Layout of a new dashboard ----
r = dash("new", path("new.qvx"))
check(r.returncode == 0, f"dash new: {r.stderr}")
xml_new = document("new.qvx")
xmllint_ok("new.qvx", xml_new)
check(xml_new.startswith(b'<?xml version="1.0" encoding="UTF-8" standalone="no" ?>'),
      f"declaration: {xml_new[:60]!r}")
root = ET.fromstring(xml_new)
check(root.tag == "kvt_ymbra_tree" and [c.tag for c in root] == ["kvt_ymbraboard"], "root element")
header = root.find("kvt_ymbraboard")
check(header.attrib == {"major_version": "1", "minor_version": "0", "open_password": "", "edit_password": ""},
      f"header attributes {header.attrib}")
check([c.tag for c in header] == ["ymbraboard_object"], "header children")
board = header.find("ymbraboard_object/ymbra_object")


def object_shape(element):
    """(type, [children]) of an object element, with its three parts checked in order."""
    check([c.tag for c in element] == ["ymbra_object_type", "ymbra_object_properties", "ymbra_object_children"],
          f"object parts {[c.tag for c in element]}")
    check(not element.attrib, "object element has no attributes")
    return (int(element.find("ymbra_object_type").text),
            [object_shape(c) for c in element.find("ymbra_object_children")])


check(object_shape(board) == (1, [(2, []), (2, [])]), f"new dashboard tree {object_shape(board)}")
props = [c.tag for c in board.find("ymbra_object_properties")]
check(props[0] == "visible" and props[1:4] == ["version", "open_password", "edit_password"],
      f"dashboard properties {props}")
descriptions = [l.findtext("ymbra_object_properties/description")
                for l in board.find("ymbra_object_children")]
check(descriptions == ["Background", "Foreground"], f"layer descriptions {descriptions}")

# ---- One object of each built class in the first layer ----
for type_id in (3, 100, 101, 102, 103, 104, 105, 106, 107, 108, 300, 301, 302, 303, 304, 305):
    r = dash("new-object", type_id, path(f"obj{type_id}.qvx"))
    check(r.returncode == 0, f"new-object {type_id}: {r.stderr}")
    if r.returncode:
        continue
    x = document(f"obj{type_id}.qvx")
    xmllint_ok(f"obj{type_id}", x)
    shape = object_shape(ET.fromstring(x).find("kvt_ymbraboard/ymbraboard_object/ymbra_object"))
    check(shape == (1, [(2, [(type_id, [])]), (2, [])]), f"new-object {type_id}: {shape}")
    # Resaving is byte-identical, also after a second round.
    check(dash("resave", path(f"obj{type_id}.qvx"), path("re1.qvx")).returncode == 0, "resave")
    check(dash("resave", path("re1.qvx"), path("re2.qvx")).returncode == 0, "resave again")
    check(read("re1.qvx") == read(f"obj{type_id}.qvx") == read("re2.qvx"), f"resave of {type_id} differs")
r = dash("new-object", 200, path("x.qvx"))
check(r.returncode != 0 and not os.path.exists(path("x.qvx")), "new-object of an unknown type")
for type_id in (2, 306):
    r = dash("new-object", type_id, path("x.qvx"))
    check(r.returncode != 0, f"new-object refuses type {type_id} inside a layer")

# The same document as plain XML loads too, and resaves into the same container bytes.
write("plain.xml", xml_new)
check(dash("resave", path("plain.xml"), path("from_plain.qvx")).returncode == 0, "resave of plain XML")
check(read("from_plain.qvx") == read("new.qvx"), "plain XML resaved differs")

# ---- Load codes of hand-made files ----


def obj(type_id, children="", props="<visible>yes</visible>"):
    return (f"<ymbra_object><ymbra_object_type>{type_id}</ymbra_object_type>"
            f"<ymbra_object_properties>{props}</ymbra_object_properties>"
            f"<ymbra_object_children>{children}</ymbra_object_children></ymbra_object>")


def doc(board_xml, attrs='major_version="1" minor_version="0" open_password="" edit_password=""'):
    return (f'<?xml version="1.0"?><kvt_ymbra_tree><kvt_ymbraboard {attrs}><ymbraboard_object>{board_xml}'
            f"</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>")


good_board = obj(1, obj(2, obj(3, obj(101))) + obj(2))
container = read("new.qvx")
broken = {
    "good": (doc(good_board), 0),
    "truncated container": (container[:len(container) // 2], 1),
    "container with a flipped data byte": (container[:200] + bytes([container[200] ^ 0xFF]) + container[201:], 1),
    "not xml": ("garbage", 1),
    "unclosed": (doc(good_board)[:-10], 1),
    "wrong root": (doc(good_board).replace("kvt_ymbra_tree", "tree"), 2),
    "no minor": (doc(good_board, 'major_version="1"'), 2),
    "major 2": (doc(good_board, 'major_version="2" minor_version="0"'), 3),
    "minor 9": (doc(good_board, 'major_version="1" minor_version="9"'), 0),
    "root of type 3": (doc(obj(3)), 4),
    "type 200 inside": (doc(obj(1, obj(2, obj(3, obj(200))))), 7),
    "type 0 inside": (doc(obj(1, obj(2, obj(0)))), 7),
    "ellipse under the dashboard": (doc(obj(1, obj(101))), 2),
    "no children element": (doc("<ymbra_object><ymbra_object_type>1</ymbra_object_type>"
                                "<ymbra_object_properties/></ymbra_object>"), 2),
    "deep nesting": (doc(obj(1, obj(2, "".join(["<ymbra_object><ymbra_object_type>3</ymbra_object_type>"
                                                 "<ymbra_object_properties/><ymbra_object_children>"] * 400)
                                    + "</ymbra_object_children></ymbra_object>" * 400))), 2),
    "nesting the XML reader refuses": (doc(obj(1, obj(2, "".join(["<ymbra_object><ymbra_object_type>3</ymbra_object_type>"
                                                 "<ymbra_object_properties/><ymbra_object_children>"] * 600)
                                    + "</ymbra_object_children></ymbra_object>" * 600))), 1),
}
for name, (data, code) in broken.items():
    f = write("broken.qvx", data)
    r = dash("load", f)
    check(r.returncode == 0 and r.stdout == f"code={code}\n", f"load {name}: {r.stdout!r} {r.stderr!r}")
check(dash("load", path("missing.qvx")).stdout == "code=1\n", "load of a missing file")

# ---- Passwords through the hooks ----
OPEN = "prompt: This Dashboard Requires a Password|Please enter the password to open this dashboard:\n"
EDIT = "prompt: This Dashboard Requires a Password|Please enter the password to edit this dashboard:\n"
BAD = "message: Error|Invalid Password!\n"
f = write("locked.xml", doc(good_board, 'major_version="1" minor_version="0" open_password="sesam" '
                                        'edit_password="t&#252;r"'))
for args, expected in [
    ((), "code=0\n"),
    (("--check-open", "--answer", "sesam"), OPEN + "code=0\n"),
    (("--check-open", "--answer", "Sesam"), OPEN + BAD + "code=5\n"),
    (("--check-open", "--cancel"), OPEN + BAD + "code=5\n"),
    (("--check-edit", "--answer", "tür"), EDIT + "code=0\n"),
    (("--check-open", "--check-edit", "--answer", "sesam"), OPEN + EDIT + BAD + "code=6\n"),
]:
    r = dash("load", f, *args)
    check(r.stdout == expected, f"load {args}: {r.stdout!r}")

# ---- Rendered pixels ----


def read_png_rgba(name):
    """8-bit RGBA, non-interlaced: width, height, rows of (r, g, b, a)."""
    return decode_png_rgba(read(name))


def edited(source, edit):
    """A plain-XML dashboard: the document of a file, changed by edit(board element)."""
    tree = ET.fromstring(document(source))
    edit(tree.find("kvt_ymbraboard/ymbraboard_object/ymbra_object"))
    return ET.tostring(tree)


def set_text(parent, tag, text):
    element = parent.find(tag)
    if element is None:
        element = ET.SubElement(parent, tag)
    element.text = text


def first_shape_props(board_element):
    return board_element.find("ymbra_object_children/ymbra_object/ymbra_object_children/ymbra_object/"
                              "ymbra_object_properties")


GREY, WHITE, CLEAR = (128, 128, 128, 255), (255, 255, 255, 255), (0, 0, 0, 0)


def letterboxed(board_element):
    props = board_element.find("ymbra_object_properties")
    set_text(props, "maintain_aspect_ratio", "yes")
    set_text(props, "aspect_ratio_x", "2.000000")
    set_text(props, "aspect_ratio_y", "1.000000")
    shape = first_shape_props(board_element)  # the rectangle covers the whole 0..100 area
    for part, value in (("center_point/x", "50.000000"), ("center_point/y", "50.000000"),
                        ("width_and_height/x", "100.000000"), ("width_and_height/y", "100.000000")):
        shape.find(part).text = value


write("letterbox.xml", edited("obj102.qvx", letterboxed))
for flags in ("0", "1"):
    r = dash("render", path("letterbox.xml"), 200, 200, path("letterbox.png"), "--flags", flags)
    check(r.returncode == 0, f"render letterbox: {r.stderr}")
    if r.returncode:
        continue
    w, h, rows = read_png_rgba("letterbox.png")
    # Design 2:1 in a square view: full width, half height, centred: bars above 50 and below 150.
    for y, colour in ((2, GREY), (45, GREY), (55, WHITE), (100, WHITE), (145, WHITE), (155, GREY), (197, GREY)):
        check(rows[y][100] == colour, f"flags {flags}: letterbox row {y}: {rows[y][100]}")
    check(rows[100][10] == WHITE and rows[100][190] == WHITE, f"flags {flags}: full width")
    # The outline (black, 0.5 units) lies on the letterbox edge.
    for edge in (50, 150):
        check(min(rows[y][100][0] for y in range(edge - 2, edge + 3)) < 128, f"flags {flags}: no outline at {edge}")


def centred_ellipse(board_element):
    shape = first_shape_props(board_element)
    shape.find("center_point/x").text = "50.000000"
    shape.find("center_point/y").text = "50.000000"


write("ellipse.xml", edited("obj101.qvx", centred_ellipse))
for flags, outside in (("0", GREY), ("2", CLEAR)):
    r = dash("render", path("ellipse.xml"), 200, 100, path("ellipse.png"), "--flags", flags)
    check(r.returncode == 0, f"render ellipse: {r.stderr}")
    if r.returncode:
        continue
    w, h, rows = read_png_rgba("ellipse.png")
    check((w, h) == (200, 100), "picture size")
    # Radius 20 units: 40 px across, 20 px down; the view scales each axis on its own.
    for (x, y), colour in (((100, 50), WHITE), ((135, 50), WHITE), ((145, 50), outside), ((100, 32), WHITE),
                           ((100, 26), outside), ((5, 5), outside), ((130, 60), WHITE), ((135, 65), outside)):
        check(rows[y][x] == colour, f"ellipse flags {flags} at {(x, y)}: {rows[y][x]}")



def full_area(shape):
    for part, value in (("center_point/x", "50.000000"), ("center_point/y", "50.000000"),
                        ("width_and_height/x", "100.000000"), ("width_and_height/y", "100.000000")):
        shape.find(part).text = value


def rounded_corners(board_element):
    shape = first_shape_props(board_element)
    full_area(shape)
    shape.find("round_rect_radius").text = "10.000000"


write("rounded.xml", edited("obj103.qvx", rounded_corners))
r = dash("render", path("rounded.xml"), 200, 200, path("rounded.png"))
check(r.returncode == 0, f"render rounded rectangle: {r.stderr}")
if r.returncode == 0:
    w, h, rows = read_png_rgba("rounded.png")
    # Corners of radius 10 units (20 px) cut off the corner pixels; the sides run straight between.
    for (x, y), colour in (((3, 3), GREY), ((196, 3), GREY), ((3, 196), GREY), ((196, 196), GREY),
                           ((12, 12), WHITE), ((187, 187), WHITE), ((100, 100), WHITE), ((25, 3), WHITE),
                           ((3, 25), WHITE)):
        check(rows[y][x] == colour, f"rounded corner at {(x, y)}: {rows[y][x]}")


def linear_gradient(board_element):
    shape = first_shape_props(board_element)
    full_area(shape)
    brush = shape.find("rect_brush")
    for child in list(brush):
        brush.remove(child)
    ET.SubElement(brush, "style").text = "3"
    colour = ET.SubElement(brush, "color")
    for part, value in (("red", "0"), ("green", "0"), ("blue", "0"), ("alpha", "255")):
        ET.SubElement(colour, part).text = value
    ET.SubElement(brush, "opacity").text = "255"
    ET.SubElement(brush, "gradient_style").text = "2"
    for name, (x, y) in (("gradient_point_1", (0, 50)), ("gradient_point_2", (100, 50))):
        point = ET.SubElement(brush, name)
        ET.SubElement(point, "x").text = f"{x}.000000"
        ET.SubElement(point, "y").text = f"{y}.000000"
    stops = ET.SubElement(ET.SubElement(brush, "gradient_color_stops"), "color_stop")
    ET.SubElement(stops, "offset").text = "100.000000"
    colour = ET.SubElement(stops, "color")
    for part in ("red", "green", "blue", "alpha"):
        ET.SubElement(colour, part).text = "255"
    ET.SubElement(stops, "opacity").text = "255"


write("gradient.xml", edited("obj102.qvx", linear_gradient))
r = dash("render", path("gradient.xml"), 200, 100, path("gradient.png"))
check(r.returncode == 0, f"render gradient: {r.stderr}")
if r.returncode == 0:
    w, h, rows = read_png_rgba("gradient.png")
    # Black at x 0 to white at x 100 units: the mid-point is mid-grey, the quarters a quarter each way.
    for x, level in ((50, 64), (100, 128), (150, 191)):
        red, green, blue, alpha = rows[50][x]
        check(abs(red - level) <= 4 and red == green == blue and alpha == 255,
              f"gradient at x {x}: {rows[50][x]}, expected about {level}")

# Frames: the first draws every layer, later ones find nothing dirty.
r = dash("render", path("ellipse.xml"), 64, 48, path("frames.png"), "--frames", 3)
lines = r.stdout.splitlines()
check(r.returncode == 0 and len(lines) == 3, f"frames output {r.stdout!r} {r.stderr!r}")
for i, line in enumerate(lines):
    check(re.fullmatch(rf"frame {i}: \d+\.\d{{3}} ms dirty=0,0", line) is not None, f"frame line {line!r}")

# ---- Outline of an object through dash path ----


def with_id(board_element):
    shape = first_shape_props(board_element)
    set_text(shape, "object_id", "box")
    shape.find("center_point/x").text = "50.000000"
    shape.find("center_point/y").text = "40.000000"


write("path.xml", edited("obj102.qvx", with_id))
r = dash("path", path("path.xml"), "box")
# 30 x 20 around (50, 40).
check(r.returncode == 0 and r.stdout.startswith("M 35.000000 30.000000\n") and "L 65.000000 30.000000\n" in r.stdout
      and "L 65.000000 50.000000\n" in r.stdout and "Z" in r.stdout, f"dash path: {r.stdout!r} {r.stderr!r}")
r = dash("path", path("path.xml"), "-")
check(r.returncode == 0 and r.stdout == "", f"dash path of the dashboard (no outline): {r.stdout!r}")
r = dash("path", path("path.xml"), "nothing")
check(r.returncode != 0, "dash path of an unknown id")

if failures:
    print("\n".join(failures))
    print(f"files kept in {TMP}")
    sys.exit(1)
shutil.rmtree(TMP, ignore_errors=True)
print("ok")
