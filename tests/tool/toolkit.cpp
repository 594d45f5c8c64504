#include "toolkit.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/display_wait.h"

#include "pgraphics/pgpath.h"

namespace qvtool {
namespace {

class ToolApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

Toolkit::Toolkit(Display display) {
    if (display == Display::X11) {
        if (!IsSet("DISPLAY")) return;
        setenv("GDK_BACKEND", "x11", 0);
    } else if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        return;
    }
    // An X display that is slow to answer on a loaded machine is waited for; the toolkit starts once.
    std::string why;
    if (IsSet("DISPLAY") && !qvdisplay::WaitForDisplay(why)) {
        std::fprintf(stderr, "qvtool: %s\n", why.c_str());
        return;
    }
    // As the application does: the toolkit's consistency assertions are off.
    wxSetAssertHandler(nullptr);
    wxApp::SetInstance(new ToolApp);
    int argc = 1;
    char name[] = "qvtool";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) return;
    m_started = true;
    // As the application does: numbers in the "C" locale after the toolkit set the user's.
    std::setlocale(LC_NUMERIC, "C");
    wxInitAllImageHandlers();
    // The toolkit keeps Cairo font objects until the process ends.
    PGCairoStaticReset::Hold();
    if (wxTheApp) wxTheApp->CallOnInit();
}

Toolkit::~Toolkit() {
    if (!m_started) return;
    if (wxTheApp) wxTheApp->OnExit();
    wxEntryCleanup();
}

}  // namespace qvtool
