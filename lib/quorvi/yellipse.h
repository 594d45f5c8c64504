#pragma once
// YmbraEllipse: an axis-aligned ellipse given by its centre and two radii, filled with the object's
// brush and outlined with its pen, its children drawn on top. A new one is a white disc of radius
// 20 about (40, 40) with a thin black outline.
#include "quorvi/yobject.h"

class YmbraEllipse : public YmbraObject {
public:
    YmbraEllipse();
    YmbraEllipse(const YmbraEllipse& other);
    YmbraEllipse& operator=(const YmbraEllipse& other);
    ~YmbraEllipse() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    void Render(YmbraRenderInfo* info) override;
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The centre through the matrix, the horizontal radius times sx, the vertical one times sy; the
    // ellipse stays axis-aligned whatever rotation the matrix holds.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "center_point", "horz_radius", "vert_radius", then "ellipse_pen" and "ellipse_brush".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    PGPoint GetCenterPoint() const { return m_centerPoint; }
    double GetHorizontalRadius() const { return m_horizontalRadius; }
    double GetVerticalRadius() const { return m_verticalRadius; }
    // Each setter marks the ellipse dirty.
    void SetCenterPoint(const PGPoint& center);
    void SetRadii(double horizontal, double vertical);

private:
    // Finite, and within the device coordinates Cairo can represent.
    bool HasOutline(YmbraRenderInfo* info) const;
    void AppendOutline(cairo_t* cr) const;

    PGPoint m_centerPoint;
    double m_horizontalRadius;
    double m_verticalRadius;
};
