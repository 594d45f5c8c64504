/*
 * Edits a list of path items as lines of text inside the shared list editor dialog. WorkingLines
 * formats each item of m_working as one list line, and FillFields reads a line back into the
 * coordinate fields and arc settings. The Add buttons build a new item from the fields, while
 * UpdateSelected rebuilds the selected item and keeps its type. RebuildWorkingCopy parses every
 * list line back into m_working, so the list box lines are the state between these steps.
 */
#include "patheditordialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "listtextforms.h"
#include "textfieldsize.h"

wxIMPLEMENT_DYNAMIC_CLASS(PathEditorDialog, ListEditorDialog);

wxBEGIN_EVENT_TABLE(PathEditorDialog, ListEditorDialog)
    EVT_BUTTON(ID_PATH_PICK1, PathEditorDialog::OnPick)
    EVT_BUTTON(ID_PATH_PICK2, PathEditorDialog::OnPick)
    EVT_BUTTON(ID_PATH_PICK3, PathEditorDialog::OnPick)
    EVT_BUTTON(ID_PATH_MOVETO, PathEditorDialog::OnAddItem)
    EVT_BUTTON(ID_PATH_LINETO, PathEditorDialog::OnAddItem)
    EVT_BUTTON(ID_PATH_CURVETO, PathEditorDialog::OnAddItem)
    EVT_BUTTON(ID_PATH_ARCTO, PathEditorDialog::OnAddItem)
    EVT_BUTTON(ID_PATH_CLOSEPATH, PathEditorDialog::OnAddItem)
wxEND_EVENT_TABLE()

PathEditorDialog::PathEditorDialog()
    : m_x1(nullptr), m_y1(nullptr), m_x2(nullptr), m_y2(nullptr), m_x3(nullptr), m_y3(nullptr), m_rx(nullptr),
      m_ry(nullptr), m_rotation(nullptr), m_largeArc(nullptr), m_sweep(nullptr) {}

PathEditorDialog::PathEditorDialog(const YmbraPathStructArray& list, wxWindow* parent, wxWindowID id,
                                   const wxString& caption, const wxPoint& pos, const wxSize& size, long style)
    : PathEditorDialog() {
    m_working = list;
    Create(parent, id, caption, pos, size, style);
}

PathEditorDialog::~PathEditorDialog() = default;

// The nine number fields only; the two arc check boxes are not among them.
std::vector<wxWindowID> PathEditorDialog::GetFieldIds() const {
    return {ID_PATH_X1, ID_PATH_Y1, ID_PATH_X2, ID_PATH_Y2, ID_PATH_X3, ID_PATH_Y3, ID_PATH_RX, ID_PATH_RY,
            ID_PATH_ROTATION};
}

void PathEditorDialog::CreateInputs(wxBoxSizer* topSizer) {
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    topSizer->Add(column, 0, wxEXPAND, 0);

    // Each row binds its labels, field ids, Pick button and the member that receives the field.
    // This lets the three coordinate rows share one loop, with only the first row getting the
    // `first` flags.
    struct CoordRow {
        const char* xLabel;
        int xId;
        const char* yLabel;
        int yId;
        int pickId;
        wxTextCtrl** x;
        wxTextCtrl** y;
    };
    const CoordRow rows[] = {
        {"X1:", ID_PATH_X1, "Y1:", ID_PATH_Y1, ID_PATH_PICK1, &m_x1, &m_y1},
        {"X2:", ID_PATH_X2, "Y2:", ID_PATH_Y2, ID_PATH_PICK2, &m_x2, &m_y2},
        {"X3:", ID_PATH_X3, "Y3:", ID_PATH_Y3, ID_PATH_PICK3, &m_x3, &m_y3},
    };
    bool first = true;
    for (const CoordRow& r : rows) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        column->Add(row, 0, RowSizerFlags(first), 5);
        row->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation(r.xLabel)), 0, RowFlags(first), 5);
        *r.x = NewNumberField(r.xId, kWidestCoordinateText);
        row->Add(*r.x, 0, RowFlags(first), 5);
        row->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation(r.yLabel)), 0, RowFlags(first), 5);
        *r.y = NewNumberField(r.yId, kWidestCoordinateText);
        row->Add(*r.y, 0, RowFlags(first), 5);
        row->Add(new wxButton(this, r.pickId, _("Pick")), 0, RowFlags(first), 5);
        first = false;
    }

    // Arc settings: two rows without borders of their own.
    wxStaticBox* arcBox = new wxStaticBox(this, wxID_ANY, _("Arc To Settings"));
    wxStaticBoxSizer* arc = new wxStaticBoxSizer(arcBox, wxVERTICAL);
    column->Add(arc, 0, RowSizerFlags(false), 5);
    wxBoxSizer* radii = new wxBoxSizer(wxHORIZONTAL);
    arc->Add(radii, 0, wxEXPAND, 0);
    const int labelFlags = wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM;
    const int flags = wxALIGN_CENTER_VERTICAL | wxALL;
    radii->Add(new wxStaticText(this, wxID_STATIC, _("rx:")), 0, labelFlags, 5);
    m_rx = NewNumberField(ID_PATH_RX, kWidestCoordinateText);
    radii->Add(m_rx, 0, flags, 5);
    radii->Add(new wxStaticText(this, wxID_STATIC, _("ry:")), 0, labelFlags, 5);
    m_ry = NewNumberField(ID_PATH_RY, kWidestCoordinateText);
    radii->Add(m_ry, 0, flags, 5);
    radii->Add(new wxStaticText(this, wxID_STATIC, _("x-axis-rotation:")), 0, flags, 5);
    m_rotation = NewNumberField(ID_PATH_ROTATION, kWidestCoordinateText);
    radii->Add(m_rotation, 0, flags, 5);
    wxBoxSizer* checks = new wxBoxSizer(wxHORIZONTAL);
    arc->Add(checks, 0, wxEXPAND, 0);
    m_largeArc = new wxCheckBox(this, ID_PATH_LARGEARC, _("large-arc-flag"));
    checks->Add(m_largeArc, 0, flags, 5);
    m_sweep = new wxCheckBox(this, ID_PATH_SWEEP, _("sweep-flag"));
    checks->Add(m_sweep, 0, flags, 5);

    wxStaticBox* addBox = new wxStaticBox(this, wxID_ANY, _("Add Path Item..."));
    wxStaticBoxSizer* add = new wxStaticBoxSizer(addBox, wxHORIZONTAL);
    column->Add(add, 0, RowSizerFlags(false), 5);
    const struct {
        int id;
        const char* label;
    } buttons[] = {{ID_PATH_MOVETO, "Move To"},
                   {ID_PATH_LINETO, "Line To"},
                   {ID_PATH_CURVETO, "Curve To"},
                   {ID_PATH_ARCTO, "Arc To"},
                   {ID_PATH_CLOSEPATH, "Close Path"}};
    for (const auto& b : buttons)
        add->Add(new wxButton(this, b.id, wxGetTranslation(b.label)), 0, RowFlags(false), 5);
}

// One line per item, in the order of m_working.
std::vector<wxString> PathEditorDialog::WorkingLines() const {
    std::vector<wxString> lines;
    lines.reserve(m_working.GetCount());
    for (uint32_t i = 0; i < m_working.GetCount(); ++i) lines.push_back(FormatPathItem(*m_working.Item(i)));
    return lines;
}

void PathEditorDialog::AppendPathItem(const YmbraPathStruct& item) { AppendLine(FormatPathItem(item)); }

void PathEditorDialog::ReplaceSelectedPathItem(const YmbraPathStruct& item) {
    ReplaceSelectedLine(FormatPathItem(item));
}

// The parse result is ignored: a line whose number fails to read still gives an item with its type
// and whatever the parse stored.
YmbraPathStruct PathEditorDialog::ParsePathItem(int index) const {
    YmbraPathStruct item;
    ParsePathItemText(m_listBox->GetString(static_cast<unsigned>(index)), item);
    return item;
}

PGPoint PathEditorDialog::FieldPoint(const wxTextCtrl* x, const wxTextCtrl* y) const {
    // A field that does not begin with a number reads as 0, and "12abc" reads as 12.
    return PGPoint(ListFieldDouble(x->GetValue()), ListFieldDouble(y->GetValue()));
}

// An arc carries five points: (rx, ry), (rotation, 0), (large-arc as 0 or 1, 0), (sweep as 0 or 1,
// 0), and the end point from X1, Y1. Close path and any other type get no points.
void PathEditorDialog::PointsFromFields(int32_t type, wxArrayPGPoint& points) const {
    points.Clear();
    switch (type) {
        case YMBRA_PATH_MOVE:
        case YMBRA_PATH_LINE: points.Add(FieldPoint(m_x1, m_y1)); break;
        case YMBRA_PATH_CURVE:
            points.Add(FieldPoint(m_x1, m_y1));
            points.Add(FieldPoint(m_x2, m_y2));
            points.Add(FieldPoint(m_x3, m_y3));
            break;
        case YMBRA_PATH_ARC:
            points.Add(FieldPoint(m_rx, m_ry));
            points.Add(PGPoint(ListFieldDouble(m_rotation->GetValue()), 0));
            points.Add(PGPoint(m_largeArc->GetValue() ? 1 : 0, 0));
            points.Add(PGPoint(m_sweep->GetValue() ? 1 : 0, 0));
            points.Add(FieldPoint(m_x1, m_y1));
            break;
        default: break;
    }
}

// Checks only the fields that this type reads, so the check boxes and a close path need no check.
bool PathEditorDialog::FieldsFit(int32_t type) {
    switch (type) {
        case YMBRA_PATH_MOVE:
        case YMBRA_PATH_LINE: return NumberFieldsFit({m_x1, m_y1});
        case YMBRA_PATH_CURVE: return NumberFieldsFit({m_x1, m_y1, m_x2, m_y2, m_x3, m_y3});
        case YMBRA_PATH_ARC: return NumberFieldsFit({m_rx, m_ry, m_rotation, m_x1, m_y1});
        default: return true;
    }
}

// Move, line and close path reset X2 to Y3 to "0", and close path resets X1, Y1 too. A curve sets
// all six fields. An arc sets the arc settings and X1, Y1, leaving X2 to Y3 as they were. Other
// types change nothing. For example, "line_to(10, 20.5);" gives X1 "10", Y1 "20.5" and zeros
// elsewhere; a point that the item lacks reads (0, 0) through PathItemPoint and is written "0".
void PathEditorDialog::FillFields(const wxString& line) {
    YmbraPathStruct item;
    ParsePathItemText(line, item);
    const wxString zero = wxS("0");
    auto setPoint = [](wxTextCtrl* x, wxTextCtrl* y, const PGPoint& p) {
        x->SetValue(ListCoordText(p.x));
        y->SetValue(ListCoordText(p.y));
    };
    switch (item.type) {
        case YMBRA_PATH_MOVE:
        case YMBRA_PATH_LINE:
        case YMBRA_PATH_CLOSE:
            if (item.type == YMBRA_PATH_CLOSE) {
                m_x1->SetValue(zero);
                m_y1->SetValue(zero);
            } else {
                setPoint(m_x1, m_y1, PathItemPoint(item, 0));
            }
            m_x2->SetValue(zero);
            m_y2->SetValue(zero);
            m_x3->SetValue(zero);
            m_y3->SetValue(zero);
            break;
        case YMBRA_PATH_CURVE:
            setPoint(m_x1, m_y1, PathItemPoint(item, 0));
            setPoint(m_x2, m_y2, PathItemPoint(item, 1));
            setPoint(m_x3, m_y3, PathItemPoint(item, 2));
            break;
        case YMBRA_PATH_ARC:
            setPoint(m_rx, m_ry, PathItemPoint(item, 0));
            m_rotation->SetValue(ListCoordText(PathItemPoint(item, 1).x));
            m_largeArc->SetValue(item.IsFlagSet(2));
            m_sweep->SetValue(item.IsFlagSet(3));
            setPoint(m_x1, m_y1, PathItemPoint(item, 4));
            break;
        default: break;
    }
}

namespace {

// The type of a line written by FormatPathItem, from its command word alone.
int32_t LineType(const wxString& line) {
    // Only the text before '(' is parsed, so no numbers are read. For example, "arc_to(5, 5, 30,
    // 1, 0, 50, 60);" becomes "arc_to", which gives the arc type. A line with no command word
    // gives 0.
    YmbraPathStruct item;
    ParsePathItemText(line.BeforeFirst(wxS('(')), item);
    return item.type;
}

}  // namespace

void PathEditorDialog::FillFieldsAfterFill(const std::vector<wxString>& lines) {
    // Move, line, curve and close path lines write X1 to Y3; arcs the arc settings and X1, Y1; other
    // lines nothing. So the last arc and the last line of the other four decide, in their order.
    int lastArc = -1;
    int lastOther = -1;
    // Scans from the end and stops once both an arc line and a line in the move-to-close range
    // have been found.
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0 && (lastArc < 0 || lastOther < 0); --i) {
        const int32_t type = LineType(lines[static_cast<size_t>(i)]);
        if (type == YMBRA_PATH_ARC && lastArc < 0) lastArc = i;
        if (type >= YMBRA_PATH_MOVE && type <= YMBRA_PATH_CLOSE && lastOther < 0) lastOther = i;
    }
    // Filling the smaller index first keeps the two lines in list order, and an index of -1 is
    // skipped. For example, with lines move, arc, line, curve: the arc at 1 fills first, then the
    // curve at 3 overwrites X1 to Y3. The result matches filling every line in order.
    for (int i : {std::min(lastArc, lastOther), std::max(lastArc, lastOther)})
        if (i >= 0) FillFields(lines[static_cast<size_t>(i)]);
}

void PathEditorDialog::UpdateSelected() {
    YmbraPathStruct item = ParsePathItem(m_listBox->GetSelection());
    // Update keeps the type; a close path or an item of an unknown type has nothing to update.
    if (PathItemPointCount(item.type) == 0 || !FieldsFit(item.type)) return;
    PointsFromFields(item.type, item.points);
    ReplaceSelectedPathItem(item);
}

void PathEditorDialog::RebuildWorkingCopy() {
    m_working.Clear();
    const int count = static_cast<int>(m_listBox->GetCount());
    // The list lines are the source: each one is parsed back, in list order.
    for (int i = 0; i < count; ++i) m_working.Add(ParsePathItem(i));
}

void PathEditorDialog::OnPick(wxCommandEvent& event) {
    switch (event.GetId()) {
        // Only the three coordinate rows have Pick buttons; the arc radii are typed in.
        case ID_PATH_PICK1: PickPointInto(m_x1, m_y1); break;
        case ID_PATH_PICK2: PickPointInto(m_x2, m_y2); break;
        case ID_PATH_PICK3: PickPointInto(m_x3, m_y3); break;
        default: break;
    }
}

void PathEditorDialog::OnAddItem(wxCommandEvent& event) {
    int32_t type = 0;
    switch (event.GetId()) {
        case ID_PATH_MOVETO: type = YMBRA_PATH_MOVE; break;
        case ID_PATH_LINETO: type = YMBRA_PATH_LINE; break;
        case ID_PATH_CURVETO: type = YMBRA_PATH_CURVE; break;
        case ID_PATH_ARCTO: type = YMBRA_PATH_ARC; break;
        case ID_PATH_CLOSEPATH: type = YMBRA_PATH_CLOSE; break;
        default: return;
    }
    // A refusal returns before anything changes. A close path always passes and is appended with
    // no points.
    if (!FieldsFit(type)) return;
    YmbraPathStruct item(type);
    PointsFromFields(type, item.points);
    AppendPathItem(item);
    // Set only after the line is appended.
    m_modified = true;
}
