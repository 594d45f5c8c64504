/*
 * Adds the arc's sector, width, pen and brush to the property grid under an "Arc" category, and
 * reads edited values back using the same "Arc_" property-name prefix.
 */
#include "quorvi/yarc.h"

#include "quorvi/ymbraproperties.h"

void YmbraArc::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Arc");
    m_sector.AddProperties(grid, "Arc_", u"Arc Angle", u"Arc Sweep");
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Arc Width"), "Arc_Width", m_width));
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraArc::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_sector.OnPropertiesChanged(grid, "Arc_");
    m_width = YGridDouble(grid, "Arc_Width", m_width);
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
