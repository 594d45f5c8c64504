"""Values typed into the editor's grids, driven with real key strokes and clicks (xdotool) on `qvtool app` under
its own X server and window manager. A value typed without Return belongs to the screen and object its grid
shows: a click on another thumbnail or object, New, Open, Save and the window's close all take it first, and
the save prompt sees it. After a value confirmed with Return (the grids are rebuilt around the focus), the
menu keys still work. The saved archives are read back with zipfile."""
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
from xsession import wait_until as session_wait  # noqa: E402

# Two screens with an object "Btn" each; S1 (hidden) has a second object, and its Btn switches to S2.
FIXTURE = fx.write_zip("fixture.qvxs", [
    ("brantovelis.ini", fx.ini("[Brantovelis]", "SkinSetName=Pair", "Version=1.0", "Title=Two screens", "Screen=S1",
                               "Screen=S2", "MainScreen=S1", "", "[S1]", "IniFile=S1.ini", "DashboardFile=S1.qvx", "",
                               "[S2]", "IniFile=S2.ini", "DashboardFile=S2.qvx")),
    ("S1.ini", fx.ini("[Screen]", "ScreenId=S1", "Hidden=Yes", "Object=Btn", "Object=Lamp", "", "[Btn]",
                      "ObjectId=Btn", "ObjectType=Button", "ObjectAction=SwitchScreen", "ActionTarget=S2",
                      "ActionValue=v1", "", "[Lamp]", "ObjectId=Lamp", "ObjectType=Button",
                      "ObjectAction=HideObject", "ActionValue=lamp")),
    ("S1.qvx", fx.solid((200, 40, 40))),
    ("S2.ini", fx.ini("[Screen]", "ScreenId=S2", "Object=Btn", "", "[Btn]", "ObjectId=Btn", "ObjectType=Button",
                      "ObjectAction=SetUserDefinedValueString", "ActionTarget=Keep2", "ActionValue=v2")),
    ("S2.qvx", fx.solid((40, 160, 40))),
])
S1, S2 = 2, 3  # their entries in the screen list
TITLE = "Quorvi Skin Editor - [{}]"

session = Session()
xdo = session.xdo
app = App(session)


def fresh(name):
    """A copy of the fixture in a folder of its own, opened in the editor."""
    os.makedirs(path(name))
    target = os.path.join(path(name), "set.qvxs")
    shutil.copy(FIXTURE, target)
    app.ask("open " + target)
    app.wait_title(TITLE.format(target))
    xdo("windowactivate", "--sync", editor)
    return target


def select_entry(entry):
    """A click on a thumbnail; waits until the screen list selects it."""
    app.click("thumb", entry)
    app.wait_until("list", lambda lines: len(lines) > entry and lines[entry].endswith("selected=1"),
                   f"entry {entry} selected")


def select_row(row):
    """A click on a row of the object list; waits until it is selected."""
    app.click("row", row)
    app.wait_until("objects", lambda lines: len(lines) > row and lines[row].endswith("selected=1"),
                   f"object row {row} selected")


def type_into(grid, name, text, confirm=False):
    """A click on the value cell, the old text selected and replaced; Return only when confirm."""
    app.click("cell", grid, name)
    xdo("key", "ctrl+a")
    xdo("type", "--delay", "20", text)
    if confirm:
        xdo("key", "Return")
    app.sync()



def stamp(target):
    st = os.stat(target)
    return st.st_ino, st.st_mtime_ns, st.st_size


def save(target):
    """Ctrl+S, wherever the focus is; the file is written anew and the title loses its modified mark. (A value
    typed without Return leaves the title unmarked: the title alone does not tell that the save ran.)"""
    before = stamp(target)
    xdo("key", "ctrl+s")
    app.sync()
    app.wait_title(TITLE.format(target))
    check(session_wait(lambda: stamp(target) != before), f"{target} was not written")


def no_error_box(what):
    check(session.find_window("^Error$", timeout=0.5) is None, f"{what}: an error message appeared")
    session.answer("^Error$", "Return", timeout=0)


BTN_S1 = ["ObjectId=Btn", "ObjectType=Button", "ObjectAction=SwitchScreen", "ActionTarget=S2"]
BTN_S2 = ["ObjectId=Btn", "ObjectType=Button", "ObjectAction=SetUserDefinedValueString", "ActionTarget=Keep2",
          "ActionValue=v2"]

try:
    editor = session.find_window("Quorvi Skin Editor")
    check(editor is not None, "the editor window did not appear")

    # ---- A pending value and a click elsewhere: it goes where it was typed ----

    # Object grid, then another screen's thumbnail: S1's Btn takes the value, S2's Btn keeps its own.
    target = fresh("object-thumb")
    select_entry(S1)
    select_row(0)
    type_into("object", "ActionValue", "XYZ")
    select_entry(S2)
    app.wait_until("grid object", lambda rows: rows[1:5] == ["Object Type=Button",
                                                             "Object Action=SetUserDefinedValueString",
                                                             "Action Target=Keep2", "Action Value=v2"],
                   "S2's Btn shown as it is")
    check(app.ask("modified") == ["1"], "the pending value marked the skin set modified")
    save(target)
    check(section(target, "S1.ini", "Btn")[:5] == BTN_S1 + ["ActionValue=XYZ"],
          f"S1's Btn holds the typed value: {section(target, 'S1.ini', 'Btn')}")
    check(section(target, "S2.ini", "Btn")[:5] == BTN_S2, f"S2's Btn unchanged: {section(target, 'S2.ini', 'Btn')}")

    # Object grid, then another object of the same screen: Btn takes it, Lamp keeps its own.
    target = fresh("object-row")
    select_entry(S1)
    select_row(0)
    type_into("object", "ActionValue", "Typed")
    select_row(1)
    app.wait_until("grid object", lambda rows: "Action Value=lamp" in rows, "Lamp shown as it is")
    save(target)
    check("ActionValue=Typed" in section(target, "S1.ini", "Btn"), f"Btn: {section(target, 'S1.ini', 'Btn')}")
    check("ActionValue=lamp" in section(target, "S1.ini", "Lamp"), f"Lamp: {section(target, 'S1.ini', 'Lamp')}")

    # Dashboard grid, then another thumbnail: S1 is renamed, S2 keeps its id and its flags.
    target = fresh("screen-thumb")
    select_entry(S1)
    type_into("screen", "DashboardId", "Renamed")
    select_entry(S2)
    app.wait_until("grid screen", lambda rows: rows == ["Dashboard Id=S2", "Disabled=0", "Hidden=0",
                                                        "Disable Pre-rendering=0"], "S2 shown as it is")
    no_error_box("rename by a thumbnail click")
    save(target)
    master = section(target, "brantovelis.ini", "Brantovelis")
    check([line for line in master if line.startswith("Screen=")] == ["Screen=Renamed", "Screen=S2"],
          f"S1 renamed, S2 kept: {master}")
    check(section(target, "S2.ini", "Screen") == ["ScreenId=S2", "Object=Btn"],
          f"S2's own settings untouched: {section(target, 'S2.ini', 'Screen')}")
    check("Hidden=Yes" in section(target, "Renamed.ini", "Screen"), "the renamed screen stays hidden")
    check("ActionTarget=S2" in section(target, "Renamed.ini", "Btn"), "the button still targets S2")

    # General grid, then another thumbnail: no refused rename, S2's Btn keeps its settings.
    target = fresh("general-thumb")
    select_entry(S1)
    select_row(0)
    type_into("general", "Title", "Pending title")
    select_entry(S2)
    no_error_box("general value and a thumbnail click")
    app.wait_until("grid general", lambda rows: rows[2:3] == ["Title=Pending title"], "title kept")
    save(target)
    check("Title=Pending title" in section(target, "brantovelis.ini", "Brantovelis"), "the title saved")
    check(section(target, "S2.ini", "Btn")[:5] == BTN_S2, f"S2's Btn unchanged: {section(target, 'S2.ini', 'Btn')}")
    check(section(target, "S1.ini", "Btn")[:5] == BTN_S1 + ["ActionValue=v1"], "S1's Btn unchanged")

    # ---- A pending value and a command: the command sees it ----

    # Save: the value is saved, and the title then shows no modified mark.
    target = fresh("save")
    type_into("general", "Title", "Saved while typed")
    save(target)
    check("Title=Saved while typed" in section(target, "brantovelis.ini", "Brantovelis"), "the typed title saved")
    check(app.ask("modified") == ["0"], "saved: not modified")

    # New: the prompt asks; No gives a new default skin set without anything of the old one.
    target = fresh("new")
    type_into("general", "Title", "Old title")
    xdo("key", "ctrl+n")
    check(session.answer("Save Changes?", "alt+n"), "New asked about the typed title")
    app.wait_title("Quorvi Skin Editor - [New File]")
    general = app.ask("grid general")
    check(general[0].startswith("Skin Set Identifier=Unnamed-") and general[1:3] == ["Version=1.0", "Title=Untitled"],
          f"a new skin set of its own: {general}")
    check(app.ask("modified") == ["0"], "the new skin set is not modified")

    # Open and the window's close: the prompt comes first; Cancel keeps the document and the value.
    target = fresh("open-close")
    type_into("general", "Title", "Kept title")
    xdo("key", "ctrl+o")
    check(session.answer("Save Changes?", "Escape"), "Open asked about the typed title")
    check(session.find_window("Load Dashboard Skin Set", timeout=1) is None, "no chooser after Cancel")
    type_into("general", "Version", "7.5")
    xdo("key", "alt+F4")
    check(session.answer("Save Changes?", "Escape"), "the close asked about the typed version")
    check(session.find_window("Quorvi Skin Editor", timeout=1) is not None, "the editor stays after Cancel")
    app.wait_until("grid general", lambda rows: rows[1:3] == ["Version=7.5", "Title=Kept title"],
                   "both values kept")
    app.wait_title(f"Quorvi Skin Editor - [{target} *]")

    # ---- Menu keys after a value confirmed with Return: the grids are rebuilt around the focus ----

    target = fresh("menu-keys")
    type_into("general", "Title", "Confirmed", confirm=True)
    app.wait_for("modified", ["1"])
    in_grid = ["wxPropertyGrid in general"]
    app.wait_until("focus", lambda focus: focus == in_grid, "the rebuilt grid keeps the focus")
    save(target)
    check("Title=Confirmed" in section(target, "brantovelis.ini", "Brantovelis"), "Ctrl+S after Return saved")
    for keys in (["ctrl+n"], ["ctrl+o"], ["alt+f", "n"]):
        type_into("general", "Version", "2.5", confirm=True)
        app.wait_for("modified", ["1"])
        app.wait_until("focus", lambda focus: focus == in_grid, "the rebuilt grid keeps the focus")
        for key in keys:
            xdo("key", key)
            app.sync()
        check(session.answer("Save Changes?", "Escape"), f"{'+'.join(keys)} after Return reached the menu")
    select_entry(S1)
    select_row(0)
    type_into("object", "ActionTarget", "S1", confirm=True)
    app.wait_for("modified", ["1"])
    save(target)
    check("ActionTarget=S1" in section(target, "S1.ini", "Btn"), "Ctrl+S after an Object grid edit saved")
    # Typed, not confirmed, in a field that takes only digits: Alt+F still opens the menu.
    type_into("general", "Version", "3")
    xdo("key", "alt+f")
    app.sync()
    xdo("key", "n")
    check(session.answer("Save Changes?", "Escape"), "Alt+F from the Version field reached the menu")

    check(app.ask("quit") == [], "quit answers end")
    app.ended(answer="alt+n")
finally:
    app.kill()
    session.close()
finish()
