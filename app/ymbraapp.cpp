#include "ymbraapp.h"

#include <wx/config.h>
#include <wx/debug.h>
#include <wx/image.h>
#include <wx/log.h>

#include <clocale>
#include <cstdlib>

#include "appuihooks.h"
#include "pgraphics/pgpath.h"
#include "platform/uidialogs_wx.h"
#include "platform/uihooks.h"
#include "propertyeditors.h"
#include "skineditorframe.h"

wxIMPLEMENT_DYNAMIC_CLASS(YmbraApp, wxApp);

wxBEGIN_EVENT_TABLE(YmbraApp, wxApp)
wxEND_EVENT_TABLE()

void YmbraPrepareToolkit() {
    // The dialogs, mouse capture and point picking rely on X11 behaviour.
    setenv("GDK_BACKEND", "x11", 0);
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
}

void YmbraToolkitStarted() {
    // The toolkit set the user's locale; numbers are read and written in the "C" locale throughout.
    std::setlocale(LC_NUMERIC, "C");
    // The toolkit keeps Cairo font objects until the process ends: Cairo's static data must outlive them.
    PGCairoStaticReset::Hold();
    auto add = [](wxImageHandler* handler) {
        if (!wxImage::FindHandler(handler->GetName()))
            wxImage::AddHandler(handler);
        else
            delete handler;
    };
    add(new wxXPMHandler);
    add(new wxPNGHandler);
    add(new wxJPEGHandler);
    add(new wxGIFHandler);
}

YmbraApp::YmbraApp() { YmbraPrepareToolkit(); }

YmbraApp::~YmbraApp() = default;

bool YmbraApp::OnInit() {
    // The base OnInit is not called: it would parse the command line, which the program ignores.
    YmbraToolkitStarted();
    m_hooks = new YmbraUiHooks;
    PSetUiHooks(m_hooks);
    // Every message box fits the screen, whatever text a file or a site put into it.
    PBoundMessageBoxes();
    WidenMessageBoxesToTheirCaption();
    // The list and point entries of the property grids open the application's dialogs.
    InstallPropertyEditors();
    // The toolkit's default frame style without child clipping.
    SkinEditorFrame* frame =
        new SkinEditorFrame(nullptr, SkinEditorFrame::ID_FRAME, _("Quorvi Skin Editor"), wxDefaultPosition,
                            wxSize(400, 300), wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN);
    SetTopWindow(frame);
    return true;
}

int YmbraApp::OnExit() {
    delete wxConfigBase::Set(nullptr);
    if (m_hooks) {
        if (&PGetUiHooks() == m_hooks) PSetUiHooks(nullptr);
        delete m_hooks;
        m_hooks = nullptr;
    }
    return 0;
}

SkinEditorFrame* YmbraApp::GetEditorFrame() const { return wxDynamicCast(GetTopWindow(), SkinEditorFrame); }
