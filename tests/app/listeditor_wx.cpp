// The list editor dialogs opened from their grid entries: adding, updating, moving and removing
// lines, OK and Cancel, and the entry's value afterwards.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/listbox.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cmath>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "arraypointdoubleeditordialog.h"
#include "colorstopeditordialog.h"
#include "entry_fit.h"
#include "event_pump.h"
#include "patheditordialog.h"
#include "propertyeditors.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/ylists_test_util.h"
#include "quorvi/ymbraproperties.h"
#include "base/pfile.h"
#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "quorvi/ypolygon.h"


namespace {

using list_test::Item;
using list_test::Items;
using list_test::Points;
using V = std::vector<std::string>;

// Runs a script on the list editor dialog of type D when it is shown modally; the script's answer is
// ShowModal's result.
template <class D>
class ExpectEditor : public wxExpectModalBase<D, ExpectEditor<D>> {
public:
    explicit ExpectEditor(std::function<int(D*)> script) : m_script(std::move(script)) {}

protected:
    int OnInvoked(D* dialog) const override { return m_script(dialog); }

private:
    std::function<int(D*)> m_script;
};

// Answers the colour dialog with a colour (an invalid one cancels) and notes the colour it opened on.
class ExpectColour : public wxExpectModalBase<wxColourDialog, ExpectColour> {
public:
    ExpectColour(const wxColour& answer, wxColour* opened) : m_answer(answer), m_opened(opened) {}

protected:
    int OnInvoked(wxColourDialog* dialog) const override {
        if (m_opened) *m_opened = dialog->GetColourData().GetColour();
        if (!m_answer.IsOk()) return wxID_CANCEL;
        // The GTK dialog reads its result back from the chooser once ShowModal returns.
        const GdkRGBA rgba = {m_answer.Red() / 255.0, m_answer.Green() / 255.0, m_answer.Blue() / 255.0, 1.0};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        GtkWidget* selection =
            gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(dialog->GetHandle()));
        gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(selection), &rgba);
#pragma GCC diagnostic pop
        dialog->GetColourData().SetColour(m_answer);
        return wxID_OK;
    }

private:
    wxColour m_answer;
    wxColour* m_opened;
};

std::string Str(const wxString& s) { return s.utf8_string(); }

// The editors stay installed for the whole test binary run.
struct Install {
    Install() { InstallPropertyEditors(); }
};

void Click(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_TRUE(button) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

void Select(ListEditorDialog* dialog, int index) {
    wxListBox* list = dialog->GetListBox();
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, ID_LISTEDITOR_LIST);
    event.SetInt(index);
    event.SetEventObject(list);
    list->ProcessWindowEvent(event);
}

wxTextCtrl* Field(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }
std::string FieldText(wxWindow* dialog, int id) { return Str(Field(dialog, id)->GetValue()); }
void SetField(wxWindow* dialog, int id, const char* text) { Field(dialog, id)->ChangeValue(wxString::FromUTF8(text)); }

V Rows(ListEditorDialog* dialog) {
    V rows;
    for (const wxString& line : dialog->GetLines().GetLines()) rows.push_back(Str(line));
    return rows;
}

// "U R ^ v": which of Update, Remove, Up and Down are enabled, as the update-UI handlers decide.
std::string Enabled(ListEditorDialog* dialog) {
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    std::string s;
    const int ids[] = {ID_LISTEDITOR_UPDATE, ID_LISTEDITOR_REMOVE, ID_LISTEDITOR_UP, ID_LISTEDITOR_DOWN};
    const char marks[] = {'U', 'R', '^', 'v'};
    for (int i = 0; i < 4; ++i) s += dialog->FindWindow(ids[i])->IsEnabled() ? marks[i] : '-';
    return s;
}

// Presses the entry's button as the grid's own button does; true when the grid took a new value.
bool PressButton(wxPropertyGrid* grid, wxPGProperty* property) {
    EXPECT_TRUE(grid->SelectProperty(property));
    wxWindow* button = grid->GetEditorControlSecondary();
    EXPECT_TRUE(button);
    if (!button) return false;
    const wxVariant before = property->GetValue();
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    return !(property->GetValue() == before) || property->GetValue().GetData() != before.GetData();
}

}  // namespace

TEST(ListEditorDialogs, PointsEditedThroughTheGrid) {
    Install install;
    grid_test::Grid grid;
    wxPGProperty* property = grid->Append(
        new wxArrayPGPointProperty(wxS("Points"), wxS("P"), Points({{10, 20}, {30.5, 40}, {1.23456, 5}})));

    // A filled dialog shows the last point selected; OK without a change hands nothing back, so no
    // coordinate is rounded by a no-op.
    bool opened = false;
    wxTEST_DIALOG(EXPECT_FALSE(PressButton(grid.get(), property)),
                  ExpectEditor<wxArrayPointDoubleEditorDialog>([&](wxArrayPointDoubleEditorDialog* d) {
                      opened = true;
                      EXPECT_EQ(d->GetId(), 10013);
                      EXPECT_EQ(Str(d->GetTitle()), "Point Editor");
                      EXPECT_EQ(Rows(d), (V{"10, 20", "30.5, 40", "1.235, 5"}));
                      EXPECT_EQ(d->GetLines().GetSelection(), 2);
                      EXPECT_EQ(FieldText(d, ID_POINTS_X), "1.235");
                      EXPECT_EQ(FieldText(d, ID_POINTS_Y), "5");
                      EXPECT_EQ(Enabled(d), "UR^-");
                      EXPECT_FALSE(d->HasChanges());
                      Click(d, wxID_OK);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(opened);
    EXPECT_EQ(wxArrayPGPointRefFromVariant(property->GetValue()).Item(2)->x, 1.23456);

    // Edits, then OK: the entry takes the lines in their order.
    wxTEST_DIALOG(EXPECT_TRUE(PressButton(grid.get(), property)),
                  ExpectEditor<wxArrayPointDoubleEditorDialog>([&](wxArrayPointDoubleEditorDialog* d) {
                      Select(d, 1);
                      EXPECT_EQ(FieldText(d, ID_POINTS_X), "30.5");
                      Click(d, ID_LISTEDITOR_UP);
                      EXPECT_EQ(Rows(d), (V{"30.5, 40", "10, 20", "1.235, 5"}));
                      EXPECT_EQ(d->GetLines().GetSelection(), 0);
                      EXPECT_EQ(Enabled(d), "UR-v");
                      Click(d, ID_LISTEDITOR_DOWN);
                      EXPECT_EQ(Rows(d), (V{"10, 20", "30.5, 40", "1.235, 5"}));
                      EXPECT_EQ(d->GetLines().GetSelection(), 1);
                      // Update replaces the selected line in place.
                      SetField(d, ID_POINTS_X, "7");
                      SetField(d, ID_POINTS_Y, "8x");
                      Click(d, ID_LISTEDITOR_UPDATE);
                      EXPECT_EQ(Rows(d), (V{"10, 20", "7, 8", "1.235, 5"}));
                      // Remove leaves no selection; the fields keep their text.
                      Click(d, ID_LISTEDITOR_REMOVE);
                      EXPECT_EQ(Rows(d), (V{"10, 20", "1.235, 5"}));
                      EXPECT_EQ(Enabled(d), "----");
                      EXPECT_EQ(FieldText(d, ID_POINTS_X), "7");
                      // Add appends and selects; a field without a number gives 0.
                      SetField(d, ID_POINTS_X, "abc");
                      SetField(d, ID_POINTS_Y, "-0.0001");
                      Click(d, ID_POINTS_ADD);
                      EXPECT_EQ(Rows(d), (V{"10, 20", "1.235, 5", "0, -0"}));
                      EXPECT_EQ(d->GetLines().GetSelection(), 2);
                      // A comma is no decimal separator, whatever the locale.
                      SetField(d, ID_POINTS_X, "1,5");
                      SetField(d, ID_POINTS_Y, "2.5");
                      Click(d, ID_POINTS_ADD);
                      EXPECT_EQ(Rows(d).back(), "1, 2.5");
                      EXPECT_TRUE(d->HasChanges());
                      Click(d, wxID_OK);
                      return wxID_OK;
                  }));
    const wxArrayPGPoint& points = wxArrayPGPointRefFromVariant(property->GetValue());
    ASSERT_EQ(points.GetCount(), 4u);
    EXPECT_EQ(points.Item(1)->x, 1.235);
    EXPECT_EQ(points.Item(2)->y, 0);
    EXPECT_TRUE(std::signbit(points.Item(2)->y));
    EXPECT_EQ(points.Item(3)->x, 1);

    // Cancel after edits changes nothing.
    wxTEST_DIALOG(EXPECT_FALSE(PressButton(grid.get(), property)),
                  ExpectEditor<wxArrayPointDoubleEditorDialog>([&](wxArrayPointDoubleEditorDialog* d) {
                      Click(d, ID_LISTEDITOR_REMOVE);
                      Click(d, wxID_CANCEL);
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(wxArrayPGPointRefFromVariant(property->GetValue()).GetCount(), 4u);
}

TEST(ListEditorDialogs, EmptyListAndEqualLines) {
    Install install;
    grid_test::Grid grid;
    wxPGProperty* property = grid->Append(new wxArrayPGPointProperty(wxS("Points"), wxS("P"), Points({})));
    wxTEST_DIALOG(EXPECT_TRUE(PressButton(grid.get(), property)),
                  ExpectEditor<wxArrayPointDoubleEditorDialog>([&](wxArrayPointDoubleEditorDialog* d) {
                      EXPECT_EQ(Rows(d), V{});
                      EXPECT_EQ(Enabled(d), "----");
                      EXPECT_EQ(FieldText(d, ID_POINTS_X), "");
                      EXPECT_FALSE(d->HasChanges());
                      // Two equal points: the second add selects the first line.
                      SetField(d, ID_POINTS_X, "1");
                      SetField(d, ID_POINTS_Y, "2");
                      Click(d, ID_POINTS_ADD);
                      Click(d, ID_POINTS_ADD);
                      EXPECT_EQ(Rows(d), (V{"1, 2", "1, 2"}));
                      EXPECT_EQ(d->GetLines().GetSelection(), 0);
                      Click(d, wxID_OK);
                      return wxID_OK;
                  }));
    EXPECT_EQ(wxArrayPGPointRefFromVariant(property->GetValue()).GetCount(), 2u);
}

// An opened dialog shows what appending its items one by one would: the last line (or the first one
// equal to it) selected, and the fields as the selection handler leaves them after every line.
TEST(ListEditorDialogs, OpeningFillsLinesAndFields) {
    Install install;
    grid_test::Grid grid;
    wxPGProperty* points =
        grid->Append(new wxArrayPGPointProperty(wxS("Points"), wxS("P"), Points({{1, 2}, {3, 4}, {1, 2}})));
    wxTEST_DIALOG(EXPECT_FALSE(PressButton(grid.get(), points)),
                  ExpectEditor<wxArrayPointDoubleEditorDialog>([&](wxArrayPointDoubleEditorDialog* d) {
                      EXPECT_EQ(Rows(d), (V{"1, 2", "3, 4", "1, 2"}));
                      EXPECT_EQ(d->GetLines().GetSelection(), 0);
                      EXPECT_EQ(FieldText(d, ID_POINTS_X), "1");
                      EXPECT_EQ(FieldText(d, ID_POINTS_Y), "2");
                      EXPECT_FALSE(d->HasChanges());
                      return wxID_CANCEL;
                  }));

    // An arc sets the arc settings, a later line item X1 to Y3; an unknown item last sets nothing.
    wxPGProperty* path = grid->Append(new YmbraPathStructArrayProperty(
        wxS("Path"), wxS("Path"),
        Items({Item(5, {{5, 6}, {30, 0}, {1, 0}, {0, 0}, {50, 60}}), Item(3, {{1, 2}, {3, 4}, {5, 6}}),
               Item(2, {{7, 8}}), Item(9, {{9, 9}})})));
    wxTEST_DIALOG(EXPECT_FALSE(PressButton(grid.get(), path)),
                  ExpectEditor<PathEditorDialog>([&](PathEditorDialog* d) {
                      EXPECT_EQ(d->GetLines().GetSelection(), 3);
                      const std::pair<int, const char*> fields[] = {
                          {ID_PATH_X1, "7"}, {ID_PATH_Y1, "8"},       {ID_PATH_X2, "0"},
                          {ID_PATH_Y3, "0"}, {ID_PATH_RX, "5"},       {ID_PATH_RY, "6"},
                          {ID_PATH_ROTATION, "30"},
                      };
                      for (const auto& f : fields) EXPECT_EQ(FieldText(d, f.first), f.second) << f.first;
                      EXPECT_TRUE(dynamic_cast<wxCheckBox*>(d->FindWindow(ID_PATH_LARGEARC))->GetValue());
                      EXPECT_FALSE(dynamic_cast<wxCheckBox*>(d->FindWindow(ID_PATH_SWEEP))->GetValue());
                      return wxID_CANCEL;
                  }));
}

TEST(ListEditorDialogs, ColorStops) {
    Install install;
    grid_test::Grid grid;
    YmbraColorStopArray stops;
    stops.Add(33.3333333, PGColor(0, 0, 255, 255));
    wxPGProperty* property = grid->Append(new YmbraColorStopArrayProperty(wxS("Stops"), wxS("S"), stops));
    wxColour opened, cancelledOn;
    wxTEST_DIALOG(EXPECT_TRUE(PressButton(grid.get(), property)),
                  ExpectEditor<ColorStopEditorDialog>([&](ColorStopEditorDialog* d) {
                      EXPECT_EQ(Str(d->GetTitle()), "Color Stop Editor");
                      EXPECT_EQ(Rows(d), (V{"[33.333333, (0, 0, 255), 255]"}));
                      EXPECT_EQ(FieldText(d, ID_COLORSTOP_OFFSET), "33.333333");
                      EXPECT_EQ(FieldText(d, ID_COLORSTOP_BLUE), "255");
                      // Offsets keep the order of the lines; channels keep their low eight bits.
                      SetField(d, ID_COLORSTOP_OFFSET, "033.300");
                      SetField(d, ID_COLORSTOP_RED, "300");
                      SetField(d, ID_COLORSTOP_GREEN, "0");
                      SetField(d, ID_COLORSTOP_BLUE, "0");
                      SetField(d, ID_COLORSTOP_OPACITY, "128");
                      Click(d, ID_COLORSTOP_ADD);
                      EXPECT_EQ(Rows(d).back(), "[33.3, (44, 0, 0), 128]");
                      EXPECT_EQ(FieldText(d, ID_COLORSTOP_RED), "44");
                      EXPECT_EQ(FieldText(d, ID_COLORSTOP_OFFSET), "33.3");
                      // Pick Color opens on the fields' colour and fills only red, green and blue.
                      SetField(d, ID_COLORSTOP_RED, "255");
                      SetField(d, ID_COLORSTOP_GREEN, "128");
                      SetField(d, ID_COLORSTOP_BLUE, "0");
                      Click(d, ID_COLORSTOP_PICKCOLOR);
                      EXPECT_EQ(Str(FieldText(d, ID_COLORSTOP_RED)), "1");
                      EXPECT_EQ(FieldText(d, ID_COLORSTOP_GREEN), "2");
                      EXPECT_EQ(FieldText(d, ID_COLORSTOP_BLUE), "3");
                      EXPECT_EQ(FieldText(d, ID_COLORSTOP_OPACITY), "128");
                      EXPECT_EQ(Rows(d).size(), 2u);
                      // A cancelled colour dialog changes nothing.
                      Click(d, ID_COLORSTOP_PICKCOLOR);
                      EXPECT_EQ(FieldText(d, ID_COLORSTOP_RED), "1");
                      // Update replaces the selected line and keeps the selection.
                      Select(d, 0);
                      SetField(d, ID_COLORSTOP_OFFSET, "12.5");
                      SetField(d, ID_COLORSTOP_RED, "-1");
                      Click(d, ID_LISTEDITOR_UPDATE);
                      EXPECT_EQ(Rows(d).front(), "[12.5, (255, 0, 255), 255]");
                      EXPECT_EQ(d->GetLines().GetSelection(), 0);
                      Click(d, wxID_OK);
                      return wxID_OK;
                  }),
                  ExpectColour(wxColour(1, 2, 3), &opened), ExpectColour(wxColour(), &cancelledOn));
    EXPECT_EQ(opened, wxColour(255, 128, 0));
    EXPECT_EQ(cancelledOn, wxColour(1, 2, 3));
    const YmbraColorStopArray& result = YmbraColorStopArrayRefFromVariant(property->GetValue());
    ASSERT_EQ(result.GetCount(), 2u);
    EXPECT_EQ(result.Item(0)->offset, 12.5);
    EXPECT_EQ(result.Item(0)->color.red, 255);
    EXPECT_EQ(result.Item(1)->offset, 33.3);
    EXPECT_EQ(result.Item(1)->color.alpha, 128);
}

TEST(ListEditorDialogs, PathItems) {
    Install install;
    grid_test::Grid grid;
    // An item read from a file may lack points or have an unknown type.
    wxPGProperty* property = grid->Append(new YmbraPathStructArrayProperty(
        wxS("Path"), wxS("Path"), Items({Item(3, {{1, 2}}), Item(9, {{5, 5}}), Item(2, {{1.23456, 4}})})));
    wxTEST_DIALOG(EXPECT_TRUE(PressButton(grid.get(), property)),
                  ExpectEditor<PathEditorDialog>([&](PathEditorDialog* d) {
                      EXPECT_EQ(Str(d->GetTitle()), "Path Editor");
                      EXPECT_EQ(Rows(d), (V{"curve_to(1, 2, 0, 0, 0, 0);", "unknown_9(5, 5);", "line_to(1.235, 4);"}));
                      // The unknown item's line has nothing to update.
                      Select(d, 1);
                      SetField(d, ID_PATH_X1, "3");
                      Click(d, ID_LISTEDITOR_UPDATE);
                      EXPECT_EQ(Rows(d)[1], "unknown_9(5, 5);");
                      EXPECT_FALSE(d->HasChanges());
                      // A curve fills all six coordinates; an arc after it leaves X2 to Y3 alone.
                      Select(d, 0);
                      SetField(d, ID_PATH_X2, "22");
                      Click(d, ID_LISTEDITOR_UPDATE);
                      EXPECT_EQ(Rows(d)[0], "curve_to(1, 2, 22, 0, 0, 0);");
                      SetField(d, ID_PATH_RX, "5");
                      SetField(d, ID_PATH_RY, "5");
                      SetField(d, ID_PATH_ROTATION, "30");
                      dynamic_cast<wxCheckBox*>(d->FindWindow(ID_PATH_LARGEARC))->SetValue(true);
                      SetField(d, ID_PATH_X1, "50");
                      SetField(d, ID_PATH_Y1, "60");
                      Click(d, ID_PATH_ARCTO);
                      EXPECT_EQ(Rows(d).back(), "arc_to(5, 5, 30, 1, 0, 50, 60);");
                      EXPECT_EQ(FieldText(d, ID_PATH_X2), "22");
                      // Move To refills the fields: X2 to Y3 read 0.
                      SetField(d, ID_PATH_X1, "10");
                      SetField(d, ID_PATH_Y1, "20.5");
                      Click(d, ID_PATH_MOVETO);
                      EXPECT_EQ(Rows(d).back(), "move_to(10, 20.5);");
                      EXPECT_EQ(FieldText(d, ID_PATH_X2), "0");
                      EXPECT_EQ(FieldText(d, ID_PATH_Y3), "0");
                      // Close Path: all six coordinates read 0; Update on it changes nothing.
                      Click(d, ID_PATH_CLOSEPATH);
                      EXPECT_EQ(Rows(d).back(), "close_path();");
                      EXPECT_EQ(FieldText(d, ID_PATH_X1), "0");
                      Click(d, ID_LISTEDITOR_UPDATE);
                      EXPECT_EQ(Rows(d).back(), "close_path();");
                      // Update keeps the command word of a line.
                      Select(d, 2);
                      SetField(d, ID_PATH_X1, "7");
                      SetField(d, ID_PATH_Y1, "8");
                      Click(d, ID_LISTEDITOR_UPDATE);
                      EXPECT_EQ(Rows(d)[2], "line_to(7, 8);");
                      Click(d, wxID_OK);
                      return wxID_OK;
                  }));
    // The unknown item comes back as it was; every other item fits its type.
    const YmbraPathStructArray& items = YmbraPathStructArrayRefFromVariant(property->GetValue());
    ASSERT_EQ(items.GetCount(), 6u);
    const int32_t types[] = {3, 9, 2, 5, 1, 4};
    const uint32_t counts[] = {3, 1, 1, 5, 1, 0};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(items.Item(i)->type, types[i]) << i;
        EXPECT_EQ(items.Item(i)->points.GetCount(), counts[i]) << i;
    }
    EXPECT_EQ(items.Item(0)->points.Item(1)->x, 22);
    EXPECT_EQ(items.Item(1)->points.Item(0)->y, 5);
}

// Infinity and not-a-number read from a file are shown as "inf" and "nan", and come back through
// Update and OK as they were.
TEST(ListEditorDialogs, NonFiniteNumbersSurviveOk) {
    Install install;
    grid_test::Grid grid;
    YmbraColorStopArray stops;
    stops.Add(HUGE_VAL, PGColor(1, 2, 3, 4));
    wxPGProperty* stopEntry = grid->Append(new YmbraColorStopArrayProperty(wxS("Stops"), wxS("S"), stops));
    wxTEST_DIALOG(EXPECT_TRUE(PressButton(grid.get(), stopEntry)),
                  ExpectEditor<ColorStopEditorDialog>([&](ColorStopEditorDialog* d) {
                      EXPECT_EQ(Rows(d), (V{"[inf, (1, 2, 3), 4]"}));
                      EXPECT_EQ(FieldText(d, ID_COLORSTOP_OFFSET), "inf");
                      Click(d, ID_LISTEDITOR_UPDATE);
                      EXPECT_EQ(Rows(d), (V{"[inf, (1, 2, 3), 4]"}));
                      Click(d, wxID_OK);
                      return wxID_OK;
                  }));
    const YmbraColorStopArray& stopsBack = YmbraColorStopArrayRefFromVariant(stopEntry->GetValue());
    ASSERT_EQ(stopsBack.GetCount(), 1u);
    EXPECT_EQ(stopsBack.Item(0)->offset, HUGE_VAL);
    EXPECT_EQ(stopsBack.Item(0)->color.green, 2);
    EXPECT_EQ(stopsBack.Item(0)->color.alpha, 4);

    wxPGProperty* pointEntry =
        grid->Append(new wxArrayPGPointProperty(wxS("Points"), wxS("P"), Points({{-HUGE_VAL, NAN}, {1, 2}})));
    wxTEST_DIALOG(EXPECT_TRUE(PressButton(grid.get(), pointEntry)),
                  ExpectEditor<wxArrayPointDoubleEditorDialog>([&](wxArrayPointDoubleEditorDialog* d) {
                      EXPECT_EQ(Rows(d), (V{"-inf, nan", "1, 2"}));
                      Select(d, 0);
                      EXPECT_EQ(FieldText(d, ID_POINTS_X), "-inf");
                      Click(d, ID_LISTEDITOR_UPDATE);
                      Click(d, ID_LISTEDITOR_DOWN);
                      Click(d, wxID_OK);
                      return wxID_OK;
                  }));
    const wxArrayPGPoint& pointsBack = wxArrayPGPointRefFromVariant(pointEntry->GetValue());
    ASSERT_EQ(pointsBack.GetCount(), 2u);
    EXPECT_EQ(pointsBack.Item(1)->x, -HUGE_VAL);
    EXPECT_TRUE(std::isnan(pointsBack.Item(1)->y));
}

// The real modal loop with real input: points typed in, Add and OK clicked with the mouse.
TEST(ListEditorDialogs, RealClicks) {
    Install install;
    grid_test::Grid grid;
    wxPGProperty* property = grid->Append(new wxArrayPGPointProperty(wxS("Points"), wxS("P"), Points({})));
    bool ran = false;
    wxTheApp->CallAfter([&]() {
        ran = true;
        auto* d = dynamic_cast<wxArrayPointDoubleEditorDialog*>(wxWindow::FindWindowById(10013));
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->IsModal());
        const wxLongLong shownBy = wxGetLocalTimeMillis() + 5000;
        while (!d->IsShownOnScreen() && wxGetLocalTimeMillis() < shownBy) wxYield();
        // Every event the X server sent so far (the mapping, the focus) handled before the clicks.
        gdk_display_sync(gdk_display_get_default());
        while ((gtk_events_pending() || wxTheApp->HasPendingEvents()) && wxGetLocalTimeMillis() < shownBy + 5000) {
            wxYield();
            wxMilliSleep(10);
        }
        SetField(d, ID_POINTS_X, "3.5");
        SetField(d, ID_POINTS_Y, "4");
        wxUIActionSimulator sim;
        auto clickOn = [&](int id) {
            wxWindow* button = d->FindWindow(id);
            const wxRect r = button->GetScreenRect();
            const wxPoint target(r.x + r.width / 2, r.y + r.height / 2);
            sim.MouseMove(target);
            const wxLongLong arrivedBy = wxGetLocalTimeMillis() + 10000;
            while (wxGetMousePosition() != target && wxGetLocalTimeMillis() < arrivedBy) {
                wxYield();
                wxMilliSleep(10);
            }
            wxYield();
            sim.MouseClick();
        };
        clickOn(ID_POINTS_ADD);
        const wxLongLong addedBy = wxGetLocalTimeMillis() + 5000;
        while (d->GetListBox()->GetCount() == 0 && wxGetLocalTimeMillis() < addedBy) {
            wxYield();
            wxMilliSleep(10);
        }
        EXPECT_EQ(Rows(d), (V{"3.5, 4"}));
        // The test driver's read-out of the shown dialog.
        EXPECT_EQ(ListEditorDialog::FindShown(), d);
        EXPECT_EQ(Str(d->Describe()), "Point Editor\n3.5, 4\nselected 0\n10014=3.5\n10000=4\n");
        clickOn(wxID_OK);
        const wxLongLong closedBy = wxGetLocalTimeMillis() + 5000;
        while (d->IsModal() && d->IsShown() && wxGetLocalTimeMillis() < closedBy) {
            wxYield();
            wxMilliSleep(10);
        }
        if (d->IsModal()) d->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(ListEditorDialog::FindShown(), nullptr);
    EXPECT_TRUE(PressButton(grid.get(), property));
    EXPECT_TRUE(ran);
    EXPECT_EQ(ListEditorDialog::FindShown(), nullptr);
    const wxArrayPGPoint& points = wxArrayPGPointRefFromVariant(property->GetValue());
    ASSERT_EQ(points.GetCount(), 1u);
    EXPECT_EQ(points.Item(0)->x, 3.5);
}

// A polygon's points edited in the dialog reach the object and, through it, the saved file.
TEST(ListEditorDialogs, PolygonPointsReachTheSavedFile) {
    Install install;
    Ymbraboard board;
    YmbraPolygon* polygon = new YmbraPolygon;
    polygon->SetPoints(Points({{10, 20}}));
    board.GetFirstChild()->AppendChild(polygon);
    grid_test::Grid grid;
    polygon->AddProperties(grid.get());
    wxPGProperty* property = grid->GetPropertyByName(wxS("Polygon_Points"));
    ASSERT_TRUE(property);
    wxTEST_DIALOG(EXPECT_TRUE(PressButton(grid.get(), property)),
                  ExpectEditor<wxArrayPointDoubleEditorDialog>([&](wxArrayPointDoubleEditorDialog* d) {
                      SetField(d, ID_POINTS_X, "1.23456");
                      SetField(d, ID_POINTS_Y, "50");
                      Click(d, ID_POINTS_ADD);
                      Click(d, wxID_OK);
                      return wxID_OK;
                  }));
    polygon->OnPropertiesChanged(grid.get());
    ASSERT_EQ(polygon->GetPoints().GetCount(), 2u);
    EXPECT_EQ(polygon->GetPoints().Item(1)->x, 1.235);

    PFileMemoryBuffer file;
    file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
    ASSERT_TRUE(DashSave(&board, &file));
    file.Seek(0, PFILE_SEEK_START);
    Ymbraboard* loaded = DashLoad(&file);
    ASSERT_TRUE(loaded);
    auto* read = dynamic_cast<YmbraPolygon*>(loaded->GetFirstChild()->GetFirstChild());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetPoints().GetCount(), 2u);
    EXPECT_EQ(read->GetPoints().Item(0)->x, 10);
    EXPECT_EQ(read->GetPoints().Item(1)->x, 1.235);
    EXPECT_EQ(read->GetPoints().Item(1)->y, 50);
    DashDelete(loaded);
}

// A dialog on 10,000 items lists every one; the list's column is as wide as its widest line (rows are
// not measured one by one), and grows for a wider line added later.
TEST(ListEditorDialogs, LongListShowsEveryLineInFull) {
    Install install;
    YmbraPathStructArray items;
    for (int i = 0; i < 10000; ++i)
        items.Add(i == 5000 ? Item(3, {{1234.125, -2345.5}, {3333.333, 4444.444}, {-5555.555, 6666.666}})
                            : Item(2, {{1.5, 2.25}}));
    grid_test::Grid grid;
    wxPGProperty* property = grid->Append(new YmbraPathStructArrayProperty(wxS("Path"), wxS("Path"), items));
    wxTEST_DIALOG(EXPECT_FALSE(PressButton(grid.get(), property)),
                  ExpectEditor<PathEditorDialog>([&](PathEditorDialog* d) {
                      wxListBox* list = d->GetListBox();
                      EXPECT_EQ(list->GetCount(), 10000u);
                      GtkTreeViewColumn* column = gtk_tree_view_get_column(GTK_TREE_VIEW(list->m_treeview), 0);
                      auto fits = [&](const wxString& line) {
                          return gtk_tree_view_column_get_fixed_width(column) >= list->GetTextExtent(line).x;
                      };
                      EXPECT_TRUE(fits(list->GetString(5000))) << Str(list->GetString(5000));
                      SetField(d, ID_PATH_X1, "-1234567.125");
                      SetField(d, ID_PATH_Y1, "-2345678.5");
                      SetField(d, ID_PATH_X2, "-3333333.333");
                      SetField(d, ID_PATH_Y2, "-4444444.444");
                      SetField(d, ID_PATH_X3, "-5555555.555");
                      SetField(d, ID_PATH_Y3, "-6666666.666");
                      Click(d, ID_PATH_CURVETO);
                      EXPECT_EQ(list->GetCount(), 10001u);
                      EXPECT_TRUE(fits(list->GetString(10000))) << Str(list->GetString(10000));
                      return wxID_CANCEL;
                  }));
}

// Every number field of the three dialogs shows the widest numbers it is for in full, as the toolkit's
// own text field lays them out on the display: coordinates with a sign and four digits, colour-stop
// offsets with six decimals, colour components and opacities up to 255; each shape with every digit,
// for fonts whose digits differ in width.
TEST(ListEditorDialogs, NumberFieldsShowTheirWidestNumbersInFull) {
    using entry_fit::EveryDigit;
    std::vector<std::string> coordinates = EveryDigit("-0000.000");
    for (const char* text : {"49.975", "-1642.553"}) coordinates.emplace_back(text);
    std::vector<std::string> bytes = EveryDigit("000");
    for (const char* text : {"105", "195", "255"}) bytes.emplace_back(text);
    std::vector<std::string> offsets = EveryDigit("00.000000");
    offsets.emplace_back("100");

    struct Case {
        int id;
        const std::vector<std::string>* texts;
    };
    auto check = [](ListEditorDialog& dialog, const std::vector<Case>& fields) {
        dialog.Show();
        for (const Case& f : fields) {
            wxTextCtrl* field = Field(&dialog, f.id);
            ASSERT_NE(field, nullptr) << f.id;
            for (const std::string& text : *f.texts) {
                field->ChangeValue(wxString::FromUTF8(text));
                entry_fit::EntryFit fit;
                gui_test::PumpUntil([&] { return (fit = entry_fit::MeasureEntry(field)).text > 0; }, 10000);
                EXPECT_GT(fit.text, 0) << "field " << f.id << " is not on the display";
                EXPECT_LE(fit.text, fit.area) << Str(dialog.GetTitle()) << " field " << f.id << " cuts " << text
                                              << ": text " << fit.text << " px in " << fit.area << " px";
            }
        }
        dialog.Hide();
    };

    YmbraColorStopArray stops;
    ColorStopEditorDialog colours(stops, nullptr, wxID_ANY, wxS("Color Stop Editor"), wxDefaultPosition,
                                  wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    check(colours, {{ID_COLORSTOP_OFFSET, &offsets},
                    {ID_COLORSTOP_RED, &bytes},
                    {ID_COLORSTOP_GREEN, &bytes},
                    {ID_COLORSTOP_BLUE, &bytes},
                    {ID_COLORSTOP_OPACITY, &bytes}});
    wxArrayPointDoubleEditorDialog points(Points({}), nullptr, wxID_ANY, wxS("Point Editor"), wxDefaultPosition,
                                          wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    check(points, {{ID_POINTS_X, &coordinates}, {ID_POINTS_Y, &coordinates}});
    PathEditorDialog path(YmbraPathStructArray(), nullptr, wxID_ANY, wxS("Path Editor"), wxDefaultPosition,
                          wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    std::vector<Case> pathFields;
    for (int id : {ID_PATH_X1, ID_PATH_Y1, ID_PATH_X2, ID_PATH_Y2, ID_PATH_X3, ID_PATH_Y3, ID_PATH_RX, ID_PATH_RY,
                   ID_PATH_ROTATION})
        pathFields.push_back({id, &coordinates});
    check(path, pathFields);
}
