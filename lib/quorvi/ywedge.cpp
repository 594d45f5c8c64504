/*
 * Implements the wedge object. A sector value holds the centre, radii, angle and sweep, and each
 * method delegates to it or to the shared shape helpers. GetPath turns the sector into a cairo
 * path, and Render hands that path to the shape renderer. Transform, the XML pair and the setters
 * change or copy the sector, and the setters also mark the object dirty.
 */
#include "quorvi/ywedge.h"

#include <cmath>
#include <new>

#include "base/xmlwrite.h"
#include "pgraphics/pgpath.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

YmbraWedge::YmbraWedge() = default;

YmbraWedge::YmbraWedge(const YmbraWedge& other)
    : YmbraObject(other), m_sector(other.m_sector) {}

// Self-assignment returns early, so neither the base part nor the sector is copied onto itself.
YmbraWedge& YmbraWedge::operator=(const YmbraWedge& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_sector = other.m_sector;
    return *this;
}

YmbraWedge::~YmbraWedge() = default;

int32_t YmbraWedge::GetType() const { return YMBRA_TYPE_WEDGE; }

PString YmbraWedge::GetTypeName() const { return YTr(u"Wedge"); }

// The nothrow new makes Clone return null when memory runs out.
YmbraObject* YmbraWedge::Clone() const { return new (std::nothrow) YmbraWedge(*this); }

void YmbraWedge::Render(YmbraRenderInfo* info) { YmbraRenderShapePath(this, info, GetPath(info)); }

cairo_path_t* YmbraWedge::GetPath(YmbraRenderInfo* info) {
    const double cx = m_sector.center.x, cy = m_sector.center.y;
    const double rx = m_sector.horizontalRadius, ry = m_sector.verticalRadius;
    // An arc back to its own start point would add nothing, so a full turn stops just short.
    const double endAngle = m_sector.sweep > 359.0 ? m_sector.angle + 359.99 : m_sector.angle + m_sector.sweep;
    // A sweep above 180 degrees needs the long way round the ellipse; exactly 180 takes the short
    // flag.
    const int largeArc = m_sector.sweep > 180.0 ? 1 : 0;
    const double k = YMBRA_DEG_TO_RAD_SHORT;
    // Example: centre (40, 40), both radii 20, angle 180, sweep 90 gives endAngle 270, a start of
    // about (20, 40), an end of about (40, 20) and largeArc 0.
    const PGPoint start(cx + std::cos(m_sector.angle * k) * rx, cy + std::sin(m_sector.angle * k) * ry);
    const PGPoint end(cx + std::cos(endAngle * k) * rx, cy + std::sin(endAngle * k) * ry);
    // All eight numbers must be finite, and this result is handed to YmbraShapePath.
    const bool drawable = YmbraAllFinite({cx, cy, rx, ry, start.x, start.y, end.x, end.y});
    return YmbraShapePath(info, drawable, [&](cairo_t* cr) {
        cairo_move_to(cr, start.x, start.y);
        PGPathArcTo(cr, rx, ry, 0.0, largeArc, 1, end.x, end.y);
        // After the arc, the outline returns to the centre and closing it draws the second radius,
        // which makes the pie shape.
        cairo_line_to(cr, cx, cy);
        cairo_close_path(cr);
    });
}

void YmbraWedge::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    m_sector.Transform(matrix, sx, sy);
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraWedge::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    m_sector.WriteXml(properties);
    YmbraWriteShapeStyle(*this, properties, u"wedge_pen", u"wedge_brush");
}

void YmbraWedge::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_sector.ReadXml(reader, properties);
    YmbraReadShapeStyle(*this, reader, properties, u"wedge_pen", u"wedge_brush");
}

void YmbraWedge::SetCenterPoint(const PGPoint& center) {
    m_sector.center = center;
    SetDirty(true);
}

void YmbraWedge::SetRadii(double horizontal, double vertical) {
    m_sector.horizontalRadius = horizontal;
    m_sector.verticalRadius = vertical;
    SetDirty(true);
}

void YmbraWedge::SetAngle(double angle) {
    m_sector.angle = angle;
    SetDirty(true);
}

void YmbraWedge::SetSweep(double sweep) {
    m_sector.sweep = sweep;
    SetDirty(true);
}
