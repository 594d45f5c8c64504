// qvtool subcommands for strings, text conversions and number texts.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <locale.h>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "base/pstring.h"
#include "qvtool.h"

namespace {

// Creates the "C" locale once, on the first call, and hands the same handle to every later caller,
// so number parsing here does not follow the process locale's decimal separator.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Writes exactly Length() bytes rather than stopping at a zero byte, then a newline.
void PrintLine(const PStringA& s) {
    std::fwrite(s.c_str(), 1, static_cast<size_t>(s.Length()), stdout);
    std::fputc('\n', stdout);
}

// Wide text is converted to UTF-8 and printed through the byte overload.
void PrintLine(const PString& s) { PrintLine(WideToUtf8(s.c_str())); }

// Accepts only a whole decimal text from 2 to 36: "" fails the first test, "8x" leaves *end on
// 'x', and "1" or "37" fail the range check.
bool ParseRadix(const char* text, int& radix) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 2 || v > 36) return false;
    radix = static_cast<int>(v);
    return true;
}

// Parsed in the C locale, so "1.5" reads the same under any process locale; the text must be
// non-empty and used up entirely.
bool ParseDouble(const char* text, double& v) {
    char* end = nullptr;
    v = strtod_l(text, &end, CLocale());
    return *text && !*end;
}

// errno is cleared first because strtoll only sets it on overflow; "9223372036854775808" sets
// ERANGE and is rejected.
bool ParseInt64(const char* text, long long& v) {
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(text, &end, 10);
    return *text && !*end && errno == 0;
}

// The four names are matched case-sensitively; "UTF8" is unknown.
bool KnownEncoding(const std::string& e) { return e == "utf8" || e == "utf16le" || e == "latin1" || e == "ansi"; }

// qvtool conv FROM TO: stdin in one encoding to stdout in another. Text ends at the first zero
// character, as for every conversion of the library.
int Conv(int argc, char** argv) {
    // FROM and TO are checked before stdin is read, so a bad name never consumes input.
    if (argc != 2) return qvtool::Usage("usage: conv FROM TO");
    const std::string from = argv[0], to = argv[1];
    if (!KnownEncoding(from)) return qvtool::Usage("unknown encoding: " + from);
    if (!KnownEncoding(to)) return qvtool::Usage("unknown encoding: " + to);
    std::string in;
    if (!qvtool::ReadStdin(in)) return qvtool::Fail("cannot read stdin");

    // Byte targets end in bytes; wide holds the UTF-16 text for every path that goes through it.
    PStringA bytes;
    PString wide;
    bool haveBytes = false;
    // These four pairs convert directly, without the wide step.
    if (from == "utf8" && to == "latin1") {
        ConvertUtf8ToLatin1(in.c_str(), bytes, -1);
        haveBytes = true;
    } else if (from == "utf8" && to == "ansi") {
        ConvertUtf8ToAnsi(in.c_str(), bytes, -1);
        haveBytes = true;
    } else if (from == "latin1" && to == "utf8") {
        ConvertLatin1ToUtf8(in.c_str(), bytes, -1);
        haveBytes = true;
    } else if (from == "ansi" && to == "utf8") {
        ConvertAnsiToUtf8(in.c_str(), bytes, -1);
        haveBytes = true;
    } else {
        // Bytes are paired little-endian, so 0x41 0x00 becomes u'A'; an odd last byte is dropped
        // by the i + 1 < size test, and c_str() ends the text at the first zero unit.
        if (from == "utf16le") {
            std::u16string units;
            for (size_t i = 0; i + 1 < in.size(); i += 2)
                units.push_back(static_cast<char16_t>(static_cast<unsigned char>(in[i]) |
                                                      (static_cast<unsigned char>(in[i + 1]) << 8)));
            wide = units.c_str();
        } else if (from == "utf8") {
            ConvertUtf8ToWide(in.c_str(), wide, -1);
        } else {
            // Latin-1 and ANSI reach UTF-16 through UTF-8, as there is no direct conversion used
            // here.
            PStringA utf8;
            if (from == "latin1")
                ConvertLatin1ToUtf8(in.c_str(), utf8, -1);
            else
                ConvertAnsiToUtf8(in.c_str(), utf8, -1);
            ConvertUtf8ToWide(utf8.c_str(), wide, -1);
        }
        // Each unit is written low byte first, so 0x20AC becomes 0xAC 0x20; this path returns at
        // once and adds no newline.
        if (to == "utf16le") {
            std::string out;
            for (int i = 0; i < wide.Length(); ++i) {
                out.push_back(static_cast<char>(wide[i] & 0xFF));
                out.push_back(static_cast<char>(wide[i] >> 8));
            }
            std::fwrite(out.data(), 1, out.size(), stdout);
            return 0;
        }
        // Every other target is made from UTF-8, so a utf8 to utf8 call also passes through UTF-16
        // and back.
        PStringA utf8;
        ConvertWideToUtf8(wide.c_str(), utf8, -1);
        if (to == "utf8")
            bytes = utf8;
        else if (to == "latin1")
            ConvertUtf8ToLatin1(utf8.c_str(), bytes, -1);
        else
            ConvertUtf8ToAnsi(utf8.c_str(), bytes, -1);
        haveBytes = true;
    }
    // The converted bytes go out raw, with no newline, so the output can be compared byte for
    // byte.
    if (haveBytes) std::fwrite(bytes.c_str(), 1, static_cast<size_t>(bytes.Length()), stdout);
    return 0;
}

// Each VALUE gives one line; the first bad value stops the command after the lines already
// printed.
int Dtoa(int argc, char** argv) {
    if (argc < 1) return qvtool::Usage("usage: dtoa VALUE...");
    for (int i = 0; i < argc; ++i) {
        double v;
        if (!ParseDouble(argv[i], v)) return qvtool::Usage(std::string("not a number: ") + argv[i]);
        // The 200 units are the capacity DoubleToStr gets; the line shows its text and whether it
        // reported success.
        char16_t buf[200];
        bool ok = DoubleToStr(buf, 200, v);
        PrintLine(PString::Format(u"%s %s", buf, ok ? u"true" : u"false"));
    }
    return 0;
}

// Prints the value with 17 significant digits, enough to tell any two doubles apart, and the
// offset in UTF-16 units of the end pointer StrToDouble set.
int StrToD(int argc, char** argv) {
    if (argc != 1) return qvtool::Usage("usage: strtod TEXT");
    const PString text = Utf8ToWide(argv[0]);
    const char16_t* end = nullptr;
    double v = StrToDouble(text.c_str(), &end);
    PrintLine(PStringA::Format("%.17g %d", v, static_cast<int>(end - text.c_str())));
    return 0;
}

// TEXT is not validated here: it goes to StrToInt64 as given, so its own handling of bad text
// shows in the result.
int StrToI64(int argc, char** argv) {
    if (argc != 1) return qvtool::Usage("usage: strtoi64 TEXT");
    PrintLine(PStringA::Format("%lld", static_cast<long long>(StrToInt64(Utf8ToWide(argv[0]).c_str()))));
    return 0;
}

// VALUE must fit in 64 bits and RADIX must be 2 to 36 before Int64ToText runs.
int IToA(int argc, char** argv) {
    if (argc != 2) return qvtool::Usage("usage: itoa VALUE RADIX");
    long long v;
    int radix;
    if (!ParseInt64(argv[0], v)) return qvtool::Usage(std::string("not a 64-bit integer: ") + argv[0]);
    if (!ParseRadix(argv[1], radix)) return qvtool::Usage(std::string("radix outside 2-36: ") + argv[1]);
    // 70 units hold the longest result, 64 binary digits with a minus sign and a terminating zero.
    char16_t buf[70];
    PrintLine(PString(Int64ToText(v, buf, radix)));
    return 0;
}

// Shared by tolong and toulong; isUnsigned picks the usage text, the method and the printf
// conversion.
int ToLongCmd(int argc, char** argv, bool isUnsigned) {
    if (argc != 2) return qvtool::Usage(isUnsigned ? "usage: toulong TEXT RADIX" : "usage: tolong TEXT RADIX");
    int radix;
    if (!ParseRadix(argv[1], radix)) return qvtool::Usage(std::string("radix outside 2-36: ") + argv[1]);
    const PString text = Utf8ToWide(argv[0]);
    if (isUnsigned)
        PrintLine(PStringA::Format("%u", text.ToULong(radix)));
    else
        PrintLine(PStringA::Format("%d", text.ToLong(radix)));
    return 0;
}

// Wrappers give the registration plain two-argument functions.
int ToLong(int argc, char** argv) { return ToLongCmd(argc, argv, false); }
int ToULong(int argc, char** argv) { return ToLongCmd(argc, argv, true); }

// Printed with 17 significant digits so the exact double can be compared.
int ToDouble(int argc, char** argv) {
    if (argc != 1) return qvtool::Usage("usage: todouble TEXT");
    PrintLine(PStringA::Format("%.17g", Utf8ToWide(argv[0]).ToDouble()));
    return 0;
}

// Prints the integer CmpNoCase returns for A against B.
int CmpNoCase(int argc, char** argv) {
    if (argc != 2) return qvtool::Usage("usage: cmpnocase A B");
    PrintLine(PStringA::Format("%d", Utf8ToWide(argv[0]).CmpNoCase(Utf8ToWide(argv[1]).c_str())));
    return 0;
}

// qvtool format FORMAT ARG...: each ARG is read as the type its conversion (or '*') takes.
int Format(int argc, char** argv) {
    if (argc < 1) return qvtool::Usage("usage: format FORMAT ARG...");
    // The format is scanned in UTF-16 with the same pointer PrintfArgs later receives.
    const PString format = Utf8ToWide(argv[0]);
    // A deque keeps earlier elements in place when more are pushed, so the c_str() pointers stored
    // in args stay valid until PrintfArgs runs.
    std::deque<PString> wideTexts;
    // Holds one entry per consumed argument, in the order the conversions and their '*' fields
    // appear.
    std::vector<PFormatArg> args;
    // Index of the next unused argv entry; argv[0] is the format itself.
    int next = 1;
    // Returns false once every argument is used, which the callers turn into a usage error.
    auto take = [&](const char*& arg) {
        if (next >= argc) return false;
        arg = argv[next++];
        return true;
    };
    // A '*' width or precision takes its value from the next argument, read as a 64-bit integer.
    auto takeInt = [&]() -> bool {
        const char* a;
        long long v;
        if (!take(a) || !ParseInt64(a, v)) return false;
        args.emplace_back(v);
        return true;
    };
    const char16_t* p = format.c_str();
    // Characters outside a conversion are skipped; each '%' starts one. "%%" reaches conv as '%',
    // hits the default case and takes no argument.
    while (*p) {
        if (*p++ != u'%') continue;
        while (*p && std::strchr("-+ #0", static_cast<char>(*p < 0x80 ? *p : 'z'))) ++p;
        // The '*' width is taken before the conversion's own value, matching the order printf
        // reads them.
        if (*p == u'*') {
            ++p;
            if (!takeInt()) return qvtool::Usage("missing or bad width argument");
        }
        while (*p >= u'0' && *p <= u'9') ++p;
        // The precision follows the same rule: a '*' takes an argument, digits are skipped.
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                ++p;
                if (!takeInt()) return qvtool::Usage("missing or bad precision argument");
            }
            while (*p >= u'0' && *p <= u'9') ++p;
        }
        // Size modifiers: h hh l ll q L j z t w, and I, I32, I64 of the Windows C library.
        bool narrow = false;
        // 'h' and "hh" mark the conversion narrow, which makes %hs take 8-bit text.
        if (*p == u'h') {
            narrow = true;
            p += p[1] == u'h' ? 2 : 1;
        } else if (*p == u'l') {
            p += p[1] == u'l' ? 2 : 1;
        } else if (*p == u'I') {
            ++p;
            if ((p[0] == u'6' && p[1] == u'4') || (p[0] == u'3' && p[1] == u'2')) p += 2;
        } else if (*p && std::strchr("qLjztw", static_cast<char>(*p < 0x80 ? *p : 'z'))) {
            // These one-letter modifiers are skipped and do not change how the argument is read.
            ++p;
        }
        const char16_t conv = *p;
        // A format ending after '%' or its modifiers stops the scan.
        if (!conv) break;
        ++p;
        const char* a = nullptr;
        switch (conv) {
            // Signed conversions need a whole decimal text that fits in 64 bits.
            case u'd':
            case u'i': {
                long long v;
                if (!take(a) || !ParseInt64(a, v)) return qvtool::Usage("bad integer argument");
                args.emplace_back(v);
                break;
            }
            // %p reads its argument in hex ("ff"), the others in decimal; overflow and trailing
            // text are rejected.
            case u'u':
            case u'o':
            case u'x':
            case u'X':
            case u'p': {
                char* end = nullptr;
                if (!take(a)) return qvtool::Usage("missing argument");
                errno = 0;
                unsigned long long v = std::strtoull(a, &end, conv == u'p' ? 16 : 10);
                if (!*a || *end || errno) return qvtool::Usage(std::string("bad unsigned argument: ") + a);
                args.emplace_back(v);
                break;
            }
            // Floating conversions parse their argument in the C locale, as dtoa does.
            case u'e':
            case u'E':
            case u'f':
            case u'F':
            case u'g':
            case u'G':
            case u'a':
            case u'A': {
                double v;
                if (!take(a) || !ParseDouble(a, v)) return qvtool::Usage("bad number argument");
                args.emplace_back(v);
                break;
            }
            // Only the first UTF-16 unit of the argument is passed, and 0 when it is empty.
            case u'c':
            case u'C': {
                if (!take(a)) return qvtool::Usage("missing argument");
                const PString c = Utf8ToWide(a);
                args.emplace_back(static_cast<unsigned>(c.IsEmpty() ? 0 : c[0]));
                break;
            }
            // %s takes wide text unless it is %hs, %hhs or %S, which take the UTF-8 argument bytes
            // as given.
            case u's':
            case u'S':
                if (!take(a)) return qvtool::Usage("missing argument");
                if (narrow || conv == u'S') {
                    args.emplace_back(a);  // 8-bit text as given (UTF-8)
                } else {
                    // The wide copy lives in wideTexts so its pointer outlives this loop.
                    wideTexts.push_back(Utf8ToWide(a));
                    args.emplace_back(wideTexts.back().c_str());
                }
                break;
            // Conversions not listed here consume no argument.
            default:
                break;
        }
    }
    // Too few arguments fail during the scan; leftover ones fail here, so the counts must match
    // exactly.
    if (next != argc) return qvtool::Usage("more arguments than conversions");
    PString out;
    // The format goes with the argument array and its count, formatted into out.
    out.PrintfArgs(format.c_str(), args.data(), static_cast<int>(args.size()));
    PrintLine(out);
    return 0;
}

// Each command name maps to its handler and the help text shown for it.
QV_TOOL_COMMAND("conv", Conv, "conv FROM TO  (utf8, utf16le, latin1, ansi; stdin to stdout)");
QV_TOOL_COMMAND("dtoa", Dtoa, "dtoa VALUE...  (DoubleToStr with 200 units: TEXT true|false)");
QV_TOOL_COMMAND("strtod", StrToD, "strtod TEXT  (StrToDouble: %.17g value and end index)");
QV_TOOL_COMMAND("strtoi64", StrToI64, "strtoi64 TEXT  (StrToInt64)");
QV_TOOL_COMMAND("itoa", IToA, "itoa VALUE RADIX  (Int64ToText)");
QV_TOOL_COMMAND("format", Format, "format FORMAT ARG...  (PString::Format)");
QV_TOOL_COMMAND("tolong", ToLong, "tolong TEXT RADIX  (PString::ToLong)");
QV_TOOL_COMMAND("toulong", ToULong, "toulong TEXT RADIX  (PString::ToULong)");
QV_TOOL_COMMAND("todouble", ToDouble, "todouble TEXT  (PString::ToDouble, %.17g)");
QV_TOOL_COMMAND("cmpnocase", CmpNoCase, "cmpnocase A B  (PString::CmpNoCase)");

}  // namespace
