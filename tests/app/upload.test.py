#!/usr/bin/env python3
"""qvtool upload against the loopback site emulator: every request byte for byte, the success sequence,
each failure path with its boxes in order and no request after it, cancel, nginx's 413, and no
temporary file left behind. A table of site behaviours (nothing listening, a host that does not resolve,
silence, garbage, an error status, a refusal sent before the archive was read) against the boxes they
bring: the step's own message only where the site answered and refused."""
import os
import random
import shutil
import socket
import sys
import tempfile
import urllib.parse
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import publish_util as u  # noqa: E402

u.need_display()
peers = u.site_peers()
work = tempfile.mkdtemp(prefix="qvupload.")

SITE = "Loopback Site"
CONFIRM_ID = ("Confirm|Did you enter your skin set identifier correctly?\\n\\nPlease note that you cannot change "
              "this value later, or it will become a brand new dashboard on " + SITE +
              " instead of a new version of your existing dashboard.")
FINISHED = "Finished!|Your Quorvi skin set has been successfully uploaded!"
SCREENS = [("Main", {"object": 102}), ("A", {}), ("H", {"hidden": True}), ("D", {"disabled": True}), ("B", {})]


def failure_box(error, status, reason, response):
    return "HTTP Request Failed|HTTP request failed with error: %d\\nHTTP status code: %d (%s)\\n\\nResponse = %s" % (
        error, status, reason, response)


def upload(name, scenario=None, skinset=None, args=(), limited=False, path=None, tmpdir=None, url=None, env_extra=None):
    site = u.Site(peers, scenario, limited)
    if path is None:
        path = u.make_skinset(os.path.join(work, name + ".qvxs"), work, **(skinset or {}))
    env = site.env(url)
    if tmpdir:
        env["TMPDIR"] = tmpdir
    env.update(env_extra or {})
    rc, out, err = u.run(["upload", path, "--user", "ü ser", "--pass", "p&w=d \"x\""] + list(args), env=env)
    u.check(rc == 0, "%s: exit status %d: %s" % (name, rc, err[-500:]))
    lines = out.splitlines()
    boxes = [l[4:] for l in lines if l.startswith("box ")]
    ends = [l for l in lines if l.startswith("DIALOG-")]
    return site, boxes, ends, path


def form(body):
    return [tuple(p.split("=", 1)) for p in body.decode("ascii").split("&")]


def expect_head(name, head, path, ctype, body):
    expected = ("POST /s/%s HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: PHttpClient\r\nConnection: close\r\n"
                "Content-Type: %s\r\nContent-Length: %d\r\n\r\n" % (path, ctype, len(body))).encode()
    u.check(head == expected, "%s: request head\n%r\n%r" % (name, head, expected))


USER = [("user", "%C3%BC%20ser"), ("pass", "p%26w%3Dd%20%22x%22")]

# ---------------------------------------------------------------------------------------------------
# The whole success sequence, byte for byte.
texts = {"name": "qv.test/gauges&1", "version": "2.0 beta", "title": "Gauges \u00e4 = \u20ac", "tags": "a, b",
         "short": "Short & sweet.\nSecond line.", "long": "Long text.\r\nWith = and &."}
sub = os.path.join(work, "sub folder")
os.mkdir(sub)
site, boxes, ends, path = upload("success", skinset=dict(screens=SCREENS, **texts),
                                 path=u.make_skinset(os.path.join(sub, "My Set.qvxs"), work, screens=SCREENS, **texts))
u.check(boxes == [CONFIRM_ID, FINISHED], "success boxes: %r" % boxes)
u.check(ends == ["DIALOG-ENDED 5100"], "success end: %r" % ends)
reqs = site.requests()
u.check([r[1] for r in reqs] == ["verifyuserpass", "checkversionexists", "uploaddashboard", "uploadscreenshot",
                                 "setdashpreviewscreenshot", "uploadscreenshot", "uploadscreenshot",
                                 "uploadscreenshot"], "success request order: %r" % [r[1] for r in reqs])
token = site.token
if len(reqs) == 8:
    _, _, head, body = reqs[0]
    expect_head("log-in", head, token + "/download.php", "application/x-www-form-urlencoded", body)
    u.check(form(body) == USER + [("function", "verifyuserpass")], "log-in fields: %r" % body)

    _, _, head, body = reqs[1]
    expect_head("version", head, token + "/download.php", "application/x-www-form-urlencoded", body)
    u.check(form(body) == [("skinset_name", "qv.test%2Fgauges%261"), ("dash_version", "2.0%20beta"),
                           ("function", "checkversionexists")], "version fields: %r" % body)

    _, _, head, body = reqs[2]
    boundary = head.split(b"boundary=")[1].split(b"\r\n")[0].decode()
    expect_head("dashboard", head, token + "/upload.php", "multipart/form-data; boundary=" + boundary, body)
    parts = u.parse_multipart(head, body)
    with open(path, "rb") as f:
        archive = f.read()
    u.check(parts is not None and [(p[0], p[1], p[2]) for p in parts] == [
        ("user", None, None), ("pass", None, None), ("skinset_name", None, None), ("dash_version", None, None),
        ("title", None, None), ("tags", None, None), ("short_description", None, None),
        ("long_description", None, None), ("paypal", None, None), ("client_build_number", None, None),
        ("function", None, None), ("dashboard", "My Set.qvxs", "application/octet-stream")],
        "dashboard parts: %r" % ([(p[0], p[1], p[2]) for p in parts] if parts else None))
    if parts:
        values = [p[3] for p in parts]
        u.check(values[:11] == [b"\xc3\xbc ser", b'p&w=d "x"', texts["name"].encode(), texts["version"].encode(),
                                texts["title"].encode("utf-8"), b"a, b", texts["short"].encode(),
                                texts["long"].encode(), b"", b"2770", b"uploaddashboard"],
                "dashboard field values: %r" % values[:11])
        u.check(values[11] == archive, "the archive goes out byte for byte (%d of %d bytes)" % (len(values[11]), len(archive)))

    names = []
    for i, (number, function, head, body) in enumerate(reqs[3:]):
        parts = u.parse_multipart(head, body)
        if function == "setdashpreviewscreenshot":
            expect_head("preview choice", head, token + "/upload.php", "application/x-www-form-urlencoded", body)
            u.check(form(body) == USER + [("dash_id", "17"), ("preview_screenshot_id", "100"),
                                          ("client_build_number", "2770"), ("function", "setdashpreviewscreenshot")],
                    "preview choice fields: %r" % body)
            continue
        u.check(parts is not None and [(p[0], p[3]) for p in parts[:5]] == [
            ("user", b"\xc3\xbc ser"), ("pass", b'p&w=d "x"'), ("file_id", b"4"), ("client_build_number", b"2770"),
            ("function", b"uploadscreenshot")], "screenshot fields %s" % number)
        if parts:
            shot = parts[5]
            names.append(shot[1])
            u.check(shot[0] == "screenshot" and shot[2] == "image/png", "screenshot part %s: %r" % (number, shot[:3]))
            info = u.png_info(shot[3])
            u.check(info is not None and info["ctype"] == 6, "screenshot %s is an RGBA PNG" % number)
    u.check(names == ["Main preview.png", "Main.png", "A.png", "B.png"], "screenshot names: %r" % names)

# ---------------------------------------------------------------------------------------------------
# Refusals before anything is sent.
for name, args, skinset, expected_boxes, expected_end in [
    ("terms", ["--refuse-terms"], {}, ["Error|You must agree to the " + SITE + " Terms of Service before uploading!"],
     ["DIALOG-OPEN"]),
    ("no-identifier", ["--answer-no", "1"], {}, [CONFIRM_ID], ["DIALOG-OPEN"]),
    ("blank-identifier", [], {"name": "\"  \""}, ["Error|You must enter a skin set identifier!"], ["DIALOG-OPEN"]),
    ("untitled", [], {"title": "uNtItLeD"}, [CONFIRM_ID, "Error|You must enter a skin set title!"], ["DIALOG-OPEN"]),
    ("title-question", ["--answer-no", "2"], {"title": "My Untitled set"},
     [CONFIRM_ID, "Confirm|Did you enter your skin set title correctly?"], ["DIALOG-OPEN"]),
    ("short-template", [], {"short": "the short description goes here. it should be around a paragraph in size."},
     [CONFIRM_ID, "Error|You must enter a short description!"], ["DIALOG-OPEN"]),
    ("long-question", ["--answer-no", "2"],
     {"long": "The long description goes here. It can be reasonably large, several pages even. More."},
     [CONFIRM_ID, "Confirm|Did you enter your long description correctly?"], ["DIALOG-OPEN"]),
    ("blank-version", [], {"version": "\" \""}, [CONFIRM_ID, "Error|You must enter a skin set version!"], ["DIALOG-OPEN"]),
    ("no-version", [], {"version": None}, ["Error|You must set the Quorvi skin set version before uploading it!"], []),
    ("no-long", [], {"long": None}, ["Error|You must set the Quorvi skin set long description before uploading it!"],
     []),
]:
    site, boxes, ends, _ = upload(name, skinset=skinset, args=args)
    u.check(boxes == expected_boxes, "%s boxes: %r" % (name, boxes))
    u.check(ends == expected_end, "%s end: %r" % (name, ends))
    u.check(site.functions() == [], "%s sends nothing: %r" % (name, site.functions()))

# A title that merely contains "untitled" in lower case passes without a question.
site, boxes, ends, _ = upload("lower-untitled", skinset={"title": "my untitled set"}, args=["--tick", ""])
u.check(boxes == [CONFIRM_ID, FINISHED], "lower-case untitled: %r" % boxes)

# ---------------------------------------------------------------------------------------------------
# Failure paths: the boxes in order, and no request after the rejected one.
long_reply = "E" * 1999 + "FG" + "z" * 4000
for name, scenario, expected_boxes, expected_functions in [
    ("login-403", {"verifyuserpass": {"status": 403, "body": "denied"}},
     [failure_box(0, 403, "Forbidden", "denied"), "Error|Invalid username and/or password!"], ["verifyuserpass"]),
    ("version-exists", {"checkversionexists": {"status": 200, "body": "yes"}},
     ['Error|A skin set identifier "qv.test.gauges" with version "1.0" already exists!\\n\\nTry increasing the version number.'],
     ["verifyuserpass", "checkversionexists"]),
    # A server error is the site's failure: the box shows it, and no message blames the version or the set.
    ("version-500", {"checkversionexists": {"status": 500, "body": "oops", "framing": "chunked"}},
     [failure_box(0, 500, "Internal Server Error", "oops")],
     ["verifyuserpass", "checkversionexists"]),
    ("dashboard-500", {"uploaddashboard": {"status": 500, "body": long_reply}},
     [failure_box(0, 500, "Internal Server Error", long_reply[:2000])],
     ["verifyuserpass", "checkversionexists", "uploaddashboard"]),
    ("dashboard-403", {"uploaddashboard": {"status": 403, "body": "once a day"}},
     [failure_box(0, 403, "Forbidden", "once a day"), "Error|Failed to upload Quorvi skin set!"],
     ["verifyuserpass", "checkversionexists", "uploaddashboard"]),
    ("second-shot", {"uploadscreenshot": [{"status": 200, "body": "<r><screenshot_id>5</screenshot_id></r>"},
                                          {"status": 404, "body": "gone", "framing": "close"}]},
     [failure_box(0, 404, "Not Found", "gone"), "Error|Failed to upload Quorvi skin set images!"],
     ["verifyuserpass", "checkversionexists", "uploaddashboard", "uploadscreenshot", "setdashpreviewscreenshot",
      "uploadscreenshot"]),
    ("preview-choice", {"setdashpreviewscreenshot": {"status": 401, "body": ""}},
     [failure_box(0, 401, "Unauthorized", ""), "Error|Failed to upload Quorvi skin set images!"],
     ["verifyuserpass", "checkversionexists", "uploaddashboard", "uploadscreenshot", "setdashpreviewscreenshot"]),
]:
    site, boxes, ends, _ = upload(name, scenario, skinset={"screens": SCREENS})
    # The long reply is cut after 2,000 characters; a short marker may follow.
    if name == "dashboard-500" and len(boxes) == 2 and boxes[1].startswith(expected_boxes[0]):
        rest = boxes[1][len(expected_boxes[0]):]
        u.check("G" not in rest and "z" not in rest and len(rest) < 20, "dashboard-500: reply cut at 2,000 characters")
        boxes[1] = expected_boxes[0]
    u.check(boxes == [CONFIRM_ID] + expected_boxes, "%s boxes: %r" % (name, boxes))
    u.check(ends == ["DIALOG-OPEN"], "%s end: %r" % (name, ends))
    u.check(site.functions() == expected_functions, "%s requests: %r" % (name, site.functions()))

# A dashboard reply without ids still counts; the screenshots then carry 4294967295. Replies may be
# chunked or end with the connection. Only the main screen: two screenshots, the preview choice after the first.
site, boxes, ends, _ = upload("no-ids", {"uploaddashboard": {"status": 200, "body": "<reply/>", "framing": "chunked"},
                                         "uploadscreenshot": {"status": 200, "body": "", "framing": "close"}},
                              skinset={"screens": SCREENS}, args=["--tick", ""])
u.check(boxes == [CONFIRM_ID, FINISHED] and ends == ["DIALOG-ENDED 5100"], "no-ids: %r %r" % (boxes, ends))
reqs = site.requests()
u.check([r[1] for r in reqs] == ["verifyuserpass", "checkversionexists", "uploaddashboard", "uploadscreenshot",
                                 "setdashpreviewscreenshot", "uploadscreenshot"], "main only: %r" % [r[1] for r in reqs])
for _, function, head, body in reqs:
    if function == "uploadscreenshot":
        parts = u.parse_multipart(head, body)
        u.check(parts and parts[2] == ("file_id", None, None, b"4294967295"), "missing file id goes out as 4294967295")
    if function == "setdashpreviewscreenshot":
        u.check(b"dash_id=4294967295&preview_screenshot_id=4294967295&" in body, "missing ids: %r" % body)

# A quote in a screen id goes out escaped in the file name.
site, boxes, ends, _ = upload("quote", skinset={"screens": [("Main", {}), ('Q"x', {})]})
names = [u.parse_multipart(h, b)[5][1] for _, f, h, b in site.requests() if f == "uploadscreenshot"]
u.check(names == ["Main preview.png", "Main.png", "Q%22x.png"], "escaped file names: %r" % names)

# ---------------------------------------------------------------------------------------------------
# Cancel during the archive upload ends the upload without a box, and nothing is sent after it. The
# emulator answers slowly, so the request is still running when Cancel is pressed.
site, boxes, ends, _ = upload("cancel", {"uploaddashboard": {"status": 200, "delay_ms": 3000}},
                              skinset={"screens": SCREENS}, args=["--cancel-during", "uploaddashboard"])
u.check(boxes == [CONFIRM_ID], "cancel boxes: %r" % boxes)
u.check(ends == ["DIALOG-OPEN"], "cancel end: %r" % ends)
u.check(site.functions() in (["verifyuserpass", "checkversionexists"],
                             ["verifyuserpass", "checkversionexists", "uploaddashboard"]),
        "cancel requests: %r" % site.functions())

# Likewise while the screenshots are sent.
site, boxes, ends, _ = upload("cancel-shot", skinset={"screens": SCREENS}, args=["--cancel-during", "uploadscreenshot"])
u.check(boxes == [CONFIRM_ID] and ends == ["DIALOG-OPEN"], "cancel-shot boxes: %r %r" % (boxes, ends))
u.check(site.functions() in (["verifyuserpass", "checkversionexists", "uploaddashboard"],
                             ["verifyuserpass", "checkversionexists", "uploaddashboard", "uploadscreenshot"]),
        "cancel-shot requests: %r" % site.functions())

# ---------------------------------------------------------------------------------------------------
# Site behaviours against the boxes shown. Only a site that answered and refused gets the step's own
# message after the box; everything else is named for what it is, and a Cancel shows nothing.
SITE_PORT = peers["SITE_PORT"]
closed = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
closed.bind(("127.0.0.1", 0))  # bound, never listening: a connect there is refused
closed_port = closed.getsockname()[1]
dns = u.dns_server()
early_big = os.path.join(work, "early-big.qvxs")
u.make_skinset(early_big, work, screens=SCREENS)
with zipfile.ZipFile(early_big, "a", zipfile.ZIP_STORED) as z:
    # Far more than the socket buffers take, so the site's close cuts the sending short.
    z.writestr("padding.bin", random.Random(11).randbytes(24 * 1024 * 1024))
LOGIN = ["verifyuserpass"]
for name, scenario, options, expected_boxes, expected_functions in [
    ("nothing-listening", None, {"url": "http://127.0.0.1:%d/s/none" % closed_port},
     ["HTTP Request Failed|The site 127.0.0.1:%d cannot be reached (connection refused)." % closed_port], None),
    ("unresolvable", None, {"url": "http://nosuch.quorvi.test/s/none", "env_extra": {"QUORVI_DNS_SERVERS": dns}},
     ["HTTP Request Failed|The host name nosuch.quorvi.test of the site cannot be resolved."], None),
    ("silence", {"verifyuserpass": {"silent": True}}, {"args": ["--reply-timeout", "1500"]},
     ["HTTP Request Failed|The site 127.0.0.1:%s did not answer in time." % SITE_PORT], LOGIN),
    ("closed", {"verifyuserpass": {"raw": ""}}, {},
     ["HTTP Request Failed|The site 127.0.0.1:%s closed the connection without answering." % SITE_PORT], LOGIN),
    ("garbage-line", {"verifyuserpass": {"raw": "SSH-2.0-OpenSSH_9.2\r\n"}}, {},
     ["HTTP Request Failed|The site 127.0.0.1:%s answered with something that is not an HTTP reply." % SITE_PORT],
     LOGIN),
    ("garbage-block", {"checkversionexists": {"raw": "hello there\r\n\r\n200 OK"}}, {},
     ["HTTP Request Failed|The site 127.0.0.1:%s answered with something that is not an HTTP reply." % SITE_PORT],
     ["verifyuserpass", "checkversionexists"]),
    ("binary", {"uploaddashboard": {"raw": "\x15\x03\x01\x00\x02\x02\x46"}}, {},
     ["HTTP Request Failed|The site 127.0.0.1:%s answered with something that is not an HTTP reply." % SITE_PORT],
     ["verifyuserpass", "checkversionexists", "uploaddashboard"]),
    ("login-500", {"verifyuserpass": {"status": 500, "body": "database down"}}, {},
     [failure_box(0, 500, "Internal Server Error", "database down")], LOGIN),
    ("login-401", {"verifyuserpass": {"status": 401, "body": "no"}}, {},
     [failure_box(0, 401, "Unauthorized", "no"), "Error|Invalid username and/or password!"], LOGIN),
    ("413-before-body", {"uploaddashboard": {"status": 413, "body": "File is too large.", "early": True}},
     {"path": early_big},
     [failure_box(0, 413, "Request Entity Too Large", "File is too large."), "Error|Failed to upload Quorvi skin set!"],
     ["verifyuserpass", "checkversionexists", "uploaddashboard"]),
    ("cancel-silence", {"verifyuserpass": {"silent": True}}, {"args": ["--cancel-during", "verifyuserpass"]},
     [], None),
]:
    site, boxes, ends, _ = upload(name, scenario, **options)
    u.check(boxes == [CONFIRM_ID] + expected_boxes, "%s boxes: %r" % (name, boxes))
    u.check(ends == ["DIALOG-OPEN"], "%s end: %r" % (name, ends))
    if expected_functions is not None:
        u.check(site.functions() == expected_functions, "%s requests: %r" % (name, site.functions()))
    else:
        u.check(site.functions() in ([], LOGIN), "%s requests: %r" % (name, site.functions()))
closed.close()

# ---------------------------------------------------------------------------------------------------
# nginx in front of the site refuses an archive above its body limit with 413; the temporary files of
# the request and the reply are gone afterwards.
big = os.path.join(work, "big.qvxs")
u.make_skinset(big, work, screens=SCREENS)
with zipfile.ZipFile(big, "a", zipfile.ZIP_STORED) as z:
    z.writestr("padding.bin", random.Random(7).randbytes(3 * 1024 * 1024))
tmp = tempfile.mkdtemp(prefix="qvupload-tmp.")
site, boxes, ends, _ = upload("413", limited=True, path=big, tmpdir=tmp)
u.check(len(boxes) == 3 and boxes[0] == CONFIRM_ID and
        boxes[1].startswith("HTTP Request Failed|HTTP request failed with error: 0\\nHTTP status code: 413 "
                            "(Request Entity Too Large)\\n\\nResponse = ") and
        boxes[2] == "Error|Failed to upload Quorvi skin set!", "413 boxes: %r" % boxes)
u.check(site.functions() == ["verifyuserpass", "checkversionexists"], "413: %r" % site.functions())
u.check(os.listdir(tmp) == [], "temporary folder left empty: %r" % os.listdir(tmp))
shutil.rmtree(tmp, ignore_errors=True)

shutil.rmtree(work, ignore_errors=True)
u.finish()
