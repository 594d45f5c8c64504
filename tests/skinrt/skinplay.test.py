#!/usr/bin/env python3
"""The player from outside through `qvtool skin play`: frames checked pixel by pixel, pointer capture
(press and release outside, a foreground object keeping its release), hot keys, sliders into the
brightness and user values, the error screen and its dismissal, actions and their exact messages,
and transitions at set clock times."""
import math

from skinfixture import (EMPTY, check, dashboard, finish, linear_needle, path, pixel, pixels, play, rect,
                         simple_skin, solid, tracker_button)

W, H = 200, 100
RED, GREEN, BLUE, YELLOW, ORANGE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 128, 0), \
    (255, 255, 255)


def near(got, want, tol=2):
    return all(abs(a - b) <= tol for a, b in zip(got[:3], want))


def frame(name):
    return path(name + ".png")


def obj(name, ident, kind, *keys):
    return ["", f"[{name}]", f"ObjectId={ident}", f"ObjectType={kind}", *keys]


# ---- Screens, buttons, capture ----

s1_board = dashboard(rect(50, 50, 100, 100, RED), rect(25, 50, 20, 20, WHITE, "go"),
                     tracker_button("trk", 75, 50, 20, 20, YELLOW, ORANGE),
                     linear_needle("ndl", 10, 85, 90, 85, 0, 200), rect(50, 85, 80, 10, (60, 60, 60), "slbox"),
                     linear_needle("ndl2", 10, 95, 90, 95, 0, 10), rect(50, 95, 80, 6, (70, 70, 70), "slbox2"))
s1 = ["Object=Go", "Object=Trk", "Object=Slider", "Object=Slider2", "Object=K1", "Object=K2",
      *obj("Go", "go", "Button", "ObjectAction=SwitchScreen", "ActionTarget=$special_target_next_screen$",
           "TransitionEffect=none"),
      *obj("Trk", "trk", "Button", "ObjectAction=SetUserDefinedValueString", "ActionTarget=Clicked",
           "ActionValue=yes"),
      *obj("Slider", "slbox", "Slider", "NeedleId=ndl", "MappingType=InternalVariable",
           "MappingTarget=internal.brightness"),
      *obj("Slider2", "slbox2", "Slider", "NeedleId=ndl2", "MappingType=userdefinedvaluenumber",
           "MappingTarget=Level"),
      *obj("K1", "k1", "None", "HotKey=Ctrl+K", "ObjectAction=SetUserDefinedValueString", "ActionTarget=who",
           "ActionValue=first"),
      *obj("K2", "k2", "None", "HotKey=ctrl+k", "ObjectAction=SetUserDefinedValueString", "ActionTarget=who",
           "ActionValue=second")]
s2 = ["Object=Back", *obj("Back", "back", "Button", "ObjectAction=SwitchScreen", "ActionTarget=S1",
                          "TransitionEffect=Bogus")]
fg = ("FG", ["Object=Strip", *obj("Strip", "strip", "None")], dashboard(rect(50, 5, 100, 10, WHITE, "strip")))
skin = simple_skin("play.qvxs", [("S1", s1, s1_board),
                                 ("S2", s2, dashboard(rect(50, 50, 100, 100, GREEN), rect(25, 50, 20, 20, WHITE, "back"))),
                                 ("S3", ["Hidden=1"], solid(BLUE))], foreground=fg)

out = play(skin, ["state", "current", f"frame {frame('f0')}",
                  # press on the tracker button and release outside: no action, the button comes back up
                  "down 150 50", f"frame {frame('pressed')}", "up 150 95", f"frame {frame('released')}",
                  "utext clicked",
                  # a click inside runs the action
                  "down 150 50", "up 151 51", "utext clicked",
                  # a press on the foreground strip keeps its release from the screen's button
                  "down 50 5", "up 50 50", "current",
                  # two objects with one hot key: the first runs
                  "key CTRL+k", "utext WHO",
                  # the brightness slider: 25 gives 40, 70 gives 70 (veil 0.3), 150 gives 100
                  "down 40 85", "move 40 85", "brightness", "move 76 85", "brightness", f"frame {frame('dim')}", "move 140 85",
                  "brightness", "up 140 85", "rdown 10 10", "rup 10 10",
                  # the user-value slider
                  "down 100 95", "move 100 95", "unum level", "up 100 95",
                  "errors"], W, H)
check(out[:2] == ["1", "S1"], f"start: {out[:2]}")
check(pixel(frame("f0"), 100, 30)[:3] == RED and pixel(frame("f0"), 50, 50)[:3] == WHITE and
      pixel(frame("f0"), 100, 5)[:3] == WHITE and pixel(frame("f0"), 150, 50)[:3] == YELLOW, "first frame")
check(pixel(frame("pressed"), 150, 50)[:3] == ORANGE, "pressed tracker shows Depressed")
check(pixel(frame("released"), 150, 50)[:3] == YELLOW, "release outside returns NotDepressed")
check(out[2:4] == ["", "yes"], f"release outside runs nothing, a click runs the action: {out[2:4]}")
check(out[4] == "S1", f"the foreground object keeps its release: {out[4]}")
check(out[5] == "first", f"the first object with the hot key runs: {out[5]}")
check(out[6:9] == ["40", "70", "100"], f"brightness slider: {out[6:9]}")
check(near(pixel(frame("dim"), 100, 30), (178, 0, 0)), f"veil at 70: {pixel(frame('dim'), 100, 30)}")
check(out[9] == "5", f"user-value slider at the middle: {out[9]}")
check(out[10:] == ["end"], f"no errors: {out[10:]}")

# A switch by the next-screen target (lower case), then a switch with an unknown effect shows the error
# screen at once; Enter (its hot key) dismisses it; the hidden S3 is skipped. The None switch's own frame
# already shows S2 (under the foreground strip).
out = play(skin, [f"frame {frame('before')}", "down 50 50", "up 50 50", "state", "current",
                  f"frame {frame('none')}", "state",
                  f"frame {frame('s2')}",
                  "down 50 50", "up 50 50", "state", "current", "errors", f"frame {frame('err')}", "state",
                  "key Enter", "errors", "frame " + frame("last_error"), f"frame {frame('back')}", "state"], W, H)
check(out[:3] == ["2", "S2", "1"], f"switch with None: {out[:3]}")
check(pixel(frame("none"), 100, 50)[:3] == GREEN and pixel(frame("none"), 100, 5)[:3] == WHITE and
      pixel(frame("s2"), 100, 50)[:3] == GREEN, "the None transition's frame already shows S2")
check(out[3:7] == ["3", "S1", "Unknown animation type: Bogus", "end"], f"unknown effect: {out[3:7]}")
check(pixel(frame("err"), 100, 80)[2] > 150 and pixel(frame("err"), 100, 50)[:3] not in (RED, GREEN),
      f"error screen with its OK button: {pixel(frame('err'), 100, 80)}")
check(out[7:] == ["3", "end", "1"], f"Enter dismisses the error: {out[7:]}")
check(pixel(frame("back"), 100, 30)[:3] == RED, "back on S1 after the error screen")

# ---- The error screen first, dismissed with its OK button ----

skin2 = simple_skin("mainless.qvxs", [("A", ["Disabled=1"], solid(RED)), ("B", [], solid(GREEN))],
                    master_extra=["MainScreen=Nowhere"])
out = play(skin2, ["state", f"frame {frame('first')}", "state", "current", "down 100 80", "up 100 80", "errors",
                   f"frame {frame('after')}", "state", f"frame {frame('after')}"], W, H)
check(out == ["1", "3", "B", "end", "1"], f"main screen not set: {out}")
# (the frame that finds the list empty still shows the error screen and returns to showing screens)
check(pixel(frame("first"), 100, 80)[2] > 150 and pixel(frame("after"), 100, 50)[:3] == GREEN,
      "error screen first, then the first enabled visible screen")

# ---- Actions and their messages ----

trk = tracker_button("state", 50, 50, 10, 10, YELLOW, ORANGE)
board = dashboard(rect(50, 50, 100, 100, (20, 20, 20)), trk, rect(10, 10, 5, 5, WHITE, "box"),
                  rect(90, 90, 5, 5, WHITE, "other"))
actions = [
    # hot key, keys of the object, expected messages
    ("F1", [], ["Unknown object action.\\nScreen: S Object: o Action: "]),
    ("F2", ["ObjectAction=SetState", "ActionTarget=state", "ActionValue=Depressed"], []),
    ("F3", ["ObjectAction=SetState", "ActionTarget=state", "ActionValue=Nope"],
     ["Failed to set object state to: Nope.\\nScreen: S Object: o Target: state"]),
    ("F4", ["ObjectAction=CycleState", "ActionTarget=box"],
     ["Failed to cycle object state.\\nScreen: S Object: o Target: box"]),
    ("F5", ["ObjectAction=setloggingmode", "ActionTarget=Recording"], []),
    ("F6", ["ObjectAction=SetLoggingMode", "ActionTarget=Other"],
     ["Unknown logging mode target: Other.\\nScreen: S Object: o Action: SetLoggingMode"]),
    ("F7", ["ObjectAction=HideObject", "ActionTarget=ghost"],
     ["Failed to hide object.\\nScreen: S Object: o Target: ghost"]),
    ("F8", ["ObjectAction=ToggleObjectVisibility", "ActionTarget=BOX"], []),
    ("F9", ["ObjectAction=SetTextObjectString", "ActionTarget=box", "ActionValue=hi"],
     ["Failed to set text object string to: hi.\\nScreen: S Object: o Target: box"]),
    ("F10", ["ObjectAction=SetObjectPidValueType", "ActionTarget=box", "ActionValue=Bogus"],
     ["Unknown value type: Bogus.\\nScreen: S Object: o Target: box"]),
    ("F11", ["ObjectAction=SetObjectPidUnits", "ActionTarget=box", "ActionValue=Imperial"],
     ["Unknown unit type: Imperial.\\nScreen: S Object: o Target: box"]),
    ("F12", ["ObjectAction=SetUserDefinedValueNumber", "ActionTarget=", "ActionValue=3"],
     ["Empty action target: 3.\\nScreen: S Object: o"]),
    ("A", ["ObjectAction=SetUserDefinedValueNumber", "ActionTarget=Num", "ActionValue=12.5abc"], []),
    ("B", ["ObjectAction=SwitchScreen", "ActionTarget=Dis", "TransitionEffect=None"],
     ["Error: can't switch to disabled dashboard screen.\\nScreen: Dis"]),
    ("C", ["ObjectAction=SwitchScreen", "ActionTarget=Missing", "TransitionEffect=None"],
     ["Failed to switch to screen: Missing.\\nScreen: S Object: o"]),
    ("D", ["ObjectAction=SwitchScreen", "ActionTarget=$SPECIAL_TARGET_PREVIOUS_SCREEN$", "TransitionEffect=None"],
     ["Failed to switch to screen: $SPECIAL_TARGET_PREVIOUS_SCREEN$.\\nScreen: S Object: o"]),
    ("E", ["ObjectAction=ExecuteMultipleObjectActions", "ActionValue=,,"],
     ["Object id list is empty.\\nScreen: S Object: o Target Screen: "]),
    ("F", ["ObjectAction=ExecuteMultipleObjectActions", "ActionTarget=Nope", "ActionValue=x"],
     ["Failed to find target screen to execute object actions.\\nScreen: S Object: o Target Screen: Nope"]),
    ("G", ["ObjectAction=ExecuteMultipleObjectActions", "ActionValue=helper, helper,o"],
     ["Target object not found.\\nScreen: S Object: o Target Screen:  Target Object:  helper",
      "Cannot execute self as part of multiple object action list.\\nScreen: S Object: o Target Screen:  "
      "Object Id List: helper, helper,o"]),
    ("H", ["ObjectAction=ExecuteMultipleObjectActions", "ActionValue=ping"],
     ["Recursive object action execution detected!\\nScreen: S Current Object: o",
      "Failed to execute object action as part of multiple object action list.\\nScreen: S Object: ping "
      "Target Screen:  Target Object: o",
      "Failed to execute object action as part of multiple object action list.\\nScreen: S Object: o "
      "Target Screen:  Target Object: ping"]),
    ("I", ["ObjectAction=ReadCodes"], []),
]
for key, keys, expected in actions:
    lines = ["Object=O", "Object=Helper", "Object=Ping", *obj("O", "o", "None", f"HotKey={key}", *keys),
             *obj("Helper", "helper", "None", "ObjectAction=SetUserDefinedValueString", "ActionTarget=h",
                  "ActionValue=ran"),
             *obj("Ping", "ping", "None", "ObjectAction=ExecuteMultipleObjectActions", "ActionValue=o")]
    a = simple_skin("actions.qvxs", [("S", lines, board), ("Dis", ["Disabled=1"], EMPTY)])
    out = play(a, [f"key {key}", "errors", "utext h", "unum num", f"frame {frame('act')}"], W, H)
    check(out[:-3] == expected and out[-3] == "end", f"action {keys}: {out}")
    if key == "G":
        check(out[-2] == "ran", "the listed object ran before the failures")
    if key == "A":
        check(out[-1] == "12.5", f"SetUserDefinedValueNumber reads the leading number: {out[-1]}")
    if key == "F2":
        check(pixel(frame("act"), 100, 50)[:3] == ORANGE, "SetState shows the state")
    if key == "F8":
        check(pixel(frame("act"), 20, 10)[:3] == (20, 20, 20), "ToggleObjectVisibility hides the box")

# ---- Brightness at start ----

for value, want in (("0", (0, 0, 0)), ("-5", RED), ("20", (51, 0, 0)), ("100%", RED)):
    a = simple_skin("bright.qvxs", [("S", [], solid(RED))], master_extra=[f"Brightness={value}"])
    play(a, [f"frame {frame('b')}"], W, H)
    check(near(pixel(frame("b"), 100, 50), want), f"Brightness={value}: {pixel(frame('b'), 100, 50)}")

# ---- Transitions at set clock times ----


def eased(ms):
    return math.sin(min(ms, 500) / 500 * math.pi / 2)


def transition_frames(effect, times):
    a = simple_skin("fx.qvxs", [("S1", ["Object=Go", *obj("Go", "go", "Button", "ObjectAction=SwitchScreen",
                                                             "ActionTarget=S2", f"TransitionEffect={effect}")],
                                 dashboard(rect(50, 50, 100, 100, RED), rect(5, 5, 4, 4, RED, "go"))),
                                ("S2", [], solid(GREEN))])
    # The effect starts on the first frame drawn after the switch.
    script = ["clock 1000", "down 10 5", "up 10 5", "state", f"frame {frame('start')}"]
    for t in times:
        script += [f"clock {1000 + t}", f"frame {frame(f'{effect}{t}')}", "state"]
    return play(a, script, W, H)


p = eased(250)
out = transition_frames("CrossFade", [0, 250, 499, 500, 600])
check(out == ["2", "2", "2", "2", "1", "1"], f"CrossFade states: {out}")
check(pixel(frame("CrossFade0"), 100, 50)[:3] == RED, "CrossFade starts on the old screen")
check(near(pixel(frame("CrossFade250"), 100, 50), (255 * (1 - p) * (1 - p), 255 * p, 0)),
      f"CrossFade at 250 ms: {pixel(frame('CrossFade250'), 100, 50)}")
check(near(pixel(frame("CrossFade500"), 100, 50), GREEN) and pixel(frame("CrossFade600"), 7, 93)[:3] == GREEN,
      "CrossFade ends on the new screen")

out = transition_frames("SlideLeft", [250])
shift = math.trunc(W - p * W)
check(pixel(frame("SlideLeft250"), shift - 1, 50)[:3] == RED and pixel(frame("SlideLeft250"), shift, 50)[:3] == GREEN,
      f"SlideLeft at 250 ms: the new screen from x={shift}")

out = transition_frames("FadeOut", [250])
check(near(pixel(frame("FadeOut250"), 100, 50), (255 * (1 - p), 0, 0)), "FadeOut at 250 ms")

out = transition_frames("RoundShutter", [100, 400])
w, h, rows = pixels(frame("RoundShutter100"))
d = 0.66 * (1 - 2 * eased(100))
check(rows[50][100][:3] == RED and rows[50][int(100 - d * W) - 3][:3] == (0, 0, 0) and
      rows[50][int(100 - d * W) + 3][:3] == RED and rows[0][0][:3] == (0, 0, 0),
      f"RoundShutter closing at 100 ms (radius {d * W:.1f} px)")
w, h, rows = pixels(frame("RoundShutter400"))
check(rows[50][100][:3] == GREEN and rows[0][0][:3] == (0, 0, 0) and rows[50][5][:3] == GREEN,
      "RoundShutter opening at 400 ms: the new screen, corners still black")

out = transition_frames("SquareShutter", [167])
rows = pixels(frame("SquareShutter167"))[2]
check(all(rows[y][x][:3] == (0, 0, 0) for x, y in ((0, 0), (50, 25), (150, 75), (199, 99), (100, 10), (10, 50),
                                                   (97, 50), (103, 50))), "SquareShutter closed at its middle")

# ---- Switches without effect over a background screen ----

# Every frame drawn right after a None switch shows the screen switched to over the background, never the
# background alone; two switches before one frame show the later screen. Screens are drawn without their
# dashboard background here (a background screen lies under them), so only their middle square is theirs.
keys = ["Object=N", "Object=P", *obj("N", "n", "None", "HotKey=N", "ObjectAction=SwitchScreen",
                                     "ActionTarget=$SPECIAL_TARGET_NEXT_SCREEN$", "TransitionEffect=None"),
        *obj("P", "p", "None", "HotKey=P", "ObjectAction=SwitchScreen",
             "ActionTarget=$SPECIAL_TARGET_PREVIOUS_SCREEN$", "TransitionEffect=None")]
colours = {"A": RED, "B": GREEN, "C": YELLOW}
bg = simple_skin("nonebg.qvxs", [(sid, keys, dashboard(rect(50, 50, 40, 40, c))) for sid, c in colours.items()],
                 background=("Back", [], solid(BLUE)))
presses = ["N", "N", "N", "P", "P", "N N", "P P", "N", "N", "N"]
script = [f"frame {frame('bg0')}"]
for i, keys_pressed in enumerate(presses):
    script += [f"key {k}" for k in keys_pressed.split()] + [f"frame {frame(f'bg{i + 1}')}", "state", "current"]
out = play(bg, script + ["errors"], W, H)
check(out[-1:] == ["end"] and len(out) == 2 * len(presses) + 1, f"None switches over a background: {out}")
for i in range(len(presses)):
    shown = out[2 * i + 1] if 2 * i + 1 < len(out) else ""
    centre, corner = pixel(frame(f"bg{i + 1}"), 100, 50)[:3], pixel(frame(f"bg{i + 1}"), 5, 5)[:3]
    check(out[2 * i] == "1" and centre == colours.get(shown) and corner == BLUE,
          f"frame after switch {i + 1} ({presses[i]}) to {shown}: state {out[2 * i]}, centre {centre}, corner {corner}")

finish()
