/*
 * Adds the ellipse's rows to a property grid under an "Ellipse" category, after the base object's
 * rows and before the pen and brush rows. OnPropertiesChanged reads them back in the same order.
 */
#include "quorvi/yellipse.h"

#include "quorvi/ymbraproperties.h"

void YmbraEllipse::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Ellipse");
    // These string ids must match the ones OnPropertiesChanged reads back.
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Center Point"), "Ellipse_CenterPoint", m_centerPoint));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Horizontal Radius"), "Ellipse_HorizontalRadius",
                                          m_horizontalRadius));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Vertical Radius"), "Ellipse_VerticalRadius", m_verticalRadius));
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraEllipse::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_centerPoint = YGridPoint(grid, "Ellipse_CenterPoint", m_centerPoint);
    m_horizontalRadius = YGridDouble(grid, "Ellipse_HorizontalRadius", m_horizontalRadius);
    m_verticalRadius = YGridDouble(grid, "Ellipse_VerticalRadius", m_verticalRadius);
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
