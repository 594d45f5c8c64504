// qvtool app: runs the editor as the program quorvi does and answers line commands read from standard
// input (polled by a timer, so the windows stay live). Each answer ends with a line "end".
//   title          the editor frame's title
//   list           one line per screen-list entry: "N ID crossed=0|1 selected=0|1" (ID "-" for none)
//   grid NAME      general, screen or object: "Label=value" per visible row (no category rows)
//   select N       selects entry N of the screen list as a click does
//   modified       0 or 1
//   objects        one line per object-list entry: "ID selected=0|1"
//   where thumb N  the centre of entry N's thumbnail on the screen: "X Y" (error when not shown)
//   where cell GRID NAME   the centre of the value cell of the named property of a grid (general,
//                  screen or object) on the screen (error when it is scrolled out of view)
//   where row N    the centre of row N of the object list on the screen
//   where window ID        the centre of the shown window with that id on the screen, looked for in the
//                  top-level window holding the focus first (a dialog), then in every other one
//   view GRID      the grid's scroll position and selected row: "start=X,Y selected=NAME" (NAME "-" for
//                  none); X and Y in the grid's scroll units
//   size ID        the client size of the frame's child window with that id: "W H"
//   textwidth ID TEXT      the width of TEXT in the font of the frame's child window with that id
//   caption N      the caption the screen list draws below entry N
//   open PATH      opens the skin set file as the Open command does after its dialog
//   focus          the class of the focused window and, when it is inside one of the grids, "in GRID"
//   reply-timeout MS       how long the web site may stay silent during an upload request (0: as built)
//   sync           answers once the editor has handled every input the X server had given out when the
//                  command came (and what that input queued): the barrier after a click or a key
//   quit           answers, then closes the frame as its close box does (the save prompt included)
#include <wx/app.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/display_wait.h"
#include "platform/pstring_wx.h"
#include "qvtool.h"
#include "skineditlistbox.h"
#include "skineditorframe.h"
#include "skinrt/skinscreen.h"
#include "uploadskinsetdialog.h"
#include "ymbraapp.h"

namespace {

std::string Utf8(const wxString& text) { return text.utf8_string(); }

wxPropertyGrid* GridNamed(SkinEditorFrame* frame, const std::string& name) {
    return name == "general"  ? frame->GetGeneralGrid()
           : name == "screen" ? frame->GetDashboardGrid()
           : name == "object" ? frame->GetObjectGrid()
                              : nullptr;
}

std::string Centre(const wxRect& rect) {
    return std::to_string(rect.x + rect.width / 2) + " " + std::to_string(rect.y + rect.height / 2) + "\n";
}

// Where a control or a part of one is on the screen: "X Y", or an error line.
std::string Where(SkinEditorFrame* frame, const std::string& argument) {
    std::vector<std::string> words;
    for (size_t at = 0; at <= argument.size();) {
        const size_t end = std::min(argument.find(' ', at), argument.size());
        if (end > at) words.push_back(argument.substr(at, end - at));
        at = end + 1;
    }
    long long number = 0;
    if (words.size() == 2 && words[0] == "thumb" && qvtool::ParseInt(words[1].c_str(), number)) {
        SkinEditListBox* list = frame->GetScreenList();
        if (number < 0 || size_t(number) >= list->GetItemCount() || !list->IsVisible(size_t(number)))
            return "error entry not shown\n";
        wxRect thumb = SkinEditListBox::ThumbnailRect(list->GetItemRect(size_t(number)));
        thumb.SetPosition(list->ClientToScreen(thumb.GetPosition()));
        return Centre(thumb);
    }
    if (words.size() == 3 && words[0] == "cell") {
        wxPropertyGrid* grid = GridNamed(frame, words[1]);
        wxPGProperty* p = grid ? grid->GetPropertyByName(wxString::FromUTF8(words[2])) : nullptr;
        if (!p) return "error no such property\n";
        const wxRect row = grid->GetPropertyRect(p, p);
        wxRect cell(grid->GetSplitterPosition(), row.y, row.width - grid->GetSplitterPosition(), row.height);
        cell.SetPosition(grid->CalcScrolledPosition(cell.GetPosition()));
        // The value cell's left part: an editor's button sits at its right end.
        cell.width = std::min(cell.width, 60);
        // A row scrolled out of the grid's view cannot be clicked.
        if (!wxRect(grid->GetClientSize()).Contains(cell.GetPosition() + cell.GetSize() / 2))
            return "error cell not shown\n";
        cell.SetPosition(grid->ClientToScreen(cell.GetPosition()));
        return Centre(cell);
    }
    if (words.size() == 2 && words[0] == "row" && qvtool::ParseInt(words[1].c_str(), number)) {
        // The list has no row rectangles: its rows are found by hit tests down its middle.
        wxListBox* objects = frame->GetObjectList();
        const wxSize size = objects->GetClientSize();
        int top = -1, bottom = -1;
        for (int y = 0; y < size.y; ++y) {
            if (objects->HitTest(wxPoint(size.x / 2, y)) == number) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
        if (top < 0) return "error row not shown\n";
        return Centre(wxRect(objects->ClientToScreen(wxPoint(0, top)), wxSize(size.x, bottom - top + 1)));
    }
    if (words.size() == 2 && words[0] == "window" && qvtool::ParseInt(words[1].c_str(), number)) {
        // Dialogs reuse the standard ids (OK, Cancel): the one the user works in comes first.
        std::vector<wxWindow*> tops;
        if (wxWindow* focus = wxWindow::FindFocus()) tops.push_back(wxGetTopLevelParent(focus));
        for (wxWindow* top : wxTopLevelWindows) tops.push_back(top);
        tops.push_back(frame);
        for (wxWindow* top : tops) {
            wxWindow* window = top ? top->FindWindow(int(number)) : nullptr;
            if (window && window->IsShownOnScreen()) return Centre(window->GetScreenRect());
        }
        return "error no such window\n";
    }
    return "error bad where\n";
}

class ToolApp : public YmbraApp {
public:
    bool OnInit() override {
        if (!YmbraApp::OnInit()) return false;
        m_timer.Bind(wxEVT_TIMER, &ToolApp::OnPoll, this);
        m_timer.Start(50);
        return true;
    }

private:
    void OnPoll(wxTimerEvent&) {
        if (m_syncing) {
            // The round trip has put every event sent before it in the queue; answer on a pass with
            // nothing left to handle.
            // A window that is never idle (a file chooser filling its list) gets an answer after ~100 passes.
            if ((gtk_events_pending() || HasPendingEvents()) && ++m_syncPasses < 100) return;
            m_syncing = false;
            End();
            return;
        }
        m_input.ReadAvailable();
        std::string line;
        // One command per pass, so that what it set off (a queued rebuild, a repaint) runs before the next.
        if (m_input.NextLine(line)) {
            Run(line);
        } else if (m_input.AtEnd()) {
            m_timer.Stop();  // end of input and nothing left to run
        }
    }

    void Answer(const std::string& text) { fputs(text.c_str(), stdout); }
    void End() {
        fputs("end\n", stdout);
        fflush(stdout);
    }

    void Run(const std::string& line) {
        SkinEditorFrame* frame = GetEditorFrame();
        const std::string command = line.substr(0, line.find(' '));
        const std::string argument = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
        if (!frame) {
            Answer("error no editor frame\n");
        } else if (command == "title") {
            Answer(Utf8(frame->GetTitle()) + "\n");
        } else if (command == "modified") {
            Answer(frame->IsModified() ? "1\n" : "0\n");
        } else if (command == "objects") {
            wxListBox* objects = frame->GetObjectList();
            for (unsigned i = 0; i < objects->GetCount(); ++i)
                Answer(Utf8(objects->GetString(i)) + (objects->IsSelected(int(i)) ? " selected=1\n" : " selected=0\n"));
        } else if (command == "where") {
            Answer(Where(frame, argument));
        } else if (command == "view") {
            wxPropertyGrid* grid = GridNamed(frame, argument);
            if (!grid) {
                Answer("error unknown grid\n");
            } else {
                const wxPoint start = grid->GetViewStart();
                wxPGProperty* selected = grid->GetSelection();
                Answer("start=" + std::to_string(start.x) + "," + std::to_string(start.y) +
                       " selected=" + (selected ? Utf8(selected->GetName()) : std::string("-")) + "\n");
            }
        } else if (command == "size" || command == "textwidth") {
            const std::string idText = argument.substr(0, argument.find(' '));
            long long id = 0;
            wxWindow* window = qvtool::ParseInt(idText.c_str(), id) ? frame->FindWindow(int(id)) : nullptr;
            if (!window) {
                Answer("error no such window\n");
            } else if (command == "size") {
                const wxSize size = window->GetClientSize();
                Answer(std::to_string(size.x) + " " + std::to_string(size.y) + "\n");
            } else {
                const std::string text = argument.find(' ') == std::string::npos ? "" : argument.substr(argument.find(' ') + 1);
                Answer(std::to_string(window->GetTextExtent(wxString::FromUTF8(text)).x) + "\n");
            }
        } else if (command == "caption") {
            long long item = 0;
            SkinEditListBox* list = frame->GetScreenList();
            if (qvtool::ParseInt(argument.c_str(), item) && item >= 0 && size_t(item) < list->GetItemCount())
                Answer(Utf8(list->GetItemCaption(size_t(item))) + "\n");
            else
                Answer("error bad item\n");
        } else if (command == "open") {
            frame->OpenPath(wxString::FromUTF8(argument));
        } else if (command == "focus") {
            wxWindow* focus = wxWindow::FindFocus();
            std::string where;
            for (const char* name : {"general", "screen", "object"}) {
                wxPropertyGrid* grid = GridNamed(frame, name);
                for (wxWindow* w = focus; w; w = w->GetParent())
                    if (w == grid) where = std::string(" in ") + name;
            }
            Answer((focus ? Utf8(focus->GetClassInfo()->GetClassName()) : std::string("none")) + where + "\n");
        } else if (command == "list") {
            SkinEditListBox* list = frame->GetScreenList();
            for (size_t i = 0; i < list->GetItemCount(); ++i) {
                SkinScreen* screen = list->GetScreenForItem(i);
                std::string id;
                if (i < 2)
                    id = screen ? Utf8(ToWxString(screen->GetScreenId())) : "-";
                else
                    id = Utf8(list->GetItemText(i));
                Answer(std::to_string(i) + " " + id + " crossed=" + (list->IsItemCrossed(i) ? "1" : "0") +
                       " selected=" + (list->IsSelected(i) ? "1" : "0") + "\n");
            }
        } else if (command == "grid") {
            wxPropertyGrid* grid = GridNamed(frame, argument);
            if (!grid) {
                Answer("error unknown grid\n");
            } else {
                for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
                    wxPGProperty* p = *it;
                    if (p->IsCategory()) continue;
                    wxString value;
                    if (p->GetValue().GetType() == wxS("bool"))
                        value = p->GetValue().GetBool() ? wxS("1") : wxS("0");
                    else
                        value = p->GetValueAsString();
                    value.Replace(wxS("\n"), wxS("\\n"));
                    Answer(Utf8(p->GetLabel()) + "=" + Utf8(value) + "\n");
                }
            }
        } else if (command == "select") {
            long long item = 0;
            if (qvtool::ParseInt(argument.c_str(), item) && item >= -1 && item <= 1000000)
                frame->GetScreenList()->SelectItem(static_cast<int>(item));
            else
                Answer("error bad item\n");
        } else if (command == "reply-timeout") {
            long long ms = 0;
            if (qvtool::ParseInt(argument.c_str(), ms) && ms >= 0 && ms <= 3600000)
                UploadSkinSetDialog::SetReplyTimeout(static_cast<uint32_t>(ms));
            else
                Answer("error bad time-out\n");
        } else if (command == "sync") {
            gdk_display_sync(gdk_display_get_default());
            m_syncing = true;
            m_syncPasses = 0;
            return;  // answered by OnPoll
        } else if (command == "quit") {
            End();
            frame->Close(false);
            return;
        } else {
            Answer("error unknown command\n");
        }
        End();
    }

    wxTimer m_timer;
    qvtool::StdinLines m_input;
    bool m_syncing = false;
    int m_syncPasses = 0;
};

int AppCommand(int argc, char** argv) {
    if (argc != 0) return qvtool::Usage("app (commands on standard input)");
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return qvtool::Fail("cannot start the toolkit (no display?)");
    // A display that is slow to answer on a loaded machine is waited for; the toolkit starts once.
    std::string why;
    if (!qvdisplay::WaitForDisplay(why)) return qvtool::Fail("cannot start the toolkit (no display?): " + why);
    wxApp::SetInstance(new ToolApp);
    int wxArgc = 1;
    char name[] = "qvtool";
    char* wxArgv[] = {name, nullptr};
    return wxEntry(wxArgc, wxArgv);
}

}  // namespace

QV_TOOL_COMMAND("app", AppCommand, "app: run the skin set editor, answering line commands on stdin");
