// qvtool app: runs the editor as the program quorvi does and answers line commands read from standard
// input (polled by a timer, so the windows stay live). Each answer ends with a line "end".
//   title          the editor frame's title
//   list           one line per screen-list entry: "N ID crossed=0|1 selected=0|1" (ID "-" for none)
//   grid NAME      general, screen or object: "Label=value" per visible row (no category rows)
//   select N       selects entry N of the screen list as a click does
//   modified       0 or 1
//   quit           answers, then closes the frame as its close box does (the save prompt included)
#include <wx/app.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/display_wait.h"
#include "platform/pstring_wx.h"
#include "qvtool.h"
#include "skineditlistbox.h"
#include "skineditorframe.h"
#include "skinrt/skinscreen.h"
#include "ymbraapp.h"

namespace {

std::string Utf8(const wxString& text) { return text.utf8_string(); }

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
            wxPropertyGrid* grid = argument == "general"  ? frame->GetGeneralGrid()
                                   : argument == "screen" ? frame->GetDashboardGrid()
                                   : argument == "object" ? frame->GetObjectGrid()
                                                          : nullptr;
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
