/*
 * Puts the polygon's points under a "Polygon" category after the base entries, then the pen and
 * brush entries; OnPropertiesChanged reads the same "Polygon_Points" name back into m_points in
 * the same base, points, pen, brush order.
 */
#include "quorvi/ypolygon.h"

#include "quorvi/ymbraproperties.h"

void YmbraPolygon::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Polygon");
    YGridAppend(grid, new wxArrayPGPointProperty(YGridLabel(u"Points"), "Polygon_Points", m_points));
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraPolygon::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    YGridPoints(grid, "Polygon_Points", m_points);
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
