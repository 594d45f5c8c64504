// The skin set editor's screen and object commands, their enabling, and the write-back of the
// Dashboard and Object grids. The changes to the model are the skin set editing operations
// (skinrt/skineditops.h); this file asks the user, shows the messages and rebuilds the grids.
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textdlg.h>

#include "platform/pstring_wx.h"
#include "skineditlistbox.h"
#include "skineditorframe.h"
#include "skinrt/skineditops.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"

namespace {

wxString Tr(const char16_t* text) { return wxGetTranslation(ToWxString(text)); }

// A property's value as text: a text property's own string (line breaks as they are), a choice's
// label; empty when the property is missing.
PString Text(wxPropertyGrid* grid, const char* name) {
    wxPGProperty* p = grid->GetPropertyByName(name);
    if (!p) return PString();
    const wxVariant value = p->GetValue();
    if (value.GetType() == wxS("string")) return ToPString(value.GetString());
    return ToPString(p->GetValueAsString());
}

bool Flag(wxPropertyGrid* grid, const char* name) {
    wxPGProperty* p = grid->GetPropertyByName(name);
    if (!p) return false;
    const wxVariant value = p->GetValue();
    return !value.IsNull() && value.GetType() == wxS("bool") && value.GetBool();
}

}  // namespace

void SkinEditorFrame::ShowEditError(int result) {
    wxMessageBox(Tr(SkinEditMessageText(result)), _("Error"), wxOK | wxICON_ERROR, this);
}

// ---- Grid write-back of the selected screen and object ----

void SkinEditorFrame::WriteScreenAndObjectGrids() {
    // The screen and object the grids were built for, whatever the lists select by now.
    SkinScreen* screen = m_gridScreen;
    SkinObject* object = m_gridObject;
    if (!screen) return;
    // Everything is read before anything is written: a message below runs the event loop, where a
    // queued rebuild may refill the grids.
    const bool writeScreen = m_dashboardGrid->GetPropertyByName(wxS("DashboardId")) != nullptr;
    SkinScreenValues values;
    values.id = Text(m_dashboardGrid, "DashboardId");
    values.disabled = Flag(m_dashboardGrid, "Disabled");
    values.hidden = Flag(m_dashboardGrid, "Hidden");
    values.disablePrerendering = Flag(m_dashboardGrid, "DisablePrerendering");
    const bool writeObject = object && m_objectGrid->GetPropertyByName(wxS("ObjectId"));
    SkinObjectValues o;
    o.id = Text(m_objectGrid, "ObjectId");
    o.objectType = Text(m_objectGrid, "ObjectType");
    o.objectAction = Text(m_objectGrid, "ObjectAction");
    o.actionTarget = Text(m_objectGrid, "ActionTarget");
    o.actionValue = Text(m_objectGrid, "ActionValue");
    o.transitionEffect = Text(m_objectGrid, "TransitionEffect");
    o.hotKey = Text(m_objectGrid, "HotKey");
    o.refreshPidList = Flag(m_objectGrid, "RefreshPidList");
    o.needleId = Text(m_objectGrid, "NeedleId");
    o.mappingType = Text(m_objectGrid, "MappingType");
    o.mappingTarget = Text(m_objectGrid, "MappingTarget");

    if (writeScreen) {
        const int result = SkinEditWriteScreen(m_skinSet, *screen, values);
        if (result != SKIN_EDIT_OK) ShowEditError(result);
    }
    if (writeObject) {
        const int result = SkinEditWriteObject(*screen, *object, o);
        if (result != SKIN_EDIT_OK) ShowEditError(result);
    }
}

// ---- Screen commands ----

void SkinEditorFrame::OnAddDashboard(wxCommandEvent&) {
    CommitGridEdits();
    const wxString answer = wxGetTextFromUser(Tr(u"Enter an identifier name for this dashboard:"),
                                              Tr(u"Enter Dashboard Id"), wxEmptyString, this);
    const int result = SkinEditAddScreen(m_skinSet, ToPString(answer));
    if (result != SKIN_EDIT_OK) {
        ShowEditError(result);
        return;
    }
    SetModified(true);
    RefreshPropertyGrids();
    m_screenList->SetSelection(int(m_screenList->GetItemCount()) - 1);
    RefreshPropertyGrids();
}

void SkinEditorFrame::OnDeleteDashboard(wxCommandEvent&) {
    CommitGridEdits();
    const int entry = m_screenList->GetSelection();
    if (entry == wxNOT_FOUND) return;
    const int refusal = SkinEditCheckDeleteScreen(m_skinSet, entry);
    if (refusal != SKIN_EDIT_OK) {
        ShowEditError(refusal);
        return;
    }
    if (wxMessageBox(Tr(u"Are you sure you want to delete the selected dashboard screen?\n\nThis cannot be undone."),
                     Tr(u"Confirm Delete"), wxYES_NO | wxICON_EXCLAMATION, this) != wxYES)
        return;
    DetachGrids();
    // An entry beyond the screen list has no screen to delete.
    if (!SkinEditDeleteScreen(m_skinSet, uint32_t(entry - 2))) {
        RefreshPropertyGrids();
        return;
    }
    m_screenList->SetSelection(wxNOT_FOUND);
    SetModified(true);
    RefreshPropertyGrids();
}

void SkinEditorFrame::MoveSelectedScreen(bool up) {
    CommitGridEdits();
    const int entry = m_screenList->GetSelection();
    SkinScreen* screen = m_screenList->GetSelectedScreen();
    if (entry == wxNOT_FOUND || !screen) return;
    if (up)
        m_skinSet.MoveScreenUp(screen);
    else
        m_skinSet.MoveScreenDown(screen);
    m_screenList->SetSelection(up ? entry - 1 : entry + 1);
    SetModified(true);
    RefreshPropertyGrids();
}

void SkinEditorFrame::OnMoveDashboardUp(wxCommandEvent&) { MoveSelectedScreen(true); }
void SkinEditorFrame::OnMoveDashboardDown(wxCommandEvent&) { MoveSelectedScreen(false); }

void SkinEditorFrame::OnUpdateScreenSelected(wxUpdateUIEvent& event) {
    event.Enable(m_screenList->GetSelection() != wxNOT_FOUND);
}

// A list screen is selected (not the background or foreground) and the skin set has more than one.
bool SkinEditorFrame::CanMoveSelectedScreen(bool up) {
    SkinScreen* screen = m_screenList->GetSelectedScreen();
    if (!screen || screen == m_skinSet.GetBackground() || screen == m_skinSet.GetForeground() ||
        m_skinSet.GetScreenCount() < 2)
        return false;
    return up ? !m_skinSet.IsFirstScreen(screen) : !m_skinSet.IsLastScreen(screen);
}

void SkinEditorFrame::OnUpdateMoveDashboardUp(wxUpdateUIEvent& event) { event.Enable(CanMoveSelectedScreen(true)); }
void SkinEditorFrame::OnUpdateMoveDashboardDown(wxUpdateUIEvent& event) { event.Enable(CanMoveSelectedScreen(false)); }

// ---- Object commands ----

void SkinEditorFrame::AddObject(const wxString& defaultId, bool paste) {
    CommitGridEdits();
    const wxString answer =
        wxGetTextFromUser(Tr(u"Enter an identifier for this object:"), Tr(u"Enter Object Id"), defaultId, this);
    if (answer.empty()) {
        ShowEditError(SKIN_EDIT_NO_OBJECT_ID);
        return;
    }
    SkinScreen* screen = m_screenList->GetSelectedScreen();
    if (!screen) return;
    const int result = SkinEditAddObject(m_skinSet, *screen, ToPString(answer), paste ? &m_clipboard : nullptr);
    if (result != SKIN_EDIT_OK) {
        ShowEditError(result);
        return;
    }
    SetModified(true);
    // The new object is selected in the refilled list before the grids are built for it.
    FillObjectList();
    m_objectList->SetStringSelection(answer);
    RefreshPropertyGrids();
}

void SkinEditorFrame::OnAddObject(wxCommandEvent&) { AddObject(wxEmptyString, false); }

void SkinEditorFrame::OnPasteObject(wxCommandEvent&) { AddObject(ToWxString(m_clipboard.id), true); }

void SkinEditorFrame::OnDeleteObject(wxCommandEvent&) {
    CommitGridEdits();
    if (wxMessageBox(Tr(u"Are you sure you want to delete the selected dashboard object?\n\nThis cannot be undone."),
                     Tr(u"Confirm Delete"), wxYES_NO | wxICON_EXCLAMATION, this) != wxYES)
        return;
    SkinScreen* screen = m_screenList->GetSelectedScreen();
    SkinObject* object = GetSelectedObject();
    if (!screen || !object) return;
    DetachGrids();
    SkinEditDeleteObject(*screen, object);
    SetModified(true);
    RefreshPropertyGrids();
}

void SkinEditorFrame::OnCopyObject(wxCommandEvent&) {
    CommitGridEdits();
    if (SkinObject* object = GetSelectedObject()) SkinEditCopyObject(*object, m_clipboard);
}

void SkinEditorFrame::OnUpdateObjectSelected(wxUpdateUIEvent& event) {
    event.Enable(m_screenList->GetSelection() != wxNOT_FOUND && m_objectList->GetSelection() != wxNOT_FOUND);
}

void SkinEditorFrame::OnUpdatePasteObject(wxUpdateUIEvent& event) {
    event.Enable(m_screenList->GetSelection() != wxNOT_FOUND && !m_clipboard.id.IsEmpty());
}
