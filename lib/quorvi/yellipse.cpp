/*
 * Implements the ellipse object: copying, type identity, drawing, path building, transformation
 * and saving to and loading from XML. Render and GetPath both gate on HasOutline and pass the same
 * AppendOutline lambda to the shared shape helpers, so drawing and path building test the same
 * conditions. WriteXml and ReadXml each handle the base object first, then the centre and radii,
 * then the pen and brush under "ellipse_pen" and "ellipse_brush"; the two must keep the same
 * names.
 */
#include "quorvi/yellipse.h"

#include <new>

#include "base/xmlwrite.h"
#include "pgraphics/pgpath.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

// The default box spans centre plus and minus each radius, (20, 20) to (60, 60).
YmbraEllipse::YmbraEllipse() : m_centerPoint(40, 40), m_horizontalRadius(20.0), m_verticalRadius(20.0) {}

YmbraEllipse::YmbraEllipse(const YmbraEllipse& other)
    : YmbraObject(other),
      m_centerPoint(other.m_centerPoint),
      m_horizontalRadius(other.m_horizontalRadius),
      m_verticalRadius(other.m_verticalRadius) {}

YmbraEllipse& YmbraEllipse::operator=(const YmbraEllipse& other) {
    // Returning early on self-assignment keeps the base class from copying an object onto itself.
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_centerPoint = other.m_centerPoint;
    m_horizontalRadius = other.m_horizontalRadius;
    m_verticalRadius = other.m_verticalRadius;
    return *this;
}

YmbraEllipse::~YmbraEllipse() = default;

int32_t YmbraEllipse::GetType() const { return YMBRA_TYPE_ELLIPSE; }

PString YmbraEllipse::GetTypeName() const { return YTr(u"Ellipse"); }

// The nothrow new yields null rather than throwing when allocation fails, so callers of Clone must
// check the result.
YmbraObject* YmbraEllipse::Clone() const { return new (std::nothrow) YmbraEllipse(*this); }

bool YmbraEllipse::HasOutline(YmbraRenderInfo* info) const {
    const double cx = m_centerPoint.x, cy = m_centerPoint.y, rx = m_horizontalRadius, ry = m_verticalRadius;
    // A null info gives false before the context is read; the box tested is centre plus and minus
    // each radius.
    return info && YmbraAllFinite({cx, cy, rx, ry}) &&
           YmbraBoxFitsDevice(info->GetContext(), cx - rx, cy - ry, cx + rx, cy + ry);
}

void YmbraEllipse::AppendOutline(cairo_t* cr) const {
    PGPathEllipse(cr, m_centerPoint.x, m_centerPoint.y, m_horizontalRadius, m_verticalRadius);
}

void YmbraEllipse::Render(YmbraRenderInfo* info) {
    YmbraRenderShape(this, info, HasOutline(info), [this](cairo_t* cr) { AppendOutline(cr); });
}

cairo_path_t* YmbraEllipse::GetPath(YmbraRenderInfo* info) {
    return YmbraShapePath(info, HasOutline(info), [this](cairo_t* cr) { AppendOutline(cr); });
}

void YmbraEllipse::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    YmbraTransformPoint(matrix, m_centerPoint);
    // Radii scale independently: sx = 2 and sy = 1 turn radii 20 and 20 into 40 and 20.
    m_horizontalRadius *= sx;
    m_verticalRadius *= sy;
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraEllipse::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WritePointElement(properties, u"center_point", m_centerPoint);
    XmlSetChildDouble(properties, u"horz_radius", m_horizontalRadius);
    XmlSetChildDouble(properties, u"vert_radius", m_verticalRadius);
    YmbraWriteShapeStyle(*this, properties, u"ellipse_pen", u"ellipse_brush");
}

void YmbraEllipse::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_centerPoint = ReadPointElement(reader, properties, u"center_point");
    // A missing radius element reads as 0.0, giving a zero radius.
    m_horizontalRadius = ReadDoubleElement(reader, properties, u"horz_radius");
    m_verticalRadius = ReadDoubleElement(reader, properties, u"vert_radius");
    YmbraReadShapeStyle(*this, reader, properties, u"ellipse_pen", u"ellipse_brush");
}

void YmbraEllipse::SetCenterPoint(const PGPoint& center) {
    m_centerPoint = center;
    SetDirty(true);
}

void YmbraEllipse::SetRadii(double horizontal, double vertical) {
    m_horizontalRadius = horizontal;
    m_verticalRadius = vertical;
    SetDirty(true);
}
