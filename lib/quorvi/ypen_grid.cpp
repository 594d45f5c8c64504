/*
 * Shows a pen's settings as property grid entries and reads them back after an edit. Caps, joins
 * and styles appear as choices whose texts come from fixed tables. When reading, the chosen text
 * is mapped back through a value table kept in the same order. Colour and opacity are separate
 * entries for one PGColor.
 */
#include "quorvi/ypen.h"

#include "quorvi/ymbraproperties.h"

namespace {

// Choice texts (before translation) in the order the entries offer them.
const char16_t* const kCaps[] = {u"Round", u"Square", u"Butt"};
const char16_t* const kJoins[] = {u"Miter", u"Round", u"Bevel"};
const char16_t* const kStyles[] = {u"Solid", u"Transparent"};

// Built once, on first use, and shared by every pen's grid.
const wxPGChoices& CapChoices() {
    static const wxPGChoices choices = YGridChoices(kCaps, 3);
    return choices;
}
const wxPGChoices& JoinChoices() {
    static const wxPGChoices choices = YGridChoices(kJoins, 3);
    return choices;
}
const wxPGChoices& StyleChoices() {
    static const wxPGChoices choices = YGridChoices(kStyles, 2);
    return choices;
}

}  // namespace

void YmbraPen::AddProperties(wxPropertyGrid* grid) {
    YGridAppendCategory(grid, u"Pen");
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Width"), "Pen_Width", m_width));
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Uniform Width"), "Pen_UniformWidth", m_uniformWidth));
    YGridAppend(grid, new PArrayFloat64Property(YGridLabel(u"Dash Sizes"), "Pen_DashSize", m_dashSizes));
    YGridAppend(grid, new PArrayFloat64Property(YGridLabel(u"Gap Sizes"), "Pen_GapSizes", m_gapSizes));
    YGridAppend(grid, new QuorviColourProperty(YGridLabel(u"Color"), "Pen_Color", YGridOpaque(m_color)));
    YGridAppend(grid, new YmbraIntProperty(YGridLabel(u"Opacity"), "Pen_Opacity", m_color.alpha));
    // A cap or join outside the known values is shown as Butt or Miter, which matches how Stroke
    // draws it.
    const char16_t* cap = m_cap == YMBRA_PEN_CAP_ROUND ? u"Round" : m_cap == YMBRA_PEN_CAP_SQUARE ? u"Square" : u"Butt";
    YGridAppendEnum(grid, "Pen_Cap", u"Cap", CapChoices(), cap);
    const char16_t* join = m_join == YMBRA_PEN_JOIN_ROUND ? u"Round" : m_join == YMBRA_PEN_JOIN_BEVEL ? u"Bevel" : u"Miter";
    YGridAppendEnum(grid, "Pen_Join", u"Join", JoinChoices(), join);
    // Any style other than Transparent is offered as Solid.
    YGridAppendEnum(grid, "Pen_Style", u"Style", StyleChoices(),
                    m_style == YMBRA_PEN_STYLE_TRANSPARENT ? u"Transparent" : u"Solid");
}

void YmbraPen::OnPropertiesChanged(wxPropertyGrid* grid) {
    m_width = YGridDouble(grid, "Pen_Width", m_width);
    m_uniformWidth = YGridBool(grid, "Pen_UniformWidth", m_uniformWidth);
    YGridFloatList(grid, "Pen_DashSize", m_dashSizes);
    YGridFloatList(grid, "Pen_GapSizes", m_gapSizes);
    // The colour is read first, and its alpha is then taken from the Opacity entry, because the
    // Color entry shows the colour opaque.
    m_color = YGridColor(grid, "Pen_Color", m_color);
    m_color.alpha = static_cast<uint8_t>(YGridLong(grid, "Pen_Opacity", m_color.alpha));
    // Each value table lines up with its text table by position: caps[0] belongs to kCaps[0],
    // Round. Reordering one table without the other would store the wrong value.
    static const int32_t caps[] = {YMBRA_PEN_CAP_ROUND, YMBRA_PEN_CAP_SQUARE, YMBRA_PEN_CAP_BUTT};
    m_cap = YGridEnumValue(grid, "Pen_Cap", kCaps, caps, 3, YMBRA_PEN_CAP_BUTT, m_cap);
    static const int32_t joins[] = {YMBRA_PEN_JOIN_MITER, YMBRA_PEN_JOIN_ROUND, YMBRA_PEN_JOIN_BEVEL};
    m_join = YGridEnumValue(grid, "Pen_Join", kJoins, joins, 3, YMBRA_PEN_JOIN_MITER, m_join);
    static const int32_t styles[] = {YMBRA_PEN_STYLE_SOLID, YMBRA_PEN_STYLE_TRANSPARENT};
    m_style = YGridEnumValue(grid, "Pen_Style", kStyles, styles, 2, YMBRA_PEN_STYLE_SOLID, m_style);
}
