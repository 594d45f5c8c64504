/*
 * Lets the property grid edit the dashboard settings. AddProperties lists the version, the masked
 * passwords, the background colour and the aspect settings under a "Dashboard" category.
 * OnPropertiesChanged reads them back and marks the first child dirty when the drawn settings
 * change.
 */
#include "quorvi/yboard.h"

#include "quorvi/ymbraproperties.h"

void Ymbraboard::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Dashboard");
    YGridAppend(grid, new wxStringProperty(YGridLabel(u"Version"), "Dashboard_Version", ToWxString(m_version)));
    wxPGProperty* open = YGridAppend(
        grid, new wxStringProperty(YGridLabel(u"Open Password"), "Dashboard_OpenPassword", ToWxString(m_openPassword)));
    // The password attribute masks the text in the grid.
    grid->SetPropertyAttribute(open, wxPG_STRING_PASSWORD, true);
    wxPGProperty* edit = YGridAppend(
        grid, new wxStringProperty(YGridLabel(u"Edit Password"), "Dashboard_EditPassword", ToWxString(m_editPassword)));
    grid->SetPropertyAttribute(edit, wxPG_STRING_PASSWORD, true);
    YGridAppend(grid, new QuorviColourProperty(YGridLabel(u"Background Color"), "Dashboard_BackgroundColor",
                                               YGridOpaque(m_backgroundColor)));
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Maintain Aspect Ratio"), "Dashboard_MaintainAspectRatio",
                                         m_maintainAspectRatio));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Aspect Ratio X"), "Dashboard_AspectRatioX", m_aspectRatioX));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Aspect Ratio Y"), "Dashboard_AspectRatioY", m_aspectRatioY));
}

void Ymbraboard::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_version = YGridText(grid, "Dashboard_Version", m_version);
    m_openPassword = YGridText(grid, "Dashboard_OpenPassword", m_openPassword);
    m_editPassword = YGridText(grid, "Dashboard_EditPassword", m_editPassword);
    // The new values go into locals first so they can be compared with the old ones.
    const PGColor background = YGridColor(grid, "Dashboard_BackgroundColor", m_backgroundColor);
    const bool maintain = YGridBool(grid, "Dashboard_MaintainAspectRatio", m_maintainAspectRatio);
    const double ratioX = YGridDouble(grid, "Dashboard_AspectRatioX", m_aspectRatioX);
    const double ratioY = YGridDouble(grid, "Dashboard_AspectRatioY", m_aspectRatioY);
    // The background and the letterbox are in every layer cache (the bottom one holds the background,
    // each one above holds the one below): a change redraws them all.
    const bool redraw = background.red != m_backgroundColor.red || background.green != m_backgroundColor.green ||
                        background.blue != m_backgroundColor.blue || maintain != m_maintainAspectRatio ||
                        ratioX != m_aspectRatioX || ratioY != m_aspectRatioY;
    m_backgroundColor = background;
    m_maintainAspectRatio = maintain;
    m_aspectRatioX = ratioX;
    m_aspectRatioY = ratioY;
    // Dirtying the first child makes the render redraw every layer upward from the bottom. A board
    // without children has nothing to mark.
    if (redraw && GetFirstChild()) GetFirstChild()->SetDirty(true);
}
