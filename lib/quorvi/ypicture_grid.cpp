#include "quorvi/ypicture.h"

#include "quorvi/ymbraproperties.h"

namespace {

// Choice texts (before translation) in the order the entry offers them; each one's value is its
// position (the sampling filters of Cairo).
const char16_t* const kFilters[] = {u"Fast", u"Good", u"Best", u"Nearest", u"Bilinear"};
const int32_t kFilterValues[] = {YMBRA_PICTURE_FILTER_FAST, YMBRA_PICTURE_FILTER_GOOD, YMBRA_PICTURE_FILTER_BEST,
                                 YMBRA_PICTURE_FILTER_NEAREST, YMBRA_PICTURE_FILTER_BILINEAR};

const wxPGChoices& FilterChoices() {
    static const wxPGChoices choices = YGridChoices(kFilters, 5);
    return choices;
}

}  // namespace

// The picture's own pen and brush are not shown.
void YmbraPicture::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Picture");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Center Point"), "Picture_CenterPoint", m_centerPoint));
    YGridAppend(grid, new PGSizeProperty(YGridLabel(u"Size"), "Picture_Size", m_size));
    YGridAppend(grid, new wxImageProperty(YGridLabel(u"Picture"), "Picture_Picture", m_image.ToWxImage()));
    YGridAppend(grid, new YmbraIntProperty(YGridLabel(u"Opacity"), "Picture_Opacity", m_opacity));
    const bool known = m_filter >= YMBRA_PICTURE_FILTER_FAST && m_filter <= YMBRA_PICTURE_FILTER_BILINEAR;
    YGridAppendEnum(grid, "Picture_Filter", u"Filter", FilterChoices(), kFilters[known ? m_filter : 1]);
}

void YmbraPicture::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_centerPoint = YGridPoint(grid, "Picture_CenterPoint", m_centerPoint);
    m_size = YGridSize(grid, "Picture_Size", m_size);
    // An entry without a valid image (none was ever loaded) leaves the pixels as they are.
    m_image.FromWxImage(YGridImage(grid, "Picture_Picture"));
    m_opacity = static_cast<int32_t>(YGridLong(grid, "Picture_Opacity", m_opacity));
    m_filter = YGridEnumValue(grid, "Picture_Filter", kFilters, kFilterValues, 5, YMBRA_PICTURE_FILTER_GOOD, m_filter);
}
