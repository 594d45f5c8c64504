#pragma once
// The lines of a list editor dialog and its one selected line, with the editing rules that the three
// list editor dialogs share. In a dialog the list box is the model (ListEditorDialog adapts it); the
// plain ListEditorLineVector holds the same lines without a window.
#include <vector>

#include <wx/string.h>

class ListEditorLines {
public:
    virtual ~ListEditorLines();

    // ---- Primitives (what a list box offers) ----
    virtual int GetCount() const = 0;
    virtual wxString GetLine(int index) const = 0;
    virtual void SetLine(int index, const wxString& text) = 0;
    // index == GetCount() appends.
    virtual void InsertLine(int index, const wxString& text) = 0;
    // Appends the lines in order; one call where the lines are a window's.
    virtual void AppendLines(const std::vector<wxString>& lines);
    virtual void DeleteLine(int index) = 0;
    // -1 when nothing is selected.
    virtual int GetSelection() const = 0;
    // -1 clears the selection.
    virtual void SetSelection(int index) = 0;

    // ---- Rules ----
    // The first line equal to the text, ignoring letter case; -1 when none is.
    int FindLine(const wxString& text) const;
    // Appends the line and selects the first line equal to it (ignoring case): with two equal lines
    // the earlier one.
    void Append(const wxString& text);
    // Appends all the lines at once and leaves what appending them one by one would: the first line
    // equal to the last one (ignoring case) selected. Nothing changes for no lines.
    void AppendAll(const std::vector<wxString>& lines);
    // Sets the text of the selected line; false (nothing done) without a selection.
    bool ReplaceSelected(const wxString& text);
    // Deletes the selected line and leaves nothing selected; false without a selection.
    bool RemoveSelected();
    // Moves the selected line one place up (down) and keeps it selected; false at the end or without
    // a selection.
    bool MoveSelectedUp();
    bool MoveSelectedDown();

    // Enabling of Update and Remove, Up, Down.
    bool HasSelection() const { return GetSelection() >= 0 && GetSelection() < GetCount(); }
    bool CanMoveUp() const { return HasSelection() && GetSelection() > 0; }
    bool CanMoveDown() const { return HasSelection() && GetSelection() < GetCount() - 1; }

    std::vector<wxString> GetLines() const;
};

class ListEditorLineVector : public ListEditorLines {
public:
    int GetCount() const override { return static_cast<int>(m_lines.size()); }
    wxString GetLine(int index) const override;
    void SetLine(int index, const wxString& text) override;
    void InsertLine(int index, const wxString& text) override;
    void DeleteLine(int index) override;
    int GetSelection() const override { return m_selection; }
    void SetSelection(int index) override;

private:
    std::vector<wxString> m_lines;
    int m_selection = -1;
};
