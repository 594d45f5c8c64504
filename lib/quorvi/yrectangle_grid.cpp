/*
 * Grid entries for the rectangle: base entries, a "Rectangle" category with centre and size, then
 * the pen and brush. OnPropertiesChanged reads the same names back in the same order, so renaming
 * an entry means changing both methods.
 */
#include "quorvi/yrectangle.h"

#include "quorvi/ymbraproperties.h"

void YmbraRectangle::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Rectangle");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Center Point"), "Rectangle_CenterPoint", m_centerPoint));
    YGridAppend(grid, new PGSizeProperty(YGridLabel(u"Size"), "Rectangle_Size", m_size));
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraRectangle::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_centerPoint = YGridPoint(grid, "Rectangle_CenterPoint", m_centerPoint);
    m_size = YGridSize(grid, "Rectangle_Size", m_size);
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
