#pragma once
// A window that plays a skin set as the display would, from its own copy of it.
#include <wx/frame.h>

#include <cstdint>

#include "base/pstring.h"

class PArchive;
class SkinPreviewRenderPanel;

class SkinPreviewFrame : public wxFrame {
public:
    SkinPreviewFrame();
    SkinPreviewFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();
    // The first Show centres the frame, with the window manager's title bar and borders, on the
    // screen at the size it has then.
    bool Show(bool show = true) override;

    // Loads the panel's skin set from the archive, installs the value callbacks and lets the shown
    // dashboards pull their values. The load's result is not used: its errors show on the error screen.
    void LoadSkinSet(PArchive* archive, const PString& masterEntry, const PString& masterSection, bool ownsArchive);

    static const char16_t* GetValueTextCallback(const char16_t* name, int32_t valueType, int32_t unitSystem,
                                                void* user);
    static double GetValueNumberCallback(const char16_t* name, int32_t valueType, int32_t unitSystem, void* user);

    SkinPreviewRenderPanel* GetRenderPanel() const { return m_renderPanel; }

private:
    // Moves the frame so that a frame of that outer size is centred on its screen.
    void CentreOuter(const wxSize& outer);
    void OnSize(wxSizeEvent& event);

    SkinPreviewRenderPanel* m_renderPanel = nullptr;
    bool m_placed = false;  // centred at its first Show
    // Centred without the extents of the window manager's frame (not known yet): centred again when
    // they arrive, unless the frame has been moved from there.
    bool m_centreOnExtents = false;
    wxPoint m_centredAt;

    wxDECLARE_DYNAMIC_CLASS(SkinPreviewFrame);
    wxDECLARE_EVENT_TABLE();
};
