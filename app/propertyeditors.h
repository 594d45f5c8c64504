#pragma once
// The editors behind the buttons of the property grid's list and point entries: the list editor
// dialogs and point picking on the layout editor's canvas.
#include "quorvi/ymbraproperties.h"

class YmbraObject;

class AppPropertyEditors : public YmbraPropertyEditors {
public:
    // Each opens its dialog modally on a copy of the list; true, with the dialog's list in `list`,
    // only when the dialog ended with OK and something was changed.
    bool EditPoints(wxPropertyGrid* grid, wxPGProperty* property, wxArrayPGPoint& list) override;
    bool EditPathItems(wxPropertyGrid* grid, wxPGProperty* property, YmbraPathStructArray& list) override;
    bool EditColorStops(wxPropertyGrid* grid, wxPGProperty* property, YmbraColorStopArray& list) override;
    // Picks a point on the layout editor's canvas and maps it into the coordinate space of the
    // selected object's own points (its parent's transform undone).
    bool PickPoint(wxPropertyGrid* grid, wxPGProperty* property, PGPoint& point) override;
};

// Installs the application's editors (once at start-up; calling it again changes nothing).
void InstallPropertyEditors();

// A point in dashboard units mapped into the space of the object's own points: through the inverse
// of its parent's transform with all ancestors. Unchanged without an object, without a parent, or
// when that transform cannot be inverted.
PGPoint DashboardPointToObjectSpace(const YmbraObject* object, const PGPoint& point);
