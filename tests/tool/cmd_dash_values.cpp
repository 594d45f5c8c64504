// qvtool dash ...: live values and the flat dashboard interface from outside. The value options
// (dash_values.h) and the subcommands that read answers off a loaded dashboard:
//   hittest IN W H X Y ID           DashHitTestObject: 1 or 0
//   needleval IN W H X Y ID [--clamp]   DashNeedleValueAtPoint, as %.17g
//   find IN ID                      the type id of every object with the id, hidden ones included
//   value IN ID                     name, type, unit, number and text of the object's data value
// Each also takes the value options, applied before its answer is read.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cmd_dash.h"
#include "dash_values.h"
#include "quorvi/ydash.h"
#include "quorvi/yobdiivalue.h"

namespace qvtool {
namespace dash {

// Accepts one leading '+' that from_chars would reject, then requires the whole text to be
// consumed: "+1.5" gives 1.5, while "+", "++1", "" and "1.5x" all fail. A leading '-' is left for
// from_chars itself.
bool ParseNumber(const char* text, double& out) {
    const char* end = text + std::strlen(text);
    if (text != end && *text == '+') ++text;  // from_chars takes no plus sign
    auto res = std::from_chars(text, end, out);
    return text != end && res.ec == std::errc() && res.ptr == end;
}

std::string NumberText(double value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("?");
}

namespace {

std::string Utf8(const PString& text) { return WideToUtf8(text.c_str()).c_str(); }
std::u16string Wide(const std::string& text) { return std::u16string(Utf8ToWide(text.c_str()).c_str()); }
PString P(const std::string& text) { return Utf8ToWide(text.c_str()); }

// Succeeds only when the text is non-empty and every character is part of the number, so " 5" and
// "5 " both fail.
bool ParseInt(const std::string& text, long long& out) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    auto res = std::from_chars(begin, end, out);
    return begin != end && res.ec == std::errc() && res.ptr == end;
}

// Parses at full width first so that an out-of-range value is rejected instead of truncated; for
// example "2147483648" fails.
bool ParseInt32(const std::string& text, int32_t& out) {
    long long v;
    if (!ParseInt(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// NAME=VALUE split at the first '='; false without one or with an empty name.
bool SplitPair(const char* text, std::string& name, std::string& value) {
    // Only the first '=' splits, so "a=b=c" gives name "a" and value "b=c". "a=" gives an empty
    // value, and "=x" fails.
    const char* eq = std::strchr(text, '=');
    if (!eq || eq == text) return false;
    name.assign(text, eq);
    value.assign(eq + 1);
    return true;
}

// Splits the first `count` words off the text (separated by blanks); the rest, after the single
// blank that follows the last word, stays in `rest` as it stands.
bool Words(const std::string& text, size_t count, std::vector<std::string>& words, std::string& rest) {
    // Only ' ' counts as a blank, not tabs. Blanks before each word are skipped. With count 2, "Fn
    // id1  hi there" gives the words Fn and id1 and the rest " hi there", keeping the second
    // blank. The call fails if there are fewer than count words.
    words.clear();
    size_t pos = 0;
    while (words.size() < count) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos >= text.size()) return false;
        const size_t end = text.find(' ', pos);
        words.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    rest = pos < text.size() ? text.substr(pos) : std::string();
    return true;
}

// Every word of the text; the call takes exactly `count` arguments after its name.
bool ExactWords(const std::string& text, size_t count, std::vector<std::string>& args) {
    // Unlike Words, this splits on any whitespace and counts the call name itself, hence the count
    // + 1.
    std::istringstream in(text);
    args.clear();
    std::string word;
    while (in >> word) args.push_back(word);
    return args.size() == count + 1;
}

// Reads a[1]..a[4] as W H X Y, each range-checked to int32. The caller has already checked the
// word count with ExactWords.
bool ViewArgs(const std::vector<std::string>& a, int& w, int& h, int& x, int& y) {
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!ParseInt32(a[1 + i], v[i])) return false;
    w = v[0];
    h = v[1];
    x = v[2];
    y = v[3];
    return true;
}

// Runs one call; false when the call text is not one the driver knows.
bool RunCall(Ymbraboard* board, const std::string& call, std::string& name, std::string& result) {
    // Takes only the first word to pick the call. Each table branch then re-splits the text the
    // way its arguments need.
    std::vector<std::string> a;
    std::string rest;
    if (!Words(call, 1, a, rest)) return false;
    name = a[0];
    const std::string& n = name;
    typedef int32_t (*IdFn)(Ymbraboard*, const PString&);
    typedef int32_t (*TextFn)(Ymbraboard*, const PString&, const PString&);
    typedef int32_t (*IntFn)(Ymbraboard*, const PString&, int32_t);
    static const struct {
        const char* name;
        IdFn fn;
    } idCalls[] = {{"DashHideObject", DashHideObject},
                   {"DashShowObject", DashShowObject},
                   {"DashToggleObjectVisibility", DashToggleObjectVisibility},
                   {"DashObjectExists", DashObjectExists},
                   {"DashIsStateTracker", DashIsStateTracker},
                   {"DashCycleTrackerState", DashCycleTrackerState}};
    static const struct {
        const char* name;
        TextFn fn;
    } textCalls[] = {{"DashSetObjectValueName", DashSetObjectValueName},
                     {"DashSetObjectValueFromText", DashSetObjectValueFromText},
                     {"DashSetTextObjectString", DashSetTextObjectString},
                     {"DashSetTrackerState", DashSetTrackerState}};
    static const struct {
        const char* name;
        IntFn fn;
    } intCalls[] = {{"DashSetObjectUnitSystem", DashSetObjectUnitSystem},
                    {"DashSetObjectValueType", DashSetObjectValueType}};

    // Calls that take only an object id print the int32 they return.
    for (const auto& c : idCalls) {
        if (n != c.name) continue;
        if (!ExactWords(call, 1, a)) return false;
        result = std::to_string(c.fn(board, P(a[1])));
        return true;
    }
    // Calls that take an id and a text give the text verbatim, so it may hold blanks.
    for (const auto& c : textCalls) {
        if (n != c.name) continue;
        // ID, then the text: everything after the blank that follows the id, blanks included.
        if (!Words(call, 2, a, rest)) return false;
        result = std::to_string(c.fn(board, P(a[1]), P(rest)));
        return true;
    }
    // Calls that take an id and an integer need exactly two arguments after the name, and the
    // second must fit in int32.
    for (const auto& c : intCalls) {
        if (n != c.name) continue;
        int32_t v;
        if (!ExactWords(call, 2, a) || !ParseInt32(a[2], v)) return false;
        result = std::to_string(c.fn(board, P(a[1]), v));
        return true;
    }
    int w, h, x, y;
    // Calls with a void result print "done" so that every successful call still prints one line.
    if (n == "DashUpdateValues") {
        if (!ExactWords(call, 0, a)) return false;
        DashUpdateValues(board);
        result = "done";
    } else if (n == "DashSetRenderFlags") {
        int32_t flags;
        if (!ExactWords(call, 1, a) || !ParseInt32(a[1], flags)) return false;
        DashSetRenderFlags(board, flags);
        result = "done";
    } else if (n == "DashSetDataSmoothing") {
        // Arguments are read as ENABLED N ENABLED N. The two flags are true for any non-zero
        // number, and the last number is cast to uint32_t.
        int32_t v[4];
        if (!ExactWords(call, 4, a)) return false;
        for (int i = 0; i < 4; ++i)
            if (!ParseInt32(a[1 + i], v[i])) return false;
        DashSetDataSmoothing(board, v[0] != 0, v[1], v[2] != 0, static_cast<uint32_t>(v[3]));
        result = "done";
    } else if (n == "DashFindObject") {
        if (!ExactWords(call, 1, a)) return false;
        YmbraObject* object = DashFindObject(board, P(a[1]));
        // Prints the found object's type id, or "null" when no object has the id.
        result = object ? std::to_string(object->GetType()) : "null";
    } else if (n == "DashFindObjects") {
        int32_t visibleOnly;
        // The second argument is a flag: non-zero lists only visible objects. The result joins the
        // type ids with single blanks, or is "none" for an empty list.
        if (!ExactWords(call, 2, a) || !ParseInt32(a[2], visibleOnly)) return false;
        PArrayPtr list;
        DashFindObjects(board, list, P(a[1]), visibleOnly != 0);
        result.clear();
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            result += (i ? " " : "") + std::to_string(static_cast<YmbraObject*>(list[i])->GetType());
        if (result.empty()) result = "none";
    } else if (n == "DashHitTestObject") {
        // The id is the sixth argument (a[5]), after W H X Y.
        if (!ExactWords(call, 5, a) || !ViewArgs(a, w, h, x, y)) return false;
        result = std::to_string(DashHitTestObject(board, w, h, x, y, P(a[5])));
    } else if (n == "DashHitTestOne" || n == "DashIsPointCovered") {
        // The object is the first with the id.
        if (!ExactWords(call, 5, a) || !ViewArgs(a, w, h, x, y)) return false;
        // If no object has the id, the call still counts as known: it prints "no object" rather
        // than failing.
        YmbraObject* object = DashFindObject(board, P(a[5]));
        if (!object) {
            result = "no object";
        } else {
            result = std::to_string(n == "DashHitTestOne" ? DashHitTestOne(board, w, h, x, y, object)
                                                          : DashIsPointCovered(board, w, h, x, y, object));
        }
    } else if (n == "DashNeedleValueAtPoint") {
        int32_t clamp;
        if (!ExactWords(call, 6, a) || !ViewArgs(a, w, h, x, y) || !ParseInt32(a[6], clamp)) return false;
        // The seventh argument is the clamp flag, non-zero meaning true. The value is printed with
        // NumberText, so it round-trips.
        result = NumberText(DashNeedleValueAtPoint(board, w, h, x, y, P(a[5]), clamp != 0));
    } else {
        return false;
    }
    return true;
}

// Walks the object and its subtree in pre-order without recursion.
template <class Fn>
void EachObject(YmbraObject* root, Fn fn) {
    // When the root has no children, only the root is visited. On the way up the walk stops at the
    // root, so the root's own siblings are never visited.
    YmbraObject* object = root;
    while (object) {
        fn(object);
        if (object->GetFirstChild()) {
            object = object->GetFirstChild();
            continue;
        }
        while (object != root && !object->GetNextSibling()) object = object->GetParent();
        if (object == root) break;
        object = object->GetNextSibling();
    }
}

}  // namespace

// Returns -1 for a recognised option whose argument is missing or malformed, 0 for an argument
// that is not a value option, and 1 when it takes the option. Options that take an argument
// advance i past it.
int ValueOptions::Take(int argc, char** argv, int& i) {
    const char* option = argv[i];
    const bool hasArg = i + 1 < argc;
    std::string name, value;
    // The third character tells the pair apart: 't' for --text, 'u' for --user-text. A repeated
    // name overwrites the earlier value.
    if (std::strcmp(option, "--text") == 0 || std::strcmp(option, "--user-text") == 0) {
        if (!hasArg || !SplitPair(argv[i + 1], name, value)) return -1;
        (option[2] == 't' ? m_texts : m_userTexts)[Wide(name)] = Wide(value);
    } else if (std::strcmp(option, "--number") == 0 || std::strcmp(option, "--user-number") == 0) {
        double number;
        // The third character is 'n' for --number and 'u' for --user-number. The value must pass
        // ParseNumber.
        if (!hasArg || !SplitPair(argv[i + 1], name, value) || !ParseNumber(value.c_str(), number)) return -1;
        (option[2] == 'n' ? m_numbers : m_userNumbers)[Wide(name)] = number;
    } else if (std::strcmp(option, "--preview") == 0) {
        if (!hasArg || !ParseNumber(argv[i + 1], m_preview)) return -1;
        m_hasPreview = true;
    } else if (std::strcmp(option, "--call") == 0) {
        if (!hasArg) return -1;
        // Calls are kept in command-line order and run in that order by Apply.
        m_calls.push_back(argv[i + 1]);
    } else if (std::strcmp(option, "--update") == 0) {
        m_update = true;
        // Flag options take no argument, so they return without moving i.
        return 1;
    } else if (std::strcmp(option, "--smoothing") == 0) {
        m_smoothing = true;
        return 1;
    } else {
        return 0;
    }
    ++i;
    return 1;
}

int ValueOptions::Apply(Ymbraboard* board) {
    // Each callback gets `this` as its user data, so these options must outlive the board. In the
    // subcommands the Command is declared before the board, so the board is destroyed first.
    board->SetCallback(1, reinterpret_cast<YmbraCallbackFn>(&Text), this);
    board->SetCallback(2, reinterpret_cast<YmbraCallbackFn>(&Number), this);
    board->SetCallback(5, reinterpret_cast<YmbraCallbackFn>(&UserText), this);
    board->SetCallback(6, reinterpret_cast<YmbraCallbackFn>(&UserNumber), this);
    // As the skin set runtime switches it on.
    if (m_smoothing) DashSetDataSmoothing(board, true, 500, true, 500);
    // The board itself is the root of the walk, so it receives the preview percent along with
    // every object below it.
    if (m_hasPreview) EachObject(board, [&](YmbraObject* o) { o->SetPreviewPercent(board, m_preview); });
    // This runs after the callbacks, smoothing and preview are set, so the update reads the
    // answers given on the command line.
    if (m_update) DashUpdateValues(board);
    // The calls stop at the first one that is unknown or malformed. Apply then returns Usage's
    // status, and the board is not used.
    for (const std::string& call : m_calls) {
        std::string name, result;
        if (!RunCall(board, call, name, result)) return Usage("unknown or malformed call: " + call);
        std::printf("call %s: %s\n", name.c_str(), result.c_str());
    }
    std::fflush(stdout);
    return 0;
}

// A null name is looked up as the empty name, and a missing name yields an empty string. The
// answer is stored in m_answer, which Text and UserText share, so the pointer stays valid only
// until the next text answer.
const char16_t* ValueOptions::Answer(const std::map<std::u16string, std::u16string>& table, const char16_t* name) {
    auto it = table.find(name ? name : u"");
    m_answer = it == table.end() ? std::u16string() : it->second;
    return m_answer.c_str();
}

const char16_t* ValueOptions::Text(const char16_t* name, int32_t, int32_t, void* user) {
    ValueOptions* self = static_cast<ValueOptions*>(user);
    return self->Answer(self->m_texts, name);
}

// A name with no --number entry reads as 0.0.
double ValueOptions::Number(const char16_t* name, int32_t, int32_t, void* user) {
    const auto& table = static_cast<ValueOptions*>(user)->m_numbers;
    auto it = table.find(name ? name : u"");
    return it == table.end() ? 0.0 : it->second;
}

const char16_t* ValueOptions::UserText(const char16_t* name, void* user) {
    ValueOptions* self = static_cast<ValueOptions*>(user);
    return self->Answer(self->m_userTexts, name);
}

// A name with no --user-number entry reads as 0.0, just like Number.
double ValueOptions::UserNumber(const char16_t* name, void* user) {
    const auto& table = static_cast<ValueOptions*>(user)->m_userNumbers;
    auto it = table.find(name ? name : u"");
    return it == table.end() ? 0.0 : it->second;
}

namespace {

// Reads "IN <fixed...> [value options] [extra flags]": the fixed positional arguments, then options.
// `flags` receives each argument that is neither (the caller decides); Parse returns the exit status or -1
// to go on.
struct Command {
    std::vector<std::string> fixed;
    ValueOptions values;
    std::vector<std::string> flags;

    // Value options can only follow the fixed arguments, because the first fixedCount arguments
    // are taken as they are, even if one begins with "--". Take may advance i past an option's
    // argument.
    int Parse(int argc, char** argv, size_t fixedCount, const std::string& usage) {
        if (argc < static_cast<int>(fixedCount)) return Usage(usage);
        for (size_t i = 0; i < fixedCount; ++i) fixed.push_back(argv[i]);
        for (int i = static_cast<int>(fixedCount); i < argc; ++i) {
            const int taken = values.Take(argc, argv, i);
            if (taken < 0) return Usage(usage);
            if (taken == 0) flags.push_back(argv[i]);
        }
        return -1;
    }

    // The dashboard of the first fixed argument with the value options applied; null with status set
    // to the exit code when it cannot be loaded or a value option fails.
    std::unique_ptr<Ymbraboard> LoadBoard(int& status) {
        // When Apply fails, its non-zero status replaces the load status and the board is
        // released.
        auto board = LoadBoardOrFail(fixed[0], status);
        if (board && (status = values.Apply(board.get())) != 0) board.reset();
        return board;
    }
};

// f[0] is IN, so the view is read from f[1]..f[4], and the ID follows at f[5].
bool ViewOf(const std::vector<std::string>& f, int& w, int& h, int& x, int& y) {
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!ParseInt32(f[1 + i], v[i])) return false;
    w = v[0];
    h = v[1];
    x = v[2];
    y = v[3];
    return true;
}

int HitTest(int argc, char** argv) {
    const std::string usage = std::string("dash hittest IN W H X Y ID ") + ValueOptions::UsageText();
    Command c;
    int status = c.Parse(argc, argv, 6, usage);
    if (status >= 0) return status;
    int w, h, x, y;
    // Any leftover argument that is not a value option is rejected.
    if (!c.flags.empty() || !ViewOf(c.fixed, w, h, x, y)) return Usage(usage);
    auto board = c.LoadBoard(status);
    if (!board) return status;
    std::printf("%d\n", DashHitTestObject(board.get(), w, h, x, y, P(c.fixed[5])));
    return 0;
}

int NeedleVal(int argc, char** argv) {
    const std::string usage = std::string("dash needleval IN W H X Y ID [--clamp] ") + ValueOptions::UsageText();
    Command c;
    int status = c.Parse(argc, argv, 6, usage);
    if (status >= 0) return status;
    int w, h, x, y;
    bool clamp = false;
    // Only --clamp is accepted among the leftover arguments, and repeating it changes nothing.
    for (const std::string& f : c.flags) {
        if (f != "--clamp") return Usage(usage);
        clamp = true;
    }
    if (!ViewOf(c.fixed, w, h, x, y)) return Usage(usage);
    auto board = c.LoadBoard(status);
    if (!board) return status;
    std::printf("%s\n", NumberText(DashNeedleValueAtPoint(board.get(), w, h, x, y, P(c.fixed[5]), clamp)).c_str());
    return 0;
}

int Find(int argc, char** argv) {
    const std::string usage = std::string("dash find IN ID ") + ValueOptions::UsageText();
    Command c;
    int status = c.Parse(argc, argv, 2, usage);
    if (status >= 0) return status;
    if (!c.flags.empty()) return Usage(usage);
    auto board = c.LoadBoard(status);
    if (!board) return status;
    PArrayPtr list;
    // Passing false as the visible-only flag includes hidden objects. When no object has the id,
    // nothing is printed and the status is 0.
    DashFindObjects(board.get(), list, P(c.fixed[1]), false);
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        std::printf("%d\n", static_cast<YmbraObject*>(list[i])->GetType());
    return 0;
}

int Value(int argc, char** argv) {
    const std::string usage = std::string("dash value IN ID ") + ValueOptions::UsageText();
    Command c;
    int status = c.Parse(argc, argv, 2, usage);
    if (status >= 0) return status;
    if (!c.flags.empty()) return Usage(usage);
    auto board = c.LoadBoard(status);
    if (!board) return status;
    YmbraObject* object = FindObjectArg(board.get(), c.fixed[1]);
    if (!object) return Fail("no object with the id " + c.fixed[1]);
    const YmbraObdiiValue* value = object->GetObdiiValue();
    if (!value) return Fail("the object " + c.fixed[1] + " has no data value");
    // Prints one field per line: name, type, unit system, number (printed with NumberText) and
    // text.
    std::printf("name: %s\ntype: %d\nunit: %d\nnumber: %s\ntext: %s\n", Utf8(value->GetName()).c_str(),
                value->GetValueType(), value->GetUnitSystem(), NumberText(value->GetNumber()).c_str(),
                Utf8(value->GetText()).c_str());
    return 0;
}

QV_DASH_SUBCOMMAND("hittest", HitTest, "hittest IN W H X Y ID [value options]");
QV_DASH_SUBCOMMAND("needleval", NeedleVal, "needleval IN W H X Y ID [--clamp] [value options]");
QV_DASH_SUBCOMMAND("find", Find, "find IN ID [value options]");
QV_DASH_SUBCOMMAND("value", Value, "value IN ID [value options]");

}  // namespace
}  // namespace dash
}  // namespace qvtool
