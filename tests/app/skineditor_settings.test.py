"""Settings typed into the editor's grids with real key strokes and clicks (xdotool) on `qvtool app` under its
own X server and window manager, checked in the grids and in the saved archive (zipfile):
- an object made a Slider (a new one, and a loaded Button) keeps the slider settings typed for it;
- Main Screen shows what is stored (empty once its screen was deleted) and writes the screen chosen in its
  drop-down;
- a committed value keeps the General and Object grids' scroll position and selected row; long object ids
  and screen captions stay readable."""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skinrt"))
import skinfixture as fx  # noqa: E402
from skinfixture import check, finish, path  # noqa: E402

if not shutil.which("Xvfb") or not shutil.which("xdotool") or not shutil.which("openbox"):
    print("SKIP: Xvfb, xdotool or openbox missing")
    sys.exit(0)

from skineditor_session import App, Session, ini_section as section  # noqa: E402
import xsession as xs  # noqa: E402

LONG_OBJECT = "Throttle-Position-Of-The-Left-Engine"
LONG_SCREEN = "Instrument-Cluster-Seen-From-The-Left-End_to_The-Right-End"
# Intro (the main screen) has a Button "Knob" and an object with a long id; Gauges and the long-named screen
# have none.
FIXTURE = fx.write_zip("fixture.qvxs", [
    ("brantovelis.ini", fx.ini("[Brantovelis]", "SkinSetName=Build", "Version=1.0", "Title=Three screens",
                               "Screen=Intro", "Screen=Gauges", "Screen=" + LONG_SCREEN, "MainScreen=Intro", "",
                               "[Intro]", "IniFile=Intro.ini", "DashboardFile=Intro.qvx", "",
                               "[Gauges]", "IniFile=Gauges.ini", "DashboardFile=Gauges.qvx", "",
                               "[" + LONG_SCREEN + "]", "IniFile=Long.ini", "DashboardFile=Long.qvx")),
    ("Intro.ini", fx.ini("[Screen]", "ScreenId=Intro", "Object=Knob", "Object=" + LONG_OBJECT, "",
                         "[Knob]", "ObjectId=Knob", "ObjectType=Button", "ObjectAction=SwitchScreen",
                         "ActionTarget=Gauges", "", "[" + LONG_OBJECT + "]", "ObjectId=" + LONG_OBJECT,
                         "ObjectType=None")),
    ("Intro.qvx", fx.solid((200, 40, 40))),
    ("Gauges.ini", fx.ini("[Screen]", "ScreenId=Gauges")),
    ("Gauges.qvx", fx.solid((40, 160, 40))),
    ("Long.ini", fx.ini("[Screen]", "ScreenId=" + LONG_SCREEN)),
    ("Long.qvx", fx.solid((40, 40, 160))),
])
INTRO, GAUGES, LONG = 2, 3, 4  # their entries in the screen list
TITLE = "Quorvi Skin Editor - [{}]"
ADD_OBJECT, DELETE_DASHBOARD, GENERAL_GRID, OBJECT_LIST = 10050, 10048, 10000, 10056

session = Session()
xdo = session.xdo
app = App(session)


def select_entry(entry):
    app.click("thumb", entry)
    app.wait_until("list", lambda lines: len(lines) > entry and lines[entry].endswith("selected=1"),
                   f"entry {entry} selected")


def type_into(grid, name, text):
    """A click on the value cell, the old text replaced, Return."""
    app.click("cell", grid, name)
    xdo("key", "ctrl+a")
    xdo("type", "--delay", "20", text)
    xdo("key", "Return")
    app.sync()


def row(grid, label):
    """The value a grid shows in the row of that label (None when there is no such row)."""
    for line in app.ask("grid " + grid):
        if line.startswith(label + "="):
            return line[len(label) + 1:]
    return None


def shows(grid, label, value):
    return app.wait_until("grid " + grid, lambda rows: f"{label}={value}" in rows, f"{grid} grid: {label}={value}")


def save(target):
    xdo("key", "ctrl+s")
    app.wait_title(TITLE.format(target))


def make_slider(settings):
    """Object Type Slider typed into the selected object's grid, then its slider settings, each confirmed
    with Return and shown in its cell."""
    type_into("object", "ObjectType", "Slider")
    shows("object", "Object Type", "Slider")
    for name, label in SLIDER_KEYS:
        type_into("object", name, settings[name])
        shows("object", label, settings[name])


def view(grid):
    """(scroll start, selected property) of a grid."""
    answer = app.ask("view " + grid)
    start, selected = answer[0].split() if len(answer) == 1 else ("start=?", "selected=?")
    return start[len("start="):], selected[len("selected="):]


SLIDER_KEYS = [("NeedleId", "Needle Id"), ("MappingType", "Mapping Type"), ("MappingTarget", "Mapping Target")]

try:
    editor = session.find_window("Quorvi Skin Editor")
    check(editor is not None, "the editor window did not appear")
    os.makedirs(path("set"))
    target = os.path.join(path("set"), "set.qvxs")
    shutil.copy(FIXTURE, target)
    app.ask("open " + target)
    app.wait_title(TITLE.format(target))
    xdo("windowactivate", "--sync", editor)

    # ---- Slider settings typed for an object made a Slider ----

    # A new object: Add Object "Trk" on Gauges, Object Type Slider, then the three slider settings, each
    # confirmed with Return; each stays in its cell.
    select_entry(GAUGES)
    app.click("window", ADD_OBJECT)
    prompt = session.find_window("Enter Object Id")
    if check(prompt is not None, "Add Object asked for no id"):
        session.activate(prompt)
        xdo("type", "--delay", "20", "Trk")
        xdo("key", "Return")
        check(xs.wait_until(lambda: session.find_window("Enter Object Id", timeout=0) is None), "the prompt closed")
    app.wait_until("objects", lambda lines: lines == ["Trk selected=1"], "Trk added and selected")
    typed = {"NeedleId": "TrkNeedle", "MappingType": "UserDefinedValueNumber", "MappingTarget": "u1"}
    make_slider(typed)
    app.wait_title(TITLE.format(target + " *"))
    check([row("object", label) for _, label in SLIDER_KEYS] == list(typed.values()),
          f"the slider settings stay in their cells: {app.ask('grid object')}")
    # The Object grid keeps the row just edited selected.
    check(view("object")[1] == "MappingTarget", f"Object grid selection after the edit: {view('object')}")

    # A loaded Button switched to Slider.
    select_entry(INTRO)
    app.click("row", 0)
    app.wait_until("objects", lambda lines: lines[:1] == ["Knob selected=1"], "Knob selected")
    knob = {"NeedleId": "KnobNeedle", "MappingType": "InternalVariable", "MappingTarget": "INTERNAL.BRIGHTNESS"}
    make_slider(knob)
    save(target)
    trk = section(target, "Gauges.ini", "Trk")
    check("ObjectType=Slider" in trk and all(f"{k}={v}" in trk for k, v in typed.items()),
          f"the new slider's settings saved: {trk}")
    saved_knob = section(target, "Intro.ini", "Knob")
    check("ObjectType=Slider" in saved_knob and "ActionTarget=Gauges" in saved_knob and
          all(f"{k}={v}" in saved_knob for k, v in knob.items()), f"the former button's settings saved: {saved_knob}")

    # ---- Long ids stay readable ----

    width = app.ask(f"size {OBJECT_LIST}")[0].split()[0]
    needed = app.ask(f"textwidth {OBJECT_LIST} {LONG_OBJECT}")[0]
    check(int(width) >= int(needed), f"the object list ({width} px) shows {LONG_OBJECT} ({needed} px)")
    caption = app.ask(f"caption {LONG}")[0]
    check("..." in caption and caption.startswith("Instrument-") and caption.endswith("The-Right-End") and
          len(caption) < len(LONG_SCREEN), f"the long screen caption keeps both ends: {caption!r}")

    # ---- Main Screen shows what is stored and writes what is chosen ----

    # Delete the main screen (Yes): the key is emptied, and the grid shows it empty, before and after a save.
    select_entry(INTRO)
    app.click("window", DELETE_DASHBOARD)
    check(session.answer("Confirm Delete", "alt+y"), "Delete Dashboard asked")
    app.wait_until("list", lambda lines: [line.split()[1] for line in lines[2:]] == ["Gauges", LONG_SCREEN],
                   "Intro deleted")
    shows("general", "Main Screen", "")
    save(target)
    check(section(target, "brantovelis.ini", "Brantovelis").count("MainScreen=") == 1,
          f"MainScreen saved empty: {section(target, 'brantovelis.ini', 'Brantovelis')}")
    check(row("general", "Main Screen") == "", f"after the save Main Screen shows {row('general', 'Main Screen')!r}")

    # The Main Screen row is below the rows the General grid shows: scroll it into view with the wheel.
    centre = app.ask(f"where window {GENERAL_GRID}")[0].split()
    session.pointer_to(*centre)

    def main_screen_shown():
        if not app.ask("where cell general MainScreen")[0].startswith("error"):
            return True
        xdo("click", "5")
        app.sync()
        return False
    check(xs.wait_until(main_screen_shown, 30, 0.1), "Main Screen scrolled into view")
    scrolled = view("general")[0]
    check(scrolled != "0,0", f"the General grid scrolled: {scrolled}")

    # Choose Gauges in the drop-down (its first letter picks it): written, and the grid stays where it was.
    app.click("cell", "general", "MainScreen")
    app.wait_until("focus", lambda f: f[0] in ("wxOwnerDrawnComboBox in general", "wxVListBox in general"),
                   "the drop-down has the focus")
    xdo("type", "G")
    app.sync()
    shows("general", "Main Screen", "Gauges")
    app.wait_title(TITLE.format(target + " *"))
    check(view("general") == (scrolled, "MainScreen"), f"General grid after choosing: {view('general')}")
    save(target)
    check("MainScreen=Gauges" in section(target, "brantovelis.ini", "Brantovelis"),
          f"the chosen screen saved: {section(target, 'brantovelis.ini', 'Brantovelis')}")

    # A typed aspect ratio in the last row: the row stays in view and selected.
    if check(not app.ask("where cell general DesiredAspectRatioY")[0].startswith("error"), "last row shown"):
        before = view("general")[0]
        type_into("general", "DesiredAspectRatioY", "10")
        shows("general", "Desired Aspect Ratio Y", "10")
        check(view("general") == (before, "DesiredAspectRatioY"), f"General grid after the ratio: {view('general')}")
        check(not app.ask("where cell general DesiredAspectRatioY")[0].startswith("error"), "the edited row in view")
    # The menu keys still work from the grid.
    save(target)
    check("DesiredAspectRatioY=10.000000" in section(target, "brantovelis.ini", "Brantovelis"), "the ratio saved")

    check(app.ask("quit") == [], "quit answers end")
    app.ended()
finally:
    app.kill()
    session.close()
finish()
