#pragma once
// Helpers of the property-grid tests and of qvtool's dash grid commands: a grid in a frame, the grid's
// entries as text lines, and typing a text into an entry as the grid's editor would commit it.
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include <string>
#include <vector>

namespace grid_test {

// A property grid inside a (hidden) frame; both are destroyed with the object.
class Grid {
public:
    Grid() : m_frame(new wxFrame(nullptr, wxID_ANY, wxS("grid"))), m_grid(new wxPropertyGrid(m_frame, wxID_ANY)) {}
    ~Grid() {
        m_grid->Clear();
        m_frame->Destroy();
    }
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    wxPropertyGrid* get() const { return m_grid; }
    wxPropertyGrid* operator->() const { return m_grid; }

private:
    wxFrame* m_frame;
    wxPropertyGrid* m_grid;
};

// One line per entry, in grid order: "[label]" for a category, "name|label|value" otherwise, the
// value as the grid shows it as text; the sub-entries of composite entries follow as lines of their
// own.
inline std::vector<std::string> Lines(wxPropertyGrid* grid) {
    std::vector<std::string> lines;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        wxPGProperty* p = *it;
        wxString line;
        if (p->IsCategory())
            line = wxS("[") + p->GetLabel() + wxS("]");
        else
            line = p->GetName() + wxS("|") + p->GetLabel() + wxS("|") + p->GetValueAsString();
        lines.push_back(line.utf8_string());
    }
    return lines;
}

// Sets an entry from a text as a committed edit does: the property parses the text, and only a
// parsed value that differs from the current one is stored (a child entry updates its parent).
// False when the entry is missing, the text does not parse or nothing changed.
inline bool Type(wxPropertyGrid* grid, const std::string& name, const std::string& text) {
    wxPGProperty* p = grid->GetPropertyByName(wxString::FromUTF8(name));
    if (!p) return false;
    wxVariant value;
    if (!p->StringToValue(value, wxString::FromUTF8(text), wxPG_FULL_VALUE | wxPG_EDITABLE_VALUE)) return false;
    return grid->ChangePropertyValue(p, value);
}

}  // namespace grid_test
