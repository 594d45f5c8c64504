#pragma once
// YmbraPicture: a raster image stretched into a rectangle of the dashboard (the aspect ratio is not
// kept), painted with an opacity and a Cairo sampling filter. The pixels belong to the object and
// are stored in the dashboard file with it. A picture without pixels draws a placeholder: a white
// rectangle with a red dashed outline. The object's own pen and brush are neither used nor stored.
//
// A rectangle of zero or non-finite size, an image that Cairo cannot take, or a squeeze of 32000
// or more image pixels into one device pixel paints nothing, and the context stays usable for what
// is drawn after it.
#include "pgraphics/pgimage.h"
#include "quorvi/yobject.h"

// Filter values: Cairo's filter enumeration, passed to it unchanged.
enum : int32_t {
    YMBRA_PICTURE_FILTER_FAST = 0,
    YMBRA_PICTURE_FILTER_GOOD = 1,
    YMBRA_PICTURE_FILTER_BEST = 2,
    YMBRA_PICTURE_FILTER_NEAREST = 3,
    YMBRA_PICTURE_FILTER_BILINEAR = 4,
};

class YmbraPicture : public YmbraObject {
public:
    // Centre (30, 30), size 20 x 20, no pixels, opacity 255, filter Good.
    YmbraPicture();
    YmbraPicture(const YmbraPicture& other);
    YmbraPicture& operator=(const YmbraPicture& other);
    ~YmbraPicture() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    void Render(YmbraRenderInfo* info) override;
    // The rectangle from its top-left corner clockwise, with or without pixels.
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The centre through the matrix, the width times sx, the height times sy.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "center_point", "width_and_height", "picture_image" (only with pixels), "opacity" and
    // "filter" ("fast", "good", "best", "nearest", "bilinear"; any other value as "good").
    void WriteXml(TiXmlElement* properties) const override;
    // A filter text other than the five (case-sensitive), or none, reads as Good.
    void ReadXml(PXml* reader, PXmlNode properties) override;

    PGPoint GetCenterPoint() const { return m_centerPoint; }
    PGSize GetSize() const { return m_size; }
    const PGImage& GetImage() const { return m_image; }
    PGImage& GetImage() { return m_image; }
    int32_t GetOpacity() const { return m_opacity; }
    int32_t GetFilter() const { return m_filter; }
    // Each setter marks the picture dirty.
    void SetCenterPoint(const PGPoint& center);
    void SetSize(const PGSize& size);
    void SetImage(const PGImage& image);
    void SetOpacity(int32_t opacity);
    void SetFilter(int32_t filter);

    // The file text of a filter value and back (anything unknown is Good).
    static const char16_t* FilterToText(int32_t filter);
    static int32_t FilterFromText(const PString& text);

private:
    PGPoint m_centerPoint;
    PGSize m_size;
    // Drawing and writing convert the pixels' layout in place, hence mutable.
    mutable PGImage m_image;
    int32_t m_opacity;
    int32_t m_filter;
};
