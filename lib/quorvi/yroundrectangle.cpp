/*
 * Rounded rectangle built on the rectangle: it keeps the centre, size, pen, brush and drawable-box
 * test, and adds a corner radius and a uniform-radius switch. Its outline comes from GetPath,
 * which Render passes to YmbraRenderShapePath to fill, stroke and free; Transform scales the
 * radius and then lets the rectangle move the centre and scale the size.
 */
#include "quorvi/yroundrectangle.h"

#include <new>

#include "base/xmlwrite.h"
#include "pgraphics/pgpath.h"
#include "quorvi/yelements.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

// The base default constructor supplies the rectangle's centre and size.
YmbraRoundRectangle::YmbraRoundRectangle() : m_radius(5.0), m_uniformRadius(false) {}

YmbraRoundRectangle::YmbraRoundRectangle(const YmbraRoundRectangle& other)
    : YmbraRectangle(other), m_radius(other.m_radius), m_uniformRadius(other.m_uniformRadius) {}

YmbraRoundRectangle& YmbraRoundRectangle::operator=(const YmbraRoundRectangle& other) {
    if (this == &other) return *this;
    YmbraRectangle::operator=(other);
    m_radius = other.m_radius;
    m_uniformRadius = other.m_uniformRadius;
    return *this;
}

YmbraRoundRectangle::~YmbraRoundRectangle() = default;

int32_t YmbraRoundRectangle::GetType() const { return YMBRA_TYPE_ROUND_RECTANGLE; }

PString YmbraRoundRectangle::GetTypeName() const { return YTr(u"Rounded Rectangle"); }

YmbraObject* YmbraRoundRectangle::Clone() const { return new (std::nothrow) YmbraRoundRectangle(*this); }

void YmbraRoundRectangle::Render(YmbraRenderInfo* info) { YmbraRenderShapePath(this, info, GetPath(info)); }

cairo_path_t* YmbraRoundRectangle::GetPath(YmbraRenderInfo* info) {
    // Only the box is checked before drawing; the radius goes to the path helpers as it is.
    return YmbraShapePath(info, HasDrawableBox(info), [this](cairo_t* cr) {
        const PGPoint center = GetCenterPoint();
        const PGSize size = GetSize();
        // Top-left corner from centre and size: the default (25, 15) with 30 by 20 gives (10, 5).
        const double x = center.x - size.x * 0.5;
        const double y = center.y - size.y * 0.5;
        if (m_uniformRadius) {
            // The uniform radius goes through the device-space helper, so the corners keep their
            // shape whatever the current scaling.
            PGPathRoundedRectangleDevice(cr, x, y, size.x, size.y, m_radius, 0, PG_CORNER_ALL);
        } else {
            PGPathRoundedRectangle(cr, x, y, size.x, size.y, m_radius, m_radius, false, PG_CORNER_ALL);
        }
    });
}

void YmbraRoundRectangle::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    // Example: radius 5 with sx 2 and sy 1 becomes 7.5, then the rectangle doubles its width.
    m_radius *= YmbraUndirectedScale(sx, sy);
    YmbraRectangle::Transform(matrix, sx, sy);
}

void YmbraRoundRectangle::WriteXml(TiXmlElement* properties) const {
    YmbraRectangle::WriteXml(properties);
    // Written after all of the rectangle's elements; ReadXml reads the same two names back.
    XmlSetChildDouble(properties, u"round_rect_radius", m_radius);
    XmlSetChildBool(properties, u"round_rect_uniform_radius", m_uniformRadius);
}

void YmbraRoundRectangle::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraRectangle::ReadXml(reader, properties);
    m_radius = ReadDoubleElement(reader, properties, u"round_rect_radius");
    m_uniformRadius = ReadBoolElement(reader, properties, u"round_rect_uniform_radius");
}

void YmbraRoundRectangle::SetRadius(double radius) {
    m_radius = radius;
    SetDirty(true);
}

void YmbraRoundRectangle::SetUniformRadius(bool uniform) {
    m_uniformRadius = uniform;
    SetDirty(true);
}
