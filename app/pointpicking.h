#pragma once
// Picking a point on the layout editor's canvas, for the dialogs and the property grid.
#include "pgraphics/pgtypes.h"

class YmbraObject;

// Runs a pick on the open layout editor's canvas: true with the clicked position in dashboard units
// (truncated to thousandths) in point; false, point untouched, when the user cancelled or no layout
// editor is open.
bool PickPointOnEditorCanvas(PGPoint& point);

// The object selected in the open layout editor's object tree; null when none is (or no editor).
YmbraObject* EditorSelectedObject();

// A pick whose point is kept in the coordinate space of the selected object's own points, as the
// property grid and the list editor dialogs store it: the clicked dashboard position mapped through
// DashboardPointToObjectSpace. false, point untouched, as for PickPointOnEditorCanvas.
bool PickObjectPointOnEditorCanvas(PGPoint& point);
