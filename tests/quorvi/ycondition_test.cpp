/*
 * Exercises YmbraCondition, which picks one of its children to draw: the first when its test
 * holds, the second otherwise, and a third child is never drawn. The test compares value 1 against
 * compare text 1 and, with a logic operator, value 2 against compare text 2; the static
 * CompareNumber and CompareText give the per-operator results. Scene puts a condition with three
 * coloured branches in a dashboard, followed by a white square, and reads the shown branches back
 * as a short string. The remaining tests cover the preview percent, value updates from a host, XML
 * elements and a whole-file save and load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "quorvi/yboard.h"
#include "quorvi/ycondition.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yxmlfile.h"
#include "base/pfile.h"
#include "quorvi/ycontainer.h"
#include "quorvi/yrender.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"
#include "yvalue_test_util.h"

using object_test::AddProbe;
using object_test::CleanTree;
using object_test::Probe;
using paint_test::Canvas;
using paint_test::argb::kBlue;
using paint_test::argb::kGreen;
using paint_test::argb::kRed;
using value_test::Host;

namespace {

// Converts to std::u16string so that EXPECT_EQ can compare and print the strings.
std::u16string Str(const PString& s) { return std::u16string(s.c_str()); }

// A condition in the first layer of a dashboard with three branches: red at the left, green in the
// middle, blue at the right (each a third of the width), then a white square drawn after it.
struct Scene {
    Ymbraboard board;
    // Allocated here and appended under the board's first layer in the constructor; no test
    // deletes it.
    YmbraCondition* condition = new YmbraCondition;
    Probe *first, *second, *third;
    Canvas canvas{90, 90};

    Scene() {
        board.GetFirstChild()->AppendChild(condition);
        // The three branches split the width into 0 to 33, 34 to 66 and 67 to 100, each painted in
        // one colour given by the last three arguments.
        first = AddProbe(condition, 0, 0, 33, 50, 1, 0, 0);
        second = AddProbe(condition, 34, 0, 32, 50, 0, 1, 0);
        third = AddProbe(condition, 67, 0, 33, 50, 0, 0, 1);
        // Added to the layer after the condition, so it shows whether drawing goes on past the
        // condition.
        AddProbe(board.GetFirstChild(), 0, 60, 100, 40, 1, 1, 1);
    }
    // The colours of the three branch areas and of the square after the condition.
    std::string Render() {
        // Renders the whole dashboard into the 90 x 90 canvas; device columns 15, 45 and 75 fall
        // within the three branches.
        board.RenderToContext(canvas.cr(), 90, 90);
        std::string shown;
        for (int x : {15, 45, 75}) {
            const uint32_t p = canvas.Pixel(x, 20);
            // One letter per branch, and '.' for anything that is not exactly red, green or blue,
            // such as an undrawn area.
            shown += p == kRed ? 'R' : p == kGreen ? 'G' : p == kBlue ? 'B' : '.';
        }
        // '+' when the white square below the condition was drawn, '-' otherwise.
        shown += canvas.Pixel(45, 80) == 0xFFFFFFFFu ? "+" : "-";
        return shown;
    }
};

YmbraObdiiValue NumberValue(double x) {
    YmbraObdiiValue v;
    v.SetNumber(x, false);
    return v;
}

YmbraObdiiValue TextValue(const char16_t* text) {
    YmbraObdiiValue v;
    v.SetValueType(YMBRA_VALUE_TEXT);
    v.SetString(text);
    return v;
}

double Ulps(double x, int units) {
    // Steps x up by the given count of representable doubles, to find where Equal stops accepting
    // a value near the compare text.
    for (int i = 0; i < units; i++) x = std::nextafter(x, std::numeric_limits<double>::infinity());
    return x;
}

}  // namespace

TEST(Condition, NewConditionShowsItsFirstChildOnly) {
    Scene scene;
    YmbraCondition& c = *scene.condition;
    EXPECT_EQ(c.GetType(), YMBRA_TYPE_CONDITION);
    EXPECT_EQ(Str(c.GetTypeName()), u"Condition");
    // Defaults: operator 1 (Equal), compare text "0", logic operator 1, preview -1 and a value of
    // type 4.
    EXPECT_EQ(c.GetOperator1(), 1);
    EXPECT_EQ(Str(c.GetCompareText1()), u"0");
    EXPECT_EQ(c.GetLogicOperator(), 1);
    EXPECT_EQ(c.GetPreviewPercent(), -1.0);
    EXPECT_EQ(c.GetObdiiValue1().GetValueType(), 4);
    // The base accessor returns test 1's value.
    EXPECT_EQ(c.GetObdiiValue(), &c.GetObdiiValue1());

    // The value starts at 0 and is compared Equal to "0", so the test holds and the first child is
    // chosen.
    EXPECT_TRUE(c.Evaluate());
    EXPECT_EQ(c.GetActiveChild(), scene.first);
    EXPECT_EQ(scene.Render(), "R..+");
    EXPECT_TRUE(scene.first->IsVisible(false));
    EXPECT_FALSE(scene.second->IsVisible(false));
    EXPECT_FALSE(scene.third->IsVisible(false));
    // With the argument true the inactive second child still reports itself visible; only the
    // false form follows the condition's choice.
    EXPECT_TRUE(scene.second->IsVisible(true));

    // Changing the compare text alone switches the active child, without any explicit
    // re-evaluation.
    c.SetCompareText1(u"1");
    EXPECT_EQ(c.GetActiveChild(), scene.second);
    EXPECT_EQ(scene.Render(), ".G.+");
    EXPECT_EQ(scene.third->renders, 0);  // a third child is never drawn
    EXPECT_FALSE(scene.third->IsVisible(false));

    // The outline is the active child's; a hidden active child draws nothing and has none.
    Canvas canvas(10, 10);
    YmbraRenderInfo info(canvas.cr(), 10, 10);
    cairo_path_t* path = c.GetPath(&info);
    ASSERT_NE(path, nullptr);
    cairo_path_destroy(path);
    // Hiding the active child gives no path and draws no branch, while the square after the
    // condition is still drawn.
    scene.second->SetVisible(false);
    EXPECT_EQ(c.GetPath(&info), nullptr);
    EXPECT_EQ(scene.Render(), "...+");

    struct Case {
        int32_t type;
        bool accepted;
    } cases[] = {{YMBRA_TYPE_DASHBOARD, false}, {YMBRA_TYPE_LAYER, false}, {YMBRA_TYPE_STATE_ITEM, false},
                 {YMBRA_TYPE_CONTAINER, true},  {YMBRA_TYPE_NEEDLE, true}, {YMBRA_TYPE_STATE_TRACKER, true}};
    for (const Case& k : cases) {
        Probe candidate(k.type);
        // Dashboards, layers and state items are refused as children; containers, needles and
        // state trackers are accepted.
        EXPECT_EQ(c.CanAddChild(&candidate), k.accepted) << k.type;
    }
}

TEST(Condition, MissingBranchesDrawNothingAndKeepTheDirtyFlag) {
    Canvas canvas(10, 10);
    YmbraRenderInfo info(canvas.cr(), 10, 10);
    YmbraCondition empty;
    // With no children there is nothing to draw, and the condition stays dirty.
    empty.Render(&info);
    EXPECT_TRUE(empty.IsDirty());
    EXPECT_EQ(empty.GetActiveChild(), nullptr);
    EXPECT_EQ(empty.GetPath(&info), nullptr);

    YmbraCondition single;
    Probe* only = AddProbe(&single, 0, 0, 5, 5, 1, 0, 0);
    // "7" does not equal the value 0, so the absent second child is the active one, giving null.
    single.SetCompareText1(u"7");  // false: the missing second child is active
    EXPECT_EQ(single.GetActiveChild(), nullptr);
    single.Render(&info);
    EXPECT_EQ(only->renders, 0);
    EXPECT_TRUE(single.IsDirty());
    // Skipping the missing branch leaves the context without an error status.
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);

    single.SetCompareText1(u"0");
    single.Render(&info);
    EXPECT_EQ(only->renders, 1);
    // Drawing the present active child clears the dirty flag.
    EXPECT_FALSE(single.IsDirty());
}

TEST(Condition, ComparisonsOnNumbersAndTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // operator, value (number), compare text, expected
    struct NumberCase {
        int32_t op;
        double x;
        const char16_t* y;
        bool expected;
    } numbers[] = {
        {1, 0, u"abc", true},  // a text that is no number reads as 0
        {1, 12.5, u"12.5", true},
        {1, Ulps(1, 2), u"1", true},
        {1, Ulps(1, 3), u"1", false},
        {2, Ulps(1, 2), u"1", false},
        {2, Ulps(1, 3), u"1", true},
        {4, 1, u"1", true},
        {4, std::nextafter(1.0, 0.0), u"1", false},  // compared exactly
        {3, 2, u"1", true},
        {3, 1, u"1", false},
        {5, 0.5, u"1", true},
        {6, 1, u"1", true},
        {6, 1.5, u"1", false},
        {7, 1, u"1", false},  // no such operator
        {0, 1, u"1", false},
        // A NaN makes Less Than, Less Than Or Equal and Not Equal true and nothing else; it equals
        // neither an infinity nor another NaN.
        {1, nan, u"0", false},
        {2, nan, u"0", true},
        {3, nan, u"0", false},
        {4, nan, u"0", false},
        {5, nan, u"0", true},
        {6, nan, u"0", true},
        {1, inf, u"1e999", true},
        {1, std::nan("1"), u"nan", false},
    };
    for (const NumberCase& c : numbers) {
        // Argument order is operator, compare text, then the value being tested.
        EXPECT_EQ(YmbraCondition::CompareNumber(c.op, c.y, NumberValue(c.x)), c.expected)
            << "op " << c.op << " x " << c.x << " y " << WideToUtf8(c.y).c_str();
    }

    struct TextCase {
        int32_t op;
        const char16_t* value;
        const char16_t* compare;
        bool caseSensitive, expected;
    } texts[] = {
        {1, u"open", u"OPEN", false, true},  {1, u"open", u"OPEN", true, false},
        {3, u"open", u"OPEN", true, true},   {5, u"open", u"OPEN", true, false},
        {2, u"open", u"OPEN", false, false}, {4, u"b", u"a", false, true},
        {6, u"a", u"b", false, true},        {5, u"", u"a", false, true},
        {1, u"10", u"10.0", false, false},   {9, u"x", u"x", false, false},
    };
    for (const TextCase& c : texts) {
        EXPECT_EQ(YmbraCondition::CompareText(c.op, c.compare, c.caseSensitive, TextValue(c.value)), c.expected)
            << "op " << c.op << " " << WideToUtf8(c.value).c_str() << " vs " << WideToUtf8(c.compare).c_str();
    }

    // The value type alone decides: a text-typed value compares texts even with a numeric text.
    YmbraCondition condition;
    condition.GetObdiiValue1().SetValueType(YMBRA_VALUE_USER_TEXT);
    condition.GetObdiiValue1().SetString(u"5");
    condition.SetOperator1(YMBRA_COMPARE_GREATER);
    condition.SetCompareText1(u"10");
    // '5' sorts after '1', so as texts "5" is Greater than "10", while as numbers 5 is not.
    EXPECT_TRUE(condition.Evaluate());  // "5" > "10" as texts
    condition.GetObdiiValue1().SetValueType(YMBRA_VALUE_USER_NUMBER);
    condition.GetObdiiValue1().SetNumber(5, false);
    EXPECT_FALSE(condition.Evaluate());
}

TEST(Condition, LogicOperatorsAndPreview) {
    // test 1 holds for value 1 = 1, test 2 holds for value 2 = 1 (both "Equal" to "1").
    struct Case {
        int32_t logic;
        double v1, v2;
        bool expected;
    } cases[] = {{1, 1, 0, true},  {1, 0, 1, false}, {2, 1, 1, true},  {2, 1, 0, false}, {2, 0, 1, false},
                 {3, 1, 0, true},  {3, 0, 1, true},  {3, 0, 0, false}, {0, 1, 0, true},  {4, 0, 1, false}};
    for (const Case& c : cases) {
        YmbraCondition condition;
        condition.SetCompareText1(u"1");
        condition.SetCompareText2(u"1");
        condition.SetLogicOperator(c.logic);
        condition.GetObdiiValue1().SetNumber(c.v1, false);
        condition.GetObdiiValue2().SetNumber(c.v2, false);
        EXPECT_EQ(condition.Evaluate(), c.expected) << c.logic << " " << c.v1 << " " << c.v2;
    }

    // And with test 2 false shows the second child; the preview overrides the test.
    Scene scene;
    YmbraCondition& c = *scene.condition;
    c.SetLogicOperator(YMBRA_LOGIC_AND);
    c.SetCompareText2(u"1");
    // Value 1 is 0 against "0", so test 1 holds, but value 2 is 0 against "1", so And fails and
    // the second child shows.
    EXPECT_EQ(scene.Render(), ".G.+");
    struct Preview {
        double percent;
        const char* shown;
    } previews[] = {{50, "R..+"}, {49.99, ".G.+"}, {100, "R..+"}, {std::nan(""), ".G.+"}, {-1, ".G.+"}};
    for (const Preview& p : previews) {
        c.SetPreviewPercent(&scene.board, p.percent);
        EXPECT_EQ(scene.Render(), p.shown) << p.percent;
    }

    // The preview marks the condition dirty only when it changes, and copies do not keep it.
    c.SetPreviewPercent(nullptr, 75);
    CleanTree(&c);
    // Setting the same percent again on a clean condition does not mark it dirty.
    c.SetPreviewPercent(nullptr, 75);
    EXPECT_FALSE(c.IsDirty());
    c.SetPreviewPercent(nullptr, 20);
    EXPECT_TRUE(c.IsDirty());
    std::unique_ptr<YmbraObject> copy(c.Clone());
    YmbraCondition* cc = static_cast<YmbraCondition*>(copy.get());
    // The clone starts with the preview at -1 but keeps the logic operator, the compare texts and
    // all three children.
    EXPECT_EQ(cc->GetPreviewPercent(), -1.0);
    EXPECT_EQ(cc->GetLogicOperator(), YMBRA_LOGIC_AND);
    EXPECT_EQ(Str(cc->GetCompareText2()), u"1");
    EXPECT_EQ(cc->GetChildCount(), 3u);
}

TEST(Condition, ValuesReachTestOneAndTestTwoOnlyWithALogicOperator) {
    Ymbraboard board;
    Host host;
    host.Install(board);
    host.numbers[u"A"] = 1;
    host.numbers[u"B"] = 2;

    YmbraCondition* c = new YmbraCondition;
    board.GetFirstChild()->AppendChild(c);
    c->GetObdiiValue1().SetName(u"A");
    c->GetObdiiValue2().SetName(u"B");

    // logic operator -> value 2 updated, names listed
    struct Case {
        int32_t logic;
        double v2;
        uint32_t names;
    } cases[] = {{1, 0, 1}, {2, 2, 2}, {3, 2, 2}, {7, 2, 2}};
    for (const Case& k : cases) {
        c->SetLogicOperator(k.logic);
        c->GetObdiiValue1().SetNumber(0, false);
        c->GetObdiiValue2().SetNumber(0, false);
        // Values are zeroed and the tree cleaned before each update, so the checks see only what
        // UpdateValues set.
        CleanTree(&board);
        c->UpdateValues(&board);
        EXPECT_EQ(c->GetObdiiValue1().GetNumber(), 1.0);
        EXPECT_EQ(c->GetObdiiValue2().GetNumber(), k.v2) << k.logic;
        EXPECT_TRUE(c->IsDirty());
        // The change marks both the condition and the board dirty.
        EXPECT_TRUE(board.IsDirty());
        const PArrayString names = c->GetValueNames();
        ASSERT_EQ(names.GetCount(), k.names) << k.logic;
        EXPECT_EQ(Str(names[0]), u"A");
    }

    // An update that changes nothing leaves the condition clean.
    CleanTree(&board);
    c->UpdateValues(&board);
    EXPECT_FALSE(c->IsDirty());

    // Pushed values and the object base's setters reach test 1 only; smoothing reaches both.
    c->SetLiveNumber(9);
    // A pushed number goes to value 1 only; value 2 keeps the 2 it was updated to.
    EXPECT_EQ(c->GetObdiiValue1().GetNumber(), 9.0);
    EXPECT_EQ(c->GetObdiiValue2().GetNumber(), 2.0);
    EXPECT_TRUE(c->SetValueName(u"C"));
    EXPECT_EQ(Str(c->GetObdiiValue1().GetName()), u"C");
    EXPECT_EQ(Str(c->GetObdiiValue2().GetName()), u"B");
    c->SetLiveString(u"t");
    // A text pushed into a number value is refused, so the number stays 9.
    EXPECT_EQ(c->GetObdiiValue1().GetNumber(), 9.0);  // refused by a number value
    c->SetDataSmoothing(true, 500, false, 250);
    for (const YmbraObdiiValue* v : {&c->GetObdiiValue1(), &c->GetObdiiValue2()}) {
        EXPECT_TRUE(v->GetHostSmoothing());
        EXPECT_FALSE(v->GetSmoother().IsEnabled());
        // Both values record host smoothing and the interval 250, while their own smoothers stay
        // disabled.
        EXPECT_EQ(v->GetSmoother().GetMaximumInterval(), 250u);
    }
}

TEST(Condition, FileElementsWriteTestTwoOnlyWithALogicOperator) {
    YmbraCondition c;
    c.SetOperator1(YMBRA_COMPARE_LESS);
    c.SetCompareText1(u"3000");
    c.SetCaseSensitive1(true);
    c.SetCompareText2(u"x");
    TiXmlElement* root = nullptr;
    paint_test::Document doc = paint_test::NewDocument(&root);
    c.WriteXml(root);
    const std::string value1 =
        "    <condition_obdii_value1>\n        <pid>SAE.RPM</pid>\n        <value_type>4</value_type>\n"
        "        <unit_system>1</unit_system>\n        <disable_data_smoothing>no</disable_data_smoothing>\n"
        "    </condition_obdii_value1>\n";
    // Logic 1 writes the logic operator but none of test 2's elements; the visible flag and test
    // 1, with its default SAE.RPM value of type 4, come first.
    EXPECT_EQ(paint_test::Print(doc.get()),
              "<p>\n    <visible>yes</visible>\n    <condition_operator1>5</condition_operator1>\n"
              "    <condition_value1>3000</condition_value1>\n"
              "    <condition_case_sensitive1>yes</condition_case_sensitive1>\n" +
                  value1 + "    <condition_logic_operator2>1</condition_logic_operator2>\n</p>\n");

    c.SetLogicOperator(YMBRA_LOGIC_OR);
    c.GetObdiiValue2().SetName(u"B");
    c.GetObdiiValue2().SetValueType(YMBRA_VALUE_USER_TEXT);
    TiXmlElement* root2 = nullptr;
    paint_test::Document doc2 = paint_test::NewDocument(&root2);
    c.WriteXml(root2);
    const std::string full = paint_test::Print(doc2.get());
    // With Or (3), test 2's operator, compare text, case flag and value follow the logic operator;
    // a user text value is written as type 12.
    EXPECT_NE(full.find("    <condition_logic_operator2>3</condition_logic_operator2>\n"
                        "    <condition_operator2>1</condition_operator2>\n"
                        "    <condition_value2>x</condition_value2>\n"
                        "    <condition_case_sensitive2>no</condition_case_sensitive2>\n"
                        "    <condition_obdii_value2>\n        <pid>B</pid>\n        <value_type>12</value_type>\n"),
              std::string::npos)
        << full;

    // Everything reads back; the preview starts at -1 again.
    std::unique_ptr<PXml> reader = paint_test::Load(full);
    YmbraCondition read;
    // Set before reading to show that reading resets the preview to -1.
    read.SetPreviewPercent(nullptr, 80);
    read.ReadXml(reader.get(), reader->GetRootElement());
    EXPECT_EQ(read.GetOperator1(), YMBRA_COMPARE_LESS);
    EXPECT_EQ(Str(read.GetCompareText1()), u"3000");
    EXPECT_TRUE(read.GetCaseSensitive1());
    EXPECT_EQ(read.GetLogicOperator(), YMBRA_LOGIC_OR);
    EXPECT_EQ(Str(read.GetCompareText2()), u"x");
    EXPECT_EQ(Str(read.GetObdiiValue2().GetName()), u"B");
    EXPECT_EQ(read.GetObdiiValue2().GetValueType(), 12);
    EXPECT_EQ(read.GetPreviewPercent(), -1.0);

    // With logic operator 1 reading stops before test 2, whose fields stay as they were.
    std::unique_ptr<PXml> none = paint_test::Load(
        "<p><condition_logic_operator2>1</condition_logic_operator2><condition_operator2>6</condition_operator2>"
        "<condition_value2>zzz</condition_value2></p>");
    YmbraCondition fresh;
    fresh.ReadXml(none.get(), none->GetRootElement());
    // Because logic 1 stops reading, operator 2, compare text 2 and value 2 keep their defaults
    // despite the elements in the text.
    EXPECT_EQ(fresh.GetOperator2(), 1);
    EXPECT_EQ(Str(fresh.GetCompareText2()), u"0");
    EXPECT_EQ(Str(fresh.GetObdiiValue2().GetName()), u"SAE.RPM");
    // Missing elements read as 0 and empty: operator 0 compares nothing, so the second child shows.
    EXPECT_EQ(fresh.GetOperator1(), 0);
    EXPECT_EQ(Str(fresh.GetCompareText1()), u"");
    EXPECT_EQ(fresh.GetObdiiValue1().GetValueType(), 0);
    // With no visible element in the text the condition reads as hidden.
    EXPECT_FALSE(fresh.IsVisible(true));
    EXPECT_FALSE(fresh.Evaluate());

    std::unique_ptr<PXml> empty = paint_test::Load("<p/>");
    read.ReadXml(empty.get(), empty->GetRootElement());
    // Logic 0 does not stop reading: the missing test 2 elements also read as 0 and empty.
    EXPECT_EQ(read.GetLogicOperator(), 0);
    EXPECT_EQ(read.GetOperator2(), 0);
    EXPECT_EQ(Str(read.GetObdiiValue2().GetName()), u"");
}

TEST(Condition, DashboardFileRoundTripKeepsBothTests) {
    Ymbraboard board;
    YmbraCondition* c = new YmbraCondition;
    board.GetFirstChild()->AppendChild(c);
    c->AppendChild(new YmbraRectangle);
    c->AppendChild(new YmbraRectangle);
    c->SetOperator1(YMBRA_COMPARE_GREATER);
    c->SetCompareText1(u"3000");
    c->SetLogicOperator(YMBRA_LOGIC_AND);
    c->SetCompareText2(u"on");
    c->GetObdiiValue2().SetValueType(YMBRA_VALUE_USER_TEXT);
    c->GetObdiiValue2().SetName(u"lights");
    c->SetPreviewPercent(&board, 90);

    YmbraXmlFile file;
    PFileMemoryBuffer first, second;
    ASSERT_EQ(first.Open(PString(), 3, 2), PFILE_OK);
    ASSERT_EQ(second.Open(PString(), 3, 2), PFILE_OK);
    // Saves the board, reloads it from the start of the buffer and saves the copy; the two byte
    // streams must match exactly.
    ASSERT_EQ(file.Save(&first, &board), YMBRA_FILE_OK);
    ASSERT_EQ(first.Seek(0, 0), PFILE_OK);
    Ymbraboard read;
    ASSERT_EQ(file.Load(&first, &read, false, false), YMBRA_FILE_OK);
    ASSERT_EQ(file.Save(&second, &read), YMBRA_FILE_OK);
    int64_t a = 0, b = 0;
    first.GetDataSize(&a);
    second.GetDataSize(&b);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.GetData()), size_t(a)),
              std::string(reinterpret_cast<const char*>(second.GetData()), size_t(b)));

    YmbraCondition* loaded = dynamic_cast<YmbraCondition*>(read.GetFirstChild()->GetFirstChild());
    ASSERT_NE(loaded, nullptr);
    // The preview of 90 set before saving is not stored, so the loaded condition starts at -1.
    EXPECT_EQ(loaded->GetPreviewPercent(), -1.0);
    Host host;
    host.Install(read);
    host.numbers[u"SAE.RPM"] = 3500;
    host.userTexts[u"lights"] = u"ON";
    loaded->UpdateValues(&read);
    // 3500 is Greater than 3000, and "ON" equals "on" since test 2 ignores case by default, so And
    // holds and the first child is active.
    EXPECT_EQ(loaded->GetActiveChild(), loaded->GetFirstChild());
    host.userTexts[u"lights"] = u"off";
    loaded->UpdateValues(&read);
    // "off" fails test 2, so the last child, the second, becomes active.
    EXPECT_EQ(loaded->GetActiveChild(), loaded->GetLastChild());
    const PArrayString names = loaded->GetValueNames();
    ASSERT_EQ(names.GetCount(), 1u);  // a user-defined value is not the host's to list
    EXPECT_EQ(Str(names[0]), u"SAE.RPM");
}
