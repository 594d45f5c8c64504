#pragma once
// YmbraWedge: a pie slice of an axis-aligned ellipse, bounded by the elliptic arc from the angle
// over the sweep (degrees from +x towards +y) and the two radii to the centre. A new one is the
// white quarter pie about (40, 40), radius 20, from the left-most point of the circle to its top.
//
// The angles go through the short factor 3.14159265 / 180, as wedges always have; a sweep above
// 359 is drawn as 359.99, so a full wedge keeps a hairline gap at its start angle.
#include "quorvi/ysector.h"

class YmbraWedge : public YmbraObject {
public:
    YmbraWedge();
    YmbraWedge(const YmbraWedge& other);
    YmbraWedge& operator=(const YmbraWedge& other);
    ~YmbraWedge() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Draws the outline that its own GetPath gives.
    void Render(YmbraRenderInfo* info) override;
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The centre through the matrix, the horizontal radius times sx, the vertical one times sy;
    // angle and sweep stay.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "center_point", "horz_radius", "vert_radius", "angle", "sweep", then "wedge_pen" and
    // "wedge_brush".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    PGPoint GetCenterPoint() const { return m_sector.center; }
    double GetHorizontalRadius() const { return m_sector.horizontalRadius; }
    double GetVerticalRadius() const { return m_sector.verticalRadius; }
    double GetAngle() const { return m_sector.angle; }
    double GetSweep() const { return m_sector.sweep; }
    // Each setter marks the wedge dirty.
    void SetCenterPoint(const PGPoint& center);
    void SetRadii(double horizontal, double vertical);
    void SetAngle(double angle);
    void SetSweep(double sweep);

private:
    YmbraSector m_sector;
};
