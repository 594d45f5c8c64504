#include "skinpreviewframe.h"

#include <wx/display.h>
#include <wx/sizer.h>

#include <algorithm>

#include "embeddedicons.h"
#include "frameextents.h"
#include "skinpreviewrenderpanel.h"
#include "skinrt/skinset.h"

wxIMPLEMENT_DYNAMIC_CLASS(SkinPreviewFrame, wxFrame);

wxBEGIN_EVENT_TABLE(SkinPreviewFrame, wxFrame)
    EVT_SIZE(SkinPreviewFrame::OnSize)
wxEND_EVENT_TABLE()

SkinPreviewFrame::SkinPreviewFrame() = default;

SkinPreviewFrame::SkinPreviewFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style) {
    Create(parent, id, title, pos, size, style);
}

bool SkinPreviewFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                              const wxSize& size, long style) {
    if (!wxFrame::Create(parent, id, title, pos, size, style, wxS("frame"))) return false;
    CreateControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    // Centred when first shown (Show), once the caller has set the size it opens at.
    SetIcons(LoadEmbeddedIconBundle(wxS("images/paint_tray_16x16.png"), wxS("images/paint_tray_32x32.png")));
    m_renderPanel->SetFocus();
    return true;
}

bool SkinPreviewFrame::Show(bool show) {
    // The size the preview opens at is set after it is created (from the skin set's aspect ratio):
    // it is centred on the screen at that size, once, as it first appears. The toolkit knows the
    // window manager's title bar and borders only from an earlier frame of the run; for the first
    // one they are asked for before the frame appears, so that it appears centred, or, where they do
    // not come in time, the frame is centred again when they come.
    if (show && !m_placed) {
        m_placed = true;
        Centre(wxBOTH);
        if (GetSize() == GetClientSize()) {
            wxSize decoration;
            if (RequestFrameExtents(this, decoration)) {
                CentreOuter(GetClientSize() + decoration);
            } else {
                m_centreOnExtents = true;
                m_centredAt = GetPosition();
            }
        }
    }
    return wxFrame::Show(show);
}

void SkinPreviewFrame::CentreOuter(const wxSize& outer) {
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    wxRect place = wxRect(outer).CentreIn(area);
    // Never above or left of the screen's area, where the title bar could not be reached.
    place.x = std::max(place.x, area.x);
    place.y = std::max(place.y, area.y);
    Move(place.GetTopLeft());
}

void SkinPreviewFrame::OnSize(wxSizeEvent& event) {
    event.Skip();
    // The toolkit includes the frame's extents in the frame's size once they have come.
    if (!m_centreOnExtents || GetSize() == GetClientSize()) return;
    m_centreOnExtents = false;
    // Centred again only where it was put: a frame the user has moved stays where it is.
    if (GetPosition() == m_centredAt) CentreOuter(GetSize());
}

void SkinPreviewFrame::CreateControls() {
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_renderPanel = new SkinPreviewRenderPanel(this, 10051, wxDefaultPosition, wxSize(50, 50),
                                               wxSUNKEN_BORDER | wxWANTS_CHARS | wxTAB_TRAVERSAL);
    sizer->Add(m_renderPanel, 1, wxEXPAND, 0);
}

void SkinPreviewFrame::LoadSkinSet(PArchive* archive, const PString& masterEntry, const PString& masterSection,
                                   bool ownsArchive) {
    SkinSet& skinSet = m_renderPanel->GetSkinSet();
    skinSet.Load(archive, masterEntry, masterSection, ownsArchive);
    skinSet.SetValueCallback(1, reinterpret_cast<YmbraCallbackFn>(&SkinPreviewFrame::GetValueTextCallback), this);
    skinSet.SetValueCallback(2, reinterpret_cast<YmbraCallbackFn>(&SkinPreviewFrame::GetValueNumberCallback), this);
    skinSet.RefreshValues();
    m_renderPanel->Refresh();
}

const char16_t* SkinPreviewFrame::GetValueTextCallback(const char16_t* name, int32_t valueType, int32_t unitSystem,
                                                       void* user) {
    SkinPreviewFrame* frame = static_cast<SkinPreviewFrame*>(user);
    return frame->m_renderPanel->GetSkinSet().GetValueStore().GetValueText(name, valueType, unitSystem);
}

double SkinPreviewFrame::GetValueNumberCallback(const char16_t* name, int32_t valueType, int32_t unitSystem,
                                                void* user) {
    SkinPreviewFrame* frame = static_cast<SkinPreviewFrame*>(user);
    return frame->m_renderPanel->GetSkinSet().GetValueStore().GetValueNumber(name, valueType, unitSystem);
}
