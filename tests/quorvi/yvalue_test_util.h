#pragma once
// Helpers of the data value tests: a scripted host behind a dashboard's value callbacks, and clocks
// the test sets by hand.
#include <cstdint>
#include <map>
#include <string>

#include "base/pstring.h"
#include "quorvi/yboard.h"
#include "quorvi/yobdiivalue.h"

namespace value_test {

// Answers the callback slots 1, 2, 5 and 6 from its tables (unknown names give empty text or 0) and
// records the last request.
struct Host {
    std::map<std::u16string, std::u16string> texts, userTexts;
    std::map<std::u16string, double> numbers, userNumbers;
    std::u16string lastName;
    int32_t lastValueType = -100, lastUnitSystem = -100;
    int lastSlot = 0;
    std::u16string answer;  // keeps the returned text alive until the board has copied it

    void Install(Ymbraboard& board) {
        board.SetCallback(1, reinterpret_cast<YmbraCallbackFn>(&Text), this);
        board.SetCallback(2, reinterpret_cast<YmbraCallbackFn>(&Number), this);
        board.SetCallback(5, reinterpret_cast<YmbraCallbackFn>(&UserText), this);
        board.SetCallback(6, reinterpret_cast<YmbraCallbackFn>(&UserNumber), this);
    }

    static const char16_t* Text(const char16_t* name, int32_t type, int32_t unit, void* user) {
        Host* h = static_cast<Host*>(user);
        h->Record(1, name, type, unit);
        h->answer = h->texts.count(name) ? h->texts[name] : u"";
        return h->answer.c_str();
    }
    static double Number(const char16_t* name, int32_t type, int32_t unit, void* user) {
        Host* h = static_cast<Host*>(user);
        h->Record(2, name, type, unit);
        return h->numbers.count(name) ? h->numbers[name] : 0.0;
    }
    static const char16_t* UserText(const char16_t* name, void* user) {
        Host* h = static_cast<Host*>(user);
        h->Record(5, name, -100, -100);
        h->answer = h->userTexts.count(name) ? h->userTexts[name] : u"";
        return h->answer.c_str();
    }
    static double UserNumber(const char16_t* name, void* user) {
        Host* h = static_cast<Host*>(user);
        h->Record(6, name, -100, -100);
        return h->userNumbers.count(name) ? h->userNumbers[name] : 0.0;
    }

private:
    void Record(int slot, const char16_t* name, int32_t type, int32_t unit) {
        lastSlot = slot;
        lastName = name;
        lastValueType = type;
        lastUnitSystem = unit;
    }
};

// Replaces the data values' clocks while it lives: wall is local time in ms since 1970, monotonic
// any count of ms.
class ManualClocks {
public:
    ManualClocks() { YmbraSetValueClocks(&WallNow, &MonotonicNow); }
    ~ManualClocks() { YmbraSetValueClocks(nullptr, nullptr); }
    ManualClocks(const ManualClocks&) = delete;
    ManualClocks& operator=(const ManualClocks&) = delete;

    static uint64_t& Wall() {
        static uint64_t wall = 0;
        return wall;
    }
    static uint64_t& Monotonic() {
        static uint64_t monotonic = 1000000;
        return monotonic;
    }
    // The wall clock at a time of day on some day.
    static void SetTimeOfDay(int hour, int minute, int second, int ms = 0) {
        Wall() = ((((uint64_t(20000) * 24 + hour) * 60 + minute) * 60) + second) * 1000 + ms;
    }

private:
    static uint64_t WallNow() { return Wall(); }
    static uint64_t MonotonicNow() { return Monotonic(); }
};

}  // namespace value_test
