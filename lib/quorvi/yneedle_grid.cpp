/*
 * Builds the needle's property grid entries and reads them back. AddProperties lists the base
 * object's entries, then the needle's own under three categories, then the data value's.
 * OnPropertiesChanged reads the same entry names in the same order, passing each field's current
 * value as the fallback. An entry name changed in one method must therefore change in the other.
 */
#include "quorvi/yneedle.h"

#include "quorvi/ymbraproperties.h"

namespace {

// Choice texts (before translation) in the order the entries offer them.
const char16_t* const kTypes[] = {u"Circular", u"Linear"};
// The choice texts also serve as the lookup table in OnPropertiesChanged, where each is paired by
// position with a constant, so reordering one array means reordering its partner.
const char16_t* const kLinearTypes[] = {u"Offset", u"Clip"};

// Built once on first call as a function-local static and then shared by every needle's grid.
const wxPGChoices& TypeChoices() {
    static const wxPGChoices choices = YGridChoices(kTypes, 2);
    return choices;
}
const wxPGChoices& LinearTypeChoices() {
    static const wxPGChoices choices = YGridChoices(kLinearTypes, 2);
    return choices;
}

}  // namespace

// Every entry is shown whatever the needle type.
void YmbraNeedle::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Needle");
    // Any stored type other than linear is shown as Circular, matching how such a value renders;
    // the Clip entry below does the same with Offset.
    YGridAppendEnum(grid, "Needle_Type", u"Type", TypeChoices(),
                    m_needleType == YMBRA_NEEDLE_LINEAR ? u"Linear" : u"Circular");
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Range Start"), "Needle_RangeStart", m_rangeStart));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Range End"), "Needle_RangeEnd", m_rangeEnd));
    YGridAppendCategory(grid, u"Circular Needle");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Center Point"), "Needle_CircularCenterPoint", m_centerPoint));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Sweep"), "Needle_CircularSweep", m_sweep));
    YGridAppendCategory(grid, u"Linear Needle");
    YGridAppendEnum(grid, "Needle_LinearType", u"Type", LinearTypeChoices(),
                    m_linearType == YMBRA_NEEDLE_LINEAR_CLIP ? u"Clip" : u"Offset");
    YGridAppend(grid,
                new PGPointProperty(YGridLabel(u"Start Point"), "Needle_LinearStartPoint", m_linearStartPoint));
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"End Point"), "Needle_LinearEndPoint", m_linearEndPoint));
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Clip Point"), "Needle_LinearClipPoint", m_linearClipPoint));
    m_value.AddProperties(grid);
}

void YmbraNeedle::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    // Read in parallel with kTypes, so Circular maps to 0 and Linear to 1.
    static const int32_t types[] = {YMBRA_NEEDLE_CIRCULAR, YMBRA_NEEDLE_LINEAR};
    m_needleType = YGridEnumValue(grid, "Needle_Type", kTypes, types, 2, YMBRA_NEEDLE_CIRCULAR, m_needleType);
    m_rangeStart = YGridDouble(grid, "Needle_RangeStart", m_rangeStart);
    m_rangeEnd = YGridDouble(grid, "Needle_RangeEnd", m_rangeEnd);
    m_centerPoint = YGridPoint(grid, "Needle_CircularCenterPoint", m_centerPoint);
    m_sweep = YGridDouble(grid, "Needle_CircularSweep", m_sweep);
    static const int32_t linearTypes[] = {YMBRA_NEEDLE_LINEAR_OFFSET, YMBRA_NEEDLE_LINEAR_CLIP};
    m_linearType = YGridEnumValue(grid, "Needle_LinearType", kLinearTypes, linearTypes, 2, YMBRA_NEEDLE_LINEAR_OFFSET,
                                  m_linearType);
    m_linearStartPoint = YGridPoint(grid, "Needle_LinearStartPoint", m_linearStartPoint);
    m_linearEndPoint = YGridPoint(grid, "Needle_LinearEndPoint", m_linearEndPoint);
    m_linearClipPoint = YGridPoint(grid, "Needle_LinearClipPoint", m_linearClipPoint);
    // The overload without an index, since a needle holds a single data value.
    m_value.OnPropertiesChanged(grid);
}
