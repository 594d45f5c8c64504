/*
 * Shows a brush's settings in the property grid and reads them back. AddProperties appends one
 * named entry for each setting under a Brush category, covering every style at once.
 * OnPropertiesChanged looks up the same entry names and overwrites each field, giving each lookup
 * the field's current value. Style entries are shown as text choices, and the parallel tables here
 * turn the chosen text back into a style number.
 */
#include "quorvi/ybrush.h"

#include "quorvi/yhatch.h"
#include "quorvi/ymbraproperties.h"

namespace {

// Choice texts (before translation) in the order the entries offer them.
const char16_t* const kStyles[] = {u"Solid", u"Transparent", u"Gradient", u"Hatch", u"Image Pattern"};
// kStyleValues runs parallel to kStyles, so both must keep the same order and the length 5 that
// the callers pass; Solid is offered first although its number is 2.
const int32_t kStyleValues[] = {YMBRA_BRUSH_SOLID, YMBRA_BRUSH_TRANSPARENT, YMBRA_BRUSH_GRADIENT, YMBRA_BRUSH_HATCH,
                                YMBRA_BRUSH_IMAGE_PATTERN};
const char16_t* const kGradientStyles[] = {u"Radial", u"Linear"};

const wxPGChoices& StyleChoices() {
    // The function-local static builds each choice list once, on first use, and every later call
    // returns that same list.
    static const wxPGChoices choices = YGridChoices(kStyles, 5);
    return choices;
}
const wxPGChoices& GradientStyleChoices() {
    static const wxPGChoices choices = YGridChoices(kGradientStyles, 2);
    return choices;
}

// The hatch style names in number order.
const char16_t* const* HatchNames() {
    // The names are filled from GetHatchStyleName on the first call only; later calls return the
    // same array.
    static const char16_t* names[YMBRA_HATCH_STYLE_COUNT];
    static bool filled = false;
    if (!filled) {
        for (int32_t i = 0; i < YMBRA_HATCH_STYLE_COUNT; ++i) names[i] = GetHatchStyleName(i);
        filled = true;
    }
    return names;
}
const int32_t* HatchNumbers() {
    static int32_t numbers[YMBRA_HATCH_STYLE_COUNT];
    // Entry i is simply i, so a hatch name maps back to its index; the array is refilled with the
    // same values on every call.
    for (int32_t i = 0; i < YMBRA_HATCH_STYLE_COUNT; ++i) numbers[i] = i;
    return numbers;
}
const wxPGChoices& HatchChoices() {
    static const wxPGChoices choices = YGridChoices(HatchNames(), YMBRA_HATCH_STYLE_COUNT);
    return choices;
}

// A style number with no entry, such as 0 or 9, is shown as Solid, which matches how Apply draws
// unknown styles.
const char16_t* StyleText(int32_t style) {
    for (int i = 0; i < 5; ++i)
        if (kStyleValues[i] == style) return kStyles[i];
    return u"Solid";
}

}  // namespace

void YmbraBrush::AddProperties(wxPropertyGrid* grid) {
    YGridAppendCategory(grid, u"Brush");
    YGridAppend(grid, new QuorviColourProperty(YGridLabel(u"Color"), "Brush_Color", YGridOpaque(m_color)));
    // The alpha byte gets its own Opacity entry, and OnPropertiesChanged writes it back over the
    // colour's alpha.
    YGridAppend(grid, new YmbraIntProperty(YGridLabel(u"Opacity"), "Brush_Opacity", m_color.alpha));
    YGridAppendEnum(grid, "Brush_Style", u"Style", StyleChoices(), StyleText(m_style));
    YGridAppendEnum(grid, "Brush_GradientStyle", u"Gradient Style", GradientStyleChoices(),
                    m_gradientStyle == YMBRA_GRADIENT_LINEAR ? u"Linear" : u"Radial");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Gradient Point 1"), "Brush_GradientPoint1", m_gradientPoint1));
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Gradient Point 2"), "Brush_GradientPoint2", m_gradientPoint2));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Gradient Radius 1"), "Brush_GradientRadius1", m_gradientRadius1));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Gradient Radius 2"), "Brush_GradientRadius2", m_gradientRadius2));
    YGridAppend(grid, new YmbraColorStopArrayProperty(YGridLabel(u"Gradient Color Stops"), "Brush_GradientColorStops",
                                                      m_colorStops));
    const char16_t* hatch = GetHatchStyleName(m_hatchStyle);
    YGridAppendEnum(grid, "Brush_HatchStyle", u"Hatch Style", HatchChoices(),
                    hatch ? hatch : GetHatchStyleName(YMBRA_HATCH_DIAGONAL_CROSS));
    YGridAppend(grid, new QuorviColourProperty(YGridLabel(u"Hatch Color"), "Brush_HatchColor", YGridOpaque(m_hatchColor)));
    YGridAppend(grid, new YmbraIntProperty(YGridLabel(u"Hatch Opacity"), "Brush_HatchOpacity", m_hatchColor.alpha));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Hatch Scale"), "Brush_HatchScale", m_hatchScale));
    YGridAppend(grid, new wxImageProperty(YGridLabel(u"Image Pattern"), "Brush_ImagePattern", m_image.ToWxImage()));
    YGridAppend(grid, new YmbraIntProperty(YGridLabel(u"Image Opacity"), "Brush_ImageOpacity", m_imageOpacity));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Image Scale"), "Brush_ImageScale", m_imageScale));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Image Rotation"), "Brush_ImageRotation", m_imageRotation));
}

void YmbraBrush::OnPropertiesChanged(wxPropertyGrid* grid) {
    m_color = YGridColor(grid, "Brush_Color", m_color);
    // The colour is read before its alpha, so the Opacity entry decides the alpha; the cast keeps
    // only the low byte of the grid's number.
    m_color.alpha = static_cast<uint8_t>(YGridLong(grid, "Brush_Opacity", m_color.alpha));
    // The chosen text goes back to a number through the same parallel tables the choice list was
    // built from.
    m_style = YGridEnumValue(grid, "Brush_Style", kStyles, kStyleValues, 5, YMBRA_BRUSH_SOLID, m_style);
    static const int32_t gradientStyles[] = {YMBRA_GRADIENT_RADIAL, YMBRA_GRADIENT_LINEAR};
    m_gradientStyle = YGridEnumValue(grid, "Brush_GradientStyle", kGradientStyles, gradientStyles, 2,
                                     YMBRA_GRADIENT_RADIAL, m_gradientStyle);
    m_gradientPoint1 = YGridPoint(grid, "Brush_GradientPoint1", m_gradientPoint1);
    m_gradientPoint2 = YGridPoint(grid, "Brush_GradientPoint2", m_gradientPoint2);
    m_gradientRadius1 = YGridDouble(grid, "Brush_GradientRadius1", m_gradientRadius1);
    m_gradientRadius2 = YGridDouble(grid, "Brush_GradientRadius2", m_gradientRadius2);
    YGridColorStops(grid, "Brush_GradientColorStops", m_colorStops);
    // HatchNames and HatchNumbers give the same index order that HatchChoices was built with, so
    // each name maps back to its own style number.
    m_hatchStyle = YGridEnumValue(grid, "Brush_HatchStyle", HatchNames(), HatchNumbers(), YMBRA_HATCH_STYLE_COUNT,
                                  YMBRA_HATCH_DIAGONAL_CROSS, m_hatchStyle);
    m_hatchColor = YGridColor(grid, "Brush_HatchColor", m_hatchColor);
    m_hatchColor.alpha = static_cast<uint8_t>(YGridLong(grid, "Brush_HatchOpacity", m_hatchColor.alpha));
    m_hatchScale = YGridDouble(grid, "Brush_HatchScale", m_hatchScale);
    // The image is replaced from the grid on every change, whatever the current style.
    m_image.FromWxImage(YGridImage(grid, "Brush_ImagePattern"));
    m_imageOpacity = static_cast<int32_t>(YGridLong(grid, "Brush_ImageOpacity", m_imageOpacity));
    m_imageScale = YGridDouble(grid, "Brush_ImageScale", m_imageScale);
    m_imageRotation = YGridDouble(grid, "Brush_ImageRotation", m_imageRotation);
}
