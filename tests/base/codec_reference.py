"""A second, separate implementation of the buffer codecs and the container format, used by the
codec*.test.py checks to read what qvtool writes and to write what it must read. Compression goes
through Python's zlib and bz2; SHA-1 has its own compression function here because one scrambler
reads its message words least significant byte first."""

import base64
import binascii
import bz2
import hashlib
import os
import struct
import subprocess
import zlib

QVTOOL = os.environ.get("QVTOOL", "qvtool")


def qvtool(*args, check=True):
    r = subprocess.run([QVTOOL, *map(str, args)], capture_output=True, text=True, timeout=120)
    if check and r.returncode not in (0, 1):
        raise RuntimeError(f"qvtool {args}: exit {r.returncode}: {r.stderr}")
    return r


def constants():
    lines = qvtool("codec", "constants").stdout.split()
    seed, key = bytes.fromhex(lines[0]), bytes.fromhex(lines[1])
    assert len(seed) == 20 and len(key) == 16
    return seed, key


SEED, KEY = None, None


def load_constants():
    global SEED, KEY
    SEED, KEY = constants()


# ---- SHA-1 with big- or little-endian message words ----

def _rol(x, n):
    return ((x << n) | (x >> (32 - n))) & 0xFFFFFFFF


def _sha1_block(state, block, little):
    w = list(struct.unpack("<16I" if little else ">16I", block))
    for i in range(16, 80):
        w.append(_rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1))
    a, b, c, d, e = state
    for i in range(80):
        if i < 20:
            f, k = (b & c) | (~b & d), 0x5A827999
        elif i < 40:
            f, k = b ^ c ^ d, 0x6ED9EBA1
        elif i < 60:
            f, k = (b & c) | (b & d) | (c & d), 0x8F1BBCDC
        else:
            f, k = b ^ c ^ d, 0xCA62C1D6
        t = (_rol(a, 5) + (f & 0xFFFFFFFF) + e + k + w[i]) & 0xFFFFFFFF
        a, b, c, d, e = t, a, _rol(b, 30), c, d
    return [(x + y) & 0xFFFFFFFF for x, y in zip(state, (a, b, c, d, e))]


def sha1(data, little=False):
    if not little:
        return hashlib.sha1(data).digest()
    state = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0]
    padded = data + b"\x80" + b"\0" * ((55 - len(data)) % 64) + struct.pack(">Q", len(data) * 8)
    for i in range(0, len(padded), 64):
        state = _sha1_block(state, padded[i:i + 64], little)
    return struct.pack(">5I", *state)


def _self_check_sha1():
    state = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0]
    msg = b"abc" + b"\x80" + b"\0" * 52 + struct.pack(">Q", 24)
    assert struct.pack(">5I", *_sha1_block(state, msg, False)) == hashlib.sha1(b"abc").digest()


_self_check_sha1()


# ---- Scramblers (2: SHA-1 with little-endian words, 7: SHA-1) ----

def scramble(data, little, encode):
    out = bytearray(data)
    s = SEED
    n = len(data) // 20 * 20
    for pos in range(0, n, 20):
        block = bytes(out[pos:pos + 20])
        if encode:
            h = sha1(block, little)
            out[pos:pos + 20] = bytes(x ^ y for x, y in zip(block, s))
        else:
            plain = bytes(x ^ y for x, y in zip(block, s))
            out[pos:pos + 20] = plain
            h = sha1(plain, little)
        s = h
    for i in range(n, len(data)):
        out[i] ^= s[i - n]
    return bytes(out)


# ---- IDEA in 64-bit cipher feedback ----

def _mul(a, b):
    a = a or 0x10000
    b = b or 0x10000
    return (a * b % 0x10001) & 0xFFFF


def idea_subkeys(key):
    k = int.from_bytes(key, "big")
    keys = []
    while len(keys) < 52:
        for i in range(8):
            keys.append((k >> (112 - 16 * i)) & 0xFFFF)
        k = ((k << 25) | (k >> 103)) & ((1 << 128) - 1)
    return keys[:52]


def idea_encrypt_block(subkeys, block):
    x1, x2, x3, x4 = struct.unpack(">4H", block)
    for r in range(8):
        z = subkeys[6 * r:6 * r + 6]
        a = _mul(x1, z[0])
        b = (x2 + z[1]) & 0xFFFF
        c = (x3 + z[2]) & 0xFFFF
        d = _mul(x4, z[3])
        e = _mul(a ^ c, z[4])
        f = _mul(((b ^ d) + e) & 0xFFFF, z[5])
        g = (e + f) & 0xFFFF
        x1, x2, x3, x4 = a ^ f, c ^ f, b ^ g, d ^ g  # inner words change places
    z = subkeys[48:]
    return struct.pack(">4H", _mul(x1, z[0]), (x3 + z[1]) & 0xFFFF, (x2 + z[2]) & 0xFFFF, _mul(x4, z[3]))


assert idea_encrypt_block(idea_subkeys(bytes.fromhex("00010002000300040005000600070008")),
                          bytes.fromhex("0000000100020003")).hex() == "11fbed2b01986de5"


def idea_cfb(data, encrypt):
    sk = idea_subkeys(KEY)
    reg = bytes(8)
    out = bytearray()
    for pos in range(0, len(data), 8):
        ks = idea_encrypt_block(sk, reg)
        piece = data[pos:pos + 8]
        c = bytes(x ^ y for x, y in zip(piece, ks))
        out += c
        feedback = c if encrypt else piece
        reg = feedback + reg[len(feedback):]
    return bytes(out)


# ---- The codecs by id ----

STAGES = {100: (3, 2, 5), 101: (6, 2, 5), 102: (3, 7, 5), 103: (6, 7, 5), 104: (6, 10)}
KNOWN = (0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 100, 101, 102, 103, 104)


def _encode1(data, codec):
    if codec in (0, 1):
        return bytes(data)
    if codec == 2:
        return scramble(data, True, True)
    if codec == 7:
        return scramble(data, False, True)
    if codec == 3:
        return bz2.compress(data, 1)
    if codec == 5:
        return idea_cfb(data, True)
    if codec == 6:
        return zlib.compress(data)
    if codec == 8:
        return binascii.hexlify(data).upper()
    if codec == 9:
        return base64.b32encode(data)
    if codec == 10:
        return base64.b64encode(data)
    raise ValueError(codec)


def _decode1(data, codec):
    if codec in (0, 1):
        return bytes(data)
    if codec == 2:
        return scramble(data, True, False)
    if codec == 7:
        return scramble(data, False, False)
    if codec == 3:
        return bz2.decompress(data)
    if codec == 5:
        return idea_cfb(data, False)
    if codec == 6:
        return zlib.decompress(data)
    if codec == 8:
        return binascii.unhexlify(data)
    if codec == 9:
        return base64.b32decode(data, casefold=True)
    if codec == 10:
        return base64.b64decode(data, validate=True)
    raise ValueError(codec)


def encode(data, codec):
    for s in STAGES.get(codec, (codec,)):
        data = _encode1(data, s)
    return data


def decode(data, codec):
    for s in reversed(STAGES.get(codec, (codec,))):
        data = _decode1(data, s)
    return data


# ---- Container files ----

CHUNK = 32768


def chunk_bytes(codec, plain, index, big=False, encoded=None, plain_length=None, magic=b"KVTC"):
    if encoded is None:
        encoded = encode(plain, codec)
    if plain_length is None:
        plain_length = len(plain)
    e = ">" if big else "<"
    head = magic + b"\0" + bytes([codec & 0xFF]) + b"\0\0" + struct.pack(e + "III", plain_length, len(encoded), index)
    return head + bytes(44) + encoded


def write_v2(plain, codec):
    out = bytearray(b"KVTF\x02" + bytes(59))
    for n, pos in enumerate(range(0, len(plain), CHUNK)):
        out += chunk_bytes(codec, plain[pos:pos + CHUNK], n)
    count = (len(plain) + CHUNK - 1) // CHUNK
    out += bytes(48) + struct.pack("<QI", len(plain), count) + b"KVTZ"
    return bytes(out)


def write_v1(plain, codec):
    out = bytearray(b"KVTF\x01\x00\0\0" + struct.pack(">Q", len(plain)) + bytes(48))
    for n, pos in enumerate(range(0, len(plain), CHUNK)):
        out += chunk_bytes(codec, plain[pos:pos + CHUNK], n, big=True)
    count = (len(plain) + CHUNK - 1) // CHUNK
    out += bytes(56) + struct.pack(">I", count) + b"KVTZ"
    return bytes(out)


def read_v2(data):
    """Parses a version-2 container strictly; returns (plain, [(codec, plain_len, enc_len, index)])."""
    assert data[:4] == b"KVTF" and data[4] == 2 and data[5:64] == bytes(59), "header"
    trailer = data[-64:]
    assert trailer[:48] == bytes(48) and trailer[60:] == b"KVTZ", "trailer"
    total, count = struct.unpack("<QI", trailer[48:60])
    pos, plain, chunks = 64, bytearray(), []
    while pos < len(data) - 64:
        h = data[pos:pos + 64]
        assert h[:4] == b"KVTC" and h[4] == 0 and h[6:8] == b"\0\0" and h[20:] == bytes(44), "chunk header"
        codec = h[5]
        plen, elen, index = struct.unpack("<III", h[8:20])
        enc = data[pos + 64:pos + 64 + elen]
        p = decode(enc, codec)
        assert len(p) == plen and index == len(chunks), "chunk fields"
        chunks.append((codec, plen, elen, index))
        plain += p
        pos += 64 + elen
    assert pos == len(data) - 64 and total == len(plain) and count == len(chunks), "totals"
    return bytes(plain), chunks
