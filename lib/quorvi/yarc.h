#pragma once
// YmbraArc: a thick band along part of an axis-aligned ellipse (a ring sector). The radii are those
// of the band's middle line and the width its thickness; the band starts at the angle (degrees from
// +x towards +y, so clockwise on screen) and runs over the sweep. A new one is a white quarter ring
// 2 units thick about (40, 40), radius 20, from the left-most point of the circle to its top.
//
// The outline runs along the outer edge with growing angle and back along the inner edge, so a
// sweep of a whole turn leaves the hole unfilled. A sweep beyond two turns is drawn as one turn
// plus its remainder (the same ring). An edge reaching beyond 2^23 device pixels leaves the arc
// without an outline, and a radius below a billionth of a device pixel counts as zero.
#include "quorvi/ysector.h"

class YmbraArc : public YmbraObject {
public:
    YmbraArc();
    YmbraArc(const YmbraArc& other);
    YmbraArc& operator=(const YmbraArc& other);
    ~YmbraArc() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Draws the outline that its own GetPath gives.
    void Render(YmbraRenderInfo* info) override;
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The centre through the matrix, the horizontal radius times sx, the vertical one times sy, the
    // width times (sx + sy) / 2; angle and sweep stay.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "center_point", "horz_radius", "vert_radius", "angle", "sweep", "width", then "arc_pen" and
    // "arc_brush".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    PGPoint GetCenterPoint() const { return m_sector.center; }
    double GetHorizontalRadius() const { return m_sector.horizontalRadius; }
    double GetVerticalRadius() const { return m_sector.verticalRadius; }
    double GetAngle() const { return m_sector.angle; }
    double GetSweep() const { return m_sector.sweep; }
    double GetWidth() const { return m_width; }
    // Each setter marks the arc dirty.
    void SetCenterPoint(const PGPoint& center);
    void SetRadii(double horizontal, double vertical);
    void SetAngle(double angle);
    void SetSweep(double sweep);
    void SetWidth(double width);

private:
    YmbraSector m_sector;
    double m_width;
};
