#include "quorvi/ywedge.h"

#include "quorvi/ymbraproperties.h"

void YmbraWedge::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Wedge");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Center Point"), "Wedge_CenterPoint", m_centerPoint));
    YGridAppend(grid,
                new wxFloatProperty(YGridLabel(u"Horizontal Radius"), "Wedge_HorizontalRadius", m_horizontalRadius));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Vertical Radius"), "Wedge_VerticalRadius", m_verticalRadius));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Wedge Angle"), "Wedge_Angle", m_angle));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Wedge Sweep"), "Wedge_Sweep", m_sweep));
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraWedge::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_centerPoint = YGridPoint(grid, "Wedge_CenterPoint", m_centerPoint);
    m_horizontalRadius = YGridDouble(grid, "Wedge_HorizontalRadius", m_horizontalRadius);
    m_verticalRadius = YGridDouble(grid, "Wedge_VerticalRadius", m_verticalRadius);
    m_angle = YGridDouble(grid, "Wedge_Angle", m_angle);
    m_sweep = YGridDouble(grid, "Wedge_Sweep", m_sweep);
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
