/*
 * Paints the inside of a path for a drawing object and stores the brush settings in the dashboard
 * file. Apply picks one of four fill routines by style. Each routine sets a Cairo source and then
 * fills or paints without clearing the current path. Transform keeps the stored gradient geometry
 * and the hatch and image scales in step with a matrix and scale factors. WriteXml and ReadXml
 * handle only the current style's fields, and both keep the image pattern and its opacity beside
 * the brush element rather than inside it.
 */
#include "quorvi/ybrush.h"

#include <cmath>

#include "base/phashtable.h"
#include "base/xmlwrite.h"
#include "quorvi/yelements.h"
#include "quorvi/yhatch.h"
#include "quorvi/yrender.h"

namespace {
// True only when all four values are finite; the gradient routines check this before creating a
// pattern, so no NaN or infinity reaches Cairo's pattern constructors.
bool Finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Cairo takes colour components from 0 to 1, so each byte is divided by 255; for example a red of
// 128 becomes about 0.502 and an alpha of 255 becomes 1.0.
void AddStop(cairo_pattern_t* pattern, double offset, const PGColor& color) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                                      color.alpha / 255.0);
}

// Direction of the axis p1 -> p2 in degrees, with a vertical axis taken as a tiny positive dx.
double AxisDegrees(const PGPoint& p1, const PGPoint& p2) {
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    // A dx within two ULPs of zero would divide by zero; 1e-8 keeps the quotient finite, so an
    // axis going straight up by 10 gives atan(1e9), just under 90 degrees.
    const double d = AlmostEqualUlps(dx, 0.0, 2) ? 1e-8 : dx;
    // The factor converts radians to degrees, and atan keeps the result between -90 and 90, so an
    // axis and its reverse give the same angle.
    return std::atan(dy / d) * 57.29577951308232;
}
}  // namespace

// Every style's fields get values here, although only the solid style is in use. The two stops at
// 50 and 100 percent come after the 0 percent stop that ApplyGradient builds from m_color.
YmbraBrush::YmbraBrush()
    : m_color(255, 255, 255, 255),
      m_style(YMBRA_BRUSH_SOLID),
      m_gradientStyle(YMBRA_GRADIENT_RADIAL),
      m_gradientPoint1(40, 40),
      m_gradientPoint2(40, 40),
      m_gradientRadius1(1.0),
      m_gradientRadius2(40.0),
      m_hatchColor(255, 0, 0, 255),
      m_hatchScale(1.0),
      m_hatchStyle(YMBRA_HATCH_DIAGONAL_CROSS),
      m_imageOpacity(255),
      m_imageScale(1.0),
      m_imageRotation(0.0) {
    m_colorStops.Add(50.0, PGColor(255, 0, 0, 128));
    m_colorStops.Add(100.0, PGColor(0, 0, 0, 255));
}

YmbraBrush::YmbraBrush(const YmbraBrush& other)
    : m_color(other.m_color),
      m_style(other.m_style),
      m_gradientStyle(other.m_gradientStyle),
      m_gradientPoint1(other.m_gradientPoint1),
      m_gradientPoint2(other.m_gradientPoint2),
      m_gradientRadius1(other.m_gradientRadius1),
      m_gradientRadius2(other.m_gradientRadius2),
      m_colorStops(other.m_colorStops),
      m_hatchColor(other.m_hatchColor),
      m_hatchScale(other.m_hatchScale),
      m_hatchStyle(other.m_hatchStyle),
      m_image(other.m_image),
      m_imageOpacity(other.m_imageOpacity),
      m_imageScale(other.m_imageScale),
      m_imageRotation(other.m_imageRotation) {}

YmbraBrush& YmbraBrush::operator=(const YmbraBrush& other) {
    // Self-assignment returns at once; otherwise each field is assigned in the same order the copy
    // constructor uses.
    if (this == &other) return *this;
    m_color = other.m_color;
    m_style = other.m_style;
    m_gradientStyle = other.m_gradientStyle;
    m_gradientPoint1 = other.m_gradientPoint1;
    m_gradientPoint2 = other.m_gradientPoint2;
    m_gradientRadius1 = other.m_gradientRadius1;
    m_gradientRadius2 = other.m_gradientRadius2;
    m_colorStops = other.m_colorStops;
    m_hatchColor = other.m_hatchColor;
    m_hatchScale = other.m_hatchScale;
    m_hatchStyle = other.m_hatchStyle;
    m_image = other.m_image;
    m_imageOpacity = other.m_imageOpacity;
    m_imageScale = other.m_imageScale;
    m_imageRotation = other.m_imageRotation;
    return *this;
}

YmbraBrush::~YmbraBrush() = default;

// ---- Drawing ----

void YmbraBrush::Apply(YmbraRenderInfo* info) {
    // A null info, or one without a Cairo context, draws nothing for any style.
    if (!info || !info->GetContext()) return;
    switch (m_style) {
    case YMBRA_BRUSH_TRANSPARENT:
        break;
    case YMBRA_BRUSH_GRADIENT:
        ApplyGradient(info);
        break;
    case YMBRA_BRUSH_HATCH:
        ApplyHatch(info);
        break;
    case YMBRA_BRUSH_IMAGE_PATTERN:
        ApplyImagePattern(info);
        break;
    // Any style number other than the four named cases falls back to a solid fill, including a
    // number read from a file.
    default:
        ApplySolid(info);
        break;
    }
}

void YmbraBrush::ApplySolid(YmbraRenderInfo* info) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr) return;
    m_color.SetSource(cr);
    // The preserve variant leaves the current path in place; a plain cairo_fill would clear it,
    // and the stroke that follows would then draw nothing.
    cairo_fill_preserve(cr);
}

void YmbraBrush::ApplyGradient(YmbraRenderInfo* info) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr) return;
    const PGPoint& p1 = m_gradientPoint1;
    const PGPoint& p2 = m_gradientPoint2;
    cairo_pattern_t* pattern;
    // Only the linear style takes this branch; every other gradient style number builds a radial
    // gradient.
    if (m_gradientStyle == YMBRA_GRADIENT_LINEAR) {
        // Non-finite points return before any pattern exists, so nothing has to be destroyed and
        // the shape stays unfilled.
        if (!Finite(p1.x, p1.y, p2.x, p2.y)) return;
        pattern = cairo_pattern_create_linear(p1.x, p1.y, p2.x, p2.y);
    } else {
        if (!Finite(p1.x, p1.y, p2.x, p2.y) || !std::isfinite(m_gradientRadius1) || !std::isfinite(m_gradientRadius2)) {
            return;
        }
        // Circle one sits at point 1 with radius 1 and circle two at point 2 with radius 2; with
        // the defaults both centres are (40, 40), so the colour runs in rings from radius 1 out to
        // 40.
        pattern = cairo_pattern_create_radial(p1.x, p1.y, m_gradientRadius1, p2.x, p2.y, m_gradientRadius2);
    }
    // REFLECT mirrors the colour ramp beyond its ends instead of holding the end colours, so a
    // shape larger than the gradient shows the stops repeated back and forth.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REFLECT);
    // m_color is always the 0 percent stop. The stored offsets are percentages scaled by 0.01, so
    // the default 50 becomes 0.5.
    AddStop(pattern, 0.0, m_color);
    for (uint32_t i = 0; i < m_colorStops.GetCount(); i++) {
        const YmbraColorStop* stop = m_colorStops.Item(i);
        // A NaN offset is skipped; every other offset is passed to Cairo unchanged, including
        // values outside 0 to 100.
        if (std::isnan(stop->offset)) continue;
        AddStop(pattern, stop->offset * 0.01, stop->color);
    }
    // A gradient Cairo refuses (a negative radius) would put the context into its error state as
    // soon as it became the source: it is not used, and nothing is filled.
    if (cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS) {
        cairo_set_source(cr, pattern);
        cairo_fill_preserve(cr);
    }
    // The pattern is destroyed on both paths; after cairo_set_source the context holds its own
    // reference to it.
    cairo_pattern_destroy(pattern);
}

void YmbraBrush::ApplyHatch(YmbraRenderInfo* info) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr) return;
    // Save and restore bracket the identity matrix set below, so the caller's transform is back in
    // place afterwards.
    cairo_save(cr);
    double dx = 1.0, dy = 1.0;
    // Finds how many device pixels one user unit covers along each axis; under a uniform scale of
    // 2 both dx and dy come back as 2.
    cairo_user_to_device_distance(cr, &dx, &dy);
    // With one dashboard unit five pixels wide and high and hatch scale 1 the tile is drawn at its
    // table size. The tile is laid out in device pixels: it follows the zoom but not rotation. The
    // sizes count without their signs: a quarter turn or a mirror would otherwise cancel them out
    // and leave the shape unfilled.
    const double lineScale = (std::fabs(dx) + std::fabs(dy)) * 0.5 * m_hatchScale * 0.2;
    cairo_pattern_t* pattern = CreateHatchPattern(cr, m_hatchStyle, m_hatchColor, m_color, lineScale);
    // A null pattern leaves the path unfilled, and the restore still runs.
    if (pattern) {
        // With the identity matrix the pattern's coordinates are device pixels. Cairo already
        // holds the path in device space, so the path itself is unaffected.
        cairo_identity_matrix(cr);
        cairo_set_source(cr, pattern);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

void YmbraBrush::ApplyImagePattern(YmbraRenderInfo* info) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!cr) return;
    const int32_t w = m_image.GetWidth();
    const int32_t h = m_image.GetHeight();
    // An image with zero width or height, or one without pixel data, is filled with the solid
    // colour instead.
    if (w == 0 || h == 0 || !m_image.GetData()) {
        ApplySolid(info);
        return;
    }
    // One image pixel covers 0.1 x image scale dashboard units; the repeated image turns about the
    // image point (-w, -h).
    cairo_matrix_t matrix;
    // The matrix maps image pixels to user units and is inverted below, because a Cairo pattern
    // matrix maps user space to pattern space; with image scale 2, one pixel ends up 0.2 units
    // wide.
    cairo_matrix_init_scale(&matrix, 0.1, 0.1);
    cairo_matrix_scale(&matrix, m_imageScale, m_imageScale);
    cairo_matrix_translate(&matrix, -w, -h);
    // The rotation is kept in degrees and Cairo takes radians; 90 degrees becomes about 1.5708.
    cairo_matrix_rotate(&matrix, m_imageRotation * 0.017453292519943295);
    cairo_matrix_translate(&matrix, w, h);
    // A scale of 0 (or a non-finite scale or angle) cannot be inverted: nothing is painted.
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS) return;

    // The state is saved because cairo_clip_preserve narrows the clip to the path; the restore at
    // the end removes that clip together with the source.
    cairo_save(cr);
    cairo_surface_t* surface = m_image.CreateCairoSurface();
    // A null surface or a failed one paints nothing, but the code still reaches the destroy and
    // the restore.
    if (surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_matrix(pattern, &matrix);
        if (cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS) {
            cairo_set_source(cr, pattern);
            // Clipping to the path and then painting, rather than filling, lets
            // cairo_paint_with_alpha apply the image opacity. The preserve variant keeps the path
            // for the pen.
            cairo_clip_preserve(cr);
            // The factor is 1/255, so an opacity of 255 paints fully and 128 paints at about half
            // strength.
            cairo_paint_with_alpha(cr, m_imageOpacity * 0.00392156862745098);
        }
        cairo_pattern_destroy(pattern);
    }
    if (surface) cairo_surface_destroy(surface);
    cairo_restore(cr);
}

void YmbraBrush::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    const bool linear = m_gradientStyle == YMBRA_GRADIENT_LINEAR;
    // The axis angle before mapping is needed only for a linear gradient; a radial gradient's
    // centres just go where the matrix puts them.
    const double before = linear ? AxisDegrees(m_gradientPoint1, m_gradientPoint2) : 0.0;
    if (matrix) {
        cairo_matrix_transform_point(matrix, &m_gradientPoint1.x, &m_gradientPoint1.y);
        cairo_matrix_transform_point(matrix, &m_gradientPoint2.x, &m_gradientPoint2.y);
    }
    // Radii and scales take the mean of the two factors, so sx 2 and sy 1 multiply each by 1.5. A
    // null matrix skips the point mapping but still applies this scaling.
    const double s = (sx + sy) * 0.5;
    m_gradientRadius1 *= s;
    m_gradientRadius2 *= s;
    m_hatchScale *= s;
    m_imageScale *= s;
    if (!linear) return;
    // A non-uniform scaling turns the axis; turn it half-way back about its midpoint.
    const double after = AxisDegrees(m_gradientPoint1, m_gradientPoint2);
    // If the angle is unchanged, as under a uniform scale or a plain move, the points stay where
    // they were mapped.
    if (AlmostEqualUlps(before, after, 2)) return;
    const PGPoint p1 = m_gradientPoint1;
    const PGPoint p2 = m_gradientPoint2;
    const double cx = p1.x + (p2.x - p1.x) * 0.5;
    const double cy = p1.y + (p2.y - p1.y) * 0.5;
    // Worked case: an axis at 45 degrees under sx 2 and sy 1 ends up at atan(0.5), about 26.57
    // degrees, so both points turn by half the change, about 9.2 degrees, about the midpoint.
    const double angle = (before - after) * 0.5;
    RotatePoint(m_gradientPoint1, angle, p1.x, p1.y, cx, cy);
    RotatePoint(m_gradientPoint2, angle, p2.x, p2.y, cx, cy);
}

// ---- Dashboard file ----

void YmbraBrush::WriteXml(TiXmlNode* parent, const char16_t* name) const {
    // With no parent, or when the element cannot be created, nothing is written at all, not even
    // the image.
    if (!parent) return;
    TiXmlElement* element = XmlNewElement(name);
    if (!element) return;
    // The style is always written; colour and opacity are written for every style except
    // Transparent. The opacity child carries the alpha byte separately, and ReadXml reads it back
    // on its own.
    XmlSetChildUInt(element, u"style", static_cast<uint32_t>(m_style));
    if (m_style != YMBRA_BRUSH_TRANSPARENT) {
        WriteColorElement(element, u"color", m_color);
        XmlSetChildUInt(element, u"opacity", m_color.alpha);
    }
    switch (m_style) {
    case YMBRA_BRUSH_GRADIENT:
        XmlSetChildUInt(element, u"gradient_style", static_cast<uint32_t>(m_gradientStyle));
        WritePointElement(element, u"gradient_point_1", m_gradientPoint1);
        WritePointElement(element, u"gradient_point_2", m_gradientPoint2);
        XmlSetChildDouble(element, u"gradient_radius_1", m_gradientRadius1);
        XmlSetChildDouble(element, u"gradient_radius_2", m_gradientRadius2);
        WriteColorStopsElement(element, u"gradient_color_stops", m_colorStops);
        break;
    case YMBRA_BRUSH_HATCH:
        XmlSetChildUInt(element, u"hatch_style", static_cast<uint32_t>(m_hatchStyle));
        WriteColorElement(element, u"hatch_color", m_hatchColor);
        XmlSetChildUInt(element, u"hatch_opacity", m_hatchColor.alpha);
        XmlSetChildDouble(element, u"hatch_scale", m_hatchScale);
        break;
    case YMBRA_BRUSH_IMAGE_PATTERN:
        XmlSetChildDouble(element, u"image_scale", m_imageScale);
        XmlSetChildDouble(element, u"image_rotation", m_imageRotation);
        // The image and its opacity sit beside the brush element, ahead of it.
        m_image.WriteXml(parent, u"image_pattern");
        XmlSetChildUInt(parent, u"image_opacity", static_cast<uint32_t>(m_imageOpacity));
        break;
    default:
        break;
    }
    // The element joins the tree only here, after all of its children are set.
    XmlLinkChild(parent, element);
}

void YmbraBrush::ReadXml(PXml* reader, PXmlNode parent, const char16_t* name) {
    if (!reader) return;
    // A null parent leaves the element null, which is read the same way as a missing one.
    PXmlNode element = parent ? reader->FindChildElement(parent, name) : nullptr;
    // A missing element reads like one whose children are all missing.
    m_style = ReadIntElement(reader, element, u"style");
    // A transparent brush stops after reading the style, so the colour and every other style's
    // fields keep their earlier values.
    if (m_style == YMBRA_BRUSH_TRANSPARENT) return;
    m_color = ReadColorElement(reader, element, u"color");
    // The alpha is overwritten after the colour is read; the cast keeps only the low eight bits,
    // so an opacity of 300 becomes 44.
    m_color.alpha = static_cast<uint8_t>(ReadIntElement(reader, element, u"opacity"));
    switch (m_style) {
    case YMBRA_BRUSH_GRADIENT:
        m_gradientStyle = ReadIntElement(reader, element, u"gradient_style");
        m_gradientPoint1 = ReadPointElement(reader, element, u"gradient_point_1");
        m_gradientPoint2 = ReadPointElement(reader, element, u"gradient_point_2");
        m_gradientRadius1 = ReadDoubleElement(reader, element, u"gradient_radius_1");
        m_gradientRadius2 = ReadDoubleElement(reader, element, u"gradient_radius_2");
        m_colorStops = ReadColorStopsElement(reader, element, u"gradient_color_stops");
        break;
    case YMBRA_BRUSH_HATCH:
        m_hatchStyle = ReadIntElement(reader, element, u"hatch_style");
        m_hatchColor = ReadColorElement(reader, element, u"hatch_color");
        m_hatchColor.alpha = static_cast<uint8_t>(ReadIntElement(reader, element, u"hatch_opacity"));
        m_hatchScale = ReadDoubleElement(reader, element, u"hatch_scale");
        break;
    case YMBRA_BRUSH_IMAGE_PATTERN:
        // The image and its opacity are read from parent, which is where WriteXml puts them.
        m_image.ReadXml(reader, parent, u"image_pattern");
        m_imageOpacity = ReadIntElement(reader, parent, u"image_opacity");
        m_imageScale = ReadDoubleElement(reader, element, u"image_scale");
        m_imageRotation = ReadDoubleElement(reader, element, u"image_rotation");
        break;
    default:
        break;
    }
}
