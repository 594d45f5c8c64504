/*
 * Connects the property grid's list and point buttons to the application. Each list editor goes
 * through one template: it opens its dialog modally near the property and copies the dialog's list
 * back only when the user presses OK with changes. Point picking hands off to the canvas pick in
 * object space. InstallPropertyEditors gives the registry a single lasting instance.
 */
#include "propertyeditors.h"

#include <cairo.h>
#include <wx/intl.h>

#include "arraypointdoubleeditordialog.h"
#include "colorstopeditordialog.h"
#include "patheditordialog.h"
#include "pointpicking.h"
#include "quorvi/yobject.h"

namespace {

const wxWindowID kEditorDialogId = 10013;
const long kEditorDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

template <class Dialog, class List>
bool EditList(wxPropertyGrid* grid, wxPGProperty* property, List& list, const wxString& caption) {
    Dialog dialog(list, grid, kEditorDialogId, caption, wxDefaultPosition, wxSize(400, 300), kEditorDialogStyle);
    if (grid && property) dialog.Move(grid->GetGoodEditorDialogPosition(property, dialog.GetSize()));
    // Cancel, or OK with nothing changed, leaves list as it was and returns false, so the grid
    // keeps its value.
    if (dialog.ShowModal() != wxID_OK || !dialog.HasChanges()) return false;
    list = dialog.GetWorkingList();
    return true;
}

}  // namespace

bool AppPropertyEditors::EditPoints(wxPropertyGrid* grid, wxPGProperty* property, wxArrayPGPoint& list) {
    return EditList<wxArrayPointDoubleEditorDialog>(grid, property, list, _("Point Editor"));
}

bool AppPropertyEditors::EditPathItems(wxPropertyGrid* grid, wxPGProperty* property, YmbraPathStructArray& list) {
    return EditList<PathEditorDialog>(grid, property, list, _("Path Editor"));
}

bool AppPropertyEditors::EditColorStops(wxPropertyGrid* grid, wxPGProperty* property, YmbraColorStopArray& list) {
    return EditList<ColorStopEditorDialog>(grid, property, list, _("Color Stop Editor"));
}

bool AppPropertyEditors::PickPoint(wxPropertyGrid*, wxPGProperty*, PGPoint& point) {
    return PickObjectPointOnEditorCanvas(point);
}

void InstallPropertyEditors() {
    // Being a function-local static, the pointer handed over stays valid for the rest of the
    // program, and every call registers the same object.
    static AppPropertyEditors editors;
    YSetPropertyEditors(&editors);
}

PGPoint DashboardPointToObjectSpace(const YmbraObject* object, const PGPoint& point) {
    if (!object || !object->GetParent()) return point;
    cairo_matrix_t matrix;
    object->GetParent()->GetTransform(&matrix, true);
    // A singular transform, such as a parent scaled by zero, has no inverse, and the point then
    // comes back unchanged. Example: with the parent translated by (10, 20) alone, a click at (15,
    // 25) maps to (5, 5).
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS) return point;
    double x = point.x;
    double y = point.y;
    cairo_matrix_transform_point(&matrix, &x, &y);
    return PGPoint(x, y);
}
