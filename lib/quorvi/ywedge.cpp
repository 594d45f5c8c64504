#include "quorvi/ywedge.h"

#include <cmath>
#include <new>

#include "base/xmlwrite.h"
#include "pgraphics/pgpath.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

YmbraWedge::YmbraWedge()
    : m_centerPoint(40, 40), m_horizontalRadius(20.0), m_verticalRadius(20.0), m_angle(180.0), m_sweep(90.0) {}

YmbraWedge::YmbraWedge(const YmbraWedge& other)
    : YmbraObject(other),
      m_centerPoint(other.m_centerPoint),
      m_horizontalRadius(other.m_horizontalRadius),
      m_verticalRadius(other.m_verticalRadius),
      m_angle(other.m_angle),
      m_sweep(other.m_sweep) {}

YmbraWedge& YmbraWedge::operator=(const YmbraWedge& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_centerPoint = other.m_centerPoint;
    m_horizontalRadius = other.m_horizontalRadius;
    m_verticalRadius = other.m_verticalRadius;
    m_angle = other.m_angle;
    m_sweep = other.m_sweep;
    return *this;
}

YmbraWedge::~YmbraWedge() = default;

int32_t YmbraWedge::GetType() const { return YMBRA_TYPE_WEDGE; }

PString YmbraWedge::GetTypeName() const { return YTr(u"Wedge"); }

YmbraObject* YmbraWedge::Clone() const { return new (std::nothrow) YmbraWedge(*this); }

void YmbraWedge::Render(YmbraRenderInfo* info) { YmbraRenderShapePath(this, info, GetPath(info)); }

cairo_path_t* YmbraWedge::GetPath(YmbraRenderInfo* info) {
    const double cx = m_centerPoint.x, cy = m_centerPoint.y;
    const double rx = m_horizontalRadius, ry = m_verticalRadius;
    // An arc back to its own start point would add nothing, so a full turn stops just short.
    const double endAngle = m_sweep > 359.0 ? m_angle + 359.99 : m_angle + m_sweep;
    const int largeArc = m_sweep > 180.0 ? 1 : 0;
    const double k = YMBRA_DEG_TO_RAD_SHORT;
    const PGPoint start(cx + std::cos(m_angle * k) * rx, cy + std::sin(m_angle * k) * ry);
    const PGPoint end(cx + std::cos(endAngle * k) * rx, cy + std::sin(endAngle * k) * ry);
    const bool drawable = YmbraAllFinite({cx, cy, rx, ry, start.x, start.y, end.x, end.y});
    return YmbraShapePath(info, drawable, [&](cairo_t* cr) {
        cairo_move_to(cr, start.x, start.y);
        PGPathArcTo(cr, rx, ry, 0.0, largeArc, 1, end.x, end.y);
        cairo_line_to(cr, cx, cy);
        cairo_close_path(cr);
    });
}

void YmbraWedge::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    YmbraTransformPoint(matrix, m_centerPoint);
    m_horizontalRadius *= sx;
    m_verticalRadius *= sy;
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraWedge::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WritePointElement(properties, u"center_point", m_centerPoint);
    XmlSetChildDouble(properties, u"horz_radius", m_horizontalRadius);
    XmlSetChildDouble(properties, u"vert_radius", m_verticalRadius);
    XmlSetChildDouble(properties, u"angle", m_angle);
    XmlSetChildDouble(properties, u"sweep", m_sweep);
    YmbraWriteShapeStyle(*this, properties, u"wedge_pen", u"wedge_brush");
}

void YmbraWedge::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_centerPoint = ReadPointElement(reader, properties, u"center_point");
    m_horizontalRadius = ReadDoubleElement(reader, properties, u"horz_radius");
    m_verticalRadius = ReadDoubleElement(reader, properties, u"vert_radius");
    m_angle = ReadDoubleElement(reader, properties, u"angle");
    m_sweep = ReadDoubleElement(reader, properties, u"sweep");
    YmbraReadShapeStyle(*this, reader, properties, u"wedge_pen", u"wedge_brush");
}

void YmbraWedge::SetCenterPoint(const PGPoint& center) {
    m_centerPoint = center;
    SetDirty(true);
}

void YmbraWedge::SetRadii(double horizontal, double vertical) {
    m_horizontalRadius = horizontal;
    m_verticalRadius = vertical;
    SetDirty(true);
}

void YmbraWedge::SetAngle(double angle) {
    m_angle = angle;
    SetDirty(true);
}

void YmbraWedge::SetSweep(double sweep) {
    m_sweep = sweep;
    SetDirty(true);
}
