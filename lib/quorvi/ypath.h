#pragma once
// YmbraPath: a general outline built from a list of path items (move, line, curve, close and
// SVG-style elliptical arc), which can hold several sub-paths. The outline starts with a move to
// (0, 0), so a first item that is not a move works from there. A new one is blue (brush colour
// 0, 0, 255, 255): a shape with a straight right side and a curved lower left, and a separate
// diamond centred on (37.5, 40).
//
// An item with fewer points than its type needs (a list read from a file keeps what it has) adds
// nothing to the outline, like an item of an unknown type; points beyond those a type uses are
// ignored. An empty list has no outline.
#include "quorvi/ylists.h"
#include "quorvi/yobject.h"

class YmbraPath : public YmbraObject {
public:
    YmbraPath();
    YmbraPath(const YmbraPath& other);
    YmbraPath& operator=(const YmbraPath& other);
    ~YmbraPath() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Draws the outline that its own GetPath gives.
    void Render(YmbraRenderInfo* info) override;
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // Every point of every item through the matrix, except in an arc item: its radii (first point)
    // go through the matrix without translation, its end point (fifth) through the matrix, and its
    // rotation and flags (second to fourth) stay. Only the points an item holds are mapped.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "path" (one "path_item" with "path_type" and "path_points" per item), then "path_pen" and
    // "path_brush".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    const YmbraPathStructArray& GetItems() const { return m_items; }
    // Replaces the list by a deep copy and marks the path dirty.
    void SetItems(const YmbraPathStructArray& items);

private:
    YmbraPathStructArray m_items;
};
