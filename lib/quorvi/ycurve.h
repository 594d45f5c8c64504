#pragma once
// YmbraCurve: one cubic Bezier curve from a start point through two control points to an end
// point. The outline is left open: the brush fills it closed by the chord from the end back to the
// start, the pen strokes only the curve. A new one runs from (30, 50) to (60, 30).
#include "quorvi/yobject.h"

class YmbraCurve : public YmbraObject {
public:
    YmbraCurve();
    YmbraCurve(const YmbraCurve& other);
    YmbraCurve& operator=(const YmbraCurve& other);
    ~YmbraCurve() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Draws the outline that its own GetPath gives.
    void Render(YmbraRenderInfo* info) override;
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The four points through the matrix.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "start_point", "first_control_point", "second_control_point", "end_point", then "curve_pen"
    // and "curve_brush".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    PGPoint GetStartPoint() const { return m_startPoint; }
    PGPoint GetFirstControlPoint() const { return m_firstControlPoint; }
    PGPoint GetSecondControlPoint() const { return m_secondControlPoint; }
    PGPoint GetEndPoint() const { return m_endPoint; }
    // Sets the four points and marks the curve dirty.
    void SetPoints(const PGPoint& start, const PGPoint& firstControl, const PGPoint& secondControl,
                   const PGPoint& end);

private:
    PGPoint m_startPoint;
    PGPoint m_firstControlPoint;
    PGPoint m_secondControlPoint;
    PGPoint m_endPoint;
};
