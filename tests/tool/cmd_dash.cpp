// qvtool dash NAME ARG...: dispatches to the subcommands registered with QV_DASH_SUBCOMMAND, and the
// file subcommands: new, new-object, resave, load, render, path. `render` also takes the value
// options of dash_values.h, and --sweep NAME=FROM:TO: over the --frames the number value NAME goes
// linearly from FROM to TO, with DashUpdateValues before each frame (outside the timed render).
#include "cmd_dash.h"

#include <cairo.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "base/pfile.h"
#include "pgraphics/pgimage.h"
#include "dash_values.h"
#include "pathprint.h"
#include "platform/uihooks.h"
#include "quorvi/ydash.h"
#include "quorvi/yrender.h"

namespace qvtool {
namespace dash {
namespace {

// A function-local static is built on first use, so registrars in other files can add to it during
// static initialisation whatever order those files run in.
SubcommandTable& Subcommands() {
    static SubcommandTable subcommands("dash", "dash SUBCOMMAND ARG...; SUBCOMMAND:", " | ");
    return subcommands;
}

int DashCommand(int argc, char** argv) { return Subcommands().Dispatch(argc, argv); }

}  // namespace

// Runs from the static objects made by QV_DASH_SUBCOMMAND, before main, adding each subcommand to
// the shared table.
SubRegistrar::SubRegistrar(const char* name, CommandFn fn, const char* usage) {
    Subcommands().Add(name, fn, usage);
}

}  // namespace dash
}  // namespace qvtool

namespace {

using qvtool::Fail;
using qvtool::ParseInt;
using qvtool::Usage;

std::string Utf8(const PString& text) { return WideToUtf8(text.c_str()).c_str(); }

// NAME=FROM:TO of --sweep.
bool ParseSweep(const char* text, std::u16string& name, double& from, double& to) {
    const char* eq = std::strchr(text, '=');
    if (!eq || eq == text) return false;
    const std::string range(eq + 1);
    const size_t colon = range.find(':');
    if (colon == std::string::npos) return false;
    name = Utf8ToWide(std::string(text, eq).c_str()).c_str();
    return qvtool::dash::ParseNumber(range.substr(0, colon).c_str(), from) &&
           qvtool::dash::ParseNumber(range.substr(colon + 1).c_str(), to);
}

int New(int argc, char** argv) {
    if (argc != 1) return Usage("dash new OUT");
    Ymbraboard board;
    return qvtool::dash::SaveBoardOrFail(argv[0], &board);
}

// TYPEID must fit in int32; the object comes from the file's type factory and is deleted here only
// when it was never appended.
int NewObject(int argc, char** argv) {
    long long type;
    if (argc != 2 || !ParseInt(argv[0], type) || type < INT32_MIN || type > INT32_MAX)
        return Usage("dash new-object TYPEID OUT");
    YmbraXmlFile file;
    YmbraObject* object = file.CreateObject(static_cast<int32_t>(type));
    if (!object) return Fail(std::string("no class for type id ") + argv[0]);
    Ymbraboard board;
    // The new board's first child is the layer the object goes into; if there is none, or it
    // refuses the type, nothing is saved.
    YmbraObject* layer = board.GetFirstChild();
    if (!layer || !layer->CanAddChild(object)) {
        delete object;
        return Fail(std::string("the first layer cannot hold type id ") + argv[0]);
    }
    layer->AppendChild(object);
    return qvtool::dash::SaveBoardOrFail(argv[1], &board);
}

int Resave(int argc, char** argv) {
    if (argc != 2) return Usage("dash resave IN OUT");
    int status;
    auto board = qvtool::dash::LoadBoardOrFail(argv[0], status);
    // LoadBoardOrFail has already printed the failure, and status already holds the exit status to
    // return.
    if (!board) return status;
    return qvtool::dash::SaveBoardOrFail(argv[1], board.get());
}

// Prints every prompt and message box, and answers the prompts as told.
class ScriptedHooks : public PUiHooks {
public:
    ScriptedHooks(bool cancel, const std::string& answer) : m_cancel(cancel), m_answer(answer) {}

    bool AskPassword(const PString& caption, const PString& message, PString& answer) override {
        std::printf("prompt: %s|%s\n", Utf8(caption).c_str(), Utf8(message).c_str());
        // Cancel takes precedence over any --answer text and leaves the answer empty.
        if (m_cancel) {
            answer.Clear();
            return false;
        }
        answer = Utf8ToWide(m_answer.c_str());
        return true;
    }
    void ShowMessage(const PString& caption, const PString& text, PMessageIcon) override {
        std::printf("message: %s|%s\n", Utf8(caption).c_str(), Utf8(text).c_str());
    }

private:
    bool m_cancel;
    std::string m_answer;
};

int Load(int argc, char** argv) {
    const char* usage = "dash load IN [--check-open] [--check-edit] [--answer TEXT|--cancel]";
    if (argc < 1) return Usage(usage);
    bool checkOpen = false, checkEdit = false, cancel = false;
    std::string answer;
    // Options follow IN in any order; --answer takes the next argument, and a trailing --answer
    // with no text is a usage error.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check-open") == 0) {
            checkOpen = true;
        } else if (std::strcmp(argv[i], "--check-edit") == 0) {
            checkEdit = true;
        } else if (std::strcmp(argv[i], "--cancel") == 0) {
            cancel = true;
        } else if (std::strcmp(argv[i], "--answer") == 0 && i + 1 < argc) {
            answer = argv[++i];
        } else {
            return Usage(usage);
        }
    }
    ScriptedHooks hooks(cancel, answer);
    // The scripted hooks are in force only for this one Load; the previous ones come back before
    // the stack object goes out of scope.
    PUiHooks* previous = PSetUiHooks(&hooks);
    Ymbraboard board;
    YmbraXmlFile file;
    const int code = file.Load(Utf8ToWide(argv[0]), &board, checkOpen, checkEdit);
    PSetUiHooks(previous);
    std::printf("code=%d\n", code);
    // Returns 0 even when loading fails; the printed code is the result to check.
    return 0;
}

int Render(int argc, char** argv) {
    const std::string usage = std::string("dash render IN W H OUT.png [--flags N] [--frames N] "
                                          "[--sweep NAME=FROM:TO] ") +
                              qvtool::dash::ValueOptions::UsageText();
    // -1 for flags and 0 for frames mean "not given": the board's flags stay as loaded, and a
    // single frame is drawn with no timing line.
    long long width, height, flags = -1, frames = 0;
    if (argc < 4 || !ParseInt(argv[1], width) || !ParseInt(argv[2], height) || width < 1 || height < 1 ||
        width > 16384 || height > 16384)
        return Usage(usage);
    qvtool::dash::ValueOptions values;
    bool sweep = false;
    std::u16string sweepName;
    double sweepFrom = 0, sweepTo = 0;
    // Options start after IN W H OUT.png; Take returns a negative value for a bad value option, a
    // positive one when it consumed the argument, and 0 when the argument is not one of its
    // options.
    for (int i = 4; i < argc; ++i) {
        const int taken = values.Take(argc, argv, i);
        if (taken < 0) return Usage(usage);
        if (taken > 0) continue;
        if (std::strcmp(argv[i], "--flags") == 0 && i + 1 < argc && ParseInt(argv[i + 1], flags) && flags >= 0 &&
            flags <= INT32_MAX) {
            ++i;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc && ParseInt(argv[i + 1], frames) &&
                   frames >= 1 && frames <= 100000) {
            ++i;
        } else if (std::strcmp(argv[i], "--sweep") == 0 && i + 1 < argc &&
                   ParseSweep(argv[i + 1], sweepName, sweepFrom, sweepTo)) {
            sweep = true;
            ++i;
        } else {
            return Usage(usage);
        }
    }
    int status;
    auto board = qvtool::dash::LoadBoardOrFail(argv[0], status);
    if (!board) return status;
    // The flags are set before the value options are applied.
    if (flags >= 0) board->SetRenderFlags(static_cast<int32_t>(flags));
    if ((status = values.Apply(board.get())) != 0) return status;

    PGImage image;
    image.Create(static_cast<int32_t>(width), static_cast<int32_t>(height), PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED);
    // A width that differs from the one requested is how a failed allocation shows up here.
    if (image.GetWidth() != width) return Fail("cannot allocate the picture");
    cairo_surface_t* surface = image.CreateCairoSurface();
    cairo_t* cr = cairo_create(surface);
    const long long count = frames > 0 ? frames : 1;
    for (long long frame = 0; frame < count; ++frame) {
        if (sweep) {
            // Linear from FROM at the first frame to TO at the last.
            const double t = count > 1 ? static_cast<double>(frame) / static_cast<double>(count - 1) : 0.0;
            values.SetNumber(sweepName, sweepFrom + (sweepTo - sweepFrom) * t);
            DashUpdateValues(board.get());
        }
        // Each frame starts from a fully transparent picture, and the save and restore keep the
        // CLEAR operator out of the render.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        // A second save and restore keeps any state the render leaves on the context from carrying
        // into the next frame.
        cairo_save(cr);
        const auto start = std::chrono::steady_clock::now();
        board->RenderToContext(cr, static_cast<int>(width), static_cast<int>(height));
        const auto end = std::chrono::steady_clock::now();
        cairo_restore(cr);
        if (frames > 0) {
            const double ms = std::chrono::duration<double, std::milli>(end - start).count();
            std::string dirty;
            // One 0 or 1 per top-level layer after the render, comma-separated, such as "1,0".
            for (YmbraObject* layer = board->GetFirstChild(); layer; layer = layer->GetNextSibling())
                dirty += std::string(dirty.empty() ? "" : ",") + (layer->IsDirty() ? "1" : "0");
            // Three decimals with a point whatever the process locale.
            char number[64];
            // to_chars adds no terminator, so one is written after the digits; on an error the
            // text is cut to empty.
            auto res = std::to_chars(number, number + sizeof number, ms, std::chars_format::fixed, 3);
            *(res.ec == std::errc() ? res.ptr : number) = '\0';
            std::printf("frame %lld: %s ms dirty=%s\n", frame, number, dirty.c_str());
        }
    }
    cairo_surface_flush(surface);
    // Cairo errors stay on the context, so one check after every frame covers all of the drawing.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS) return Fail(std::string("cannot draw: ") + cairo_status_to_string(drawn));

    PFileStdio file;
    if (file.Open(Utf8ToWide(argv[3]), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) != PFILE_OK)
        return Fail(std::string("cannot create ") + argv[3]);
    // Both the PNG result and the Close status must succeed before the command reports success.
    const bool saved = image.SavePng(&file, PGIMAGE_FORMAT_PNG);
    if (file.Close() != PFILE_OK || !saved) return Fail(std::string("cannot write ") + argv[3]);
    return 0;
}

int Path(int argc, char** argv) {
    if (argc != 2) return Usage("dash path IN ID");
    int status;
    auto board = qvtool::dash::LoadBoardOrFail(argv[0], status);
    if (!board) return status;
    YmbraObject* object = qvtool::dash::FindObjectArg(board.get(), argv[1]);
    if (!object) return Fail(std::string("no object with the id ") + argv[1]);
    // This 100 by 100 surface only gives GetPath a context to work with; nothing is drawn on it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(surface);
    YmbraRenderInfo info(cr, 100, 100);
    cairo_path_t* path = object->GetPath(&info);
    qvtool::PrintPath(path);
    // GetPath may return null; only a real path is destroyed.
    if (path) cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}

// Each line registers one subcommand in the dash table through a static object.
QV_DASH_SUBCOMMAND("new", New, "new OUT");
QV_DASH_SUBCOMMAND("new-object", NewObject, "new-object TYPEID OUT");
QV_DASH_SUBCOMMAND("resave", Resave, "resave IN OUT");
QV_DASH_SUBCOMMAND("load", Load, "load IN [--check-open] [--check-edit] [--answer TEXT|--cancel]");
QV_DASH_SUBCOMMAND("render", Render,
                   "render IN W H OUT.png [--flags N] [--frames N] [--sweep NAME=FROM:TO] [value options]");
QV_DASH_SUBCOMMAND("path", Path, "path IN ID");

}  // namespace

QV_TOOL_COMMAND("dash", qvtool::dash::DashCommand, "dash SUBCOMMAND ARG... (without SUBCOMMAND: the list)");
