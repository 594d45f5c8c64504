#include "quorvi/ynoticedialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/panel.h>
#include <wx/validate.h>

namespace {

// Counts the validations the toolkit's own OK handling asks for.
class CountingValidator : public wxValidator {
public:
    explicit CountingValidator(int* count) : m_count(count) {}
    wxObject* Clone() const override { return new CountingValidator(m_count); }
    bool Validate(wxWindow*) override {
        ++*m_count;
        return true;
    }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }

private:
    int* m_count;
};

}  // namespace

TEST(NoticeDialog, MadeByClassNameAndClosedByOk) {
    wxObject* object = wxCreateDynamicObject("YmbraNoticeDialog");
    YmbraNoticeDialog* dialog = dynamic_cast<YmbraNoticeDialog*>(object);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->Create(nullptr, wxID_ANY, "Notice"));
    EXPECT_TRUE(dialog->GetChildren().empty());
    dialog->Show();
    EXPECT_TRUE(dialog->IsShown());

    // The handler closes the dialog and passes the event on to the toolkit's own OK handling, which
    // validates the dialog's children (a probe added here).
    int validations = 0;
    wxPanel* probe = new wxPanel(dialog);
    probe->SetValidator(CountingValidator(&validations));
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(ok);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(validations, 1);

    // Other buttons are not its business.
    dialog->Show();
    wxCommandEvent apply(wxEVT_BUTTON, wxID_APPLY);
    dialog->GetEventHandler()->ProcessEvent(apply);
    EXPECT_TRUE(dialog->IsShown());
    dialog->Destroy();
    wxTheApp->ProcessIdle();
}
