// The representative gauge dashboard of the benchmarks (three tick scales, two needles, four read-outs,
// hatch fills, a gradient ring, a 512 x 512 picture and a dashed line), made through the object classes,
// and the host that feeds its needles. Shared by the gauge and the skin set benchmarks.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string>

#include "pgraphics/pgimage.h"
#include "quorvi/yarc.h"
#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "quorvi/yellipse.h"
#include "quorvi/ylayer.h"
#include "quorvi/yline.h"
#include "quorvi/ylists.h"
#include "quorvi/yneedle.h"
#include "quorvi/ypicture.h"
#include "quorvi/yrectangle.h"
#include "quorvi/ytext.h"
#include "quorvi/ytickmarks.h"

namespace qvbench {
namespace gauge {

constexpr char16_t kFace[] = u"Bitstream Vera Sans";

// ---- The host: number values by name ----

inline std::map<std::u16string, double>& Numbers() {
    static std::map<std::u16string, double> numbers;
    return numbers;
}

inline double HostNumber(const char16_t* name, int32_t, int32_t, void*) {
    auto it = Numbers().find(name);
    return it == Numbers().end() ? 0.0 : it->second;
}

inline void InstallHost(Ymbraboard* board) {
    DashSetCallback(board, 2, reinterpret_cast<YmbraCallbackFn>(&HostNumber), nullptr);
}

// ---- The gauge dashboard ----

// One gauge: where it sits and how big it is (dashboard units).
struct GaugeSpec {
    double cx, cy, r;
};
constexpr GaugeSpec kGauges[3] = {{30, 45, 24}, {72, 45, 24}, {50, 85, 12}};

inline YmbraLine* TickLine(double width) {
    auto* line = new YmbraLine();
    line->GetPen().SetWidth(width);
    line->GetPen().SetColor(PGColor(255, 255, 255, 255));
    return line;
}

inline YmbraText* Label(double height, const char16_t* format) {
    auto* text = new YmbraText();
    text->GetFont().SetFaceName(kFace);
    text->GetFont().SetSizes(height, 0);
    text->SetText(format);
    text->GetBrush().SetColor(PGColor(255, 255, 255, 255));
    return text;
}

inline YmbraTickMarks* Scale(const GaugeSpec& g, int count, double length, bool labels) {
    auto* marks = new YmbraTickMarks();
    marks->SetTickType(YMBRA_TICKS_CIRCULAR);
    marks->SetTickCount(count);
    marks->SetShowTickLabels(labels);
    marks->SetLabelRange(0, 200);
    marks->SetCircular(YMBRA_TICKS_INSIDE, PGPoint(g.cx, g.cy), g.r, g.r, 135, 270, length, 25);
    marks->AppendChild(TickLine(labels ? 0.6 : 0.3));
    if (labels) marks->AppendChild(Label(g.r / 10, u"%.0f"));
    return marks;
}

inline YmbraNeedle* Needle(const GaugeSpec& g, const char16_t* value) {
    auto* needle = new YmbraNeedle();
    needle->GetObdiiValue()->SetName(value);
    // A pointer from the centre to the scale and a hub, built about (50, 50) and moved into place.
    auto* pointer = new YmbraRectangle();
    pointer->SetCenterPoint(PGPoint(50 + 45 / 2.0, 50));
    pointer->SetSize(PGSize(45, 2));
    pointer->GetBrush().SetColor(PGColor(230, 40, 20, 255));
    needle->AppendChild(pointer);
    auto* hub = new YmbraEllipse();
    hub->SetCenterPoint(PGPoint(50, 50));
    hub->SetRadii(4, 4);
    needle->AppendChild(hub);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, g.cx, g.cy);
    cairo_matrix_scale(&m, g.r / 50, g.r / 50);
    cairo_matrix_translate(&m, -50, -50);
    needle->Transform(&m, g.r / 50, g.r / 50);
    return needle;
}

inline PGImage Picture512() {
    PGImage image;
    image.Create(512, 512, PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED);
    uint8_t* p = image.GetData();
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(x / 2);
            p[1] = static_cast<uint8_t>(y / 2);
            p[2] = static_cast<uint8_t>(((x / 32 + y / 32) & 1) * 255);
            p[3] = 255;
        }
    return image;
}

inline std::unique_ptr<Ymbraboard> MakeGauge() {
    std::unique_ptr<Ymbraboard> board(new Ymbraboard());
    YmbraObject* bottom = board->GetFirstChild();
    YmbraObject* top = bottom->GetNextSibling();

    // Two hatch fills: the panel and a band behind the small gauge.
    auto* panel = new YmbraRectangle();
    panel->SetCenterPoint(PGPoint(50, 50));
    panel->SetSize(PGSize(100, 100));
    panel->GetBrush().SetStyle(YMBRA_BRUSH_HATCH);
    panel->GetBrush().SetHatchStyle(5);
    panel->GetBrush().SetHatchColor(PGColor(40, 40, 48, 255));
    panel->GetBrush().SetColor(PGColor(20, 20, 24, 255));
    panel->GetBrush().SetHatchScale(1.0);
    bottom->AppendChild(panel);
    auto* band = new YmbraEllipse();
    band->SetCenterPoint(PGPoint(50, 85));
    band->SetRadii(30, 13);
    band->GetBrush().SetStyle(YMBRA_BRUSH_HATCH);
    band->GetBrush().SetHatchStyle(11);
    band->GetBrush().SetHatchColor(PGColor(70, 70, 90, 255));
    band->GetBrush().SetColor(PGColor(30, 30, 40, 255));
    band->GetBrush().SetHatchScale(1.0);
    bottom->AppendChild(band);

    // The 512 x 512 picture.
    auto* picture = new YmbraPicture();
    picture->SetCenterPoint(PGPoint(50, 15));
    picture->SetSize(PGSize(16, 16));
    picture->SetImage(Picture512());
    bottom->AppendChild(picture);

    // A gradient ring round the first gauge.
    auto* ring = new YmbraArc();
    ring->SetCenterPoint(PGPoint(kGauges[0].cx, kGauges[0].cy));
    ring->SetRadii(kGauges[0].r + 2, kGauges[0].r + 2);
    ring->SetAngle(135);
    ring->SetSweep(270);
    ring->SetWidth(2);
    YmbraColorStopArray stops;
    stops.Add(YmbraColorStop(0.0, PGColor(0, 200, 0, 255)));
    stops.Add(YmbraColorStop(100.0, PGColor(220, 0, 0, 255)));
    ring->GetBrush().SetStyle(YMBRA_BRUSH_GRADIENT);
    ring->GetBrush().SetGradientStyle(YMBRA_GRADIENT_LINEAR);
    ring->GetBrush().SetGradientPoints(PGPoint(kGauges[0].cx - 26, 0), PGPoint(kGauges[0].cx + 26, 0));
    ring->GetBrush().SetColorStops(stops);
    bottom->AppendChild(ring);

    // The dashed line.
    auto* line = new YmbraLine();
    line->SetPoints(PGPoint(5, 75), PGPoint(95, 75));
    PArrayFloat64 dashes, gaps;
    dashes.Add(2.0);
    gaps.Add(1.0);
    line->SetDashes(dashes, gaps);
    line->GetPen().SetWidth(0.5);
    line->GetPen().SetColor(PGColor(200, 200, 200, 255));
    bottom->AppendChild(line);

    // Three scales and four read-outs (their values stay put).
    for (const GaugeSpec& g : kGauges) {
        bottom->AppendChild(Scale(g, 21, 12, true));
        bottom->AppendChild(Scale(g, 81, 6, false));
    }
    const char16_t* readouts[4] = {u"TEMP", u"OIL", u"VOLT", u"FUEL"};
    for (int i = 0; i < 4; ++i) {
        auto* text = Label(3, u"%.1f");
        text->SetUseObdiiValue(true);
        text->GetObdiiValue()->SetName(readouts[i]);
        text->SetPosition(PGPoint(12 + 25 * i, 95));
        bottom->AppendChild(text);
        Numbers()[readouts[i]] = 10.5 * (i + 1);
    }

    // The needles on top.
    top->AppendChild(Needle(kGauges[0], u"SPEED"));
    top->AppendChild(Needle(kGauges[1], u"RPM"));
    InstallHost(board.get());
    return board;
}

}  // namespace gauge
}  // namespace qvbench
