/*
 * Connects dialogs to the editor: a point pick goes through the editor frame's floating status
 * frame, and the selected object comes from its object tree. Each gives false or null when the
 * editor or that part is absent.
 */
#include "pointpicking.h"

#include "dasheditframe.h"
#include "dashobjectview.h"
#include "floatingstatusframe.h"
#include "propertyeditors.h"

bool PickPointOnEditorCanvas(PGPoint& point) {
    DashEditFrame* editor = DashEditFrame::GetInstance();
    FloatingStatusFrame* status = editor ? editor->GetFloatingStatusFrame() : nullptr;
    if (!status) return false;
    return status->PickPoint(point);
}

YmbraObject* EditorSelectedObject() {
    DashEditFrame* editor = DashEditFrame::GetInstance();
    DashObjectView* tree = editor ? editor->GetObjectView() : nullptr;
    return tree ? tree->GetSelectedObject() : nullptr;
}

bool PickObjectPointOnEditorCanvas(PGPoint& point) {
    // A copy is used, so `point` stays unchanged when the pick fails.
    PGPoint picked = point;
    if (!PickPointOnEditorCanvas(picked)) return false;
    point = DashboardPointToObjectSpace(EditorSelectedObject(), picked);
    return true;
}
