#include "quorvi/yarc.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/xmlwrite.h"
#include "pgraphics/pgpath.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

YmbraArc::YmbraArc() : m_width(2.0) {}

YmbraArc::YmbraArc(const YmbraArc& other)
    : YmbraObject(other), m_sector(other.m_sector), m_width(other.m_width) {}

YmbraArc& YmbraArc::operator=(const YmbraArc& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_sector = other.m_sector;
    m_width = other.m_width;
    return *this;
}

YmbraArc::~YmbraArc() = default;

int32_t YmbraArc::GetType() const { return YMBRA_TYPE_ARC; }

PString YmbraArc::GetTypeName() const { return YTr(u"Arc"); }

YmbraObject* YmbraArc::Clone() const { return new (std::nothrow) YmbraArc(*this); }

void YmbraArc::Render(YmbraRenderInfo* info) { YmbraRenderShapePath(this, info, GetPath(info)); }

namespace {

// Cairo decides how finely to divide an arc from the squares of the matrix it is drawn under; an
// ellipse so large or so flat on the device that those squares overflow makes it divide the arc
// without end. So an edge that reaches beyond Cairo's coordinate range (2^23 device pixels), where
// nothing sensible can be drawn anyway, leaves the arc without an outline (false), and a radius
// below a billionth of a device pixel counts as zero, which leaves that edge out as a zero radius
// does. The device scale itself must stay within bounds for the same reason.
bool FitEdgeRadii(double& a, double& b, double deviceScale) {
    if (!(deviceScale > 1e-50 && deviceScale < 1e50)) return false;
    const double longer = std::max(std::fabs(a), std::fabs(b)) * deviceScale;
    if (!(longer <= 8388608.0)) return false;
    if (std::fabs(a) * deviceScale < 1e-9) a = 0.0;
    if (std::fabs(b) * deviceScale < 1e-9) b = 0.0;
    return true;
}

}  // namespace

cairo_path_t* YmbraArc::GetPath(YmbraRenderInfo* info) {
    const double h = m_width * 0.5;
    // Beyond two turns every further turn only traces the whole ring once more (the band and the
    // hole fill the same), but costs a turn's worth of path: a sweep from a file could ask for
    // millions. The sweep is cut to between one and two turns ending at the same angle.
    double sweep = m_sector.sweep;
    if (sweep > 720.0) sweep = 360.0 + std::fmod(sweep, 360.0);
    const double a1 = m_sector.angle * YMBRA_DEG_TO_RAD;
    const double a2 = (m_sector.angle + sweep) * YMBRA_DEG_TO_RAD;
    double outerX = m_sector.horizontalRadius + h, outerY = m_sector.verticalRadius + h;
    double innerX = m_sector.horizontalRadius - h, innerY = m_sector.verticalRadius - h;
    bool drawable = YmbraAllFinite({m_sector.center.x, m_sector.center.y, outerX, outerY, innerX, innerY, a1, a2});
    cairo_t* context = info ? info->GetContext() : nullptr;
    if (drawable && context) {
        cairo_matrix_t ctm;
        cairo_get_matrix(context, &ctm);
        double deviceScale = 0.0;
        PGMatrixScaleFactors(&ctm, &deviceScale, nullptr);
        drawable = FitEdgeRadii(outerX, outerY, deviceScale) && FitEdgeRadii(innerX, innerY, deviceScale);
    }
    return YmbraShapePath(info, drawable, [&](cairo_t* cr) {
        const double cx = m_sector.center.x, cy = m_sector.center.y;
        // Out along the outer edge, back along the inner one; the line between them comes from
        // the arc functions, the closing one from cairo_close_path.
        PGPathEllipticalArc(cr, cx, cy, outerX, outerY, a1, a2, 0);
        PGPathEllipticalArc(cr, cx, cy, innerX, innerY, a2, a1, 1);
        cairo_close_path(cr);
    });
}

void YmbraArc::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    m_sector.Transform(matrix, sx, sy);
    m_width *= YmbraUndirectedScale(sx, sy);
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraArc::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    m_sector.WriteXml(properties);
    XmlSetChildDouble(properties, u"width", m_width);
    YmbraWriteShapeStyle(*this, properties, u"arc_pen", u"arc_brush");
}

void YmbraArc::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_sector.ReadXml(reader, properties);
    m_width = ReadDoubleElement(reader, properties, u"width");
    YmbraReadShapeStyle(*this, reader, properties, u"arc_pen", u"arc_brush");
}

void YmbraArc::SetCenterPoint(const PGPoint& center) {
    m_sector.center = center;
    SetDirty(true);
}

void YmbraArc::SetRadii(double horizontal, double vertical) {
    m_sector.horizontalRadius = horizontal;
    m_sector.verticalRadius = vertical;
    SetDirty(true);
}

void YmbraArc::SetAngle(double angle) {
    m_sector.angle = angle;
    SetDirty(true);
}

void YmbraArc::SetSweep(double sweep) {
    m_sector.sweep = sweep;
    SetDirty(true);
}

void YmbraArc::SetWidth(double width) {
    m_width = width;
    SetDirty(true);
}
