/*
 * Holds one cubic Bezier curve as a shape: GetPath builds its outline through the shared shape
 * helpers, Render draws that outline, Transform moves its four points, and the XML methods store
 * the points with the pen and brush style. The outline is built only from finite coordinates; any
 * NaN or infinite one is passed on as not drawable.
 */
#include "quorvi/ycurve.h"

#include <new>

#include "quorvi/yelements.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

YmbraCurve::YmbraCurve()
    : m_startPoint(30, 50), m_firstControlPoint(40, 20), m_secondControlPoint(50, 20), m_endPoint(60, 30) {}

YmbraCurve::YmbraCurve(const YmbraCurve& other)
    : YmbraObject(other),
      m_startPoint(other.m_startPoint),
      m_firstControlPoint(other.m_firstControlPoint),
      m_secondControlPoint(other.m_secondControlPoint),
      m_endPoint(other.m_endPoint) {}

YmbraCurve& YmbraCurve::operator=(const YmbraCurve& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_startPoint = other.m_startPoint;
    m_firstControlPoint = other.m_firstControlPoint;
    m_secondControlPoint = other.m_secondControlPoint;
    m_endPoint = other.m_endPoint;
    return *this;
}

YmbraCurve::~YmbraCurve() = default;

int32_t YmbraCurve::GetType() const { return YMBRA_TYPE_CURVE; }

PString YmbraCurve::GetTypeName() const { return YTr(u"Curve"); }

// Returns null instead of throwing when allocation fails.
YmbraObject* YmbraCurve::Clone() const { return new (std::nothrow) YmbraCurve(*this); }

// The outline is rebuilt by GetPath on every draw.
void YmbraCurve::Render(YmbraRenderInfo* info) { YmbraRenderShapePath(this, info, GetPath(info)); }

cairo_path_t* YmbraCurve::GetPath(YmbraRenderInfo* info) {
    // False when any of the eight coordinates is NaN or infinite, e.g. an end point x of infinity.
    const bool drawable =
        YmbraAllFinite({m_startPoint.x, m_startPoint.y, m_firstControlPoint.x, m_firstControlPoint.y,
                        m_secondControlPoint.x, m_secondControlPoint.y, m_endPoint.x, m_endPoint.y});
    // The lambda draws onto the context YmbraShapePath gives it.
    return YmbraShapePath(info, drawable, [this](cairo_t* cr) {
        // Left open: the fill closes it with the chord, the stroke follows the curve only.
        cairo_move_to(cr, m_startPoint.x, m_startPoint.y);
        cairo_curve_to(cr, m_firstControlPoint.x, m_firstControlPoint.y, m_secondControlPoint.x,
                       m_secondControlPoint.y, m_endPoint.x, m_endPoint.y);
    });
}

void YmbraCurve::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    // The control points go through the matrix as well, so the curve keeps its shape relative to
    // its ends; sx and sy go only to the base call.
    YmbraTransformPoint(matrix, m_startPoint);
    YmbraTransformPoint(matrix, m_firstControlPoint);
    YmbraTransformPoint(matrix, m_secondControlPoint);
    YmbraTransformPoint(matrix, m_endPoint);
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraCurve::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WritePointElement(properties, u"start_point", m_startPoint);
    WritePointElement(properties, u"first_control_point", m_firstControlPoint);
    WritePointElement(properties, u"second_control_point", m_secondControlPoint);
    WritePointElement(properties, u"end_point", m_endPoint);
    YmbraWriteShapeStyle(*this, properties, u"curve_pen", u"curve_brush");
}

void YmbraCurve::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    // The element names must match those that WriteXml writes, point by point.
    m_startPoint = ReadPointElement(reader, properties, u"start_point");
    m_firstControlPoint = ReadPointElement(reader, properties, u"first_control_point");
    m_secondControlPoint = ReadPointElement(reader, properties, u"second_control_point");
    m_endPoint = ReadPointElement(reader, properties, u"end_point");
    YmbraReadShapeStyle(*this, reader, properties, u"curve_pen", u"curve_brush");
}

void YmbraCurve::SetPoints(const PGPoint& start, const PGPoint& firstControl, const PGPoint& secondControl,
                           const PGPoint& end) {
    m_startPoint = start;
    m_firstControlPoint = firstControl;
    m_secondControlPoint = secondControl;
    m_endPoint = end;
    // Marked dirty so the new points are drawn.
    SetDirty(true);
}
