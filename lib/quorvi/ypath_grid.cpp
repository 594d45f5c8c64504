/*
 * Puts the path's items, pen and brush into the property grid after the base object's entries, and
 * after an edit reads all three back under the same keys.
 */
#include "quorvi/ypath.h"

#include "quorvi/ymbraproperties.h"

void YmbraPath::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Path");
    YGridAppend(grid, new YmbraPathStructArrayProperty(YGridLabel(u"Path"), "Path_Path", m_items));
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraPath::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    YGridPathItems(grid, "Path_Path", m_items);
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
