/*
 * Edits a list of colour stops as text lines in the inherited list box. The constructor copies the
 * caller's stops into m_working, and WorkingLines formats them with FormatColorStop. From then on,
 * edits work only on the list box lines: FillFields spreads a chosen line over five fields, while
 * Add and UpdateSelected build a stop from those fields and append it or replace the selected
 * line. RebuildWorkingCopy parses every line back into m_working, which GetWorkingList hands out.
 * Pick Color changes only the three colour fields.
 */
#include "colorstopeditordialog.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/intl.h>
#include <wx/stattext.h>

#include "listtextforms.h"
#include "textfieldsize.h"

wxIMPLEMENT_DYNAMIC_CLASS(ColorStopEditorDialog, ListEditorDialog);

wxBEGIN_EVENT_TABLE(ColorStopEditorDialog, ListEditorDialog)
    EVT_BUTTON(ID_COLORSTOP_PICKCOLOR, ColorStopEditorDialog::OnPickColor)
    EVT_BUTTON(ID_COLORSTOP_ADD, ColorStopEditorDialog::OnAddColorStop)
wxEND_EVENT_TABLE()

ColorStopEditorDialog::ColorStopEditorDialog()
    : m_offset(nullptr), m_red(nullptr), m_green(nullptr), m_blue(nullptr), m_opacity(nullptr) {}

// The stops are copied before Create, so the working copy exists before the inputs and lines are
// built; the five field pointers stay null until CreateInputs.
ColorStopEditorDialog::ColorStopEditorDialog(const YmbraColorStopArray& list, wxWindow* parent, wxWindowID id,
                                             const wxString& caption, const wxPoint& pos, const wxSize& size,
                                             long style)
    : m_offset(nullptr), m_red(nullptr), m_green(nullptr), m_blue(nullptr), m_opacity(nullptr), m_working(list) {
    Create(parent, id, caption, pos, size, style);
}

ColorStopEditorDialog::~ColorStopEditorDialog() = default;

std::vector<wxWindowID> ColorStopEditorDialog::GetFieldIds() const {
    return {ID_COLORSTOP_OFFSET, ID_COLORSTOP_RED, ID_COLORSTOP_GREEN, ID_COLORSTOP_BLUE, ID_COLORSTOP_OPACITY};
}

// Builds a column of three rows: the offset alone; red, green and blue with Pick Color; then
// opacity with Add Color Stop. The colour fields are sized to kWidestByteText, and the offset
// field to kWidestOffsetText.
void ColorStopEditorDialog::CreateInputs(wxBoxSizer* topSizer) {
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    topSizer->Add(column, 0, wxEXPAND, 0);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row1, 0, RowSizerFlags(true), 5);
    row1->Add(new wxStaticText(this, wxID_STATIC, _("Offset:")), 0, RowFlags(true), 5);
    m_offset = NewNumberField(ID_COLORSTOP_OFFSET, kWidestOffsetText);
    row1->Add(m_offset, 0, RowFlags(true), 5);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row2, 0, RowSizerFlags(false), 5);
    row2->Add(new wxStaticText(this, wxID_STATIC, _("Red:")), 0, RowFlags(false), 5);
    m_red = NewNumberField(ID_COLORSTOP_RED, kWidestByteText);
    row2->Add(m_red, 0, RowFlags(false), 5);
    row2->Add(new wxStaticText(this, wxID_STATIC, _("Green:")), 0, RowFlags(false), 5);
    m_green = NewNumberField(ID_COLORSTOP_GREEN, kWidestByteText);
    row2->Add(m_green, 0, RowFlags(false), 5);
    row2->Add(new wxStaticText(this, wxID_STATIC, _("Blue:")), 0, RowFlags(false), 5);
    m_blue = NewNumberField(ID_COLORSTOP_BLUE, kWidestByteText);
    row2->Add(m_blue, 0, RowFlags(false), 5);
    row2->Add(new wxButton(this, ID_COLORSTOP_PICKCOLOR, _("Pick Color")), 0, RowFlags(false), 5);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row3, 0, RowSizerFlags(false), 5);
    row3->Add(new wxStaticText(this, wxID_STATIC, _("Opacity:")), 0, RowFlags(false), 5);
    m_opacity = NewNumberField(ID_COLORSTOP_OPACITY, kWidestByteText);
    row3->Add(m_opacity, 0, RowFlags(false), 5);
    row3->Add(new wxButton(this, ID_COLORSTOP_ADD, _("Add Color Stop")), 0, RowFlags(false), 5);
}

// Produces one line per stop in list order, so line i stands for stop i.
std::vector<wxString> ColorStopEditorDialog::WorkingLines() const {
    std::vector<wxString> lines;
    lines.reserve(m_working.GetCount());
    for (uint32_t i = 0; i < m_working.GetCount(); ++i) lines.push_back(FormatColorStop(*m_working.Item(i)));
    return lines;
}

void ColorStopEditorDialog::AppendColorStop(const YmbraColorStop& stop) { AppendLine(FormatColorStop(stop)); }

void ColorStopEditorDialog::ReplaceSelectedColorStop(const YmbraColorStop& stop) {
    ReplaceSelectedLine(FormatColorStop(stop));
}

// Parses into a default-constructed stop, so the returned stop depends on what ParseColorStopText
// writes for that line. The index must be a valid list box position.
YmbraColorStop ColorStopEditorDialog::ParseColorStop(int index) const {
    YmbraColorStop stop;
    ParseColorStopText(m_listBox->GetString(static_cast<unsigned>(index)), stop);
    return stop;
}

// Reads the offset as a double and the four colour values as longs, in the order red, green, blue,
// opacity.
YmbraColorStop ColorStopEditorDialog::StopFromFields() const {
    return YmbraColorStop(ListFieldDouble(m_offset->GetValue()),
                          PGColor(ListFieldLong(m_red->GetValue()), ListFieldLong(m_green->GetValue()),
                                  ListFieldLong(m_blue->GetValue()), ListFieldLong(m_opacity->GetValue())));
}

// A line such as [12.5, (255, 0, 0), 128] fills the fields with offset 12.5, red 255, green 0,
// blue 0 and opacity 128.
void ColorStopEditorDialog::FillFields(const wxString& line) {
    YmbraColorStop stop;
    ParseColorStopText(line, stop);
    m_offset->SetValue(ListOffsetText(stop.offset));
    m_red->SetValue(ListIntText(stop.color.red));
    m_green->SetValue(ListIntText(stop.color.green));
    m_blue->SetValue(ListIntText(stop.color.blue));
    m_opacity->SetValue(ListIntText(stop.color.alpha));
}

// The offset goes in the first group and the four colour fields in the second. This mirrors
// StopFromFields, which reads the offset as a double and the rest as longs.
bool ColorStopEditorDialog::StopFieldsFit() {
    return NumberFieldsFit({m_offset}, {m_red, m_green, m_blue, m_opacity});
}

void ColorStopEditorDialog::UpdateSelected() {
    if (StopFieldsFit()) ReplaceSelectedColorStop(StopFromFields());
}

// Clears the working copy and parses the list box lines again from the first to the last.
void ColorStopEditorDialog::RebuildWorkingCopy() {
    m_working.Clear();
    const int count = static_cast<int>(m_listBox->GetCount());
    for (int i = 0; i < count; ++i) m_working.Add(ParseColorStop(i));
}

// The dialog starts on the colour now in the fields, with alpha fixed at 255; the opacity field is
// neither read nor changed here.
void ColorStopEditorDialog::OnPickColor(wxCommandEvent&) {
    const wxColour initial(static_cast<unsigned char>(ListFieldLong(m_red->GetValue())),
                           static_cast<unsigned char>(ListFieldLong(m_green->GetValue())),
                           static_cast<unsigned char>(ListFieldLong(m_blue->GetValue())), 255);
    const wxColour chosen = wxGetColourFromUser(this, initial, wxEmptyString);
    // A cancelled dialog gives an invalid colour, so the fields keep their values. A chosen colour
    // only fills the fields; no line changes until Add or an update of the selection.
    if (!chosen.IsOk()) return;
    m_red->SetValue(ListIntText(chosen.Red()));
    m_green->SetValue(ListIntText(chosen.Green()));
    m_blue->SetValue(ListIntText(chosen.Blue()));
}

// m_modified is set only after a stop was appended; if any field fails the range check, nothing
// changes.
void ColorStopEditorDialog::OnAddColorStop(wxCommandEvent&) {
    if (!StopFieldsFit()) return;
    AppendColorStop(StopFromFields());
    m_modified = true;
}
