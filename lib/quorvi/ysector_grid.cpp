/*
 * Grid rows for the sector, named with the caller's prefix so that arcs and wedges keep separate
 * names; OnPropertiesChanged must be given the same prefix to find the rows AddProperties made.
 */
#include "quorvi/ysector.h"

#include "quorvi/ymbraproperties.h"

void YmbraSector::AddProperties(wxPropertyGrid* grid, const std::string& prefix, const char16_t* angleLabel,
                                const char16_t* sweepLabel) const {
    // Rows are appended wherever the grid currently adds, so the caller sets up any category
    // first.
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Center Point"), prefix + "CenterPoint", center));
    YGridAppend(grid,
                new wxFloatProperty(YGridLabel(u"Horizontal Radius"), prefix + "HorizontalRadius", horizontalRadius));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Vertical Radius"), prefix + "VerticalRadius", verticalRadius));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(angleLabel), prefix + "Angle", angle));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(sweepLabel), prefix + "Sweep", sweep));
}

void YmbraSector::OnPropertiesChanged(wxPropertyGrid* grid, const std::string& prefix) {
    // With prefix "P_" this reads "P_CenterPoint"; the temporary string lives until the call
    // returns, so its c_str stays valid.
    center = YGridPoint(grid, (prefix + "CenterPoint").c_str(), center);
    horizontalRadius = YGridDouble(grid, (prefix + "HorizontalRadius").c_str(), horizontalRadius);
    verticalRadius = YGridDouble(grid, (prefix + "VerticalRadius").c_str(), verticalRadius);
    angle = YGridDouble(grid, (prefix + "Angle").c_str(), angle);
    sweep = YGridDouble(grid, (prefix + "Sweep").c_str(), sweep);
}
