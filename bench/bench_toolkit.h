// The GUI toolkit for the benchmarks that use the editor's windows.
#pragma once

#include <wx/app.h>
#include <wx/init.h>

#include <clocale>
#include <cstdlib>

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
