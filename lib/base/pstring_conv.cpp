// Text conversions between UTF-16, UTF-8, Latin-1 and the ANSI code page (Windows-1252).
//
// The encoder writes each UTF-16 unit on its own (a surrogate pair becomes two three-byte
// sequences). The decoder reads sequences of one to three bytes without validation (overlong forms
// give their value), plus well-formed four-byte sequences, which give a surrogate pair. It never
// reads past the terminator or the count; a sequence cut short there yields nothing.
#include "base/pstring.h"
#include "base/pstring_impl.h"

#include <functional>
#include <string>

namespace {

// Windows-1252 bytes 0x80-0x9F; the five bytes the code page leaves undefined map to the C1
// control of the same value, as the system's own conversion does.
const char16_t kAnsi80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Appends to a string through its buffer; the pre-size is only a hint.
template <class S>
class Writer {
public:
    using Ch = typename pstr::CharOf<S>::type;
    Writer(S& s, long long hint) : m_s(s) {
        if (hint > INT_MAX - 64) hint = INT_MAX - 64;
        s.AllocBuffer(static_cast<int>(hint));
    }
    ~Writer() { PStringOps<S>::SetLength(m_s, m_length); }
    void Need(int extra) {
        if (static_cast<long long>(m_length) + extra + 1 > m_s.GetCapacity())
            PStringOps<S>::ReserveGeometric(m_s, static_cast<long long>(m_length) + extra + 1);
    }
    void Put(Ch c) { PStringOps<S>::Buffer(m_s)[m_length++] = c; }

private:
    S& m_s;
    int m_length = 0;
};

size_t InputLength(const char* text, int count) {
    return count < 0 ? pstr::Length(text) : pstr::LengthMax(text, static_cast<size_t>(count));
}

// Input that lies inside the output string's own buffer is copied before the output is cleared and
// reallocated, so that converting a string's own text gives the conversion of the text as it was.
// Returns the text to read and sets count to its length.
const char* OutsideOutput(const char* text, int& count, const PStringA& out, std::string& copy) {
    const char* buffer = out.c_str();
    if (!text || out.GetCapacity() <= 0 || std::less<const char*>()(text, buffer) ||
        !std::less<const char*>()(text, buffer + out.GetCapacity()))
        return text;
    size_t max = static_cast<size_t>(buffer + out.GetCapacity() - text);
    if (count >= 0 && static_cast<size_t>(count) < max) max = static_cast<size_t>(count);
    copy.assign(text, pstr::LengthMax(text, max));
    count = static_cast<int>(copy.size());
    return copy.c_str();
}

void EncodeUnits(Writer<PStringA>& w, char16_t unit) {
    char bytes[3];
    int k = pstr::EncodeUtf8Unit(unit, bytes);
    w.Need(k);
    for (int i = 0; i < k; ++i) w.Put(bytes[i]);
}

// Calls unit(c) for each decoded unit of the first n bytes of text.
template <class F>
void DecodeUtf8Text(const char* text, size_t n, F unit) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    char16_t out[2];
    int k;
    while (i < n) {
        size_t used = pstr::DecodeUtf8(p + i, n - i, out, k);
        if (!used) break;
        for (int j = 0; j < k; ++j) unit(out[j]);
        i += used;
    }
}

}  // namespace

char16_t AnsiByteToWide(unsigned char byte) {
    return (byte >= 0x80 && byte < 0xA0) ? kAnsi80[byte - 0x80] : static_cast<char16_t>(byte);
}

unsigned char WideToAnsiByte(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<unsigned char>(unit);
    for (int i = 0; i < 32; ++i)
        if (kAnsi80[i] == unit) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

void ConvertWideToUtf8(const char16_t* text, PStringA& out, int count) {
    out.Clear();
    if (!text || count == 0) return;
    size_t n = count < 0 ? pstr::Length(text) : pstr::LengthMax(text, static_cast<size_t>(count));
    if (n == 0) return;
    Writer<PStringA> w(out, static_cast<long long>(n) * 125 / 100);
    for (size_t i = 0; i < n; ++i) EncodeUnits(w, text[i]);
}

void ConvertLatin1ToUtf8(const char* text, PStringA& out, int count) {
    std::string copy;
    text = OutsideOutput(text, count, out, copy);
    out.Clear();
    if (!text || count == 0) return;
    size_t n = InputLength(text, count);
    if (n == 0) return;
    Writer<PStringA> w(out, static_cast<long long>(n) * 125 / 100);
    for (size_t i = 0; i < n; ++i) EncodeUnits(w, static_cast<unsigned char>(text[i]));
}

void ConvertAnsiToUtf8(const char* text, PStringA& out, int count) {
    std::string copy;
    text = OutsideOutput(text, count, out, copy);
    out.Clear();
    if (!text || count == 0) return;
    size_t n = InputLength(text, count);
    if (n == 0) return;
    Writer<PStringA> w(out, static_cast<long long>(n) * 2);
    for (size_t i = 0; i < n; ++i) EncodeUnits(w, AnsiByteToWide(static_cast<unsigned char>(text[i])));
}

void ConvertUtf8ToWide(const char* text, PString& out, int count) {
    out.Clear();
    if (!text || count == 0) return;
    size_t n = InputLength(text, count);
    if (n == 0) return;
    Writer<PString> w(out, static_cast<long long>(n) * 2);
    DecodeUtf8Text(text, n, [&w](char16_t c) {
        w.Need(1);
        w.Put(c);
    });
}

void ConvertUtf8ToAnsi(const char* text, PStringA& out, int count) {
    std::string copy;
    text = OutsideOutput(text, count, out, copy);
    out.Clear();
    if (!text || count == 0) return;
    size_t n = InputLength(text, count);
    if (n == 0) return;
    Writer<PStringA> w(out, static_cast<long long>(n));
    DecodeUtf8Text(text, n, [&w](char16_t c) {
        unsigned char b = WideToAnsiByte(c);
        if (!b) return;
        w.Need(1);
        w.Put(static_cast<char>(b));
    });
}

void ConvertUtf8ToLatin1(const char* text, PStringA& out, int count) {
    std::string copy;
    text = OutsideOutput(text, count, out, copy);
    out.Clear();
    if (!text || count == 0) return;
    size_t n = InputLength(text, count);
    if (n == 0) return;
    Writer<PStringA> w(out, static_cast<long long>(n));
    DecodeUtf8Text(text, n, [&w](char16_t c) {
        // A unit whose low 8 bits are 0 would put a zero byte inside the text: it is dropped.
        char b = static_cast<char>(c & 0xFF);
        if (!b) return;
        w.Need(1);
        w.Put(b);
    });
}

void WideToUtf8(const char16_t* text, PStringA& out) { ConvertWideToUtf8(text, out, -1); }

PStringA WideToUtf8(const char16_t* text) {
    PStringA out;
    ConvertWideToUtf8(text, out, -1);
    return out;
}

PString Utf8ToWide(const char* text) {
    PString out;
    ConvertUtf8ToWide(text, out, -1);
    return out;
}
