"""The editor run through `qvtool app` under its own X server and window manager, driven with real key
strokes (xdotool): open a skin set, check the thumbnail list and the grids, preview it, save it and check
the archive with zipfile, fail to open files that are no skin sets (the document and its file stay), quit.
Screenshots are checked for colours; with QV_SCREENSHOT_DIR set, the two of the editor and the preview are
copied there (docs/screenshots)."""
import os
import shutil
import struct
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skinrt"))
import skinfixture as fx  # noqa: E402
from skinfixture import check, finish, path  # noqa: E402

if not shutil.which("Xvfb") or not shutil.which("xdotool") or not shutil.which("openbox"):
    print("SKIP: Xvfb, xdotool or openbox missing")
    sys.exit(0)

from skineditor_session import App, Session  # noqa: E402
import xsession as xs  # noqa: E402

session = Session()
xdo = session.xdo
find_window = session.find_window
screenshot = session.screenshot
close_window = session.close_window
choose_file = session.choose_file


# ---- A skin set with content: a background, no foreground, three screens (the last one disabled) ----

# Where the editor's controls are in its window (a maximised frame of 1600 x 1000 under openbox).
PREVIEW_BUTTON = (300, 69)

RED, GREEN, BLUE, YELLOW = (220, 30, 30), (30, 180, 60), (40, 70, 220), (240, 200, 20)
os.makedirs(path("real"))
board_main = fx.dashboard(fx.rect(50, 50, 80, 60, RED), fx.rect(25, 80, 30, 20, YELLOW), fx.text("t", 50, 12, "Speed"),
                          fx.text("u", 50, 30, "88 km/h"), fx.linear_needle("n", 15, 92, 85, 92, 0, 100))
skin = fx.simple_skin(
    "real/set.qvxs",
    [("Main", ["Object=Go", "", "[Go]", "ObjectId=Go", "ObjectType=None", "HotKey=N",
               "ObjectAction=SwitchScreen", "ActionTarget=$SPECIAL_TARGET_NEXT_SCREEN$",
               "TransitionEffect=None"], board_main),
     ("Second", [], fx.solid(GREEN)),
     ("Third", ["Disabled=Yes"], fx.solid(YELLOW))],
    master_extra=["MainScreen=Main", "DesiredAspectRatioX=800", "DesiredAspectRatioY=480"],
    background=("Back", [], fx.solid(BLUE)),
    extra_entries=[("short_description.txt", b"\xef\xbb\xbfShort\r\ntext"), ("long_description.txt", b"Long"),
                   ("tags.txt", b"road,track")])
original_bytes = open(skin, "rb").read()
# Files that do not open as skin sets: a text file, a dashboard, an empty file, a zip without the main
# configuration.
os.makedirs(path("bad"))
notzip = path("bad/text.qvxs")
with open(notzip, "w") as f:
    f.write("not a zip archive")
board_file = path("bad/board.qvx")
with open(board_file, "wb") as f:
    f.write(fx.solid(GREEN))
empty_file = path("bad/empty.qvxs")
open(empty_file, "wb").close()
nomaster = fx.write_zip("bad/nomaster.qvxs", [("other.ini", b"[Brantovelis]\n")])


def saved_title(archive):
    with zipfile.ZipFile(archive) as z:
        for line in z.read("brantovelis.ini").decode("utf-8").splitlines():
            if line.startswith("Title="):
                return line[len("Title="):]
    return None

app = App(session)
try:
    editor = find_window("Quorvi Skin Editor")
    check(editor is not None, "the editor window did not appear")
    app.wait_title("Quorvi Skin Editor - [New File]")
    check(app.ask("modified") == ["0"], "a new skin set is not modified")
    check(app.ask("list") == ["0 BackgroundDashboard crossed=0 selected=0", "1 ForegroundDashboard crossed=0 selected=0",
                              "2 Dashboard1 crossed=0 selected=0"], "default list")
    general = app.ask("grid general")
    check(len(general) == 9 and general[0].startswith("Skin Set Identifier=Unnamed-") and
          general[1:3] == ["Version=1.0", "Title=Untitled"] and general[5] == "Tags=" and
          general[6:] == ["Main Screen=Dashboard1", "Desired Aspect Ratio X=16", "Desired Aspect Ratio Y=9"],
          f"default general grid {general}")
    check(app.ask("grid screen") == [] and app.ask("grid object") == [], "nothing selected: empty grids")

    def frame_centred(preview):
        """The preview's frame, title bar and borders included, centred on the 1600 x 1000 screen (within a pixel:
        an odd size has no exact centre); checked once the window manager has framed it."""
        def centred():
            r = session.frame_rect(preview)
            return r is not None and abs(2 * r[0] + r[2] - 1600) <= 2 and abs(2 * r[1] + r[3] - 1000) <= 2
        check(xs.wait_until(centred), f"preview frame {session.frame_rect(preview)} (x, y, width, height) is not "
              "centred on the 1600 x 1000 screen")

    # The default skin set previews as its grey dashboards: 16:9 at 483 x 272. The first preview of the run
    # opens centred like every later one, though the toolkit does not know the title bar's height yet.
    xdo("windowactivate", "--sync", editor)
    xdo("mousemove", "--window", editor, PREVIEW_BUTTON[0], PREVIEW_BUTTON[1])
    xdo("click", "1")
    preview = find_window("Quorvi Skin Set Preview")
    if check(preview is not None, "the preview window of the default set did not appear"):
        geometry = xs.wait_until(lambda: "483x272" in xdo("getwindowgeometry", preview)) or \
            xdo("getwindowgeometry", preview)
        check(geometry is True, f"default preview client size {geometry}")
        frame_centred(preview)

        def grey_centre(w, h, rows):
            c = rows[h // 2][w // 2][:3]
            return c[0] == c[1] == c[2] and 60 < c[0] < 200
        w, h, rows = session.pixels_until(preview, "default-preview.png", grey_centre)
        grey = rows[h // 2][w // 2][:3]
        check(grey[0] == grey[1] == grey[2] and 60 < grey[0] < 200, f"default preview is grey: {grey}")
        check(rows[h - 10][10][:3] == grey, "the whole default preview is one grey")
        close_window(preview, "Quorvi Skin Set Preview")

    # Open the skin set with Ctrl+O.
    xdo("windowactivate", "--sync", editor)
    xdo("key", "--clearmodifiers", "ctrl+o")
    choose_file("Load Dashboard Skin Set", skin)
    app.wait_title(f"Quorvi Skin Editor - [{skin}]")
    check(app.ask("list") == ["0 Back crossed=0 selected=0", "1 - crossed=1 selected=0", "2 Main crossed=0 selected=0",
                              "3 Second crossed=0 selected=0", "4 Third crossed=1 selected=0"],
          f"list of the opened set {app.ask('list')}")
    general = app.ask("grid general")
    check(general == ["Skin Set Identifier=Test", "Version=2.0", "Title=Test Set", "Short Description=\ufeffShort\r\\ntext",
                      "Long Description=Long", "Tags=road,track", "Main Screen=Main", "Desired Aspect Ratio X=800",
                      "Desired Aspect Ratio Y=480"], f"general grid {general}")
    check(app.ask("select 2") == [], "select answers only end")
    check(app.ask("grid screen") == ["Dashboard Id=Main", "Disabled=0", "Hidden=0", "Disable Pre-rendering=0"],
          "screen grid of Main")
    check(app.ask("list")[2].endswith("selected=1"), "entry 2 selected")
    app.ask("select 4")
    check(app.ask("grid screen") == ["Dashboard Id=Third", "Disabled=1", "Hidden=0", "Disable Pre-rendering=0"],
          "screen grid of Third")
    app.ask("select 1")
    check(app.ask("grid screen") == [], "no foreground: empty screen grid")
    app.ask("select 2")
    check(app.ask("modified") == ["0"], "selecting changes nothing")

    # The thumbnails: Main shows its red rectangle over nothing else; the disabled Third is crossed in red.
    def thumbnails_drawn(w, h, rows):
        return sum(1 for row in rows for p in row if p[:3] == GREEN) > 10000
    w, h, rows = session.pixels_until(editor, "editor.png", thumbnails_drawn)
    if os.environ.get("QV_SCREENSHOT_DIR"):
        shutil.copy(path("editor.png"), os.path.join(os.environ["QV_SCREENSHOT_DIR"], "skin-editor.png"))
    flat = [px[:3] for row in rows for px in row]
    check(sum(1 for p in flat if p == RED) > 2000, "the red rectangle of Main in its thumbnail")
    check(sum(1 for p in flat if p == GREEN) > 10000, "the green thumbnail of Second")
    check(sum(1 for p in flat if p[0] == p[1] == p[2] and 180 <= p[0] < 250) > 300,
          "the light grey lattice behind Main's transparent screen")
    check(sum(1 for p in flat if p == (255, 0, 0)) > 100, "red crosses")
    check(sum(1 for p in flat if p == (128, 128, 128)) > 10000, "the grey list background")

    # Preview (a click on its button): a window of 800 x 480 showing Main over the blue background.
    xdo("windowactivate", "--sync", editor)
    xdo("mousemove", "--window", editor, PREVIEW_BUTTON[0], PREVIEW_BUTTON[1])
    xdo("click", "1")
    preview = find_window("Quorvi Skin Set Preview")
    if check(preview is not None, "the preview window did not appear"):
        geometry = xs.wait_until(lambda: "800x480" in xdo("getwindowgeometry", preview)) or \
            xdo("getwindowgeometry", preview)
        check(geometry is True, f"preview client size {geometry}")
        # It opens centred on the screen at that size, as the first one did.
        frame_centred(preview)
        # The preview paints black until its first frame: wait for the frame.
        w, h, rows = session.pixels_until(preview, "preview.png",
                                          lambda w, h, rows: rows[h // 2][w // 2][:3] == RED)
        if os.environ.get("QV_SCREENSHOT_DIR"):
            shutil.copy(path("preview.png"), os.path.join(os.environ["QV_SCREENSHOT_DIR"], "preview.png"))
        check(rows[h // 2][w // 2][:3] == RED, f"preview centre {rows[h // 2][w // 2]}")
        check(rows[5][5][:3] == BLUE, f"preview corner {rows[5][5]}")
        # N switches to the next screen, once per stroke: Second (green), not Third.
        session.activate(preview)
        xdo("key", "n")
        w, h, rows = session.pixels_until(preview, "preview2.png",
                                          lambda w, h, rows: rows[h // 2][w // 2][:3] == GREEN)
        check(rows[h // 2][w // 2][:3] == GREEN, f"after N the preview shows Second: {rows[h // 2][w // 2]}")
        close_window(preview, "Quorvi Skin Set Preview")

    # Change the title in the grid: a click on its value cell, new text, Return. The rebuild that follows
    # leaves the focus in the grid, where the menu keys work as anywhere else.
    def type_title(title):
        xdo("windowactivate", "--sync", editor)
        app.click("cell", "general", "Title")
        xdo("key", "ctrl+a")
        xdo("type", "--delay", "20", title)
        xdo("key", "Return")
        app.wait_for("modified", ["1"])
        app.wait_title(f"Quorvi Skin Editor - [{skin} *]")
        check(app.ask("grid general")[2] == f"Title={title}", f"title row {app.ask('grid general')[2:3]}")
    type_title("Edited title")

    # Save with Ctrl+S: the file is rewritten in place.
    xdo("windowactivate", "--sync", editor)
    xdo("key", "--clearmodifiers", "ctrl+s")
    app.wait_title(f"Quorvi Skin Editor - [{skin}]")
    with zipfile.ZipFile(skin) as z:
        names = z.namelist()
        check(names == ["brantovelis.ini", "Back.ini", "Back.qvx", "Main.ini", "Main.qvx", "Second.ini", "Second.qvx",
                        "Third.ini", "Third.qvx", "short_description.txt", "long_description.txt", "tags.txt",
                        "preview.png"], f"entry order {names}")
        master = z.read("brantovelis.ini")
        check(b"Title=Edited title\r\n" in master, "the edited title saved")
        check(b"\r\n" in master and b"\n" not in master.replace(b"\r\n", b""), "CRLF master configuration")
        check(b"Screen=Main\r\nScreen=Second\r\nScreen=Third\r\n" in master, f"screen lines {master!r}")
        check(z.read("Main.ini").count(b"\r\n") >= 3 and b"\n" not in z.read("Main.ini").replace(b"\r\n", b""),
              "CRLF screen configuration")
        check(z.read("short_description.txt") == b"\xef\xbb\xbfShort\r\ntext", "short description byte-exact")
        check(z.read("tags.txt") == b"road,track", "tags byte-exact")
        png = z.read("preview.png") if "preview.png" in names else b""
        size = struct.unpack(">II", png[16:24]) if len(png) >= 24 else None
        check(png[:8] == b"\x89PNG\r\n\x1a\n" and size == (100, 60), f"preview.png 100 x 60: {size}")
    check(not [n for n in os.listdir(os.path.dirname(skin)) if n != "set.qvxs"], "no temporary file left")

    # Files that do not open change nothing: after the error box the document stays with its file, as it
    # was after the save prompt (as last saved after No), and the file stays as it was.
    last_saved = "Edited title"
    for n, (what, bad, answer) in enumerate([("a text file", notzip, "alt+y"), ("a dashboard", board_file, "alt+n"),
                                             ("an empty file", empty_file, None),
                                             ("a zip without the main configuration", nomaster, "alt+n")]):
        if answer:
            type_title(f"Typed {n}")
        xdo("windowactivate", "--sync", editor)
        xdo("key", "--clearmodifiers", "ctrl+o")
        if answer:
            check(session.answer("Save Changes?", answer), f"{what}: the save prompt")
            if answer == "alt+y":
                last_saved = f"Typed {n}"
        choose_file("Load Dashboard Skin Set", bad)
        check(session.answer("Failed to load Quorvi skin set!", "Return", timeout=60), f"{what}: the error box")
        app.wait_title(f"Quorvi Skin Editor - [{skin}]")
        check(app.ask("grid general")[2] == f"Title={last_saved}", f"{what}: {app.ask('grid general')[2:3]}")
        check(saved_title(skin) == last_saved, f"{what}: the file as last saved: {saved_title(skin)}")
        check(len(app.ask("list")) == 5, f"{what}: the screens stay")

    # Ctrl+S writes the document to its file.
    type_title("Saved after failed opens")
    xdo("windowactivate", "--sync", editor)
    xdo("key", "--clearmodifiers", "ctrl+s")
    app.wait_title(f"Quorvi Skin Editor - [{skin}]")
    check(saved_title(skin) == "Saved after failed opens", f"Ctrl+S after the failed opens: {saved_title(skin)}")
    with zipfile.ZipFile(skin) as z:
        check(len(z.namelist()) == 13 and z.read("tags.txt") == b"road,track", f"the whole set saved {z.namelist()}")

    check(app.ask("quit") == [], "quit answers end")
    app.ended()
    conf = path("config/Quorvi/Quorvi.conf")
    check(os.path.exists(conf) and "Varnep_Width=" in open(conf).read(), "window placement written")
    check(os.listdir(path("home")) == [], f"nothing written into HOME: {os.listdir(path('home'))}")
finally:
    app.kill()
    session.close()
finish()
