#pragma once
// YmbraRectangle: an axis-aligned rectangle given by its centre and size, filled with the object's
// brush and outlined with its pen, its children drawn on top. The outline runs from the top-left
// corner clockwise (y pointing down); a negative width or height traces the same rectangle the
// other way round. A new one spans x 10..40 and y 5..25.
#include "quorvi/yobject.h"

class YmbraRectangle : public YmbraObject {
public:
    YmbraRectangle();
    YmbraRectangle(const YmbraRectangle& other);
    YmbraRectangle& operator=(const YmbraRectangle& other);
    ~YmbraRectangle() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    void Render(YmbraRenderInfo* info) override;
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The centre through the matrix, the width times sx, the height times sy.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "center_point", "width_and_height", then "rect_pen" and "rect_brush".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    PGPoint GetCenterPoint() const { return m_centerPoint; }
    PGSize GetSize() const { return m_size; }
    // Each setter marks the rectangle dirty.
    void SetCenterPoint(const PGPoint& center);
    void SetSize(const PGSize& size);

protected:
    // Centre and size are finite, and the box lies within the device coordinates Cairo can represent.
    bool HasDrawableBox(YmbraRenderInfo* info) const;

private:
    void AppendOutline(cairo_t* cr) const;

    PGPoint m_centerPoint;
    PGSize m_size;
};
