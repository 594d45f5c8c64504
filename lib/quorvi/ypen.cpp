/*
 * Strokes an outline with Cairo and stores the pen's settings in a dashboard file. Stroke refuses
 * widths and dash patterns Cairo could not take, and gets its dash array from BuildDashes. It sets
 * cap, join and colour inside a save/restore pair, and with uniform width it strokes in device
 * space, so the line is equally thick whatever the matrix. Scale follows object transforms, and
 * the XML methods store each field by name, with cap and join as text.
 */
#include "quorvi/ypen.h"

#include <cmath>
#include <vector>

#include "base/xmlwrite.h"
#include "pgraphics/pgpath.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"

// BuildDashes drops the single 0/0 pair, so a new pen draws a solid line.
YmbraPen::YmbraPen()
    : m_width(0.5),
      m_uniformWidth(true),
      m_color(0, 0, 0, 255),
      m_cap(YMBRA_PEN_CAP_BUTT),
      m_join(YMBRA_PEN_JOIN_MITER),
      m_style(YMBRA_PEN_STYLE_SOLID) {
    m_dashSizes.Add(0.0);
    m_gapSizes.Add(0.0);
}

YmbraPen::YmbraPen(const YmbraPen& other)
    : m_width(other.m_width),
      m_uniformWidth(other.m_uniformWidth),
      m_dashSizes(other.m_dashSizes),
      m_gapSizes(other.m_gapSizes),
      m_color(other.m_color),
      m_cap(other.m_cap),
      m_join(other.m_join),
      m_style(other.m_style) {}

YmbraPen& YmbraPen::operator=(const YmbraPen& other) {
    if (this == &other) return *this;
    m_width = other.m_width;
    m_uniformWidth = other.m_uniformWidth;
    m_dashSizes = other.m_dashSizes;
    m_gapSizes = other.m_gapSizes;
    m_color = other.m_color;
    m_cap = other.m_cap;
    m_join = other.m_join;
    m_style = other.m_style;
    return *this;
}

YmbraPen::~YmbraPen() = default;

void YmbraPen::SetDashes(const PArrayFloat64& dashSizes, const PArrayFloat64& gapSizes) {
    m_dashSizes = dashSizes;
    m_gapSizes = gapSizes;
}

// Pairs the two lists by index, treating a missing entry in the shorter list as zero, so a dash
// without a matching gap is dropped. For example, dashes {2, 0, 3} and gaps {1, 1} give n = 3:
// pair 0 keeps (2, 1), pair 1 has a zero dash and pair 2 has no gap, so the result is {2, 1}.
PArrayFloat64 YmbraPen::BuildDashes(cairo_t* cr, bool* usable) const {
    PArrayFloat64 dashes;
    const uint32_t dashCount = m_dashSizes.GetCount();
    const uint32_t gapCount = m_gapSizes.GetCount();
    const uint32_t n = dashCount > gapCount ? dashCount : gapCount;
    bool negative = false;
    for (uint32_t i = 0; i < n; i++) {
        double dash = 0.0;
        double gap = 0.0;
        // With uniform width, Stroke strokes under the identity matrix, so lengths are converted
        // here through the context's current matrix; otherwise they stay in user units for Cairo
        // to scale.
        if (i < dashCount) dash = m_uniformWidth ? PGUserToDeviceLength(cr, m_dashSizes[i]) : m_dashSizes[i];
        if (i < gapCount) gap = m_uniformWidth ? PGUserToDeviceLength(cr, m_gapSizes[i]) : m_gapSizes[i];
        // A zero (or NaN) on either side drops the pair.
        if (!(dash != 0.0) || !(gap != 0.0) || std::isnan(dash) || std::isnan(gap)) continue;
        // Checked only on pairs that are kept, so a negative length paired with a zero never makes
        // the pattern unusable.
        if (dash < 0.0 || gap < 0.0) negative = true;
        dashes.Add(dash);
        dashes.Add(gap);
    }
    // Cairo refuses negative lengths by putting the whole context into an error state, after which
    // nothing else on it would draw: such a pattern is not handed to it.
    if (negative) dashes.RemoveAll();
    if (usable) *usable = !negative;
    return dashes;
}

void YmbraPen::Stroke(YmbraRenderInfo* info) {
    if (!info) return;
    cairo_t* cr = info->GetContext();
    if (!cr) return;
    if (m_style == YMBRA_PEN_STYLE_TRANSPARENT) return;
    // The width is compared in device pixels, so a modest width under a huge zoom is refused too;
    // a NaN from the conversion also fails the <= test.
    if (!std::isfinite(m_width) || !(std::fabs(PGUserToDeviceLength(cr, m_width)) <= YMBRA_PEN_MAX_DEVICE_WIDTH)) {
        // A width Cairo cannot work with strokes nothing; the path is consumed all the same.
        cairo_new_path(cr);
        return;
    }

    bool usable = true;
    const PArrayFloat64 dashes = BuildDashes(cr, &usable);
    if (!usable) {
        // A negative dash or gap length: this outline is not stroked, and the path is consumed as
        // a stroke would consume it.
        cairo_new_path(cr);
        return;
    }
    // Out-of-range caps and joins are drawn as butt and miter, as the grid and the file show them.
    const cairo_line_cap_t cap = m_cap == YMBRA_PEN_CAP_ROUND    ? CAIRO_LINE_CAP_ROUND
                                 : m_cap == YMBRA_PEN_CAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                                 : CAIRO_LINE_CAP_BUTT;
    const cairo_line_join_t join = m_join == YMBRA_PEN_JOIN_ROUND   ? CAIRO_LINE_JOIN_ROUND
                                   : m_join == YMBRA_PEN_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                                    : CAIRO_LINE_JOIN_MITER;
    // cairo_restore undoes every setting below, including the matrix reset, so the next object
    // starts from the context's own line settings.
    cairo_save(cr);
    cairo_set_line_width(cr, m_width);
    cairo_set_line_cap(cr, cap);
    cairo_set_line_join(cr, join);
    std::vector<double> values(dashes.GetCount());
    for (uint32_t i = 0; i < dashes.GetCount(); i++) values[i] = dashes[i];
    cairo_set_dash(cr, values.data(), static_cast<int>(values.size()), 0.0);
    m_color.SetSource(cr);
    if (m_uniformWidth) {
        // The path is already in device space: stroke it there, equally thick in every direction.
        const double deviceWidth = PGUserToDeviceLength(cr, m_width);
        // Cairo reads the dash array set above at stroke time, under this identity matrix, which
        // is why BuildDashes converted it to device units.
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, std::isfinite(deviceWidth) ? deviceWidth : 0.0);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    cairo_restore(cr);
}

void YmbraPen::Scale(const cairo_matrix_t* /*matrix*/, double sx, double sy) {
    // The average of both factors gives one number for width and dashes: sx = 2 and sy = 1 give
    // 1.5, which turns a width of 0.5 into 0.75.
    const double factor = (sx + sy) * 0.5;
    m_width *= factor;
    for (uint32_t i = 0; i < m_dashSizes.GetCount(); i++) m_dashSizes.Item(i) *= factor;
    for (uint32_t i = 0; i < m_gapSizes.GetCount(); i++) m_gapSizes.Item(i) *= factor;
}

// ---- Dashboard file ----

namespace {
const char16_t* CapText(int32_t cap) {
    return cap == YMBRA_PEN_CAP_ROUND ? u"round" : cap == YMBRA_PEN_CAP_SQUARE ? u"square" : u"butt";
}
const char16_t* JoinText(int32_t join) {
    return join == YMBRA_PEN_JOIN_ROUND ? u"round" : join == YMBRA_PEN_JOIN_BEVEL ? u"bevel" : u"miter";
}
}  // namespace

void YmbraPen::WriteXml(TiXmlNode* parent, const char16_t* name) const {
    if (!parent) return;
    TiXmlElement* element = XmlNewElement(name);
    if (!element) return;
    // A fully transparent colour would draw nothing either, so it is stored like the Transparent
    // style, and its other settings are not kept.
    if (m_style == YMBRA_PEN_STYLE_TRANSPARENT || m_color.alpha == 0) {
        XmlSetChildUInt(element, u"style", YMBRA_PEN_STYLE_TRANSPARENT);
    } else {
        XmlSetChildDouble(element, u"width", m_width);
        XmlSetChildBool(element, u"uniform_width", m_uniformWidth);
        WriteFloat64ListElement(element, u"dash_sizes", m_dashSizes);
        WriteFloat64ListElement(element, u"gap_sizes", m_gapSizes);
        WriteColorElement(element, u"color", m_color);
        // The alpha byte is stored apart from the colour; ReadXml sets it after reading the
        // colour, replacing whatever alpha that gives.
        XmlSetChildUInt(element, u"opacity", m_color.alpha);
        XmlSetChildText(element, u"cap", CapText(m_cap));
        XmlSetChildText(element, u"join", JoinText(m_join));
        XmlSetChildUInt(element, u"style", static_cast<uint32_t>(m_style));
    }
    XmlLinkChild(parent, element);
}

void YmbraPen::ReadXml(PXml* reader, PXmlNode parent, const char16_t* name) {
    if (!reader) return;
    PXmlNode element = parent ? reader->FindChildElement(parent, name) : nullptr;
    // A missing element reads like one whose children are all missing.
    m_style = ReadIntElement(reader, element, u"style");
    // A Transparent pen read from the file keeps the width, dashes, colour, cap and join it had
    // before.
    if (m_style == YMBRA_PEN_STYLE_TRANSPARENT) return;
    m_width = ReadDoubleElement(reader, element, u"width");
    m_uniformWidth = ReadBoolElement(reader, element, u"uniform_width");
    m_dashSizes = ReadFloat64ListElement(reader, element, u"dash_sizes");
    m_gapSizes = ReadFloat64ListElement(reader, element, u"gap_sizes");
    m_color = ReadColorElement(reader, element, u"color");
    m_color.alpha = static_cast<uint8_t>(ReadIntElement(reader, element, u"opacity"));
    const PString cap = ReadTextElement(reader, element, u"cap");
    // Any text other than what CapText and JoinText write, including none, falls back to butt caps
    // and miter joins.
    m_cap = cap == u"round" ? YMBRA_PEN_CAP_ROUND : cap == u"square" ? YMBRA_PEN_CAP_SQUARE : YMBRA_PEN_CAP_BUTT;
    const PString join = ReadTextElement(reader, element, u"join");
    m_join = join == u"round" ? YMBRA_PEN_JOIN_ROUND : join == u"bevel" ? YMBRA_PEN_JOIN_BEVEL : YMBRA_PEN_JOIN_MITER;
}
