// PGImage and the toolkit's image: only the toolkit-linked code (qv_pgraphics_wx) carries these.
#include <wx/image.h>

#include "pgraphics/pgimage.h"

// An image that is not valid leaves this one's pixels as they were; otherwise SetFromRgbAlpha
// replaces them in layout 1.
void PGImage::FromWxImage(const wxImage& image) {
    if (!image.IsOk()) return;
    if (image.HasAlpha() || !image.HasMask()) {
        SetFromRgbAlpha(image.GetData(), image.HasAlpha() ? image.GetAlpha() : nullptr, image.GetWidth(),
                        image.GetHeight());
        return;
    }
    // A mask but no alpha: transparent where the mask colour is.
    wxImage copy = image.Copy();
    // The copy keeps the caller's image unchanged; InitAlpha turns the mask into an alpha plane,
    // so the check below falls back to opaque if none appears.
    copy.InitAlpha();
    SetFromRgbAlpha(copy.GetData(), copy.HasAlpha() ? copy.GetAlpha() : nullptr, copy.GetWidth(),
                    copy.GetHeight());
}

wxImage PGImage::ToWxImage() {
    if (m_width <= 0 || m_height <= 0 || !m_data) return wxImage();
    // The image itself stays in layout 1 after this call.
    if (!ConvertLayout(PGIMAGE_LAYOUT_ARGB)) return wxImage();
    wxImage image(m_width, m_height, false);
    if (!image.IsOk()) return wxImage();
    image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    if (!rgb || !alpha) return wxImage();
    const size_t count = size_t(m_width) * size_t(m_height);
    const uint8_t* p = m_data;
    // In layout 1 byte 0 is alpha and bytes 1 to 3 are R, G, B; the toolkit keeps them in separate
    // planes.
    for (size_t i = 0; i < count; ++i, p += 4, rgb += 3) {
        alpha[i] = p[0];
        rgb[0] = p[1];
        rgb[1] = p[2];
        rgb[2] = p[3];
    }
    return image;
}
