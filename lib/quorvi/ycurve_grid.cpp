/*
 * Puts a curve's start point, two control points and end point into a property grid under a Curve
 * category, after the base object's rows and before the pen's and brush's rows. It then copies the
 * edited values back in the same order. The string keys are what tie the two methods together, so
 * a key renamed in one method must be renamed in the other.
 */
#include "quorvi/ycurve.h"

#include "quorvi/ymbraproperties.h"

void YmbraCurve::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Curve");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Start Point"), "Curve_StartPoint", m_startPoint));
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"First Control Point"), "Curve_FirstControlPoint",
                                          m_firstControlPoint));
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Second Control Point"), "Curve_SecondControlPoint",
                                          m_secondControlPoint));
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"End Point"), "Curve_EndPoint", m_endPoint));
    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraCurve::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    // Each point is read back under the same key it was appended with in AddProperties, and the
    // point's current value is passed along with it.
    m_startPoint = YGridPoint(grid, "Curve_StartPoint", m_startPoint);
    m_firstControlPoint = YGridPoint(grid, "Curve_FirstControlPoint", m_firstControlPoint);
    m_secondControlPoint = YGridPoint(grid, "Curve_SecondControlPoint", m_secondControlPoint);
    m_endPoint = YGridPoint(grid, "Curve_EndPoint", m_endPoint);
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);
}
