#include "quorvi/yroundrectangle.h"

#include "quorvi/ymbraproperties.h"

// The rectangle's entries with its pen and brush, then a "Rounded Rectangle" category placed in
// front of the "Pen" category with the two entries of its own.
void YmbraRoundRectangle::AddProperties(wxPropertyGrid* grid) {
    YmbraRectangle::AddProperties(grid);
    wxPGProperty* category = new wxPropertyCategory(YGridLabel(u"Rounded Rectangle"));
    if (grid->GetPropertyByName(YGridLabel(u"Pen")))
        grid->Insert(YGridLabel(u"Pen"), category);
    else
        grid->Append(category);
    grid->AppendIn(category, new wxFloatProperty(YGridLabel(u"Radius"), "RoundRectangle_Radius", m_radius));
    grid->AppendIn(category, new wxBoolProperty(YGridLabel(u"Uniform Radius"), "RoundRectangle_UniformRadius",
                                                m_uniformRadius));
}

void YmbraRoundRectangle::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraRectangle::OnPropertiesChanged(grid);
    m_radius = YGridDouble(grid, "RoundRectangle_Radius", m_radius);
    m_uniformRadius = YGridBool(grid, "RoundRectangle_UniformRadius", m_uniformRadius);
}
