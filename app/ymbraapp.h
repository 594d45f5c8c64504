#pragma once
// The application object: registers the image formats the windows load, opens the skin set editor as
// the only top-level window and cleans up the toolkit's global configuration object at exit.
#include <wx/app.h>

class SkinEditorFrame;
class PUiHooks;

class YmbraApp : public wxApp {
public:
    // Runs before the toolkit starts: the X11 back end unless the user chose one, no toolkit assertion
    // handler, informational log level.
    YmbraApp();
    ~YmbraApp() override;

    // Every command-line argument is ignored (the toolkit still takes its own, such as --display).
    bool OnInit() override;
    int OnExit() override;

    // The editor frame OnInit made (null before, and after it was destroyed).
    SkinEditorFrame* GetEditorFrame() const;

private:
    PUiHooks* m_hooks = nullptr;

    wxDECLARE_DYNAMIC_CLASS(YmbraApp);
    wxDECLARE_EVENT_TABLE();
};

// The settings the program makes before the toolkit starts (also used by test drivers that start the
// toolkit themselves).
void YmbraPrepareToolkit();
// The settings made right after the toolkit started: numbers in the "C" locale, the image handlers.
void YmbraToolkitStarted();
