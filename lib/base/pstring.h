#pragma once
// PString (UTF-16 text in char16_t) and PStringA (bytes, usually UTF-8), plain value types with their
// own buffers, the printf-style formatter behind Printf/Format, and the text conversions between
// UTF-16, UTF-8, Latin-1 and the ANSI code page (Windows-1252).
//
// Nothing here depends on the process locale: number parsing and printing work as in the "C" locale,
// case-insensitive comparison folds ASCII letters only.
#include <cstdarg>
#include <cstdint>
#include <type_traits>

class PString;
class PStringA;

// One argument of the type-safe Printf/Format templates. The formatter takes from it what the
// conversion asks for; a missing or mismatched argument formats as 0 or as empty text.
struct PFormatArg {
    enum Kind : unsigned char { kNone, kInt, kUInt, kDouble, kLongDouble, kWideText, kNarrowText, kPointer };
    Kind kind;
    union {
        long long i;
        unsigned long long u;
        double d;
        long double ld;
        const char16_t* wide;
        const char* narrow;
        const void* ptr;
    };

    PFormatArg() : kind(kNone), u(0) {}
    PFormatArg(const PString& s);
    PFormatArg(const PStringA& s);
    PFormatArg(const char16_t* s) : kind(kWideText), wide(s) {}
    PFormatArg(char16_t* s) : kind(kWideText), wide(s) {}
    PFormatArg(const char* s) : kind(kNarrowText), narrow(s) {}
    PFormatArg(char* s) : kind(kNarrowText), narrow(s) {}
    PFormatArg(decltype(nullptr)) : kind(kPointer), ptr(nullptr) {}
    PFormatArg(float v) : kind(kDouble), d(v) {}
    PFormatArg(double v) : kind(kDouble), d(v) {}
    PFormatArg(long double v) : kind(kLongDouble), ld(v) {}
    template <class T, typename std::enable_if<std::is_integral<T>::value || std::is_enum<T>::value, int>::type = 0>
    PFormatArg(T v) {
        if (std::is_enum<T>::value || std::is_signed<T>::value) {
            kind = kInt;
            i = static_cast<long long>(v);
        } else {
            kind = kUInt;
            u = static_cast<unsigned long long>(v);
        }
    }
    template <class T>
    PFormatArg(const T* p) : kind(kPointer), ptr(p) {}
};

// White space as the Unicode White_Space property defines it (the units Trim removes).
bool PIsWideSpace(char16_t c);

class PString {
public:
    PString();
    explicit PString(int capacity);
    PString(const PString& other);
    PString(PString&& other) noexcept;
    PString(const char16_t* text);  // a null pointer gives an empty string
    ~PString();

    PString& operator=(const PString& other);
    PString& operator=(PString&& other) noexcept;
    PString& operator=(const char16_t* text);

    // Access
    const char16_t* c_str() const { return m_buffer; }
    const char16_t* GetData() const { return m_buffer; }
    const char16_t* GetBuffer() const { return m_buffer; }
    int Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowStep() const { return m_growStep; }
    char16_t& operator[](int index) { return m_buffer[index]; }
    const char16_t& operator[](int index) const { return m_buffer[index]; }

    // Comparison
    bool operator==(const char16_t* text) const;
    bool operator==(const PString& other) const { return *this == other.m_buffer; }
    bool operator!=(const char16_t* text) const { return !(*this == text); }
    bool operator!=(const PString& other) const { return !(*this == other.m_buffer); }
    int Cmp(const char16_t* text) const;        // ordinal, by unit value
    int CmpNoCase(const char16_t* text) const;  // ordinal after folding A-Z to a-z

    // Substrings
    PString Left(int count) const;
    PString Mid(int start, int count) const;
    PString BeforeFirst(char16_t c) const;
    PString BeforeFirst(const char16_t* text) const;
    PString AfterFirst(char16_t c) const;
    PString AfterFirst(const char16_t* text) const;
    PString AfterLast(const char16_t* text) const;

    // Searching; -1 when absent
    int Find(const char16_t* text) const;
    int Find(char16_t c) const;
    int FindFirstOf(const char16_t* set) const;
    int FindLast(const char16_t* text) const;
    int FindLast(char16_t c) const;
    int Count(int start, const char16_t* text) const;
    bool StartsWith(const char16_t* text) const;
    bool StartsWith(char16_t c) const;
    bool EndsWith(const char16_t* text) const;
    bool EndsWith(char16_t c) const;

    // Modification
    PString& Clear();
    PString& Append(const char16_t* text);
    PString& Append(const PString& other);
    PString& Append(char16_t c);
    PString& operator+=(const char16_t* text) { return Append(text); }
    PString& operator+=(const PString& other) { return Append(other); }
    PString& operator+=(char16_t c) { return Append(c); }
    PString& Remove(int pos, int count);
    PString& RemoveFirst(int count);
    PString& RemoveLast(int count);
    PString& Trim();
    PString& TrimLeft();
    PString& TrimRight();
    PString& Trim(const char16_t* set);
    PString& TrimLeft(const char16_t* set);
    PString& TrimRight(const char16_t* set);
    PString& Replace(int start, const char16_t* from, const char16_t* to);
    PString& Replace(const char16_t* from, const char16_t* to) { return Replace(0, from, to); }

    // Formatting: %s and %c take UTF-16 text and units, %hs and %hc 8-bit (UTF-8) text and bytes;
    // numbers are printed as in the "C" locale.
    template <class... Args>
    PString& Printf(const char16_t* format, const Args&... args) {
        const PFormatArg list[] = {PFormatArg(args)..., PFormatArg()};
        return PrintfArgs(format, list, static_cast<int>(sizeof...(Args)));
    }
    PString& PrintfV(const char16_t* format, va_list args);
    PString& PrintfArgs(const char16_t* format, const PFormatArg* args, int count);
    template <class... Args>
    static PString Format(const char16_t* format, const Args&... args) {
        PString s;
        s.Printf(format, args...);
        return s;
    }

    // Numbers
    PString& SetUInt(uint32_t value);
    int ToInt() const;                        // decimal, clamped to 32 bits
    int32_t ToLong(int radix = 10) const;     // clamped to the 32-bit range
    uint32_t ToULong(int radix = 10) const;   // ULONG_MAX (32-bit) on overflow
    double ToDouble() const;

    // Buffer management
    void Init(int capacity);               // empty; allocates capacity + 16 units when capacity > 0
    void Reserve(int need);                // grows to need + grow step + 16 when the capacity is below need
    void SetRaw(const char16_t* source, int count);  // the capacity must hold count + 1
    void AllocBuffer(int count);           // drops the text; a fresh buffer of exactly count units
    void SetGrowStep(int step) { m_growStep = step < 0 ? 0 : step; }

private:
    template <class>
    friend struct PStringOps;
    void Free();
    bool Owns(const char16_t* p) const;

    char16_t* m_buffer;
    int m_capacity;
    int m_length;
    int m_growStep;
};

class PStringA {
public:
    PStringA();
    PStringA(const PStringA& other);
    PStringA(PStringA&& other) noexcept;
    PStringA(const char* text);  // a null pointer gives an empty string
    ~PStringA();

    PStringA& operator=(const PStringA& other);
    PStringA& operator=(PStringA&& other) noexcept;
    PStringA& operator=(const char* text);

    const char* c_str() const { return m_buffer; }
    const char* GetData() const { return m_buffer; }
    const char* GetBuffer() const { return m_buffer; }
    int Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowStep() const { return m_growStep; }
    void SetGrowStep(int step) { m_growStep = step < 0 ? 0 : step; }

    PStringA Mid(int start, int count) const;
    PStringA BeforeFirst(char c) const;
    PStringA BeforeFirst(const char* text) const;
    PStringA AfterFirst(char c) const;

    int Find(const char* text) const;
    int Find(char c) const;
    int Count(int start, const char* text) const;

    PStringA& Clear();
    PStringA& Append(const char* text);
    PStringA& Append(const PStringA& other);
    PStringA& Append(char c);
    PStringA& operator+=(const char* text) { return Append(text); }
    PStringA& operator+=(const PStringA& other) { return Append(other); }
    PStringA& operator+=(char c) { return Append(c); }
    PStringA& Remove(int pos, int count);
    PStringA& RemoveFirst(int count);
    PStringA& Replace(int start, const char* from, const char* to);
    PStringA& Replace(const char* from, const char* to) { return Replace(0, from, to); }

    // Formatting: %s and %c take 8-bit text and bytes, %ls/%S and %lc/%C UTF-16 text and units
    // (written as UTF-8); numbers are printed as in the "C" locale.
    template <class... Args>
    PStringA& Printf(const char* format, const Args&... args) {
        const PFormatArg list[] = {PFormatArg(args)..., PFormatArg()};
        return PrintfArgs(format, list, static_cast<int>(sizeof...(Args)));
    }
    PStringA& PrintfV(const char* format, va_list args);
    PStringA& PrintfArgs(const char* format, const PFormatArg* args, int count);
    template <class... Args>
    static PStringA Format(const char* format, const Args&... args) {
        PStringA s;
        s.Printf(format, args...);
        return s;
    }

    int32_t ToLong(int radix = 10) const;    // clamped to the 32-bit range
    uint32_t ToULong(int radix = 10) const;  // ULONG_MAX (32-bit) on overflow

    void Init(int capacity);
    void Reserve(int need);
    void SetRaw(const char* source, int count);
    void AllocBuffer(int count);

private:
    template <class>
    friend struct PStringOps;
    void Free();
    bool Owns(const char* p) const;

    char* m_buffer;
    int m_capacity;
    int m_length;
    int m_growStep;
};

inline PFormatArg::PFormatArg(const PString& s) : kind(kWideText), wide(s.c_str()) {}
inline PFormatArg::PFormatArg(const PStringA& s) : kind(kNarrowText), narrow(s.c_str()) {}

// Text conversions. The output is cleared first; a null or empty input gives an empty output;
// count is the largest number of input units (bytes) to read, -1 for all up to the terminator.
void ConvertWideToUtf8(const char16_t* text, PStringA& out, int count = -1);
void ConvertLatin1ToUtf8(const char* text, PStringA& out, int count = -1);
void ConvertAnsiToUtf8(const char* text, PStringA& out, int count = -1);
void ConvertUtf8ToWide(const char* text, PString& out, int count = -1);
void ConvertUtf8ToAnsi(const char* text, PStringA& out, int count = -1);
void ConvertUtf8ToLatin1(const char* text, PStringA& out, int count = -1);
void WideToUtf8(const char16_t* text, PStringA& out);
PStringA WideToUtf8(const char16_t* text);
PString Utf8ToWide(const char* text);

// The ANSI code page (Windows-1252): one byte to its UTF-16 unit, and a unit to its byte
// ('?' for a unit the code page lacks; 0 for the unit 0).
char16_t AnsiByteToWide(unsigned char byte);
unsigned char WideToAnsiByte(char16_t unit);
