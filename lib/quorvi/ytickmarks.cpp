/*
 * Turns the tick-mark settings into per-tick positions and hands each position to the object's
 * first visible line and text children, which are drawn or outlined once per tick. WalkTicks is
 * the single source of positions: Render and GetPath choose the straight or circular walk by
 * m_type, and RenderTicks and TicksPath pass each Tick to the line child (start to end) and to the
 * label child (label point, value, angle). Setters store values without range checks and mark the
 * object dirty, and Transform rescales the geometry before passing the matrix to the base.
 * WriteXml and ReadXml use the same element names, and only the active layout's geometry goes into
 * the file.
 */
#include "quorvi/ytickmarks.h"

#include <cmath>
#include <new>

#include "base/xmlwrite.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

// m_skipTickList is not in the initializer list, so a new object starts with a default-constructed
// (empty) skip list.
YmbraTickMarks::YmbraTickMarks()
    : m_type(YMBRA_TICKS_CIRCULAR),
      m_tickCount(21),
      m_showTickLabels(true),
      m_labelStartRange(0.0),
      m_labelEndRange(100.0),
      m_labelStartRotation(0.0),
      m_labelEndRotation(0.0),
      m_circularDirection(YMBRA_TICKS_INSIDE),
      m_circularCenterPoint(40, 40),
      m_circularHorizontalRadius(20.0),
      m_circularVerticalRadius(20.0),
      m_circularAngle(135.0),
      m_circularSweep(270.0),
      m_circularLength(20.0),
      m_circularLabelPosition(30.0),
      m_straightDirection(YMBRA_TICKS_FIRST_SIDE),
      m_straightStartPoint(20, 40),
      m_straightEndPoint(80, 40),
      m_straightLength(5.0),
      m_straightLabelPosition(7.0) {}

// The base copy runs first; the scalar fields are set only by CopyFields, as this constructor
// initializes none of them.
YmbraTickMarks::YmbraTickMarks(const YmbraTickMarks& other) : YmbraObject(other) { CopyFields(other); }

YmbraTickMarks& YmbraTickMarks::operator=(const YmbraTickMarks& other) {
    // On self-assignment both the base assignment and CopyFields are skipped.
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    CopyFields(other);
    return *this;
}

// Both the copy constructor and operator= rely on this list; a scalar field left out of it would
// be uninitialized in a copy made by the copy constructor.
void YmbraTickMarks::CopyFields(const YmbraTickMarks& other) {
    m_type = other.m_type;
    m_tickCount = other.m_tickCount;
    m_skipTickList = other.m_skipTickList;
    m_showTickLabels = other.m_showTickLabels;
    m_labelStartRange = other.m_labelStartRange;
    m_labelEndRange = other.m_labelEndRange;
    m_labelStartRotation = other.m_labelStartRotation;
    m_labelEndRotation = other.m_labelEndRotation;
    m_circularDirection = other.m_circularDirection;
    m_circularCenterPoint = other.m_circularCenterPoint;
    m_circularHorizontalRadius = other.m_circularHorizontalRadius;
    m_circularVerticalRadius = other.m_circularVerticalRadius;
    m_circularAngle = other.m_circularAngle;
    m_circularSweep = other.m_circularSweep;
    m_circularLength = other.m_circularLength;
    m_circularLabelPosition = other.m_circularLabelPosition;
    m_straightDirection = other.m_straightDirection;
    m_straightStartPoint = other.m_straightStartPoint;
    m_straightEndPoint = other.m_straightEndPoint;
    m_straightLength = other.m_straightLength;
    m_straightLabelPosition = other.m_straightLabelPosition;
}

YmbraTickMarks::~YmbraTickMarks() = default;

int32_t YmbraTickMarks::GetType() const { return YMBRA_TYPE_TICK_MARKS; }

PString YmbraTickMarks::GetTypeName() const { return YTr(u"Tick Marks"); }

// With nothrow new, an allocation failure returns null instead of throwing, so callers of Clone
// must check the result.
YmbraObject* YmbraTickMarks::Clone() const { return new (std::nothrow) YmbraTickMarks(*this); }

namespace {
// Only the first child of the given type counts. If that child is not visible, the result is null
// even when a later child of the same type would be visible.
YmbraObject* FindTemplate(const YmbraObject* parent, int32_t type) {
    for (YmbraObject* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetType() == type) return child->IsVisible(false) ? child : nullptr;
    }
    return nullptr;
}
}  // namespace

YmbraObject* YmbraTickMarks::FindTickLine() const { return FindTemplate(this, YMBRA_TYPE_LINE); }

YmbraObject* YmbraTickMarks::FindLabelText() const { return FindTemplate(this, YMBRA_TYPE_TEXT); }

// ---- The tick walk ----

void YmbraTickMarks::WalkTicks(bool straight, std::vector<Tick>& out) const {
    // The vector is cleared first, so a reused vector holds only this walk's ticks, and an empty
    // result is left for a count of zero or less.
    out.clear();
    int32_t n = m_tickCount;
    if (n <= 0) return;
    // The clamp happens before spacing is computed, so the ticks still span the whole scale. For
    // example, a count of 10000 gives 3600 ticks with f stepping by 1/3599.
    if (n > kMaxTicks) n = kMaxTicks;
    std::vector<bool> skipped(static_cast<size_t>(n), false);
    // Skip indices at or past the clamped count are ignored, and duplicates simply mark the same
    // tick again.
    for (uint32_t k = 0; k < m_skipTickList.GetCount(); ++k) {
        if (m_skipTickList[k] < static_cast<uint32_t>(n)) skipped[m_skipTickList[k]] = true;
    }
    const double cx = m_circularCenterPoint.x, cy = m_circularCenterPoint.y;
    const double rx = m_circularHorizontalRadius, ry = m_circularVerticalRadius;
    // The tick end scales the radius vector. Any direction other than OUTSIDE counts as inside:
    // the default length of 20 gives k = 0.8, so on a radius of 20 the tick runs from 20 to 16
    // units from the center.
    const double k = m_circularDirection == YMBRA_TICKS_OUTSIDE ? 1 + m_circularLength * 0.01
                                                                 : 1 - m_circularLength * 0.01;
    // The label point is scaled the same way: the default 30 gives m = 0.7, which puts labels 14
    // units from the center on a radius of 20.
    const double m = m_circularDirection == YMBRA_TICKS_OUTSIDE ? 1 + m_circularLabelPosition * 0.01
                                                                 : 1 - m_circularLabelPosition * 0.01;
    const PGPoint s = m_straightStartPoint;
    const double dx = m_straightEndPoint.x - s.x, dy = m_straightEndPoint.y - s.y;
    // Any stored direction other than FIRST_SIDE puts straight ticks on the second side.
    const bool firstSide = m_straightDirection == YMBRA_TICKS_FIRST_SIDE;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // A skipped tick keeps its slot in the spacing; the remaining ticks are not closed up.
        if (skipped[static_cast<size_t>(i)]) continue;
        // A single tick gets f = 0, which avoids dividing by zero. Otherwise the first tick is at
        // 0 and the last at 1; for example, with 21 ticks, i = 10 gives f = 0.5 and the default
        // label value 50.
        const double f = n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1);
        Tick tick;
        tick.value = m_labelStartRange + f * (m_labelEndRange - m_labelStartRange);
        tick.angle = m_labelStartRotation + f * (m_labelEndRotation - m_labelStartRotation);
        if (straight) {
            // The first tick sits a little way along the segment, so that its direction is defined.
            const double g = f == 0.0 ? 0.001 : f;
            tick.start = PGPoint(s.x + g * dx, s.y + g * dy);
            PerpendicularPoint(tick.end, s, tick.start, m_straightLength, firstSide);
            PerpendicularPoint(tick.label, s, tick.start, m_straightLabelPosition, firstSide);
        } else {
            // With the defaults, tick 0 is at 135 degrees and the last at 135 + 270 = 405 degrees,
            // the same direction as 45.
            const double a = (f * m_circularSweep + m_circularAngle) * YMBRA_DEG_TO_RAD_SHORT;
            const double c = std::cos(a), sn = std::sin(a);
            // The start lies on the ellipse itself; end and label use the same angle, with the
            // radii scaled by k and m.
            tick.start = PGPoint(cx + c * rx, cy + sn * ry);
            tick.end = PGPoint(cx + k * rx * c, cy + k * ry * sn);
            tick.label = PGPoint(cx + m * rx * c, cy + m * ry * sn);
        }
        out.push_back(tick);
    }
}

void YmbraTickMarks::GetTicks(std::vector<Tick>& out) const { WalkTicks(m_type == YMBRA_TICKS_STRAIGHT, out); }

void YmbraTickMarks::RenderTicks(YmbraRenderInfo* info, bool straight) {
    YmbraObject* line = FindTickLine();
    YmbraObject* label = m_showTickLabels ? FindLabelText() : nullptr;
    // With neither template usable, the walk is skipped entirely; with labels turned off, only the
    // line template matters.
    if (!line && !label) return;
    std::vector<Tick> ticks;
    WalkTicks(straight, ticks);
    for (const Tick& tick : ticks) {
        if (line) line->RenderBetween(info, tick.start, tick.end);
        if (label) label->RenderNumberAt(info, tick.label, tick.value, tick.angle);
    }
}

// Each tick's line and label paths are collected, appended to the context's path in order, and
// copied out as one path. The caller owns the result and must free it with cairo_path_destroy.
cairo_path_t* YmbraTickMarks::TicksPath(YmbraRenderInfo* info, bool straight) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr) return nullptr;
    YmbraObject* line = FindTickLine();
    YmbraObject* label = m_showTickLabels ? FindLabelText() : nullptr;
    std::vector<cairo_path_t*> paths;
    if (line || label) {
        std::vector<Tick> ticks;
        WalkTicks(straight, ticks);
        for (const Tick& tick : ticks) {
            if (line) {
                if (cairo_path_t* p = line->GetPathBetween(info, tick.start, tick.end)) paths.push_back(p);
            }
            if (label) {
                if (cairo_path_t* p = label->GetNumberPathAt(info, tick.label, tick.value, tick.angle)) {
                    paths.push_back(p);
                }
            }
        }
    }
    // This clears any path already pending on the context, even when no path results.
    cairo_new_path(cr);
    // When there is nothing to append, the context is left holding an empty path.
    if (paths.empty()) return nullptr;
    for (cairo_path_t* p : paths) {
        // A path that failed is left out, but it is still freed like the others.
        if (p->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, p);
        cairo_path_destroy(p);
    }
    cairo_path_t* result = cairo_copy_path(cr);
    // A copy whose status reports an error is freed here, so the caller sees null instead.
    if (result && result->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(result);
        return nullptr;
    }
    return result;
}

void YmbraTickMarks::RenderCircular(YmbraRenderInfo* info) { RenderTicks(info, false); }

void YmbraTickMarks::RenderStraight(YmbraRenderInfo* info) { RenderTicks(info, true); }

cairo_path_t* YmbraTickMarks::GetCircularPath(YmbraRenderInfo* info) { return TicksPath(info, false); }

cairo_path_t* YmbraTickMarks::GetStraightPath(YmbraRenderInfo* info) { return TicksPath(info, true); }

void YmbraTickMarks::Render(YmbraRenderInfo* info) {
    // Any type other than STRAIGHT draws as circular, matching the fallback used by GetPath.
    if (m_type == YMBRA_TICKS_STRAIGHT)
        RenderStraight(info);
    else
        RenderCircular(info);
    YmbraObject::Render(info);
}

cairo_path_t* YmbraTickMarks::GetPath(YmbraRenderInfo* info) {
    return m_type == YMBRA_TICKS_STRAIGHT ? GetStraightPath(info) : GetCircularPath(info);
}

void YmbraTickMarks::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    // The header gives c as (sx + sy) / 2. For example, sx = 2 and sy = 1 turn radii of 20 into 40
    // and 20, and a straight length of 5 into 7.5.
    const double c = YmbraUndirectedScale(sx, sy);
    // Both layouts are transformed, so switching the type later still finds geometry that matches
    // the moved object.
    YmbraTransformPoint(matrix, m_circularCenterPoint);
    m_circularHorizontalRadius *= sx;
    m_circularVerticalRadius *= sy;
    m_circularLength *= c;
    m_circularLabelPosition *= c;
    YmbraTransformPoint(matrix, m_straightStartPoint);
    YmbraTransformPoint(matrix, m_straightEndPoint);
    m_straightLength *= c;
    m_straightLabelPosition *= c;
    // The base is called last, and per the header it transforms the template children.
    YmbraObject::Transform(matrix, sx, sy);
}

// ---- Setters ----

void YmbraTickMarks::SetTickType(int32_t type) {
    m_type = type;
    SetDirty(true);
}

void YmbraTickMarks::SetTickCount(int32_t count) {
    // A count of zero or less draws nothing, and a count above kMaxTicks is clamped only when the
    // ticks are walked.
    m_tickCount = count;
    SetDirty(true);
}

void YmbraTickMarks::SetSkipTickList(const PArrayUint32& list) {
    // The indices are not checked against the count; any at or past the clamped count are ignored
    // by the walk.
    m_skipTickList = list;
    SetDirty(true);
}

void YmbraTickMarks::SetShowTickLabels(bool show) {
    m_showTickLabels = show;
    SetDirty(true);
}

void YmbraTickMarks::SetLabelRange(double start, double end) {
    m_labelStartRange = start;
    m_labelEndRange = end;
    SetDirty(true);
}

void YmbraTickMarks::SetLabelRotation(double start, double end) {
    m_labelStartRotation = start;
    m_labelEndRotation = end;
    SetDirty(true);
}

void YmbraTickMarks::SetCircular(int32_t direction, const PGPoint& center, double horizontalRadius,
                                 double verticalRadius, double angle, double sweep, double length,
                                 double labelPosition) {
    m_circularDirection = direction;
    m_circularCenterPoint = center;
    m_circularHorizontalRadius = horizontalRadius;
    m_circularVerticalRadius = verticalRadius;
    m_circularAngle = angle;
    m_circularSweep = sweep;
    m_circularLength = length;
    m_circularLabelPosition = labelPosition;
    SetDirty(true);
}

void YmbraTickMarks::SetStraight(int32_t direction, const PGPoint& start, const PGPoint& end, double length,
                                 double labelPosition) {
    m_straightDirection = direction;
    m_straightStartPoint = start;
    m_straightEndPoint = end;
    m_straightLength = length;
    m_straightLabelPosition = labelPosition;
    SetDirty(true);
}

// ---- File elements ----

void YmbraTickMarks::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WriteUIntElement(properties, u"tick_marks_type", static_cast<uint32_t>(m_type));
    WriteUIntElement(properties, u"tick_count", static_cast<uint32_t>(m_tickCount));
    // An empty skip list writes no element at all.
    if (m_skipTickList.GetCount() > 0) WriteUint32ListElement(properties, u"skip_tick_list", m_skipTickList);
    WriteBoolElement(properties, u"show_tick_labels", m_showTickLabels);
    WriteDoubleElement(properties, u"label_start_range", m_labelStartRange);
    WriteDoubleElement(properties, u"label_end_range", m_labelEndRange);
    WriteDoubleElement(properties, u"label_start_rotation", m_labelStartRotation);
    WriteDoubleElement(properties, u"label_end_rotation", m_labelEndRotation);
    // A type other than 1 or 2 draws as circular, but it writes neither geometry block.
    if (m_type == YMBRA_TICKS_CIRCULAR) {
        WriteUIntElement(properties, u"circular_direction", static_cast<uint32_t>(m_circularDirection));
        WritePointElement(properties, u"circular_center_point", m_circularCenterPoint);
        WriteDoubleElement(properties, u"circular_horz_radius", m_circularHorizontalRadius);
        WriteDoubleElement(properties, u"circular_vert_radius", m_circularVerticalRadius);
        WriteDoubleElement(properties, u"circular_angle", m_circularAngle);
        WriteDoubleElement(properties, u"circular_sweep", m_circularSweep);
        WriteDoubleElement(properties, u"circular_length", m_circularLength);
        WriteDoubleElement(properties, u"circular_label_position", m_circularLabelPosition);
    } else if (m_type == YMBRA_TICKS_STRAIGHT) {
        WriteUIntElement(properties, u"straight_direction", static_cast<uint32_t>(m_straightDirection));
        WritePointElement(properties, u"straight_start_point", m_straightStartPoint);
        WritePointElement(properties, u"straight_end_point", m_straightEndPoint);
        WriteDoubleElement(properties, u"straight_length", m_straightLength);
        WriteDoubleElement(properties, u"straight_label_position", m_straightLabelPosition);
    }
}

void YmbraTickMarks::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_type = static_cast<int32_t>(ReadUIntElement(reader, properties, u"tick_marks_type"));
    m_tickCount = static_cast<int32_t>(ReadUIntElement(reader, properties, u"tick_count"));
    m_skipTickList = ReadUint32ListElement(reader, properties, u"skip_tick_list");
    m_showTickLabels = ReadBoolElement(reader, properties, u"show_tick_labels");
    m_labelStartRange = ReadDoubleElement(reader, properties, u"label_start_range");
    m_labelEndRange = ReadDoubleElement(reader, properties, u"label_end_range");
    m_labelStartRotation = ReadDoubleElement(reader, properties, u"label_start_rotation");
    m_labelEndRotation = ReadDoubleElement(reader, properties, u"label_end_rotation");
    // The geometry fields of the layout that is not active are not read, so they keep their
    // current values, which are the constructor defaults for a new object.
    if (m_type == YMBRA_TICKS_CIRCULAR) {
        m_circularDirection = static_cast<int32_t>(ReadUIntElement(reader, properties, u"circular_direction"));
        m_circularCenterPoint = ReadPointElement(reader, properties, u"circular_center_point");
        m_circularHorizontalRadius = ReadDoubleElement(reader, properties, u"circular_horz_radius");
        m_circularVerticalRadius = ReadDoubleElement(reader, properties, u"circular_vert_radius");
        m_circularAngle = ReadDoubleElement(reader, properties, u"circular_angle");
        m_circularSweep = ReadDoubleElement(reader, properties, u"circular_sweep");
        m_circularLength = ReadDoubleElement(reader, properties, u"circular_length");
        m_circularLabelPosition = ReadDoubleElement(reader, properties, u"circular_label_position");
    } else if (m_type == YMBRA_TICKS_STRAIGHT) {
        m_straightDirection = static_cast<int32_t>(ReadUIntElement(reader, properties, u"straight_direction"));
        m_straightStartPoint = ReadPointElement(reader, properties, u"straight_start_point");
        m_straightEndPoint = ReadPointElement(reader, properties, u"straight_end_point");
        m_straightLength = ReadDoubleElement(reader, properties, u"straight_length");
        m_straightLabelPosition = ReadDoubleElement(reader, properties, u"straight_label_position");
    }
}
