#pragma once
// YmbraBrush: how the inside of an object's outline is painted: not at all, with one colour, a
// linear or radial gradient, one of the hatch styles, or a repeating image. Every object holds one
// by value; drawing objects build their path, call Apply (which fills it and keeps it) and then let
// the pen stroke the same path.
#include <cairo.h>
#include <cstdint>

#include <tinyxml.h>

#include "base/pxml.h"
#include "pgraphics/pgimage.h"
#include "pgraphics/pgtypes.h"
#include "quorvi/yhatch.h"
#include "quorvi/ylists.h"

class YmbraRenderInfo;
class wxPropertyGrid;

enum : int32_t {
    YMBRA_BRUSH_TRANSPARENT = 1,
    YMBRA_BRUSH_SOLID = 2,  // also every unknown style
    YMBRA_BRUSH_GRADIENT = 3,
    YMBRA_BRUSH_HATCH = 4,
    YMBRA_BRUSH_IMAGE_PATTERN = 5,
    YMBRA_GRADIENT_RADIAL = 1,  // also every unknown gradient style
    YMBRA_GRADIENT_LINEAR = 2,
};

class YmbraBrush {
public:
    // Opaque white solid; radial gradient about (40, 40) from radius 1 to 40 with the stops 50 %
    // (red, alpha 128) and 100 % (opaque black); opaque red "Diagonal Cross" hatch at scale 1; no
    // image, image opacity 255, image scale 1, rotation 0.
    YmbraBrush();
    YmbraBrush(const YmbraBrush& other);
    YmbraBrush& operator=(const YmbraBrush& other);
    virtual ~YmbraBrush();

    // Fills the context's current path by the style and keeps the path. Nothing is filled for the
    // Transparent style, nor when the fill cannot be made (a degenerate gradient, transform or image
    // scale, a hatch style without a tile); the context stays usable in every case.
    virtual void Apply(YmbraRenderInfo* info);
    void Apply(YmbraRenderInfo& info) { Apply(&info); }
    virtual void ApplySolid(YmbraRenderInfo* info);
    virtual void ApplyGradient(YmbraRenderInfo* info);
    virtual void ApplyHatch(YmbraRenderInfo* info);
    // Falls back to ApplySolid for an empty image.
    virtual void ApplyImagePattern(YmbraRenderInfo* info);
    // Maps both gradient points through the matrix (keeping a linear gradient's direction as far as
    // a non-uniform scaling allows) and multiplies both radii, the hatch scale and the image scale
    // by (sx + sy) / 2.
    virtual void Transform(const cairo_matrix_t* matrix, double sx, double sy);
    void Transform(const cairo_matrix_t& matrix, double sx, double sy) { Transform(&matrix, sx, sy); }
    // The "Brush" category of the property grid, and reading it back (every field overwritten).
    virtual void AddProperties(wxPropertyGrid* grid);
    virtual void OnPropertiesChanged(wxPropertyGrid* grid);

    // Appends an element of the given name to parent holding the settings of the current style. An
    // image pattern also puts "image_pattern" and "image_opacity" into parent itself, before the
    // brush element. The image's pixels are converted to their exchange layout on the way.
    void WriteXml(TiXmlNode* parent, const char16_t* name) const;
    // Reads the brush from parent's child of that name (and, for an image pattern, from parent's
    // "image_pattern" and "image_opacity"); fields of other styles keep their values.
    void ReadXml(PXml* reader, PXmlNode parent, const char16_t* name);

    // Colour and opacity (the alpha byte) together.
    void SetColor(const PGColor& color) { m_color = color; }
    const PGColor& GetColor() const { return m_color; }
    void SetStyle(int32_t style) { m_style = style; }
    int32_t GetStyle() const { return m_style; }
    void SetGradientStyle(int32_t style) { m_gradientStyle = style; }
    int32_t GetGradientStyle() const { return m_gradientStyle; }
    void SetGradientPoints(const PGPoint& p1, const PGPoint& p2) { m_gradientPoint1 = p1; m_gradientPoint2 = p2; }
    const PGPoint& GetGradientPoint1() const { return m_gradientPoint1; }
    const PGPoint& GetGradientPoint2() const { return m_gradientPoint2; }
    void SetGradientRadii(double r1, double r2) { m_gradientRadius1 = r1; m_gradientRadius2 = r2; }
    double GetGradientRadius1() const { return m_gradientRadius1; }
    double GetGradientRadius2() const { return m_gradientRadius2; }
    void SetColorStops(const YmbraColorStopArray& stops) { m_colorStops = stops; }
    const YmbraColorStopArray& GetColorStops() const { return m_colorStops; }
    void SetHatchColor(const PGColor& color) { m_hatchColor = color; }
    const PGColor& GetHatchColor() const { return m_hatchColor; }
    void SetHatchScale(double scale) { m_hatchScale = scale; }
    double GetHatchScale() const { return m_hatchScale; }
    void SetHatchStyle(int32_t style) { m_hatchStyle = style; }
    int32_t GetHatchStyle() const { return m_hatchStyle; }
    void SetImage(const PGImage& image) { m_image = image; }
    const PGImage& GetImage() const { return m_image; }
    void SetImageOpacity(int32_t opacity) { m_imageOpacity = opacity; }
    int32_t GetImageOpacity() const { return m_imageOpacity; }
    void SetImageScale(double scale) { m_imageScale = scale; }
    double GetImageScale() const { return m_imageScale; }
    void SetImageRotation(double degrees) { m_imageRotation = degrees; }
    double GetImageRotation() const { return m_imageRotation; }

private:
    PGColor m_color;
    int32_t m_style;
    int32_t m_gradientStyle;
    PGPoint m_gradientPoint1;
    PGPoint m_gradientPoint2;
    double m_gradientRadius1;
    double m_gradientRadius2;
    YmbraColorStopArray m_colorStops;
    PGColor m_hatchColor;
    double m_hatchScale;
    int32_t m_hatchStyle;
    mutable PGImage m_image;  // drawing and writing convert its pixel layout in place
    int32_t m_imageOpacity;
    double m_imageScale;
    double m_imageRotation;
};
