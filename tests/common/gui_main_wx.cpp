// main() of the GUI test binaries: the toolkit is started once (it needs a display, given by the test
// script's Xvfb), every test runs inside it, and it is shut down before the process ends.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/debug.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display_wait.h"

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // As the application does: the toolkit's consistency assertions are off.
    wxSetAssertHandler(nullptr);
    // A display that is slow to answer on a loaded machine is waited for; the toolkit starts once.
    std::string why;
    const char* display = getenv("DISPLAY");
    if (display && *display && !qvdisplay::WaitForDisplay(why)) {
        fprintf(stderr, "cannot start the toolkit (no display?): %s\n", why.c_str());
        return 1;
    }
    wxApp::SetInstance(new TestApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    // As the application does: numbers in the "C" locale after the toolkit set the user's.
    std::setlocale(LC_NUMERIC, "C");
    wxInitAllImageHandlers();
    if (wxTheApp) wxTheApp->CallOnInit();
    int result = RUN_ALL_TESTS();
    if (wxTheApp) wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
