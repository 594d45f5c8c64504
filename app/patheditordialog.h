#pragma once
// The path-item list editor: three coordinate rows with Pick buttons, the arc settings, and one Add
// button per command. One line per item: move_to(10, 20.5);  curve_to(...);  close_path();
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "listeditordialog.h"
#include "quorvi/ylists.h"

enum {
    ID_PATH_X1 = 10001,
    ID_PATH_Y1 = 10002,
    ID_PATH_PICK1 = 10003,
    ID_PATH_X2 = 10000,
    ID_PATH_Y2 = 10004,
    ID_PATH_PICK2 = 10005,
    ID_PATH_X3 = 10006,
    ID_PATH_Y3 = 10007,
    ID_PATH_PICK3 = 10008,
    ID_PATH_RX = 10059,
    ID_PATH_RY = 10060,
    ID_PATH_ROTATION = 10061,
    ID_PATH_LARGEARC = 10062,
    ID_PATH_SWEEP = 10063,
    ID_PATH_MOVETO = 10028,
    ID_PATH_LINETO = 10029,
    ID_PATH_CURVETO = 10031,
    ID_PATH_ARCTO = 10058,
    ID_PATH_CLOSEPATH = 10032,
};

class PathEditorDialog : public ListEditorDialog {
    wxDECLARE_DYNAMIC_CLASS(PathEditorDialog);

public:
    PathEditorDialog();
    PathEditorDialog(const YmbraPathStructArray& list, wxWindow* parent, wxWindowID id, const wxString& caption,
                     const wxPoint& pos, const wxSize& size, long style);
    ~PathEditorDialog() override;

    YmbraPathStructArray& GetWorkingList() { return m_working; }
    std::vector<wxWindowID> GetFieldIds() const override;

    void AppendPathItem(const YmbraPathStruct& item);
    void ReplaceSelectedPathItem(const YmbraPathStruct& item);
    // The item of the line at index.
    YmbraPathStruct ParsePathItem(int index) const;

protected:
    void CreateInputs(wxBoxSizer* topSizer) override;
    std::vector<wxString> WorkingLines() const override;
    void FillFields(const wxString& line) override;
    void FillFieldsAfterFill(const std::vector<wxString>& lines) override;
    void UpdateSelected() override;
    void RebuildWorkingCopy() override;

private:
    void OnPick(wxCommandEvent& event);
    void OnAddItem(wxCommandEvent& event);

    PGPoint FieldPoint(const wxTextCtrl* x, const wxTextCtrl* y) const;
    // The fields an item of the type reads hold numbers that fit (a refusal is shown otherwise).
    bool FieldsFit(int32_t type);
    // The points of an item of the type, from the fields.
    void PointsFromFields(int32_t type, wxArrayPGPoint& points) const;

    wxTextCtrl* m_x1;
    wxTextCtrl* m_y1;
    wxTextCtrl* m_x2;
    wxTextCtrl* m_y2;
    wxTextCtrl* m_x3;
    wxTextCtrl* m_y3;
    wxTextCtrl* m_rx;
    wxTextCtrl* m_ry;
    wxTextCtrl* m_rotation;
    wxCheckBox* m_largeArc;
    wxCheckBox* m_sweep;
    YmbraPathStructArray m_working;

    wxDECLARE_EVENT_TABLE();
};
