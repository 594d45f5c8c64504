// The property-grid entries of data values, conditions, needles and state trackers: the entries as
// the grid shows them, and typed changes read back into the fields.
#include <gtest/gtest.h>

#include "quorvi/grid_lines_test_util.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/ycondition.h"
#include "quorvi/ycontainer.h"
#include "quorvi/ymbraproperties.h"
#include "quorvi/yneedle.h"
#include "quorvi/yobdiivalue.h"
#include "quorvi/ypaint_test_util.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yrender.h"
#include "quorvi/ystatetracker.h"

using grid_test::With;
using grid_test::kObjectLines;

namespace {

using Lines = std::vector<std::string>;

// Fills a new grid with the object's entries and returns them as "name|label|value" lines.
Lines GridLines(YmbraObject& object) {
    grid_test::Grid grid;
    object.AddProperties(grid.get());
    return grid_test::Lines(grid.get());
}

// The choices an entry offers, as labels.
Lines Choices(wxPropertyGrid* grid, const char* name) {
    // Collects the labels of the named entry's choices in grid order; GetPropertyByName gives a
    // null pointer for a name the grid lacks.
    Lines out;
    const wxPGChoices& choices = grid->GetPropertyByName(name)->GetChoices();
    for (unsigned i = 0; i < choices.GetCount(); ++i) out.push_back(choices.GetLabel(i).utf8_string());
    return out;
}

}  // namespace

// A data value's entries without an index; the value-type labels and their numbers both ways.
TEST(GridDataObjects, DataValueEntriesAndValueTypes) {
    // Checks the four data-value entries, the PID choices, the value-type labels against their
    // numbers, and the unit-system mapping.
    YmbraObdiiValue value;
    grid_test::Grid grid;
    value.AddProperties(grid.get());
    EXPECT_EQ(grid_test::Lines(grid.get()), (Lines{
                                                "[OBD-II Value]",
                                                "Obdii_Pid|PID|SAE.RPM",
                                                "Obdii_ValueType|Value Type|Value (Number)",
                                                "Obdii_UnitSystem|Unit System|Metric",
                                                "Obdii_DisableDataSmoothing|Disable Data Smoothing|False",
                                            }));
    // The PID choices hold only the time and internal names; the default SAE.RPM is not among
    // them, yet it is shown as the value.
    EXPECT_EQ(Choices(grid.get(), "Obdii_Pid"),
              (Lines{"QUORVI.TIME.HOUR12", "QUORVI.TIME.HOUR24", "QUORVI.TIME.MIN", "QUORVI.TIME.SEC",
                     "QUORVI.TIME.MS", "QUORVI.TIME.AMPM", "QUORVI.TIME.CLOCK12", "QUORVI.TIME.CLOCK24",
                     "INTERNAL.IS_MONITORING", "INTERNAL.IS_RECORDING", "INTERNAL.IS_PLAYING",
                     "INTERNAL.IS_STOPPED", "INTERNAL.IS_CONNECTED"}));

    // Each label reads back as its number (there is no 9); a type outside the table shows the first.
    const struct {
        const char* label;
        int32_t type;
    } types[] = {
        {"Name (String)", 1},
        {"Unit (String)", 2},
        {"Value (String)", 3},
        {"Value (Number)", 4},
        {"Value Min (Number)", 5},
        {"Value Max (Number)", 6},
        {"Value Average (Number)", 7},
        {"PID Support Status (Number)", 8},
        {"Unit/Format Setting (String)", 10},
        {"User-Defined Value (Number)", 11},
        {"User-Defined Value (String)", 12},
    };
    // Eleven labels stand for the numbers 1 to 12, with 9 left out.
    EXPECT_EQ(grid->GetPropertyByName("Obdii_ValueType")->GetChoices().GetCount(), 11u);
    for (const auto& t : types) {
        // Each label is typed in turn and read back at once, so each check sees the number of that
        // label alone.
        grid_test::Type(grid.get(), "Obdii_ValueType", t.label);
        value.OnPropertiesChanged(grid.get());
        EXPECT_EQ(value.GetValueType(), t.type) << t.label;
    }
    // 0, 9, 13 and -1 all lie outside the table.
    for (int32_t outside : {0, 9, 13, -1}) {
        YmbraObdiiValue v;
        v.SetValueType(outside);
        grid_test::Grid g;
        v.AddProperties(g.get());
        EXPECT_EQ(g->GetPropertyByName("Obdii_ValueType")->GetValueAsString(), "Name (String)") << outside;
    }

    // A name that is no choice is kept as typed; English is 2, Metric 1; a unit system other than 2
    // shows Metric.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Obdii_Pid", "SAE.SPEED"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Obdii_UnitSystem", "English"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Obdii_DisableDataSmoothing", "True"));
    value.OnPropertiesChanged(grid.get());
    // SAE.SPEED is not among the choices and is kept exactly as typed.
    EXPECT_TRUE(value.GetName() == u"SAE.SPEED");
    EXPECT_EQ(value.GetUnitSystem(), 2);
    EXPECT_TRUE(value.GetSmoothingDisabled());
    EXPECT_TRUE(grid_test::Type(grid.get(), "Obdii_Pid", "QUORVI.TIME.SEC"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Obdii_UnitSystem", "Metric"));
    value.OnPropertiesChanged(grid.get());
    EXPECT_TRUE(value.GetName() == u"QUORVI.TIME.SEC");
    EXPECT_EQ(value.GetUnitSystem(), 1);

    // Unit system 0 is neither 1 nor 2.
    YmbraObdiiValue odd;
    odd.SetUnitSystem(0);
    grid_test::Grid g;
    odd.AddProperties(g.get());
    EXPECT_EQ(g->GetPropertyByName("Obdii_UnitSystem")->GetValueAsString(), "Metric");
}

// Checks the entries of a new condition, then types into both comparisons and data value 2 and
// reads them back, and finally shows stored codes that match no choice.
TEST(GridDataObjects, ConditionEntriesAndReadBack) {
    YmbraCondition condition;
    // Builds the data-value lines for index 1 or 2; the index is added to the heading and to each
    // entry name, but not to the labels.
    auto valueLines = [](const char* n) {
        const std::string i(n);
        return Lines{
            "[OBD-II Value " + i + "]",
            "Obdii_Pid" + i + "|PID|SAE.RPM",
            "Obdii_ValueType" + i + "|Value Type|Value (Number)",
            "Obdii_UnitSystem" + i + "|Unit System|Metric",
            "Obdii_DisableDataSmoothing" + i + "|Disable Data Smoothing|False",
        };
    };
    // The object entries come first, then both conditions; the two data-value blocks are appended
    // after them.
    Lines expected = With(kObjectLines, {
                                            "[Condition 1]",
                                            "Condition_Operator1|Operator|Equal",
                                            "Condition_ConditionValue1|Condition Value|0",
                                            "Condition_CaseSensitive1|Case Sensitive|False",
                                            "[Condition 2]",
                                            "Condition_LogicOperator2|Logic Operator|None",
                                            "Condition_Operator2|Operator|Equal",
                                            "Condition_ConditionValue2|Condition Value|0",
                                            "Condition_CaseSensitive2|Case Sensitive|False",
                                        });
    for (const char* i : {"1", "2"}) {
        const Lines v = valueLines(i);
        expected.insert(expected.end(), v.begin(), v.end());
    }
    EXPECT_EQ(GridLines(condition), expected);

    // The child is drawn once before its grid is built, so the edits below are read into an object
    // that has already been rendered.
    YmbraContainer parent;
    YmbraCondition* child = new YmbraCondition();
    parent.AppendChild(child);
    {
        paint_test::Canvas canvas(4, 4);
        YmbraRenderInfo info(canvas.cr(), 4, 4);
        parent.Render(&info);
    }
    grid_test::Grid grid;
    child->AddProperties(grid.get());
    // Six comparison operators and three logic choices, in these orders.
    EXPECT_EQ(Choices(grid.get(), "Condition_Operator2"),
              (Lines{"Equal", "Not Equal", "Greater Than", "Greater Than Or Equal", "Less Than", "Less Than Or Equal"}));
    EXPECT_EQ(Choices(grid.get(), "Condition_LogicOperator2"), (Lines{"None", "And", "Or"}));
    struct Edit {
        const char* name;
        const char* text;
    } edits[] = {
        {"Condition_Operator1", "Less Than Or Equal"},
        {"Condition_ConditionValue1", "abc"},
        {"Condition_CaseSensitive1", "True"},
        {"Condition_LogicOperator2", "Or"},
        {"Condition_Operator2", "Greater Than"},
        {"Condition_ConditionValue2", "12.5"},
        {"Obdii_Pid2", "SAE.SPEED"},
        {"Obdii_ValueType2", "Value (String)"},
    };
    for (const Edit& e : edits) EXPECT_TRUE(grid_test::Type(grid.get(), e.name, e.text)) << e.name;
    child->OnPropertiesChanged(grid.get());
    EXPECT_EQ(child->GetOperator1(), YMBRA_COMPARE_LESS_OR_EQUAL);
    EXPECT_TRUE(child->GetCompareText1() == u"abc");
    EXPECT_TRUE(child->GetCaseSensitive1());
    EXPECT_EQ(child->GetLogicOperator(), YMBRA_LOGIC_OR);
    EXPECT_EQ(child->GetOperator2(), YMBRA_COMPARE_GREATER);
    EXPECT_TRUE(child->GetCompareText2() == u"12.5");
    // Case Sensitive 2 was not typed into and stays false.
    EXPECT_FALSE(child->GetCaseSensitive2());
    // The indexed entries reach their own data value only.
    EXPECT_TRUE(child->GetObdiiValue1().GetName() == u"SAE.RPM");
    EXPECT_EQ(child->GetObdiiValue1().GetValueType(), 4);
    // Value 1 keeps SAE.RPM and type 4, "Value (Number)", while value 2 gets SAE.SPEED and type 3,
    // "Value (String)".
    EXPECT_TRUE(child->GetObdiiValue2().GetName() == u"SAE.SPEED");
    EXPECT_EQ(child->GetObdiiValue2().GetValueType(), 3);
    EXPECT_TRUE(parent.IsDirty());

    // Typing And after Or checks the one logic choice the first round did not reach.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Condition_LogicOperator2", "And"));
    child->OnPropertiesChanged(grid.get());
    EXPECT_EQ(child->GetLogicOperator(), YMBRA_LOGIC_AND);

    // Stored operators outside the table show "Equal", other logic operators "None".
    YmbraCondition odd;
    // Operators 0 and 7 and logic operator 9 lie outside their tables.
    odd.SetOperator1(0);
    odd.SetOperator2(7);
    odd.SetLogicOperator(9);
    grid_test::Grid g;
    odd.AddProperties(g.get());
    EXPECT_EQ(g->GetPropertyByName("Condition_Operator1")->GetValueAsString(), "Equal");
    EXPECT_EQ(g->GetPropertyByName("Condition_Operator2")->GetValueAsString(), "Equal");
    EXPECT_EQ(g->GetPropertyByName("Condition_LogicOperator2")->GetValueAsString(), "None");
}

// A test changed through the grid shows the other branch at the next redraw.
TEST(GridDataObjects, ConditionChangedInTheGridShowsTheOtherBranch) {
    // A condition holding a red and then a blue rectangle is drawn, its first operator is changed
    // through the grid, and it is drawn again.
    YmbraContainer root;
    YmbraCondition* condition = new YmbraCondition();
    root.AppendChild(condition);
    for (const PGColor& colour : {PGColor(255, 0, 0, 255), PGColor(0, 0, 255, 255)}) {
        YmbraRectangle* r = new YmbraRectangle();
        r->GetBrush().SetColor(colour);
        condition->AppendChild(r);
    }
    paint_test::Canvas canvas(100, 100);
    YmbraRenderInfo info(canvas.cr(), 100, 100);
    root.Render(&info);
    // Before the change, the pixel at (25, 15) matches the red of the first rectangle.
    EXPECT_EQ(canvas.Pixel(25, 15), 0xFFFF0000u);

    grid_test::Grid grid;
    condition->AddProperties(grid.get());
    // Operator 1 goes from its default Equal to Not Equal; nothing else about the condition
    // changes.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Condition_Operator1", "Not Equal"));
    condition->OnPropertiesChanged(grid.get());
    // The root must be marked dirty before the redraw is checked.
    ASSERT_TRUE(root.IsDirty());
    root.Render(&info);
    // After the change, the same pixel matches the blue of the second rectangle.
    EXPECT_EQ(canvas.Pixel(25, 15), 0xFF0000FFu);
}

// Checks the tracker's entries and state choices, reads back a current state that no item has,
// then the item's own entries and how its typed id is compared.
TEST(GridDataObjects, StateTrackerAndItemEntries) {
    YmbraStateTracker tracker;
    EXPECT_EQ(GridLines(tracker), With(kObjectLines, {
                                                         "[State Tracker]",
                                                         "StateTracker_DefaultState|Default State|",
                                                         "StateTracker_CurrentState|Current State|",
                                                     }));
    YmbraStateItem* pressed = new YmbraStateItem();
    pressed->SetStateId(u"Depressed");
    tracker.AppendChild(pressed);

    grid_test::Grid grid;
    tracker.AddProperties(grid.get());
    // The tracker has one item, "Depressed", and "NotDepressed" is offered as well, in both
    // entries.
    EXPECT_EQ(Choices(grid.get(), "StateTracker_DefaultState"), (Lines{"Depressed", "NotDepressed"}));
    EXPECT_EQ(Choices(grid.get(), "StateTracker_CurrentState"), (Lines{"Depressed", "NotDepressed"}));
    // The current state is taken as typed, even one that no item has.
    EXPECT_TRUE(grid_test::Type(grid.get(), "StateTracker_DefaultState", "Depressed"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "StateTracker_CurrentState", "Half way"));
    tracker.OnPropertiesChanged(grid.get());
    EXPECT_TRUE(tracker.GetDefaultState() == u"Depressed");
    EXPECT_TRUE(tracker.GetCurrentState() == u"Half way");
    // No item has the id "Half way", so there is no current item.
    EXPECT_EQ(tracker.FindCurrentItem(), nullptr);
    EXPECT_TRUE(tracker.IsDirty());

    // The item: the container's entries, then its own category; a typed id selects it.
    const Lines itemLines = GridLines(*pressed);
    // 16 lines: the object entries first, "[Container]" at index 4, then "[State Item]" and its
    // one entry at 14 and 15.
    ASSERT_EQ(itemLines.size(), 16u);
    EXPECT_EQ(itemLines[4], "[Container]");
    EXPECT_EQ(itemLines[14], "[State Item]");
    EXPECT_EQ(itemLines[15], "StateItem_StateId|State Id|Depressed");
    grid_test::Grid itemGrid;
    pressed->AddProperties(itemGrid.get());
    EXPECT_EQ(Choices(itemGrid.get(), "StateItem_StateId"), (Lines{"Depressed", "NotDepressed"}));
    EXPECT_TRUE(grid_test::Type(itemGrid.get(), "StateItem_StateId", "Half way"));
    // A container entry is typed in the same round, so the container part and the item part are
    // read back together.
    EXPECT_TRUE(grid_test::Type(itemGrid.get(), "Container_OffsetX", "2"));
    pressed->OnPropertiesChanged(itemGrid.get());
    EXPECT_TRUE(pressed->GetStateId() == u"Half way");
    // The item's id now equals the tracker's current state "Half way", so FindCurrentItem returns
    // this item.
    EXPECT_EQ(tracker.FindCurrentItem(), pressed);
    EXPECT_TRUE(pressed->IsVisible(false));

    // A text that differs from a choice in letter case only stays as typed (state ids are compared
    // exactly when drawing); the choice itself is picked by its exact text, and again is no change.
    EXPECT_TRUE(grid_test::Type(itemGrid.get(), "StateItem_StateId", "notdepressed"));
    pressed->OnPropertiesChanged(itemGrid.get());
    EXPECT_TRUE(pressed->GetStateId() == u"notdepressed");
    EXPECT_TRUE(grid_test::Type(itemGrid.get(), "StateItem_StateId", "NotDepressed"));
    // Typing the same text again is expected to report false, because the value does not change.
    EXPECT_FALSE(grid_test::Type(itemGrid.get(), "StateItem_StateId", "NotDepressed"));
    pressed->OnPropertiesChanged(itemGrid.get());
    EXPECT_TRUE(pressed->GetStateId() == u"NotDepressed");
    // The trailing space makes a different id, so the first typing changes the value and the
    // repeat does not.
    EXPECT_TRUE(grid_test::Type(itemGrid.get(), "StateItem_StateId", "NotDepressed "));
    EXPECT_FALSE(grid_test::Type(itemGrid.get(), "StateItem_StateId", "NotDepressed "));
}

// Checks the needle's entries, then types into the needle, point and data-value entries and reads
// them back, then switches both choices back.
TEST(GridDataObjects, NeedleEntriesAndReadBack) {
    YmbraNeedle needle;
    // A point entry appears as three lines: the combined "x; y" value, then its X and Y children.
    auto point = [](const std::string& name, const std::string& label, const char* x, const char* y) {
        return Lines{name + "|" + label + "|" + x + "; " + y, name + ".X|X|" + x, name + ".Y|Y|" + y};
    };
    Lines expected = With(kObjectLines, {"[Needle]", "Needle_Type|Type|Circular", "Needle_RangeStart|Range Start|0",
                                         "Needle_RangeEnd|Range End|100", "[Circular Needle]"});
    for (const Lines& part :
         {point("Needle_CircularCenterPoint", "Center Point", "50", "50"), Lines{"Needle_CircularSweep|Sweep|270"},
          Lines{"[Linear Needle]", "Needle_LinearType|Type|Offset"},
          point("Needle_LinearStartPoint", "Start Point", "20", "40"),
          point("Needle_LinearEndPoint", "End Point", "80", "40"),
          point("Needle_LinearClipPoint", "Clip Point", "50", "40"),
          Lines{"[OBD-II Value]", "Obdii_Pid|PID|SAE.RPM", "Obdii_ValueType|Value Type|Value (Number)",
                "Obdii_UnitSystem|Unit System|Metric", "Obdii_DisableDataSmoothing|Disable Data Smoothing|False"}})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(GridLines(needle), expected);

    YmbraContainer parent;
    YmbraNeedle* child = new YmbraNeedle();
    parent.AppendChild(child);
    {
        // The child is drawn once before its grid is built, as in the condition test.
        paint_test::Canvas canvas(4, 4);
        YmbraRenderInfo info(canvas.cr(), 4, 4);
        parent.Render(&info);
    }
    grid_test::Grid grid;
    child->AddProperties(grid.get());
    struct Edit {
        const char* name;
        const char* text;
    } edits[] = {
        {"Needle_Type", "Linear"},          {"Needle_RangeStart", "100"},         {"Needle_RangeEnd", "-20"},
        {"Needle_CircularCenterPoint.X", "1"}, {"Needle_CircularSweep", "-90"},   {"Needle_LinearType", "Clip"},
        {"Needle_LinearStartPoint", "0; 1"}, {"Needle_LinearEndPoint.Y", "2"},    {"Needle_LinearClipPoint", "3; 4"},
        {"Obdii_Pid", "SAE.SPEED"},
    };
    for (const Edit& e : edits) EXPECT_TRUE(grid_test::Type(grid.get(), e.name, e.text)) << e.name;
    child->OnPropertiesChanged(grid.get());
    EXPECT_EQ(child->GetNeedleType(), YMBRA_NEEDLE_LINEAR);
    EXPECT_EQ(child->GetRangeStart(), 100);
    EXPECT_EQ(child->GetRangeEnd(), -20);
    // Only .X of the center point was typed.
    EXPECT_EQ(child->GetCenterPoint().x, 1);
    EXPECT_EQ(child->GetSweep(), -90);
    EXPECT_EQ(child->GetLinearType(), YMBRA_NEEDLE_LINEAR_CLIP);
    EXPECT_EQ(child->GetLinearStartPoint().y, 1);
    // Only .Y of the linear end point was typed, so its x keeps the default 80.
    EXPECT_EQ(child->GetLinearEndPoint().x, 80);
    EXPECT_EQ(child->GetLinearEndPoint().y, 2);
    EXPECT_EQ(child->GetLinearClipPoint().x, 3);
    EXPECT_TRUE(child->GetDataValue().GetName() == u"SAE.SPEED");
    EXPECT_TRUE(parent.IsDirty());

    // Back to circular and offset.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Needle_Type", "Circular"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Needle_LinearType", "Offset"));
    child->OnPropertiesChanged(grid.get());
    EXPECT_EQ(child->GetNeedleType(), YMBRA_NEEDLE_CIRCULAR);
    EXPECT_EQ(child->GetLinearType(), YMBRA_NEEDLE_LINEAR_OFFSET);
}
