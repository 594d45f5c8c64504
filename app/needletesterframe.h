#pragma once
// NeedleTesterFrame: the layout editor's needle tester, a floating tool window with a check box and a
// slider that set the preview value (0..100 %) of every object of the edited dashboard, so that
// needles, conditions, state trackers and value texts can be seen anywhere in their range. Closing it
// only hides it.
#include <wx/frame.h>

class wxCheckBox;
class wxSlider;
class wxCommandEvent;
class wxCloseEvent;
class Ymbraboard;
class YmbraObject;
class YmbraboardView;

enum : int {
    NEEDLE_TESTER_ID = 11000,
    NEEDLE_TESTER_ID_PANEL = 11001,
    NEEDLE_TESTER_ID_SLIDER = 11002,
    NEEDLE_TESTER_ID_CHECK = 11003,
};

class NeedleTesterFrame : public wxFrame {
public:
    NeedleTesterFrame(wxWindow* parent, wxWindowID id = NEEDLE_TESTER_ID, const wxString& title = "Needle Tester",
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                      long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                   wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);

    // The canvas whose dashboard the tester drives (not owned).
    void SetView(YmbraboardView* view) { m_view = view; }
    YmbraboardView* GetView() const { return m_view; }

    // Gives every object below `object` (not `object` itself) the preview percent, in pre-order.
    static void SetPreviewRecursive(Ymbraboard* board, YmbraObject* object, double percent);

    // The percent the controls stand for: the slider's value when ticked, else 0.
    double GetPercent() const;
    // Applies the controls' percent to the dashboard and refreshes the canvas.
    void ApplyPercent();

    wxCheckBox* GetCheckBox() const { return m_check; }
    wxSlider* GetSlider() const { return m_slider; }

private:
    void CreateControls();
    void OnSliderChanged(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxCheckBox* m_check = nullptr;
    wxSlider* m_slider = nullptr;
    YmbraboardView* m_view = nullptr;

    wxDECLARE_CLASS(NeedleTesterFrame);
    wxDECLARE_EVENT_TABLE();
};
