#pragma once
// YmbraSector: the part of an axis-aligned ellipse that arcs and wedges both keep: the centre, the
// two radii, and the angle and sweep in degrees (from +x towards +y). A new one lies about (40, 40),
// radius 20, from the left-most point of the circle over a quarter turn to its top.
#include <string>

#include "quorvi/yobject.h"

struct YmbraSector {
    PGPoint center{40.0, 40.0};
    double horizontalRadius = 20.0;
    double verticalRadius = 20.0;
    double angle = 180.0;
    double sweep = 90.0;

    // The centre through the matrix, the horizontal radius times sx, the vertical one times sy;
    // angle and sweep stay.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy);
    // "center_point", "horz_radius", "vert_radius", "angle", "sweep", in that order.
    void WriteXml(TiXmlElement* properties) const;
    void ReadXml(PXml* reader, PXmlNode properties);
    // Grid rows "Center Point", "Horizontal Radius", "Vertical Radius" and the given angle and sweep
    // labels, named prefix + "CenterPoint", "HorizontalRadius", "VerticalRadius", "Angle", "Sweep".
    void AddProperties(wxPropertyGrid* grid, const std::string& prefix, const char16_t* angleLabel,
                       const char16_t* sweepLabel) const;
    void OnPropertiesChanged(wxPropertyGrid* grid, const std::string& prefix);
};
