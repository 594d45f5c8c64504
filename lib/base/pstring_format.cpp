// The printf-style formatter of PString and PStringA.
//
// The format language is the usual one: flags - + space # 0, width and precision (digits or *),
// length modifiers hh h l ll L q j z t w I I32 I64, conversions d i u o x X e E f F g G a A c C s S
// p and %%. In PString %s/%c take UTF-16 text/units and %hs/%S/%hc/%C 8-bit ones; in PStringA %s/%c
// take 8-bit text/bytes and %ls/%ws/%S/%lc/%C UTF-16 ones. 8-bit text is read as UTF-8 when it goes
// into a PString; UTF-16 text is written as UTF-8 into a PStringA. Numbers are printed by the C
// library in the "C" locale. %n is not supported (copied as text). A conversion that is not
// understood is copied as it stands.
//
// The text is built in a separate buffer, so arguments may point into the string being formatted.
// Its size is capped: a text that would exceed kMaxUnits leaves the string empty.
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/pstring.h"
#include "base/pstring_impl.h"

namespace {

// Largest formatted text, in units of the string (64 MiB of buffer).
template <class Ch>
constexpr size_t kMaxUnits = (64u << 20) / sizeof(Ch);

// Growable buffer that collects formatted text before it is copied into the string. It starts at
// 256 units, doubles as needed and never exceeds kMaxUnits. Once a write would pass that cap, the
// overflow flag stays set and every later Put or Fill writes nothing. A failed realloc goes to
// pstr::FatalAllocation rather than setting the flag.
template <class Ch>
class Sink {
public:
    ~Sink() { std::free(m_data); }
    void Put(Ch c) {
        // A single unit needs one free slot; when growth is refused, the unit is dropped.
        if (m_length + 1 > m_capacity && !Grow(1)) return;
        m_data[m_length++] = c;
    }
    void Put(const Ch* p, size_t n) {
        if (n == 0) return;  // nothing to copy (the buffer may not exist yet)
        if (m_length + n > m_capacity && !Grow(n)) return;
        std::memcpy(m_data + m_length, p, n * sizeof(Ch));
        m_length += n;
    }
    void Fill(Ch c, size_t n) {
        // One Grow covers all n units, so the loop below writes without further checks; n == 0
        // writes nothing.
        if (m_length + n > m_capacity && !Grow(n)) return;
        for (size_t i = 0; i < n; ++i) m_data[m_length++] = c;
    }
    // Set by FormatInto when a width or precision alone is already beyond the cap.
    void MarkOverflow() { m_overflow = true; }
    bool Overflow() const { return m_overflow; }
    const Ch* Data() const { return m_data; }
    size_t Length() const { return m_length; }

private:
    // New capacity is double the old one (256 the first time), but at least length + n. For
    // example, with capacity 256, length 250 and n = 10 it grows to 512; from empty with n = 1000
    // it grows to 1000.
    bool Grow(size_t n) {
        if (m_overflow) return false;
        // Written as a subtraction so that length + n cannot wrap; m_length never exceeds
        // kMaxUnits, because the capacity is clamped to it.
        if (n > kMaxUnits<Ch> - m_length) {
            m_overflow = true;
            return false;
        }
        size_t cap = m_capacity ? m_capacity * 2 : 256;
        if (cap < m_length + n) cap = m_length + n;
        // The clamp keeps cap at least length + n, because the check above already refused any n
        // that would pass kMaxUnits.
        if (cap > kMaxUnits<Ch>) cap = kMaxUnits<Ch>;
        Ch* p = static_cast<Ch*>(std::realloc(m_data, cap * sizeof(Ch)));
        if (!p) pstr::FatalAllocation();
        m_data = p;
        m_capacity = cap;
        return true;
    }

    Ch* m_data = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;
    bool m_overflow = false;
};

enum class Size { kNone, kChar, kShort, kLong, kLongLong, kLongDouble, kIntMax, kSize, kPtrDiff, kInt32, kWide };

// Text for %s together with its encoding: UTF-16 when wide, 8-bit otherwise. A null p prints as
// "(null)".
struct TextArg {
    const void* p;
    bool wide;
};

// Supplies the values a format consumes. Each call takes exactly one argument, in the order
// FormatInto asks: a * width, then a * precision, then the value itself.
class ArgSource {
public:
    virtual ~ArgSource() = default;
    virtual long long Signed(Size size) = 0;
    virtual unsigned long long Unsigned(Size size) = 0;
    virtual long double Float(bool isLong) = 0;
    virtual unsigned Char() = 0;
    virtual TextArg Text(bool wantWide) = 0;
    virtual const void* Pointer() = 0;
};

// Cuts a value to the type the modifier names. For example, %hhd of 300 gives signed char 44; %d,
// %I32d and %wd give int; long long and the other wide sizes pass unchanged.
long long NarrowSigned(long long v, Size size) {
    switch (size) {
        case Size::kChar: return static_cast<signed char>(v);
        case Size::kShort: return static_cast<short>(v);
        case Size::kNone:
        case Size::kInt32:
        case Size::kWide: return static_cast<int>(v);
        case Size::kLong: return static_cast<long>(v);
        default: return v;
    }
}

// Unsigned counterpart; for example, %hu of 70000 gives 4464 (70000 - 65536).
unsigned long long NarrowUnsigned(unsigned long long v, Size size) {
    switch (size) {
        case Size::kChar: return static_cast<unsigned char>(v);
        case Size::kShort: return static_cast<unsigned short>(v);
        case Size::kNone:
        case Size::kInt32:
        case Size::kWide: return static_cast<unsigned>(v);
        case Size::kLong: return static_cast<unsigned long>(v);
        default: return v;
    }
}

// Reads C variadic arguments from a va_copy of the caller's list, so the caller's own va_list is
// not advanced.
class VaArgSource : public ArgSource {
public:
    explicit VaArgSource(va_list args) { va_copy(m_args, args); }
    ~VaArgSource() override { va_end(m_args); }
    long long Signed(Size size) override {
        switch (size) {
            case Size::kLong: return va_arg(m_args, long);
            case Size::kLongLong:
            // %Ld and %Lx read a 64-bit integer here, the same as ll.
            case Size::kLongDouble: return va_arg(m_args, long long);
            case Size::kIntMax: return va_arg(m_args, intmax_t);
            case Size::kSize: return static_cast<long long>(va_arg(m_args, size_t));
            case Size::kPtrDiff: return va_arg(m_args, ptrdiff_t);
            // char, short and int arguments arrive promoted to int and are narrowed afterwards.
            default: return NarrowSigned(va_arg(m_args, int), size);
        }
    }
    unsigned long long Unsigned(Size size) override {
        switch (size) {
            case Size::kLong: return va_arg(m_args, unsigned long);
            case Size::kLongLong:
            case Size::kLongDouble: return va_arg(m_args, unsigned long long);
            case Size::kIntMax: return va_arg(m_args, uintmax_t);
            case Size::kSize: return va_arg(m_args, size_t);
            case Size::kPtrDiff: return static_cast<unsigned long long>(va_arg(m_args, ptrdiff_t));
            default: return NarrowUnsigned(va_arg(m_args, unsigned), size);
        }
    }
    // A float argument is promoted to double by the call, so only L needs a different read.
    long double Float(bool isLong) override { return isLong ? va_arg(m_args, long double) : va_arg(m_args, double); }
    // A character argument also arrives promoted to int; PutChar decides how many of its bits it
    // keeps.
    unsigned Char() override { return static_cast<unsigned>(va_arg(m_args, int)); }
    // No kind information exists for variadic text, so the encoding the conversion asks for is
    // taken on trust.
    TextArg Text(bool wantWide) override { return TextArg{va_arg(m_args, const void*), wantWide}; }
    const void* Pointer() override { return va_arg(m_args, const void*); }

private:
    va_list m_args;
};

// Typed arguments: a missing argument reads as 0 or empty text, a number given for a text as empty
// text, a text given for a number as 0.
class ListArgSource : public ArgSource {
public:
    // A null list is treated as an empty one, so every conversion sees a missing argument.
    ListArgSource(const PFormatArg* args, int count) : m_args(args), m_count(args ? count : 0) {}
    // The argument's bits are reinterpreted, then narrowed; for example, an unsigned 0xFFFFFFFF
    // under %d prints -1.
    long long Signed(Size size) override { return NarrowSigned(static_cast<long long>(NumberBits()), size); }
    unsigned long long Unsigned(Size size) override { return NarrowUnsigned(NumberBits(), size); }
    // Integers convert to their floating-point value; text and pointers give 0. The result is long
    // double either way, and FormatInto casts it to double unless L was given.
    long double Float(bool) override {
        const PFormatArg* a = Next();
        if (!a) return 0;
        switch (a->kind) {
            case PFormatArg::kInt: return static_cast<long double>(a->i);
            case PFormatArg::kUInt: return static_cast<long double>(a->u);
            case PFormatArg::kDouble: return a->d;
            case PFormatArg::kLongDouble: return a->ld;
            default: return 0;
        }
    }
    unsigned Char() override { return static_cast<unsigned>(NumberBits()); }
    // The argument's own kind wins over wantWide, so a PString passed to %hs still prints as
    // UTF-16. Only a null pointer prints "(null)"; any other number or pointer, or a missing
    // argument, prints empty text.
    TextArg Text(bool wantWide) override {
        const PFormatArg* a = Next();
        if (a && a->kind == PFormatArg::kWideText) return TextArg{a->wide, true};
        if (a && a->kind == PFormatArg::kNarrowText) return TextArg{a->narrow, false};
        if (a && a->kind == PFormatArg::kPointer && !a->ptr) return TextArg{nullptr, wantWide};
        static const char16_t kEmptyWide[1] = {0};
        static const char kEmptyNarrow[1] = {0};
        return wantWide ? TextArg{kEmptyWide, true} : TextArg{kEmptyNarrow, false};
    }
    // A text argument yields its address, and an integer's bits become the address; floating-point
    // values and missing arguments give null.
    const void* Pointer() override {
        const PFormatArg* a = Next();
        if (!a) return nullptr;
        switch (a->kind) {
            case PFormatArg::kWideText: return a->wide;
            case PFormatArg::kNarrowText: return a->narrow;
            case PFormatArg::kPointer: return a->ptr;
            case PFormatArg::kInt:
            case PFormatArg::kUInt: return reinterpret_cast<const void*>(static_cast<uintptr_t>(a->u));
            default: return nullptr;
        }
    }

private:
    // Advances once per call; past count it returns null, so surplus conversions read as missing.
    const PFormatArg* Next() { return m_next < m_count ? &m_args[m_next++] : nullptr; }
    // A floating-point number given for an integer conversion: truncated, held in the 64-bit range,
    // NaN as 0.
    static long long Truncate(long double v) {
        // NaN is the only value for which v == v is false.
        if (!(v == v)) return 0;
        // The bounds are plus and minus 2^63; converting a value outside the long long range would
        // be undefined, so it is clamped first.
        if (v >= 9223372036854775808.0L) return std::numeric_limits<long long>::max();
        if (v <= -9223372036854775808.0L) return std::numeric_limits<long long>::min();
        return static_cast<long long>(v);
    }

    // The integer bits of the next argument, with text and pointers as 0. For example, a double
    // -1.5 truncates to -1; under a plain %u that narrows to 4294967295.
    unsigned long long NumberBits() {
        const PFormatArg* a = Next();
        if (!a) return 0;
        switch (a->kind) {
            case PFormatArg::kInt: return static_cast<unsigned long long>(a->i);
            case PFormatArg::kUInt: return a->u;
            case PFormatArg::kDouble: return static_cast<unsigned long long>(Truncate(a->d));
            case PFormatArg::kLongDouble: return static_cast<unsigned long long>(Truncate(a->ld));
            default: return 0;
        }
    }

    const PFormatArg* m_args;
    int m_count;
    int m_next = 0;
};

struct Directive {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    size_t width = 0;
    bool hasPrecision = false;
    size_t precision = 0;
    Size size = Size::kNone;
    char conv = 0;
    bool wideText = false;  // for c/s: the argument is UTF-16
};

// Reads digits into a size, saturating far above any text the sink accepts.
template <class Ch>
size_t ReadCount(const Ch*& p) {
    // Digits past 2^40 are still consumed but no longer multiplied. That keeps n from wrapping,
    // and any saturated value still exceeds kMaxUnits, so the overflow check rejects it.
    size_t n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < (size_t(1) << 40)) n = n * 10 + static_cast<size_t>(*p - '0');
        ++p;
    }
    return n;
}

// Copies plain ASCII from the C library into the sink. For UTF-16 it widens each byte through a
// 256-unit stack buffer, one chunk at a time.
template <class Ch>
void PutAscii(Sink<Ch>& sink, const char* p, size_t n) {
    if constexpr (sizeof(Ch) == 1) {
        sink.Put(p, n);
    } else {
        Ch buf[256];
        while (n > 0) {
            size_t k = n < 256 ? n : 256;
            for (size_t i = 0; i < k; ++i) buf[i] = static_cast<unsigned char>(p[i]);
            sink.Put(buf, k);
            p += k;
            n -= k;
        }
    }
}

// Writes a number text made by the C library (no width applied yet), padded to the width.
template <class Ch>
void PutPadded(Sink<Ch>& sink, const Directive& directive, const char* text, size_t n, bool zeroPad) {
    // Left alignment pads after the text and ignores zeroPad. Zero padding goes after a sign and
    // any 0x prefix: for example, %08d of -42 gives "-0000042", and %#08x of 255 gives "0x0000ff".
    // Otherwise spaces go before the text.
    size_t pad = directive.width > n ? directive.width - n : 0;
    if (pad && directive.left) {
        PutAscii(sink, text, n);
        sink.Fill(' ', pad);
        return;
    }
    if (pad && zeroPad) {
        size_t prefix = 0;
        if (prefix < n && (text[prefix] == '-' || text[prefix] == '+' || text[prefix] == ' ')) ++prefix;
        if (prefix + 1 < n && text[prefix] == '0' && (text[prefix + 1] == 'x' || text[prefix + 1] == 'X'))
            prefix += 2;
        PutAscii(sink, text, prefix);
        sink.Fill('0', pad);
        PutAscii(sink, text + prefix, n - prefix);
        return;
    }
    sink.Fill(' ', pad);
    PutAscii(sink, text, n);
}

// Runs the C library's formatter for one conversion in the "C" locale.
class CFormatter {
public:
    // Switches the calling thread to the locale pstr::CLocale gives, for as long as the object
    // lives, and restores the previous one in the destructor.
    CFormatter() : m_old(uselocale(pstr::CLocale())) {}
    ~CFormatter() {
        uselocale(m_old);
        if (m_heap) std::free(m_heap);
    }
    // Formats into the 512-byte stack buffer first. When the result needs more (for example,
    // %.600f), it allocates r + 1 bytes and formats again. text stays valid until the next Run or
    // destruction.
    template <class T>
    bool Run(const char* format, T value, const char*& text, size_t& n) {
        int r = std::snprintf(m_stack, sizeof m_stack, format, value);
        // A negative result from snprintf makes the conversion write nothing.
        if (r < 0) return false;
        if (static_cast<size_t>(r) < sizeof m_stack) {
            text = m_stack;
            n = static_cast<size_t>(r);
            return true;
        }
        std::free(m_heap);
        m_heap = static_cast<char*>(std::malloc(static_cast<size_t>(r) + 1));
        if (!m_heap) pstr::FatalAllocation();
        std::snprintf(m_heap, static_cast<size_t>(r) + 1, format, value);
        text = m_heap;
        n = static_cast<size_t>(r);
        return true;
    }

private:
    locale_t m_old;
    char m_stack[512];
    char* m_heap = nullptr;
};

// Writes 8-bit text (UTF-8) into the sink, at most max units of output.
template <class Ch>
size_t MeasureNarrow(const char* s, size_t max) {
    // Counts output units rather than writing them. In a PStringA, precision counts bytes. In a
    // PString it counts decoded UTF-16 units and stops before a surrogate pair that would pass
    // max.
    if constexpr (sizeof(Ch) == 1) {
        return pstr::LengthMax(s, max);
    } else {
        size_t units = 0;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
        char16_t out[2];
        int k;
        while (*p && units < max) {
            size_t used = pstr::DecodeUtf8(p, SIZE_MAX, out, k);
            if (!used) break;
            if (units + static_cast<size_t>(k) > max) break;
            units += static_cast<size_t>(k);
            p += used;
        }
        return units;
    }
}

template <class Ch>
void PutNarrow(Sink<Ch>& sink, const char* s, size_t units) {
    if constexpr (sizeof(Ch) == 1) {
        sink.Put(s, units);
    } else {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
        char16_t out[2];
        int k;
        size_t done = 0;
        // units comes from MeasureNarrow, so the loop ends exactly at that count; done < units and
        // the terminator check only guard the edge.
        while (done < units && *p) {
            size_t used = pstr::DecodeUtf8(p, SIZE_MAX, out, k);
            if (!used) break;
            sink.Put(out, static_cast<size_t>(k));
            done += static_cast<size_t>(k);
            p += used;
        }
    }
}

template <class Ch>
size_t MeasureWide(const char16_t* s, size_t max) {
    // In a PStringA, precision counts UTF-8 bytes of whole units only; for example, U+20AC needs
    // three bytes, so precision 2 prints nothing of it.
    if constexpr (sizeof(Ch) == 2) {
        return pstr::LengthMax(s, max);
    } else {
        size_t bytes = 0;
        char tmp[3];
        for (; *s; ++s) {
            size_t k = static_cast<size_t>(pstr::EncodeUtf8Unit(*s, tmp));
            if (bytes + k > max) break;  // never a partial sequence
            bytes += k;
        }
        return bytes;
    }
}

template <class Ch>
void PutWide(Sink<Ch>& sink, const char16_t* s, size_t units) {
    if constexpr (sizeof(Ch) == 2) {
        sink.Put(s, units);
    } else {
        char tmp[3];
        size_t done = 0;
        // Writes the byte count MeasureWide gave; whole units only, so done reaches units exactly.
        for (; *s && done < units; ++s) {
            int k = pstr::EncodeUtf8Unit(*s, tmp);
            sink.Put(tmp, static_cast<size_t>(k));
            done += static_cast<size_t>(k);
        }
    }
}

template <class Ch>
void PutText(Sink<Ch>& sink, const Directive& directive, TextArg arg) {
    // Text never gets zero padding, only spaces on the side the - flag picks. Width and precision
    // are both measured in units of the output string.
    static const char kNull[] = "(null)";
    size_t max = directive.hasPrecision ? directive.precision : SIZE_MAX;
    size_t n;
    bool wide = arg.wide;
    const void* p = arg.p;
    if (!p) {
        p = kNull;
        wide = false;
    }
    n = wide ? MeasureWide<Ch>(static_cast<const char16_t*>(p), max) : MeasureNarrow<Ch>(static_cast<const char*>(p), max);
    size_t pad = directive.width > n ? directive.width - n : 0;
    if (!directive.left) sink.Fill(' ', pad);
    if (wide)
        PutWide(sink, static_cast<const char16_t*>(p), n);
    else
        PutNarrow(sink, static_cast<const char*>(p), n);
    if (directive.left) sink.Fill(' ', pad);
}

template <class Ch>
void PutChar(Sink<Ch>& sink, const Directive& directive, unsigned value, bool wide) {
    Ch buf[3];
    size_t n = 1;
    // In a PString, an 8-bit character keeps only its low byte as the unit value. In a PStringA, a
    // UTF-16 unit becomes one to three UTF-8 bytes, and the width counts those bytes.
    if constexpr (sizeof(Ch) == 2) {
        buf[0] = wide ? static_cast<char16_t>(value) : static_cast<char16_t>(value & 0xFF);
    } else {
        if (wide) {
            char tmp[3];
            n = static_cast<size_t>(pstr::EncodeUtf8Unit(static_cast<char16_t>(value), tmp));
            std::memcpy(buf, tmp, n);
        } else {
            buf[0] = static_cast<char>(value);
        }
    }
    size_t pad = directive.width > n ? directive.width - n : 0;
    if (!directive.left) sink.Fill(' ', pad);
    sink.Put(buf, n);
    if (directive.left) sink.Fill(' ', pad);
}

template <class Ch>
void FormatInto(Sink<Ch>& sink, const Ch* format, ArgSource& args) {
    // Literal runs are copied in one Put each. Each directive is parsed in printf order: flags,
    // width, precision, size, conversion. The loop stops as soon as the sink overflows.
    if (!format) return;
    const bool wideString = sizeof(Ch) == 2;
    // One CFormatter for the whole format, so the locale is switched once and its heap buffer is
    // reused.
    CFormatter cfmt;
    const Ch* p = format;
    while (*p && !sink.Overflow()) {
        if (*p != '%') {
            const Ch* start = p;
            while (*p && *p != '%') ++p;
            sink.Put(start, static_cast<size_t>(p - start));
            continue;
        }
        // start is kept so that an unknown or truncated directive can be copied as written.
        const Ch* start = p++;
        Directive directive;
        for (;; ++p) {
            if (*p == '-') directive.left = true;
            else if (*p == '+') directive.plus = true;
            else if (*p == ' ') directive.space = true;
            else if (*p == '#') directive.alt = true;
            else if (*p == '0') directive.zero = true;
            else break;
        }
        // A * width takes an int argument before the value; a negative width means left alignment.
        // For example, %*d with -5 and 42 gives "42   ".
        if (*p == '*') {
            ++p;
            long long w = args.Signed(Size::kNone);
            if (w < 0) {
                directive.left = true;
                w = -w;
            }
            directive.width = static_cast<size_t>(w);
        } else {
            directive.width = ReadCount(p);
        }
        // A bare '.' gives precision 0; a negative * precision counts as no precision.
        if (*p == '.') {
            ++p;
            directive.hasPrecision = true;
            if (*p == '*') {
                ++p;
                long long pr = args.Signed(Size::kNone);
                if (pr < 0)
                    directive.hasPrecision = false;
                else
                    directive.precision = static_cast<size_t>(pr);
            } else {
                directive.precision = ReadCount(p);
            }
        }
        switch (*p) {
            case 'h':
                ++p;
                directive.size = Size::kShort;
                if (*p == 'h') {
                    ++p;
                    directive.size = Size::kChar;
                }
                break;
            case 'l':
                ++p;
                directive.size = Size::kLong;
                if (*p == 'l') {
                    ++p;
                    directive.size = Size::kLongLong;
                }
                break;
            case 'q': ++p; directive.size = Size::kLongLong; break;
            case 'L': ++p; directive.size = Size::kLongDouble; break;
            case 'j': ++p; directive.size = Size::kIntMax; break;
            case 'z': ++p; directive.size = Size::kSize; break;
            case 't': ++p; directive.size = Size::kPtrDiff; break;
            case 'w': ++p; directive.size = Size::kWide; break;
            case 'I':
                ++p;
                if (p[0] == '6' && p[1] == '4') {
                    p += 2;
                    directive.size = Size::kLongLong;
                } else if (p[0] == '3' && p[1] == '2') {
                    p += 2;
                    directive.size = Size::kInt32;
                } else {
                    directive.size = Size::kPtrDiff;
                }
                break;
            default: break;
        }
        const Ch conv = *p;
        if (conv == 0) {  // the format ends inside a conversion: copy what is there
            sink.Put(start, static_cast<size_t>(p - start));
            break;
        }
        ++p;
        // A conversion character outside ASCII becomes 0, which falls to the default case and is
        // copied as written.
        directive.conv = static_cast<char>(conv < 0x80 ? conv : 0);
        // Precision and width beyond what the sink can hold: the text cannot fit.
        if (directive.width >= kMaxUnits<Ch> || (directive.hasPrecision && directive.precision >= kMaxUnits<Ch> &&
                                            directive.conv != 's' && directive.conv != 'S')) {
            // Breaking here ends the whole format, and FormatString then empties the string. %s
            // and %S are exempt because their precision only caps the output: %.100000000s of a
            // short text still fits.
            sink.MarkOverflow();
            break;
        }
        // The C library's conversion for numbers: flags, precision, size, conversion.
        char cspec[16];
        // Only + space # are passed on; width, - and 0 are applied by PutPadded, while precision
        // and size are added by buildSpec.
        size_t ci = 0;
        cspec[ci++] = '%';
        if (directive.plus) cspec[ci++] = '+';
        if (directive.space) cspec[ci++] = ' ';
        if (directive.alt) cspec[ci++] = '#';
        std::string withPrecision;
        // For example, %+.3d builds "%+.3lld". Integers always reach snprintf as long long or
        // unsigned long long, so "ll" matches whatever size was parsed.
        auto buildSpec = [&](const char* sizeText, char c) {
            std::string s(cspec, ci);
            if (directive.hasPrecision) s += "." + std::to_string(directive.precision);
            s += sizeText;
            s += c;
            return s;
        };
        const char* text = nullptr;
        size_t n = 0;
        switch (directive.conv) {
            // Flags and width are ignored here; "%5%" gives "%".
            case '%': sink.Put(static_cast<Ch>('%')); break;
            case 'd':
            case 'i': {
                long long v = args.Signed(directive.size);
                std::string f = buildSpec("ll", 'd');
                // Zero padding is dropped when a precision is given; for example, %05.3d of 7
                // gives "  007".
                if (cfmt.Run(f.c_str(), v, text, n)) PutPadded(sink, directive, text, n, directive.zero && !directive.hasPrecision);
                break;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                unsigned long long v = args.Unsigned(directive.size);
                std::string f = buildSpec("ll", directive.conv);
                if (cfmt.Run(f.c_str(), v, text, n)) PutPadded(sink, directive, text, n, directive.zero && !directive.hasPrecision);
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                // Only L reads and prints a long double; every other size goes through double.
                bool isLong = directive.size == Size::kLongDouble;
                long double v = args.Float(isLong);
                bool ok = isLong ? cfmt.Run(buildSpec("L", directive.conv).c_str(), v, text, n)
                                 : cfmt.Run(buildSpec("", directive.conv).c_str(), static_cast<double>(v), text, n);
                // Infinity and NaN pad with spaces even with the 0 flag; for example, %05f of
                // infinity gives "  inf".
                if (ok) PutPadded(sink, directive, text, n, directive.zero && std::isfinite(v));
                break;
            }
            case 'p': {
                const void* v = args.Pointer();
                // Flags and precision do not apply to %p; only the width pads, with spaces.
                if (cfmt.Run("%p", v, text, n)) PutPadded(sink, directive, text, n, false);
                break;
            }
            case 'c':
            case 'C': {
                bool wide;
                // h forces 8-bit and l or w force UTF-16. Otherwise %c takes the string's own
                // width and %C the other: in a PString, %c is UTF-16 and %C 8-bit, and the reverse
                // in a PStringA.
                if (directive.size == Size::kShort)
                    wide = false;
                else if (directive.size == Size::kLong || directive.size == Size::kWide)
                    wide = true;
                else
                    wide = (directive.conv == 'c') == wideString;
                PutChar(sink, directive, args.Char(), wide);
                break;
            }
            case 's':
            case 'S': {
                bool wide;
                if (directive.size == Size::kShort)
                    wide = false;
                else if (directive.size == Size::kLong || directive.size == Size::kWide)
                    wide = true;
                else
                    wide = (directive.conv == 's') == wideString;
                PutText(sink, directive, args.Text(wide));
                break;
            }
            default:  // not understood (including %n): copied as it stands
                // Any * width or precision has already consumed its arguments, so later
                // conversions still read the ones that follow.
                sink.Put(start, static_cast<size_t>(p - start));
                break;
        }
    }
}

// Formats into the string s: the content is replaced by the formatted text, or emptied when the
// text would be larger than the cap. The buffer grows as the string's formatting always did: from
// (current length + 1 + format length + 32), doubling until the text fits.
template <class S>
S& FormatString(S& s, const typename pstr::CharOf<S>::type* format, ArgSource& args) {
    using Ch = typename pstr::CharOf<S>::type;
    // The whole text is built in the sink before s changes, so arguments that point into s's own
    // buffer are read intact.
    Sink<Ch> sink;
    FormatInto(sink, format, args);
    // On overflow the length drops to 0, and nothing formatted is kept.
    if (sink.Overflow()) {
        PStringOps<S>::SetLength(s, 0);
        return s;
    }
    long long size = static_cast<long long>(s.Length()) + 1 + static_cast<long long>(pstr::Length(format)) + 32;
    while (size <= static_cast<long long>(sink.Length())) size *= 2;
    // Size is taken from the old length. For example, length 10 and a format of 20 units give 63;
    // a 100-unit result doubles it to 126, and 127 is reserved.
    PStringOps<S>::Reserve(s, size + 1);
    // The sink never exceeds kMaxUnits, so the length fits in an int.
    int n = static_cast<int>(sink.Length());
    // The copy is skipped for an empty result, since the sink may then have no buffer at all.
    if (n) std::memcpy(PStringOps<S>::Buffer(s), sink.Data(), static_cast<size_t>(n) * sizeof(Ch));
    PStringOps<S>::SetLength(s, n);
    return s;
}

}  // namespace

PString& PString::PrintfV(const char16_t* format, va_list args) {
    VaArgSource source(args);
    return FormatString(*this, format, source);
}

// count excludes the trailing empty entry that Printf adds, so that entry is never read.
PString& PString::PrintfArgs(const char16_t* format, const PFormatArg* args, int count) {
    ListArgSource source(args, count);
    return FormatString(*this, format, source);
}

PStringA& PStringA::PrintfV(const char* format, va_list args) {
    VaArgSource source(args);
    return FormatString(*this, format, source);
}

// Same path as the PString version, with 8-bit units and %s reading 8-bit text.
PStringA& PStringA::PrintfArgs(const char* format, const PFormatArg* args, int count) {
    ListArgSource source(args, count);
    return FormatString(*this, format, source);
}
