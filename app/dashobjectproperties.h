#pragma once
// DashObjectProperties: the layout editor's property window. It hosts the property grid that the
// selected object fills (YmbraObject::AddProperties) and hands every change back to that object.
#include <wx/frame.h>

class wxPropertyGrid;
class wxPropertyGridEvent;
class YmbraObject;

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

    // Moves the splitter so that the top-level labels just fit; called after each fill. The label
    // column keeps fitting them through later size changes of the grid (its first showing passes
    // through sizes far below its own, which squeeze the column) until the user drags the splitter.
    void FitLabelColumn();

    void OnPropertyGridChanged(wxPropertyGridEvent& event);
    void OnClose(wxCloseEvent& event);

private:
    void OnGridSize(wxSizeEvent& event);
    void ShowKeptValues(YmbraObject* object);

    wxPropertyGrid* m_grid;
    wxPropertyGrid* m_kept = nullptr;  // never shown: the entries of the object after a change
    bool m_fitLabels = false;     // the label column follows the labels (no splitter drag since the fill)
    bool m_refitQueued = false;   // a refit after a size change is on its way
};
