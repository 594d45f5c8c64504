#include "platform/uihooks.h"

#include <string>
#include <vector>

PUiHooks::~PUiHooks() = default;

bool PUiHooks::AskPassword(const PString&, const PString&, PString& answer) {
    answer.Clear();
    return false;
}

void PUiHooks::ShowMessage(const PString&, const PString&, PMessageIcon) {}

void PUiHooks::BeginBusyCursor() {}

void PUiHooks::EndBusyCursor() {}

namespace {
PUiHooks g_silent_hooks;
PUiHooks* g_hooks = nullptr;
}  // namespace

PUiHooks& PGetUiHooks() { return g_hooks ? *g_hooks : g_silent_hooks; }

PUiHooks* PSetUiHooks(PUiHooks* hooks) {
    PUiHooks* previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

// ---- Message bounds ----

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at text[i] and the units it takes (a lone surrogate stands for itself).
char32_t CodePointAt(const std::u16string& text, size_t i, int& units) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    units = 1;
    return c;
}

// The units of the code point that ends just before text[end].
int UnitsBefore(const std::u16string& text, size_t end) {
    if (end >= 2 && IsLowSurrogate(text[end - 1]) && IsHighSurrogate(text[end - 2])) return 2;
    return 1;
}

// Columns a character takes in the box: two for the wide East Asian scripts and most pictographs,
// none for combining marks and zero-width characters, eight for a tab.
int Columns(char32_t c) {
    if (c == u'\t') return 8;
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF) return 0;
    static const char32_t kWide[][2] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
    };
    for (const auto& range : kWide)
        if (c >= range[0] && c <= range[1]) return 2;
    return 1;
}

int Columns(const std::u16string& text) {
    int columns = 0;
    for (size_t i = 0; i < text.size();) {
        int units = 1;
        columns += Columns(CodePointAt(text, i, units));
        i += size_t(units);
    }
    return columns;
}

bool IsLineEnd(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// Where the box may wrap a line.
bool IsBreak(char32_t c) { return c == 0x200B || (c < 0x10000 && PIsWideSpace(char16_t(c))); }

struct MessageLine {
    std::u16string text;
    std::u16string end;  // the line end after it as it was ("\r\n", "\n", ...); empty for the last line
};

std::vector<MessageLine> SplitLines(const std::u16string& text) {
    std::vector<MessageLine> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!IsLineEnd(c)) {
            lines.back().text += c;
            continue;
        }
        lines.back().end = c;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') lines.back().end += text[++i];
        lines.emplace_back();
    }
    return lines;
}

// A line longer than the bound: its start and its end around an ellipsis.
std::u16string CutLine(const std::u16string& line) {
    const int headColumns = (kMessageLineColumns - 1) * 2 / 3;
    const int tailColumns = kMessageLineColumns - 1 - headColumns;
    size_t head = 0;
    for (int columns = 0; head < line.size();) {
        int units = 1;
        const int width = Columns(CodePointAt(line, head, units));
        if (columns + width > headColumns) break;
        columns += width;
        head += size_t(units);
    }
    size_t tail = line.size();
    for (int columns = 0; tail > head;) {
        const int units = UnitsBefore(line, tail);
        int ignored = 1;
        const int width = Columns(CodePointAt(line, tail - size_t(units), ignored));
        if (columns + width > tailColumns) break;
        columns += width;
        tail -= size_t(units);
    }
    return line.substr(0, head) + u"\u2026" + line.substr(tail);
}

// Gives every run longer than a row a break opportunity after each row's width.
std::u16string BreakRuns(const std::u16string& line) {
    std::u16string out;
    int run = 0;
    for (size_t i = 0; i < line.size();) {
        int units = 1;
        const char32_t c = CodePointAt(line, i, units);
        const int width = Columns(c);
        if (IsBreak(c)) {
            run = 0;
        } else {
            if (run + width > kMessageRowColumns) {
                out += u'\u200B';
                run = 0;
            }
            run += width;
        }
        out.append(line, i, size_t(units));
        i += size_t(units);
    }
    return out;
}

int Rows(const std::u16string& line) {
    const int columns = Columns(line);
    return columns <= kMessageRowColumns ? 1 : (columns + kMessageRowColumns - 1) / kMessageRowColumns;
}

}  // namespace

PString PBoundMessageText(const PString& text, bool* shortened) {
    if (shortened) *shortened = false;
    const std::u16string original(text.c_str(), size_t(text.Length()));
    std::vector<MessageLine> lines = SplitLines(original);
    bool cut = false;
    int rows = 0;
    for (MessageLine& line : lines) {
        if (Columns(line.text) > kMessageLineColumns) {
            line.text = CutLine(line.text);
            cut = true;
        }
        line.text = BreakRuns(line.text);
        rows += Rows(line.text);
    }
    size_t kept = lines.size();
    if (rows > kMessageMaxRows) {
        // One row stays for the line that counts the others.
        int used = 0;
        kept = 0;
        while (kept < lines.size() && used + Rows(lines[kept].text) <= kMessageMaxRows - 1)
            used += Rows(lines[kept++].text);
        cut = true;
    }
    std::u16string out;
    for (size_t i = 0; i < kept; ++i) {
        out += lines[i].text;
        if (i + 1 < lines.size()) out += lines[i].end;
    }
    if (kept < lines.size()) {
        // A line end at the very end does not start another line.
        const size_t more = lines.size() - kept - (lines.back().text.empty() ? 1 : 0);
        PString count;
        count.SetUInt(uint32_t(more));
        out += u"\u2026 and ";
        out += count.c_str();
        out += more == 1 ? u" more line" : u" more lines";
    }
    if (shortened) *shortened = cut;
    if (out == original) return text;
    return PString(out.c_str());
}
