#pragma once
// The colour-stop list editor: offset, red, green, blue and opacity fields, Pick Color (the toolkit's
// colour dialog) and Add Color Stop. One line per stop: [12.5, (255, 0, 0), 128].
#include <wx/textctrl.h>

#include "listeditordialog.h"
#include "quorvi/ylists.h"

enum {
    ID_COLORSTOP_OFFSET = 10033,
    ID_COLORSTOP_RED = 10001,
    ID_COLORSTOP_GREEN = 10002,
    ID_COLORSTOP_BLUE = 10000,
    ID_COLORSTOP_PICKCOLOR = 10004,
    ID_COLORSTOP_OPACITY = 10003,
    ID_COLORSTOP_ADD = 10034,
};

class ColorStopEditorDialog : public ListEditorDialog {
    wxDECLARE_DYNAMIC_CLASS(ColorStopEditorDialog);

public:
    ColorStopEditorDialog();
    ColorStopEditorDialog(const YmbraColorStopArray& list, wxWindow* parent, wxWindowID id, const wxString& caption,
                          const wxPoint& pos, const wxSize& size, long style);
    ~ColorStopEditorDialog() override;

    YmbraColorStopArray& GetWorkingList() { return m_working; }
    std::vector<wxWindowID> GetFieldIds() const override;

    void AppendColorStop(const YmbraColorStop& stop);
    void ReplaceSelectedColorStop(const YmbraColorStop& stop);
    // The stop of the line at index.
    YmbraColorStop ParseColorStop(int index) const;
    // The stop that the fields give (a field without a number gives 0).
    YmbraColorStop StopFromFields() const;
    // False, after telling the user why, when a field begins with a number beyond the range of its
    // type ("1e400"): such a number is refused, not read as 0.
    bool StopFieldsFit();

protected:
    void CreateInputs(wxBoxSizer* topSizer) override;
    std::vector<wxString> WorkingLines() const override;
    void FillFields(const wxString& line) override;
    void UpdateSelected() override;
    void RebuildWorkingCopy() override;

private:
    void OnPickColor(wxCommandEvent& event);
    void OnAddColorStop(wxCommandEvent& event);

    wxTextCtrl* m_offset;
    wxTextCtrl* m_red;
    wxTextCtrl* m_green;
    wxTextCtrl* m_blue;
    wxTextCtrl* m_opacity;
    YmbraColorStopArray m_working;

    wxDECLARE_EVENT_TABLE();
};
