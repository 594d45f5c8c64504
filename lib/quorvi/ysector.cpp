/*
 * Moves, saves and loads the arc and wedge geometry held in the sector; it touches only the
 * sector's own fields, so the owning shape handles its pen, brush and base object state.
 */
#include "quorvi/ysector.h"

#include "base/xmlwrite.h"
#include "quorvi/yelements.h"
#include "quorvi/yshape.h"

void YmbraSector::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    YmbraTransformPoint(matrix, center);
    // Radii follow the scale factors alone: radius 20 with sx 2 and sy 0.5 becomes 40 and 10,
    // turning a circle into an ellipse.
    horizontalRadius *= sx;
    verticalRadius *= sy;
}

void YmbraSector::WriteXml(TiXmlElement* properties) const {
    WritePointElement(properties, u"center_point", center);
    XmlSetChildDouble(properties, u"horz_radius", horizontalRadius);
    XmlSetChildDouble(properties, u"vert_radius", verticalRadius);
    XmlSetChildDouble(properties, u"angle", angle);
    XmlSetChildDouble(properties, u"sweep", sweep);
}

void YmbraSector::ReadXml(PXml* reader, PXmlNode properties) {
    center = ReadPointElement(reader, properties, u"center_point");
    horizontalRadius = ReadDoubleElement(reader, properties, u"horz_radius");
    verticalRadius = ReadDoubleElement(reader, properties, u"vert_radius");
    angle = ReadDoubleElement(reader, properties, u"angle");
    sweep = ReadDoubleElement(reader, properties, u"sweep");
}
