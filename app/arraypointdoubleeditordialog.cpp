/*
 * Edits a list of points as text lines in the inherited list box, one line per point. The
 * constructor copies the caller's list into m_working, and WorkingLines turns it into lines
 * through FormatPoint. After that, Add, UpdateSelected, AppendPoint and ReplaceSelectedPoint
 * change only the list box lines and never m_working. RebuildWorkingCopy is what turns the lines
 * back into points through ParsePointText, and GetWorkingList returns that rebuilt copy.
 * FillFields moves a chosen line into the X and Y fields, and FieldPoint reads them back.
 */
#include "arraypointdoubleeditordialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/stattext.h>

#include "listtextforms.h"
#include "textfieldsize.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxArrayPointDoubleEditorDialog, ListEditorDialog);

wxBEGIN_EVENT_TABLE(wxArrayPointDoubleEditorDialog, ListEditorDialog)
    EVT_BUTTON(ID_POINTS_ADD, wxArrayPointDoubleEditorDialog::OnAdd)
    EVT_UPDATE_UI(ID_POINTS_ADD, wxArrayPointDoubleEditorDialog::OnUpdateUiAdd)
    EVT_BUTTON(ID_POINTS_PICK, wxArrayPointDoubleEditorDialog::OnPick)
wxEND_EVENT_TABLE()

wxArrayPointDoubleEditorDialog::wxArrayPointDoubleEditorDialog() : m_x(nullptr), m_y(nullptr) {}

// m_working is filled in the initializer list before Create runs, so anything Create calls already
// sees the caller's points; m_x and m_y stay null until CreateInputs builds them.
wxArrayPointDoubleEditorDialog::wxArrayPointDoubleEditorDialog(const wxArrayPGPoint& list, wxWindow* parent,
                                                               wxWindowID id, const wxString& caption,
                                                               const wxPoint& pos, const wxSize& size, long style)
    : m_x(nullptr), m_y(nullptr), m_working(list) {
    Create(parent, id, caption, pos, size, style);
}

wxArrayPointDoubleEditorDialog::~wxArrayPointDoubleEditorDialog() = default;

// The order follows the inputs left to right: X, then Y.
std::vector<wxWindowID> wxArrayPointDoubleEditorDialog::GetFieldIds() const { return {ID_POINTS_X, ID_POINTS_Y}; }

// Both number fields are sized to fit kWidestCoordinateText; every label, field and button gets
// the same centred alignment and a 5-pixel border.
void wxArrayPointDoubleEditorDialog::CreateInputs(wxBoxSizer* topSizer) {
    // A single row instead of an input column.
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(row, 0, wxEXPAND | wxALL, 5);
    const int flags = wxALIGN_CENTER_VERTICAL | wxALL;
    row->Add(new wxStaticText(this, wxID_STATIC, _("X:")), 0, flags, 5);
    m_x = NewNumberField(ID_POINTS_X, kWidestCoordinateText);
    row->Add(m_x, 0, flags, 5);
    row->Add(new wxStaticText(this, wxID_STATIC, _("Y:")), 0, flags, 5);
    m_y = NewNumberField(ID_POINTS_Y, kWidestCoordinateText);
    row->Add(m_y, 0, flags, 5);
    row->Add(new wxButton(this, ID_POINTS_ADD, _("Add")), 0, flags, 5);
    row->Add(new wxButton(this, ID_POINTS_PICK, _("Pick")), 0, flags, 5);
}

// Formats the points in list order, so line i always stands for point i.
std::vector<wxString> wxArrayPointDoubleEditorDialog::WorkingLines() const {
    std::vector<wxString> lines;
    lines.reserve(m_working.GetCount());
    for (uint32_t i = 0; i < m_working.GetCount(); ++i) lines.push_back(FormatPoint(*m_working.Item(i)));
    return lines;
}

void wxArrayPointDoubleEditorDialog::AppendPoint(const PGPoint& point) { AppendLine(FormatPoint(point)); }

void wxArrayPointDoubleEditorDialog::ReplaceSelectedPoint(const PGPoint& point) {
    ReplaceSelectedLine(FormatPoint(point));
}

// The index is cast to unsigned, so it must lie between 0 and the list box count minus one.
PGPoint wxArrayPointDoubleEditorDialog::ParsePoint(int index) const {
    return ParsePointText(m_listBox->GetString(static_cast<unsigned>(index)));
}

PGPoint wxArrayPointDoubleEditorDialog::FieldPoint() const {
    return PGPoint(ListFieldDouble(m_x->GetValue()), ListFieldDouble(m_y->GetValue()));
}

// A line is parsed once and each coordinate is written back through ListCoordText; parsing "10,
// 20.5" puts 10 in X and 20.5 in Y.
void wxArrayPointDoubleEditorDialog::FillFields(const wxString& line) {
    const PGPoint point = ParsePointText(line);
    m_x->SetValue(ListCoordText(point.x));
    m_y->SetValue(ListCoordText(point.y));
}

// The selected line changes only when both fields pass NumberFieldsFit; otherwise it stays as it
// was.
void wxArrayPointDoubleEditorDialog::UpdateSelected() {
    if (NumberFieldsFit({m_x, m_y})) ReplaceSelectedPoint(FieldPoint());
}

// Every line is parsed again in order, so the result mirrors the list box exactly; three lines
// give three points.
void wxArrayPointDoubleEditorDialog::RebuildWorkingCopy() {
    m_working.Clear();
    const int count = static_cast<int>(m_listBox->GetCount());
    for (int i = 0; i < count; ++i) m_working.Add(ParsePoint(i));
}

// m_modified is set only after a point has actually been appended; a refused field leaves the list
// and the flag as they were.
void wxArrayPointDoubleEditorDialog::OnAdd(wxCommandEvent&) {
    if (!NumberFieldsFit({m_x, m_y})) return;
    AppendPoint(FieldPoint());
    m_modified = true;
}

void wxArrayPointDoubleEditorDialog::OnPick(wxCommandEvent&) { PickPointInto(m_x, m_y); }

void wxArrayPointDoubleEditorDialog::OnUpdateUiAdd(wxUpdateUIEvent&) {}
