// Showing needles, conditions, state trackers, lines, arcs, wedges, polygons, curves, paths, pictures,
// texts and tick marks in the property grid and reading the untouched entries back changes nothing
// that the dashboard file would store.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

#include "base/xmlwrite.h"
#include "quorvi/grid_lines_test_util.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/yarc.h"
#include "quorvi/yboard.h"
#include "quorvi/ycondition.h"
#include "quorvi/ycurve.h"
#include "quorvi/yline.h"
#include "quorvi/ylists_test_util.h"
#include "quorvi/yneedle.h"
#include "quorvi/ypath.h"
#include "quorvi/ypicture.h"
#include "quorvi/ypolygon.h"
#include "quorvi/ystatetracker.h"
#include "quorvi/ytext.h"
#include "quorvi/ytickmarks.h"
#include "quorvi/ywedge.h"
#include "quorvi/yxmlfile.h"

using grid_test::DocumentText;
using grid_test::ReadBackUntouched;
using grid_test::TypeInto;
using list_test::List;
using list_test::Points;

// Builds a board holding one of each listed object, set to values the grid shows differently or
// does not offer, and requires that reading back every untouched entry leaves the written document
// identical.
TEST(GridUntouched, ObjectsBoundToDataAndEveryOtherShapeKeepTheFile) {
    Ymbraboard board;
    YmbraObject* layer = board.GetFirstChild();

    // The needle is first changed through the grid, so the file holds typed values such as the
    // clip point and the English unit system.
    YmbraNeedle* needle = new YmbraNeedle;
    layer->AppendChild(needle);
    TypeInto(*needle, {{"Needle_Type", "Linear"},
                       {"Needle_LinearType", "Clip"},
                       {"Needle_RangeStart", "0.1"},
                       {"Needle_LinearClipPoint", "33.333333; 1"},
                       {"Obdii_UnitSystem", "English"}});
    // A name that differs from an offered one in letter case only is kept as it is.
    needle->GetDataValue().SetName(u"quorvi.time.sec");

    // The condition fields are set directly; data value 2 gets a lower-case name, the user text
    // type and smoothing turned off.
    YmbraCondition* condition = new YmbraCondition;
    condition->SetLogicOperator(YMBRA_LOGIC_AND);
    condition->SetOperator2(YMBRA_COMPARE_LESS);
    condition->SetCompareText2(u"Depressed");
    condition->SetCaseSensitive1(true);
    condition->GetObdiiValue2().SetName(u"depressed");
    condition->GetObdiiValue2().SetValueType(YMBRA_VALUE_USER_TEXT);
    condition->GetObdiiValue2().SetSmoothingDisabled(true);
    layer->AppendChild(condition);

    YmbraStateTracker* tracker = new YmbraStateTracker;
    tracker->SetDefaultState(u"notdepressed");
    // The item has an empty state id.
    YmbraStateItem* item = new YmbraStateItem;
    item->SetStateId(u"");
    tracker->AppendChild(item);
    layer->AppendChild(tracker);

    // Values with many digits, very small or very large values, and a negative fractional sweep;
    // each must be written the same before and after the read-back.
    YmbraLine* line = new YmbraLine;
    line->SetWidths(List({0.1234567, 3, 1e-7}));
    line->SetDashes(List({2}), List({0.5, 1}));
    layer->AppendChild(line);
    YmbraArc* arc = new YmbraArc;
    arc->SetSweep(-45.125);
    layer->AppendChild(arc);
    YmbraWedge* wedge = new YmbraWedge;
    wedge->SetRadii(0.000001, 1234567.5);
    layer->AppendChild(wedge);
    YmbraPolygon* polygon = new YmbraPolygon;
    polygon->SetPoints(Points({{1.0000001, 2}, {3, 4}}));
    layer->AppendChild(polygon);
    YmbraCurve* curve = new YmbraCurve;
    curve->SetPoints(PGPoint(1, 2), PGPoint(3, 4), PGPoint(5, 6), PGPoint(7, 8.5));
    layer->AppendChild(curve);

    // Items holding fewer points than their kinds use, as a file may give them.
    YmbraPathStructArray items;
    // Kind 9 is none of the named path kinds, and the file must still hold it as "<path_type>9<".
    items.Add(YmbraPathStruct(YMBRA_PATH_MOVE, Points({{1, 2}})));
    items.Add(YmbraPathStruct(YMBRA_PATH_ARC, Points({{4, 5}, {30, 0}})));
    items.Add(YmbraPathStruct(YMBRA_PATH_CURVE, Points({})));
    items.Add(YmbraPathStruct(9, Points({{1, 1}})));
    YmbraPath* path = new YmbraPath;
    path->SetItems(items);
    layer->AppendChild(path);

    YmbraPicture* picture = new YmbraPicture;
    PGImage image;
    image.Create(2, 2, PGIMAGE_LAYOUT_ARGB);
    // The 2 x 2 ARGB image is filled byte for byte from the 16-byte table.
    const uint8_t argb[16] = {128, 200, 100, 50, 1, 255, 255, 255, 0, 0, 0, 0, 255, 10, 20, 30};
    for (int i = 0; i < 16; i++) image.GetData()[i] = argb[i];
    picture->SetImage(image);
    picture->SetOpacity(300);
    picture->SetFilter(YMBRA_PICTURE_FILTER_NEAREST);
    // The picture and the texts go to the board's second child, reached as the next sibling of the
    // first layer.
    layer->GetNextSibling()->AppendChild(picture);

    YmbraText* text = new YmbraText;
    // A real line feed sits beside literal backslash sequences and a percent sign; the grid turns
    // typed backslash sequences into control characters, so an untouched read-back must change
    // neither kind.
    text->SetText(u"Line 1\nLine 2 100% C:\\new\\tab");
    text->SetJustification(YMBRA_JUSTIFY_RIGHT, YMBRA_JUSTIFY_BOTTOM);
    text->SetUseObdiiValue(true);
    text->GetFont().SetFaceName(u"Not Installed Anywhere");
    text->GetFont().SetBold(true);
    text->GetFont().SetSizes(3.5, 0);
    layer->GetNextSibling()->AppendChild(text);
    // An empty face name, which the face entry shows with no value, and "lcd", which differs from
    // the LCD choice in letter case only.
    YmbraText* faceless = new YmbraText;
    faceless->GetFont().SetFaceName(u"");
    layer->GetNextSibling()->AppendChild(faceless);
    YmbraText* lowerCase = new YmbraText;
    lowerCase->GetFont().SetFaceName(u"lcd");
    layer->GetNextSibling()->AppendChild(lowerCase);

    YmbraTickMarks* ticks = new YmbraTickMarks;
    PArrayUint32 skip;
    // 4294967295 is the largest uint32_t value.
    skip.Add(4294967295u);
    skip.Add(0);
    ticks->SetSkipTickList(skip);
    ticks->SetTickType(YMBRA_TICKS_STRAIGHT);
    ticks->SetStraight(YMBRA_TICKS_SECOND_SIDE, PGPoint(1, 2), PGPoint(3, 4), 5.5, -6);
    layer->GetNextSibling()->AppendChild(ticks);

    // The document text is captured once before the grid is involved.
    const std::string before = DocumentText(board);
    // Each fragment must be present, so the final equality really covers these elements and does
    // not pass merely because they are never written.
    for (const char* part : {"<linear_clip_point>", "<pid>quorvi.time.sec<", "<condition_obdii_value2>",
                             "<default_state>notdepressed<", "<picture_image", "<face_name>Not Installed Anywhere<", "<face_name>lcd<",
                             "<skip_tick_list>", "<path_type>9<"})
        EXPECT_NE(std::string::npos, before.find(part)) << part;
    // Every object is shown in the grid and read back without any typing; the text written
    // afterwards is compared with the first.
    ReadBackUntouched(&board);
    EXPECT_EQ(before, DocumentText(board));
}
