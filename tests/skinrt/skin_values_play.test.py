#!/usr/bin/env python3
"""Smoothed values in play through `qvtool skin play` at set clock times: what a button, a slider or the
brightness set is what the needles show once the glide has had its time (frames move the glides on,
nothing else has to happen), a screen that is switched to shows the current values at once, and a value
set during a transition reaches the foreground when screens are shown again."""
from skinfixture import check, dashboard, finish, linear_needle, path, pixel, play, rect, simple_skin

W, H = 200, 100
RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)


def obj(name, ident, kind, *keys):
    return ["", f"[{name}]", f"ObjectId={ident}", f"ObjectType={kind}", *keys]


def num(text):
    return float(text)


# Needles over 10..90 (units) with the range 0..100, data smoothing on. The speed needle is drawn as a
# bar that moves right with the value.
s1_board = dashboard(
    rect(10, 10, 8, 8, WHITE, "b80"), rect(30, 10, 8, 8, WHITE, "gonext"), rect(50, 10, 8, 8, WHITE, "multi"),
    linear_needle("spd", 10, 30, 90, 30, 0, 100, value="speed", value_type=11, smoothing=True, color=RED),
    linear_needle("lvn", 10, 60, 90, 60, 0, 100, value="level", value_type=11, smoothing=True),
    rect(50, 60, 80, 6, (60, 60, 60), "lvbox"),
    linear_needle("brn", 10, 80, 90, 80, 0, 100, value="INTERNAL.BRIGHTNESS", smoothing=True),
    rect(50, 80, 80, 6, (70, 70, 70), "brbox"))
s1 = ["Object=B80", "Object=Next", "Object=Multi", "Object=Level", "Object=Bright", "Object=Set30", "Object=Cross",
      *obj("B80", "b80", "Button", "ObjectAction=SetUserDefinedValueNumber", "ActionTarget=speed",
           "ActionValue=80"),
      *obj("Next", "gonext", "Button", "ObjectAction=SwitchScreen", "ActionTarget=S2", "TransitionEffect=None"),
      # a switch with a transition, then a value change while the transition runs
      *obj("Multi", "multi", "Button", "ObjectAction=ExecuteMultipleObjectActions", "ActionValue=cross,set30"),
      *obj("Cross", "cross", "None", "ObjectAction=SwitchScreen", "ActionTarget=S2", "TransitionEffect=CrossFade"),
      *obj("Set30", "set30", "None", "ObjectAction=SetUserDefinedValueNumber", "ActionTarget=speed",
           "ActionValue=30"),
      *obj("Level", "lvbox", "Slider", "NeedleId=lvn", "MappingType=UserDefinedValueNumber", "MappingTarget=level"),
      *obj("Bright", "brbox", "Slider", "NeedleId=brn", "MappingType=InternalVariable",
           "MappingTarget=INTERNAL.BRIGHTNESS")]
s2_board = dashboard(rect(50, 50, 100, 100, GREEN),
                     linear_needle("spd2", 10, 30, 90, 30, 0, 100, value="speed", value_type=11, smoothing=True))
fg = ("FG", [], dashboard(linear_needle("fgn", 10, 95, 90, 95, 0, 100, value="SPEED", value_type=11,
                                        smoothing=True), background=(0, 0, 0, 0)))
skin = simple_skin("values.qvxs", [("S1", s1, s1_board), ("S2", [], s2_board)], foreground=fg)


def frame(name):
    return f"frame {path(name + '.png')}"


out = play(skin, [
    "clock 100000", frame("start"), "value spd",
    # the button sets 80: the glide starts where the needle was and ends at 80, frames alone move it
    "clock 101000", "down 20 10", "up 20 10", "unum speed", "value spd",
    "clock 101100", frame("mid"), "value spd",
    "clock 102000", frame("end"), "value spd", "value fgn",
    # a drag across the level slider, released at the far end
    "clock 103000", "down 40 60", "move 40 60", "clock 103040", "move 100 60", "clock 103080", "move 180 60",
    "up 180 60", "unum level", frame("drag"), "value lvn",
    "clock 104000", frame("dragged"), "value lvn",
    # the brightness slider dragged to the left end and back to the right end
    "clock 105000", "down 100 80", "move 20 80", "clock 105050", "move 180 80", "up 180 80", "brightness",
    frame("bright"), "value brn",
    "clock 106000", frame("brighter"), "value brn",
    # the next screen has never pulled: it shows the value of now on its first frame
    "clock 107000", "down 60 10", "up 60 10", "current", frame("s2"), "value spd2",
], W, H)
check(num(out[0]) == 0, f"start: {out[0]}")
check(out[1] == "80" and num(out[2]) == 0, f"the button sets 80, the glide starts at the old value: {out[1:3]}")
check(0 < num(out[3]) < 80, f"a frame inside the glide shows a value on the way: {out[3]}")
check(out[4] == "80" and out[5] == "80", f"after the glide the needle and the foreground show 80: {out[4:6]}")
check(out[6] == "100", f"the slider mapped 100: {out[6]}")
check(out[8] == "100", f"a frame after the drag's glide shows 100: {out[7:9]}")
check(out[9] == "100" and out[11] == "100", f"brightness back at 100, and so the needle: {out[9:12]}")
check(out[12] == "S2" and out[13] == "80", f"the switched-to screen shows 80 at once: {out[12:14]}")


def red_columns(name, y):
    """The x pixels in row y where the speed needle's bar is drawn."""
    return [x for x in range(W) if pixel(path(name + ".png"), x, y)[:3] == RED]


start, end = red_columns("start", 30), red_columns("end", 30)
check(start and end and end[0] - start[0] in range(126, 131),
      f"the speed bar moved by 80 % of its 80-unit line: {start[:1]} -> {end[:1]}")

# A value set while a transition runs reaches the foreground once screens are shown again.
out = play(skin, [
    "clock 200000", frame("t0"), "down 20 10", "up 20 10", "clock 201000", frame("t1"), "value fgn",
    "clock 202000", "down 100 10", "up 100 10", "state", "unum speed",
    "clock 202000", frame("x0"), "clock 202600", frame("x1"), "state",
    "clock 202700", frame("x2"), "clock 203500", frame("x3"), "value fgn", "current", "value spd2",
], W, H)
check(out[0] == "80", f"foreground at 80 first: {out[0]}")
check(out[1:3] == ["2", "30"], f"transition running, value set to 30: {out[1:3]}")
check(out[3] == "1" and out[4] == "30" and out[5:] == ["S2", "30"],
      f"after the transition the foreground and the new screen show 30: {out[3:]}")

finish()
