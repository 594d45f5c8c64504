#include "quorvi/yarc.h"

#include "quorvi/ymbraproperties.h"

void YmbraArc::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Arc");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Center Point"), "Arc_CenterPoint", m_centerPoint));
    YGridAppend(grid,
                new wxFloatProperty(YGridLabel(u"Horizontal Radius"), "Arc_HorizontalRadius", m_horizontalRadius));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Vertical Radius"), "Arc_VerticalRadius", m_verticalRadius));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Arc Angle"), "Arc_Angle", m_angle));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Arc Sweep"), "Arc_Sweep", m_sweep));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Arc Width"), "Arc_Width", m_width));
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraArc::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_centerPoint = YGridPoint(grid, "Arc_CenterPoint", m_centerPoint);
    m_horizontalRadius = YGridDouble(grid, "Arc_HorizontalRadius", m_horizontalRadius);
    m_verticalRadius = YGridDouble(grid, "Arc_VerticalRadius", m_verticalRadius);
    m_angle = YGridDouble(grid, "Arc_Angle", m_angle);
    m_sweep = YGridDouble(grid, "Arc_Sweep", m_sweep);
    m_width = YGridDouble(grid, "Arc_Width", m_width);
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
