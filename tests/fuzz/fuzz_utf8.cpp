// Hostile byte strings through the text conversions and the number readers. The input is copied
// into buffers of exactly its size, without a terminator, so reading one byte past the count is
// caught; then the same bytes, terminated, with the count -1.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/numtext.h"
#include "base/pstring.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadNumbers(const PString& text) {
    const char16_t* end = nullptr;
    StrToDouble(text.c_str(), &end);
    Check(end >= text.c_str() && end <= text.c_str() + text.Length());
    StrToInt64(text.c_str());
    text.ToLong(0);
    text.ToULong(16);
    text.ToDouble();
    char16_t buf[200];
    DoubleToStr(buf, 200, StrToDouble(text.c_str()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const int count = static_cast<int>(size);
    std::vector<char> exact(data, data + size);  // not terminated
    const char* bytes = exact.empty() ? "" : exact.data();

    PString wide;
    PStringA narrow;
    ConvertUtf8ToWide(bytes, wide, count);
    Check(wide.Length() <= count);
    ReadNumbers(wide);
    ConvertUtf8ToAnsi(bytes, narrow, count);
    Check(narrow.Length() <= count);
    ConvertUtf8ToLatin1(bytes, narrow, count);
    ConvertLatin1ToUtf8(bytes, narrow, count);
    ConvertAnsiToUtf8(bytes, narrow, count);

    // Every count, cut anywhere inside a sequence.
    for (int n = 0; n <= count && n < 16; ++n) ConvertUtf8ToWide(bytes, wide, n);

    std::vector<char> terminated(data, data + size);
    terminated.push_back(0);
    const PString decoded = Utf8ToWide(terminated.data());
    ReadNumbers(decoded);

    // What the encoder writes decodes to the same units, whatever the units are.
    const PStringA encoded = WideToUtf8(decoded.c_str());
    Check(Utf8ToWide(encoded.c_str()) == decoded);

    // The same bytes as UTF-16 units, exactly sized.
    std::vector<char16_t> units(size / 2);
    if (!units.empty()) {
        std::memcpy(units.data(), data, units.size() * 2);
        ConvertWideToUtf8(units.data(), narrow, static_cast<int>(units.size()));
        PString back;
        ConvertUtf8ToWide(narrow.c_str(), back, -1);
        size_t upTo = 0;
        while (upTo < units.size() && units[upTo]) ++upTo;
        Check(back.Length() == static_cast<int>(upTo));
        Check(std::memcmp(back.c_str(), units.data(), upTo * 2) == 0);
    }
    return 0;
}
