// qvtool subcommands for the hash, the number comparison, the clock and INI documents.
#include <locale.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/phashtable.h"
#include "base/pfile.h"
#include "base/pinifile.h"
#include "base/pstring.h"
#include "base/putil.h"
#include "qvtool.h"

namespace {

// Returns 0 to 15 for either case of hex digit, and -1 for any other character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parsed in a C locale created once, so "0.5" is read the same under any process locale; end !=
// text rejects empty and non-numeric text.
bool ParseDouble(const char* text, double& out) {
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    errno = 0;
    out = strtod_l(text, &end, c_locale);
    return end != text && *end == 0;
}

// Rejects empty text, trailing characters and values outside 64 bits, such as
// "9223372036854775808", which sets ERANGE.
bool ParseInt64(const char* text, int64_t& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != 0 || errno == ERANGE) return false;
    out = v;
    return true;
}

// A leading '-' is refused because strtoull would accept "-1" and wrap it to 18446744073709551615.
bool ParseUInt64(const char* text, uint64_t& out) {
    if (text[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (end == text || *end != 0 || errno == ERANGE) return false;
    out = v;
    return true;
}

// Converts to UTF-8 and writes Length() bytes plus a newline.
void PrintLine(const PString& text) {
    PStringA utf8;
    WideToUtf8(text.c_str(), utf8);
    std::fwrite(utf8.c_str(), 1, size_t(utf8.Length()), stdout);
    std::fputc('\n', stdout);
}

// Loads an INI file from disk; false with a message on stderr when it cannot be opened.
bool LoadIni(const char* path, bool unescape, PIniFile& ini) {
    PFileStdio file;
    // Only an existing file is opened; any nonzero status is treated as failure.
    const int status = file.Open(Utf8ToWide(path), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    if (status != 0) {
        qvtool::Fail(std::string("cannot open ") + path + " (status " + std::to_string(status) + ")");
        return false;
    }
    // unescape is passed straight to Load; the ini-get, ini-getbool and ini-set commands always
    // pass false.
    ini.Load(&file, unescape);
    return true;
}

// The file is created or truncated; failures of open, Save and Close each get their own message
// and return false.
bool SaveIni(const std::string& path, PIniFile& ini) {
    PFileStdio file;
    int status = file.Open(Utf8ToWide(path.c_str()), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
    if (status != 0) {
        qvtool::Fail("cannot create " + path + " (status " + std::to_string(status) + ")");
        return false;
    }
    if (!ini.Save(&file)) {
        qvtool::Fail("write failed: " + path);
        return false;
    }
    status = file.Close();
    if (status != 0) {
        qvtool::Fail("close failed: " + path + " (status " + std::to_string(status) + ")");
        return false;
    }
    return true;
}

// HEX needs an even number of digits; an empty HEX hashes zero bytes.
int CmdHash(int argc, char** argv) {
    if (argc != 1) return qvtool::Usage("usage: hash HEX");
    const std::string hex = argv[0];
    if (hex.size() % 2 != 0) return qvtool::Usage("hash: odd number of hex digits");
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return qvtool::Usage("hash: not a hex digit");
        // Each digit pair forms one byte: "7f" gives 7 * 16 + 15 = 127.
        bytes.push_back(char(hi * 16 + lo));
    }
    // The hash is printed as unsigned hex, such as 0x1a2b.
    std::printf("0x%x\n", unsigned(HashOneAtATime(bytes.data(), bytes.size())));
    return 0;
}

// Any wrong count or unparsable A, B or N gives the same usage message.
int CmdUlps(int argc, char** argv) {
    double a, b;
    int64_t n;
    if (argc != 3 || !ParseDouble(argv[0], a) || !ParseDouble(argv[1], b) || !ParseInt64(argv[2], n))
        return qvtool::Usage("usage: ulps A B N");
    std::printf("%s\n", AlmostEqualUlps(a, b, n) ? "true" : "false");
    return 0;
}

int CmdSplitTod(int argc, char** argv) {
    uint64_t ms;
    // MS must be a non-negative decimal that fits in 64 bits.
    if (argc != 1 || !ParseUInt64(argv[0], ms)) return qvtool::Usage("usage: split-tod MS");
    PTimeOfDay t;
    SplitTimeOfDay(t, ms);
    std::printf("%d %d %d %d %d\n", t.hour12, t.hour24, t.minute, t.second, t.millisecond);
    return 0;
}

int CmdNowMs(int argc, char** argv) {
    if (argc != 0) return qvtool::Usage("usage: now-ms");
    std::printf("%" PRIu64 "\n", GetTimeMs());
    return 0;
}

// Options may come anywhere; a third path sets n to 3 so the count check fails.
int CmdIniRewrite(int argc, char** argv) {
    bool unescape = false, crlf = false;
    const char* paths[2] = {nullptr, nullptr};
    int n = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unescape") == 0)
            unescape = true;
        else if (std::strcmp(argv[i], "--crlf") == 0)
            crlf = true;
        else if (n < 2)
            paths[n++] = argv[i];
        else
            n = 3;
    }
    if (n != 2) return qvtool::Usage("usage: ini-rewrite IN OUT [--unescape] [--crlf]");
    PIniFile ini;
    if (!LoadIni(paths[0], unescape, ini)) return 1;
    // The line ending is set after loading and before saving, so only the output changes.
    if (crlf) ini.SetLineEnding(u"\r\n");
    return SaveIni(paths[1], ini) ? 0 : 1;
}

int CmdIniGet(int argc, char** argv) {
    if (argc != 3) return qvtool::Usage("usage: ini-get FILE SECTION KEY");
    PIniFile ini;
    if (!LoadIni(argv[0], false, ini)) return 1;
    PString value;
    // Get takes the key first and the section last, the reverse of the command line's order.
    if (!ini.Get(Utf8ToWide(argv[2]).c_str(), value, Utf8ToWide(argv[1]).c_str()))
        return qvtool::Fail(std::string("no key ") + argv[2] + " in section " + argv[1]);
    PrintLine(value);
    return 0;
}

int CmdIniGetBool(int argc, char** argv) {
    if (argc != 3) return qvtool::Usage("usage: ini-getbool FILE SECTION KEY");
    PIniFile ini;
    if (!LoadIni(argv[0], false, ini)) return 1;
    const bool v = ini.GetBool(Utf8ToWide(argv[2]).c_str(), Utf8ToWide(argv[1]).c_str());
    std::printf("%s\n", v ? "true" : "false");
    return 0;
}

int CmdIniSet(int argc, char** argv) {
    // COMMENT is optional; an empty PString is passed when it is absent.
    if (argc != 4 && argc != 5) return qvtool::Usage("usage: ini-set FILE SECTION KEY VALUE [COMMENT]");
    PIniFile ini;
    if (!LoadIni(argv[0], false, ini)) return 1;
    const PString comment = argc == 5 ? Utf8ToWide(argv[4]) : PString();
    if (!ini.Set(Utf8ToWide(argv[2]).c_str(), Utf8ToWide(argv[3]).c_str(), Utf8ToWide(argv[1]).c_str(),
                 comment.c_str()))
        return qvtool::Fail("set failed");
    // Written beside the file and renamed over it, so a failed write leaves the old file as it was.
    const std::string target = argv[0];
    // The temporary name is the target plus a fixed suffix, so it sits in the same directory as
    // the target.
    const std::string temp = target + ".qvtool-new";
    if (!SaveIni(temp, ini)) {
        std::remove(temp.c_str());
        return 1;
    }
    // If the rename fails, the temporary file is removed and the target is left untouched.
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return qvtool::Fail("cannot replace " + target);
    }
    return 0;
}

}  // namespace

QV_TOOL_COMMAND("hash", CmdHash, "hash HEX");
QV_TOOL_COMMAND("ulps", CmdUlps, "ulps A B N");
QV_TOOL_COMMAND("split-tod", CmdSplitTod, "split-tod MS");
QV_TOOL_COMMAND("now-ms", CmdNowMs, "now-ms");
QV_TOOL_COMMAND("ini-rewrite", CmdIniRewrite, "ini-rewrite IN OUT [--unescape] [--crlf]");
QV_TOOL_COMMAND("ini-get", CmdIniGet, "ini-get FILE SECTION KEY");
QV_TOOL_COMMAND("ini-getbool", CmdIniGetBool, "ini-getbool FILE SECTION KEY");
QV_TOOL_COMMAND("ini-set", CmdIniSet, "ini-set FILE SECTION KEY VALUE [COMMENT]");
