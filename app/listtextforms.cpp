/*
 * Converts list editor lines to and from colour stops, path items and points, and reads the
 * numbers in them with the C locale so the decimal point is a period whatever the user's locale.
 * The readers report whether a text held no number, a number followed by more text, one that fills
 * it, or one out of range. The field helpers turn that into a value that falls back to 0, or into
 * an error message. Parsing splits a line into tokens at delimiter characters and fills anything
 * missing with defaults.
 */
#include "listtextforms.h"

#include <cerrno>
#include <climits>
#include <cmath>

#include <vector>

#include <wx/intl.h>
#include <wx/tokenzr.h>
#include <wx/xlocale.h>

#include "quorvi/ymbraproperties.h"

namespace {

// Classifies a strtod or strtol result: no characters consumed is None, stopping before the
// terminating null is Leading (as with "12px"), consuming everything is Whole.
ListNumberRead ReadOutcome(const wchar_t* start, const wchar_t* end) {
    if (end == start) return ListNumberRead::None;
    return *end ? ListNumberRead::Leading : ListNumberRead::Whole;
}

// Splits at every delimiter character, skipping empty tokens; each token is trimmed of white space.
std::vector<wxString> Tokens(const wxString& line, const wxString& delimiters) {
    std::vector<wxString> tokens;
    // wxTOKEN_STRTOK merges runs of delimiters, so "[0.5, (1, 2, 3), 4]" with the colour stop
    // delimiters gives the tokens 0.5, 1, 2, 3 and 4.
    wxStringTokenizer tokenizer(line, delimiters, wxTOKEN_STRTOK);
    while (tokenizer.HasMoreTokens()) {
        wxString token = tokenizer.GetNextToken();
        token.Trim(true).Trim(false);
        if (!token.empty()) tokens.push_back(token);
    }
    return tokens;
}

// A token read as a number that must fill it.
bool WholeDouble(const wxString& token, double& value, wxString* error) {
    if (ListReadDouble(token, value) == ListNumberRead::Whole) return true;
    if (error) *error = wxString::Format(wxS("\"%s\" is not a floating-point number."), token);
    return false;
}

bool WholeLong(const wxString& token, int32_t& value, wxString* error) {
    if (ListReadLong(token, value) == ListNumberRead::Whole) return true;
    if (error) *error = wxString::Format(wxS("\"%s\" is not a number."), token);
    return false;
}

}  // namespace

// ---- Numbers ----

ListNumberRead ListReadDouble(const wxString& text, double& value) {
    value = 0.0;
    const wchar_t* start = text.wc_str();
    wchar_t* end = nullptr;
    // Cleared first so that an ERANGE seen afterwards comes from this call.
    errno = 0;
    const double read = wxStrtod_l(start, &end, wxCLocale);
    const ListNumberRead outcome = ReadOutcome(start, end);
    if (outcome == ListNumberRead::None) return outcome;
    // Infinity spelled out is a number; digits too large for a double are not.
    if (errno == ERANGE && std::isinf(read)) return ListNumberRead::OutOfRange;
    value = read;
    return outcome;
}

ListNumberRead ListReadLong(const wxString& text, int32_t& value) {
    value = 0;
    const wchar_t* start = text.wc_str();
    wchar_t* end = nullptr;
    errno = 0;
    const long read = wxStrtol_l(start, &end, 10, wxCLocale);
    const ListNumberRead outcome = ReadOutcome(start, end);
    if (outcome == ListNumberRead::None) return outcome;
    // long can be wider than 32 bits, so the int32 range is checked as well as ERANGE:
    // "3000000000" may fit a long but still gives OutOfRange, with value left at 0.
    if (errno == ERANGE || read < INT32_MIN || read > INT32_MAX) return ListNumberRead::OutOfRange;
    value = static_cast<int32_t>(read);
    return outcome;
}

double ListFieldDouble(const wxString& text) {
    double value = 0.0;
    // None and OutOfRange leave 0, since the value is set only after both are ruled out; a Leading
    // text such as "2.5cm" gives 2.5.
    ListReadDouble(text, value);
    return value;
}

int32_t ListFieldLong(const wxString& text) {
    int32_t value = 0;
    ListReadLong(text, value);
    return value;
}

bool ListFieldDoubleFits(const wxString& text, wxString* error) {
    double value = 0.0;
    // Text that is no number, or only starts with one, counts as fitting; only out-of-range text
    // such as "1e400" is refused.
    if (ListReadDouble(text, value) != ListNumberRead::OutOfRange) return true;
    if (error) *error = wxString::Format(_("\"%s\" is beyond the range of numbers."), text);
    return false;
}

bool ListFieldLongFits(const wxString& text, wxString* error) {
    int32_t value = 0;
    if (ListReadLong(text, value) != ListNumberRead::OutOfRange) return true;
    if (error) *error = wxString::Format(_("\"%s\" is beyond the range of whole numbers."), text);
    return false;
}

namespace {

// The number with the decimals, trimmed; infinity and not-a-number in the words the reader takes.
wxString DecimalText(double value, int decimals) {
    // Handled before DoubleToString, so the text is a word the C library reader accepts back.
    if (std::isnan(value)) return wxS("nan");
    if (std::isinf(value)) return value < 0 ? wxS("-inf") : wxS("inf");
    wxString text;
    return DoubleToString(text, value, decimals, true);
}

}  // namespace

// Three decimals for coordinates; ListOffsetText uses six for colour stop offsets.
wxString ListCoordText(double value) { return DecimalText(value, 3); }

wxString ListOffsetText(double value) { return DecimalText(value, 6); }

wxString ListIntText(int value) { return wxString::Format(wxS("%d"), value); }

// ---- Colour stops ----

wxString FormatColorStop(const YmbraColorStop& stop) {
    return wxS("[") + ListOffsetText(stop.offset) +
           wxString::Format(wxS(", (%d, %d, %d), %d]"), stop.color.red, stop.color.green, stop.color.blue,
                            stop.color.alpha);
}

bool ParseColorStopText(const wxString& line, YmbraColorStop& stop, wxString* error) {
    // Starts from a default stop, so an empty or delimiter-only line succeeds with the defaults.
    stop = YmbraColorStop();
    const std::vector<wxString> tokens = Tokens(line, wxS("[](), "));
    if (tokens.empty()) return true;
    // The offset must fill its token: "0.5x" fails, with a message naming the token.
    if (!WholeDouble(tokens[0], stop.offset, error)) {
        stop.offset = 0.0;
        return false;
    }
    int32_t rgb[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        // Missing colour tokens stay 0; a present one that is not a whole number stops the parse,
        // returning false.
        if (1 + i < tokens.size() && !WholeLong(tokens[1 + i], rgb[i], error)) return false;
    }
    stop.color = PGColor(rgb[0], rgb[1], rgb[2], stop.color.alpha);
    // A missing alpha token gives 255, replacing the alpha carried over on the line above.
    int32_t alpha = 255;
    if (tokens.size() > 4 && !WholeLong(tokens[4], alpha, error)) return false;
    stop.color.alpha = static_cast<uint8_t>(alpha);
    return true;
}

// ---- Path items ----

uint32_t PathItemPointCount(int32_t type) {
    // The arc holds a pair, a number, two flags and a pair, the number and each flag in the x of a
    // point of its own. Other types need none.
    switch (type) {
        case YMBRA_PATH_MOVE:
        case YMBRA_PATH_LINE: return 1;
        case YMBRA_PATH_CURVE: return 3;
        case YMBRA_PATH_ARC: return 5;
        default: return 0;
    }
}

PGPoint PathItemPoint(const YmbraPathStruct& item, uint32_t index) {
    // An index past the stored points gives a default point instead of failing.
    return index < item.points.GetCount() ? *item.points.Item(index) : PGPoint();
}

namespace {

const wchar_t* const kPathWords[] = {L"move_to", L"line_to", L"curve_to", L"close_path", L"arc_to"};
// The word of an item of another type, followed by its type number: unknown_9.
const wxString kUnknownWord = wxS("unknown_");

// Two words equal when only the case of ASCII letters differs, whatever the process locale (the
// toolkit's own comparison folds "I" to a dotless i under a Turkish locale).
bool SameWord(const wxString& a, const wxString& b) {
    if (a.length() != b.length()) return false;
    // Only A to Z are folded, so the result does not depend on the locale; any other characters
    // must match exactly.
    auto fold = [](wxUniChar c) { return c >= 'A' && c <= 'Z' ? wxUniChar(c.GetValue() + ('a' - 'A')) : c; };
    for (size_t i = 0; i < a.length(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// The type of an unknown_N word; false for any other token.
bool UnknownWordType(const wxString& token, int32_t& type) {
    // At least one character must follow the prefix: "unknown_" alone or "unknown_x" is no such
    // word, while "Unknown_9" gives type 9.
    if (token.length() <= kUnknownWord.length() || !SameWord(token.Left(kUnknownWord.length()), kUnknownWord))
        return false;
    return ListReadLong(token.Mid(kUnknownWord.length()), type) == ListNumberRead::Whole;
}

wxString PointPair(const YmbraPathStruct& item, uint32_t index) {
    const PGPoint p = PathItemPoint(item, index);
    return ListCoordText(p.x) + wxS(", ") + ListCoordText(p.y);
}

wxString Flag(const YmbraPathStruct& item, uint32_t index) {
    // A flag is stored as a number in x; 1 or more writes 1, so 0.6 writes 0.
    return PathItemPoint(item, index).x >= 1.0 ? wxS("1") : wxS("0");
}

}  // namespace

wxString FormatPathItem(const YmbraPathStruct& item) {
    switch (item.type) {
        case YMBRA_PATH_MOVE: return wxS("move_to(") + PointPair(item, 0) + wxS(");");
        case YMBRA_PATH_LINE: return wxS("line_to(") + PointPair(item, 0) + wxS(");");
        case YMBRA_PATH_CURVE:
            return wxS("curve_to(") + PointPair(item, 0) + wxS(", ") + PointPair(item, 1) + wxS(", ") +
                   PointPair(item, 2) + wxS(");");
        case YMBRA_PATH_CLOSE: return wxS("close_path();");
        case YMBRA_PATH_ARC:
            return wxS("arc_to(") + PointPair(item, 0) + wxS(", ") + ListCoordText(PathItemPoint(item, 1).x) +
                   wxS(", ") + Flag(item, 2) + wxS(", ") + Flag(item, 3) + wxS(", ") + PointPair(item, 4) +
                   wxS(");");
        default: {
            // An unknown type lists every stored point, so parsing the line back restores them, as
            // in "unknown_9(1, 2, 3, 4);".
            wxString text = kUnknownWord + ListIntText(item.type) + wxS("(");
            for (uint32_t i = 0; i < item.points.GetCount(); ++i)
                text += (i ? wxS(", ") : wxString()) + PointPair(item, i);
            return text + wxS(");");
        }
    }
}

bool ParsePathItemText(const wxString& line, YmbraPathStruct& item, wxString* error) {
    item = YmbraPathStruct();
    const std::vector<wxString> tokens = Tokens(line, wxS("(),; "));
    size_t next = 0;
    bool ok = true;
    // The numbers of one command: pairs (x, y) or, for the arc's rotation and flags, (number, 0).
    auto readNumber = [&](double& value) {
        // Running out of tokens returns false without clearing ok: the command is left short, and
        // its missing points are padded later.
        if (next >= tokens.size()) return false;
        // A token that is not a number fills the error message and marks the whole parse as
        // failed.
        if (!WholeDouble(tokens[next++], value, error)) {
            ok = false;
            return false;
        }
        return true;
    };
    auto readPoint = [&]() {
        PGPoint p;
        if (!readNumber(p.x) || !readNumber(p.y)) return false;
        item.points.Add(p);
        return true;
    };
    auto readSingle = [&]() {
        PGPoint p;
        if (!readNumber(p.x)) return false;
        item.points.Add(p);
        return true;
    };
    // A later command word replaces the item read so far, so "move_to(1,2) line_to(3,4)" ends as
    // the line_to item with the point (3, 4).
    while (ok && next < tokens.size()) {
        const wxString& token = tokens[next++];
        int32_t type = 0;
        for (int32_t i = 0; i < 5; ++i)
            if (SameWord(token, kPathWords[i])) type = i + 1;
        if (!type && UnknownWordType(token, type)) {
            // Every pair of numbers up to the end of the line.
            item.type = type;
            item.points.Clear();
            // At least two tokens must remain before each pair, so a lone trailing number is
            // dropped.
            while (next + 1 < tokens.size() && readPoint()) {}
            break;
        }
        // Tokens that are neither command words nor numbers taken by a command are skipped, for
        // example stray numbers before the first word.
        if (!type) continue;
        item.type = type;
        item.points.Clear();
        bool complete = true;
        switch (type) {
            case YMBRA_PATH_MOVE:
            case YMBRA_PATH_LINE: complete = readPoint(); break;
            case YMBRA_PATH_CURVE: complete = readPoint() && readPoint() && readPoint(); break;
            case YMBRA_PATH_ARC:
                complete = readPoint() && readSingle() && readSingle() && readSingle() && readPoint();
                break;
            default: break;
        }
        // A command cut short ends the parse.
        if (!complete) break;
    }
    // Whatever the line did not give is (0, 0), so the item always fits its type.
    while (item.points.GetCount() < PathItemPointCount(item.type)) item.points.Add(PGPoint());
    return ok;
}

// ---- Points ----

wxString FormatPoint(const PGPoint& point) { return ListCoordText(point.x) + wxS(", ") + ListCoordText(point.y); }

PGPoint ParsePointText(const wxString& line) {
    PGPoint point;
    // x is read from everything before the first comma, or from the whole line when there is none.
    // y is read from everything after the first space. So "1.5, 2" gives (1.5, 2), while "1.5,2"
    // leaves y as the default point has it.
    const int comma = line.Find(wxS(','));
    point.x = ListFieldDouble(comma == wxNOT_FOUND ? line : line.Left(comma));
    const int space = line.Find(wxS(' '));
    if (space != wxNOT_FOUND) point.y = ListFieldDouble(line.Mid(space + 1));
    return point;
}
