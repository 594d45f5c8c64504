#!/usr/bin/env python3
"""Hostile XML through qvtool: entity bombs, deep nesting, containers and blobs that claim far more than
they hold. Each must end with a failure status (never a crash), and the largest process stays small."""
import base64
import os
import resource
import struct
import subprocess
import sys
import tempfile
import zlib

QVTOOL = os.environ["QVTOOL"]
failures = []
tmp = tempfile.mkdtemp(prefix="qvxmlbad.", dir=os.environ.get("TMPDIR"))
MAX_DEPTH = 1024
# Peak resident memory allowed for any one run (address and leak checking included).
RSS_LIMIT_KB = 700 * 1024


def write(name, data):
    p = os.path.join(tmp, name)
    with open(p, "wb") as f:
        f.write(data)
    return p


def run(args, expect):
    p = subprocess.run([QVTOOL, *args], capture_output=True)
    if p.returncode != expect:
        failures.append(f"{args[:2]} {os.path.basename(args[1])}: exit {p.returncode}, expected {expect}; "
                        f"stderr {p.stderr[-300:]!r}")
    if b"Sanitizer" in p.stderr or b"runtime error" in p.stderr:
        failures.append(f"{args[:2]}: sanitizer report {p.stderr[-500:]!r}")
    return p.stdout


def container(chunks, total):
    """A version-2 container from encoded chunks (plain length, zlib bytes) and a claimed total."""
    out = bytearray(b"KVTF\x02" + bytes(59))
    for i, (length, encoded) in enumerate(chunks):
        head = b"KVTC\x00\x06\x00\x00" + struct.pack("<III", length, len(encoded), i)
        out += head + bytes(64 - len(head)) + encoded
    out += bytes(48) + struct.pack("<QI", total, len(chunks)) + b"KVTZ"
    return bytes(out)


def laughs():
    text = '<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">'
    for i in range(1, 10):
        previous = "lol" if i == 1 else f"lol{i - 1}"
        text += f'<!ENTITY lol{i} "' + f"&{previous};" * 10 + '">'
    return (text + "]><lolz>&lol9;</lolz>").encode()


def nested(depth):
    return b"<a>" * depth + b"</a>" * depth


small_doc = b"<r><v>1</v></r>"
zeros_chunk = (32768, zlib.compress(bytes(32768), 9))

# ---- Documents that must not load ----
bad_documents = {
    "laughs.xml": laughs(),
    "parameter_entities.xml": b'<!DOCTYPE r [<!ENTITY % p "<!ENTITY x \'y\'>"> %p;]><r>&x;</r>',
    "nested_million.xml": nested(1000000),
    "nested_over.xml": nested(MAX_DEPTH + 1),
    "doctype_groups.xml": b"<!DOCTYPE a [" + b"<!A " * 200000 + b"]><a/>",
    "truncated.xml": small_doc[:-3],
    "binary.xml": bytes(range(256)) * 64,
    "empty.xml": b"",
    # Containers: a total far beyond what is there; a zlib bomb of chunks beyond the document limit,
    # one within it (read, then refused by the parser), one whose chunks end before the declared
    # total; a chunk that claims 4 GiB.
    "claims_terabyte.qvx": container([(len(small_doc), zlib.compress(small_doc))], 1 << 40),
    "claims_200mb.qvx": container([(len(small_doc), zlib.compress(small_doc))], 200 << 20),
    "bomb.qvx": container([zeros_chunk] * 3000, 3000 * 32768),
    "bomb_within_limit.qvx": container([zeros_chunk] * 600, 600 * 32768),
    "short_bomb.qvx": container([zeros_chunk] * 100, 1500 * 32768),
    "markup_bomb.qvx": container([(32768, zlib.compress(b"<a/>" * 8192, 9))] * 1500, 1500 * 32768),
    "chunk_4gib.qvx": container([(len(small_doc), zlib.compress(small_doc))], len(small_doc))[:64]
    + b"KVTC\x00\x06\x00\x00" + struct.pack("<III", 16, 0xFFFFFFFF, 0) + bytes(44) + bytes(100),
    "version3.qvx": b"KVTF\x03" + bytes(59) + small_doc,
}
for name, data in bad_documents.items():
    out = run(["xml", "dump", write(name, data)], expect=1)
    if out != b"load=0\n":
        failures.append(f"{name}: {out[:80]!r}, expected load=0")

# ---- Documents at the limits still load ----
for name, data in {"nested_max.xml": nested(MAX_DEPTH),
                   "doctype_plain.xml": b'<!DOCTYPE r SYSTEM "r.dtd"><r>&undeclared;</r>'}.items():
    out = run(["xml", "dump", write(name, data)], expect=0)
    if not out.startswith(b"load=1\n"):
        failures.append(f"{name}: {out[:80]!r}, expected load=1")

# ---- Blobs that claim more, or decode to more, than they say ----
bomb = base64.b64encode(zlib.compress(bytes(100 << 20), 9))
good = base64.b64encode(zlib.compress(b"0123456789"))
blobs = [
    ('data_blob_size="10" encoding_type="104"', bomb),          # 100 MiB of zeros behind a 10-byte claim
    ('data_blob_size="4294967295" encoding_type="104"', good),  # a claim that no buffer is made for
    ('data_blob_size="104857600" encoding_type="104"', bomb[:len(bomb) // 2]),  # cut short
    ('data_blob_size="18446744073709551615" encoding_type="104"', good),
    ('data_blob_size="10" encoding_type="999999999999"', good),
    ('data_blob_size="10" encoding_type="3"', good),            # not a bzip2 stream
    ('data_blob_size="10" encoding_type="104"', b"====" * 10),
]
for i, (attributes, text) in enumerate(blobs):
    f = write(f"blob{i}.xml", b"<r><b " + attributes.encode() + b">" + text + b"</b></r>")
    out = run(["xml", "blob", f, "b", os.path.join(tmp, "out.bin")], expect=1)
    if out != b"result=0\n":
        failures.append(f"blob {i}: {out!r}, expected result=0")

peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
if peak > RSS_LIMIT_KB:
    failures.append(f"peak resident memory of a run: {peak} KiB (limit {RSS_LIMIT_KB} KiB)")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"ok (largest run {peak // 1024} MiB)")
