/*
 * Puts the wedge's grid entries after the base ones: the sector's entries under the "Wedge_"
 * prefix, then the pen and the brush. Edits are read back in that same order.
 */
#include "quorvi/ywedge.h"

#include "quorvi/ymbraproperties.h"

void YmbraWedge::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Wedge");
    m_sector.AddProperties(grid, "Wedge_", u"Wedge Angle", u"Wedge Sweep");
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraWedge::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_sector.OnPropertiesChanged(grid, "Wedge_");
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
