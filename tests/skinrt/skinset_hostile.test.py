#!/usr/bin/env python3
"""Hostile skin set archives end in a clear error: entry caps (inclusive: exactly 16 MiB of INI loads,
one byte more is refused with "Error opening file NAME."), a dashboard bomb beyond 256 MiB, entries
whose declared sizes lie either way, bytes that are no zip, more list screens (1024) or screen objects
(16384) than a file may make the loader build, and action chains: a chain of 64 objects
runs to its end, a longer one is refused through the multiple-object message, a very long one does not
overflow the stack, and a list that names an object again and again stays bounded."""
import struct
import zipfile

from skinfixture import EMPTY, check, dashboard, errors_of, finish, info_dict, ini, path, play, qvtool, rect, \
    simple_skin, write_zip

MIB = 1 << 20


def padded_master(size):
    """A master INI of exactly size bytes: one screen, then comment lines."""
    head = ini("[Brantovelis]", "Screen=A", "[A]", "IniFile=a.ini", "DashboardFile=a.qvx")
    rest = size - len(head)
    line = b";" + b"x" * 1022 + b"\n"
    body = line * (rest // len(line))
    tail = rest - len(body)
    if tail:
        body += b";" + b"y" * (tail - 2) + b"\n" if tail >= 2 else b"\n"
    data = head + body
    assert len(data) == size
    return data


def screen_entries():
    return [("a.ini", ini("[Screen]", "ScreenId=A")), ("a.qvx", EMPTY)]


# ---- Caps, inclusive ----

a = write_zip("cap_exact.qvxs", [("brantovelis.ini", padded_master(16 * MIB))] + screen_entries())
d = info_dict(a)
check(d.get("loaded") == "1" and "error" not in d, f"master INI of exactly 16 MiB loads: {d}")
a = write_zip("cap_over.qvxs", [("brantovelis.ini", padded_master(16 * MIB + 1))] + screen_entries())
check(errors_of(a) == ["Error opening file brantovelis.ini."], f"master INI over 16 MiB: {errors_of(a)}")
a = simple_skin("tags_over.qvxs", [("A", [], EMPTY)], extra_entries=[("tags.txt", b"t" * (16 * MIB + 1))])
check(errors_of(a) == ["Error opening file tags.txt."] and info_dict(a)["loaded"] == "0",
      f"side file over 16 MiB: {errors_of(a)}")
a = simple_skin("tags_exact.qvxs", [("A", [], EMPTY)], extra_entries=[("tags.txt", b"t" * (16 * MIB))])
check(info_dict(a)["loaded"] == "1", "side file of exactly 16 MiB loads")
a = write_zip("screen_ini_over.qvxs", [("brantovelis.ini", ini("[Brantovelis]", "Screen=A", "[A]", "IniFile=a.ini",
                                                               "DashboardFile=a.qvx")),
                                      ("a.ini", ini("[Screen]", "ScreenId=A") + b";" * (16 * MIB)), ("a.qvx", EMPTY)])
check(errors_of(a) == ["Error opening file a.ini.", "Failed to load screen from section: A"],
      f"screen INI over 16 MiB: {errors_of(a)}")

# A dashboard bomb: 256 MiB + 1 of zeros deflates to a few hundred KiB.
bomb = path("bomb.qvxs")
with zipfile.ZipFile(bomb, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("brantovelis.ini", ini("[Brantovelis]", "Screen=A", "[A]", "IniFile=a.ini", "DashboardFile=a.qvx"))
    z.writestr("a.ini", ini("[Screen]", "ScreenId=A"))
    with z.open("a.qvx", "w", force_zip64=True) as entry:
        chunk = b"\0" * MIB
        for _ in range(256):
            entry.write(chunk)
        entry.write(b"\0")
check(errors_of(bomb) == ["Error opening file a.qvx.", "Failed to load screen from section: A"],
      f"dashboard bomb: {errors_of(bomb)}")


# ---- Declared sizes that lie ----

def patch_sizes(src, name, entry, size):
    """Copies the archive with the entry's uncompressed size set to size in both headers."""
    data = bytearray(open(src, "rb").read())
    target = entry.encode()
    pos = 0
    while (pos := data.find(b"PK\x03\x04", pos)) >= 0:
        n = struct.unpack_from("<H", data, pos + 26)[0]
        if data[pos + 30:pos + 30 + n] == target:
            struct.pack_into("<I", data, pos + 22, size)
        pos += 4
    pos = 0
    while (pos := data.find(b"PK\x01\x02", pos)) >= 0:
        n = struct.unpack_from("<H", data, pos + 28)[0]
        if data[pos + 46:pos + 46 + n] == target:
            struct.pack_into("<I", data, pos + 24, size)
        pos += 4
    out = path(name)
    open(out, "wb").write(bytes(data))
    return out


base = simple_skin("liar_base.qvxs", [("A", [], dashboard(rect(50, 50, 10, 10, (9, 9, 9))))],
                   extra_entries=[("tags.txt", b"tag " * 50000)])
for entry, size, expect in (
        ("brantovelis.ini", 0xFFFFFFF0, ["Error opening file brantovelis.ini."]),
        ("A.qvx", 0xFFFFFFF0, ["Error opening file A.qvx.", "Failed to load screen from section: A"]),
        ("A.qvx", 10, ["Error opening file A.qvx.", "Failed to load screen from section: A"]),
        ("tags.txt", 0xFFFFFFF0, ["Error opening file tags.txt."])):
    liar = patch_sizes(base, f"liar_{size}.qvxs", entry, size)
    d = info_dict(liar)
    check(d.get("loaded") == "0" and errors_of(liar) == expect, f"{entry} declared {size}: {d}")
# A side file whose declared size is too small is read by its real bytes or refused, never trusted.
liar = patch_sizes(base, "liar_tags_small.qvxs", "tags.txt", 7)
d = info_dict(liar)
check(d.get("loaded") == "1" or errors_of(liar) == ["Error opening file tags.txt."], f"tags declared 7: {d}")

junk = path("junk.qvxs")
open(junk, "wb").write(b"PK\x03\x04" + b"\xff" * 4000)
p = qvtool("info", junk)
check(p.returncode != 0 and b"cannot open" in p.stderr, f"junk archive: {p.returncode} {p.stderr!r}")
truncated = path("truncated.qvxs")
open(truncated, "wb").write(open(base, "rb").read()[:-30])
p = qvtool("info", truncated)
check(p.returncode != 0 or b"loaded=" in p.stdout, "truncated archive gives an answer")


# ---- Counts: list screens and screen objects ----

for lines, loaded in ((1024, "1"), (1025, "0")):
    a = write_zip("many_screens.qvxs", [("brantovelis.ini", ini("[Brantovelis]", *["Screen=A"] * lines, "[A]",
                                                                "IniFile=a.ini", "DashboardFile=a.qvx"))] +
                  screen_entries())
    d = info_dict(a)
    check(d.get("loaded") == loaded and len(d.get("screen", [])) == 1024 and
          errors_of(a) == ([] if loaded == "1" else ["Failed to load screen from section: A"]),
          f"{lines} Screen lines: loaded={d.get('loaded')} screens={len(d.get('screen', []))} {errors_of(a)[:2]}")
for count, loaded in ((16384, "1"), (16385, "0")):
    a = simple_skin("many_objects.qvxs", [("S", [f"Object=O"] * count + ["[O]", "ObjectId=o", "ObjectType=None"],
                                           EMPTY)])
    check(info_dict(a).get("loaded") == loaded, f"{count} Object lines: {info_dict(a).get('loaded')}")
check(errors_of(a) == ["Failed to load screen from section: S"], f"too many objects: {errors_of(a)}")

# ---- Action chains ----

def chain_skin(name, length, last_action=("SetUserDefinedValueNumber", "reached", "1")):
    """Objects O1..On: each runs the next through ExecuteMultipleObjectActions; the last sets a value.
    O1 has the hot key F2."""
    lines = [f"Object=O{i}" for i in range(1, length + 1)]
    for i in range(1, length + 1):
        lines += ["", f"[O{i}]", f"ObjectId=O{i}", "ObjectType=None"]
        if i == 1:
            lines.append("HotKey=F2")
        if i < length:
            lines += ["ObjectAction=ExecuteMultipleObjectActions", "ActionTarget=", f"ActionValue=O{i + 1}"]
        else:
            lines += [f"ObjectAction={last_action[0]}", f"ActionTarget={last_action[1]}",
                      f"ActionValue={last_action[2]}"]
    return simple_skin(name, [("S", lines, EMPTY)])


out = play(chain_skin("chain64.qvxs", 64), ["key F2", "unum reached", "errors"])
check(out == ["1", "end"], f"a chain of 64 runs to its end: {out[:4]}")

out = play(chain_skin("chain65.qvxs", 65), ["key F2", "unum reached", "errors"])
expected = ["0"] + [f"Failed to execute object action as part of multiple object action list.\\nScreen: S Object: O{i} "
                    f"Target Screen:  Target Object: O{i + 1}" for i in range(64, 0, -1)] + ["end"]
check(out == expected, f"a chain of 65 is refused at the 65th: {out[:3]} ... {len(out)} lines")

out = play(chain_skin("chain5000.qvxs", 5000), ["key F2", "unum reached", "errors"])
check(out[0] == "0" and out[-1] == "end" and len(out) == 66, f"a chain of 5000 objects stops at depth 64: {len(out)}")

# A list naming one object a hundred thousand times, whose own list names it again: bounded work.
many = ",".join(["B"] * 100000)
lines = ["Object=A", "Object=B", "", "[A]", "ObjectId=A", "ObjectType=None", "HotKey=F3",
         "ObjectAction=ExecuteMultipleObjectActions", f"ActionValue={many}",
         "", "[B]", "ObjectId=B", "ObjectType=None", "ObjectAction=ExecuteMultipleObjectActions", f"ActionValue={many}"]
p_skin = simple_skin("wide.qvxs", [("S", lines, EMPTY)])
out = play(p_skin, ["key F3", "state"])
check(len(out) == 1, f"wide lists end: {out[:2]}")

finish()
