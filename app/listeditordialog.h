#pragma once
// The frame shared by the three list editor dialogs (colour stops, path items, points): the list box
// holding one text line per item, Update, Remove, Up and Down with their enabling, OK and Cancel, the
// changed flag, and the picking of a point into a pair of fields.
//
// While the dialog is open the list box is the model: an item exists only as its line. The working
// copy is read once to fill the list and rebuilt from the lines when OK is pressed; the caller reads it
// (and HasChanges) after ShowModal. Opening a dialog and pressing OK without a change hands nothing
// back: the changed flag is clear after the initial fill.
#include <initializer_list>

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "listeditorlines.h"
#include "pgraphics/pgtypes.h"

// Ids shared by the three dialogs.
enum {
    ID_LISTEDITOR_LIST = 10016,
    ID_LISTEDITOR_UPDATE = 10017,
    ID_LISTEDITOR_REMOVE = 10018,
    ID_LISTEDITOR_UP = 10019,
    ID_LISTEDITOR_DOWN = 10020,
};

class ListEditorDialog : public wxDialog {
    wxDECLARE_ABSTRACT_CLASS(ListEditorDialog);

public:
    ~ListEditorDialog() override;

    // Set by adding, updating, removing and moving lines; clear after the dialog was filled.
    bool HasChanges() const { return m_modified; }
    wxListBox* GetListBox() const { return m_listBox; }
    // The list box as lines (valid while the dialog exists).
    ListEditorLines& GetLines() { return *m_lines; }

    // The window ids of the edit fields, in the order the dialog reads them (for the test driver).
    virtual std::vector<wxWindowID> GetFieldIds() const = 0;

    // ---- Read-outs for the tests and the test driver ----
    // The list editor dialog that is shown (the last one opened), or null.
    static ListEditorDialog* FindShown();
    // The title, one line per row, "selected N" (-1 for none), then "ID=text" per edit field; each
    // line ends with a newline.
    wxString Describe() const;

protected:
    ListEditorDialog();

    // Creates the window, its controls, and fills the list from the working copy: all lines in one
    // call, the last one selected, its values in the fields.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();

    // ---- What each dialog adds ----
    // Its input rows, as the first items of the top sizer.
    virtual void CreateInputs(wxBoxSizer* topSizer) = 0;
    // The lines of the items of the working copy, in order.
    virtual std::vector<wxString> WorkingLines() const = 0;
    // Writes the values of the line into the fields.
    virtual void FillFields(const wxString& line) = 0;
    // After the list was filled with the lines at once: the fields as the selection handler leaves
    // them after appending the lines one by one. Fields that every line writes need only the last
    // line, which is what this does; a dialog whose lines leave some fields alone adds the lines
    // that wrote those last.
    virtual void FillFieldsAfterFill(const std::vector<wxString>& lines);
    // Update: replaces the selected line (only called with a selection).
    virtual void UpdateSelected() = 0;
    // OK: the working copy becomes the items of the lines, in order.
    virtual void RebuildWorkingCopy() = 0;

    // ---- Shared routines ----
    // The append routine: appends the line, selects the first line equal to it, sets the changed flag
    // and runs the selection handler.
    void AppendLine(const wxString& text);
    // Sets the text of the selected line and the changed flag.
    void ReplaceSelectedLine(const wxString& text);
    // True when every decimal field holds a number that fits a double and every whole-number field one
    // that fits 32 bits (text that is no number is read as 0, as before); otherwise the first one that
    // does not is named in a "Property Error" box, so that a typed 1e400 is refused instead of taken
    // as 0.
    bool NumberFieldsFit(std::initializer_list<const wxTextCtrl*> decimals,
                         std::initializer_list<const wxTextCtrl*> wholes = {});
    // The selection handler: fills the fields from the selected line; nothing without a selection.
    void SelectionChanged();
    // Hides the dialog, lets the user pick a point on the layout editor's canvas and writes it, in
    // the coordinate space of the selected object's points, into the two fields; puts the dialog
    // back where it was. False (fields untouched) when the pick was cancelled or no layout editor is
    // open.
    bool PickPointInto(wxTextCtrl* xField, wxTextCtrl* yField);

    // A number field of the input rows, as wide as the toolkit's text field needs to show the widest
    // text of that shape in full (see textfieldsize.h).
    wxTextCtrl* NewNumberField(wxWindowID id, const char* widestShape);

    // Sizer flags of the controls of an input row: centred vertically, a border on all sides in the
    // first row and on the left, right and bottom in later rows.
    static int RowFlags(bool firstRow);
    // The sizer flags of an input row in the input column.
    static int RowSizerFlags(bool firstRow) { return wxEXPAND | (firstRow ? wxALL : wxLEFT | wxRIGHT | wxBOTTOM); }

    wxListBox* m_listBox;
    bool m_modified;

private:
    void OnListSelected(wxCommandEvent& event);
    void OnUpdate(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnUp(wxCommandEvent& event);
    void OnDown(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnUpdateUiSelection(wxUpdateUIEvent& event);
    void OnUpdateUiUp(wxUpdateUIEvent& event);
    void OnUpdateUiDown(wxUpdateUIEvent& event);

    ListEditorLines* m_lines;

    wxDECLARE_EVENT_TABLE();
};
