#!/usr/bin/env python3
"""qvtool dash grid-set on needles, conditions, texts, state trackers and items, paths and tick marks:
typed changes are read back into the object, saved, loaded again and shown by dash grid. Needs a
display; without one there is nothing to check here (dash_grid.test.py checks the message)."""
import os
import shutil
import subprocess
import time
import sys
import tempfile

QVTOOL = os.environ["QVTOOL"]
failures = []
tmp = tempfile.mkdtemp(prefix="qvgrid2.", dir=os.environ.get("TMPDIR"))

# The toolkit keeps allocations of its own libraries to the end of the process; leaks are not
# checked in these runs.
ENV = dict(os.environ)
ENV["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0"


def path(name):
    return os.path.join(tmp, name)


def run(*args):
    # Under a heavily loaded X server a connection can be refused now and then; the toolkit start
    # is tried again before the run counts as failed.
    for attempt in range(3):
        p = subprocess.run([QVTOOL, *args], capture_output=True, env=ENV)
        if b"cannot start the toolkit" not in p.stderr:
            break
        time.sleep(0.5)
    if p.returncode != 0:
        failures.append(f"{args}: exit {p.returncode}; stderr {p.stderr!r}")
    return p.stdout.decode("utf-8")


def obj(type_id, object_id, properties="", children=""):
    return (f"<ymbra_object><ymbra_object_type>{type_id}</ymbra_object_type>"
            f"<ymbra_object_properties><visible>yes</visible><object_id>{object_id}</object_id>{properties}"
            f"</ymbra_object_properties><ymbra_object_children>{children}</ymbra_object_children></ymbra_object>")


LAYER = "<visible>yes</visible><scale_x>1</scale_x><scale_y>1</scale_y>"
OBJECTS = (obj(303, "n1", "<needle_type>1</needle_type><linear_type>2</linear_type>")
           + obj(304, "c1", "<condition_operator1>1</condition_operator1><condition_logic_operator2>1"
                            "</condition_logic_operator2>")
           + obj(302, "t1", "<text_string>x</text_string>")
           + obj(305, "s1", "<default_state>Depressed</default_state>", obj(306, "i1", "<state_id>a</state_id>"))
           + obj(108, "p1")
           + obj(301, "k1", "<tick_marks_type>2</tick_marks_type><tick_count>5</tick_count>"))
DOC = ('<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n<kvt_ymbra_tree>'
       '<kvt_ymbraboard major_version="1" minor_version="0" open_password="" edit_password="">'
       "<ymbraboard_object>"
       + f"<ymbra_object><ymbra_object_type>1</ymbra_object_type><ymbra_object_properties><visible>yes</visible>"
         f"</ymbra_object_properties><ymbra_object_children>"
       + f"<ymbra_object><ymbra_object_type>2</ymbra_object_type><ymbra_object_properties>{LAYER}"
         f"</ymbra_object_properties><ymbra_object_children>{OBJECTS}</ymbra_object_children></ymbra_object>"
       + "</ymbra_object_children></ymbra_object></ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>\n")

if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
    print("no display: nothing checked")
    shutil.rmtree(tmp, ignore_errors=True)
    sys.exit(0)

with open(path("in.qvx"), "w") as f:
    f.write(DOC)

# (object id, typed entries, lines the grid shows after saving and loading again)
CASES = [
    ("n1", ["Needle_Type=Circular", "Needle_CircularSweep=-90", "Obdii_Pid=QUORVI.TIME.SEC",
            "Obdii_ValueType=Value Max (Number)", "Obdii_UnitSystem=English"],
     ["Needle_Type|Type|Circular", "Needle_CircularSweep|Sweep|-90", "Obdii_Pid|PID|QUORVI.TIME.SEC",
      "Obdii_ValueType|Value Type|Value Max (Number)", "Obdii_UnitSystem|Unit System|English",
      # The linear settings are not stored for a circular needle: they read back as defaults.
      "Needle_LinearType|Type|Offset"]),
    # Test 2 is stored only once a logic operator joins it.
    ("c1", ["Condition_LogicOperator2=Or", "Condition_Operator2=Less Than", "Condition_ConditionValue2=abc",
            "Obdii_Pid2=SAE.SPEED", "Obdii_DisableDataSmoothing2=True", "Obdii_Pid1=Engine"],
     ["Condition_LogicOperator2|Logic Operator|Or", "Condition_Operator2|Operator|Less Than",
      "Condition_ConditionValue2|Condition Value|abc", "Obdii_Pid2|PID|SAE.SPEED",
      "Obdii_DisableDataSmoothing2|Disable Data Smoothing|True", "Obdii_Pid1|PID|Engine"]),
    ("t1", ["Text_FormatString=Gear %s", "Text_UseObdiiValue=True", "Obdii_ValueType=User-Defined Value (String)",
            "Font_FaceName=LCD", "Font_LayoutMethod=Rectangle Size", "Text_HorzJustification=Right"],
     ["Text_FormatString|Format String|Gear %s", "Text_UseObdiiValue|Use OBD-II Value|True",
      "Obdii_ValueType|Value Type|User-Defined Value (String)", "Font_FaceName|Face Name|LCD",
      "Font_LayoutMethod|Layout Method|Rectangle Size", "Text_HorzJustification|Horz Justify|Right"]),
    # The current state is not stored: it comes back as the default state.
    ("s1", ["StateTracker_DefaultState=NotDepressed", "StateTracker_CurrentState=Depressed"],
     ["StateTracker_DefaultState|Default State|NotDepressed", "StateTracker_CurrentState|Current State|NotDepressed"]),
    ("i1", ["StateItem_StateId=NotDepressed", "Container_OffsetX=3"],
     ["StateItem_StateId|State Id|NotDepressed", "Container_OffsetX|Offset X|3"]),
    ("p1", ["Path_Path=move_to(1,2) LINE_TO(3 4) close_path()"],
     ["Path_Path|Path|move_to(1, 2);  line_to(3, 4);  close_path();"]),
    ("k1", ["TickMarks_SkipTickList=3, 1", "TickMarks_Straight_Direction=Second Side", "TickMarks_TickCount=9"],
     ["TickMarks_SkipTickList|Skip Tick List|3,1", "TickMarks_Straight_Direction|Direction|Second Side",
      "TickMarks_TickCount|Tick Count|9"]),
]
for object_id, typed, wanted in CASES:
    out = path(object_id + ".qvx")
    run("dash", "grid-set", path("in.qvx"), object_id, *typed, out)
    lines = run("dash", "grid", out, object_id).splitlines()
    for w in wanted:
        if w not in lines:
            failures.append(f"{object_id}: missing {w!r} in {lines}")

# A line feed typed as backslash-n is stored as a line feed and shown as one.
run("dash", "grid-set", path("in.qvx"), "t1", "Text_FormatString=A\\nB", path("lf.qvx"))
shown = run("dash", "grid", path("lf.qvx"), "t1")
if "Text_FormatString|Format String|A\nB\n" not in shown:
    failures.append(f"line feed: {shown!r}")

shutil.rmtree(tmp, ignore_errors=True)
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
