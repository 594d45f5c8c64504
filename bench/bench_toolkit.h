// The GUI toolkit for the benchmarks that use the editor's windows.
#pragma once

#include <wx/app.h>
#include <wx/init.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/common/display_wait.h"

#include "pgraphics/pgpath.h"

namespace qvbench {

class ToolkitApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Starts the toolkit once for the whole process, as the application does (X11, assertions off,
// numbers in the "C" locale), whichever benchmark asks first; false without a display.
inline bool StartToolkit() {
    static const bool started = [] {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return false;
        // A display that is slow to answer on a loaded machine is waited for; the toolkit starts once.
        std::string why;
        if (!qvdisplay::WaitForDisplay(why)) {
            std::fprintf(stderr, "qvbench: %s\n", why.c_str());
            return false;
        }
        setenv("GDK_BACKEND", "x11", 0);
        wxSetAssertHandler(nullptr);
        wxApp::SetInstance(new ToolkitApp);
        static int argc = 1;
        static char name[] = "qvbench";
        static char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv)) return false;
        std::setlocale(LC_NUMERIC, "C");
        // The toolkit keeps Cairo font objects until the process ends.
        PGCairoStaticReset::Hold();
        wxTheApp->CallOnInit();
        return true;
    }();
    return started;
}

}  // namespace qvbench
