/*
 * YmbraNeedle moves its children by a live value. A circular needle turns them about m_centerPoint
 * by a fraction of m_sweep degrees; a linear one either shifts them along the line from
 * m_linearStartPoint to m_linearEndPoint or clips them to a band between the moving point and
 * m_linearClipPoint. m_value is updated from the board or by glides and marks the object dirty
 * when it changes; any preview percent other than -1 replaces the live fraction. Render, GetPath
 * and GetTransform each choose the movement by needle type and linear type. Every step is checked
 * to be finite and invertible before use, and a rejected step leaves the matrix or path unmoved.
 */
#include "quorvi/yneedle.h"

#include <cmath>
#include <new>
#include <vector>

#include "base/phashtable.h"
#include "pgraphics/pgpath.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

namespace {

// -1 means no preview; the test allows 2 units in the last place, so a -1 that was stored and read
// back still counts as none.
bool IsPreview(double percent) { return !AlmostEqualUlps(percent, -1.0, 2); }

// Cairo refuses a matrix that cannot be inverted, so a zero scale or any infinite or NaN entry
// makes the matrix unusable here.
bool MatrixUsable(const cairo_matrix_t& m) {
    if (!YmbraAllFinite({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})) return false;
    cairo_matrix_t inverse = m;
    return cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS;
}

// The circular movement as a matrix: a turn by the angle (degrees) about the centre. False when it
// cannot be expressed with finite numbers, in which case nothing turns.
bool CircularStep(const PGPoint& center, double angle, cairo_matrix_t* step) {
    // Starting from identity means a false return still leaves a step that moves nothing.
    cairo_matrix_init_identity(step);
    if (!YmbraAllFinite({center.x, center.y, angle})) return false;
    // A point p goes to center + R(p - center); with center (50,50) and 90 degrees, (100,50) goes
    // to (50,100), clockwise on a y-down canvas.
    cairo_matrix_translate(step, center.x, center.y);
    cairo_matrix_rotate(step, angle * YMBRA_DEG_TO_RAD);
    cairo_matrix_translate(step, -center.x, -center.y);
    return MatrixUsable(*step);
}

// A finite translation can always be inverted, so no MatrixUsable check is needed.
bool OffsetStep(double dx, double dy, cairo_matrix_t* step) {
    cairo_matrix_init_identity(step);
    if (!YmbraAllFinite({dx, dy})) return false;
    cairo_matrix_translate(step, dx, dy);
    return true;
}

// m := the step followed by m (the step acts first, as Cairo's own translate and rotate do), unless
// the product cannot be used; then m stays.
void PrependStep(cairo_matrix_t* m, const cairo_matrix_t& step) {
    cairo_matrix_t product;
    // cairo_matrix_multiply applies its first matrix before its second, so the step acts before m.
    cairo_matrix_multiply(&product, &step, m);
    if (MatrixUsable(product)) *m = product;
}

// The same on the context's current matrix, so that Cairo never sees a matrix it rejects.
void PrependStep(cairo_t* cr, const cairo_matrix_t& step) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_matrix_t product;
    cairo_matrix_multiply(&product, &step, &m);
    if (MatrixUsable(product)) cairo_set_matrix(cr, &product);
}

}  // namespace

// Starts as a circular needle over 0 to 100 with a 270 degree sweep; -1 means no preview.
YmbraNeedle::YmbraNeedle()
    : m_needleType(YMBRA_NEEDLE_CIRCULAR),
      m_rangeStart(0.0),
      m_rangeEnd(100.0),
      m_centerPoint(50, 50),
      m_sweep(270.0),
      m_linearType(YMBRA_NEEDLE_LINEAR_OFFSET),
      m_linearStartPoint(20, 40),
      m_linearEndPoint(80, 40),
      m_linearClipPoint(50, 40),
      m_previewPercent(-1.0) {}

YmbraNeedle::YmbraNeedle(const YmbraNeedle& other)
    : YmbraObject(other),
      m_needleType(other.m_needleType),
      m_rangeStart(other.m_rangeStart),
      m_rangeEnd(other.m_rangeEnd),
      m_centerPoint(other.m_centerPoint),
      m_sweep(other.m_sweep),
      m_linearType(other.m_linearType),
      m_linearStartPoint(other.m_linearStartPoint),
      m_linearEndPoint(other.m_linearEndPoint),
      m_linearClipPoint(other.m_linearClipPoint),
      m_previewPercent(-1.0),
      m_value(other.m_value) {}

YmbraNeedle& YmbraNeedle::operator=(const YmbraNeedle& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_needleType = other.m_needleType;
    m_rangeStart = other.m_rangeStart;
    m_rangeEnd = other.m_rangeEnd;
    m_centerPoint = other.m_centerPoint;
    m_sweep = other.m_sweep;
    m_linearType = other.m_linearType;
    m_linearStartPoint = other.m_linearStartPoint;
    m_linearEndPoint = other.m_linearEndPoint;
    m_linearClipPoint = other.m_linearClipPoint;
    // As in the copy constructor, the preview is reset rather than taken over.
    m_previewPercent = -1.0;
    m_value = other.m_value;
    return *this;
}

YmbraNeedle::~YmbraNeedle() = default;

int32_t YmbraNeedle::GetType() const { return YMBRA_TYPE_NEEDLE; }

PString YmbraNeedle::GetTypeName() const { return YTr(u"Needle"); }

YmbraObject* YmbraNeedle::Clone() const { return new (std::nothrow) YmbraNeedle(*this); }

// Null is refused; any other child is allowed except dashboards, layers and state items.
bool YmbraNeedle::CanAddChild(const YmbraObject* candidate) const {
    if (!candidate) return false;
    const int32_t type = candidate->GetType();
    return type != YMBRA_TYPE_DASHBOARD && type != YMBRA_TYPE_LAYER && type != YMBRA_TYPE_STATE_ITEM;
}

// ---- Values ----

void YmbraNeedle::UpdateValues(Ymbraboard* board) {
    // Redraw is requested only when the value reports a change.
    if (m_value.Update(board)) SetDirty(true);
}

// The return value tells the caller whether the glide is still running and needs more steps.
bool YmbraNeedle::AdvanceGlides() {
    if (m_value.AdvanceGlide()) SetDirty(true);
    return m_value.IsGliding();
}

void YmbraNeedle::EndGlides() { m_value.EndGlide(); }

void YmbraNeedle::SetLiveNumber(double number) {
    if (m_value.SetNumber(number, true)) SetDirty(true);
}

void YmbraNeedle::SetLiveString(const PString& text) {
    if (m_value.SetString(text)) SetDirty(true);
}

void YmbraNeedle::SetDataSmoothing(bool hostEnable, int32_t unused, bool smootherEnable, uint32_t maxIntervalMs) {
    m_value.SetSmoothing(hostEnable, unused, smootherEnable, maxIntervalMs);
}

PArrayString YmbraNeedle::GetValueNames() const {
    PArrayString names;
    m_value.GetValueNames(names);
    return names;
}

void YmbraNeedle::SetPreviewPercent(Ymbraboard* /*board*/, double percent) {
    // Repeating the same percent, within 2 units in the last place, does not mark the object
    // dirty.
    if (AlmostEqualUlps(m_previewPercent, percent, 2)) return;
    m_previewPercent = percent;
    SetDirty(true);
}

YmbraObdiiValue* YmbraNeedle::GetObdiiValue() { return &m_value; }

// ---- Movement ----

double YmbraNeedle::GetLiveFraction() const {
    // The value is clamped into the range in either direction. On a rising range a NaN fails the
    // >= test and becomes the start; on a falling range it becomes the end. Example: range 100 to
    // 0 with value 25 gives (25-100)/(0-100) = 0.75.
    double v = m_value.GetNumber();
    const double s = m_rangeStart;
    const double e = m_rangeEnd;
    if (e > s) {
        if (!(v >= s)) v = s;
        if (v > e) v = e;
    } else {
        if (v > s) v = s;
        if (!(v >= e)) v = e;
    }
    // A range of no length (or one that is not finite) keeps the needle at its start.
    const double f = (v - s) / (e - s);
    return std::isfinite(f) ? f : 0.0;
}

double YmbraNeedle::GetAngle() const {
    // Preview is not clamped: 50 percent of a 270 degree sweep gives 135 degrees, and 150 percent
    // gives 405.
    if (IsPreview(m_previewPercent)) return m_sweep * m_previewPercent * 0.01;
    return GetLiveFraction() * m_sweep;
}

double YmbraNeedle::GetLinearFraction() const {
    if (IsPreview(m_previewPercent)) return m_previewPercent * 0.01;
    return GetLiveFraction();
}

// ---- Drawing ----

void YmbraNeedle::Render(YmbraRenderInfo* info) {
    if (IsLinear()) {
        RenderLinear(info);
    } else {
        RenderCircular(info);
    }
}

// Without a context only the base drawing runs, with no movement.
void YmbraNeedle::RenderCircular(YmbraRenderInfo* info) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr) {
        YmbraObject::Render(info);
        return;
    }
    // Save and restore keep the turn confined to the children and the object's own drawing, so
    // later siblings are drawn unturned.
    cairo_save(cr);
    cairo_matrix_t step;
    if (CircularStep(m_centerPoint, GetAngle(), &step)) PrependStep(cr, step);
    RenderChildren(info, false);
    YmbraObject::Render(info);
    cairo_restore(cr);
}

void YmbraNeedle::RenderLinear(YmbraRenderInfo* info) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr) {
        YmbraObject::Render(info);
        return;
    }
    // Example: start (20,40), end (80,40) and fraction 0.5 give dx 30 and dy 0.
    const double f = GetLinearFraction();
    const double dx = f * (m_linearEndPoint.x - m_linearStartPoint.x);
    const double dy = f * (m_linearEndPoint.y - m_linearStartPoint.y);
    bool show = true;
    cairo_save(cr);
    // The clip band is the quadrilateral r1, r3, r4, r2 that PerpendicularPoint builds from the
    // moving point p and the clip point; the clip lasts until cairo_restore.
    if (m_linearType == YMBRA_NEEDLE_LINEAR_CLIP) {
        const PGPoint p(m_linearStartPoint.x + dx, m_linearStartPoint.y + dy);
        const PGPoint& c = m_linearClipPoint;
        PGPoint r1, r2, r3, r4;
        PerpendicularPoint(r1, p, c, 100, true);
        PerpendicularPoint(r2, p, c, 100, false);
        PerpendicularPoint(r3, c, p, 100, false);
        PerpendicularPoint(r4, c, p, 100, true);
        // A band that cannot be placed shows nothing rather than a clip of undefined shape.
        show = YmbraAllFinite({r1.x, r1.y, r2.x, r2.y, r3.x, r3.y, r4.x, r4.y});
        if (show) {
            cairo_new_path(cr);
            cairo_move_to(cr, r1.x, r1.y);
            cairo_line_to(cr, r3.x, r3.y);
            cairo_line_to(cr, r4.x, r4.y);
            cairo_line_to(cr, r2.x, r2.y);
            cairo_close_path(cr);
            cairo_clip(cr);
        }
    } else {
        cairo_matrix_t step;
        if (OffsetStep(dx, dy, &step)) PrependStep(cr, step);
    }
    // When the band cannot be placed, the children are skipped but the object's own drawing still
    // runs.
    if (show) RenderChildren(info, false);
    YmbraObject::Render(info);
    cairo_restore(cr);
}

cairo_path_t* YmbraNeedle::ChildrenPath(YmbraRenderInfo* info) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr) return nullptr;
    // All the children's paths are taken before the context path is cleared, because a child's
    // GetPath may build on the same context, as this method does.
    std::vector<cairo_path_t*> kept;
    for (YmbraObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsVisible(false)) continue;
        if (cairo_path_t* path = child->GetPath(info)) kept.push_back(path);
    }
    cairo_new_path(cr);
    for (cairo_path_t* path : kept) {
        cairo_append_path(cr, path);
        // Each child path is released once appended; the copied result belongs to the caller.
        cairo_path_destroy(path);
    }
    cairo_path_t* result = cairo_copy_path(cr);
    // A copy that carries an error status is released, and the caller gets null.
    if (result && result->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(result);
        return nullptr;
    }
    return result;
}

cairo_path_t* YmbraNeedle::GetPath(YmbraRenderInfo* info) {
    return IsLinear() ? GetPathLinear(info) : GetPathCircular(info);
}

cairo_path_t* YmbraNeedle::GetPathCircular(YmbraRenderInfo* info) {
    const double angle = GetAngle();
    cairo_path_t* path = ChildrenPath(info);
    if (!path) return nullptr;
    cairo_matrix_t step;
    // The path is moved in place; a step that cannot be built leaves it unturned.
    if (CircularStep(m_centerPoint, angle, &step)) PGPathTransform(path, &step);
    return path;
}

cairo_path_t* YmbraNeedle::GetPathLinear(YmbraRenderInfo* info) {
    cairo_path_t* path = ChildrenPath(info);
    // A clipping needle does not move its children, so their path is returned as it is.
    if (!path || m_linearType == YMBRA_NEEDLE_LINEAR_CLIP) return path;
    const double f = GetLinearFraction();
    const double dx = f * (m_linearEndPoint.x - m_linearStartPoint.x);
    const double dy = f * (m_linearEndPoint.y - m_linearStartPoint.y);
    cairo_matrix_t step;
    if (OffsetStep(dx, dy, &step)) PGPathTransform(path, &step);
    return path;
}

void YmbraNeedle::GetTransform(cairo_matrix_t* out, bool includeParents) const {
    if (!out) return;
    // The parent and own transform come first; the movement is then prepended so that it acts
    // before them, the same order Render uses.
    YmbraObject::GetTransform(out, includeParents);
    if (IsLinear()) {
        GetTransformLinear(out);
    } else {
        GetTransformCircular(out);
    }
}

void YmbraNeedle::GetTransformCircular(cairo_matrix_t* m) const {
    cairo_matrix_t step;
    if (m && CircularStep(m_centerPoint, GetAngle(), &step)) PrependStep(m, step);
}

void YmbraNeedle::GetTransformLinear(cairo_matrix_t* m) const {
    if (!m || m_linearType == YMBRA_NEEDLE_LINEAR_CLIP) return;
    const double f = GetLinearFraction();
    const double dx = f * (m_linearEndPoint.x - m_linearStartPoint.x);
    const double dy = f * (m_linearEndPoint.y - m_linearStartPoint.y);
    cairo_matrix_t step;
    if (OffsetStep(dx, dy, &step)) PrependStep(m, step);
}

void YmbraNeedle::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    // The needle's own points move with the object so that the centre and the line stay attached
    // to it; the clip point moves even when unused.
    YmbraTransformPoint(matrix, m_centerPoint);
    YmbraTransformPoint(matrix, m_linearStartPoint);
    YmbraTransformPoint(matrix, m_linearEndPoint);
    YmbraTransformPoint(matrix, m_linearClipPoint);
    YmbraObject::Transform(matrix, sx, sy);
}

// ---- File elements ----

void YmbraNeedle::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WriteUIntElement(properties, u"needle_type", static_cast<uint32_t>(m_needleType));
    // Only the fields of the current type are stored; for any other type the file keeps just
    // needle_type and the value. Both types store the range, under different element names.
    if (m_needleType == YMBRA_NEEDLE_CIRCULAR) {
        WritePointElement(properties, u"circular_center_point", m_centerPoint);
        WriteDoubleElement(properties, u"circular_sweep", m_sweep);
        WriteDoubleElement(properties, u"circular_range_start", m_rangeStart);
        WriteDoubleElement(properties, u"circular_range_end", m_rangeEnd);
    } else if (m_needleType == YMBRA_NEEDLE_LINEAR) {
        WriteUIntElement(properties, u"linear_type", static_cast<uint32_t>(m_linearType));
        WritePointElement(properties, u"linear_start_point", m_linearStartPoint);
        WritePointElement(properties, u"linear_end_point", m_linearEndPoint);
        WriteDoubleElement(properties, u"linear_range_start", m_rangeStart);
        WriteDoubleElement(properties, u"linear_range_end", m_rangeEnd);
        if (m_linearType == YMBRA_NEEDLE_LINEAR_CLIP) {
            WritePointElement(properties, u"linear_clip_point", m_linearClipPoint);
        }
    }
    m_value.WriteXml(properties, u"needle_obdii_value");
}

void YmbraNeedle::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    // A loaded needle never starts in preview.
    m_previewPercent = -1.0;
    m_needleType = ReadIntElement(reader, properties, u"needle_type");
    // Fields belonging to the other type keep whatever they held before reading.
    if (m_needleType == YMBRA_NEEDLE_CIRCULAR) {
        m_centerPoint = ReadPointElement(reader, properties, u"circular_center_point");
        m_sweep = ReadDoubleElement(reader, properties, u"circular_sweep");
        m_rangeStart = ReadDoubleElement(reader, properties, u"circular_range_start");
        m_rangeEnd = ReadDoubleElement(reader, properties, u"circular_range_end");
    } else if (m_needleType == YMBRA_NEEDLE_LINEAR) {
        m_linearType = ReadIntElement(reader, properties, u"linear_type");
        m_linearStartPoint = ReadPointElement(reader, properties, u"linear_start_point");
        m_linearEndPoint = ReadPointElement(reader, properties, u"linear_end_point");
        m_rangeStart = ReadDoubleElement(reader, properties, u"linear_range_start");
        m_rangeEnd = ReadDoubleElement(reader, properties, u"linear_range_end");
        if (m_linearType == YMBRA_NEEDLE_LINEAR_CLIP) {
            m_linearClipPoint = ReadPointElement(reader, properties, u"linear_clip_point");
        }
    }
    m_value.ReadXml(reader, properties, u"needle_obdii_value");
}
