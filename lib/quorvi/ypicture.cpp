/*
 * Draws a raster image stretched over an axis-aligned rectangle given by its centre and size, and
 * stores it in the dashboard file. Render passes the rectangle to PaintImage when there are
 * pixels; otherwise it draws a placeholder with a default brush and a thin red dashed pen.
 * Children and the base object are drawn after either branch. GetPath gives the same rectangle,
 * and filters pass between code and file through kFilterTexts.
 */
#include "quorvi/ypicture.h"

#include <new>

#include "pgraphics/pgpath.h"
#include "quorvi/ybrush.h"
#include "quorvi/yelements.h"
#include "quorvi/ypen.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

namespace {

// Indexed by filter value, from Fast at 0 to Bilinear at 4; FilterToText and FilterFromText both
// rely on this order.
const char16_t* const kFilterTexts[] = {u"fast", u"good", u"best", u"nearest", u"bilinear"};

}  // namespace

YmbraPicture::YmbraPicture()
    : m_centerPoint(30, 30), m_size(20, 20), m_opacity(255), m_filter(YMBRA_PICTURE_FILTER_GOOD) {}

YmbraPicture::YmbraPicture(const YmbraPicture& other)
    : YmbraObject(other),
      m_centerPoint(other.m_centerPoint),
      m_size(other.m_size),
      m_image(other.m_image),
      m_opacity(other.m_opacity),
      m_filter(other.m_filter) {}

YmbraPicture& YmbraPicture::operator=(const YmbraPicture& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_centerPoint = other.m_centerPoint;
    m_size = other.m_size;
    m_image = other.m_image;
    m_opacity = other.m_opacity;
    m_filter = other.m_filter;
    return *this;
}

YmbraPicture::~YmbraPicture() = default;

int32_t YmbraPicture::GetType() const { return YMBRA_TYPE_PICTURE; }

PString YmbraPicture::GetTypeName() const { return YTr(u"Picture"); }

YmbraObject* YmbraPicture::Clone() const { return new (std::nothrow) YmbraPicture(*this); }

namespace {

// Closed with cairo_close_path, so the stroke joins the last corner instead of leaving two capped
// ends.
void AppendRectangle(cairo_t* cr, double x0, double y0, double w, double h) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0 + w, y0);
    cairo_line_to(cr, x0 + w, y0 + h);
    cairo_line_to(cr, x0, y0 + h);
    cairo_close_path(cr);
}

// Paints the image stretched over (x0, y0, w, h). Nothing is painted when the stretch cannot be
// expressed (a zero or non-finite size, a scale that overflows) or Cairo cannot take the pixels.
// Cairo's image sampling works in 16.16 fixed point: a picture that would have to squeeze 32768 or
// more image pixels into one device pixel puts the context into an error state instead of drawing,
// so such a picture (well below a device pixel in size) is left out as well.
void PaintImage(cairo_t* cr, PGImage& image, double x0, double y0, double w, double h, int32_t opacity,
                int32_t filter) {
    cairo_matrix_t scale;
    // Maps user space, relative to the corner, onto image pixels: a 100 x 50 image over w = 20, h
    // = 10 gives factors 5 and 5. A zero w or h makes a factor infinite, and the finite check
    // below catches that.
    cairo_matrix_init_scale(&scale, image.GetWidth() / w, image.GetHeight() / h);
    cairo_matrix_t inverse = scale;
    if (!YmbraAllFinite({x0, y0, scale.xx, scale.yy}) || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return;

    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_matrix_t deviceToImage;
    cairo_get_matrix(cr, &deviceToImage);
    // Inverting the current matrix gives device-to-user; multiplying by scale then gives
    // device-to-image, whose larger factor is the number of image pixels per device pixel.
    bool paintable = cairo_matrix_invert(&deviceToImage) == CAIRO_STATUS_SUCCESS;
    if (paintable) {
        cairo_matrix_multiply(&deviceToImage, &deviceToImage, &scale);
        double major = 0.0;
        PGMatrixScaleFactors(&deviceToImage, &major, nullptr);
        // For example, the 100-pixel-wide image above, drawn at a zoom where one unit is 0.0001
        // device pixels, needs 50000 image pixels per device pixel, so it is skipped.
        paintable = major < 32000.0;
    }
    // The surface is created only once the picture is known to be paintable; surface and pattern
    // are both released after cairo_restore, on every path through this function.
    cairo_surface_t* surface = paintable ? image.CreateCairoSurface() : nullptr;
    cairo_pattern_t* pattern = nullptr;
    if (surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        pattern = cairo_pattern_create_for_surface(surface);
    }
    if (pattern && cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS) {
        // A pattern matrix maps user space to pattern space, so the same scale that maps the
        // rectangle onto the image stretches the image over the rectangle.
        cairo_pattern_set_matrix(pattern, &scale);
        // The five filters are Cairo's own values; anything else set in code draws as Good.
        if (filter < YMBRA_PICTURE_FILTER_FAST || filter > YMBRA_PICTURE_FILTER_BILINEAR) {
            filter = YMBRA_PICTURE_FILTER_GOOD;
        }
        cairo_pattern_set_filter(pattern, static_cast<cairo_filter_t>(filter));
        cairo_set_source(cr, pattern);
        // Cairo treats alphas outside 0..1 as those limits; the clamp only keeps the value defined.
        double alpha = opacity * 0.00392156862745098;
        alpha = alpha < 0.0 ? 0.0 : (alpha > 1.0 ? 1.0 : alpha);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
    if (pattern) cairo_pattern_destroy(pattern);
    if (surface) cairo_surface_destroy(surface);
}

}  // namespace

void YmbraPicture::Render(YmbraRenderInfo* info) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    const double w = m_size.x, h = m_size.y;
    const double x0 = m_centerPoint.x - w * 0.5, y0 = m_centerPoint.y - h * 0.5;
    if (cr && m_image.GetWidth() > 0 && m_image.GetHeight() > 0 && m_image.GetData()) {
        PaintImage(cr, m_image, x0, y0, w, h, m_opacity, m_filter);
    } else if (cr && YmbraAllFinite({x0, y0, w, h})) {
        // The placeholder, so that an empty picture can be seen and picked.
        cairo_new_path(cr);
        AppendRectangle(cr, x0, y0, w, h);
        // The default brush fills the rectangle and leaves the path for the pen, which strokes the
        // path and then clears it.
        YmbraBrush brush;
        brush.Apply(info);
        YmbraPen pen;
        pen.SetWidth(0.3);
        pen.SetColor(PGColor(255, 0, 0, 255));
        PArrayFloat64 dashes, gaps;
        dashes.Add(1.0);
        gaps.Add(0.5);
        pen.SetDashes(dashes, gaps);
        pen.Stroke(info);
    }
    // Runs for both branches, and also when there is no context, after the picture itself.
    RenderChildren(info, false);
    YmbraObject::Render(info);
}

cairo_path_t* YmbraPicture::GetPath(YmbraRenderInfo* info) {
    const double w = m_size.x, h = m_size.y;
    const double x0 = m_centerPoint.x - w * 0.5, y0 = m_centerPoint.y - h * 0.5;
    // The finite test is passed along with the lambda that appends the rectangle; pixels play no
    // part, so an empty picture has the same outline as a full one.
    return YmbraShapePath(info, YmbraAllFinite({x0, y0, w, h}),
                          [&](cairo_t* cr) { AppendRectangle(cr, x0, y0, w, h); });
}

void YmbraPicture::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    YmbraTransformPoint(matrix, m_centerPoint);
    // Only the factors scale the size, so a rotating matrix moves the centre but leaves the
    // rectangle axis-aligned.
    m_size.x *= sx;
    m_size.y *= sy;
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraPicture::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WritePointElement(properties, u"center_point", m_centerPoint);
    WriteSizeElement(properties, u"width_and_height", m_size);
    if (m_image.GetWidth() > 0 && m_image.GetHeight() > 0) m_image.WriteXml(properties, u"picture_image");
    WriteUIntElement(properties, u"opacity", static_cast<uint32_t>(m_opacity));
    WriteTextElement(properties, u"filter", PString(FilterToText(m_filter)));
}

void YmbraPicture::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_centerPoint = ReadPointElement(reader, properties, u"center_point");
    m_size = ReadSizeElement(reader, properties, u"width_and_height");
    // Without a reader or a properties node, the pixels are freed, so the picture ends up empty.
    if (reader && properties) {
        m_image.ReadXml(reader, properties, u"picture_image");
    } else {
        m_image.Free();
    }
    m_opacity = ReadIntElement(reader, properties, u"opacity");
    m_filter = FilterFromText(ReadTextElement(reader, properties, u"filter"));
}

const char16_t* YmbraPicture::FilterToText(int32_t filter) {
    // Out-of-range values are written as "good", so the index into kFilterTexts never leaves the
    // table.
    if (filter < YMBRA_PICTURE_FILTER_FAST || filter > YMBRA_PICTURE_FILTER_BILINEAR) {
        filter = YMBRA_PICTURE_FILTER_GOOD;
    }
    return kFilterTexts[filter];
}

int32_t YmbraPicture::FilterFromText(const PString& text) {
    for (int32_t i = 0; i < int32_t(sizeof(kFilterTexts) / sizeof(kFilterTexts[0])); i++) {
        // The position found is the filter value itself; the comparison is case-sensitive.
        if (text == kFilterTexts[i]) return i;
    }
    return YMBRA_PICTURE_FILTER_GOOD;
}

void YmbraPicture::SetCenterPoint(const PGPoint& center) {
    m_centerPoint = center;
    SetDirty(true);
}

void YmbraPicture::SetSize(const PGSize& size) {
    m_size = size;
    SetDirty(true);
}

void YmbraPicture::SetImage(const PGImage& image) {
    m_image = image;
    SetDirty(true);
}

void YmbraPicture::SetOpacity(int32_t opacity) {
    m_opacity = opacity;
    SetDirty(true);
}

void YmbraPicture::SetFilter(int32_t filter) {
    m_filter = filter;
    SetDirty(true);
}
