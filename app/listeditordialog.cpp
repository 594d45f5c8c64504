#include "listeditordialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/statline.h>
#include <wx/toplevel.h>

#include "listtextforms.h"
#include "pointpicking.h"
#include "textfieldsize.h"

namespace {

// The list box seen as the lines of a list editor. GTK selects a neighbouring row when a row is
// deleted; the rules set the selection explicitly after every deletion.
//
// GTK measures the text of every row of a list box to lay it out, which takes about a third of a
// second for 10,000 lines: the rows here all have the height of one line of text, and the column is
// as wide as the widest line, found among the longest ones and grown when a line is added or changed.
class ListBoxLines : public ListEditorLines {
public:
    explicit ListBoxLines(wxListBox* box) : m_box(box), m_column(nullptr), m_columnWidth(0) {
        GtkTreeView* view = GTK_TREE_VIEW(m_box->m_treeview);
        m_column = view ? gtk_tree_view_get_column(view, 0) : nullptr;
        if (!m_column || gtk_tree_view_get_n_columns(view) != 1) {
            m_column = nullptr;
            return;
        }
        gtk_tree_view_column_set_sizing(m_column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_set_fixed_height_mode(view, TRUE);
        FitColumn(std::vector<wxString>{wxS("0")});
    }

    int GetCount() const override { return static_cast<int>(m_box->GetCount()); }
    wxString GetLine(int index) const override {
        return index >= 0 && index < GetCount() ? m_box->GetString(static_cast<unsigned>(index)) : wxString();
    }
    void SetLine(int index, const wxString& text) override {
        if (index < 0 || index >= GetCount()) return;
        FitColumn(std::vector<wxString>{text});
        m_box->SetString(static_cast<unsigned>(index), text);
    }
    void InsertLine(int index, const wxString& text) override {
        if (index < 0 || index > GetCount()) return;
        FitColumn(std::vector<wxString>{text});
        if (index == GetCount())
            m_box->Append(text);
        else
            m_box->Insert(text, static_cast<unsigned>(index));
    }
    void AppendLines(const std::vector<wxString>& lines) override {
        FitColumn(Longest(lines));
        // One call while frozen: a line at a time costs time that grows with the square of the lines.
        m_box->Freeze();
        m_box->Append(lines);
        m_box->Thaw();
    }
    void DeleteLine(int index) override {
        if (index >= 0 && index < GetCount()) m_box->Delete(static_cast<unsigned>(index));
    }
    int GetSelection() const override { return m_box->GetSelection(); }
    void SetSelection(int index) override {
        if (index >= 0 && index < GetCount())
            m_box->SetSelection(index);
        else
            m_box->SetSelection(wxNOT_FOUND);
    }

private:
    // The lines with the most characters (at most 64 of them): the widest line is among them, give or
    // take the width of a character, which FitColumn adds.
    static std::vector<wxString> Longest(const std::vector<wxString>& lines) {
        std::vector<const wxString*> order;
        order.reserve(lines.size());
        for (const wxString& line : lines) order.push_back(&line);
        const size_t keep = std::min<size_t>(order.size(), 64);
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep), order.end(),
                          [](const wxString* a, const wxString* b) { return a->length() > b->length(); });
        std::vector<wxString> longest;
        for (size_t i = 0; i < keep; ++i) longest.push_back(*order[i]);
        return longest;
    }

    // Widens the column so that each of the lines shows in full.
    void FitColumn(const std::vector<wxString>& lines) {
        if (!m_column) return;
        int widest = 0;
        for (const wxString& line : lines) widest = std::max(widest, m_box->GetTextExtent(line).x);
        // Room for the cell's padding and one more character.
        const int width = widest + m_box->GetTextExtent(wxS("00")).x + 8;
        if (width <= m_columnWidth) return;
        m_columnWidth = width;
        gtk_tree_view_column_set_fixed_width(m_column, width);
    }

    wxListBox* m_box;
    GtkTreeViewColumn* m_column;
    int m_columnWidth;
};

}  // namespace

wxIMPLEMENT_ABSTRACT_CLASS(ListEditorDialog, wxDialog);

wxBEGIN_EVENT_TABLE(ListEditorDialog, wxDialog)
    EVT_LISTBOX(ID_LISTEDITOR_LIST, ListEditorDialog::OnListSelected)
    EVT_BUTTON(ID_LISTEDITOR_UPDATE, ListEditorDialog::OnUpdate)
    EVT_UPDATE_UI(ID_LISTEDITOR_UPDATE, ListEditorDialog::OnUpdateUiSelection)
    EVT_BUTTON(ID_LISTEDITOR_REMOVE, ListEditorDialog::OnRemove)
    EVT_UPDATE_UI(ID_LISTEDITOR_REMOVE, ListEditorDialog::OnUpdateUiSelection)
    EVT_BUTTON(ID_LISTEDITOR_UP, ListEditorDialog::OnUp)
    EVT_UPDATE_UI(ID_LISTEDITOR_UP, ListEditorDialog::OnUpdateUiUp)
    EVT_BUTTON(ID_LISTEDITOR_DOWN, ListEditorDialog::OnDown)
    EVT_UPDATE_UI(ID_LISTEDITOR_DOWN, ListEditorDialog::OnUpdateUiDown)
    EVT_BUTTON(wxID_OK, ListEditorDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, ListEditorDialog::OnCancel)
wxEND_EVENT_TABLE()

ListEditorDialog::ListEditorDialog() : m_listBox(nullptr), m_modified(false), m_lines(nullptr) {}

ListEditorDialog::~ListEditorDialog() { delete m_lines; }

bool ListEditorDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                              const wxSize& size, long style) {
    m_listBox = nullptr;
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, wxS("dialog"));
    CreateControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    const std::vector<wxString> lines = WorkingLines();
    m_lines->AppendAll(lines);
    if (!lines.empty()) FillFieldsAfterFill(lines);
    // The fill is no edit: OK without a change hands nothing back.
    m_modified = false;
    return true;
}

wxTextCtrl* ListEditorDialog::NewNumberField(wxWindowID id, const char* widestShape) {
    auto* field = new wxTextCtrl(this, id, wxEmptyString);
    SizeTextFieldFor(field, widestShape);
    return field;
}

int ListEditorDialog::RowFlags(bool firstRow) {
    return wxALIGN_CENTER_VERTICAL | (firstRow ? wxALL : wxLEFT | wxRIGHT | wxBOTTOM);
}

void ListEditorDialog::CreateControls() {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    CreateInputs(top);

    top->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
             wxEXPAND | wxALL, 5);

    wxBoxSizer* listRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(listRow, 1, wxEXPAND | wxALL, 5);
    m_listBox = new wxListBox(this, ID_LISTEDITOR_LIST, wxDefaultPosition, wxSize(175, 200), 0, nullptr, wxLB_SINGLE);
    listRow->Add(m_listBox, 1, wxEXPAND | wxALL, 5);
    delete m_lines;
    m_lines = new ListBoxLines(m_listBox);

    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    listRow->Add(buttons, 0, wxEXPAND, 0);
    buttons->Add(new wxButton(this, ID_LISTEDITOR_UPDATE, _("Update")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    buttons->Add(new wxButton(this, ID_LISTEDITOR_REMOVE, _("Remove")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    buttons->Add(new wxButton(this, ID_LISTEDITOR_UP, _("Up")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    buttons->Add(new wxButton(this, ID_LISTEDITOR_DOWN, _("Down")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    top->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
             wxEXPAND | wxALL, 5);

    wxStdDialogButtonSizer* standard = new wxStdDialogButtonSizer;
    top->Add(standard, 0, wxALIGN_RIGHT | wxALL, 5);
    standard->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    standard->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    standard->Realize();
}

void ListEditorDialog::AppendLine(const wxString& text) {
    m_lines->Append(text);
    m_modified = true;
    SelectionChanged();
}

void ListEditorDialog::FillFieldsAfterFill(const std::vector<wxString>&) { SelectionChanged(); }

void ListEditorDialog::ReplaceSelectedLine(const wxString& text) {
    m_lines->ReplaceSelected(text);
    m_modified = true;
}

bool ListEditorDialog::NumberFieldsFit(std::initializer_list<const wxTextCtrl*> decimals,
                                       std::initializer_list<const wxTextCtrl*> wholes) {
    wxString error;
    bool fit = true;
    for (const wxTextCtrl* field : decimals) fit = fit && ListFieldDoubleFits(field->GetValue(), &error);
    for (const wxTextCtrl* field : wholes) fit = fit && ListFieldLongFits(field->GetValue(), &error);
    if (!fit) wxMessageBox(error, _("Property Error"), wxOK | wxICON_ERROR, this);
    return fit;
}

void ListEditorDialog::SelectionChanged() {
    if (!m_lines || !m_lines->HasSelection()) return;
    FillFields(m_lines->GetLine(m_lines->GetSelection()));
}

bool ListEditorDialog::PickPointInto(wxTextCtrl* xField, wxTextCtrl* yField) {
    const wxPoint where = GetScreenPosition();
    // Out of sight while the user clicks on the canvas; the size stays.
    Move(4000, 4000);
    // The dialogs edit the points of the selected object: the point is kept in their space.
    PGPoint point;
    const bool picked = PickObjectPointOnEditorCanvas(point);
    if (picked) {
        xField->SetValue(ListCoordText(point.x));
        yField->SetValue(ListCoordText(point.y));
    }
    Move(where);
    // The tool windows that the pick showed again may have come up above the dialog.
    Raise();
    return picked;
}

void ListEditorDialog::OnListSelected(wxCommandEvent&) { SelectionChanged(); }

void ListEditorDialog::OnUpdate(wxCommandEvent&) {
    if (m_lines->HasSelection()) UpdateSelected();
}

void ListEditorDialog::OnRemove(wxCommandEvent&) {
    if (!m_lines->RemoveSelected()) return;
    m_modified = true;
    SelectionChanged();
}

void ListEditorDialog::OnUp(wxCommandEvent&) {
    if (!m_lines->MoveSelectedUp()) return;
    m_modified = true;
    SelectionChanged();
}

void ListEditorDialog::OnDown(wxCommandEvent&) {
    if (!m_lines->MoveSelectedDown()) return;
    m_modified = true;
    SelectionChanged();
}

void ListEditorDialog::OnOk(wxCommandEvent& event) {
    RebuildWorkingCopy();
    event.Skip();
}

void ListEditorDialog::OnCancel(wxCommandEvent& event) { event.Skip(); }

void ListEditorDialog::OnUpdateUiSelection(wxUpdateUIEvent& event) { event.Enable(m_lines && m_lines->HasSelection()); }

void ListEditorDialog::OnUpdateUiUp(wxUpdateUIEvent& event) { event.Enable(m_lines && m_lines->CanMoveUp()); }

void ListEditorDialog::OnUpdateUiDown(wxUpdateUIEvent& event) { event.Enable(m_lines && m_lines->CanMoveDown()); }

ListEditorDialog* ListEditorDialog::FindShown() {
    ListEditorDialog* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        if (window->IsBeingDeleted() || !window->IsShown()) continue;
        if (auto* dialog = dynamic_cast<ListEditorDialog*>(window)) found = dialog;
    }
    return found;
}

wxString ListEditorDialog::Describe() const {
    wxString out = GetTitle() + wxS("\n");
    for (const wxString& line : m_lines->GetLines()) out += line + wxS("\n");
    out += wxString::Format(wxS("selected %d\n"), m_lines->GetSelection());
    for (wxWindowID id : GetFieldIds()) {
        auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(id));
        out += wxString::Format(wxS("%d="), id) + (field ? field->GetValue() : wxString()) + wxS("\n");
    }
    return out;
}
