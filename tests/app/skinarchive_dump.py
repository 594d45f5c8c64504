"""Prints a skin set archive as plain lines for the editor's GUI tests, read with Python's zipfile and
an INI reader of its own: one "entry NAME" line per entry in archive order, and for every .ini entry
its line-end check ("crlf yes" or "crlf no"), its "[section]" headers and "key=value" lines in order
(surrounding double quotes of a value removed, comment lines left out). Exit status 1 when the file is
not a zip archive."""
import sys
import zipfile


def ini_lines(data):
    text = data.decode("utf-8")
    out = []
    crlf = all(line.endswith("\r") for line in text.split("\n")[:-1]) and (text == "" or text.endswith("\n"))
    out.append("crlf " + ("yes" if crlf else "no"))
    for line in text.split("\n"):
        line = line.rstrip("\r").strip()
        if not line or line[0] in ";#":
            continue
        if line.startswith("["):
            out.append("[" + line[1:line.index("]")] + "]")
            continue
        key, _, value = line.partition("=")
        value = value.strip()
        if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
            value = value[1:-1]
        out.append(key.strip() + "=" + value)
    return out


def main():
    try:
        archive = zipfile.ZipFile(sys.argv[1])
    except (OSError, zipfile.BadZipFile) as e:
        print("not a zip archive:", e, file=sys.stderr)
        return 1
    for info in archive.infolist():
        print("entry " + info.filename)
        if info.filename.lower().endswith(".ini"):
            for line in ini_lines(archive.read(info)):
                print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
