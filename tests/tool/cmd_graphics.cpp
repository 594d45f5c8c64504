// qvtool image ... and qvtool path ...: the graphics values, images and path functions from outside.
#include <cairo.h>

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/pfile.h"
#include "base/pstring.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"
#include "pgraphics/pgimage.h"
#include "pgraphics/pgpath.h"
#include "pathprint.h"
#include "qvtool.h"

namespace {

// Numbers for the checks: "C" style whatever the process locale.
std::string Num(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (res.ec != std::errc()) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    return std::string(buf, res.ptr);
}

// The whole non-empty text must be a number, with no sign '+' or surrounding spaces.
bool ParseDouble(const char* text, double& out) {
    const char* end = text + std::strlen(text);
    auto res = std::from_chars(text, end, out);
    return res.ec == std::errc() && res.ptr == end && end != text;
}

using qvtool::ParseInt;

// ---- image ----

int ImagePng(int argc, char** argv) {
    // argv[0] is "png", so a call is exactly six words: png W H LAYOUT RAWFILE OUT.png.
    if (argc != 6) return qvtool::Usage("image png W H LAYOUT RAWFILE OUT.png");
    long long w, h, layout;
    // Sides are limited to 1000000 and LAYOUT to 0 through 4. With those limits w*h*4 stays below
    // 4e12, well within long long.
    if (!ParseInt(argv[1], w) || !ParseInt(argv[2], h) || !ParseInt(argv[3], layout) || w < 0 || h < 0 ||
        w > 1000000 || h > 1000000 || layout < 0 || layout > 4)
        return qvtool::Usage("bad width, height or layout");
    std::string raw;
    if (!qvtool::ReadFile(argv[4], raw)) return qvtool::Fail(std::string("cannot read ") + argv[4]);
    // RAWFILE must hold exactly four bytes per pixel; a 2 x 3 image needs 24 bytes.
    if (static_cast<long long>(raw.size()) != w * h * 4)
        return qvtool::Fail("RAWFILE must hold W x H x 4 bytes");

    PGImage image;
    // The pixels are taken as given, then converted to the LAYOUT number.
    image.SetPixels(reinterpret_cast<const uint8_t*>(raw.data()), static_cast<int32_t>(w), static_cast<int32_t>(h));
    image.ConvertLayout(static_cast<uint32_t>(layout));

    PFileStdio file;
    int status = file.Open(Utf8ToWide(argv[5]), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
    if (status != PFILE_OK) return qvtool::Fail(std::string("cannot create ") + argv[5]);
    const bool ok = image.SavePng(&file, PGIMAGE_FORMAT_PNG);
    status = file.Close();
    // The result is printed as true or false, and the exit code is 0 either way.
    std::printf("%s\n", ok && status == PFILE_OK ? "true" : "false");
    return 0;
}

// The image element ELEMENT under the root of an XML file (plain or in a container file).
int ImageXmlRead(int argc, char** argv) {
    if (argc != 3) return qvtool::Usage("image xml-read FILE ELEMENT");
    PXmlPugiXml reader(XML_TEXT_WIDE);
    if (!reader.Load(Utf8ToWide(argv[1]).c_str())) return qvtool::Fail(std::string("cannot load ") + argv[1]);
    PGImage image;
    // ReadXml's outcome is not checked. The width, height and layout number printed next show what
    // it left in the image.
    image.ReadXml(&reader, reader.GetRootElement(), Utf8ToWide(argv[2]).c_str());
    std::printf("%dx%d %u\n", static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()),
                static_cast<unsigned>(image.GetLayout()));
    return 0;
}

int ImageCommand(int argc, char** argv) {
    // The subcommand word stays in argv, so the handlers read their arguments from argv[1].
    if (argc >= 1 && std::strcmp(argv[0], "png") == 0) return ImagePng(argc, argv);
    if (argc >= 1 && std::strcmp(argv[0], "xml-read") == 0) return ImageXmlRead(argc, argv);
    return qvtool::Usage("image png W H LAYOUT RAWFILE OUT.png | image xml-read FILE ELEMENT");
}

// ---- path ----

void PrintPath(cairo_t* cr) {
    // cairo_copy_path returns coordinates in the context's current user space, so callers reset to
    // the identity matrix first to print device coordinates.
    cairo_path_t* path = cairo_copy_path(cr);
    qvtool::PrintPath(path);
    cairo_path_destroy(path);
}

// The path that PGPathTransform works on: move, line, curve, close, then a second open sub-path.
void BuildSamplePath(cairo_t* cr) {
    cairo_move_to(cr, 10, 20);
    cairo_line_to(cr, 30, 20);
    cairo_curve_to(cr, 40, 20, 50, 30, 50, 40);
    cairo_close_path(cr);
    cairo_move_to(cr, 60, 70);
    cairo_line_to(cr, 80, 90);
}

// Each entry gives the name of a path function, the exact count of numbers it takes and the
// argument help shown for it.
struct PathFunction {
    const char* name;
    int args;
    const char* usage;
};

// This table drives the usage text, the name lookup and the argument count check. The calls
// themselves are chosen by the name comparisons in RunPath, so a new entry also needs a branch
// there.
const PathFunction kPathFunctions[] = {
    {"PGPathEllipse", 4, "CX CY RX RY"},
    {"PGPathArcTo", 7, "RX RY ROTATION LARGE SWEEP X Y"},
    {"PGPathArcSegment", 7, "XC YC TH0 TH1 RX RY ROTATION"},
    {"PGPathEllipticalArc", 7, "CX CY RX RY ANGLE1 ANGLE2 NEGATIVE"},
    {"PGPathRoundedRectangle", 8, "X Y W H RX RY CCW CORNERS"},
    {"PGPathRoundedRectangleDevice", 7, "X Y W H RADIUS CCW CORNERS"},
    {"PGPathTransform", 6, "XX YX XY YY X0 Y0 (transforms M 10 20 L 30 20 C 40 20 50 30 50 40 Z M 60 70 L 80 90)"},
    {"PGUserToDeviceLength", 1, "LENGTH"},
    {"PGMatrixScaleFactors", 6, "XX YX XY YY X0 Y0 (prints major and minor)"},
    {"LineAngleDegrees", 4, "X1 Y1 X2 Y2"},
    {"DrawAnimatedDashes", 5, "PERIOD X1 Y1 X2 Y2 (strokes the line red/blue, prints the path left and "
                              "the counts of red and blue pixels)"},
};

std::string PathUsage() {
    std::string u = "path FUNC ARG... [--move X Y] [--ctm XX YX XY YY X0 Y0]; FUNC and ARG:";
    for (const PathFunction& f : kPathFunctions) u += std::string("\n      ") + f.name + " " + f.usage;
    return u;
}

// The function name comes first. The remaining words are numbers, and "--ctm" or "--move" may
// appear anywhere among them, taking their own numbers. The call then runs on a 200 x 200 surface
// under that matrix, and the resulting path is printed in device coordinates unless the function
// prints a value instead.
int RunPath(int argc, char** argv) {
    if (argc < 1) return qvtool::Usage(PathUsage());
    const PathFunction* fn = nullptr;
    for (const PathFunction& f : kPathFunctions)
        if (std::strcmp(argv[0], f.name) == 0) fn = &f;
    if (!fn) return qvtool::Usage(std::string("unknown path function ") + argv[0]);

    std::vector<double> a;
    double ctm[6] = {1, 0, 0, 1, 0, 0};
    double move[2] = {0, 0};
    bool hasMove = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ctm") == 0 || std::strcmp(argv[i], "--move") == 0) {
            // Only "--ctm" and "--move" reach here, and their third characters differ.
            const bool isCtm = argv[i][2] == 'c';
            double* out = isCtm ? ctm : move;
            const int n = isCtm ? 6 : 2;
            // i + n >= argc means fewer than n words follow the option; "--move 1" as the last two
            // words is rejected.
            if (i + n >= argc) return qvtool::Usage(PathUsage());
            for (int k = 0; k < n; ++k)
                if (!ParseDouble(argv[i + 1 + k], out[k])) return qvtool::Usage(std::string("bad number ") + argv[i + 1 + k]);
            if (!isCtm) hasMove = true;
            i += n;
            continue;
        }
        double v;
        if (!ParseDouble(argv[i], v)) return qvtool::Usage(std::string("bad number ") + argv[i]);
        // Plain numbers are collected in order, skipping any options between them.
        a.push_back(v);
    }
    if (static_cast<int>(a.size()) != fn->args)
        return qvtool::Usage(std::string("path ") + fn->name + " " + fn->usage);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t m;
    // The six numbers are given in cairo order: xx, yx, xy, yy, x0, y0.
    cairo_matrix_init(&m, ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
    cairo_matrix_t inverse = m;
    // Invertibility is tested on a copy because cairo_set_matrix with a singular matrix puts the
    // context into an error state. The inverse itself is not used.
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return qvtool::Usage("the --ctm matrix is not invertible");
    }
    cairo_set_matrix(cr, &m);
    // With --move the functions start from a current point, given in the user space of the --ctm
    // matrix.
    if (hasMove) cairo_move_to(cr, move[0], move[1]);

    const std::string name = fn->name;
    bool printPath = true;
    if (name == "PGPathEllipse") {
        PGPathEllipse(cr, a[0], a[1], a[2], a[3]);
    } else if (name == "PGPathArcTo") {
        // LARGE and SWEEP are truncated to int, so 1.9 becomes 1.
        PGPathArcTo(cr, a[0], a[1], a[2], static_cast<int>(a[3]), static_cast<int>(a[4]), a[5], a[6]);
    } else if (name == "PGPathArcSegment") {
        PGPathArcSegment(cr, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    } else if (name == "PGPathEllipticalArc") {
        PGPathEllipticalArc(cr, a[0], a[1], a[2], a[3], a[4], a[5], static_cast<int>(a[6]));
    } else if (name == "PGPathRoundedRectangle") {
        // CCW counts as true for any non-zero value, and CORNERS is converted to unsigned.
        PGPathRoundedRectangle(cr, a[0], a[1], a[2], a[3], a[4], a[5], a[6] != 0,
                               static_cast<unsigned>(a[7]));
    } else if (name == "PGPathRoundedRectangleDevice") {
        PGPathRoundedRectangleDevice(cr, a[0], a[1], a[2], a[3], a[4], static_cast<int>(a[5]),
                                     static_cast<unsigned>(a[6]));
    } else if (name == "PGPathTransform") {
        // The sample path is built under the --ctm matrix. After the reset, copy_path yields
        // device coordinates, which PGPathTransform then maps through the argument matrix in
        // place.
        BuildSamplePath(cr);
        cairo_identity_matrix(cr);
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_matrix_t t;
        cairo_matrix_init(&t, a[0], a[1], a[2], a[3], a[4], a[5]);
        PGPathTransform(path, &t);
        // The current path is cleared before the transformed copy is appended; otherwise the
        // original and the copy would both print.
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_path_destroy(path);
    } else if (name == "PGUserToDeviceLength") {
        // The length is converted under the --ctm matrix.
        std::printf("%s\n", Num(PGUserToDeviceLength(cr, a[0])).c_str());
        printPath = false;
    } else if (name == "PGMatrixScaleFactors") {
        cairo_matrix_t t;
        cairo_matrix_init(&t, a[0], a[1], a[2], a[3], a[4], a[5]);
        double major = 0, minor = 0;
        PGMatrixScaleFactors(&t, &major, &minor);
        std::printf("%s %s\n", Num(major).c_str(), Num(minor).c_str());
        printPath = false;
    } else if (name == "LineAngleDegrees") {
        PGPoint p1(a[0], a[1]), p2(a[2], a[3]);
        std::printf("%s\n", Num(LineAngleDegrees(&p1, &p2)).c_str());
        printPath = false;
    } else if (name == "DrawAnimatedDashes") {
        // The line's endpoints are in the user space of --ctm, and the surface size 200 x 200 is
        // passed along with the red and blue colours and PERIOD.
        cairo_move_to(cr, a[1], a[2]);
        cairo_line_to(cr, a[3], a[4]);
        DrawAnimatedDashes(cr, 200, 200, PGColor(255, 0, 0, 255), PGColor(0, 0, 255, 255),
                           static_cast<unsigned>(a[0]));
        // The surface is flushed before its pixel memory is read directly.
        cairo_surface_flush(surface);
        const uint8_t* px = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        long red = 0, blue = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const uint8_t* p = px + y * stride + x * 4;  // B, G, R, A
                // Fully transparent pixels are skipped. A pixel counts as red when R exceeds B and
                // as blue when B exceeds R; a pixel where the two are equal counts as neither.
                if (p[3] == 0) continue;
                if (p[2] > p[0]) ++red;
                if (p[0] > p[2]) ++blue;
            }
        // The printed path shows what DrawAnimatedDashes left as the current path.
        cairo_identity_matrix(cr);
        PrintPath(cr);
        std::printf("pixels %ld %ld\n", red, blue);
        printPath = false;
    }
    if (printPath) {
        cairo_identity_matrix(cr);
        PrintPath(cr);
    }
    // Errors from any cairo call stay in the context's status, so a function that put the context
    // in error fails the command even after its output was printed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return qvtool::Fail(std::string("the context is in error: ") + cairo_status_to_string(status));
    return 0;
}

// --batch: one call a line from stdin (the arguments after "path"), each call's output followed by
// "= STATUS"; saves a process start per call for checks that make hundreds of them.
int PathCommand(int argc, char** argv) {
    // Only the single word "--batch" selects batch mode; anything else is one direct call.
    if (argc != 1 || std::strcmp(argv[0], "--batch") != 0) return RunPath(argc, argv);
    std::string input;
    if (!qvtool::ReadStdin(input)) return qvtool::Fail("cannot read stdin");
    size_t pos = 0;
    while (pos < input.size()) {
        size_t end = input.find('\n', pos);
        // A last line with no newline is still handled, and setting pos to end + 1 then ends the
        // loop.
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(pos, end - pos);
        pos = end + 1;
        std::vector<std::string> words;
        size_t i = 0;
        // Each line is split on whitespace, and blank lines give no words and are skipped.
        while (i < line.size()) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
            if (j > i) words.push_back(line.substr(i, j - i));
            i = j;
        }
        if (words.empty()) continue;
        std::vector<char*> args;
        // The pointers point into words, which lives through the RunPath call. RunPath's char**
        // signature needs mutable buffers, which &w[0] provides.
        for (std::string& w : words) args.push_back(&w[0]);
        const int status = RunPath(static_cast<int>(args.size()), args.data());
        // Each call's output is followed by its return value, and a failing call does not stop the
        // batch.
        std::printf("= %d\n", status);
    }
    return 0;
}

}  // namespace

QV_TOOL_COMMAND("image", ImageCommand, "image png W H LAYOUT RAWFILE OUT.png | image xml-read FILE ELEMENT");
QV_TOOL_COMMAND("path", PathCommand,
                "path FUNC ARG... [--move X Y] [--ctm XX YX XY YY X0 Y0] (without FUNC: the list of functions) | "
                "path --batch (calls from stdin, one a line)");

// A null path prints nothing. header.length counts the header plus its points, so i steps from one
// element to the next. A move or line has its point in d[1], and a curve has its two control
// points and end point in d[1] through d[3].
void qvtool::PrintPath(const cairo_path_t* path) {
    if (!path) return;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            std::printf("M %s %s\n", Num(d[1].point.x).c_str(), Num(d[1].point.y).c_str());
            break;
        case CAIRO_PATH_LINE_TO:
            std::printf("L %s %s\n", Num(d[1].point.x).c_str(), Num(d[1].point.y).c_str());
            break;
        case CAIRO_PATH_CURVE_TO:
            std::printf("C %s %s %s %s %s %s\n", Num(d[1].point.x).c_str(), Num(d[1].point.y).c_str(),
                        Num(d[2].point.x).c_str(), Num(d[2].point.y).c_str(), Num(d[3].point.x).c_str(),
                        Num(d[3].point.y).c_str());
            break;
        case CAIRO_PATH_CLOSE_PATH:
            std::printf("Z\n");
            break;
        }
    }
}
