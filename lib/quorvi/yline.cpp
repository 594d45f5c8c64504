/*
 * Builds the filled outline of a straight line whose width varies along its length, optionally cut
 * into dashes. The widths are spread evenly over the line as breakpoints in percent of its length.
 * AppendStretch turns the part between two percentages into a closed polygon whose left side runs
 * forward and right side runs back, with a vertex at each breakpoint inside the part. AppendDashes
 * walks the dash and gap lists along the line and appends one such polygon per dash, and
 * RenderBetween fills and strokes that path with the brush and pen. Transform scales widths,
 * dashes and gaps by a factor that depends on the line's angle.
 */
#include "quorvi/yline.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "base/phashtable.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

namespace {

// Pen style "Transparent".
constexpr int32_t kPenTransparent = 2;

// The most outline vertices one dash walk appends (each side counted once). Overlapping dashes of a
// line with a long width list could otherwise repeat the whole list thousands of times.
constexpr uint64_t kMaxWalkVertices = 1000000;

// NaN and negative values become 0 and values above 100 become 100, so a dash running past the end
// is cut off at the end.
double ClampPercent(double p) {
    if (std::isnan(p) || p < 0) return 0;
    if (p > 100) return 100;
    return p;
}

// The index of the first breakpoint in [from, count) above x; count when there is none. The
// breakpoints are ascending.
uint32_t FirstAbove(const PArrayFloat64& b, uint32_t from, uint32_t count, double x) {
    // Binary search: for breakpoints 0, 50, 100 searched from 0 with x = 50, this returns 2, where
    // FirstAtOrAbove returns 1.
    uint32_t lo = from, hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (x < b[mid]) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// The index of the first breakpoint in [from, count) at or above x; count when there is none.
uint32_t FirstAtOrAbove(const PArrayFloat64& b, uint32_t from, uint32_t count, double x) {
    uint32_t lo = from, hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (x <= b[mid]) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// Appends one stretch's outline (see AppendSegmentOutline) with a breakpoint list already built for
// the widths; returns the number of vertices on each side (0 when nothing was appended).
uint32_t AppendStretch(YmbraRenderInfo* info, const PArrayFloat64& widths, const PArrayFloat64& breakpoints,
                       const PGPoint& a, const PGPoint& b, double p0, double p1) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr || widths.IsEmpty() || breakpoints.GetCount() < 2) return 0;
    p0 = ClampPercent(p0);
    p1 = ClampPercent(p1);
    PGPoint s, e;
    PointAtPercent(s, a, b, p0);
    PointAtPercent(e, a, b, p1);
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;

    const uint32_t count = breakpoints.GetCount();
    // first is the breakpoint at or below p0 (0 when p0 is at or past the last one), and last is
    // the first one at or above p1, clamped to the final one. For breakpoints 0, 50, 100 with p0
    // 20 and p1 80: j is 1, first 0, k 2 and last 2, so m is 3 vertices per side.
    const uint32_t j = FirstAbove(breakpoints, 1, count, p0);
    const uint32_t first = j < count ? j - 1 : 0;
    const uint32_t k = FirstAtOrAbove(breakpoints, j, count, p1);
    const uint32_t last = k < count ? k : count - 1;
    const uint32_t m = last - first + 1;

    std::vector<PGPoint> left(m), right(m);
    for (uint32_t i = 0; i < m; i++) {
        double f;
        // End vertices sit at s and e, and inner ones at their breakpoint, computed from the even
        // spacing and mapped into the stretch. In the example the middle vertex gets f = (50 - 20)
        // / 60 = 0.5, halfway along.
        if (i == 0 || i == m - 1) {
            f = double(i) / double(m - 1);
        } else {
            f = (double(first + i) / double(count - 1) * 100 - p0) / (p1 - p0);
        }
        // An f of 0 would put t on s, and a single-vertex stretch (m 1) gives 0/0. Both cases move
        // to 0.001 of the stretch instead.
        if (f == 0 || std::isnan(f)) f = 0.001;
        const PGPoint t(s.x + f * dx, s.y + f * dy);
        // The width is read at the vertex's own percentage along the whole line, and half of it is
        // placed on each side.
        const double w = YmbraLine::InterpolateWidth(widths, breakpoints, p0 + (p1 - p0) * f);
        PerpendicularPoint(left[i], s, t, w * 0.5, true);
        PerpendicularPoint(right[i], s, t, w * 0.5, false);
        // A vertex Cairo cannot place drops the whole stretch, so the context stays usable.
        if (!YmbraAllFinite({left[i].x, left[i].y, right[i].x, right[i].y})) return 0;
    }
    if (!info->GetSaveRestore()) return m;
    for (uint32_t i = 0; i < m; i++) {
        if (i == 0) {
            cairo_move_to(cr, left[i].x, left[i].y);
        } else {
            cairo_line_to(cr, left[i].x, left[i].y);
        }
    }
    // The right side is added in reverse, so the outline goes round once before it is closed.
    for (uint32_t i = m; i-- > 0;) cairo_line_to(cr, right[i].x, right[i].y);
    cairo_close_path(cr);
    return m;
}

}  // namespace

// The default is a black-filled line of width 0.5. The pen has the transparent style, so only the
// fill shows.
YmbraLine::YmbraLine() : m_startPoint(10, 10), m_endPoint(90, 90) {
    m_widths.Add(0.5);
    GetPen().SetWidth(0.1);
    GetPen().SetColor(PGColor(255, 255, 255, 255));
    GetPen().SetStyle(kPenTransparent);
    GetBrush().SetColor(PGColor(0, 0, 0, 255));
}

YmbraLine::YmbraLine(const YmbraLine& other)
    : YmbraObject(other),
      m_startPoint(other.m_startPoint),
      m_endPoint(other.m_endPoint),
      m_widths(other.m_widths),
      m_dashes(other.m_dashes),
      m_gaps(other.m_gaps) {}

YmbraLine& YmbraLine::operator=(const YmbraLine& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_startPoint = other.m_startPoint;
    m_endPoint = other.m_endPoint;
    m_widths = other.m_widths;
    m_dashes = other.m_dashes;
    m_gaps = other.m_gaps;
    return *this;
}

YmbraLine::~YmbraLine() = default;

int32_t YmbraLine::GetType() const { return YMBRA_TYPE_LINE; }

PString YmbraLine::GetTypeName() const { return YTr(u"Line"); }

// Gives null instead of throwing when allocation fails.
YmbraObject* YmbraLine::Clone() const { return new (std::nothrow) YmbraLine(*this); }

void YmbraLine::Render(YmbraRenderInfo* info) { RenderBetween(info, m_startPoint, m_endPoint); }

cairo_path_t* YmbraLine::GetPath(YmbraRenderInfo* info) { return GetPathBetween(info, m_startPoint, m_endPoint); }

void YmbraLine::RenderBetween(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (cr) {
        // Drops any path already on the context, so only this line's outlines get filled and
        // stroked.
        cairo_new_path(cr);
        AppendDashes(info, a, b);
        GetBrush().Apply(info);
        GetPen().Stroke(info);
    }
    RenderChildren(info, false);
    YmbraObject::Render(info);
}

cairo_path_t* YmbraLine::GetPathBetween(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr) return nullptr;
    cairo_new_path(cr);
    AppendDashes(info, a, b);
    // The caller owns the copy and frees it with cairo_path_destroy. The outlines also remain as
    // the context's current path.
    cairo_path_t* path = cairo_copy_path(cr);
    if (path && path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        return nullptr;
    }
    return path;
}

// n widths give n evenly spaced percentages, never fewer than two. Five widths give 0, 25, 50, 75,
// 100; zero to two widths give 0, 100.
PArrayFloat64 YmbraLine::Breakpoints(const PArrayFloat64& widths) {
    PArrayFloat64 breakpoints;
    const uint32_t n = widths.GetCount();
    breakpoints.Add(0);
    if (n > 2) {
        const double step = 100.0 / double(n - 1);
        double sum = 0;
        for (uint32_t i = 0; i < n - 2; i++) {
            sum += step;
            breakpoints.Add(sum);
        }
    }
    breakpoints.Add(100);
    return breakpoints;
}

double YmbraLine::InterpolateWidth(const PArrayFloat64& widths, const PArrayFloat64& breakpoints, double percent) {
    const uint32_t n = widths.GetCount();
    if (n == 0) return 0;
    if (n == 1) return widths[0];
    // Two widths ramp straight from 0 to 100 percent, and the breakpoints are not consulted.
    if (n == 2) return widths[0] + (widths[1] - widths[0]) * (percent * 0.01);
    // Only breakpoints that have a width count.
    const uint32_t count = std::min(n, breakpoints.GetCount());
    if (count < 2) return widths[0];
    const uint32_t j = FirstAbove(breakpoints, 1, count, percent);
    // A percent at or past the last breakpoint finds no j, so it interpolates from the first point
    // to the last; at 100 this yields the last width. Example: widths 1, 3, 2 at 0, 50, 100 and
    // percent 75 give lo 1, hi 2 and 3 + 25/50 × (2 - 3) = 2.5.
    uint32_t lo = 0, hi = count - 1;
    if (j < count) {
        lo = j - 1;
        hi = j;  // x below B[j] is also at most B[j]
    }
    return (percent - breakpoints[lo]) / (breakpoints[hi] - breakpoints[lo]) * (widths[hi] - widths[lo]) + widths[lo];
}

const PArrayFloat64& YmbraLine::CurrentBreakpoints() const {
    const uint32_t n = m_widths.GetCount();
    // The breakpoint list depends only on how many widths there are. A matching count therefore
    // means the cached list is current, and it is rebuilt on the first call after the count
    // changes.
    const uint32_t count = n > 2 ? n : 2;
    if (m_breakpoints.GetCount() != count) m_breakpoints = Breakpoints(m_widths);
    return m_breakpoints;
}

void YmbraLine::AppendSegmentOutline(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b, double startPercent,
                                     double endPercent) const {
    if (m_widths.IsEmpty()) return;
    AppendStretch(info, m_widths, CurrentBreakpoints(), a, b, startPercent, endPercent);
}

void YmbraLine::AppendDashes(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b) const {
    if (!info || !info->GetContext() || m_widths.IsEmpty()) return;
    const PArrayFloat64& breakpoints = CurrentBreakpoints();
    // Dashes and gaps pair by index, and entries beyond the shorter list are unused. With no pairs
    // at all, the whole line is drawn as one stretch.
    const uint32_t n = std::min(m_dashes.GetCount(), m_gaps.GetCount());
    if (n == 0) {
        AppendStretch(info, m_widths, breakpoints, a, b, 0, 100);
        return;
    }
    const double length = PointDistance(a, b);
    double pos = 0;
    double cycleStart = 0;
    uint32_t i = 0;
    uint32_t dashes = 0;
    uint64_t vertices = 0;
    do {
        const double start = pos;
        const double end = start + m_dashes[i] / length * 100;
        pos = end + m_gaps[i] / length * 100;
        if (++i == n) i = 0;
        vertices += AppendStretch(info, m_widths, breakpoints, a, b, start, end);
        // The walk stops where it could not end by itself: a position that is no number, a whole
        // cycle of pairs that did not move it forward, or too many dashes or vertices.
        if (std::isnan(pos) || ++dashes >= kMaxDashes || vertices >= kMaxWalkVertices) break;
        // This is checked once per full cycle, because dash and gap lengths that are all zero or
        // negative would otherwise never reach 100.
        if (i == 0) {
            if (!(pos > cycleStart)) break;
            cycleStart = pos;
        }
    } while (pos < 100);
}

void YmbraLine::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    YmbraTransformPoint(matrix, m_startPoint);
    YmbraTransformPoint(matrix, m_endPoint);
    double dx = m_endPoint.x - m_startPoint.x;
    const double dy = m_endPoint.y - m_startPoint.y;
    // A vertical line would divide by zero here; the tiny dx gives an angle just short of ±90
    // degrees instead.
    if (AlmostEqualUlps(dx, 0.0, 2)) dx = 1e-8;
    // The atan result is converted from radians to degrees and lies within (-90, 90), and t is its
    // size as a fraction of 90. A horizontal line therefore scales lengths by sy, a nearly
    // vertical one by sx, and one at 45 degrees by their mean: with sx 2 and sy 4, a width of 0.5
    // becomes 1.5.
    const double theta = std::atan(dy / dx) * 57.29577951308232;
    const double t = std::fabs(std::fmod(theta, 90.0)) * 0.011111111111111112;
    const double k = (1 - t) * sy + t * sx;
    // A factor that is no number (points or scales that are not finite) would wipe every length.
    if (std::isfinite(k)) {
        for (uint32_t i = 0; i < m_widths.GetCount(); i++) m_widths.Item(i) *= k;
        for (uint32_t i = 0; i < m_dashes.GetCount(); i++) m_dashes.Item(i) *= k;
        for (uint32_t i = 0; i < m_gaps.GetCount(); i++) m_gaps.Item(i) *= k;
    }
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraLine::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WritePointElement(properties, u"start_point", m_startPoint);
    WritePointElement(properties, u"end_point", m_endPoint);
    WriteFloat64ListElement(properties, u"width", m_widths);
    // Empty dash and gap lists are left out of the file.
    if (!m_dashes.IsEmpty()) WriteFloat64ListElement(properties, u"dash_list", m_dashes);
    if (!m_gaps.IsEmpty()) WriteFloat64ListElement(properties, u"gap_list", m_gaps);
    YmbraWriteShapeStyle(*this, properties, u"line_pen", u"line_brush");
}

void YmbraLine::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_startPoint = ReadPointElement(reader, properties, u"start_point");
    m_endPoint = ReadPointElement(reader, properties, u"end_point");
    // The breakpoint cache follows the width count the next time it is used, so it needs no reset
    // here.
    m_widths = ReadFloat64ListElement(reader, properties, u"width");
    m_dashes = ReadFloat64ListElement(reader, properties, u"dash_list");
    m_gaps = ReadFloat64ListElement(reader, properties, u"gap_list");
    YmbraReadShapeStyle(*this, reader, properties, u"line_pen", u"line_brush");
}

void YmbraLine::SetPoints(const PGPoint& start, const PGPoint& end) {
    m_startPoint = start;
    m_endPoint = end;
    SetDirty(true);
}

void YmbraLine::SetWidths(const PArrayFloat64& widths) {
    m_widths = widths;
    SetDirty(true);
}

void YmbraLine::SetDashes(const PArrayFloat64& dashes, const PArrayFloat64& gaps) {
    m_dashes = dashes;
    m_gaps = gaps;
    SetDirty(true);
}
