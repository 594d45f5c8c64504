/*
 * Puts the line's start and end points, width, dash and gap lists, pen and brush into the property
 * grid under a Line category, then reads them back after an edit. The entry names, such as
 * Line_Width, tie the two methods together, so a name changed in one must change in the other.
 */
#include "quorvi/yline.h"

#include "quorvi/ymbraproperties.h"

void YmbraLine::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Line");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Start Point"), "Line_StartPoint", m_startPoint));
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"End Point"), "Line_EndPoint", m_endPoint));
    YGridAppend(grid, new PArrayFloat64Property(YGridLabel(u"Width"), "Line_Width", m_widths));
    YGridAppend(grid, new PArrayFloat64Property(YGridLabel(u"Dash Sizes"), "Line_DashList", m_dashes));
    YGridAppend(grid, new PArrayFloat64Property(YGridLabel(u"Gap Sizes"), "Line_GapList", m_gaps));
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraLine::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    // An entry that is missing, or that holds another type, leaves the field as it was. The list
    // readers below also leave their list untouched in that case.
    m_startPoint = YGridPoint(grid, "Line_StartPoint", m_startPoint);
    m_endPoint = YGridPoint(grid, "Line_EndPoint", m_endPoint);
    YGridFloatList(grid, "Line_Width", m_widths);
    YGridFloatList(grid, "Line_DashList", m_dashes);
    YGridFloatList(grid, "Line_GapList", m_gaps);
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
