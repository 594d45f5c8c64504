/*
 * Polygon shape: a point list drawn as one closed outline, moved point by point on Transform,
 * saved as a point list element and replaced through SetPoints or ReadXml. Render takes the
 * outline from GetPath and hands it to the shared shape helpers, which fill, stroke and free it
 * and then draw the children.
 */
#include "quorvi/ypolygon.h"

#include <new>

#include "quorvi/yelements.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

YmbraPolygon::YmbraPolygon() {
    // The default pentagon, spanning x 10..20 and y 5..20.
    static const PGPoint kDefault[] = {{10, 10}, {15, 5}, {20, 10}, {18, 20}, {12, 20}};
    for (const PGPoint& p : kDefault) m_points.Add(p);
}

// The point list is copied along with the base object's state, so a clone keeps its own list.
YmbraPolygon::YmbraPolygon(const YmbraPolygon& other) : YmbraObject(other), m_points(other.m_points) {}

YmbraPolygon& YmbraPolygon::operator=(const YmbraPolygon& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_points = other.m_points;
    return *this;
}

YmbraPolygon::~YmbraPolygon() = default;

int32_t YmbraPolygon::GetType() const { return YMBRA_TYPE_POLYGON; }

PString YmbraPolygon::GetTypeName() const { return YTr(u"Polygon"); }

YmbraObject* YmbraPolygon::Clone() const { return new (std::nothrow) YmbraPolygon(*this); }

void YmbraPolygon::Render(YmbraRenderInfo* info) { YmbraRenderShapePath(this, info, GetPath(info)); }

cairo_path_t* YmbraPolygon::GetPath(YmbraRenderInfo* info) {
    const uint32_t count = m_points.GetCount();
    // An empty list or any NaN or infinite coordinate gives no outline; the loop stops at the
    // first bad point.
    bool drawable = count > 0;
    for (uint32_t i = 0; drawable && i < count; i++) {
        drawable = YmbraAllFinite({m_points[i]->x, m_points[i]->y});
    }
    return YmbraShapePath(info, drawable, [&](cairo_t* cr) {
        // Runs only when drawable is true, so m_points[0] exists here.
        cairo_move_to(cr, m_points[0]->x, m_points[0]->y);
        for (uint32_t i = 1; i < count; i++) cairo_line_to(cr, m_points[i]->x, m_points[i]->y);
        cairo_close_path(cr);
    });
}

void YmbraPolygon::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    // Each point goes through the matrix; sx and sy only reach the base Transform.
    for (uint32_t i = 0; i < m_points.GetCount(); i++) YmbraTransformPoint(matrix, *m_points[i]);
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraPolygon::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WritePointListElement(properties, u"polygon_points", m_points);
    YmbraWriteShapeStyle(*this, properties, u"polygon_pen", u"polygon_brush");
}

void YmbraPolygon::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    // The whole list is replaced by what the file holds.
    m_points = ReadPointListElement(reader, properties, u"polygon_points");
    YmbraReadShapeStyle(*this, reader, properties, u"polygon_pen", u"polygon_brush");
}

void YmbraPolygon::SetPoints(const wxArrayPGPoint& points) {
    m_points = points;
    SetDirty(true);
}
