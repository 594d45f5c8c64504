#!/usr/bin/env python3
"""INI documents through qvtool: byte-exact rewriting (LF and CR LF), UTF-8 values, get/set in place."""
import os
import shutil
import subprocess
import sys
import tempfile

QVTOOL = os.environ["QVTOOL"]
failures = []


def run(*args, expect=0):
    p = subprocess.run([QVTOOL, *args], capture_output=True)
    if p.returncode != expect:
        failures.append(f"{args}: exit {p.returncode}, expected {expect}; stderr {p.stderr!r}")
    return p.stdout


def check(what, got, want):
    if got != want:
        failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")


tmp = tempfile.mkdtemp(prefix="qvini.", dir=os.environ.get("TMPDIR"))


def path(name):
    return os.path.join(tmp, name)


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data)
    return path(name)


def read(name):
    with open(path(name), "rb") as f:
        return f.read()


SOURCE = (
    "\ufeff; top comment\r\n"
    "  \r\n"
    "[Main]   ; first section\r\n"
    "Name = Gr\u00fc\u00dfe aus K\u00f6ln \u20ac\r\n"
    "Path: C:\\skins\\a.qvx\r\n"
    "Quoted = \"a\\tb ; not a comment\"  ; note\r\n"
    "Hash = x # trailing\r\n"
    "# hash comment\r\n"
    "junk line\r\n"
    "[Second] text after header\r\n"
    "Empty =\r\n"
    "[main]\r\n"
    "Again=\"  padded  \"\r\n"
    "Last=no newline"
).encode("utf-8")

# What the document writes: one '=' separator, values as read, a blank line between sections.
EXPECTED = (
    "; top comment\n"
    "\n"
    "[Main] ; first section\n"
    "Name=Gr\u00fc\u00dfe aus K\u00f6ln \u20ac\n"
    "Path=C:\\skins\\a.qvx\n"
    "Quoted=\"{tab} ; not a comment\" ; note\n"
    "Hash=x # trailing\n"
    "# hash comment\n"
    "=\n"
    "Again=\"  padded  \"\n"
    "Last=no newline\n"
    "\n"
    "[Second]\n"
    "Empty=\n"
)

src = write("in.ini", SOURCE)
run("ini-rewrite", src, path("lf.ini"))
check("rewrite LF", read("lf.ini"), EXPECTED.replace("{tab}", "a\\tb").encode("utf-8"))
run("ini-rewrite", src, path("crlf.ini"), "--crlf")
check("rewrite CRLF", read("crlf.ini"), EXPECTED.replace("{tab}", "a\\tb").replace("\n", "\r\n").encode("utf-8"))
run("ini-rewrite", src, path("unesc.ini"), "--unescape")
check("rewrite unescaped", read("unesc.ini"), EXPECTED.replace("{tab}", "a\tb").encode("utf-8"))
# A written file is a fixed point.
run("ini-rewrite", path("crlf.ini"), path("again.ini"), "--crlf")
check("rewrite is stable", read("again.ini"), read("crlf.ini"))

# Lookups (without unescaping).
check("get UTF-8", run("ini-get", src, "MAIN", "name"), "Gr\u00fc\u00dfe aus K\u00f6ln \u20ac\n".encode("utf-8"))
check("get colon", run("ini-get", src, "main", "Path"), b"C:\\skins\\a.qvx\n")
check("get quoted", run("ini-get", src, "Main", "Quoted"), b"a\\tb ; not a comment\n")
check("get continued section", run("ini-get", src, "Main", "Again"), b"  padded  \n")
check("get empty", run("ini-get", src, "Second", "Empty"), b"\n")
run("ini-get", src, "Main", "Missing", expect=1)
run("ini-get", src, "Nowhere", "Name", expect=1)

flags = write("flags.ini", b"[F]\na=1\nb=10\nc=TRUE\nd=Yes\ne=no\nf=0\ng=y\n")
for key, want in [("a", b"true\n"), ("b", b"true\n"), ("c", b"true\n"), ("d", b"true\n"),
                  ("e", b"false\n"), ("f", b"false\n"), ("g", b"false\n"), ("missing", b"false\n")]:
    check(f"getbool {key}", run("ini-getbool", flags, "f", key), want)

# Setting in place keeps the rest of the file; values that need quotes get them.
doc = write("set.ini", b"; head\n[S]\nk=v ; keep\nother=1\n")
run("ini-set", doc, "s", "K", "new value")
run("ini-set", doc, "S", "other", "2", "why")
run("ini-set", doc, "T", "fresh", "a;b")
run("ini-set", doc, "T", "pad", " x ")
run("ini-set", doc, "T", "text", "\u00e9t\u00e9")
check("set in place", read("set.ini"),
      "; head\n\n[S]\nK=new value ; keep\nother=2 ;why\n\n[T]\nfresh=\"a;b\"\npad=\" x \"\ntext=\u00e9t\u00e9\n".encode("utf-8"))
check("set value reads back", run("ini-get", doc, "T", "fresh"), b"a;b\n")
check("set padded reads back", run("ini-get", doc, "T", "pad"), b" x \n")
check("no stray files", sorted(os.listdir(tmp)),
      sorted(["in.ini", "lf.ini", "crlf.ini", "unesc.ini", "again.ini", "flags.ini", "set.ini"]))

# Bad arguments and missing files.
run("ini-get", src, "Main", expect=2)
run("ini-set", doc, "S", "k", expect=2)
run("ini-rewrite", src, expect=2)
run("ini-rewrite", path("absent.ini"), path("out.ini"), expect=1)
run("ini-set", path("absent.ini"), "S", "k", "v", expect=1)

shutil.rmtree(tmp, ignore_errors=True)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
