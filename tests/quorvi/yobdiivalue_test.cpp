/*
 * Checks YmbraObdiiValue and YmbraValueSmoother: how the value type picks a text or number kind
 * and whether the name is listed, how setters refuse the other kind and judge a change, how Update
 * reaches the host's callbacks by slot or answers QUORVI.TIME names from the wall clock, how
 * smoothing glides between samples over an averaged interval, and how copies and file elements
 * carry the settings. value_test::Host records the last slot, name, value type and unit system it
 * was asked for. ManualClocks fixes both the time of day and the monotonic clock, so glide
 * positions can be compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "base/phashtable.h"
#include "quorvi/yboard.h"
#include "quorvi/yobdiivalue.h"
#include "ypaint_test_util.h"
#include "yvalue_test_util.h"

using value_test::Host;
using value_test::ManualClocks;

namespace {

// Turning PString into a std::u16string lets EXPECT_EQ compare and print the text.
std::u16string Str(const PString& s) { return std::u16string(s.c_str()); }

// The value is returned with only its name and type set; unit system, text, number and smoothing
// stay at their defaults.
YmbraObdiiValue Bound(const char16_t* name, int32_t valueType) {
    YmbraObdiiValue value;
    value.SetName(name);
    value.SetValueType(valueType);
    return value;
}

double NextUp(double x, int units) {
    // Each step moves one unit in the last place towards +infinity, so NextUp(1.0, 2) is two
    // representable doubles above 1.0.
    for (int i = 0; i < units; i++) x = std::nextafter(x, std::numeric_limits<double>::infinity());
    return x;
}

}  // namespace

TEST(DataValue, DefaultsKindsAndListedNames) {
    YmbraObdiiValue value;
    EXPECT_EQ(Str(value.GetName()), u"SAE.RPM");
    EXPECT_EQ(value.GetValueType(), 4);
    EXPECT_EQ(value.GetUnitSystem(), 1);
    EXPECT_EQ(Str(value.GetText()), u"DATA");
    EXPECT_EQ(value.GetNumber(), 0.0);
    EXPECT_FALSE(value.GetHostSmoothing());
    EXPECT_FALSE(value.GetSmoothingDisabled());
    // A fresh smoother assumes 100 ms between samples and bounds that average at 500 ms.
    EXPECT_EQ(value.GetSmoother().GetAverageInterval(), 100u);
    EXPECT_EQ(value.GetSmoother().GetMaximumInterval(), 500u);
    EXPECT_TRUE(value.GetSmoother().IsEnabled());

    // value type -> text kind, number kind, listed by GetValueNames
    struct Case {
        int32_t type;
        bool text, number, listed;
    } cases[] = {{1, true, false, true},    {2, true, false, true},    {3, true, false, true},
                 {4, false, true, true},    {5, false, true, true},    {6, false, true, true},
                 {7, false, true, true},    {8, false, true, false},   {10, true, false, false},
                 {11, false, true, false},  {12, true, false, false},  {0, false, false, true},
                 {9, false, false, true},   {13, false, false, true},  {-4, false, false, true}};
    for (const Case& c : cases) {
        value.SetValueType(c.type);
        EXPECT_EQ(value.IsStringType(), c.text) << c.type;
        EXPECT_EQ(value.IsNumberType(), c.number) << c.type;
        PArrayString names;
        // Because SAE.RPM is added first and the call appends another copy, a listed value shows
        // as a count of 2.
        names.Add(u"SAE.RPM");  // appended without a duplicate check
        value.GetValueNames(names);
        EXPECT_EQ(names.GetCount(), c.listed ? 2u : 1u) << c.type;
    }

    // Built-in names are never listed; the prefix test is exact.
    value.SetValueType(4);
    value.SetName(u"QUORVI.TIME.SEC");
    EXPECT_TRUE(value.IsBuiltIn());
    PArrayString names;
    // The built-in name adds nothing, so the list stays empty and is reused for the INTERNAL. name
    // below.
    value.GetValueNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
    value.SetName(u"quorvi.TIME.SEC");
    EXPECT_FALSE(value.IsBuiltIn());
    value.SetName(u"INTERNAL.IS_CONNECTED");
    value.GetValueNames(names);
    ASSERT_EQ(names.GetCount(), 1u);
    EXPECT_EQ(Str(names[0]), u"INTERNAL.IS_CONNECTED");
}

TEST(DataValue, SettersRefuseTheOtherKindAndCompareWithTolerance) {
    YmbraObdiiValue number = Bound(u"SAE.RPM", 4);
    // A number-kind value refuses text: it returns false and keeps its default text.
    EXPECT_FALSE(number.SetString(u"x"));
    EXPECT_EQ(Str(number.GetText()), u"DATA");
    EXPECT_TRUE(number.SetNumber(1.0, false));
    // A number that is taken clears the text to empty.
    EXPECT_EQ(Str(number.GetText()), u"");
    EXPECT_EQ(number.GetNumber(), 1.0);
    // Two units in the last place count as unchanged, but the new number is stored all the same.
    EXPECT_FALSE(number.SetNumber(NextUp(1.0, 2), false));
    EXPECT_EQ(number.GetNumber(), NextUp(1.0, 2));
    // The stored number is now two units above 1.0, so this one is three units further on and
    // counts as a change.
    EXPECT_TRUE(number.SetNumber(NextUp(1.0, 5), false));

    YmbraObdiiValue text = Bound(u"SAE.RPM", 3);
    EXPECT_FALSE(text.SetNumber(5.0, false));
    EXPECT_EQ(Str(text.GetText()), u"DATA");
    EXPECT_TRUE(text.SetString(u"abc"));
    EXPECT_FALSE(text.SetString(u"abc"));
    // Text comparison is case sensitive, so "ABC" differs from "abc".
    EXPECT_TRUE(text.SetString(u"ABC"));

    // Outside the table: numbers accepted, texts refused.
    YmbraObdiiValue odd = Bound(u"X", 9);
    // Type 9 is neither kind; numbers still go in while texts are refused.
    EXPECT_TRUE(odd.SetNumber(3.0, false));
    EXPECT_FALSE(odd.SetString(u"t"));
}

TEST(DataValue, UpdateAsksTheHostByKind) {
    Ymbraboard board;
    Host host;
    host.Install(board);
    host.texts[u"SAE.SPEED"] = u"88";
    host.numbers[u"SAE.SPEED"] = 88.5;
    host.userTexts[u"gear"] = u"N";
    host.userNumbers[u"gear"] = 3;

    YmbraObdiiValue text = Bound(u"SAE.SPEED", 3);
    // The unit system is passed through to the host unchanged, as lastUnitSystem shows.
    text.SetUnitSystem(2);
    EXPECT_TRUE(text.Update(&board));
    // Slots seen here: 1 for a text, 2 for a number, 5 for a user text and 6 for a user number.
    EXPECT_EQ(host.lastSlot, 1);
    EXPECT_EQ(host.lastValueType, 3);
    EXPECT_EQ(host.lastUnitSystem, 2);
    EXPECT_EQ(Str(text.GetText()), u"88");
    // The host answers the same text again, so the second Update reports no change.
    EXPECT_FALSE(text.Update(&board));

    YmbraObdiiValue number = Bound(u"SAE.SPEED", 6);
    EXPECT_TRUE(number.Update(&board));
    EXPECT_EQ(host.lastSlot, 2);
    EXPECT_EQ(host.lastValueType, 6);
    EXPECT_EQ(number.GetNumber(), 88.5);
    // Pulling a number clears the text, as SetNumber does.
    EXPECT_EQ(Str(number.GetText()), u"");
    EXPECT_FALSE(number.Update(&board));

    YmbraObdiiValue userText = Bound(u"gear", 12);
    EXPECT_TRUE(userText.Update(&board));
    EXPECT_EQ(host.lastSlot, 5);
    EXPECT_EQ(Str(userText.GetText()), u"N");

    YmbraObdiiValue userNumber = Bound(u"gear", 11);
    EXPECT_TRUE(userNumber.Update(&board));
    EXPECT_EQ(host.lastSlot, 6);
    EXPECT_EQ(userNumber.GetNumber(), 3.0);

    // A value type outside the table goes to the host as a number request, type passed through.
    YmbraObdiiValue odd = Bound(u"SAE.SPEED", 0);
    EXPECT_TRUE(odd.Update(&board));
    EXPECT_EQ(host.lastSlot, 2);
    EXPECT_EQ(host.lastValueType, 0);

    // "INTERNAL." names are the host's like any other.
    YmbraObdiiValue internal = Bound(u"INTERNAL.IS_PLAYING", 4);
    internal.Update(&board);
    EXPECT_EQ(host.lastName, u"INTERNAL.IS_PLAYING");

    // Without callbacks: empty text and 0.
    Ymbraboard bare;
    // A board with no host installed gives empty text and 0, and both count as changes from "88"
    // and 88.5.
    EXPECT_TRUE(text.Update(&bare));
    EXPECT_EQ(Str(text.GetText()), u"");
    EXPECT_TRUE(number.Update(&bare));
    EXPECT_EQ(number.GetNumber(), 0.0);
}

TEST(DataValue, ClockVariablesFollowTheWallClock) {
    ManualClocks clocks;
    Ymbraboard board;
    Host host;
    host.Install(board);

    struct Case {
        int h, m, s;
        const char16_t* name;
        int32_t type;
        double number;
        const char16_t* text;  // null: a number variable
    } cases[] = {
        {0, 30, 9, u"QUORVI.TIME.HOUR12", 4, 12, nullptr},
        {0, 30, 9, u"QUORVI.TIME.HOUR24", 4, 0, nullptr},
        {0, 30, 9, u"QUORVI.TIME.MIN", 4, 30, nullptr},
        {0, 30, 9, u"QUORVI.TIME.SEC", 5, 9, nullptr},
        {0, 30, 9, u"QUORVI.TIME.CLOCK12", 3, 0, u"12:30:09 AM"},
        {0, 30, 9, u"QUORVI.TIME.CLOCK24", 12, 0, u"0:30:09"},
        {0, 30, 9, u"QUORVI.TIME.AMPM", 1, 0, u"AM"},
        {13, 5, 7, u"QUORVI.TIME.HOUR12", 4, 1, nullptr},
        {13, 5, 7, u"QUORVI.TIME.CLOCK12", 3, 0, u"1:05:07 PM"},
        {13, 5, 7, u"QUORVI.TIME.CLOCK24", 3, 0, u"13:05:07"},
        {12, 0, 0, u"QUORVI.TIME.AMPM", 3, 0, u"PM"},
        {12, 0, 0, u"QUORVI.time.hour12", 4, 12, nullptr},  // the rest of the name ignores case
    };
    for (const Case& c : cases) {
        ManualClocks::SetTimeOfDay(c.h, c.m, c.s, 250);
        YmbraObdiiValue value = Bound(c.name, c.type);
        // Number variables start from -1 so that Update reports a change even where the clock
        // gives 0, as HOUR24 does at 0:30. Text variables start from "DATA", which no clock text
        // equals.
        if (!c.text) value.SetNumber(-1, false);
        // Resetting the slot shows afterwards that no clock variable reached the host.
        host.lastSlot = 0;
        EXPECT_TRUE(value.Update(&board)) << c.h << ":" << c.m << " " << WideToUtf8(c.name).c_str();
        EXPECT_EQ(host.lastSlot, 0);
        if (c.text) {
            EXPECT_EQ(Str(value.GetText()), c.text);
        } else {
            EXPECT_EQ(value.GetNumber(), c.number);
            EXPECT_EQ(Str(value.GetText()), u"");
        }
    }
    ManualClocks::SetTimeOfDay(1, 2, 3, 456);
    YmbraObdiiValue ms = Bound(u"QUORVI.TIME.MS", 4);
    // Only the clock is read for QUORVI names, so a null board is enough.
    ms.Update(nullptr);  // a clock variable needs no dashboard
    // MS reports the millisecond part given to SetTimeOfDay, 456.
    EXPECT_EQ(ms.GetNumber(), 456.0);

    // A kind that does not fit the value type is refused; an unknown variable changes nothing; the
    // prefix in lower case goes to the host.
    YmbraObdiiValue ampm = Bound(u"QUORVI.TIME.AMPM", 4);
    EXPECT_FALSE(ampm.Update(&board));
    EXPECT_EQ(Str(ampm.GetText()), u"DATA");
    // The refused update leaves both the default text and the number untouched.
    EXPECT_EQ(ampm.GetNumber(), 0.0);
    YmbraObdiiValue hourAsText = Bound(u"QUORVI.TIME.HOUR24", 3);
    EXPECT_FALSE(hourAsText.Update(&board));
    EXPECT_EQ(Str(hourAsText.GetText()), u"DATA");
    YmbraObdiiValue unknown = Bound(u"QUORVI.TIME.YEAR", 4);
    unknown.SetNumber(7, false);
    EXPECT_FALSE(unknown.Update(&board));
    EXPECT_EQ(unknown.GetNumber(), 7.0);
    // None of the refused clock names called the host, so the slot is still the 0 the clock loop
    // left.
    EXPECT_EQ(host.lastSlot, 0);
    YmbraObdiiValue lower = Bound(u"quorvi.TIME.HOUR12", 4);
    lower.Update(&board);
    // The prefix test is case sensitive, so this name goes to the host as a number, slot 2.
    EXPECT_EQ(host.lastSlot, 2);
}

TEST(DataValue, SmootherGlidesAndAveragesIntervals) {
    ManualClocks clocks;
    uint64_t& now = ManualClocks::Monotonic();
    YmbraValueSmoother smoother;
    EXPECT_EQ(smoother.GetValue(), 0.0);

    // All times below are offsets from this fixed monotonic reading.
    const uint64_t t = now;
    smoother.AddSample(0);
    EXPECT_EQ(smoother.GetValue(), 0.0);
    now = t + 100;
    smoother.AddSample(100);
    EXPECT_EQ(smoother.GetAverageInterval(), 100u);  // (4 x 100 + 100) / 5
    now = t + 150;
    // The glide from 0 to 100 starts with the second sample at t + 100 and lasts the 100 ms
    // average, so at t + 150 it is halfway, at 50.
    EXPECT_DOUBLE_EQ(smoother.GetValue(), 50.0);
    EXPECT_EQ(smoother.GetSampleCount(), 2u);
    now = t + 200;
    EXPECT_DOUBLE_EQ(smoother.GetValue(), 100.0);
    // When the glide ends the passed sample is dropped and only the last one is kept.
    EXPECT_EQ(smoother.GetSampleCount(), 1u);

    // The same number again stores nothing and takes no time.
    now = t + 900;
    // This number is only two units above the last one, so it counts as the same and is ignored;
    // had it been taken, its 800 ms gap would have moved the average.
    smoother.AddSample(NextUp(100, 2));
    EXPECT_EQ(smoother.GetSampleCount(), 1u);
    EXPECT_EQ(smoother.GetAverageInterval(), 100u);

    // Average 100 and a new interval of 600 ms: (400 + 600) / 5 = 200; bounded by the maximum;
    // a disabled smoother keeps its average.
    struct Case {
        bool enabled;
        uint32_t maximum;
        uint64_t average;
    } cases[] = {{true, 500, 200}, {true, 150, 150}, {false, 500, 100}};
    for (const Case& c : cases) {
        YmbraValueSmoother s;
        // Configure returns whether smoothing ends up enabled.
        EXPECT_EQ(s.Configure(7, c.enabled, c.maximum), c.enabled);
        now = t;
        s.AddSample(1);
        now = t + 600;
        s.AddSample(2);
        // The maximum bounds the average itself: (400 + 600) / 5 = 200 with a maximum of 500 stays
        // 200, while a maximum of 150 caps it at 150 rather than feeding 150 into the average,
        // which would give 110.
        EXPECT_EQ(s.GetAverageInterval(), c.average) << c.maximum;
        EXPECT_EQ(s.GetMaximumInterval(), c.maximum);
    }
}

TEST(DataValue, SmoothingNeedsTheHostAndIsNotDisabled) {
    ManualClocks clocks;
    uint64_t& now = ManualClocks::Monotonic();
    Ymbraboard board;
    Host host;
    host.Install(board);

    // Pulled numbers glide once the host has switched smoothing on.
    YmbraObdiiValue pulled = Bound(u"SAE.RPM", 4);
    // The host has switched smoothing on and the smoother is enabled with a 500 ms bound.
    EXPECT_TRUE(pulled.SetSmoothing(true, 500, true, 500));
    const uint64_t t = now;
    host.numbers[u"SAE.RPM"] = 0;
    pulled.Update(&board);
    now = t + 100;
    host.numbers[u"SAE.RPM"] = 1000;
    EXPECT_FALSE(pulled.Update(&board));  // the glide starts where the last number was
    EXPECT_EQ(pulled.GetNumber(), 0.0);
    now = t + 150;
    EXPECT_TRUE(pulled.Update(&board));
    // The glide runs from 0 at t + 100 to 1000 over the 100 ms average, so at t + 150 it reads 500
    // and Update reports a change.
    EXPECT_DOUBLE_EQ(pulled.GetNumber(), 500.0);
    now = t + 250;
    pulled.Update(&board);
    EXPECT_EQ(pulled.GetNumber(), 1000.0);

    // Pushed numbers glide only with smooth set; the user's switch turns smoothing off.
    struct Case {
        bool host, smooth, disabled;
        double expected;
    } cases[] = {{true, true, false, 50.0}, {true, false, false, 100.0}, {false, true, false, 100.0},
                 {true, true, true, 100.0}};
    for (const Case& c : cases) {
        YmbraObdiiValue pushed = Bound(u"SAE.RPM", 4);
        pushed.SetSmoothing(c.host, 0, true, 500);
        pushed.SetSmoothingDisabled(c.disabled);
        now = t;
        // The third SetNumber repeats 100 at t + 150 and only reads the glide's position: halfway,
        // 50, when it glides; the plain 100 when the host flag is off, smooth is false, or the
        // user has disabled smoothing.
        pushed.SetNumber(0, c.smooth);
        now = t + 100;
        pushed.SetNumber(100, c.smooth);
        now = t + 150;
        pushed.SetNumber(100, c.smooth);
        EXPECT_DOUBLE_EQ(pushed.GetNumber(), c.expected) << c.host << c.smooth << c.disabled;
    }
}

TEST(DataValue, GlidesMoveOnWithoutAPullAndCanBeEnded) {
    ManualClocks clocks;
    uint64_t& now = ManualClocks::Monotonic();
    Ymbraboard board;
    Host host;
    host.Install(board);
    const uint64_t t = now;

    // A pull starts the glide; AdvanceGlide alone carries it to the pulled number, and no further.
    YmbraObdiiValue value = Bound(u"speed", YMBRA_VALUE_USER_NUMBER);
    value.SetSmoothing(true, 500, true, 500);
    host.userNumbers[u"speed"] = 0;
    value.Update(&board);
    now = t + 100;
    host.userNumbers[u"speed"] = 80;
    // This second pull starts a glide from 0 to 80 over 100 ms, so the number stays 0 for now.
    value.Update(&board);
    EXPECT_EQ(value.GetNumber(), 0.0);
    EXPECT_TRUE(value.IsGliding());
    now = t + 150;
    // Without any Update, AdvanceGlide moves the number to its place on the clock, halfway at 40.
    EXPECT_TRUE(value.AdvanceGlide());
    EXPECT_DOUBLE_EQ(value.GetNumber(), 40.0);
    now = t + 400;
    // At t + 400 the glide is long over, so the number stops at 80 and the glide ends; a further
    // call reports no change.
    EXPECT_TRUE(value.AdvanceGlide());
    EXPECT_EQ(value.GetNumber(), 80.0);
    EXPECT_FALSE(value.IsGliding());
    EXPECT_FALSE(value.AdvanceGlide());

    // Ended, the next pull is shown as it is.
    host.userNumbers[u"speed"] = 20;
    // EndGlide drops the glide, so the next pull is taken at once.
    value.EndGlide();
    value.Update(&board);
    EXPECT_EQ(value.GetNumber(), 20.0);
    EXPECT_FALSE(value.IsGliding());

    // Where numbers are not smoothed, or the value is a text, AdvanceGlide leaves it alone.
    struct Case {
        bool host, disabled;
        int32_t type;
    } cases[] = {{false, false, YMBRA_VALUE_NUMBER}, {true, true, YMBRA_VALUE_NUMBER}, {true, false, YMBRA_VALUE_TEXT}};
    for (const Case& c : cases) {
        YmbraObdiiValue other = Bound(u"SAE.RPM", YMBRA_VALUE_NUMBER);
        // Each value starts gliding from 0 to 100 and is only then changed by the case: host
        // smoothing turned off, the user switch set, or the type made text.
        other.SetSmoothing(true, 0, true, 500);
        now = t;
        other.SetNumber(0, true);
        now = t + 100;
        other.SetNumber(100, true);
        other.SetSmoothing(c.host, 0, true, 500);
        other.SetSmoothingDisabled(c.disabled);
        other.SetValueType(c.type);
        const double before = other.GetNumber();
        now = t + 400;
        EXPECT_FALSE(other.AdvanceGlide()) << c.host << c.disabled << c.type;
        EXPECT_EQ(other.GetNumber(), before);
    }
}

TEST(DataValue, CopiesCarryTheSmootherAndSelfAssignmentKeepsAll) {
    ManualClocks clocks;
    YmbraObdiiValue value = Bound(u"X", 11);
    value.SetUnitSystem(2);
    // The third argument false leaves the smoother disabled, with a bound of 300.
    value.SetSmoothing(true, 0, false, 300);
    value.SetSmoothingDisabled(true);
    // Both samples arrive at the same fixed monotonic time, giving the smoother two samples to
    // copy.
    value.GetSmoother().AddSample(1);
    value.GetSmoother().AddSample(2);
    value.SetNumber(4.5, false);

    YmbraObdiiValue copy(value);
    YmbraObdiiValue assigned;
    assigned = value;
    for (const YmbraObdiiValue* v : {&copy, &assigned}) {
        EXPECT_EQ(Str(v->GetName()), u"X");
        EXPECT_EQ(v->GetValueType(), 11);
        EXPECT_EQ(v->GetUnitSystem(), 2);
        EXPECT_EQ(v->GetNumber(), 4.5);
        EXPECT_TRUE(v->GetHostSmoothing());
        EXPECT_TRUE(v->GetSmoothingDisabled());
        EXPECT_FALSE(v->GetSmoother().IsEnabled());
        EXPECT_EQ(v->GetSmoother().GetMaximumInterval(), 300u);
        EXPECT_EQ(v->GetSmoother().GetSampleCount(), 2u);
    }
    YmbraObdiiValue& self = value;
    // Self-assignment through a reference leaves the samples and the name as they were.
    value = self;
    EXPECT_EQ(value.GetSmoother().GetSampleCount(), 2u);
    EXPECT_EQ(Str(value.GetName()), u"X");
}

TEST(DataValue, SmootherHoldsABoundedNumberOfSamples) {
    ManualClocks clocks;
    uint64_t& now = ManualClocks::Monotonic();
    YmbraValueSmoother smoother;
    // A disabled smoother keeps its 100 ms average, so every glide lasts far longer than the gaps
    // below.
    smoother.Configure(0, false, 500);
    // A long first glide, then a flood of distinct numbers arriving within it.
    smoother.AddSample(0);
    now += 100;
    smoother.AddSample(1);
    for (uint32_t i = 0; i < 3 * YmbraValueSmoother::kMaxSamples; i++) {
        // Time moves 1 ms only every 50 samples, so thousands of distinct numbers arrive within
        // one glide and press on the kMaxSamples cap.
        now += (i % 50 == 0) ? 1 : 0;
        smoother.AddSample(2 + i);
        EXPECT_LE(smoother.GetSampleCount(), YmbraValueSmoother::kMaxSamples);
    }
    const double v = smoother.GetValue();
    EXPECT_TRUE(std::isfinite(v));
}

TEST(DataValue, FileElementRoundTripAndMissingParts) {
    TiXmlElement* root = nullptr;
    paint_test::Document doc = paint_test::NewDocument(&root);
    // Type -2 is written as its unsigned 32-bit form, 4294967294, and reads back as -2.
    YmbraObdiiValue value = Bound(u"SAE.MAP", -2);
    value.SetUnitSystem(2);
    value.SetSmoothingDisabled(true);
    // The element name is chosen by the caller, so a needle can store its value under
    // needle_obdii_value.
    value.WriteXml(root, u"needle_obdii_value");
    EXPECT_EQ(paint_test::Print(doc.get()),
              "<p>\n    <needle_obdii_value>\n        <pid>SAE.MAP</pid>\n"
              "        <value_type>4294967294</value_type>\n        <unit_system>2</unit_system>\n"
              "        <disable_data_smoothing>yes</disable_data_smoothing>\n    </needle_obdii_value>\n</p>\n");

    // Text, number and smoother are not stored and keep their values on reading.
    std::unique_ptr<PXml> reader = paint_test::Load(paint_test::Print(doc.get()));
    // The target starts as a text value holding "kept", to show that reading leaves its text
    // alone.
    YmbraObdiiValue read = Bound(u"SAE.RPM", 3);
    read.SetString(u"kept");
    read.ReadXml(reader.get(), reader->GetRootElement(), u"needle_obdii_value");
    EXPECT_EQ(Str(read.GetName()), u"SAE.MAP");
    EXPECT_EQ(read.GetValueType(), -2);
    EXPECT_EQ(read.GetUnitSystem(), 2);
    EXPECT_TRUE(read.GetSmoothingDisabled());
    EXPECT_EQ(Str(read.GetText()), u"kept");

    // A missing element reads as empty name, type 0, unit 0, not disabled; Update then asks the
    // host for a number with type 0.
    read.ReadXml(reader.get(), reader->GetRootElement(), u"obdii_value");
    EXPECT_EQ(Str(read.GetName()), u"");
    EXPECT_EQ(read.GetValueType(), 0);
    EXPECT_EQ(read.GetUnitSystem(), 0);
    EXPECT_FALSE(read.GetSmoothingDisabled());
    Ymbraboard board;
    Host host;
    host.Install(board);
    read.Update(&board);
    // Type 0 is neither kind, so Update asks slot 2 for a number, passing type 0 and the empty
    // name.
    EXPECT_EQ(host.lastSlot, 2);
    EXPECT_EQ(host.lastValueType, 0);
    EXPECT_EQ(host.lastName, u"");

    // Missing children inside a present element, and a null reader, read as missing too.
    std::unique_ptr<PXml> partial = paint_test::Load("<p><obdii_value><pid>A</pid></obdii_value></p>");
    // Setting the switch first shows that an absent disable_data_smoothing element clears it.
    read.SetSmoothingDisabled(true);
    read.ReadXml(partial.get(), partial->GetRootElement(), u"obdii_value");
    EXPECT_EQ(Str(read.GetName()), u"A");
    EXPECT_FALSE(read.GetSmoothingDisabled());
    // With a null reader, even the name from the read before is cleared.
    read.ReadXml(nullptr, nullptr, u"obdii_value");
    EXPECT_EQ(Str(read.GetName()), u"");
}
