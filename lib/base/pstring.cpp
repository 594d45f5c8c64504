// PString and PStringA: construction, buffer handling, substrings, searching, modification and
// the number accessors. Formatting lives in pstring_format.cpp, conversions in pstring_conv.cpp.
#include "base/pstring.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "base/pstring_impl.h"

namespace pstr {

// Shared one-unit empty texts: a string pointing here has capacity 0, and Free skips std::free for
// them, so an empty string needs no allocation and still reads as a terminated text.
char16_t g_emptyWide[1] = {0};
char g_emptyNarrow[1] = {0};

// Prints and aborts, never returns; ReplaceIn calls it when a result length would pass INT_MAX -
// 64.
void FatalAllocation() {
    std::fputs("fatal error: out of memory for a string buffer\n", stderr);
    std::abort();
}

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace pstr

// The Unicode White_Space set: tab to carriage return (9-13), space, NEL, no-break space, ogham
// space mark, 0x2000-0x200A, line and paragraph separators, narrow no-break, medium mathematical
// and ideographic space. Most text is below 0x85, which returns after two tests.
bool PIsWideSpace(char16_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 9 && c <= 13);
    if (c < 0x85) return false;
    if (c == 0x85 || c == 0xA0 || c == 0x1680) return true;
    if (c >= 0x2000 && c <= 0x200A) return true;
    return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

template <class S>
using Ops = PStringOps<S>;

template <class S>
using ChOf = typename pstr::CharOf<S>::type;

template <class Ch>
using View = std::basic_string_view<Ch>;

template <class S>
View<ChOf<S>> ViewOf(const S& s) {
    return View<ChOf<S>>(s.c_str(), static_cast<size_t>(s.Length()));
}

// A null text gives an empty view, so the searches below treat null like an empty text.
template <class Ch>
View<Ch> ViewOf(const Ch* text) {
    return text ? View<Ch>(text, pstr::Length(text)) : View<Ch>();
}

// A new string holding count units from p (capacity count + 1 + 16, as a copy).
template <class S>
S MakeRange(const ChOf<S>* p, int count) {
    // count of zero or less returns an empty string without allocating.
    S r;
    if (count > 0) {
        Ops<S>::GrowTo(r, static_cast<long long>(count) + 1 + pstr::kSpare);
        std::memcpy(Ops<S>::Buffer(r), p, static_cast<size_t>(count) * sizeof(ChOf<S>));
        Ops<S>::SetLength(r, count);
    }
    return r;
}

// Constructors call this with only m_growStep set, so SetEmpty must give buffer, capacity and
// length defined values before GrowTo looks at them.
template <class S>
void InitFromText(S& s, const ChOf<S>* text, size_t n) {
    Ops<S>::SetEmpty(s);
    if (n == 0) return;
    int len = pstr::CheckedLength(n);
    Ops<S>::GrowTo(s, static_cast<long long>(len) + 1 + pstr::kSpare);
    std::memcpy(Ops<S>::Buffer(s), text, n * sizeof(ChOf<S>));
    Ops<S>::SetLength(s, len);
}

// Clamps rather than fails: "abcdef" with start 4 and count 10 trims count to 2 and gives "ef"; a
// start at or past the end gives an empty string.
template <class S>
S MidOf(const S& s, int start, int count) {
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    if (start >= s.Length()) return S();
    if (count > s.Length() - start) count = s.Length() - start;
    return MakeRange<S>(s.c_str() + start, count);
}

template <class S>
int FindTextIn(const S& s, const ChOf<S>* text) {
    // Null gives -1, but an empty text is found at 0, as string_view::find reports it.
    if (!text) return -1;
    size_t r = ViewOf(s).find(ViewOf(text));
    return r == View<ChOf<S>>::npos ? -1 : static_cast<int>(r);
}

template <class S>
int FindCharIn(const S& s, ChOf<S> c) {
    // A zero unit is reported at Length(), the terminator's position, instead of being searched
    // for.
    if (c == 0) return s.Length();
    size_t r = ViewOf(s).find(c);
    return r == View<ChOf<S>>::npos ? -1 : static_cast<int>(r);
}

// Counts non-overlapping hits, stepping past each by its length: "aaaa" holds "aa" twice. An empty
// text, or a start past the end, counts 0.
template <class S>
int CountIn(const S& s, int start, const ChOf<S>* text) {
    auto what = ViewOf(text);
    if (what.empty()) return 0;
    if (start < 0) start = 0;
    if (start > s.Length()) return 0;
    auto v = ViewOf(s);
    int n = 0;
    for (size_t pos = static_cast<size_t>(start);; pos += what.size()) {
        pos = v.find(what, pos);
        if (pos == View<ChOf<S>>::npos) break;
        ++n;
    }
    return n;
}

template <class S>
void RemoveIn(S& s, int pos, int count) {
    if (pos < 0) pos = 0;
    if (count <= 0 || pos > s.Length()) return;
    if (count > s.Length() - pos) count = s.Length() - pos;
    if (count == 0) return;
    ChOf<S>* b = Ops<S>::Buffer(s);
    // memmove because the source and destination ranges overlap.
    std::memmove(b + pos, b + pos + count, static_cast<size_t>(s.Length() - pos - count) * sizeof(ChOf<S>));
    Ops<S>::SetLength(s, s.Length() - count);
}

// Only the part from start on is rewritten; the units before it stay in place. Example: "a-b-c"
// with "-" to "--" from 0 has n = 2, so newLength = 5 + (2 - 1) * 2 = 7, giving "a--b--c".
template <class S>
void ReplaceIn(S& s, int start, const ChOf<S>* from, const ChOf<S>* to) {
    using Ch = ChOf<S>;
    if (start < 0) start = 0;
    if (start >= s.Length()) return;
    // Copies of the texts: either may lie inside this string's buffer, which is rebuilt below.
    const std::basic_string<Ch> what(ViewOf(from));
    const std::basic_string<Ch> with(ViewOf(to));
    if (what.empty()) return;
    // Counting first gives the exact final length, so the buffer is grown once instead of once per
    // hit.
    int n = CountIn(s, start, what.c_str());
    if (n == 0) return;
    long long newLength = static_cast<long long>(s.Length()) +
                          (static_cast<long long>(with.size()) - static_cast<long long>(what.size())) * n;
    if (newLength > INT_MAX - 64) pstr::FatalAllocation();
    // The tail is copied out because the loop overwrites the buffer it would read, and Reserve may
    // move it.
    const std::basic_string<Ch> old(s.c_str() + start, static_cast<size_t>(s.Length() - start));
    Ops<S>::Reserve(s, newLength + 1);
    Ch* out = Ops<S>::Buffer(s) + start;
    size_t pos = 0;
    for (;;) {
        size_t hit = old.find(what, pos);
        if (hit == std::basic_string<Ch>::npos) break;
        std::memcpy(out, old.data() + pos, (hit - pos) * sizeof(Ch));
        out += hit - pos;
        std::memcpy(out, with.data(), with.size() * sizeof(Ch));
        out += with.size();
        pos = hit + what.size();
    }
    // The units after the last hit.
    std::memcpy(out, old.data() + pos, (old.size() - pos) * sizeof(Ch));
    Ops<S>::SetLength(s, static_cast<int>(newLength));
}

// The C library's strtol/strtoul as the Windows C library does them, with a 32-bit long:
// leading white space, one sign, radix 0 (auto: "0x" hexadecimal, "0" octal) or 2-36, an optional
// "0x" in radix 16; on overflow LONG_MAX / LONG_MIN (signed) or ULONG_MAX (unsigned). A minus sign
// negates an unsigned result. An invalid radix or no digits give 0.
template <class Ch>
uint32_t ParseLong(const Ch* p, int radix, bool isUnsigned) {
    auto space = [](Ch c) {
        if constexpr (sizeof(Ch) == 1) {
            return pstr::IsAsciiSpace(static_cast<unsigned char>(c));
        } else {
            return PIsWideSpace(c);
        }
    };
    auto digit = [](unsigned c) -> unsigned {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'z') return c - 'a' + 10;
        if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
        return 99;
    };
    // An invalid radix returns 0 before any character is read.
    if (!p || radix < 0 || radix == 1 || radix > 36) return 0;
    while (space(*p)) ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    // Decided by the first character after the sign: "0x1F" gives 16, "017" gives 8, "17" gives
    // 10.
    if (radix == 0) {
        if (p[0] != '0')
            radix = 10;
        else if (p[1] == 'x' || p[1] == 'X')
            radix = 16;
        else
            radix = 8;
    }
    if (radix == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    // The largest value and final digit that still fit in 32 bits: radix 10 gives 429496729 and 5,
    // so "4294967295" fits and "4294967296" sets overflow. Digits after an overflow are still
    // consumed.
    const uint32_t maxValue = UINT32_MAX / static_cast<uint32_t>(radix);
    const uint32_t maxDigit = UINT32_MAX % static_cast<uint32_t>(radix);
    uint32_t number = 0;
    bool anyDigit = false, overflow = false;
    for (;; ++p) {
        // digit() maps letters in either case to 10-35 and everything else to 99, above any
        // allowed radix, so the loop ends at the first non-digit or at the terminator. The
        // unsigned cast keeps a high char byte from going negative.
        unsigned d = digit(static_cast<unsigned>(static_cast<typename std::make_unsigned<Ch>::type>(*p)));
        if (d >= static_cast<unsigned>(radix)) break;
        anyDigit = true;
        if (number < maxValue || (number == maxValue && d <= maxDigit))
            number = number * static_cast<uint32_t>(radix) + d;
        else
            overflow = true;
    }
    if (!anyDigit) return 0;
    // For a signed result the magnitude may reach 0x80000000 only when negative, so "-2147483648"
    // is exact, while "2147483648" clamps to 0x7FFFFFFF.
    if (overflow || (!isUnsigned && ((negative && number > 0x80000000u) || (!negative && number > 0x7FFFFFFFu)))) {
        if (isUnsigned) return UINT32_MAX;
        return negative ? 0x80000000u : 0x7FFFFFFFu;
    }
    // Unsigned parsing wraps a minus: "-1" gives 0xFFFFFFFF.
    return negative ? 0u - number : number;
}

template <class Ch>
bool InSet(const Ch* set, Ch c) {
    // The set's terminator is never compared, so a zero unit is never in the set.
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PString

PString::PString() : m_buffer(pstr::g_emptyWide), m_capacity(0), m_length(0), m_growStep(0) {}

PString::PString(int capacity) : PString() { Init(capacity); }

// Only the length is copied, so the copy's capacity fits the text rather than the source's
// capacity.
PString::PString(const PString& other) : m_growStep(0) {
    InitFromText(*this, other.m_buffer, static_cast<size_t>(other.m_length));
}

// Takes the buffer without copying and leaves the source on the shared empty buffer; the growth
// step is not taken over.
PString::PString(PString&& other) noexcept
    : m_buffer(other.m_buffer), m_capacity(other.m_capacity), m_length(other.m_length), m_growStep(0) {
    Ops<PString>::SetEmpty(other);
}

PString::PString(const char16_t* text) : m_growStep(0) { InitFromText(*this, text, pstr::Length(text)); }

PString::~PString() { Free(); }

void PString::Free() {
    if (m_buffer != pstr::g_emptyWide) std::free(m_buffer);
    Ops<PString>::SetEmpty(*this);
}

// std::less and less_equal give a total order even for pointers into different objects, where
// plain < would be unspecified. Capacity 0 means the shared empty buffer, which no string owns.
bool PString::Owns(const char16_t* p) const {
    return p && m_capacity > 0 && std::less_equal<const char16_t*>()(m_buffer, p) &&
           std::less<const char16_t*>()(p, m_buffer + m_capacity);
}

PString& PString::operator=(const PString& other) {
    if (this == &other) return *this;
    // Assigning an empty text to a string holding no buffer does nothing, so it never allocates.
    if (m_capacity == 0 && other.m_length == 0) return *this;
    Ops<PString>::Assign(*this, other.m_buffer, other.m_length);
    return *this;
}

PString& PString::operator=(PString&& other) noexcept {
    if (this == &other) return *this;
    // The old buffer is released before the source's is taken; the source ends up empty.
    Free();
    m_buffer = other.m_buffer;
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    Ops<PString>::SetEmpty(other);
    return *this;
}

PString& PString::operator=(const char16_t* text) {
    int n = pstr::CheckedLength(pstr::Length(text));
    if (m_capacity == 0 && n == 0) return *this;
    Ops<PString>::Assign(*this, text, n);
    return *this;
}

// Drops the content; a positive capacity gets capacity + kSpare units holding an empty text,
// otherwise the string stays on the shared empty buffer.
void PString::Init(int capacity) {
    Free();
    if (capacity > 0) {
        Ops<PString>::GrowTo(*this, static_cast<long long>(capacity) + pstr::kSpare);
        m_buffer[0] = 0;
    }
}

void PString::Reserve(int need) { Ops<PString>::Reserve(*this, need); }

void PString::SetRaw(const char16_t* source, int count) {
    // A negative count assigns an empty text.
    if (count < 0) count = 0;
    Ops<PString>::Assign(*this, source, count);
}

// At least one unit, so buffer[0] can hold the terminator; unlike Init, no spare is added.
void PString::AllocBuffer(int count) {
    Free();
    Ops<PString>::GrowTo(*this, count < 1 ? 1 : count);
    m_buffer[0] = 0;
}

// Compares lengths and units; null equals an empty text.
bool PString::operator==(const char16_t* text) const { return ViewOf(*this) == ViewOf(text); }

// Returns the difference of the first differing units, so order follows code units, not the
// locale: "abc" against "abd" gives 'c' - 'd' = -1. Null compares as empty.
int PString::Cmp(const char16_t* text) const {
    if (!text) text = pstr::g_emptyWide;
    for (int i = 0;; ++i) {
        int a = m_buffer[i], b = text[i];
        if (a != b) return a - b;
        if (a == 0) return 0;
    }
}

int PString::CmpNoCase(const char16_t* text) const {
    if (!text) text = pstr::g_emptyWide;
    // Only ASCII A-Z are folded, so "Key" and "KEY" compare equal but accented letters do not
    // match across case.
    auto fold = [](int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
    for (int i = 0;; ++i) {
        int a = fold(m_buffer[i]), b = fold(text[i]);
        if (a != b) return a - b;
        if (a == 0) return 0;
    }
}

PString PString::Left(int count) const {
    if (count < 0) count = 0;
    if (count > m_length) count = m_length;
    return MakeRange<PString>(m_buffer, count);
}

PString PString::Mid(int start, int count) const { return MidOf(*this, start, count); }

// When c is absent the whole string is returned, while AfterFirst returns an empty one.
PString PString::BeforeFirst(char16_t c) const {
    int i = Find(c);
    return i < 0 ? *this : Left(i);
}

PString PString::BeforeFirst(const char16_t* text) const {
    int i = Find(text);
    return i < 0 ? *this : Left(i);
}

PString PString::AfterFirst(char16_t c) const {
    int i = Find(c);
    // Passing m_length as count is enough: MidOf trims it to the units that remain.
    return i < 0 ? PString() : Mid(i + 1, m_length);
}

PString PString::AfterFirst(const char16_t* text) const {
    int i = Find(text);
    return i < 0 ? PString() : Mid(i + static_cast<int>(pstr::Length(text)), m_length);
}

// Absent text gives the whole string; "a.b.c" with "." finds 3 and gives "c".
PString PString::AfterLast(const char16_t* text) const {
    int i = FindLast(text);
    return i < 0 ? *this : Mid(i + static_cast<int>(pstr::Length(text)), m_length);
}

int PString::Find(const char16_t* text) const { return FindTextIn(*this, text); }

int PString::Find(char16_t c) const { return FindCharIn(*this, c); }

int PString::FindFirstOf(const char16_t* set) const {
    auto s = ViewOf(set);
    // An empty or null set finds nothing.
    if (s.empty()) return -1;
    size_t r = ViewOf(*this).find_first_of(s);
    return r == View<char16_t>::npos ? -1 : static_cast<int>(r);
}

int PString::FindLast(const char16_t* text) const {
    auto what = ViewOf(text);
    if (what.empty()) return -1;  // an empty text would be found everywhere; the scan must end
    auto v = ViewOf(*this);
    int last = -1;
    // Scans left to right over non-overlapping hits, so in "aaa" the last "aa" is found at 0, not
    // 1.
    for (size_t pos = 0;; pos += what.size()) {
        pos = v.find(what, pos);
        if (pos == View<char16_t>::npos) break;
        last = static_cast<int>(pos);
    }
    return last;
}

int PString::FindLast(char16_t c) const {
    if (c == 0) return m_length;
    size_t r = ViewOf(*this).rfind(c);
    return r == View<char16_t>::npos ? -1 : static_cast<int>(r);
}

int PString::Count(int start, const char16_t* text) const { return CountIn(*this, start, text); }

bool PString::StartsWith(const char16_t* text) const {
    auto what = ViewOf(text);
    // An empty text never matches; substr clamps when the text is longer than this string, so the
    // comparison simply fails.
    return !what.empty() && ViewOf(*this).substr(0, what.size()) == what;
}

// With c == 0 Find returns Length(), so this holds only for an empty string.
bool PString::StartsWith(char16_t c) const { return Find(c) == 0; }

bool PString::EndsWith(const char16_t* text) const {
    auto what = ViewOf(text);
    if (what.empty()) return false;
    int i = FindLast(text);
    return i != -1 && i == m_length - static_cast<int>(what.size());
}

bool PString::EndsWith(char16_t c) const {
    int i = FindLast(c);
    return i != -1 && i == m_length - 1;
}

// Only the length drops to 0; the buffer is kept for later appends.
PString& PString::Clear() {
    Ops<PString>::SetLength(*this, 0);
    return *this;
}

PString& PString::Append(const char16_t* text) {
    Ops<PString>::AppendRange(*this, text, pstr::CheckedLength(pstr::Length(text)));
    return *this;
}

PString& PString::Append(const PString& other) {
    Ops<PString>::AppendRange(*this, other.m_buffer, other.m_length);
    return *this;
}

// A zero unit would end the text, so it is ignored; the reserve covers the new unit and the
// terminator.
PString& PString::Append(char16_t c) {
    if (c == 0) return *this;
    Ops<PString>::Reserve(*this, static_cast<long long>(m_length) + 2);
    m_buffer[m_length] = c;
    Ops<PString>::SetLength(*this, m_length + 1);
    return *this;
}

PString& PString::Remove(int pos, int count) {
    RemoveIn(*this, pos, count);
    return *this;
}

PString& PString::RemoveFirst(int count) { return Remove(0, count); }

// count is clamped to 0..Length(), so RemoveLast(100) on "abc" empties it.
PString& PString::RemoveLast(int count) {
    if (count < 0) count = 0;
    if (count > m_length) count = m_length;
    return Remove(m_length - count, count);
}

// Trimming the right end first leaves fewer units for TrimLeft's Remove to shift.
PString& PString::Trim() { return TrimRight().TrimLeft(); }

PString& PString::TrimLeft() {
    int n = 0;
    while (n < m_length && PIsWideSpace(m_buffer[n])) ++n;
    return Remove(0, n);
}

PString& PString::TrimRight() {
    int n = 0;
    while (n < m_length && PIsWideSpace(m_buffer[m_length - 1 - n])) ++n;
    if (n > 0) Ops<PString>::SetLength(*this, m_length - n);
    return *this;
}

PString& PString::Trim(const char16_t* set) {
    // If the set lies inside this buffer, trimming would cut or shift the set while it is being
    // read, so a copy is trimmed against instead.
    if (Owns(set)) {
        const PString copy(set);
        return TrimRight(copy.c_str()).TrimLeft(copy.c_str());
    }
    return TrimRight(set).TrimLeft(set);
}

PString& PString::TrimLeft(const char16_t* set) {
    if (!set) return *this;
    int n = 0;
    while (n < m_length && InSet(set, m_buffer[n])) ++n;
    return Remove(0, n);
}

PString& PString::TrimRight(const char16_t* set) {
    if (!set) return *this;
    int n = 0;
    while (n < m_length && InSet(set, m_buffer[m_length - 1 - n])) ++n;
    if (n > 0) Ops<PString>::SetLength(*this, m_length - n);
    return *this;
}

PString& PString::Replace(int start, const char16_t* from, const char16_t* to) {
    ReplaceIn(*this, start, from, to);
    return *this;
}

// Digits are produced least significant first and then reversed; do-while makes 0 give "0". A
// uint32_t has at most 10 digits, within both the 12-unit array and the reserve of 20.
PString& PString::SetUInt(uint32_t value) {
    Ops<PString>::Reserve(*this, 20);
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = 0; i < n; ++i) m_buffer[i] = digits[n - 1 - i];
    Ops<PString>::SetLength(*this, n);
    return *this;
}

// Radix 10 is fixed, so "010" reads as 10, not octal 8.
int PString::ToInt() const { return ToLong(10); }

// Out-of-range text gives the clamped 0x7FFFFFFF or 0x80000000, which become INT32_MAX and
// INT32_MIN here.
int32_t PString::ToLong(int radix) const { return static_cast<int32_t>(ParseLong(m_buffer, radix, false)); }

uint32_t PString::ToULong(int radix) const { return ParseLong(m_buffer, radix, true); }

double PString::ToDouble() const {
    // The C library reads the number in the "C" locale; only ASCII can be part of it.
    const char16_t* p = m_buffer;
    while (PIsWideSpace(*p)) ++p;
    std::string ascii;
    // Copying stops at the terminator or the first non-ASCII unit; strtod_l then reads what number
    // it can from the front, and text with none gives 0.
    for (; *p > 0 && *p < 0x80; ++p) ascii.push_back(static_cast<char>(*p));
    return strtod_l(ascii.c_str(), nullptr, pstr::CLocale());
}

// ---------------------------------------------------------------------------------------------
// PStringA

PStringA::PStringA() : m_buffer(pstr::g_emptyNarrow), m_capacity(0), m_length(0), m_growStep(0) {}

// PStringA repeats PString's rules unit for unit with char in place of char16_t.
PStringA::PStringA(const PStringA& other) : m_growStep(0) {
    InitFromText(*this, other.m_buffer, static_cast<size_t>(other.m_length));
}

PStringA::PStringA(PStringA&& other) noexcept
    : m_buffer(other.m_buffer), m_capacity(other.m_capacity), m_length(other.m_length), m_growStep(0) {
    Ops<PStringA>::SetEmpty(other);
}

PStringA::PStringA(const char* text) : m_growStep(0) { InitFromText(*this, text, pstr::Length(text)); }

PStringA::~PStringA() { Free(); }

void PStringA::Free() {
    if (m_buffer != pstr::g_emptyNarrow) std::free(m_buffer);
    Ops<PStringA>::SetEmpty(*this);
}

bool PStringA::Owns(const char* p) const {
    return p && m_capacity > 0 && std::less_equal<const char*>()(m_buffer, p) &&
           std::less<const char*>()(p, m_buffer + m_capacity);
}

PStringA& PStringA::operator=(const PStringA& other) {
    if (this == &other) return *this;
    if (m_capacity == 0 && other.m_length == 0) return *this;
    Ops<PStringA>::Assign(*this, other.m_buffer, other.m_length);
    return *this;
}

PStringA& PStringA::operator=(PStringA&& other) noexcept {
    if (this == &other) return *this;
    Free();
    m_buffer = other.m_buffer;
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    Ops<PStringA>::SetEmpty(other);
    return *this;
}

PStringA& PStringA::operator=(const char* text) {
    int n = pstr::CheckedLength(pstr::Length(text));
    if (m_capacity == 0 && n == 0) return *this;
    Ops<PStringA>::Assign(*this, text, n);
    return *this;
}

void PStringA::Init(int capacity) {
    Free();
    if (capacity > 0) {
        Ops<PStringA>::GrowTo(*this, static_cast<long long>(capacity) + pstr::kSpare);
        m_buffer[0] = 0;
    }
}

void PStringA::Reserve(int need) { Ops<PStringA>::Reserve(*this, need); }

void PStringA::SetRaw(const char* source, int count) {
    if (count < 0) count = 0;
    Ops<PStringA>::Assign(*this, source, count);
}

void PStringA::AllocBuffer(int count) {
    Free();
    Ops<PStringA>::GrowTo(*this, count < 1 ? 1 : count);
    m_buffer[0] = 0;
}

PStringA PStringA::Mid(int start, int count) const { return MidOf(*this, start, count); }

PStringA PStringA::BeforeFirst(char c) const {
    int i = Find(c);
    // Same result as PString::BeforeFirst: the whole string when c is absent, else the units
    // before it.
    return i < 0 ? *this : MakeRange<PStringA>(m_buffer, i);
}

PStringA PStringA::BeforeFirst(const char* text) const {
    int i = Find(text);
    return i < 0 ? *this : MakeRange<PStringA>(m_buffer, i);
}

PStringA PStringA::AfterFirst(char c) const {
    int i = Find(c);
    return i < 0 ? PStringA() : Mid(i + 1, m_length);
}

int PStringA::Find(const char* text) const { return FindTextIn(*this, text); }

int PStringA::Find(char c) const { return FindCharIn(*this, c); }

int PStringA::Count(int start, const char* text) const { return CountIn(*this, start, text); }

PStringA& PStringA::Clear() {
    Ops<PStringA>::SetLength(*this, 0);
    return *this;
}

PStringA& PStringA::Append(const char* text) {
    Ops<PStringA>::AppendRange(*this, text, pstr::CheckedLength(pstr::Length(text)));
    return *this;
}

PStringA& PStringA::Append(const PStringA& other) {
    Ops<PStringA>::AppendRange(*this, other.m_buffer, other.m_length);
    return *this;
}

PStringA& PStringA::Append(char c) {
    if (c == 0) return *this;
    Ops<PStringA>::Reserve(*this, static_cast<long long>(m_length) + 2);
    m_buffer[m_length] = c;
    Ops<PStringA>::SetLength(*this, m_length + 1);
    return *this;
}

PStringA& PStringA::Remove(int pos, int count) {
    RemoveIn(*this, pos, count);
    return *this;
}

PStringA& PStringA::RemoveFirst(int count) { return Remove(0, count); }

PStringA& PStringA::Replace(int start, const char* from, const char* to) {
    ReplaceIn(*this, start, from, to);
    return *this;
}

// Same clamping as PString::ToLong; high bytes of the text never count as digits.
int32_t PStringA::ToLong(int radix) const { return static_cast<int32_t>(ParseLong(m_buffer, radix, false)); }

uint32_t PStringA::ToULong(int radix) const { return ParseLong(m_buffer, radix, true); }
