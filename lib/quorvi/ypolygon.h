#pragma once
// YmbraPolygon: a closed polygon through a list of points, filled with the object's brush and
// outlined with its pen. A new one is a small pentagon with its tip at (15, 5). An empty point list
// has no outline: the polygon then draws only its children.
#include "quorvi/ylists.h"
#include "quorvi/yobject.h"

class YmbraPolygon : public YmbraObject {
public:
    YmbraPolygon();
    YmbraPolygon(const YmbraPolygon& other);
    YmbraPolygon& operator=(const YmbraPolygon& other);
    ~YmbraPolygon() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Draws the outline that its own GetPath gives.
    void Render(YmbraRenderInfo* info) override;
    // Move to the first point, lines to the others, closed; null for no points.
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // Every point through the matrix.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "polygon_points" (one "item" with "x" and "y" per point), then "polygon_pen" and
    // "polygon_brush".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    const wxArrayPGPoint& GetPoints() const { return m_points; }
    // Replaces the list by a deep copy and marks the polygon dirty.
    void SetPoints(const wxArrayPGPoint& points);

private:
    wxArrayPGPoint m_points;
};
