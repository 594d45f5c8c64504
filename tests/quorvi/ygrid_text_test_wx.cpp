// The property-grid entries of texts and tick marks: the entries of new objects, the face-name
// choices, typed changes read back into the fields, and clock read-outs refreshed by a change.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/fontenum.h>

#include "pgraphics/fontcache.h"
#include "quorvi/grid_lines_test_util.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/yboard.h"
#include "quorvi/ylayer.h"
#include "quorvi/ymbraproperties.h"
#include "quorvi/ytext.h"
#include "quorvi/ytickmarks.h"
#include "quorvi/yvalue_test_util.h"

using grid_test::Join;
using grid_test::OwnLines;
using grid_test::PointLines;

namespace {

using Lines = std::vector<std::string>;

// Collects the labels of the Font_FaceName entry's choices, in the order the grid holds them and
// as UTF-8, so the test can count names, check the order and read the last one offered.
Lines FaceChoices(wxPropertyGrid* grid) {
    Lines out;
    // GetPropertyByName gives a null pointer for a name the grid lacks, so this needs a grid
    // already filled by a text's AddProperties.
    const wxPGChoices& choices = grid->GetPropertyByName("Font_FaceName")->GetChoices();
    for (unsigned i = 0; i < choices.GetCount(); ++i) out.push_back(choices.GetLabel(i).utf8_string());
    return out;
}

}  // namespace

// Checks the default entries of a new text as "name|label|value" lines, with category headings in
// brackets, and then how stored justification codes that match no choice are shown.
TEST(GridText, EntriesOfANewText) {
    YmbraText text;
    // The expected list ends at the Pen and Brush headings; the entries under them are read from a
    // real grid further down, where Pen_Style and Brush_Color are checked.
    EXPECT_EQ(OwnLines(text), Join({{"[Text]"},
                                    PointLines("Text_Position", "Position", "30", "30"),
                                    {"Text_HorzJustification|Horz Justify|Center",
                                     "Text_VertJustification|Vert Justify|Center",
                                     "Text_FormatString|Format String|Text String",
                                     "Text_RotationAngle|Rotation Angle|0", "Text_UseObdiiValue|Use OBD-II Value|False",
                                     "[OBD-II Value]", "Obdii_Pid|PID|SAE.RPM",
                                     "Obdii_ValueType|Value Type|Value (Number)", "Obdii_UnitSystem|Unit System|Metric",
                                     "Obdii_DisableDataSmoothing|Disable Data Smoothing|False", "[Font]",
                                     "Font_FaceName|Face Name|Arial", "Font_Bold|Bold|False", "Font_Italic|Italic|False",
                                     "Font_Height|Height|2", "Font_Width|Width|2",
                                     "Font_LayoutMethod|Layout Method|Character Size", "[Pen]", "[Brush]"}}));

    // Codes outside the choices show "Center" (a horizontal 0 comes from a file without the
    // element); the pen starts transparent and the fill black.
    text.SetJustification(0, 9);
    // A fresh grid is filled after SetJustification, so both justification entries are built from
    // the stored codes 0 and 9, neither of which is a listed choice.
    grid_test::Grid grid;
    text.AddProperties(grid.get());
    EXPECT_EQ(grid->GetPropertyByName("Text_HorzJustification")->GetValueAsString(), "Center");
    EXPECT_EQ(grid->GetPropertyByName("Text_VertJustification")->GetValueAsString(), "Center");
    EXPECT_EQ(grid->GetPropertyByName("Pen_Style")->GetValueAsString(), "Transparent");
    EXPECT_EQ(grid->GetPropertyByName("Brush_Color")->GetValueAsString(), "(0,0,0)");
}

// The faces: installed and embedded, sorted, each once; a face that is neither is offered as well
// and stays offered; an empty face name selects nothing and stays empty.
TEST(GridText, FaceNameChoices) {
    YmbraText text;
    // The face is set before AddProperties, and the face list captured next is the one this grid
    // built.
    text.GetFont().SetFaceName(u"Bitstream Vera Sans");
    grid_test::Grid grid;
    text.AddProperties(grid.get());
    const Lines faces = FaceChoices(grid.get());
    EXPECT_EQ(grid->GetPropertyByName("Font_FaceName")->GetValueAsString(), "Bitstream Vera Sans");
    // Each embedded face must appear exactly once; a count of 1 rules out both a missing entry and
    // a doubled one.
    PArrayString embedded;
    ListEmbeddedFonts(embedded);
    for (uint32_t i = 0; i < embedded.GetCount(); ++i) {
        const std::string name = ToWxString(embedded[i]).utf8_string();
        EXPECT_EQ(std::count(faces.begin(), faces.end(), name), 1) << name;
    }
    // Every installed face too: the test machine has faces that are not embedded (DejaVu, Liberation).
    const wxArrayString installed = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false);
    size_t notEmbedded = 0;
    for (const wxString& face : installed) {
        EXPECT_EQ(std::count(faces.begin(), faces.end(), face.utf8_string()), 1) << face.utf8_string();
        // Counts the installed faces that Find does not report in the embedded list, that is, the
        // names that come only from the system.
        if (!embedded.Find(ToPString(face))) ++notEmbedded;
    }
    // At least one installed-only face is required; otherwise the loop above would pass just by
    // checking embedded names again.
    EXPECT_GT(notEmbedded, 0u);
    // Sorted as far as the list was built (offered names stand after it).
    const auto arial = std::find(faces.begin(), faces.end(), "Arial");
    // std::is_sorted compares std::string byte by byte, so upper-case names must come before
    // lower-case ones, e.g. "Zed" before "arial".
    EXPECT_TRUE(std::is_sorted(faces.begin(), arial)) << faces.size();
    // adjacent_find returns its end argument when no two neighbours are equal, and in a sorted
    // range that means no name repeats.
    EXPECT_EQ(std::adjacent_find(faces.begin(), arial), arial);

    // This face is neither installed nor embedded; it is set on the same text and shown in a new
    // grid.
    text.GetFont().SetFaceName(u"No Such Face 7");
    grid_test::Grid unknown;
    text.AddProperties(unknown.get());
    EXPECT_EQ(unknown->GetPropertyByName("Font_FaceName")->GetValueAsString(), "No Such Face 7");
    EXPECT_EQ(FaceChoices(unknown.get()).back(), "No Such Face 7");
    // A second text with its default face, shown in its own new grid, must still offer the unknown
    // name, and only once, so an offered name outlives the grid that added it.
    YmbraText other;
    grid_test::Grid later;
    other.AddProperties(later.get());
    const Lines offered = FaceChoices(later.get());
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "No Such Face 7"), 1);

    // Reading back without touching the face entry keeps the face; picking one sets it.
    text.OnPropertiesChanged(unknown.get());
    EXPECT_TRUE(text.GetFont().GetFaceName() == u"No Such Face 7");
    // Type is expected to report true because the value changes, and the next read-back must then
    // take LCD.
    EXPECT_TRUE(grid_test::Type(unknown.get(), "Font_FaceName", "LCD"));
    text.OnPropertiesChanged(unknown.get());
    EXPECT_TRUE(text.GetFont().GetFaceName() == u"LCD");

    text.GetFont().SetFaceName(u"");
    grid_test::Grid empty;
    text.AddProperties(empty.get());
    // An empty face name leaves the entry with no value at all instead of selecting one of the
    // choices.
    EXPECT_TRUE(empty->GetPropertyByName("Font_FaceName")->IsValueUnspecified());
    // Another entry is changed so the read-back has work to do; Bold must be applied while the
    // face stays empty.
    EXPECT_TRUE(grid_test::Type(empty.get(), "Font_Bold", "True"));
    text.OnPropertiesChanged(empty.get());
    EXPECT_TRUE(text.GetFont().GetFaceName().IsEmpty());
    EXPECT_TRUE(text.GetFont().GetBold());
}

// Types a new value into most text entries and applies them in one read-back, then checks the
// remaining choices and that the unescaped format string survives a second round.
TEST(GridText, TypedChangesReadBack) {
    // The text is appended to a layer so that the last check can see the read-back mark the parent
    // dirty.
    YmbraLayer parent;
    YmbraText* text = new YmbraText();
    parent.AppendChild(text);
    grid_test::Grid grid;
    text->AddProperties(grid.get());
    struct Edit {
        const char* name;
        const char* text;
    } edits[] = {
        {"Text_Position", "1; 2"},
        {"Text_HorzJustification", "Right"},
        {"Text_VertJustification", "Top"},
        {"Text_FormatString", "Speed\\n%.1f\\tkm/h"},
        {"Text_RotationAngle", "-30"},
        {"Text_UseObdiiValue", "True"},
        {"Obdii_ValueType", "User-Defined Value (Number)"},
        {"Font_Italic", "True"},
        {"Font_Height", "5"},
        {"Font_Width", "0"},
        {"Font_LayoutMethod", "Rectangle Size"},
        {"Brush_Color", "(255,0,0)"},
    };
    // Position takes the form "x; y", the same form the point entries show; each typed change is
    // expected to report true.
    for (const Edit& e : edits) EXPECT_TRUE(grid_test::Type(grid.get(), e.name, e.text)) << e.name;
    // A single read-back applies every typed entry at once, and each getter below checks one
    // field.
    text->OnPropertiesChanged(grid.get());
    EXPECT_EQ(text->GetPosition().x, 1);
    EXPECT_EQ(text->GetPosition().y, 2);
    EXPECT_EQ(text->GetHorzJustification(), YMBRA_JUSTIFY_RIGHT);
    EXPECT_EQ(text->GetVertJustification(), YMBRA_JUSTIFY_TOP);
    // Typed backslash sequences become a line feed and a tab.
    EXPECT_TRUE(text->GetText() == u"Speed\n%.1f\tkm/h");
    EXPECT_EQ(text->GetRotationAngle(), -30);
    EXPECT_TRUE(text->GetUseObdiiValue());
    EXPECT_EQ(text->GetObdiiValue()->GetValueType(), YMBRA_VALUE_USER_NUMBER);
    EXPECT_TRUE(text->GetFont().GetItalic());
    // Bold was not typed into and keeps its default.
    EXPECT_FALSE(text->GetFont().GetBold());
    EXPECT_EQ(text->GetFont().GetHeight(), 5);
    // A width of 0 is taken as typed.
    EXPECT_EQ(text->GetFont().GetWidth(), 0);
    EXPECT_EQ(text->GetFont().GetFitMode(), PGFONT_LAYOUT_RECTANGLE_SIZE);
    EXPECT_EQ(text->GetBrush().GetColor().red, 255);
    EXPECT_TRUE(parent.IsDirty());

    // The other choices: Left, Bottom, Character Size; the line feed shows as it is stored.
    grid_test::Grid again;
    // The new grid is built from the stored text, which now holds a real line feed and a real tab.
    text->AddProperties(again.get());
    EXPECT_EQ(again->GetPropertyByName("Text_FormatString")->GetValue().GetString(), "Speed\n%.1f\tkm/h");
    EXPECT_TRUE(grid_test::Type(again.get(), "Text_HorzJustification", "Left"));
    EXPECT_TRUE(grid_test::Type(again.get(), "Text_VertJustification", "Bottom"));
    EXPECT_TRUE(grid_test::Type(again.get(), "Font_LayoutMethod", "Character Size"));
    text->OnPropertiesChanged(again.get());
    EXPECT_EQ(text->GetHorzJustification(), YMBRA_JUSTIFY_LEFT);
    EXPECT_EQ(text->GetVertJustification(), YMBRA_JUSTIFY_BOTTOM);
    EXPECT_EQ(text->GetFont().GetFitMode(), PGFONT_LAYOUT_CHARACTER_SIZE);
    // The format entry of this grid was not typed into, so the read-back must leave the stored
    // control characters exactly as they are.
    EXPECT_TRUE(text->GetText() == u"Speed\n%.1f\tkm/h");
}

// A clock variable chosen in the grid shows the time at once, inside a dashboard or on its own.
TEST(GridText, ClockReadOutRefreshesOnChange) {
    // The clock is set to 13:05:07, and the read-outs below must show exactly "13:05:07".
    value_test::ManualClocks clocks;
    value_test::ManualClocks::SetTimeOfDay(13, 5, 7);
    Ymbraboard board;
    YmbraText* inBoard = new YmbraText();
    board.GetFirstChild()->AppendChild(inBoard);
    YmbraText alone;
    // The same steps run once for a text inside the board and once for a text with no parent.
    for (YmbraText* text : {inBoard, &alone}) {
        grid_test::Grid grid;
        text->AddProperties(grid.get());
        EXPECT_TRUE(grid_test::Type(grid.get(), "Text_UseObdiiValue", "True"));
        EXPECT_TRUE(grid_test::Type(grid.get(), "Obdii_Pid", "QUORVI.TIME.CLOCK24"));
        // The string value type makes GetText return the formatted clock read-out.
        EXPECT_TRUE(grid_test::Type(grid.get(), "Obdii_ValueType", "Value (String)"));
        text->OnPropertiesChanged(grid.get());
        // The read-out is checked right after the read-back, with no render in between.
        EXPECT_TRUE(text->GetObdiiValue()->GetText() == u"13:05:07");
    }
    // A name the host answers is not asked for here.
    value_test::Host host;
    host.Install(board);
    grid_test::Grid grid;
    inBoard->AddProperties(grid.get());
    EXPECT_TRUE(grid_test::Type(grid.get(), "Obdii_Pid", "SAE.GEAR"));
    inBoard->OnPropertiesChanged(grid.get());
    // The host's lastSlot must still be 0 after this read-back, and the read-out keeps the clock
    // text from above.
    EXPECT_EQ(host.lastSlot, 0);
    EXPECT_TRUE(inBoard->GetObdiiValue()->GetText() == u"13:05:07");
}

// Checks the default tick-mark entries, then how stored type and direction codes that match no
// choice are shown.
TEST(GridTickMarks, EntriesOfNewTickMarks) {
    YmbraTickMarks ticks;
    EXPECT_EQ(OwnLines(ticks),
              Join({{"[Tick Marks]", "TickMarks_Type|Type|Circular", "TickMarks_TickCount|Tick Count|21",
                     "TickMarks_SkipTickList|Skip Tick List|", "TickMarks_ShowTickLabels|Show Tick Labels|True",
                     "TickMarks_LabelStartRange|Label Start Range|0", "TickMarks_LabelEndRange|Label End Range|100",
                     "TickMarks_LabelStartRotation|Label Start Rotation|0",
                     "TickMarks_LabelEndRotation|Label End Rotation|0", "[Circular Ticks]",
                     "TickMarks_Circular_Direction|Direction|Inside"},
                    PointLines("TickMarks_Circular_CenterPoint", "Center Point", "40", "40"),
                    {"TickMarks_Circular_HorizontalRadius|Horizontal Radius|20",
                     "TickMarks_Circular_VerticalRadius|Vertical Radius|20", "TickMarks_Circular_Angle|Angle|135",
                     "TickMarks_Circular_Sweep|Sweep|270", "TickMarks_Circular_Length|Length|20",
                     "TickMarks_Circular_LabelPosition|Label Position|30", "[Straight Ticks]",
                     "TickMarks_Straight_Direction|Direction|First Side"},
                    PointLines("TickMarks_Straight_StartPoint", "Start Point", "20", "40"),
                    PointLines("TickMarks_Straight_EndPoint", "End Point", "80", "40"),
                    {"TickMarks_Straight_Length|Length|5", "TickMarks_Straight_LabelPosition|Label Position|7"}}));

    // Stored codes outside the choices show the first choice.
    ticks.SetTickType(0);
    // Tick type 0, circular direction 0 and straight direction 3 are the codes under test; the
    // other arguments repeat the defaults listed above.
    ticks.SetCircular(0, PGPoint(40, 40), 20, 20, 135, 270, 20, 30);
    ticks.SetStraight(3, PGPoint(20, 40), PGPoint(80, 40), 5, 7);
    grid_test::Grid grid;
    ticks.AddProperties(grid.get());
    EXPECT_EQ(grid->GetPropertyByName("TickMarks_Type")->GetValueAsString(), "Circular");
    EXPECT_EQ(grid->GetPropertyByName("TickMarks_Circular_Direction")->GetValueAsString(), "Inside");
    EXPECT_EQ(grid->GetPropertyByName("TickMarks_Straight_Direction")->GetValueAsString(), "First Side");
}

// Types into every tick-mark entry, some point entries as a whole and some by one coordinate,
// reads back once, then switches the choices back and clears the skip list.
TEST(GridTickMarks, TypedChangesReadBack) {
    YmbraLayer parent;
    YmbraTickMarks* ticks = new YmbraTickMarks();
    parent.AppendChild(ticks);
    grid_test::Grid grid;
    ticks->AddProperties(grid.get());
    struct Edit {
        const char* name;
        const char* text;
    } edits[] = {
        {"TickMarks_Type", "Straight"},
        {"TickMarks_TickCount", "-3"},
        {"TickMarks_SkipTickList", "0, 20 x7"},
        {"TickMarks_ShowTickLabels", "False"},
        {"TickMarks_LabelStartRange", "10"},
        {"TickMarks_LabelEndRange", "-10"},
        {"TickMarks_LabelStartRotation", "-90"},
        {"TickMarks_LabelEndRotation", "90"},
        {"TickMarks_Circular_Direction", "Outside"},
        {"TickMarks_Circular_CenterPoint.X", "1"},
        {"TickMarks_Circular_HorizontalRadius", "2"},
        {"TickMarks_Circular_VerticalRadius", "3"},
        {"TickMarks_Circular_Angle", "4"},
        {"TickMarks_Circular_Sweep", "5"},
        {"TickMarks_Circular_Length", "6"},
        {"TickMarks_Circular_LabelPosition", "7"},
        {"TickMarks_Straight_Direction", "Second Side"},
        {"TickMarks_Straight_StartPoint", "8; 9"},
        {"TickMarks_Straight_EndPoint.Y", "10"},
        {"TickMarks_Straight_Length", "11"},
        {"TickMarks_Straight_LabelPosition", "12"},
    };
    // A point entry takes either "x; y" as a whole or a single coordinate through its .X or .Y
    // child.
    for (const Edit& e : edits) EXPECT_TRUE(grid_test::Type(grid.get(), e.name, e.text)) << e.name;
    ticks->OnPropertiesChanged(grid.get());
    EXPECT_EQ(ticks->GetTickType(), YMBRA_TICKS_STRAIGHT);
    EXPECT_EQ(ticks->GetTickCount(), -3);  // taken as typed; it then draws nothing
    // "0, 20 x7" must give three entries, the second 20 and the third 0, so the non-numeric "x7"
    // still yields an entry.
    ASSERT_EQ(ticks->GetSkipTickList().GetCount(), 3u);
    EXPECT_EQ(ticks->GetSkipTickList()[1], 20u);
    EXPECT_EQ(ticks->GetSkipTickList()[2], 0u);
    EXPECT_FALSE(ticks->GetShowTickLabels());
    EXPECT_EQ(ticks->GetLabelStartRange(), 10);
    EXPECT_EQ(ticks->GetLabelEndRange(), -10);
    EXPECT_EQ(ticks->GetLabelStartRotation(), -90);
    EXPECT_EQ(ticks->GetLabelEndRotation(), 90);
    EXPECT_EQ(ticks->GetCircularDirection(), YMBRA_TICKS_OUTSIDE);
    // Only .X of the center point was typed.
    EXPECT_EQ(ticks->GetCircularCenterPoint().x, 1);
    EXPECT_EQ(ticks->GetCircularHorizontalRadius(), 2);
    EXPECT_EQ(ticks->GetCircularVerticalRadius(), 3);
    EXPECT_EQ(ticks->GetCircularAngle(), 4);
    EXPECT_EQ(ticks->GetCircularSweep(), 5);
    EXPECT_EQ(ticks->GetCircularLength(), 6);
    EXPECT_EQ(ticks->GetCircularLabelPosition(), 7);
    EXPECT_EQ(ticks->GetStraightDirection(), YMBRA_TICKS_SECOND_SIDE);
    EXPECT_EQ(ticks->GetStraightStartPoint().x, 8);
    // Only .Y of the end point was typed, so its x keeps the default 80.
    EXPECT_EQ(ticks->GetStraightEndPoint().x, 80);
    EXPECT_EQ(ticks->GetStraightEndPoint().y, 10);
    EXPECT_EQ(ticks->GetStraightLength(), 11);
    EXPECT_EQ(ticks->GetStraightLabelPosition(), 12);
    // The read-back must mark the owning layer dirty.
    EXPECT_TRUE(parent.IsDirty());

    EXPECT_TRUE(grid_test::Type(grid.get(), "TickMarks_Type", "Circular"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "TickMarks_Circular_Direction", "Inside"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "TickMarks_Straight_Direction", "First Side"));
    // An empty skip list text is typed, and the read-back must leave a list with no entries.
    EXPECT_TRUE(grid_test::Type(grid.get(), "TickMarks_SkipTickList", ""));
    ticks->OnPropertiesChanged(grid.get());
    EXPECT_EQ(ticks->GetTickType(), YMBRA_TICKS_CIRCULAR);
    EXPECT_EQ(ticks->GetCircularDirection(), YMBRA_TICKS_INSIDE);
    EXPECT_EQ(ticks->GetStraightDirection(), YMBRA_TICKS_FIRST_SIDE);
    EXPECT_EQ(ticks->GetSkipTickList().GetCount(), 0u);
}
