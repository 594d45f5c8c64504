// qvtool skin hotkey ... and skin transition ...: the hot-key texts, key events and transition names.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/pstring.h"
#include "cmd_skin.h"
#include "skinrt/skinhotkey.h"
#include "skinrt/skintransitioneffect.h"

namespace {

using qvtool::Fail;
using qvtool::ParseInt;
using qvtool::Usage;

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

int HotKey(int argc, char** argv) {
    const char* usage = "skin hotkey parse TEXT | skin hotkey names | skin hotkey event KEYCODE CTRL ALT SHIFT";
    if (argc < 1) return Usage(usage);
    const std::string what = argv[0];
    if (what == "parse" && argc == 2) {
        std::printf("%d\n", ParseHotKey(Utf8ToWide(argv[1])));
        return 0;
    }
    if (what == "names" && argc == 1) {
        PArrayString names;
        GetHotKeyNames(names);
        for (uint32_t i = 0; i < names.GetCount(); ++i) PrintLine(names[i]);
        return 0;
    }
    if (what == "event" && argc == 5) {
        long long code = 0;
        bool ctrl = false, alt = false, shift = false;
        if (!ParseInt(argv[1], code) || code < INT32_MIN || code > INT32_MAX)
            return Fail(std::string("bad key code: ") + argv[1], 2);
        if (!ParseFlag(argv[2], ctrl) || !ParseFlag(argv[3], alt) || !ParseFlag(argv[4], shift))
            return Usage("CTRL, ALT and SHIFT are 0 or 1");
        std::printf("%d\n", KeyEventToHotKey(static_cast<int>(code), ctrl, alt, shift));
        return 0;
    }
    return Usage(usage);
}

int Transition(int argc, char** argv) {
    if (argc != 1) return Usage("skin transition NAME");
    std::printf("%d\n", ParseTransitionType(Utf8ToWide(argv[0])));
    return 0;
}

QV_SKIN_SUBCOMMAND("hotkey", HotKey, "hotkey parse TEXT | hotkey names | hotkey event KEYCODE CTRL ALT SHIFT");
QV_SKIN_SUBCOMMAND("transition", Transition, "transition NAME  - the transition type in decimal");

}  // namespace
