#include "quorvi/ymbraproperties.h"

#include <gtest/gtest.h>
#include <wx/any.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <cmath>

#include "app/event_pump.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/ylists_test_util.h"

using list_test::Item;
using list_test::Items;
using list_test::Points;

namespace {

double NextUp(double v) { return std::nextafter(v, INFINITY); }

std::string Str(const wxString& s) { return s.utf8_string(); }

YmbraColorStopArray Stops(std::initializer_list<YmbraColorStop> stops) {
    YmbraColorStopArray list;
    for (const YmbraColorStop& stop : stops) list.Add(stop);
    return list;
}

template <class T>
wxVariant Var(const T& value) {
    wxVariant v;
    v << value;
    return v;
}

// What a typed text does to a property: "unchanged" when the parser reports no change, else the
// text of the parsed value as the property shows it once it holds it.
std::string TypeInto(wxPGProperty* property, const char* text) {
    wxVariant parsed;
    if (!property->StringToValue(parsed, wxString::FromUTF8(text), 0)) return "unchanged";
    property->SetValue(parsed);
    return Str(property->GetValueAsString());
}

}  // namespace

TEST(GridValues, DoubleToStringFormatsAndTrims) {
    struct Case {
        double value;
        int precision;
        bool trim;
        const char* text;
    } cases[] = {
        {40, -1, true, "40"},
        {12.5, -1, true, "12.5"},
        {12.5, -1, false, "12.500000"},
        {100, -1, true, "100"},
        {2.5, 3, true, "2.5"},
        {0.0000001, -1, true, "0"},
        {-0.0000001, -1, true, "-0"},
        {2.25, 0, true, "2"},
        {1.23456, 3, true, "1.235"},
        {0.1234567, -1, true, "0.123457"},
    };
    for (const Case& c : cases) {
        wxString text;
        EXPECT_EQ(Str(DoubleToString(text, c.value, c.precision, c.trim)), c.text) << c.value << " " << c.precision;
    }

    // The template is built once and then used as it is, whatever precision is asked for.
    wxString format, text;
    DoubleToString(text, 1.5, 2, true, &format);
    EXPECT_EQ(Str(format), "%.2f");
    EXPECT_EQ(Str(DoubleToString(text, 1.25, 5, false, &format)), "1.25");
    // A template without decimals leaves nothing to trim: the zeros of 100 are digits.
    format = wxS("%.0f");
    EXPECT_EQ(Str(DoubleToString(text, 100.0, 2, true, &format)), "100");
}

TEST(GridValues, VariantDataTypesEqualityAndSharing) {
    EXPECT_EQ(Str(Var(PGSize(1, 2)).GetType()), "PGSize");
    EXPECT_EQ(Str(Var(PGPoint(1, 2)).GetType()), "PGPoint");
    EXPECT_EQ(Str(Var(PGRect(1, 2, 3, 4)).GetType()), "PGRect");
    EXPECT_EQ(Str(Var(wxArrayPGPoint()).GetType()), "wxArrayPGPoint");
    EXPECT_EQ(Str(Var(YmbraPathStructArray()).GetType()), "YmbraPathStructArray");
    EXPECT_EQ(Str(Var(YmbraColorStopArray()).GetType()), "YmbraColorStopArray");
    EXPECT_EQ(Str(Var(PArrayUint32()).GetType()), "PArrayUint32");
    EXPECT_EQ(Str(Var(PArrayFloat64()).GetType()), "PArrayFloat64");

    // Two units in the last place are the same point; three are not.
    EXPECT_TRUE(Var(PGPoint(1.5, 2)) == Var(PGPoint(NextUp(1.5), 2)));
    EXPECT_TRUE(Var(PGRect(1, 2, 3, 4)) == Var(PGRect(1, 2, 3, NextUp(NextUp(4.0)))));
    EXPECT_FALSE(Var(PGSize(1, 2)) == Var(PGSize(1, NextUp(NextUp(NextUp(2.0))))));
    // Data of another type is never taken for ours.
    wxVariant point = Var(PGPoint(1, 2)), size = Var(PGSize(1, 2));
    EXPECT_FALSE(point.GetData()->Eq(*size.GetData()));

    // The reference accessor reaches the value every sharing variant sees.
    wxVariant shared = point;
    PGPointRefFromVariant(point).x = 7;
    EXPECT_EQ(PGPointRefFromVariant(shared).x, 7);

    // A clone holds its own deep copy of a list.
    wxVariant list = Var(Points({{1, 2}, {3, 4}}));
    wxVariant clone;
    clone.SetData(list.GetData()->Clone());
    wxArrayPGPointRefFromVariant(clone).Item(0)->x = 99;
    wxArrayPGPointRefFromVariant(clone).Add(PGPoint(5, 6));
    EXPECT_EQ(wxArrayPGPointRefFromVariant(list).GetCount(), 2u);
    EXPECT_EQ(wxArrayPGPointRefFromVariant(list).Item(0)->x, 1);
}

TEST(GridValues, AnyConversionsRoundTrip) {
    wxAny any = Stops({{50, PGColor(255, 0, 0, 128)}});
    wxVariant variant(any);
    ASSERT_EQ(Str(variant.GetType()), "YmbraColorStopArray");
    EXPECT_EQ(YmbraColorStopArrayRefFromVariant(variant).Item(0)->color.alpha, 128);

    wxAny back = variant.GetAny();
    ASSERT_TRUE(back.CheckType<YmbraColorStopArray>());
    EXPECT_TRUE(back.As<YmbraColorStopArray>() == YmbraColorStopArrayRefFromVariant(variant));
    // The wxAny holds its own copy.
    YmbraColorStopArrayRefFromVariant(variant).Item(0)->offset = 10;
    EXPECT_EQ(back.As<YmbraColorStopArray>().Item(0)->offset, 50);

    wxVariant fromPoint(wxAny(PGPoint(3, 4)));
    EXPECT_EQ(Str(fromPoint.GetType()), "PGPoint");
    EXPECT_FALSE(wxAny(PGPoint(3, 4)).CheckType<PGSize>());
}

TEST(GridValues, CompositePropertiesComposeTheirChildren) {
    PGSizeProperty size(wxS("Size"), wxS("S"), PGSize(30, 20));
    ASSERT_EQ(size.GetChildCount(), 2u);
    EXPECT_EQ(Str(size.Item(0)->GetLabel()), "X");
    EXPECT_EQ(Str(size.Item(1)->GetLabel()), "Y");
    EXPECT_EQ(size.Item(1)->GetValue().GetDouble(), 20);

    wxVariant value = size.GetValue(), child(5.0);
    wxVariant changed = size.ChildChanged(value, 1, child);
    EXPECT_EQ(PGSizeRefFromVariant(changed).y, 5);
    EXPECT_EQ(PGSizeRefFromVariant(changed).x, 30);
    wxVariant unchanged = size.ChildChanged(value, 2, child);
    EXPECT_TRUE(unchanged == value);

    PGRectProperty rect(wxS("R"), wxS("R"), PGRect(1, 2, 3, 4));
    ASSERT_EQ(rect.GetChildCount(), 4u);
    EXPECT_EQ(Str(rect.Item(3)->GetLabel()), "Height");
    wxVariant rectValue = rect.GetValue();
    wxVariant rectChanged = rect.ChildChanged(rectValue, 2, child);
    EXPECT_EQ(PGRectRefFromVariant(rectChanged).width, 5);

    // In a grid: the parent shows its children joined by "; ", a child edit reaches the parent, and
    // a new parent value reaches the children.
    grid_test::Grid grid;
    wxPGProperty* point = grid->Append(new PGPointProperty(wxS("Point"), wxS("P"), PGPoint(10, 20.5)));
    EXPECT_EQ(Str(point->GetValueAsString()), "10; 20.5");
    EXPECT_TRUE(grid_test::Type(grid.get(), "P.X", "12"));
    EXPECT_EQ(PGPointRefFromVariant(point->GetValue()).x, 12);
    EXPECT_EQ(PGPointRefFromVariant(point->GetValue()).y, 20.5);
    grid->SetPropertyValue(point, Var(PGPoint(-1, 2)));
    EXPECT_EQ(Str(grid->GetPropertyByName(wxS("P.X"))->GetValueAsString()), "-1");
    EXPECT_EQ(Str(point->GetEditorClass()->GetName()), "TextCtrlAndButton");
}

// A picked point becomes the value; a cancelled pick or the same point changes nothing.
TEST(GridValues, PointButtonAsksThePicker) {
    struct Picker : YmbraPropertyEditors {
        bool answer = true;
        PGPoint pick;
        bool PickPoint(wxPropertyGrid*, wxPGProperty*, PGPoint& point) override {
            point = pick;
            return answer;
        }
    } picker;
    YmbraPropertyEditors* previous = YSetPropertyEditors(&picker);

    grid_test::Grid grid;
    wxPGProperty* point = grid->Append(new PGPointProperty(wxS("Point"), wxS("P"), PGPoint(10, 20)));
    ASSERT_TRUE(grid->SelectProperty(point));
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_TRUE(button);
    auto press = [&]() {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        return point->OnEvent(grid.get(), grid->GetEditorControl(), click);
    };
    picker.pick = PGPoint(30, 40);
    EXPECT_TRUE(press());
    picker.pick = PGPoint(NextUp(10), 20);
    EXPECT_FALSE(press());
    picker.answer = false;
    EXPECT_FALSE(press());
    // Any other event is not the button's.
    wxCommandEvent other(wxEVT_TEXT, button->GetId());
    EXPECT_FALSE(point->OnEvent(grid.get(), grid->GetEditorControl(), other));

    YSetPropertyEditors(previous);
}

TEST(GridValues, ListTextForms) {
    grid_test::Grid grid;
    struct Case {
        wxPGProperty* property;
        const char* text;
    } cases[] = {
        {new wxArrayPGPointProperty(wxS("a"), wxS("a"), Points({})), ""},
        {new wxArrayPGPointProperty(wxS("b"), wxS("b"), Points({{1, 2}, {3, 4}})), "[1, 2]  [3, 4]"},
        {new wxArrayPGPointProperty(wxS("c"), wxS("c"), Points({{0.1234567, 1234567.5}})), "[0.123457, 1234567.5]"},
        {new YmbraPathStructArrayProperty(
             wxS("d"), wxS("d"),
             Items({Item(YMBRA_PATH_MOVE, {{0, 0}}), Item(YMBRA_PATH_LINE, {{50, 0}}),
                    Item(YMBRA_PATH_ARC, {{10, 10}, {0, 0}, {0.999, 0}, {1, 0}, {50, 20}}),
                    Item(YMBRA_PATH_CLOSE, {})})),
         "move_to(0, 0);  line_to(50, 0);  arc_to(10, 10, 0, 0, 1, 50, 20);  close_path();"},
        // Items of a type without a word (from a file of another version) keep their type number and
        // every point they hold.
        {new YmbraPathStructArrayProperty(wxS("e"), wxS("e"),
                                          Items({Item(YMBRA_PATH_CURVE, {{1, 2}, {3, 4}, {5, 6}}), Item(9, {{1, 1}}),
                                                 Item(0, {}), Item(-7, {{0.5, 2}, {3, 4}, {5, 6.25}})})),
         "curve_to(1, 2, 3, 4, 5, 6);  unknown_9(1, 1);  unknown_0();  unknown_-7(0.5, 2, 3, 4, 5, 6.25);"},
        // Items that hold fewer points than their type needs (as a file may give them) show the
        // numbers of the points they hold, and no more.
        {new YmbraPathStructArrayProperty(wxS("f"), wxS("f"),
                                          Items({Item(YMBRA_PATH_ARC, {{4, 5}}), Item(YMBRA_PATH_MOVE, {}),
                                                 Item(YMBRA_PATH_CURVE, {{1, 2}, {3, 4}}),
                                                 Item(YMBRA_PATH_ARC, {{4, 5}, {30, 0}, {1, 0}})})),
         "arc_to(4, 5);  move_to();  curve_to(1, 2, 3, 4);  arc_to(4, 5, 30, 1);"},
        {new YmbraColorStopArrayProperty(wxS("g"), wxS("g"),
                                         Stops({{50, PGColor(255, 0, 0, 128)}, {100, PGColor(0, 0, 0, 255)}})),
         "[50, (255, 0, 0), 128]  [100, (0, 0, 0), 255]"},
        {new PArrayUint32Property(wxS("h"), wxS("h"), [] {
             PArrayUint32 l;
             l.Add(1), l.Add(5), l.Add(4294967295u);
             return l;
         }()),
         "1,5,4294967295"},
        {new PArrayFloat64Property(wxS("i"), wxS("i"), [] {
             PArrayFloat64 l;
             l.Add(0.5), l.Add(1), l.Add(0.1234567), l.Add(1234567.5);
             return l;
         }()),
         "0.5,1,0.123457,1.23457e+06"},
    };
    for (const Case& c : cases) {
        grid->Append(c.property);
        EXPECT_EQ(Str(c.property->GetValueAsString()), c.text) << Str(c.property->GetName());
    }

    // The full-value flag shows six decimals, untrimmed; a precision attribute rebuilds the text.
    wxPGProperty* points = grid->Append(new wxArrayPGPointProperty(wxS("p"), wxS("p"), Points({{10, 20.25}})));
    EXPECT_EQ(Str(points->GetValueAsString(wxPG_FULL_VALUE)), "[10.000000, 20.250000]");
    grid->SetPropertyAttribute(points, wxPG_FLOAT_PRECISION, 1L);
    EXPECT_EQ(Str(points->GetValueAsString()), "[10, 20.2]");
    EXPECT_EQ(Str(points->GetEditorClass()->GetName()), "YmbraListCell");
    EXPECT_EQ(Str(cases[7].property->GetEditorClass()->GetName()), "TextCtrl");
}

TEST(GridValues, ListParsers) {
    grid_test::Grid grid;
    wxPGProperty* points = grid->Append(new wxArrayPGPointProperty(wxS("p"), wxS("p"), Points({{1, 2}, {3, 4}})));
    wxPGProperty* path = grid->Append(new YmbraPathStructArrayProperty(wxS("q"), wxS("q"), Items({})));
    wxPGProperty* stops = grid->Append(new YmbraColorStopArrayProperty(wxS("s"), wxS("s"), Stops({})));
    wxPGProperty* uints = grid->Append(new PArrayUint32Property(wxS("u"), wxS("u"), PArrayUint32()));
    wxPGProperty* doubles = grid->Append(new PArrayFloat64Property(wxS("d"), wxS("d"), PArrayFloat64()));
    struct Case {
        wxPGProperty* property;
        const char* typed;
        const char* result;
    } cases[] = {
        // Re-entering the shown list, with other spacing too, is no change.
        {points, "[1, 2]  [3, 4]", "unchanged"},
        {points, "1 2 3 4", "unchanged"},
        {points, "1,2", "[1, 2]"},
        {points, "1 2 3", "[1, 2]  [3, 0]"},
        {points, "[1, x]", "unchanged"},
        {points, "[1, nan]", "unchanged"},
        {points, "", ""},
        {path, "close_path()", "close_path();"},
        {path, "close_path();close_path();", "close_path();  close_path();"},
        {path, "MOVE_TO(1, 2) Line_To(3,4)", "move_to(1, 2);  line_to(3, 4);"},
        {path, "move_to(1) line_to(2, 3)", "unchanged"},
        {path, "arc_to(10, 10, 0, 0.999, 1, 50, 20)", "arc_to(10, 10, 0, 0, 1, 50, 20);"},
        // Items of a type without a word: its number and the pairs of numbers up to the next word.
        {path, "unknown_9(1, 2, 3, 4) close_path() UNKNOWN_0()", "unknown_9(1, 2, 3, 4);  close_path();  unknown_0();"},
        {path, "unknown_-7(1,2);unknown_9()", "unknown_-7(1, 2);  unknown_9();"},
        {path, "unknown_9(1, 2, 3)", "unchanged"},
        {path, "unknown_9(1, 2, 3) close_path()", "unchanged"},
        {path, "unknown_9(1, x)", "unchanged"},
        {path, "unknown_x(1, 2)", "unchanged"},
        {path, "unknown_(1, 2)", "unchanged"},
        {path, "unknown_99999999999(1, 2)", "unchanged"},
        // The types that have words are written with them, never as numbers.
        {path, "unknown_2(1, 2)", "unchanged"},
        // Ending inside an item: missing coordinates keep the point's values so far.
        {path, "curve_to(1, 2, 3, 4", "curve_to(1, 2, 3, 4, 3, 4);"},
        {path, "arc_to(7, 8, 30", "arc_to(7, 8, 30, 0, 0, 7, 8);"},
        // A stray number where a keyword must stand is not a path.
        {path, "line_to(1, 2, 3)", "unchanged"},
        {path, "bogus(1, 2)", "unchanged"},
        {stops, "[50, (255, 0, 0), 128]", "[50, (255, 0, 0), 128]"},
        {stops, "[10, (1, 300, -1)]", "[10, (1, 44, 255), 255]"},
        {stops, "[10, (1, 2.5, 3), 4]", "unchanged"},
        {uints, "1, 5 7", "1,5,7"},
        {uints, "abc 7x -1", "0,7,4294967295"},
        {doubles, "0.5, 1,2.25", "0.5,1,2.25"},
        {doubles, "2.5x abc 1e999 -3", "2.5,-3"},
        {doubles, "2.5,-3", "unchanged"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeInto(c.property, c.typed), c.result) << Str(c.property->GetName()) << " <- " << c.typed;

    // The arc's flags are stored as the numbers typed.
    const YmbraPathStructArray& items = YmbraPathStructArrayRefFromVariant(path->GetValue());
    ASSERT_EQ(items.GetCount(), 1u);
    EXPECT_EQ(items.Item(0)->points.GetCount(), 5u);
}

// A whole-number entry takes whole numbers only; any other text is no change, and handed to the
// grid's validation (as its cell editor hands it) it is refused with the reason.
TEST(GridValues, WholeNumberEntry) {
    grid_test::Grid grid;
    wxPGProperty* entry = grid->Append(new YmbraIntProperty(wxS("n"), wxS("n"), 7));
    const struct {
        const char* typed;
        const char* result;
    } cases[] = {
        {"300", "300"},
        {" -5 ", "-5"},
        {"+0012", "12"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"12.7", "unchanged"},
        {"1e400", "unchanged"},
        {"abc", "unchanged"},
        {"", "unchanged"},
        {"- 3", "unchanged"},
        {"99999999999999999999", "unchanged"},
    };
    for (const auto& c : cases) EXPECT_EQ(TypeInto(entry, c.typed), c.result) << c.typed;
    EXPECT_EQ(entry->GetValidator(), nullptr);

    wxPGValidationInfo info;
    wxVariant typed(wxS("12.7"));
    EXPECT_FALSE(entry->ValidateValue(typed, info));
    EXPECT_EQ(Str(info.GetFailureMessage()), "\"12.7\" is not a whole number.");
    wxVariant huge(wxS("99999999999999999999"));
    EXPECT_FALSE(entry->ValidateValue(huge, info));
    EXPECT_EQ(Str(info.GetFailureMessage()), "\"99999999999999999999\" is beyond the range of whole numbers.");
    wxVariant number(300L);
    EXPECT_TRUE(entry->ValidateValue(number, info));
}

// A list editor's confirmed list becomes the value; without one nothing changes.
TEST(GridValues, ListButtonsAskTheListEditors) {
    struct Editors : YmbraPropertyEditors {
        bool EditColorStops(wxPropertyGrid*, wxPGProperty*, YmbraColorStopArray& list) override {
            list.Add(YmbraColorStop(75, PGColor(1, 2, 3, 4)));
            return true;
        }
    } editors;
    grid_test::Grid grid;
    wxPGProperty* stops = grid->Append(new YmbraColorStopArrayProperty(wxS("s"), wxS("s"), Stops({})));
    ASSERT_TRUE(grid->SelectProperty(stops));
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_TRUE(button);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    EXPECT_FALSE(stops->OnEvent(grid.get(), grid->GetEditorControl(), click));
    YmbraPropertyEditors* previous = YSetPropertyEditors(&editors);
    EXPECT_TRUE(stops->OnEvent(grid.get(), grid->GetEditorControl(), click));
    YSetPropertyEditors(previous);
}

TEST(GridValues, ImageProperty) {
    grid_test::Grid grid;
    wxImageProperty* empty = new wxImageProperty(wxS("i"), wxS("i"), wxImage());
    grid->Append(empty);
    EXPECT_EQ(Str(empty->GetValueAsString()), "");
    EXPECT_FALSE(empty->GetThumbnail().IsOk());

    wxImageProperty* image = new wxImageProperty(wxS("j"), wxS("j"), wxImage(640, 200));
    grid->Append(image);
    ASSERT_TRUE(image->GetThumbnail().IsOk());
    EXPECT_EQ(image->GetThumbnail().GetWidth(), 64);
    EXPECT_EQ(image->GetThumbnail().GetHeight(), 64);
    // An image that did not load keeps the thumbnail of the last good one.
    wxVariant invalid;
    invalid << wxImage();
    image->SetValue(invalid);
    EXPECT_TRUE(image->GetThumbnail().IsOk());

    // Painting: white without an image, else the thumbnail scaled to the cell.
    auto paint = [](wxImageProperty* property, wxColour& inside) {
        wxBitmap bitmap(20, 10);
        wxPGPaintData data;
        data.m_parent = nullptr;
        data.m_choiceItem = -1;
        data.m_drawnWidth = 0;
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            property->OnCustomPaint(dc, wxRect(2, 2, 10, 6), data);
            dc.GetPixel(6, 5, &inside);
        }
        return data.m_drawnWidth;
    };
    wxColour inside;
    paint(empty, inside);
    EXPECT_EQ(inside, *wxWHITE);
    wxImage red(640, 200);
    red.SetRGB(wxRect(0, 0, 640, 200), 255, 0, 0);
    wxImageProperty redProperty(wxS("r"), wxS("r"), red);
    EXPECT_EQ(paint(&redProperty, inside), 10);
    EXPECT_EQ(inside, *wxRED);

    const std::string filter = Str(wxImageProperty::BuildFileFilter());
    EXPECT_EQ(filter.rfind("All Image Files|*.bmp;*.", 0), 0u) << filter;
    EXPECT_NE(filter.find(";|BMP files (*.BMP)|*.bmp|"), std::string::npos) << filter;
    EXPECT_NE(filter.find("|PNG files (*.PNG)|*.png|"), std::string::npos) << filter;
    EXPECT_EQ(filter.substr(filter.size() - 20), "|All Files (*.*)|*.*");
}

TEST(GridValues, ColourProperty) {
    grid_test::Grid grid;
    QuorviColourProperty* red = new QuorviColourProperty(wxS("c"), wxS("c"), wxColour(255, 0, 0, 128));
    grid->Append(red);
    EXPECT_EQ(Str(red->GetValueAsString()), "(255,0,0)");
    EXPECT_EQ(Str(red->GetValueAsString(wxPG_FULL_VALUE)), "(255,0,0,128)");
    ASSERT_EQ(red->GetChoices().GetCount(), 1u);
    EXPECT_EQ(Str(red->GetChoices().GetLabel(0)), "Custom");
    EXPECT_EQ(Str(red->GetValue().GetType()), "wxColour");

    QuorviColourProperty* invalid = new QuorviColourProperty(wxS("d"), wxS("d"), wxColour());
    grid->Append(invalid);
    EXPECT_EQ(Str(invalid->GetValueAsString()), "(255,255,255)");
    // Black is a colour like any other, not the name of the custom choice.
    QuorviColourProperty* black = new QuorviColourProperty(wxS("e"), wxS("e"), *wxBLACK);
    grid->Append(black);
    EXPECT_EQ(Str(black->GetValueAsString()), "(0,0,0)");
    grid->SetPropertyValue(black, Var(*wxBLACK));
    EXPECT_EQ(Str(black->GetValueAsString()), "(0,0,0)");

    // A typed colour comes back as a plain colour.
    EXPECT_TRUE(grid_test::Type(grid.get(), "c", "(1,2,3)"));
    wxColour typed;
    typed << red->GetValue();
    EXPECT_EQ(typed, wxColour(1, 2, 3));
}

// Each property class is registered under its name; the registry builds one with the use-the-label
// marker and a default value.
TEST(GridValues, ClassRegistryBuildsDefaults) {
    struct Case {
        const char* name;
        const char* base;
        const char* valueType;
        const char* text;
    } cases[] = {
        {"PGSizeProperty", "wxPGProperty", "PGSize", "0; 0"},
        {"PGPointProperty", "wxPGProperty", "PGPoint", "0; 0"},
        {"PGRectProperty", "wxPGProperty", "PGRect", "0; 0; 0; 0"},
        {"wxArrayPGPointProperty", "wxPGProperty", "wxArrayPGPoint", ""},
        {"YmbraPathStructArrayProperty", "wxPGProperty", "YmbraPathStructArray", ""},
        {"YmbraColorStopArrayProperty", "wxPGProperty", "YmbraColorStopArray", ""},
        {"PArrayUint32Property", "wxPGProperty", "PArrayUint32", ""},
        {"PArrayFloat64Property", "wxPGProperty", "PArrayFloat64", ""},
        {"wxImageProperty", "wxPGProperty", "wxImage", ""},
        {"QuorviColourProperty", "wxSystemColourProperty", "wxColour", "(255,255,255)"},
    };
    grid_test::Grid grid;
    int n = 0;
    for (const Case& c : cases) {
        wxClassInfo* info = wxClassInfo::FindClass(c.name);
        ASSERT_TRUE(info) << c.name;
        EXPECT_STREQ(wxString(info->GetBaseClassName1()).utf8_str(), c.base) << c.name;
        wxPGProperty* p = wxDynamicCast(info->CreateObject(), wxPGProperty);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(Str(p->GetValue().GetType()), c.valueType) << c.name;
        // Appended under a name of its own, as the label marker would give every one the same.
        p->SetName(wxString::Format("p%d", n++));
        grid->Append(p);
        EXPECT_EQ(Str(p->GetValueAsString()), c.text) << c.name;
    }
}

// Typing into the grid's own text editor and committing: a good text becomes the value, a text the
// parser cannot read leaves the value as it was.
TEST(GridValues, EditorCommitsParsedTexts) {
    grid_test::Grid grid;
    grid->Show();
    wxPGProperty* stops = grid->Append(
        new YmbraColorStopArrayProperty(wxS("s"), wxS("s"), Stops({{50, PGColor(255, 0, 0, 128)}})));
    auto commit = [&](const char* text) {
        EXPECT_TRUE(grid->SelectProperty(stops));
        wxTextCtrl* editor = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
        if (!editor) return std::string("no editor");
        editor->SetValue(wxString::FromUTF8(text));
        grid->CommitChangesFromEditor();
        return Str(stops->GetValueAsString());
    };
    EXPECT_EQ(commit("[10, (1, 2, 3), 4]  [90, (5, 6, 7)]"), "[10, (1, 2, 3), 4]  [90, (5, 6, 7), 255]");
    EXPECT_EQ(commit("[20, (1, two, 3), 4]"), "[10, (1, 2, 3), 4]  [90, (5, 6, 7), 255]");
}

// A list whose text is too long for the cell's text field (the toolkit takes seconds to lay it out and
// keeps only 64 KiB of it) is edited in its list editor only: its cell has the button and no field,
// the grid shows its first items, and the list stays whole, in the copy the list editor gets and when
// the cell is left. A list that grows that long while its field is open (the list editor's result)
// gets its cell made again without the field, and nothing is read back from the field.
TEST(GridValues, LongListsOutgrowTheCellEditor) {
    wxArrayPGPoint many;
    for (int i = 0; i < 10000; ++i) many.Add(PGPoint(i % 100 + 0.5, i * 0.01));
    struct Editors : YmbraPropertyEditors {
        bool EditPoints(wxPropertyGrid*, wxPGProperty*, wxArrayPGPoint& list) override {
            handed = list.GetCount();
            if (!answer) return false;
            list = *answer;
            return true;
        }
        uint32_t handed = 0;
        const wxArrayPGPoint* answer = nullptr;
    } editors;
    YmbraPropertyEditors* previous = YSetPropertyEditors(&editors);
    grid_test::Grid grid;
    grid->Show();
    wxPGProperty* points = grid->Append(new wxArrayPGPointProperty(wxS("p"), wxS("p"), many));
    wxPGProperty* few = grid->Append(new wxArrayPGPointProperty(wxS("f"), wxS("f"), Points({{1, 2}})));
    auto press = [&] {
        wxWindow* button = grid->GetEditorControlSecondary();
        if (!button) return;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    };
    auto count = [](wxPGProperty* p) { return wxArrayPGPointRefFromVariant(p->GetValue()).GetCount(); };

    const wxString shown = points->GetValueAsString();
    EXPECT_TRUE(shown.StartsWith(wxS("[0.5, 0]  [1.5, 0.01]  [2.5, 0.02]  [3.5, 0.03]  "))) << Str(shown.Left(60));
    EXPECT_LE(shown.length(), YmbraPrecisionListProperty::kShownTextOfLongList + 3);
    EXPECT_TRUE(shown.EndsWith(wxS("]  \u2026"))) << Str(shown.Right(20));
    // The text to edit and the full value stay whole.
    EXPECT_TRUE(points->GetValueAsString(wxPG_EDITABLE_VALUE).EndsWith(wxS("[98.5, 99.98]  [99.5, 99.99]")));
    EXPECT_TRUE(points->GetValueAsString(wxPG_FULL_VALUE).EndsWith(wxS("[99.500000, 99.990000]")));

    ASSERT_TRUE(grid->SelectProperty(points));
    EXPECT_EQ(grid->GetEditorControl(), nullptr);
    ASSERT_NE(grid->GetEditorControlSecondary(), nullptr);
    press();
    EXPECT_EQ(editors.handed, 10000u);
    ASSERT_TRUE(grid->SelectProperty(few));
    EXPECT_EQ(count(points), 10000u);

    // The short list's field is open; the list editor makes it long.
    ASSERT_TRUE(wxDynamicCast(grid->GetEditorControl(), wxTextCtrl));
    grid->EditorsValueWasModified();
    editors.answer = &many;
    press();
    EXPECT_EQ(count(few), 10000u);
    // The cell is made again once the button's event has ended.
    EXPECT_TRUE(gui_test::PumpUntil([&] { return !grid->GetEditorControl(); }, 10000));
    EXPECT_EQ(grid->GetSelection(), few);
    EXPECT_NE(grid->GetEditorControlSecondary(), nullptr);
    grid->CommitChangesFromEditor();
    ASSERT_TRUE(grid->SelectProperty(points));
    EXPECT_EQ(count(few), 10000u);
    YSetPropertyEditors(previous);
}
