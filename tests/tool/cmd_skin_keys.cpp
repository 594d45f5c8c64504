// qvtool skin hotkey ... and skin transition ...: the hot-key texts, key events and transition names.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/pstring.h"
#include "cmd_skin.h"
#include "skinrt/skinhotkey.h"
#include "skinrt/skintransitioneffect.h"

namespace {

using qvtool::Fail;
using qvtool::ParseInt;
using qvtool::Usage;

// Accepts exactly "0" or "1"; anything else, such as "true" or "01", returns false and leaves out
// untouched.
bool ParseFlag(const char* text, bool& out) {
    if (std::strcmp(text, "0") == 0) {
        out = false;
        return true;
    }
    if (std::strcmp(text, "1") == 0) {
        out = true;
        return true;
    }
    return false;
}

void PrintLine(const PString& text) { std::printf("%s\n", WideToUtf8(text.c_str()).c_str()); }

// Each form takes several questions at once and answers one line each, so that a script asks its
// whole table in one run. Every argument is checked before anything is printed.
int HotKey(int argc, char** argv) {
    const char* usage =
        "skin hotkey parse TEXT... | skin hotkey names | skin hotkey event (KEYCODE CTRL ALT SHIFT)...";
    if (argc < 1) return Usage(usage);
    const std::string what = argv[0];
    // Each text is passed on unchecked, and its parsed code is printed in decimal.
    if (what == "parse" && argc >= 2) {
        for (int i = 1; i < argc; ++i) std::printf("%d\n", ParseHotKey(Utf8ToWide(argv[i])));
        return 0;
    }
    // names takes no further arguments.
    if (what == "names" && argc == 1) {
        PArrayString names;
        GetHotKeyNames(names);
        for (uint32_t i = 0; i < names.GetCount(); ++i) PrintLine(names[i]);
        return 0;
    }
    // After "event" the arguments must come in groups of four: argc 5 is one event and 9 is two,
    // while 6 fails the modulo test.
    if (what == "event" && argc >= 5 && (argc - 1) % 4 == 0) {
        struct Event {
            int code;
            bool ctrl, alt, shift;
        };
        std::vector<Event> events;
        // Every group is checked and stored before anything is printed, so a bad group in the
        // middle prints nothing; a bad key code ends in Fail with 2, a bad flag in Usage.
        for (int i = 1; i < argc; i += 4) {
            long long code = 0;
            Event e{0, false, false, false};
            if (!ParseInt(argv[i], code) || code < INT32_MIN || code > INT32_MAX)
                return Fail(std::string("bad key code: ") + argv[i], 2);
            if (!ParseFlag(argv[i + 1], e.ctrl) || !ParseFlag(argv[i + 2], e.alt) || !ParseFlag(argv[i + 3], e.shift))
                return Usage("CTRL, ALT and SHIFT are 0 or 1");
            e.code = static_cast<int>(code);
            events.push_back(e);
        }
        for (const Event& e : events) std::printf("%d\n", KeyEventToHotKey(e.code, e.ctrl, e.alt, e.shift));
        return 0;
    }
    return Usage(usage);
}

int Transition(int argc, char** argv) {
    if (argc < 1) return Usage("skin transition NAME...");
    // Names are not checked; each one's parsed type is printed in decimal.
    for (int i = 0; i < argc; ++i) std::printf("%d\n", ParseTransitionType(Utf8ToWide(argv[i])));
    return 0;
}

QV_SKIN_SUBCOMMAND("hotkey", HotKey, "hotkey parse TEXT... | hotkey names | hotkey event (KEYCODE CTRL ALT SHIFT)...");
QV_SKIN_SUBCOMMAND("transition", Transition, "transition NAME...  - each transition type in decimal");

}  // namespace
