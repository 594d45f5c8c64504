#!/usr/bin/env python3
"""qvtool dash grid and dash grid-set: an object's property-grid entries as text, and typed changes
read back into the object and saved. Both need a display; without one they fail with a clear message
(checked always), and the rest is checked when the environment gives a display."""
import os
import subprocess
import time
import sys
import tempfile

QVTOOL = os.environ["QVTOOL"]
failures = []
tmp = tempfile.mkdtemp(prefix="qvgrid.", dir=os.environ.get("TMPDIR"))


def path(name):
    return os.path.join(tmp, name)


# The toolkit keeps allocations of its own libraries to the end of the process; as for the GUI test
# binaries, leaks are not checked in these runs.
TOOLKIT_ENV = dict(os.environ)
TOOLKIT_ENV["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0"


def run(*args, expect=0, env=TOOLKIT_ENV):
    # Under a heavily loaded X server a connection can be refused now and then; with a display the
    # toolkit start is tried again before the run counts as failed.
    for attempt in range(3):
        p = subprocess.run([QVTOOL, *args], capture_output=True, env=env)
        if not env.get("DISPLAY") or b"cannot start the toolkit" not in p.stderr:
            break
        time.sleep(0.5)
    if p.returncode != expect:
        failures.append(f"{args}: exit {p.returncode}, expected {expect}; stderr {p.stderr!r}")
    if expect != 0 and len(p.stderr.splitlines()) != 1:
        failures.append(f"{args}: expected one line on stderr, got {p.stderr!r}")
    return p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def obj(type_id, properties, children=""):
    return (f"<ymbra_object><ymbra_object_type>{type_id}</ymbra_object_type>"
            f"<ymbra_object_properties>{properties}</ymbra_object_properties>"
            f"<ymbra_object_children>{children}</ymbra_object_children></ymbra_object>")


def point(name, x, y):
    return f"<{name}><x>{x}</x><y>{y}</y></{name}>"


# A plain-XML dashboard: one layer holding an ellipse, a rectangle and a rounded rectangle with ids.
LAYER = "<visible>yes</visible><scale_x>1</scale_x><scale_y>1</scale_y>"
ELLIPSE = ("<visible>yes</visible><object_id>e1</object_id>" + point("center_point", "40.5", "30")
           + "<horz_radius>20</horz_radius><vert_radius>10</vert_radius>"
           + "<ellipse_pen><style>1</style><width>0.5</width><uniform_width>yes</uniform_width>"
           + "<color><red>1</red><green>2</green><blue>3</blue><alpha>255</alpha></color>"
           + "<opacity>255</opacity><cap>round</cap><join>bevel</join></ellipse_pen>")
RECT = ("<visible>no</visible><object_id>r1</object_id>" + point("center_point", 25, 15)
        + "<width_and_height><x>30</x><y>20</y></width_and_height>")
ROUND = ("<visible>yes</visible><object_id>rr</object_id><description>corner</description>"
         + point("center_point", 25, 15) + "<width_and_height><x>30</x><y>20</y></width_and_height>"
         + "<round_rect_radius>4</round_rect_radius><round_rect_uniform_radius>yes</round_rect_uniform_radius>")
BOARD = ("<visible>yes</visible><version>1.2</version><open_password></open_password>"
         "<edit_password>pw</edit_password><background_color><red>10</red><green>20</green>"
         "<blue>30</blue><alpha>255</alpha></background_color><maintain_aspect_ratio>yes</maintain_aspect_ratio>"
         "<aspect_ratio_x>16</aspect_ratio_x><aspect_ratio_y>9</aspect_ratio_y>")
DOC = ('<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n<kvt_ymbra_tree>'
       '<kvt_ymbraboard major_version="1" minor_version="0" open_password="" edit_password="pw">'
       "<ymbraboard_object>"
       + obj(1, BOARD, obj(2, LAYER, obj(101, ELLIPSE) + obj(102, RECT) + obj(103, ROUND)))
       + "</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>\n")
with open(path("in.qvx"), "w") as f:
    f.write(DOC)

# Without a display both subcommands fail, saying why.
no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
no_display["ASAN_OPTIONS"] = TOOLKIT_ENV["ASAN_OPTIONS"]
for args in (["dash", "grid", path("in.qvx"), "e1"],
             ["dash", "grid-set", path("in.qvx"), "e1", "Ellipse_VerticalRadius=1", path("x.qvx")]):
    _, err = run(*args, expect=1, env=no_display)
    if "no display" not in err:
        failures.append(f"{args} without a display: {err!r}")
if os.path.exists(path("x.qvx")):
    failures.append("grid-set without a display wrote its output")

if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
    print("no display: the entries themselves were not checked")
else:
    def grid(file, object_id):
        out, _ = run("dash", "grid", file, object_id)
        return out.splitlines()

    def expect_lines(lines, wanted, what):
        for w in wanted:
            if w not in lines:
                failures.append(f"{what}: missing {w!r} in {lines}")

    ellipse = grid(path("in.qvx"), "e1")
    expected_head = ["[Object]", "Object_Visible|Visible|True", "Object_Id|Object ID|e1",
                     "Object_Description|Description|", "[Ellipse]",
                     "Ellipse_CenterPoint|Center Point|40.5; 30", "Ellipse_CenterPoint.X|X|40.5",
                     "Ellipse_CenterPoint.Y|Y|30", "Ellipse_HorizontalRadius|Horizontal Radius|20",
                     "Ellipse_VerticalRadius|Vertical Radius|10", "[Pen]"]
    if ellipse[:len(expected_head)] != expected_head:
        failures.append(f"ellipse entries: {ellipse[:len(expected_head)]}")
    expect_lines(ellipse, ["Pen_Color|Color|(1,2,3)", "Pen_Cap|Cap|Round", "Pen_Join|Join|Bevel",
                           "Pen_DashSize|Dash Sizes|", "[Brush]", "Brush_Style|Style|Solid",
                           "Brush_Opacity|Opacity|0"], "ellipse")
    if ellipse[-1] != "Brush_ImageRotation|Image Rotation|0":
        failures.append(f"ellipse entries end with {ellipse[-1]!r}")

    expect_lines(grid(path("in.qvx"), "r1"), ["Object_Visible|Visible|False", "Rectangle_Size|Size|30; 20"],
                 "rectangle")
    rounded = grid(path("in.qvx"), "rr")
    i = rounded.index("[Rounded Rectangle]") if "[Rounded Rectangle]" in rounded else -1
    if rounded[i:i + 4] != ["[Rounded Rectangle]", "RoundRectangle_Radius|Radius|4",
                            "RoundRectangle_UniformRadius|Uniform Radius|True", "[Pen]"]:
        failures.append(f"rounded rectangle entries: {rounded}")

    board = grid(path("in.qvx"), "-")
    expect_lines(board, ["[Dashboard]", "Dashboard_Version|Version|1.2", "Dashboard_EditPassword|Edit Password|**",
                         "Dashboard_BackgroundColor|Background Color|(10,20,30)",
                         "Dashboard_MaintainAspectRatio|Maintain Aspect Ratio|True",
                         "Dashboard_AspectRatioX|Aspect Ratio X|16"], "dashboard")

    # Changes typed in, read back, saved, and shown again from the saved file. A text that an entry
    # cannot read changes nothing.
    run("dash", "grid-set", path("in.qvx"), "e1", "Ellipse_HorizontalRadius=7.5", "Ellipse_CenterPoint.Y=-2",
        "Pen_Opacity=300", "Pen_DashSize=3, 1.5", "Brush_Style=Gradient",
        "Brush_GradientColorStops=[0, (1, 2, 3), 4]  [100, (5, 6, 7), 8]", "Brush_GradientPoint2=[1, x]",
        "Object_Description=größer", path("e.qvx"))
    expect_lines(grid(path("e.qvx"), "e1"),
                 ["Ellipse_HorizontalRadius|Horizontal Radius|7.5", "Ellipse_CenterPoint|Center Point|40.5; -2",
                  "Pen_Opacity|Opacity|44", "Pen_DashSize|Dash Sizes|3,1.5", "Brush_Style|Style|Gradient",
                  "Brush_GradientColorStops|Gradient Color Stops|[0, (1, 2, 3), 4]  [100, (5, 6, 7), 8]",
                  "Brush_GradientPoint2|Gradient Point 2|40; 40", "Object_Description|Description|größer"],
                 "ellipse after grid-set")

    run("dash", "grid-set", path("in.qvx"), "-", "Dashboard_BackgroundColor=(200,100,0)",
        "Dashboard_AspectRatioY=0", path("b.qvx"))
    expect_lines(grid(path("b.qvx"), "-"), ["Dashboard_BackgroundColor|Background Color|(200,100,0)",
                                            "Dashboard_AspectRatioY|Aspect Ratio Y|1"], "dashboard after grid-set")

    # Usage and lookup failures.
    run("dash", "grid", path("in.qvx"), "nobody", expect=1)
    run("dash", "grid", path("missing.qvx"), "e1", expect=1)
    run("dash", "grid-set", path("in.qvx"), "e1", "No_Such_Entry=1", path("y.qvx"), expect=1)
    run("dash", "grid-set", path("in.qvx"), "e1", "Ellipse_HorizontalRadius", path("y.qvx"), expect=2)
    run("dash", "grid", path("in.qvx"), expect=2)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
