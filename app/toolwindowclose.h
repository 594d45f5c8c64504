#pragma once
// The close box of the layout editor's tool windows hides the window; a close that cannot be
// refused (the application going down) goes through.
#include <wx/event.h>
#include <wx/window.h>

inline void HideToolWindowOnClose(wxWindow& window, wxCloseEvent& event) {
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    window.Hide();
    event.Veto();
}
