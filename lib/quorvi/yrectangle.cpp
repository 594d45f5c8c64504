/*
 * Rectangle shape kept as a centre and a size. Render and GetPath both test HasDrawableBox and
 * share AppendOutline: Render draws straight through YmbraRenderShape, while GetPath returns a
 * copy of the outline for callers that need the path. The rounded rectangle derives from it and
 * reuses the box test and the getters.
 */
#include "quorvi/yrectangle.h"

#include <new>

#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

// Centre (25, 15) and size 30 by 20: half extents 15 and 10 give x 10..40 and y 5..25.
YmbraRectangle::YmbraRectangle() : m_centerPoint(25, 15), m_size(30.0, 20.0) {}

YmbraRectangle::YmbraRectangle(const YmbraRectangle& other)
    : YmbraObject(other), m_centerPoint(other.m_centerPoint), m_size(other.m_size) {}

YmbraRectangle& YmbraRectangle::operator=(const YmbraRectangle& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_centerPoint = other.m_centerPoint;
    m_size = other.m_size;
    return *this;
}

YmbraRectangle::~YmbraRectangle() = default;

int32_t YmbraRectangle::GetType() const { return YMBRA_TYPE_RECTANGLE; }

PString YmbraRectangle::GetTypeName() const { return YTr(u"Rectangle"); }

YmbraObject* YmbraRectangle::Clone() const { return new (std::nothrow) YmbraRectangle(*this); }

bool YmbraRectangle::HasDrawableBox(YmbraRenderInfo* info) const {
    // Half extents come from the size; a negative width gives a negative hw, which only swaps the
    // corners, and YmbraBoxFitsDevice takes corners in any order.
    const double cx = m_centerPoint.x, cy = m_centerPoint.y, hw = m_size.x * 0.5, hh = m_size.y * 0.5;
    // Null info counts as no outline. For the default box the corners (10, 5) and (40, 25) are
    // checked against the device limit after the current matrix.
    return info && YmbraAllFinite({cx, cy, hw, hh}) &&
           YmbraBoxFitsDevice(info->GetContext(), cx - hw, cy - hh, cx + hw, cy + hh);
}

void YmbraRectangle::AppendOutline(cairo_t* cr) const {
    const double cx = m_centerPoint.x, cy = m_centerPoint.y;
    const double hw = m_size.x * 0.5, hh = m_size.y * 0.5;
    // Corners in order: top-left, top-right, bottom-right, bottom-left.
    cairo_move_to(cr, cx - hw, cy - hh);
    cairo_line_to(cr, cx + hw, cy - hh);
    cairo_line_to(cr, cx + hw, cy + hh);
    cairo_line_to(cr, cx - hw, cy + hh);
    cairo_close_path(cr);
}

void YmbraRectangle::Render(YmbraRenderInfo* info) {
    YmbraRenderShape(this, info, HasDrawableBox(info), [this](cairo_t* cr) { AppendOutline(cr); });
}

cairo_path_t* YmbraRectangle::GetPath(YmbraRenderInfo* info) {
    return YmbraShapePath(info, HasDrawableBox(info), [this](cairo_t* cr) { AppendOutline(cr); });
}

void YmbraRectangle::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    YmbraTransformPoint(matrix, m_centerPoint);
    // The size is scaled directly, so a rotation in the matrix moves the centre but leaves the box
    // axis-aligned.
    m_size.x *= sx;
    m_size.y *= sy;
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraRectangle::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WritePointElement(properties, u"center_point", m_centerPoint);
    WriteSizeElement(properties, u"width_and_height", m_size);
    YmbraWriteShapeStyle(*this, properties, u"rect_pen", u"rect_brush");
}

void YmbraRectangle::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_centerPoint = ReadPointElement(reader, properties, u"center_point");
    m_size = ReadSizeElement(reader, properties, u"width_and_height");
    YmbraReadShapeStyle(*this, reader, properties, u"rect_pen", u"rect_brush");
}

void YmbraRectangle::SetCenterPoint(const PGPoint& center) {
    m_centerPoint = center;
    SetDirty(true);
}

void YmbraRectangle::SetSize(const PGSize& size) {
    m_size = size;
    SetDirty(true);
}
