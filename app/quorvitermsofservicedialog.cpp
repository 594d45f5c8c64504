/*
 * Builds a modal agreement prompt: a question naming the site, a link to its terms page, a small
 * bold note, an agreement check box, and standard I Agree and Cancel buttons. It is built in two
 * steps: the default constructor followed by Create, or the full constructor, which calls Create
 * itself. Either way every control is made in CreateControls, so the check box pointer exists only
 * after that. The update-UI event recomputes the I Agree button's enabled state from the check box
 * on each idle cycle, so the button stays disabled while the box is clear.
 */
#include "quorvitermsofservicedialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "net/psiteconfig.h"
#include "platform/pstring_wx.h"

wxIMPLEMENT_DYNAMIC_CLASS(QuorviTermsofServiceDialog, wxDialog);

wxBEGIN_EVENT_TABLE(QuorviTermsofServiceDialog, wxDialog)
    EVT_UPDATE_UI(wxID_OK, QuorviTermsofServiceDialog::OnUpdateOK)
wxEND_EVENT_TABLE()

QuorviTermsofServiceDialog::QuorviTermsofServiceDialog() = default;

QuorviTermsofServiceDialog::QuorviTermsofServiceDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                                                       const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool QuorviTermsofServiceDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                        const wxPoint& pos, const wxSize& size, long style) {
    // This is set before the window exists, so command events from the controls stop at this
    // dialog instead of travelling up to the parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, wxT("dialog"));
    CreateControls();
    // Sizes the dialog to the minimum layout of its controls, in place of the 400 x 300 default
    // size.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void QuorviTermsofServiceDialog::CreateControls() {
    // The site name is fetched once and spliced between separately translated fragments in each
    // sentence below.
    const wxString site = ToWxString(GetSiteName());

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row1, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxStaticText* question = new wxStaticText(
        this, wxID_STATIC,
        wxGetTranslation(wxT("Do you agree to all of the terms and conditions for use of the ")) + site +
            wxGetTranslation(wxT(" website?")));
    row1->Add(question, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // The terms page URL serves as both the link's label and its target.
    const wxString terms = ToWxString(MakeSiteUrl(u"/tos.php"));
    wxHyperlinkCtrl* link = new wxHyperlinkCtrl(this, ID_TOS_HYPERLINK, terms, terms, wxDefaultPosition,
                                                wxDefaultSize, wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU | wxNO_BORDER);
    top->Add(link, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row2, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // A 60 x 5 spacer indents the note from the left edge of its row.
    row2->Add(60, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxStaticText* note = new wxStaticText(
        this, wxID_STATIC,
        wxGetTranslation(wxT("* Please note that the ")) + site +
            wxGetTranslation(wxT(" Terms of Service can change at any time. By uploading content to ")) + site +
            wxGetTranslation(wxT(" you agree to be bound by all future versions of the ")) + site +
            wxGetTranslation(wxT(" Terms of Service.")));
    wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // A small bold variant of the default GUI font, keeping its family, style, underline and face;
    // the note is then wrapped at 350 pixels.
    note->SetFont(wxFont(7, normal.GetFamily(), normal.GetStyle(), wxFONTWEIGHT_BOLD, normal.GetUnderlined(),
                         normal.GetFaceName()));
    note->Wrap(350);
    row2->Add(note, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row3, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_agreeCheckBox = new wxCheckBox(this, ID_TOS_AGREE_CHECKBOX,
                                     wxGetTranslation(wxT("I have read and agree to the ")) + site +
                                         wxGetTranslation(wxT(" Terms of Service")));
    // The box starts unchecked, so I Agree is disabled when the dialog opens.
    m_agreeCheckBox->SetValue(false);
    row3->Add(m_agreeCheckBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row3->Add(50, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxStaticLine* line = new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    top->Add(line, 0, wxGROW | wxALL, 5);

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxButton* agree = new wxButton(this, wxID_OK, wxGetTranslation(wxT("I Agree")));
    buttons->AddButton(agree);
    wxButton* cancel = new wxButton(this, wxID_CANCEL, wxGetTranslation(wxT("&Cancel")));
    buttons->AddButton(cancel);
    // Realize places the OK and Cancel buttons in the platform's usual order.
    buttons->Realize();
}

void QuorviTermsofServiceDialog::OnUpdateOK(wxUpdateUIEvent& event) {
    // The null check covers update events that arrive before CreateControls has made the check
    // box.
    event.Enable(m_agreeCheckBox && m_agreeCheckBox->GetValue());
}
