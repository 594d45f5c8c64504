#pragma once
// YmbraRoundRectangle: the rectangle with all four corners rounded by one radius (clamped to half
// the width and height; square corners unless it is positive). With uniform radius the corners are
// circles in device pixels whatever the scaling, and the rectangle still follows the current
// rotation and mirroring; without it they are scaled with the rectangle.
//
// Its file elements follow the rectangle's ("rect_pen" and "rect_brush" included):
// "round_rect_radius" and "round_rect_uniform_radius".
#include "quorvi/yrectangle.h"

class YmbraRoundRectangle : public YmbraRectangle {
public:
    // The rectangle's defaults, corner radius 5, uniform radius off.
    YmbraRoundRectangle();
    YmbraRoundRectangle(const YmbraRoundRectangle& other);
    YmbraRoundRectangle& operator=(const YmbraRoundRectangle& other);
    ~YmbraRoundRectangle() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Draws the outline that its own GetPath gives.
    void Render(YmbraRenderInfo* info) override;
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The corner radius times (sx + sy) / 2, then the rectangle's Transform.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    double GetRadius() const { return m_radius; }
    bool GetUniformRadius() const { return m_uniformRadius; }
    // Each setter marks the rounded rectangle dirty.
    void SetRadius(double radius);
    void SetUniformRadius(bool uniform);

private:
    double m_radius;
    bool m_uniformRadius;
};
