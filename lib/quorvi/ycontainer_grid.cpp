/*
 * Builds and reads back the seven container entries of the property grid. AddContainerProperties
 * takes its category label as an argument, so layers and state items can show the same entries
 * under their own heading.
 */
#include "quorvi/ycontainer.h"

#include "quorvi/ymbraproperties.h"
#include "quorvi/ytranslate.h"

void YmbraContainer::AddProperties(wxPropertyGrid* grid) { AddContainerProperties(grid, YTr(u"Container")); }

void YmbraContainer::AddContainerProperties(wxPropertyGrid* grid, const PString& label) {
    // The base entries come before the category.
    YmbraObject::AddProperties(grid);
    // The label comes translated already.
    grid->Append(new wxPropertyCategory(ToWxString(label)));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Offset X"), "Container_OffsetX", m_offsetX));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Offset Y"), "Container_OffsetY", m_offsetY));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Rotation Angle"), "Container_RotationAngle", m_rotationAngle));
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Rotation Point"), "Container_RotationPoint", m_rotationPoint));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Scale Factor X"), "Container_ScaleX", m_scaleX));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Scale Factor Y"), "Container_ScaleY", m_scaleY));
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Clip To First Child"), "Container_EnableClipping",
                                         m_clipToFirstChild));
}

void YmbraContainer::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    // Each entry is read by the name AddContainerProperties gave it, so a rename must change both.
    // A scale entered as 0 makes the container draw nothing.
    m_offsetX = YGridDouble(grid, "Container_OffsetX", m_offsetX);
    m_offsetY = YGridDouble(grid, "Container_OffsetY", m_offsetY);
    m_rotationAngle = YGridDouble(grid, "Container_RotationAngle", m_rotationAngle);
    m_rotationPoint = YGridPoint(grid, "Container_RotationPoint", m_rotationPoint);
    m_scaleX = YGridDouble(grid, "Container_ScaleX", m_scaleX);
    m_scaleY = YGridDouble(grid, "Container_ScaleY", m_scaleY);
    m_clipToFirstChild = YGridBool(grid, "Container_EnableClipping", m_clipToFirstChild);
}
