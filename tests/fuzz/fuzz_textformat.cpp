// Fuzz target for the formatter of text objects: the first byte picks a number or a text value, the
// next eight bytes are the number (any bit pattern, NaN and infinities included), the rest is split
// into a format and a value text of UTF-16 units. The result is bounded, and a format without a
// percent sign comes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "quorvi/ytext.h"

namespace {

PString Units(const uint8_t* data, size_t size) {
    std::vector<char16_t> units;
    for (size_t i = 0; i + 1 < size; i += 2) {
        char16_t u = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        units.push_back(u ? u : u'%');  // no terminator inside the text
    }
    units.push_back(0);
    return PString(units.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const bool textValue = data[0] & 1;
    double number;
    std::memcpy(&number, data + 1, sizeof number);
    const uint8_t* rest = data + 9;
    const size_t restSize = size - 9;
    const size_t split = textValue ? (restSize / 2) & ~size_t(1) : restSize;
    const PString format = Units(rest, split);
    const PString text = Units(rest + split, restSize - split);

    const PString result = textValue ? YmbraFormatValue(format, text) : YmbraFormatValue(format, number);
    if (result.Length() < 0 || static_cast<uint32_t>(result.Length()) > kMaxFormattedUnits) std::abort();
    if (format.Find(u'%') < 0 && static_cast<uint32_t>(format.Length()) <= kMaxFormattedUnits - 1 &&
        !(result == format))
        std::abort();
    return 0;
}
