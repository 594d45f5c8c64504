/*
 * Implements the shared editing rules of list editor lines purely through the virtual primitives,
 * so the same rules run on a list box adapter or on the in-memory ListEditorLineVector. The vector
 * keeps its selection index in step as lines are inserted and deleted. Each rule acts only when
 * the selection test allows it and sets the selection explicitly afterwards.
 */
#include "listeditorlines.h"

ListEditorLines::~ListEditorLines() = default;

// A linear scan comparing without case; with lines "Ab" and "ab", searching for "AB" returns 0.
int ListEditorLines::FindLine(const wxString& text) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (GetLine(i).IsSameAs(text, false)) return i;
    return -1;
}

void ListEditorLines::Append(const wxString& text) {
    InsertLine(GetCount(), text);
    // Selecting by search rather than by the new index means that appending a line equal to an
    // earlier one selects the earlier one.
    SetSelection(FindLine(text));
}

void ListEditorLines::AppendLines(const std::vector<wxString>& lines) {
    // Default for models without a bulk insert: one InsertLine per line at the end.
    for (const wxString& line : lines) InsertLine(GetCount(), line);
}

void ListEditorLines::AppendAll(const std::vector<wxString>& lines) {
    if (lines.empty()) return;
    AppendLines(lines);
    SetSelection(FindLine(lines.back()));
}

bool ListEditorLines::ReplaceSelected(const wxString& text) {
    if (!HasSelection()) return false;
    SetLine(GetSelection(), text);
    return true;
}

bool ListEditorLines::RemoveSelected() {
    if (!HasSelection()) return false;
    DeleteLine(GetSelection());
    // Set explicitly, because a primitive may have moved the selection to a neighbouring line.
    SetSelection(-1);
    return true;
}

bool ListEditorLines::MoveSelectedUp() {
    if (!CanMoveUp()) return false;
    const int index = GetSelection();
    const wxString text = GetLine(index);
    InsertLine(index - 1, text);
    DeleteLine(index + 1);
    SetSelection(index - 1);
    return true;
}

bool ListEditorLines::MoveSelectedDown() {
    if (!CanMoveDown()) return false;
    const int index = GetSelection();
    const wxString text = GetLine(index);
    // Two below: once the old line goes, the copy lands one below where the line was.
    InsertLine(index + 2, text);
    DeleteLine(index);
    SetSelection(index + 1);
    return true;
}

std::vector<wxString> ListEditorLines::GetLines() const {
    std::vector<wxString> lines;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) lines.push_back(GetLine(i));
    return lines;
}

// ---- ListEditorLineVector ----

wxString ListEditorLineVector::GetLine(int index) const {
    return index >= 0 && index < GetCount() ? m_lines[static_cast<size_t>(index)] : wxString();
}

void ListEditorLineVector::SetLine(int index, const wxString& text) {
    if (index >= 0 && index < GetCount()) m_lines[static_cast<size_t>(index)] = text;
}

void ListEditorLineVector::InsertLine(int index, const wxString& text) {
    if (index < 0 || index > GetCount()) return;
    m_lines.insert(m_lines.begin() + index, text);
    // A line inserted at or above the selection pushes it down by one, so the selection stays on
    // the same text.
    if (m_selection >= index) ++m_selection;
}

void ListEditorLineVector::DeleteLine(int index) {
    if (index < 0 || index >= GetCount()) return;
    m_lines.erase(m_lines.begin() + index);
    // Deleting the selected line clears the selection; deleting a line above it shifts it up by
    // one.
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
}

// Out-of-range indexes, including -1, clear the selection.
void ListEditorLineVector::SetSelection(int index) { m_selection = index >= 0 && index < GetCount() ? index : -1; }
