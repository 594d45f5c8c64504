#pragma once
// EditDashboardMessage: the small modeless note the skin set editor shows while a screen's dashboard is
// open in the layout editor. Its OK button, close box and Escape only hide it (the toolkit's defaults
// for a modeless dialog); the skin set editor shows it again while the edit goes on.
#include <wx/dialog.h>

enum { ID_EDITDASHBOARDMESSAGE = 10049 };

#define SYMBOL_EDITDASHBOARDMESSAGE_STYLE (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL)
#define SYMBOL_EDITDASHBOARDMESSAGE_SIZE wxSize(400, 300)

class EditDashboardMessage : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(EditDashboardMessage);
    wxDECLARE_EVENT_TABLE();

public:
    EditDashboardMessage();
    EditDashboardMessage(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style);

    // Creates the window, fits it to its contents and centres it on its parent. Always true.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();
};
