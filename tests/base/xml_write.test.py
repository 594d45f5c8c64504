#!/usr/bin/env python3
"""XML through qvtool, checked by readers and writers of our own: what the element functions write is
read back by Python's xml.etree and by xmllint, containers are unpacked with zlib alone, and documents,
containers and data blobs made here are read by the PXml reader."""
import base64
import os
import random
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

QVTOOL = os.environ["QVTOOL"]
failures = []
tmp = tempfile.mkdtemp(prefix="qvxml.", dir=os.environ.get("TMPDIR"))
DECLARATION = b'<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n'


def path(name):
    return os.path.join(tmp, name)


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data)
    return path(name)


def read(name):
    with open(path(name), "rb") as f:
        return f.read()


def run(*args, expect=0):
    p = subprocess.run([QVTOOL, *args], capture_output=True)
    if p.returncode != expect:
        failures.append(f"{args}: exit {p.returncode}, expected {expect}; stderr {p.stderr!r}")
    return p.stdout


def check(what, got, want):
    if got != want:
        failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")


def container(plain, codec=6, chunk=32768, version=2):
    """A container written from the format description: header, zlib chunks, trailer."""
    out = bytearray(b"KVTF" + bytes([version]) + bytes(59))
    count = 0
    for i in range(0, len(plain), chunk):
        piece = plain[i:i + chunk]
        encoded = zlib.compress(piece)
        head = b"KVTC" + bytes([0, codec, 0, 0]) + struct.pack("<III", len(piece), len(encoded), count)
        out += head + bytes(64 - len(head)) + encoded
        count += 1
    out += bytes(48) + struct.pack("<QI", len(plain), count) + b"KVTZ"
    return bytes(out)


def unpack_container(data, codec):
    """The plain bytes of a version-2 container; every chunk must carry the codec."""
    check("container header", data[:5], b"KVTF\x02")
    check("container trailer magic", data[-4:], b"KVTZ")
    total, count = struct.unpack("<QI", data[-16:-4])
    pos, plain, index = 64, bytearray(), 0
    while pos < len(data) - 64:
        head = data[pos:pos + 64]
        check("chunk magic", head[:4], b"KVTC")
        check(f"chunk {index} codec", head[5], codec)
        length, encoded, number = struct.unpack("<III", head[8:20])
        check(f"chunk {index} index", number, index)
        body = data[pos + 64:pos + 64 + encoded]
        if codec == 6:
            piece = zlib.decompress(body)
            check(f"chunk {index} plain length", len(piece), length)
            plain += piece
        else:
            plain += bytes(length)  # enciphered: only the lengths can be checked here
        pos += 64 + encoded
        index += 1
    check("container end", pos, len(data) - 64)
    check("chunk count", count, index)
    check("total length", total, len(plain))
    return bytes(plain)


def normalised(element):
    """A comparable form of a tree; white space between child elements is layout, not content."""
    text = element.text or ""
    if len(element) and not text.strip():
        text = ""
    return (element.tag, dict(element.attrib), text, [normalised(c) for c in element])


# ---- A document with a bit of everything, written by Python ----
random.seed(7)
noise = base64.b64encode(bytes(random.getrandbits(8) for _ in range(90000))).decode()
root = ET.Element("dashboard", {"version": "2", "quote": 'a "b" \'c\' <&>', "tab": "x\ty\nz"})
texts = {
    "special": "a < b && c > d \"q\" 'a' ]]> &#x41; &amp;",
    "unicode": "\u00e9\u00fc \u4e2d\u6587 \u20ac \U0001F600 \U00010348",
    "space": "   ",
    "newline": "\n",
    "mixed_ws": " \t\n ",
    "padded": "  a  b  ",
    "number": "-12.500000",
    "noise": noise,
}
for tag, text in texts.items():
    ET.SubElement(root, tag).text = text
ET.SubElement(root, "empty")
deep = root
for level in range(6):
    deep = ET.SubElement(deep, f"level{level}", {"n": str(level)})
deep.text = "bottom"
lst = ET.SubElement(root, "list")
for item in ("one", "two", ""):
    ET.SubElement(lst, "item").text = item or None
source = ET.tostring(root, encoding="utf-8", xml_declaration=True)
write("in.xml", source)

# ---- Plain XML: declaration, xmllint and xml.etree agree with the input ----
check("resave type 0", run("xml", "resave", path("in.xml"), path("out0.xml"), "0"), b"save=1\n")
out0 = read("out0.xml")
check("declaration", out0[:len(DECLARATION)], DECLARATION)
lint = subprocess.run(["xmllint", "--noout", path("out0.xml")], capture_output=True)
check("xmllint", (lint.returncode, lint.stderr), (0, b""))
check("xml.etree reads the same tree", normalised(ET.fromstring(out0)), normalised(root))

# ---- Containers: codec 6 unpacked with zlib alone; codec 103 read back by the reader ----
run("xml", "resave", path("in.xml"), path("out1.qvx"), "1")
check("type 1 plain bytes", unpack_container(read("out1.qvx"), 6), out0)
check("type 1 has several chunks", len(read("out1.qvx")) > 64 + 2 * (64 + 1000), True)
run("xml", "resave", path("in.xml"), path("out2.qvx"), "2")
unpack_container(read("out2.qvx"), 103)
dump0 = run("xml", "dump", path("out0.xml"))
check("type 2 reads back", run("xml", "dump", path("out2.qvx")), dump0)
run("xml", "resave", path("in.xml"), path("out9.xml"), "9")
check("unknown type stores plain XML", read("out9.xml"), out0)

# ---- Containers and documents written here are read by the reader ----
check("input dump", run("xml", "dump", path("in.xml")), dump0)
write("py.qvx", container(source))
check("container from Python", run("xml", "dump", path("py.qvx")), dump0)
write("py_small_chunks.qvx", container(source, chunk=1000))
check("container with small chunks", run("xml", "dump", path("py_small_chunks.qvx")), dump0)
write("bom.xml", b"\xef\xbb\xbf" + source)
check("byte-order mark", run("xml", "dump", path("bom.xml")), dump0)
write("utf16.xml", ET.tostring(root, encoding="utf-16"))
check("UTF-16 document", run("xml", "dump", path("utf16.xml")), dump0)

# ---- Saving over an existing file replaces it and leaves nothing behind ----
write("target.xml", b"<old/>")
before = set(os.listdir(tmp))
run("xml", "resave", path("in.xml"), path("target.xml"), "0")
check("replaced", read("target.xml"), out0)
check("no temporary files", set(os.listdir(tmp)), before)
run("xml", "resave", path("in.xml"), path("missing/target.xml"), "0", expect=1)
run("xml", "resave", path("in.xml"), tmp, "0", expect=1)

# ---- dump format ----
write("small.xml", b'<r a="1" b="x&#10;y"><t>line\none\ttab\\</t><e/><n><m>v</m></n></r>')
check("dump", run("xml", "dump", path("small.xml")),
      b'load=1\n0\tr\ta="1" b="x\\ny"\t\n1\tt\t\tline\\none\\ttab\\\\\n1\te\t\t\n1\tn\t\t\n2\tm\t\tv\n')
write("broken.xml", b"<r><unclosed></r>")
check("dump of a broken file", run("xml", "dump", path("broken.xml"), expect=1), b"load=0\n")

# ---- get: the typed child accessors ----
write("values.xml", ("<r><yes>yes</yes><Yes>Yes</Yes><n>300</n><neg>-5</neg><big>4294967297</big>"
                     "<d>0.1</d><t> \u00e9 </t><g><h>deep</h></g></r>").encode())
for p, kind, want in [
    ("yes", "bool", b"1\n"), ("Yes", "bool", b"0\n"), ("n", "int8", b"44\n"), ("n", "uint8", b"44\n"),
    ("neg", "uint8", b"251\n"), ("neg", "int32", b"-5\n"), ("big", "uint32", b"1\n"), ("big", "int64", b"4294967297\n"),
    ("neg", "uint32", b"4294967291\n"), ("d", "double", b"0.10000000000000001\n"), ("t", "text", " \u00e9 \n".encode()),
    ("g/h", "text", b"deep\n"), ("n", "double", b"300\n"),
]:
    check(f"get {p} {kind}", run("xml", "get", path("values.xml"), p, kind), want)
check("get missing", run("xml", "get", path("values.xml"), "g/x", "text", expect=1), b"missing\n")
check("get missing parent", run("xml", "get", path("values.xml"), "x/h", "text", expect=1), b"missing\n")
run("xml", "get", path("values.xml"), "n", "float", expect=2)

# ---- blob: data blobs written here, in every text codec the reader knows ----
payload = bytes(random.getrandbits(8) for _ in range(300000)) + bytes(200000)
blobs = {
    "z": (104, base64.b64encode(zlib.compress(payload))),
    "b64": (10, base64.b64encode(payload[:5000])),
    "hex": (8, payload[:300].hex().upper().encode()),
    "b32": (9, base64.b32encode(payload[:777])),
    "empty": (104, base64.b64encode(zlib.compress(b""))),
}
expected = {"z": payload, "b64": payload[:5000], "hex": payload[:300], "b32": payload[:777], "empty": b""}
doc = b"<r><inner>"
for name, (codec, text) in blobs.items():
    size = len(expected[name])
    doc += b'<%s data_blob_size="%d" encoding_type="%d">%s</%s>' % (name.encode(), size, codec, text, name.encode())
doc += b'<short data_blob_size="10" encoding_type="104">' + blobs["z"][1] + b"</short></inner></r>"
write("blobs.xml", doc)
write("blobs.qvx", container(doc))
for source_file, name in [(f, n) for n in blobs for f in ["blobs.xml"]] + [("blobs.qvx", "z")]:
    check(f"blob {name} from {source_file}",
          run("xml", "blob", path(source_file), "inner/" + name, path("blob.bin")), b"result=1\n")
    check(f"blob {name} bytes", read("blob.bin"), expected[name])
check("blob of the wrong size", run("xml", "blob", path("blobs.xml"), "inner/short", path("x.bin"), expect=1),
      b"result=0\n")
check("nothing written for a failed blob", os.path.exists(path("x.bin")), False)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
