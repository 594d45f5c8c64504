#!/usr/bin/env python3
"""Buffer codecs through `qvtool codec`, against the separate implementation in codec_reference.py:
what qvtool encodes is byte for byte what the reference encodes and decodes back; what the reference
encodes, qvtool decodes. Then malformed input, and decompression bombs that must fail with a status
and bounded memory."""

import bz2
import os
import random
import subprocess
import sys
import tempfile
import time
import zlib
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import codec_reference as ref  # noqa: E402

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def run_codec(direction, codec, data, tmp, tag):
    src = os.path.join(tmp, f"{tag}.in")
    dst = os.path.join(tmp, f"{tag}.out")
    with open(src, "wb") as f:
        f.write(data)
    if os.path.exists(dst):
        os.remove(dst)
    r = ref.qvtool("codec", direction, codec, src, dst)
    fields = dict(kv.split("=") for kv in r.stdout.split())
    result, length = int(fields["result"]), int(fields["length"])
    out = None
    if os.path.exists(dst):
        with open(dst, "rb") as f:
            out = f.read()
    return result, length, out


def sample(n, seed):
    rnd = random.Random(seed)
    words = [b"<needle ", b"angle=\"", b"12.500000", b"\" ", b"\n", b"color", bytes([rnd.randrange(256)])]
    out = bytearray()
    while len(out) < n:
        out += rnd.choice(words) if rnd.random() < 0.8 else bytes([rnd.randrange(256)])
    return bytes(out[:n])


def round_trips(tmp):
    # Every codec on short and chunk-sized data; the block edges of the scramblers (20 bytes) and the
    # cipher (8 bytes) on the codecs that have them.
    jobs = [(codec, n) for codec in ref.KNOWN for n in (0, 45, 40000)]
    jobs += [(codec, n) for codec in (2, 5, 7) for n in (1, 8, 19, 20, 21)]

    def one(job):
        codec, n = job
        plain = sample(n, codec * 1000 + n)
        tag = f"rt_{codec}_{n}"
        result, length, ours = run_codec("enc", codec, plain, tmp, tag + "e")
        check(result == 0 and ours is not None and length == len(ours), f"enc {codec} len {n}: result {result}")
        if ours is None:
            return
        check(ours == ref.encode(plain, codec), f"enc {codec} len {n}: bytes differ from the reference")
        check(ref.decode(ours, codec) == plain, f"enc {codec} len {n}: reference cannot decode it")
        # Equal bytes make decoding the reference's output the same as decoding ours (the unit tests
        # do that for every length); once per codec it goes through qvtool from the reference's side.
        if n == 40000:
            result, length, back = run_codec("dec", codec, ref.encode(plain, codec), tmp, tag + "d")
            check(result == 0 and back == plain, f"dec {codec} len {n}: result {result}")

    with ThreadPoolExecutor(4) as pool:
        list(pool.map(one, jobs))


def malformed(tmp):
    cases = [
        # (direction, codec, input, result, length)
        ("enc", 4, b"abc", 13, 0),
        ("dec", 4, b"abc", 13, 0),
        ("enc", 105, b"abc", 13, 0),
        ("dec", 11, b"abc", 13, 0),
        ("dec", 6, b"", 1, 0),
        ("dec", 6, zlib.compress(b"hello world")[:-3], 1, 0),
        ("dec", 3, bz2.compress(b"hello world" * 100, 1)[:-10], 1, 0),
        ("dec", 8, b"ABC", 0, 0),
        ("dec", 9, b"MZXW6YT", 0, 0),
        ("dec", 10, b"Zm9vYm", 1, 0),
        ("dec", 10, b"Zm9v*mFy", 1, 0),
        ("dec", 10, b"Zg=vYmFy", 1, 0),
        ("dec", 104, b"not base64!!", 1, 0),
        ("dec", 103, b"", 1, 0),
        ("enc", 8, b"\x0a\xff", 0, 4),
    ]
    for i, (direction, codec, data, want, want_len) in enumerate(cases):
        result, length, out = run_codec(direction, codec, data, tmp, f"bad{i}")
        check(result == want and length == want_len, f"{direction} {codec} {data[:12]!r}: result {result} length {length}")
        check((out is not None) == (result == 0), f"{direction} {codec}: OUT written only on success")
    _, _, out = run_codec("enc", 8, b"\x0a\xff", tmp, "hex")
    check(out == b"0AFF", "hex of 0A FF")


def measured(args):
    """Runs qvtool; returns (stdout, seconds, peak resident KiB) of that one process."""
    start = time.monotonic()
    p = subprocess.Popen([ref.QVTOOL, *map(str, args)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = p.stdout.read().decode()
    _, _, usage = os.wait4(p.pid, 0)
    p.returncode = 0
    return out, time.monotonic() - start, usage.ru_maxrss


def bombs(tmp):
    # Zeros compress about a thousand to one with zlib and far more with bzip2.
    z = zlib.compressobj(9)
    zbomb = b"".join(z.compress(bytes(1 << 20)) for _ in range(256)) + z.flush()  # 256 MiB of zeros
    b = bz2.BZ2Compressor(9)
    bbomb = b"".join(b.compress(bytes(1 << 20)) for _ in range(256)) + b.flush()
    cases = [
        ("zlib", 6, zbomb),
        ("bzip2", 3, bbomb),
        ("zlib+base64", 104, ref._encode1(zbomb, 10)),
        ("zlib+scrambler+cipher", 103, ref._encode1(ref._encode1(zbomb, 7), 5)),
        ("bzip2+scrambler+cipher", 100, ref._encode1(ref._encode1(bbomb, 2), 5)),
    ]
    for name, codec, data in cases:
        src = os.path.join(tmp, f"bomb{codec}.in")
        with open(src, "wb") as f:
            f.write(data)
        out, seconds, peak_kib = measured(["codec", "dec", codec, src, os.path.join(tmp, "bomb.out")])
        print(f"bomb {name}: {len(data)} bytes -> {out.strip()} in {seconds:.2f} s, peak {peak_kib // 1024} MiB")
        check(out.startswith("result=1 "), f"bomb {name}: {out.strip()}")
        # The default limit is 16 MiB; an unbounded decoder would need 256 MiB or more.
        check(peak_kib < 160 * 1024, f"bomb {name}: peak memory {peak_kib} KiB")
        check(not os.path.exists(os.path.join(tmp, "bomb.out")), f"bomb {name}: OUT written")


def main():
    ref.load_constants()
    with tempfile.TemporaryDirectory() as tmp:
        round_trips(tmp)
        malformed(tmp)
        bombs(tmp)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
