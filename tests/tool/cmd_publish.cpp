// qvtool shots, qvtool upload: the screenshots of a skin set and the whole upload to the web site, run
// through the editor's own upload dialog with scripted answers (nothing is shown). Both need a display.
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "../app/scripted_ui.h"
#include "base/parchive.h"
#include "base/pfile.h"
#include "qvtool.h"
#include "skinrt/skinset.h"
#include "toolkit.h"
#include "uploadcommand.h"
#include "uploadskinsetdialog.h"

namespace qvtool {
namespace {

// Flushes after every line, so a reader of the pipe sees each "box", "gauge" and "file" line as
// soon as it is printed, in the order the calls happen.
void Line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Splits on commas into a set, so empty pieces are dropped and duplicates collapse; for example
// "a,,b,a" gives {"a", "b"} and "" gives the empty set.
std::set<std::string> SplitIds(const std::string& list) {
    std::set<std::string> ids;
    size_t start = 0;
    // The test is <= so that the piece after the last comma is still read; on "" the loop runs
    // once, adds nothing and stops with start at 1.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        if (comma > start) ids.insert(list.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}

// Loads the skin set; messages of a load that succeeded go to stderr. False when it is not usable.
bool LoadSkinSet(const std::string& path, SkinSet& skinSet, std::string& why) {
    // Deleted here only when Open fails; otherwise the pointer is handed to Load.
    PArchiveZip* archive = new PArchiveZip;
    int status = archive->Open(Utf8ToWide(path.c_str()), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    if (status != PFILE_OK) {
        delete archive;
        why = "cannot open " + path + " (status " + std::to_string(status) + ")";
        return false;
    }
    bool ok = skinSet.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
    // The errors are printed whether or not Load succeeded, so a failed load also leaves its
    // reasons on stderr.
    for (uint32_t i = 0; i < skinSet.GetErrorCount(); ++i) {
        std::fprintf(stderr, "qvtool: skin set: %s\n", qvtest::Utf8(skinSet.GetError(i)).c_str());
    }
    if (!ok) why = "the skin set does not load";
    return ok;
}

// Ticks exactly the listed ids (compared exactly) in the dialog's screen list.
void ApplyTicks(wxCheckListBox* list, const std::set<std::string>& ids) {
    // Starts with every requested id and drops each one found in the list; whatever is left
    // matches no entry and is only reported, not treated as a failure.
    std::set<std::string> unknown = ids;
    for (unsigned int i = 0; i < list->GetCount(); ++i) {
        std::string id = qvtest::Utf8(ToPString(list->GetString(i)));
        // Entries whose id is not in the set are unticked, so the dialog's own initial ticks do
        // not survive.
        list->Check(i, ids.count(id) > 0);
        unknown.erase(id);
    }
    for (const std::string& id : unknown) std::fprintf(stderr, "qvtool: no screen %s in the list\n", id.c_str());
}

// A progress sink that never cancels and prints every gauge value.
class PrintingProgress : public PProgress {
public:
    void SetTitle(const PString&) override {}
    // Each update prints "gauge N"; returning true lets the operation go on.
    bool Update(int value, const PString&) override {
        Line("gauge " + std::to_string(value));
        return true;
    }
    // Pulses print nothing and never cancel either.
    bool Pulse(const PString&) override { return true; }
    void Hide() override {}
};

int ShotsCommand(int argc, char** argv) {
    const char* usage = "shots FILE --size WxH [--tick ID,ID...] --outdir DIR";
    std::string file, size, outdir, tick;
    bool haveTick = false;
    // Options may come in any order; an option given as the last argument has no value, falls
    // through to the positional test, fails it because it starts with "--", and ends in Usage.
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            size = argv[++i];
        } else if (a == "--outdir" && i + 1 < argc) {
            outdir = argv[++i];
        } else if (a == "--tick" && i + 1 < argc) {
            tick = argv[++i];
            haveTick = true;
        } else if (file.empty() && a.rfind("--", 0) != 0) {
            file = a;
        } else {
            return Usage(usage);
        }
    }
    if (file.empty() || size.empty() || outdir.empty()) return Usage(usage);
    // The toolkit must be running before the dialog below is created.
    Toolkit toolkit(Toolkit::Display::X11);
    if (!toolkit.Started()) return Fail("cannot start the toolkit (no display?)");
    qvtest::ScriptedDialogs dialogs;
    // Every message box that the scripted dialogs answer is echoed as "box ..." on stdout.
    dialogs.onBox = [](const std::string& line) { Line("box " + line); };

    SkinSet skinSet;
    std::string why;
    if (!LoadSkinSet(file, skinSet, why)) return Fail(why);
    UploadSkinSetDialog* dialog = new UploadSkinSetDialog(&skinSet, Utf8ToWide(file.c_str()), nullptr);
    // Without --tick the list keeps the ticks the dialog set itself.
    if (haveTick) ApplyTicks(dialog->GetScreenList(), SplitIds(tick));
    PArrayString entries;
    std::vector<bool> ticked;
    wxCheckListBox* list = dialog->GetScreenList();
    // entries and ticked are parallel: index i of both describes list row i.
    for (unsigned int i = 0; i < list->GetCount(); ++i) {
        entries.Add(ToPString(list->GetString(i)));
        ticked.push_back(list->IsChecked(i));
    }
    PrintingProgress progress;
    PArrayPtr images;
    PArrayString names;
    bool ok = UploadSkinSetDialog::GenerateScreenShotsFor(dialog, &skinSet, Utf8ToWide(size.c_str()), entries,
                                                          ticked, progress, images, names);
    int status = 0;
    for (uint32_t i = 0; i < images.GetCount(); ++i) {
        PFileMemoryBuffer* png = static_cast<PFileMemoryBuffer*>(images.Item(i));
        // names is read by the same index as images; a missing name becomes empty and is then
        // refused as a write failure.
        std::string name = i < names.GetCount() ? qvtest::Utf8(names.Item(i)) : std::string();
        // Only the first failure is reported; later images are no longer written but are still
        // deleted.
        if (ok && status == 0) {
            int64_t bytes = 0;
            png->GetSize(&bytes);
            // Names that are empty or contain '/' are refused, so every file lands directly in
            // outdir.
            if (name.empty() || name.find('/') != std::string::npos ||
                !WriteFile(outdir + "/" + name, std::string((const char*)png->GetBuffer(), (size_t)bytes))) {
                status = Fail("cannot write " + name + " into " + outdir);
            } else {
                Line("file " + name);
            }
        }
        delete png;
    }
    // The buffers were deleted above, so the array is emptied of those pointers before the
    // function returns.
    images.RemoveAll();
    dialog->Destroy();
    // When generation failed, the condition on ok at the write step means no file was written.
    if (!ok) return Fail("the screenshots were not made");
    return status;
}

int UploadCommand(int argc, char** argv) {
    const char* usage =
        "upload FILE --user U --pass P [--size WxH] [--tick ID,...] [--refuse-terms] [--answer-no N] "
        "[--cancel-during FUNCTION] [--reply-timeout MS]";
    std::string file, user, pass, size, tick, cancelDuring;
    bool haveUser = false, havePass = false, haveTick = false, refuse = false;
    int answerNo = 0;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--user" && i + 1 < argc) {
            user = argv[++i];
            haveUser = true;
        } else if (a == "--pass" && i + 1 < argc) {
            pass = argv[++i];
            havePass = true;
        } else if (a == "--size" && i + 1 < argc) {
            size = argv[++i];
        } else if (a == "--tick" && i + 1 < argc) {
            tick = argv[++i];
            haveTick = true;
        } else if (a == "--refuse-terms") {
            refuse = true;
        } else if (a == "--answer-no" && i + 1 < argc) {
            long long n = 0;
            // Accepts 0 to 1000000; anything else, or text that is not a number, ends in Usage.
            if (!ParseInt(argv[++i], n) || n < 0 || n > 1000000) return Usage(usage);
            answerNo = static_cast<int>(n);
        } else if (a == "--cancel-during" && i + 1 < argc) {
            cancelDuring = argv[++i];
        } else if (a == "--reply-timeout" && i + 1 < argc) {
            long long ms = 0;
            if (!ParseInt(argv[++i], ms) || ms < 1 || ms > 3600000) return Usage(usage);
            // The timeout is set on the dialog class at once, while parsing, before any dialog
            // exists.
            UploadSkinSetDialog::SetReplyTimeout(static_cast<uint32_t>(ms));
        } else if (file.empty() && a.rfind("--", 0) != 0) {
            file = a;
        } else {
            return Usage(usage);
        }
    }
    // The flags, not the strings, decide presence, so "--user ''" counts as given while a missing
    // --user does not.
    if (file.empty() || !haveUser || !havePass) return Usage(usage);
    Toolkit toolkit(Toolkit::Display::X11);
    if (!toolkit.Started()) return Fail("cannot start the toolkit (no display?)");
    qvtest::ScriptedDialogs dialogs;
    dialogs.onBox = [](const std::string& line) { Line("box " + line); };
    dialogs.refuseTerms = refuse;
    dialogs.answerNo = answerNo;
    dialogs.cancelOperation = cancelDuring;

    SkinSet skinSet;
    std::string why;
    if (!LoadSkinSet(file, skinSet, why)) return Fail(why);
    const PString path = Utf8ToWide(file.c_str());
    // A refusal goes through the same dialog hooks as the dialog's own boxes, and the command
    // still returns 0.
    PString refusal = CheckUploadPreconditions(skinSet, path, false);
    if (!refusal.IsEmpty()) {
        PGetDialogHooks().MessageBox(nullptr, u"Error", refusal, wxOK | wxICON_ERROR);
        return 0;
    }
    UploadSkinSetDialog* dialog = new UploadSkinSetDialog(&skinSet, path, nullptr);
    // ChangeValue fills the fields without sending text-change events, as if the user had typed
    // nothing.
    dialog->GetUserNameField()->ChangeValue(ToWxString(Utf8ToWide(user.c_str())));
    dialog->GetPasswordField()->ChangeValue(ToWxString(Utf8ToWide(pass.c_str())));
    // SetStringSelection is false when the size is not among the choice's strings; the dialog is
    // destroyed before Usage returns.
    if (!size.empty() && !dialog->GetSizeChoice()->SetStringSelection(wxString::FromUTF8(size.c_str()))) {
        dialog->Destroy();
        return Usage("--size must be one of the dialog's sizes");
    }
    if (haveTick) ApplyTicks(dialog->GetScreenList(), SplitIds(tick));

    // Builds the event an OK press would send and calls the handler directly, so no event loop is
    // needed.
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(dialog);
    // Skip is cleared first so that GetSkipped afterwards shows only whether the handler itself
    // let the event go on.
    press.Skip(false);
    dialog->OnUploadButton(press);
    Line(press.GetSkipped() ? "DIALOG-ENDED 5100" : "DIALOG-OPEN");
    // The dialog is destroyed either way and the command returns 0; the upload's outcome is only
    // in the printed lines.
    dialog->Destroy();
    return 0;
}

}  // namespace
}  // namespace qvtool

QV_TOOL_COMMAND("shots", qvtool::ShotsCommand, "shots FILE --size WxH [--tick ID,ID...] --outdir DIR");
QV_TOOL_COMMAND("upload", qvtool::UploadCommand,
                "upload FILE --user U --pass P [--size WxH] [--tick ID,...] [--refuse-terms] [--answer-no N] "
                "[--cancel-during FUNCTION] [--reply-timeout MS]");
