#pragma once
// DashObjectProperties: the layout editor's property window. It hosts the property grid that the
// selected object fills (YmbraObject::AddProperties) and hands every change back to that object.
#include <wx/frame.h>

class wxPropertyGrid;
class wxPropertyGridEvent;

enum {
    ID_DASHOBJECTPROPERTIES_GRID = 10012,
};

class DashObjectProperties : public wxFrame {
    wxDECLARE_CLASS(DashObjectProperties);
    wxDECLARE_EVENT_TABLE();

public:
    DashObjectProperties(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style);
    ~DashObjectProperties() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();

    wxPropertyGrid* GetGrid() const { return m_grid; }

    void OnPropertyGridChanged(wxPropertyGridEvent& event);
    void OnClose(wxCloseEvent& event);

private:
    wxPropertyGrid* m_grid;
};
