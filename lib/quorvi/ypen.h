#pragma once
// YmbraPen: how an object's outline is stroked (width, dashes, colour and opacity, cap, join, style).
// Every object holds one by value; drawing objects build their path, let the brush fill it and then
// call Stroke, which consumes the path.
#include <cairo.h>
#include <cstdint>

#include <tinyxml.h>

#include "base/parray.h"
#include "base/pxml.h"
#include "pgraphics/pgtypes.h"

class YmbraRenderInfo;
class wxPropertyGrid;

enum : int32_t {
    YMBRA_PEN_CAP_BUTT = 0,
    YMBRA_PEN_CAP_ROUND = 1,
    YMBRA_PEN_CAP_SQUARE = 2,
    YMBRA_PEN_JOIN_MITER = 0,
    YMBRA_PEN_JOIN_ROUND = 1,
    YMBRA_PEN_JOIN_BEVEL = 2,
    YMBRA_PEN_STYLE_SOLID = 1,
    YMBRA_PEN_STYLE_TRANSPARENT = 2,  // the only style that suppresses stroking
};

// The widest stroke, in device pixels, that is drawn; wider ones reach beyond the coordinates Cairo
// can represent and would take very long.
constexpr double YMBRA_PEN_MAX_DEVICE_WIDTH = 4194304.0;

class YmbraPen {
public:
    // Solid opaque black, 0.5 wide, uniform width, one 0/0 dash pair (not dashed), butt caps, miter joins.
    YmbraPen();
    YmbraPen(const YmbraPen& other);
    YmbraPen& operator=(const YmbraPen& other);
    virtual ~YmbraPen();

    // Strokes and clears the context's current path; with style Transparent the path stays. A width
    // that is not finite or wider than YMBRA_PEN_MAX_DEVICE_WIDTH in device pixels, and a negative
    // dash or gap length, stroke nothing (the path is cleared all the same).
    virtual void Stroke(YmbraRenderInfo* info);
    void Stroke(YmbraRenderInfo& info) { Stroke(&info); }
    // Multiplies the width and every dash and gap length by (sx + sy) / 2; the matrix is not used.
    virtual void Scale(const cairo_matrix_t* matrix, double sx, double sy);
    void Scale(const cairo_matrix_t& matrix, double sx, double sy) { Scale(&matrix, sx, sy); }
    // The "Pen" category of the property grid, and reading it back (every field overwritten).
    virtual void AddProperties(wxPropertyGrid* grid);
    virtual void OnPropertiesChanged(wxPropertyGrid* grid);

    // Appends an element of the given name to parent holding the pen; a pen that is Transparent or
    // fully transparent is stored as "style" 2 alone.
    void WriteXml(TiXmlNode* parent, const char16_t* name) const;
    // Reads the pen from parent's child of that name; with style 2 only the style changes.
    void ReadXml(PXml* reader, PXmlNode parent, const char16_t* name);

    void SetWidth(double width) { m_width = width; }
    double GetWidth() const { return m_width; }
    // Colour and opacity (the alpha byte) together.
    void SetColor(const PGColor& color) { m_color = color; }
    const PGColor& GetColor() const { return m_color; }
    // Replaces both lists by copies.
    void SetDashes(const PArrayFloat64& dashSizes, const PArrayFloat64& gapSizes);
    const PArrayFloat64& GetDashSizes() const { return m_dashSizes; }
    const PArrayFloat64& GetGapSizes() const { return m_gapSizes; }
    void SetStyle(int32_t style) { m_style = style; }
    int32_t GetStyle() const { return m_style; }
    void SetUniformWidth(bool uniform) { m_uniformWidth = uniform; }
    bool GetUniformWidth() const { return m_uniformWidth; }
    void SetCap(int32_t cap) { m_cap = cap; }
    int32_t GetCap() const { return m_cap; }
    void SetJoin(int32_t join) { m_join = join; }
    int32_t GetJoin() const { return m_join; }

    // The dash array Stroke hands to Cairo under the context's current matrix: the (dash, gap) pairs
    // with both values non-zero (in device units with uniform width), laid out dash, gap, dash, ...
    // Empty (a solid line) when no pair qualifies. A used value that is negative makes the pattern
    // unusable: the array is empty, usable (when given) is set false, and Stroke draws nothing.
    PArrayFloat64 BuildDashes(cairo_t* cr, bool* usable = nullptr) const;

private:
    double m_width;
    bool m_uniformWidth;
    PArrayFloat64 m_dashSizes;
    PArrayFloat64 m_gapSizes;
    PGColor m_color;
    int32_t m_cap;
    int32_t m_join;
    int32_t m_style;
};
