// qvtool editor [--embedded IN OUT NAME]: runs the layout editor as the program does, standalone or
// editing IN's dashboard from a memory file as the skin set editor hands it over, and answers line
// commands read from standard input while it runs:
//   tree          one line per tree item in pre-order: DEPTH<TAB>LABEL<TAB>#rrggbb<TAB>0|1 (selected)
//   select N      selects the Nth item in pre-order (0 = the root)
//   grid          one NAME=VALUE line per property-grid entry, the value as the grid shows it
//   canvas        origin X Y (client area on the screen), size W H, box X0 Y0 X1 Y1 | box none,
//                 handle KIND X Y per transform-box handle
//   size-canvas W H   un-maximizes the frame and resizes it so that the canvas's client area is W x H
//   dialog        the open list editor dialog: none, or its title, one line per row, selected N
//                 (-1 for none) and one ID=text line per edit field
//   cell NAME     the screen rectangle X Y W H of the value cell of the grid entry NAME (scrolled
//                 into view), or error
//   splitter      the grid's splitter position (the width of its label column)
//   focus         which window has the keyboard focus: canvas, or its class name, or none
//   picking       1 while a point pick runs, else 0
//   tools         one line per tool window: NAME 0|1 (shown) X Y W H CW CH, its rectangle on the screen as the
//                 toolkit reports it (frame included) and its client size; NAME is its settings prefix
//   sync          answers once the editor has handled every input the X server had given out when the
//                 command came (and what that input queued): the barrier after a click or a key
//   quit          closes the editor as its close box does (prints nothing)
// Every answer ends with a line "end". Embedded, OUT receives the memory file when the editor saved
// into it, and "saved=0|1" is the last line printed. The editor's actions come from real input, the
// answers to its prompts and message boxes too (a protected dashboard asks for its password).
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../common/display_wait.h"
#include "appuihooks.h"
#include "base/pfile.h"
#include "dasheditframe.h"
#include "dashobjectproperties.h"
#include "dashobjectview.h"
#include "floatingstatusframe.h"
#include "listeditordialog.h"
#include "needletesterframe.h"
#include "propertyeditors.h"
#include "xyposframe.h"
#include "ymbraboardview.h"
#include "pgraphics/pgpath.h"
#include "platform/pstring_wx.h"
#include "platform/uidialogs_wx.h"
#include "platform/uihooks.h"
#include "quorvi/ydash.h"
#include "qvtool.h"

namespace {

// As the program: its own prompts and message boxes for the library code (the loader's password
// question, "Invalid Password!"), and message boxes bounded to the screen.
class EditorApp : public wxApp {
public:
    bool OnInit() override {
        m_previous = PSetUiHooks(&m_hooks);
        PBoundMessageBoxes();
        return true;
    }
    int OnExit() override {
        if (&PGetUiHooks() == &m_hooks) PSetUiHooks(m_previous);
        return 0;
    }

private:
    YmbraUiHooks m_hooks;
    PUiHooks* m_previous = nullptr;
};

void Say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

std::string Hex(const wxColour& colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
    return text;
}

// Tree items in pre-order with their depth.
std::vector<std::pair<wxTreeItemId, int>> PreOrder(wxTreeCtrl* tree) {
    std::vector<std::pair<wxTreeItemId, int>> items;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return items;
    std::vector<std::pair<wxTreeItemId, int>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto next = pending.back();
        pending.pop_back();
        items.push_back(next);
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(next.first, cookie); child.IsOk();
             child = tree->GetNextChild(next.first, cookie))
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(*it, next.second + 1);
    }
    return items;
}

std::string TreeAnswer(DashEditFrame* frame) {
    std::string out;
    wxTreeCtrl* tree = frame->GetObjectView() ? frame->GetObjectView()->GetTree() : nullptr;
    if (!tree) return out;
    const wxTreeItemId selected = tree->GetSelection();
    for (const auto& entry : PreOrder(tree)) {
        wxColour colour = tree->GetItemTextColour(entry.first);
        if (!colour.IsOk()) colour = tree->GetForegroundColour();
        out += std::to_string(entry.second) + "\t" + tree->GetItemText(entry.first).utf8_string() + "\t" +
               Hex(colour) + "\t" + (entry.first == selected ? "1" : "0") + "\n";
    }
    return out;
}

std::string GridAnswer(DashEditFrame* frame) {
    std::string out;
    DashObjectProperties* properties = frame->GetObjectProperties();
    if (!properties) return out;
    wxPropertyGrid* grid = properties->GetGrid();
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        wxPGProperty* p = *it;
        if (p->IsCategory()) continue;
        out += (p->GetName() + wxS("=") + p->GetValueAsString()).utf8_string() + "\n";
    }
    return out;
}

std::string CanvasAnswer(DashEditFrame* frame) {
    char line[256];
    std::string out;
    YmbraboardView* canvas = frame->GetView();
    if (!canvas) return out;
    const wxPoint origin = canvas->GetCanvasOrigin();
    const wxSize size = canvas->GetCanvasSize();
    std::snprintf(line, sizeof line, "origin %d %d\nsize %d %d\n", origin.x, origin.y, size.x, size.y);
    out += line;
    double x0, y0, x1, y1;
    if (canvas->GetBoxPixels(&x0, &y0, &x1, &y1)) {
        std::snprintf(line, sizeof line, "box %.3f %.3f %.3f %.3f\n", x0, y0, x1, y1);
        out += line;
    } else {
        out += "box none\n";
    }
    for (const YmbraboardView::HandleInfo& handle : canvas->GetHandles()) {
        std::snprintf(line, sizeof line, "handle %d %d %d\n", handle.kind, handle.x, handle.y);
        out += line;
    }
    return out;
}

// The value cell of a grid entry on the screen.
std::string CellAnswer(DashEditFrame* frame, const std::string& name) {
    DashObjectProperties* properties = frame->GetObjectProperties();
    wxPropertyGrid* grid = properties ? properties->GetGrid() : nullptr;
    wxPGProperty* property = grid ? grid->GetPropertyByName(wxString::FromUTF8(name)) : nullptr;
    if (!property) return "error no entry " + name + "\n";
    grid->EnsureVisible(property);
    const wxRect row = grid->GetPropertyRect(property, property);
    const int splitter = grid->GetSplitterPosition();
    const wxPoint client = grid->CalcScrolledPosition(wxPoint(splitter, row.y));
    const wxPoint screen = grid->ClientToScreen(client);
    const int width = grid->GetClientSize().x - splitter;
    return std::to_string(screen.x) + " " + std::to_string(screen.y) + " " + std::to_string(width) + " " +
           std::to_string(row.height) + "\n";
}

// The tool windows' rectangles and client sizes.
std::string ToolsAnswer(DashEditFrame* frame) {
    const std::pair<const char*, wxWindow*> tools[] = {
        {"DashObjectView", frame->GetObjectView()},
        {"DashObjectProperties", frame->GetObjectProperties()},
        {"XYPosFrame", static_cast<wxWindow*>(frame->GetXYPosFrame())},
        {"NeedleTesterFrame", static_cast<wxWindow*>(frame->GetNeedleTesterFrame())},
    };
    std::string out;
    for (const auto& [name, window] : tools) {
        if (!window) continue;
        const wxRect r = window->GetRect();
        const wxSize client = window->GetClientSize();
        char line[256];
        std::snprintf(line, sizeof line, "%s %d %d %d %d %d %d %d\n", name, window->IsShown() ? 1 : 0, r.x, r.y,
                      r.width, r.height, client.x, client.y);
        out += line;
    }
    return out;
}

// Un-maximizes the frame and sizes it so that the canvas's client area becomes w x h.
void ResizeEditorCanvas(DashEditFrame* frame, int w, int h) {
    wxWindow* canvas = frame->GetView();
    if (!canvas || w <= 0 || h <= 0) return;
    if (frame->IsMaximized()) frame->Maximize(false);
    const wxSize extra = frame->GetClientSize() - canvas->GetClientSize();
    frame->SetClientSize(w + extra.x, h + extra.y);
}

// Reads standard input without blocking the toolkit's loop and runs each complete line.
class CommandReader : public wxTimer {
public:
    void Notify() override {
        DashEditFrame* frame = DashEditFrame::GetInstance();
        if (!frame) {
            Stop();
            wxTheApp->ExitMainLoop();
            return;
        }
        if (m_syncing) {
            // The round trip has put every event sent before it in the queue; answer on a pass with
            // nothing left to handle.
            // A window that is never idle (a file chooser filling its list) gets an answer after ~100 passes.
            if ((gtk_events_pending() || wxTheApp->HasPendingEvents()) && ++m_syncPasses < 100) return;
            m_syncing = false;
            Say("end\n");
        }
        if (m_input.AtEnd()) return;
        m_input.ReadAvailable();
        std::string line;
        while (!m_syncing && m_input.NextLine(line)) {
            Run(line);
            if (!DashEditFrame::GetInstance()) return;
        }
        if (m_input.AtEnd()) {
            // The driver is gone: the editor goes without questions.
            frame = DashEditFrame::GetInstance();
            if (frame) frame->Destroy();
        }
    }

private:
    void Run(const std::string& line) {
        DashEditFrame* frame = DashEditFrame::GetInstance();
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command.empty()) return;
        if (command == "quit") {
            frame->Close(false);
            return;
        }
        if (command == "sync") {
            gdk_display_sync(gdk_display_get_default());
            m_syncing = true;
            m_syncPasses = 0;
            return;  // answered by Notify
        }
        std::string answer;
        if (command == "tree") {
            answer = TreeAnswer(frame);
        } else if (command == "select") {
            long n = -1;
            words >> n;
            wxTreeCtrl* tree = frame->GetObjectView() ? frame->GetObjectView()->GetTree() : nullptr;
            if (tree) {
                const auto items = PreOrder(tree);
                if (n >= 0 && size_t(n) < items.size()) {
                    tree->EnsureVisible(items[size_t(n)].first);
                    tree->SelectItem(items[size_t(n)].first);
                } else {
                    answer = "error no item " + std::to_string(n) + "\n";
                }
            }
        } else if (command == "grid") {
            answer = GridAnswer(frame);
        } else if (command == "dialog") {
            const ListEditorDialog* dialog = ListEditorDialog::FindShown();
            answer = dialog ? dialog->Describe().utf8_string() : std::string("none\n");
        } else if (command == "canvas") {
            answer = CanvasAnswer(frame);
        } else if (command == "cell") {
            std::string name;
            words >> name;
            answer = CellAnswer(frame, name);
        } else if (command == "splitter") {
            DashObjectProperties* properties = frame->GetObjectProperties();
            if (properties) answer = std::to_string(properties->GetGrid()->GetSplitterPosition()) + "\n";
        } else if (command == "focus") {
            wxWindow* focus = wxWindow::FindFocus();
            if (!focus)
                answer = "none\n";
            else if (focus == frame->GetView())
                answer = "canvas\n";
            else
                answer = wxString(focus->GetClassInfo()->GetClassName()).utf8_string() + "\n";
        } else if (command == "picking") {
            FloatingStatusFrame* status = frame->GetFloatingStatusFrame();
            answer = status && status->IsPicking() ? "1\n" : "0\n";
        } else if (command == "tools") {
            answer = ToolsAnswer(frame);
        } else if (command == "size-canvas") {
            int w = 0, h = 0;
            words >> w >> h;
            ResizeEditorCanvas(frame, w, h);
        } else {
            answer = "error unknown command " + command + "\n";
        }
        Say(answer + "end\n");
    }

    qvtool::StdinLines m_input;
    bool m_syncing = false;
    int m_syncPasses = 0;
};

int EditorCommand(int argc, char** argv) {
    bool embedded = false;
    std::string in, out, name;
    if (argc == 4 && std::string(argv[0]) == "--embedded") {
        embedded = true;
        in = argv[1];
        out = argv[2];
        name = argv[3];
    } else if (argc != 0) {
        return qvtool::Usage("editor [--embedded IN OUT NAME]");
    }
    std::string inBytes;
    if (embedded && !qvtool::ReadFile(in, inBytes)) return qvtool::Fail("cannot read " + in);

    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return qvtool::Fail("cannot start the toolkit (no display?)");
    // A display that is slow to answer on a loaded machine is waited for; the toolkit starts once.
    std::string why;
    if (!qvdisplay::WaitForDisplay(why)) return qvtool::Fail("cannot start the toolkit (no display?): " + why);
    setenv("GDK_BACKEND", "x11", 0);
    wxSetAssertHandler(nullptr);
    wxApp::SetInstance(new EditorApp);
    int wxArgc = 1;
    char program[] = "qvtool";
    char* wxArgv[] = {program, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) return qvtool::Fail("cannot start the toolkit (no display?)");
    std::setlocale(LC_NUMERIC, "C");
    wxInitAllImageHandlers();
    PGCairoStaticReset::Hold();
    wxTheApp->CallOnInit();
    // The grid's list and point buttons open the editor's dialogs and pick on its canvas.
    InstallPropertyEditors();

    bool saved = false;
    PFileMemoryBuffer memory;
    {
        DashEditFrame::InstallShowEditorHandler();
        DashShowEditor();
        DashEditFrame* frame = DashEditFrame::GetInstance();
        if (embedded) {
            uint32_t written = 0;
            memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
            if (!inBytes.empty()) memory.Write(inBytes.data(), uint32_t(inBytes.size()), &written);
            memory.Seek(0, PFILE_SEEK_START);
            if (frame) frame->EditDashboard(&memory, &saved, ToPString(wxString::FromUTF8(name)));
        }
        CommandReader reader;
        reader.Start(20);
        if (DashEditFrame::GetInstance()) wxTheApp->MainLoop();
        reader.Stop();
    }
    int status = 0;
    if (embedded) {
        if (saved) {
            int64_t size = 0;
            memory.GetSize(&size);
            const uint8_t* data = memory.GetData();
            if (!qvtool::WriteFile(out, std::string(reinterpret_cast<const char*>(data), size_t(size))))
                status = qvtool::Fail("cannot write " + out);
        }
        Say(std::string("saved=") + (saved ? "1" : "0") + "\n");
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}

}  // namespace

QV_TOOL_COMMAND("editor", EditorCommand,
                "editor [--embedded IN OUT NAME]: runs the layout editor; line commands on stdin: tree, select N, "
                "grid, canvas, size-canvas W H, dialog, cell NAME, splitter, focus, picking, tools, sync, quit");
