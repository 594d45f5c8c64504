/*
 * Tests PGPath's Cairo path helpers: arcs, rounded rectangles and ellipses on degenerate input,
 * the exact end point of arcs, matrix scale factors, in-place path transforms and animated dashes.
 * A final check confirms that holding Cairo's static state keeps the process exit clean. Each
 * check draws on a fresh 200 x 200 Canvas and inspects either the resulting path, through
 * PathIsFinite and LastPoint, or raw surface bytes through Canvas::At.
 */
#include "pgraphics/pgpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A 200 x 200 ARGB32 surface with a context, cleared to transparent.
struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    // Cairo clears a new image surface to transparent, so any pixel with a nonzero alpha was drawn
    // by the test.
    Canvas() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
        cr = cairo_create(surface);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // B, G, R, A
    const uint8_t* At(int x, int y) {
        // Flushing makes pending drawing visible in the raw data. The row stride may exceed 4 *
        // width, so it is read from the surface.
        cairo_surface_flush(surface);
        return cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    }
};

// Walks the copied path element by element. Each header is followed by header.length - 1 points,
// and every point must be finite.
bool PathIsFinite(cairo_t* cr) {
    cairo_path_t* path = cairo_copy_path(cr);
    bool ok = path->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; ok && i < path->num_data; i += path->data[i].header.length)
        for (int p = 1; p < path->data[i].header.length; ++p)
            ok = ok && std::isfinite(path->data[i + p].point.x) && std::isfinite(path->data[i + p].point.y);
    cairo_path_destroy(path);
    return ok;
}

// Leaves x and y at the last point of the last element that has points. Close-path elements have
// length 1 and are skipped.
void LastPoint(cairo_t* cr, double& x, double& y) {
    cairo_path_t* path = cairo_copy_path(cr);
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const int n = path->data[i].header.length;
        if (n > 1) {
            x = path->data[i + n - 1].point.x;
            y = path->data[i + n - 1].point.y;
        }
    }
    cairo_path_destroy(path);
}

// Degenerate geometry draws nothing harmful, and the shape drawn after it still appears.
TEST(PGPath, DegenerateGeometryLeavesTheContextUsable) {
    struct Case {
        const char* name;
        std::function<void(cairo_t*)> build;
    } cases[] = {
        {"elliptical arc rx 0", [](cairo_t* cr) { PGPathEllipticalArc(cr, 50, 50, 0, 10, 0, 3, 0); }},
        {"elliptical arc ry 0", [](cairo_t* cr) { PGPathEllipticalArc(cr, 50, 50, 10, 0, 0, 3, 1); }},
        {"elliptical arc 0 0", [](cairo_t* cr) { PGPathEllipticalArc(cr, 50, 50, 0, 0, 0, 3, 0); }},
        {"elliptical arc tiny", [](cairo_t* cr) { PGPathEllipticalArc(cr, 50, 50, 1e-300, 1e300, 0, 3, 0); }},
        {"arc to rx 0", [](cairo_t* cr) { cairo_move_to(cr, 1, 1); PGPathArcTo(cr, 0, 5, 0, 0, 1, 20, 30); }},
        {"arc to tiny radius", [](cairo_t* cr) { cairo_move_to(cr, 1, 1); PGPathArcTo(cr, 1e-300, 1e-300, 0, 1, 1, 20, 30); }},
        {"arc to same point", [](cairo_t* cr) { cairo_move_to(cr, 5, 5); PGPathArcTo(cr, 5, 5, 0, 0, 1, 5, 5); }},
        {"rounded rect width 0", [](cairo_t* cr) { PGPathRoundedRectangle(cr, 10, 10, 0, 40, 5, 5, false, 15); }},
        {"rounded rect height 0", [](cairo_t* cr) { PGPathRoundedRectangle(cr, 10, 10, 40, 0, 5, 5, true, 15); }},
        {"rounded rect rx only", [](cairo_t* cr) { PGPathRoundedRectangle(cr, 10, 10, 40, 40, 5, 0, false, 15); }},
        {"device rect width 0", [](cairo_t* cr) { PGPathRoundedRectangleDevice(cr, 10, 10, 0, 40, 5, 0, 15); }},
        {"device rect height 0", [](cairo_t* cr) { PGPathRoundedRectangleDevice(cr, 10, 10, 40, 0, 5, 1, 15); }},
        {"ellipse radii 0", [](cairo_t* cr) { PGPathEllipse(cr, 50, 50, 0, 0); }},
        {"dashes of period 0", [](cairo_t* cr) {
             cairo_move_to(cr, 0, 0);
             cairo_line_to(cr, 10, 10);
             DrawAnimatedDashes(cr, 0, 0, PGColor(), PGColor(), 0);
         }},
    };
    // Each shape is built under a y scale of 0.5 and filled. The context must keep a success
    // status, and a red circle drawn afterwards at 150,150 under the identity must show fully
    // opaque red (byte 2 is R, byte 3 is A).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        cairo_t* cr = canvas.cr;
        // A thin, squeezed transform as a transition may set it; invertible, but barely.
        cairo_scale(cr, 1.0, 0.5);
        c.build(cr);
        EXPECT_TRUE(PathIsFinite(cr));
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        ASSERT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
        cairo_identity_matrix(cr);
        PGPathEllipse(cr, 150, 150, 20, 20);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_fill(cr);
        EXPECT_EQ(canvas.At(150, 150)[2], 255);
        EXPECT_EQ(canvas.At(150, 150)[3], 255);
    }
}

// For every radius sign and size, rotation and flag combination, the arc must end within 1e-9 of
// the requested point 110,90.
TEST(PGPath, ArcToEndsAtTheEndPoint) {
    const double radii[][2] = {{30, 20}, {-30, -20}, {1, 1}, {100, 5}};
    for (auto& r : radii)
        for (double rotation : {0.0, 30.0, -100.0})
            for (int large = 0; large < 2; ++large)
                for (int sweep = 0; sweep < 2; ++sweep) {
                    SCOPED_TRACE(testing::Message() << r[0] << "," << r[1] << " rot " << rotation << " large "
                                                    << large << " sweep " << sweep);
                    Canvas canvas;
                    cairo_move_to(canvas.cr, 40, 60);
                    PGPathArcTo(canvas.cr, r[0], r[1], rotation, large, sweep, 110, 90);
                    double x = 0, y = 0;
                    LastPoint(canvas.cr, x, y);
                    EXPECT_NEAR(x, 110, 1e-9);
                    EXPECT_NEAR(y, 90, 1e-9);
                }
}

TEST(PGPath, ScaleFactors) {
    struct Case {
        double xx, yx, xy, yy, major, minor;
    } cases[] = {
        {1, 0, 0, 1, 1, 1},
        {2, 0, 0, 3, 3, 2},
        {0, 2, -2, 0, 2, 2},
        {-1, 0, 0, 1, 1, 1},
        {std::cos(0.3) * 4, std::sin(0.3) * 4, -std::sin(0.3) * 4, std::cos(0.3) * 4, 4, 4},
        // Nearly singular: rounding pushes the inner term below zero; the minor scale is 0, not NaN.
        {-3.395431815930421, 1.3034644012292675, -7.314985810054079, 2.80813288151287, 8.638437610, 0},
    };
    // The translation 5,7 must not affect the result. For 2,0,0,3 the factors are 3 and 2; a 4x
    // rotation-scale gives 4 and 4. Null output pointers must be accepted.
    for (const Case& c : cases) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, c.xx, c.yx, c.xy, c.yy, 5, 7);
        double major = -1, minor = -1;
        PGMatrixScaleFactors(&m, &major, &minor);
        EXPECT_NEAR(major, c.major, 1e-6);
        EXPECT_NEAR(minor, c.minor, 1e-6);
        PGMatrixScaleFactors(&m, nullptr, nullptr);

        Canvas canvas;
        cairo_set_matrix(canvas.cr, &m);
        ASSERT_EQ(cairo_status(canvas.cr), CAIRO_STATUS_SUCCESS);
        // For a length of 2 the expected device length is major + minor, for example 5 for the
        // 2-by-3 scale.
        const double length = PGUserToDeviceLength(canvas.cr, 2.0);
        EXPECT_TRUE(std::isfinite(length));
        EXPECT_NEAR(length, c.major + c.minor, 1e-6);
    }
}

TEST(PGPath, TransformSkipsCloseAndUnknownElementsAndStopsOnBadLengths) {
    // A hand-built path. The matrix doubles and shifts x by 10, so 1,2 becomes 12,4 and 5,6
    // becomes 20,12. The unknown element's point 3,4 is left unchanged. The zero-length element
    // stops the walk, so 7,8 is not transformed.
    cairo_path_data_t data[9];
    data[0].header.type = CAIRO_PATH_MOVE_TO;
    data[0].header.length = 2;
    data[1].point = {1, 2};
    const int unknownType = -1;  // not a value of the enumeration: stored as raw bytes
    std::memcpy(&data[2].header.type, &unknownType, sizeof unknownType);
    data[2].header.length = 2;
    data[3].point = {3, 4};
    data[4].header.type = CAIRO_PATH_CLOSE_PATH;
    data[4].header.length = 1;
    data[5].header.type = CAIRO_PATH_LINE_TO;
    data[5].header.length = 2;
    data[6].point = {5, 6};
    data[7].header.type = CAIRO_PATH_LINE_TO;
    data[7].header.length = 0;  // would never advance
    data[8].point = {7, 8};
    cairo_path_t path{CAIRO_STATUS_SUCCESS, data, 9};
    cairo_matrix_t m;
    cairo_matrix_init(&m, 2, 0, 0, 2, 10, 0);
    PGPathTransform(&path, &m);
    EXPECT_EQ(data[1].point.x, 12);
    EXPECT_EQ(data[1].point.y, 4);
    EXPECT_EQ(data[3].point.x, 3);
    EXPECT_EQ(data[6].point.x, 20);
    EXPECT_EQ(data[6].point.y, 12);
    EXPECT_EQ(data[8].point.x, 7);

    // A curve's three points; a length that runs past the end is not followed.
    cairo_path_data_t curve[4];
    curve[0].header.type = CAIRO_PATH_CURVE_TO;
    curve[0].header.length = 4;
    curve[1].point = {1, 1};
    curve[2].point = {2, 2};
    curve[3].point = {3, 3};
    cairo_path_t curvePath{CAIRO_STATUS_SUCCESS, curve, 4};
    // The curve's last point 3,3 becomes 16,16. With num_data cut to 3, the 4-long element would
    // run past the end and is not touched again, so curve[1] stays at 12 from the first pass.
    PGPathTransform(&curvePath, &m);
    EXPECT_EQ(curve[3].point.x, 16);
    curvePath.num_data = 3;
    PGPathTransform(&curvePath, &m);
    EXPECT_EQ(curve[1].point.x, 12);
}

// The dashes stay one device pixel wide and show both colours, whatever the current transform.
TEST(PGPath, AnimatedDashesUnderAnyTransform) {
    struct Case {
        const char* name;
        cairo_matrix_t m;
        bool vertical;  // the line y = 100.5 ends up vertical on x = 100.5 in device space
    } cases[] = {
        {"identity", {1, 0, 0, 1, 0, 0}, false},
        {"scale 2", {2, 0, 0, 2, 0, -100.5}, false},
        {"mirror x", {-1, 0, 0, 1, 200, 0}, false},
        {"rotate 180", {-1, 0, 0, -1, 200, 201}, false},
        {"rotate 90", {0, 1, -1, 0, 201, 0}, true},
        {"rotate 270", {0, -1, 1, 0, 0, 200}, true},
    };
    const PGColor red(255, 0, 0, 255), blue(0, 0, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        cairo_set_matrix(canvas.cr, &c.m);
        // User line along y = 100.5 across the whole device width (in user units).
        double x0 = 0, y0 = 0, x1 = 200, y1 = 0;
        cairo_device_to_user(canvas.cr, &x0, &y0);
        cairo_device_to_user(canvas.cr, &x1, &y1);
        // Horizontal cases extend 1000 user units beyond both device edges. Vertical ones use
        // -1000 to 1000, since user x then runs along the device column.
        const double ux0 = c.vertical ? -1000 : std::min(x0, x1) - 1000;
        const double ux1 = c.vertical ? 1000 : std::max(x0, x1) + 1000;
        cairo_move_to(canvas.cr, ux0, 100.5);
        cairo_line_to(canvas.cr, ux1, 100.5);
        DrawAnimatedDashes(canvas.cr, 200, 200, red, blue, 100);
        EXPECT_FALSE(cairo_has_current_point(canvas.cr));
        ASSERT_EQ(cairo_status(canvas.cr), CAIRO_STATUS_SUCCESS);

        int reds = 0, blues = 0, outside = 0, runs = 0;
        int last = -1;
        for (int i = 0; i < 200; ++i)
            for (int k = 0; k < 200; ++k) {
                const uint8_t* p = c.vertical ? canvas.At(k, i) : canvas.At(i, k);
                const int across = k;
                if (p[3] == 0) continue;
                if (across != 100) {
                    ++outside;
                    continue;
                }
                // Bytes are B,G,R,A, so red wins when the R byte exceeds the B byte.
                const int colour = p[2] > p[0] ? 0 : 1;
                (colour == 0 ? reds : blues)++;
                if (colour != last) ++runs;
                last = colour;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(reds + blues, 200);
        EXPECT_NEAR(reds, 100, 10);
        EXPECT_GE(runs, 19);
        EXPECT_LE(runs, 21);
    }
}

}  // namespace

namespace {

// Holds the scaled font past the end of the test; it is never destroyed.
cairo_scaled_font_t* g_keptFont = nullptr;

// Keeps a scaled font alive past the end and exits. A user font has no font library behind it,
// only Cairo's own font caches.
void ExitHoldingAFont() {
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, 12, 12);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    g_keptFont = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    // Hold is called while the font is still alive, then the process exits. EXPECT_EXIT runs this
    // in a child process and requires exit code 0 with no crash during exit.
    PGCairoStaticReset::Hold();
    std::exit(0);
}

// Cairo aborts when its static data is reset under a live font: a held font defers the reset.
TEST(PGCairoStaticResetDeathTest, ExitWithAHeldFontIsClean) {
    EXPECT_EXIT(ExitHoldingAFont(), testing::ExitedWithCode(0), "");
}

}  // namespace
