// qvtool skin new|info|resave|image|play: skin set archives through the runtime (SkinSet), without a
// window. A dashboard password prompt answers "cancel" (no hooks are installed).
//   new OUT                         the default skin set, saved to OUT
//   info FILE                       key=value lines: loaded, errors, list screens, special screens,
//                                   brightness, aspect ratios, name, version, title, and a side file
//                                   that Save refuses to drop (unsavable=, only when there is one)
//   resave IN OUT                   load, then save into a new archive; prints status=N
//   image IN SCREENID W H OUT.png   RenderToImage of a list screen (-background, -foreground)
//   play IN W H SCRIPT              runs a script of clock, frame, pointer, key and query commands,
//                                   with the value callbacks of the preview window installed and the
//                                   values pulled after loading, as the preview does; clock lines at
//                                   the start of the script set the clock before the skin set loads
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/parchive.h"
#include "base/pfile.h"
#include "base/putil.h"
#include "cmd_skin.h"
#include "pgraphics/pgimage.h"
#include "quorvi/ydash.h"
#include "quorvi/yobdiivalue.h"
#include "quorvi/yobject.h"
#include "skinrt/skindefault.h"
#include "skinrt/skinhotkey.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

namespace {

using qvtool::Fail;
using qvtool::ParseInt;
using qvtool::Usage;

std::string Utf8(const PString& text) { return WideToUtf8(text.c_str()).c_str(); }
PString Wide(const std::string& text) { return Utf8ToWide(text.c_str()); }

// Line feeds as the two characters \n, so that one message stays on one line.
std::string OneLine(const PString& text) {
    std::string out;
    for (char c : Utf8(text)) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

bool ParseSize(const char* text, int& out) {
    long long v = 0;
    if (!ParseInt(text, v) || v < 1 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// %g with a decimal point whatever the process locale.
std::string Number(double v) { return PStringA::Format("%g", v).c_str(); }

// Loads the skin set from the archive at path. False (after printing why) only when the archive
// itself does not open; the load's own result is the skin set's.
bool LoadSkinSet(const std::string& path, SkinSet& skinSet, int& status) {
    PArchiveZip* archive = new PArchiveZip();
    const int opened = archive->Open(Wide(path), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    if (opened != PFILE_OK) {
        delete archive;
        status = Fail("cannot open " + path + ": status " + std::to_string(opened));
        return false;
    }
    skinSet.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
    return true;
}

// Saves into a new archive at path; the Save status, or the status of opening the archive. The
// archive is closed in every case, so it holds the entries written before a refused one.
int SaveSkinSet(SkinSet& skinSet, const std::string& path, std::string& failure) {
    PArchiveZip archive;
    const int opened = archive.Open(Wide(path), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
    if (opened != PFILE_OK) {
        failure = "cannot create " + path + ": status " + std::to_string(opened);
        return opened;
    }
    const int status = skinSet.Save(&archive);
    const int closed = archive.Close();
    if (status == PFILE_OK && closed != PFILE_OK) failure = "cannot complete " + path;
    return status;
}

std::string IdOf(SkinScreen* screen) { return screen ? Utf8(screen->GetScreenId()) : std::string("-"); }

int New(int argc, char** argv) {
    if (argc != 1) return Usage("skin new OUT");
    SkinSet skinSet;
    if (!CreateDefaultSkinSet(skinSet)) {
        std::string why = "the default skin set does not load";
        for (uint32_t i = 0; i < skinSet.GetErrorCount(); ++i) why += ": " + OneLine(skinSet.GetError(i));
        return Fail(why);
    }
    std::string failure;
    const int status = SaveSkinSet(skinSet, argv[0], failure);
    if (!failure.empty()) return Fail(failure);
    if (status != PFILE_OK) return Fail("save status " + std::to_string(status));
    return 0;
}

int Info(int argc, char** argv) {
    if (argc != 1) return Usage("skin info FILE");
    SkinSet skinSet;
    int status = 0;
    if (!LoadSkinSet(argv[0], skinSet, status)) return status;
    std::string out = std::string("loaded=") + (skinSet.IsLoaded() ? "1" : "0") + "\n";
    for (uint32_t i = 0; i < skinSet.GetErrorCount(); ++i) out += "error=" + OneLine(skinSet.GetError(i)) + "\n";
    for (uint32_t i = 0; i < skinSet.GetScreenCount(); ++i) {
        SkinScreen* screen = skinSet.GetScreen(i);
        out += "screen=" + Utf8(screen->GetScreenId()) + " disabled=" + (screen->IsDisabled() ? "1" : "0") +
               " hidden=" + (screen->IsHidden() ? "1" : "0") +
               " noprerender=" + (screen->IsPrerenderingDisabled() ? "1" : "0") +
               " objects=" + std::to_string(screen->GetObjectCount()) + "\n";
    }
    out += "background=" + IdOf(skinSet.GetBackground()) + "\n";
    out += "foreground=" + IdOf(skinSet.GetForeground()) + "\n";
    out += "current=" + IdOf(skinSet.GetCurrentScreen()) + "\n";
    out += "main=" + IdOf(skinSet.GetMainScreen()) + "\n";
    out += "brightness=" + Number(skinSet.GetValueStore().GetBrightness()) + "\n";
    out += "aspect_true=" + Number(skinSet.GetAspectRatioX(true)) + ":" + Number(skinSet.GetAspectRatioY(true)) + "\n";
    out += "aspect_false=" + Number(skinSet.GetAspectRatioX(false)) + ":" + Number(skinSet.GetAspectRatioY(false)) +
           "\n";
    out += "name=" + OneLine(skinSet.GetSkinSetName()) + "\n";
    out += "version=" + OneLine(skinSet.GetVersion()) + "\n";
    out += "title=" + OneLine(skinSet.GetTitle()) + "\n";
    const PString unsavable = skinSet.GetUnsavableSideFile();
    if (!unsavable.IsEmpty()) out += "unsavable=" + OneLine(unsavable) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}

int Resave(int argc, char** argv) {
    if (argc != 2) return Usage("skin resave IN OUT");
    SkinSet skinSet;
    int status = 0;
    if (!LoadSkinSet(argv[0], skinSet, status)) return status;
    std::string failure;
    status = SaveSkinSet(skinSet, argv[1], failure);
    std::printf("status=%d\n", status);
    if (!failure.empty()) return Fail(failure);
    return 0;
}

bool WritePng(PGImage& image, const std::string& path) {
    PFile* out = OpenFileByPath(Wide(path), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
    if (!out) return false;
    bool ok = image.SavePng(out, PGIMAGE_FORMAT_PNG);
    ok = out->Close() == PFILE_OK && ok;
    delete out;
    return ok;
}

int Image(int argc, char** argv) {
    if (argc != 5) return Usage("skin image IN SCREENID W H OUT.png");
    int width = 0, height = 0;
    if (!ParseSize(argv[2], width) || !ParseSize(argv[3], height)) return Usage("W and H: 1 to 100000");
    SkinSet skinSet;
    int status = 0;
    if (!LoadSkinSet(argv[0], skinSet, status)) return status;
    const std::string id = argv[1];
    SkinScreen* screen = nullptr;
    if (id == "-background")
        screen = skinSet.GetBackground();
    else if (id == "-foreground")
        screen = skinSet.GetForeground();
    else
        for (uint32_t i = 0; i < skinSet.GetScreenCount() && !screen; ++i)
            if (skinSet.GetScreen(i)->GetScreenId().CmpNoCase(Wide(id).c_str()) == 0) screen = skinSet.GetScreen(i);
    if (!screen) return Fail("no screen " + id);
    PGImage image;
    screen->RenderToImage(image, width, height);
    if (!WritePng(image, argv[4])) return Fail(std::string("cannot write ") + argv[4]);
    return 0;
}

// ---- play ----

// The preview window's value callbacks: the skin set's internal value store answers.
const char16_t* PreviewText(const char16_t* name, int32_t type, int32_t units, void* user) {
    return static_cast<SkinSet*>(user)->GetValueStore().GetValueText(name, type, units);
}
double PreviewNumber(const char16_t* name, int32_t type, int32_t units, void* user) {
    return static_cast<SkinSet*>(user)->GetValueStore().GetValueNumber(name, type, units);
}

// The data value of the first object with the id on the current, foreground or background screen.
YmbraObdiiValue* ShownValue(SkinSet& skinSet, const std::string& id) {
    SkinScreen* screens[] = {skinSet.GetCurrentScreen(), skinSet.GetForeground(), skinSet.GetBackground()};
    for (SkinScreen* screen : screens) {
        YmbraObject* object = screen ? DashFindObject(screen->GetDashboard(), Wide(id)) : nullptr;
        if (object && object->GetObdiiValue()) return object->GetObdiiValue();
    }
    return nullptr;
}

struct Player {
    SkinSet& skinSet;
    int width;
    int height;
    std::string out;

    int Frame(const std::string& path) {
        PGImage image;
        image.SetSize(width, height);
        if (image.GetWidth() != width || image.GetHeight() != height) return Fail("frame too large");
        cairo_surface_t* surface = image.CreateCairoSurface();
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        skinSet.Render(cr, width, height);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
        if (!WritePng(image, path)) return Fail("cannot write " + path);
        return 0;
    }

    bool Point(const std::string& args, int& x, int& y) {
        const size_t space = args.find(' ');
        long long a = 0, b = 0;
        if (space == std::string::npos || !ParseInt(args.substr(0, space), a) || !ParseInt(args.substr(space + 1), b))
            return false;
        if (a < INT32_MIN || a > INT32_MAX || b < INT32_MIN || b > INT32_MAX) return false;
        x = static_cast<int>(a);
        y = static_cast<int>(b);
        return true;
    }

    // One script line; a non-zero exit status stops the script.
    int Run(const std::string& line, int number) {
        const size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string args = space == std::string::npos ? std::string() : line.substr(space + 1);
        auto bad = [&]() { return Usage("script line " + std::to_string(number) + ": " + line); };
        static const struct {
            const char* name;
            int kind;
        } pointers[] = {{"down", 1}, {"up", 2}, {"move", 7}, {"rdown", 3}, {"rup", 4}};
        for (const auto& p : pointers) {
            if (command != p.name) continue;
            int x = 0, y = 0;
            if (!Point(args, x, y)) return bad();
            skinSet.OnPointer(p.kind, width, height, x, y);
            return 0;
        }
        if (command == "clock") {
            long long ms = 0;
            if (!ParseInt(args, ms) || ms < 0) return bad();
            PSetTestClock(static_cast<uint64_t>(ms));
        } else if (command == "frame") {
            if (args.empty()) return bad();
            return Frame(args);
        } else if (command == "key") {
            skinSet.OnKey(ParseHotKey(Wide(args)));
        } else if (command == "state") {
            out += std::to_string(skinSet.GetPlayer().GetState()) + "\n";
        } else if (command == "current") {
            out += IdOf(skinSet.GetCurrentScreen()) + "\n";
        } else if (command == "brightness") {
            out += Number(skinSet.GetValueStore().GetBrightness()) + "\n";
        } else if (command == "value") {
            // The number an object's data value shows now (no pull is made).
            YmbraObdiiValue* value = ShownValue(skinSet, args);
            out += (value ? Number(value->GetNumber()) : std::string("-")) + "\n";
        } else if (command == "unum") {
            out += Number(skinSet.GetUserValues().GetNumber(Wide(args).c_str())) + "\n";
        } else if (command == "utext") {
            out += OneLine(skinSet.GetUserValues().GetString(Wide(args).c_str())) + "\n";
        } else if (command == "errors") {
            for (uint32_t i = 0; i < skinSet.GetErrorCount(); ++i) out += OneLine(skinSet.GetError(i)) + "\n";
            out += "end\n";
        } else {
            return bad();
        }
        return 0;
    }
};

int Play(int argc, char** argv) {
    if (argc != 4) return Usage("skin play IN W H SCRIPT");
    int width = 0, height = 0;
    if (!ParseSize(argv[1], width) || !ParseSize(argv[2], height)) return Usage("W and H: 1 to 100000");
    std::string script;
    if (!qvtool::ReadFile(argv[3], script)) return Fail(std::string("cannot read ") + argv[3]);
    std::vector<std::string> lines;
    for (size_t start = 0; start < script.size();) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        lines.push_back(script.substr(start, end - start));
        if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
        start = end + 1;
    }
    SkinSet skinSet;
    Player player{skinSet, width, height, std::string()};
    int status = 0;
    size_t next = 0;
    auto run = [&](size_t i) {
        const std::string& line = lines[i];
        return line.empty() || line[0] == '#' ? 0 : player.Run(line, static_cast<int>(i) + 1);
    };
    for (; next < lines.size() && (lines[next].empty() || lines[next][0] == '#' ||
                                    lines[next].compare(0, 6, "clock ") == 0);
         ++next)
        if ((status = run(next)) != 0) return status;
    if (!LoadSkinSet(argv[0], skinSet, status)) return status;
    skinSet.SetValueCallback(1, reinterpret_cast<YmbraCallbackFn>(&PreviewText), &skinSet);
    skinSet.SetValueCallback(2, reinterpret_cast<YmbraCallbackFn>(&PreviewNumber), &skinSet);
    skinSet.RefreshValues();
    for (; next < lines.size(); ++next)
        if ((status = run(next)) != 0) break;
    std::fwrite(player.out.data(), 1, player.out.size(), stdout);
    std::fflush(stdout);
    PClearTestClock();
    return status;
}

}  // namespace

QV_SKIN_SUBCOMMAND("new", New, "new OUT");
QV_SKIN_SUBCOMMAND("info", Info, "info FILE");
QV_SKIN_SUBCOMMAND("resave", Resave, "resave IN OUT");
QV_SKIN_SUBCOMMAND("image", Image, "image IN SCREENID W H OUT.png");
QV_SKIN_SUBCOMMAND("play", Play, "play IN W H SCRIPT");
