/*
 * Appends the base object's three property-grid entries and reads them back, marking the object
 * dirty after every read.
 */
#include "quorvi/yobject.h"

#include "quorvi/ymbraproperties.h"

void YmbraObject::AddProperties(wxPropertyGrid* grid) {
    YGridAppendCategory(grid, u"Object");
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Visible"), "Object_Visible", m_visible));
    YGridAppend(grid, new wxStringProperty(YGridLabel(u"Object ID"), "Object_Id", ToWxString(m_id)));
    YGridAppend(grid, new wxStringProperty(YGridLabel(u"Description"), "Object_Description", ToWxString(m_description)));
}

void YmbraObject::OnPropertiesChanged(wxPropertyGrid* grid) {
    // Read into a local first so that the old flag can still be compared on the next line.
    const bool visible = YGridBool(grid, "Object_Visible", m_visible);
    // A dashboard shown or hidden: the layer caches are rebuilt from the bottom layer.
    if (GetType() == YMBRA_TYPE_DASHBOARD && visible != m_visible && m_firstChild) m_firstChild->SetDirty(true);
    m_visible = visible;
    m_id = YGridText(grid, "Object_Id", m_id);
    m_description = YGridText(grid, "Object_Description", m_description);
    SetDirty(true);
}
