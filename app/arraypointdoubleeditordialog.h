#pragma once
// The point list editor (the corner points of a polygon): X and Y fields, Add and Pick. One line per
// point: 10, 20.5
#include <wx/textctrl.h>

#include "listeditordialog.h"
#include "quorvi/ylists.h"

enum {
    ID_POINTS_X = 10014,
    ID_POINTS_Y = 10000,
    ID_POINTS_ADD = 10015,
    ID_POINTS_PICK = 10022,
};

class wxArrayPointDoubleEditorDialog : public ListEditorDialog {
    wxDECLARE_DYNAMIC_CLASS(wxArrayPointDoubleEditorDialog);

public:
    wxArrayPointDoubleEditorDialog();
    wxArrayPointDoubleEditorDialog(const wxArrayPGPoint& list, wxWindow* parent, wxWindowID id,
                                   const wxString& caption, const wxPoint& pos, const wxSize& size, long style);
    ~wxArrayPointDoubleEditorDialog() override;

    wxArrayPGPoint& GetWorkingList() { return m_working; }
    std::vector<wxWindowID> GetFieldIds() const override;

    void AppendPoint(const PGPoint& point);
    void ReplaceSelectedPoint(const PGPoint& point);
    // The point of the line at index.
    PGPoint ParsePoint(int index) const;

protected:
    void CreateInputs(wxBoxSizer* topSizer) override;
    std::vector<wxString> WorkingLines() const override;
    void FillFields(const wxString& line) override;
    void UpdateSelected() override;
    void RebuildWorkingCopy() override;

private:
    void OnAdd(wxCommandEvent& event);
    void OnPick(wxCommandEvent& event);
    void OnUpdateUiAdd(wxUpdateUIEvent& event);

    PGPoint FieldPoint() const;

    wxTextCtrl* m_x;
    wxTextCtrl* m_y;
    wxArrayPGPoint m_working;

    wxDECLARE_EVENT_TABLE();
};
