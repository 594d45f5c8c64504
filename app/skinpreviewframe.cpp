#include "skinpreviewframe.h"

#include <wx/sizer.h>

#include "embeddedicons.h"
#include "skinpreviewrenderpanel.h"
#include "skinrt/skinset.h"

wxIMPLEMENT_DYNAMIC_CLASS(SkinPreviewFrame, wxFrame);

wxBEGIN_EVENT_TABLE(SkinPreviewFrame, wxFrame)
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
    // it is centred on the screen at that size, once, as it first appears.
    if (show && !m_placed) {
        m_placed = true;
        Centre(wxBOTH);
    }
    return wxFrame::Show(show);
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
