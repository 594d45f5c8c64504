/*
 * Builds the property-grid entries for tick marks and copies edited values back into the object.
 * AddProperties appends the base entries first, then a general "Tick Marks" category, then the
 * circular and the straight categories, each keyed by a "TickMarks_" name. OnPropertiesChanged
 * reads the same names back in the same order, so a renamed key must change in both methods. The
 * enum entries come from the text tables below, and each text table's order must match the value
 * table it is read back through.
 */
#include "quorvi/ytickmarks.h"

#include "quorvi/ymbraproperties.h"

namespace {

// Choice texts (before translation) in the order the entries offer them.
const char16_t* const kTypes[] = {u"Circular", u"Straight"};
const char16_t* const kCircularDirections[] = {u"Inside", u"Outside"};
const char16_t* const kStraightDirections[] = {u"First Side", u"Second Side"};
// Both direction entries read back through one table, with one fall-back.
const char16_t* const kDirections[] = {u"Inside", u"Outside", u"First Side", u"Second Side"};
// Position i here pairs with position i of kDirections, so "Outside" gives YMBRA_TICKS_OUTSIDE and
// "Second Side" gives YMBRA_TICKS_SECOND_SIDE; inserting a text without its value shifts every
// later pair.
const int32_t kDirectionValues[] = {YMBRA_TICKS_INSIDE, YMBRA_TICKS_OUTSIDE, YMBRA_TICKS_FIRST_SIDE,
                                    YMBRA_TICKS_SECOND_SIDE};

// Built on the first call and kept for the rest of the program, so every grid shares one choice
// list; the count 2 must equal the size of the text table.
const wxPGChoices& TypeChoices() {
    static const wxPGChoices choices = YGridChoices(kTypes, 2);
    return choices;
}
const wxPGChoices& CircularDirectionChoices() {
    static const wxPGChoices choices = YGridChoices(kCircularDirections, 2);
    return choices;
}
const wxPGChoices& StraightDirectionChoices() {
    static const wxPGChoices choices = YGridChoices(kStraightDirections, 2);
    return choices;
}

}  // namespace

// Both layouts' entries are shown whatever the type; the tick marks' own pen and brush are not.
void YmbraTickMarks::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Tick Marks");
    // Any m_type other than YMBRA_TICKS_STRAIGHT is shown as "Circular", so an unexpected value
    // still selects a valid choice.
    YGridAppendEnum(grid, "TickMarks_Type", u"Type", TypeChoices(),
                    m_type == YMBRA_TICKS_STRAIGHT ? u"Straight" : u"Circular");
    YGridAppend(grid, new YmbraIntProperty(YGridLabel(u"Tick Count"), "TickMarks_TickCount", m_tickCount));
    // The skip list is edited as an array of unsigned 32-bit values.
    YGridAppend(grid, new PArrayUint32Property(YGridLabel(u"Skip Tick List"), "TickMarks_SkipTickList", m_skipTickList));
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Show Tick Labels"), "TickMarks_ShowTickLabels", m_showTickLabels));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Label Start Range"), "TickMarks_LabelStartRange",
                                          m_labelStartRange));
    YGridAppend(grid,
                new wxFloatProperty(YGridLabel(u"Label End Range"), "TickMarks_LabelEndRange", m_labelEndRange));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Label Start Rotation"), "TickMarks_LabelStartRotation",
                                          m_labelStartRotation));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Label End Rotation"), "TickMarks_LabelEndRotation",
                                          m_labelEndRotation));

    YGridAppendCategory(grid, u"Circular Ticks");
    // Only YMBRA_TICKS_OUTSIDE shows as "Outside"; YMBRA_TICKS_INSIDE and every other value, the
    // straight-side ones included, show as "Inside".
    YGridAppendEnum(grid, "TickMarks_Circular_Direction", u"Direction", CircularDirectionChoices(),
                    m_circularDirection == YMBRA_TICKS_OUTSIDE ? u"Outside" : u"Inside");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Center Point"), "TickMarks_Circular_CenterPoint",
                                          m_circularCenterPoint));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Horizontal Radius"), "TickMarks_Circular_HorizontalRadius",
                                          m_circularHorizontalRadius));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Vertical Radius"), "TickMarks_Circular_VerticalRadius",
                                          m_circularVerticalRadius));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Angle"), "TickMarks_Circular_Angle", m_circularAngle));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Sweep"), "TickMarks_Circular_Sweep", m_circularSweep));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Length"), "TickMarks_Circular_Length", m_circularLength));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Label Position"), "TickMarks_Circular_LabelPosition",
                                          m_circularLabelPosition));

    YGridAppendCategory(grid, u"Straight Ticks");
    // Only YMBRA_TICKS_SECOND_SIDE shows as "Second Side"; every other value shows as "First
    // Side".
    YGridAppendEnum(grid, "TickMarks_Straight_Direction", u"Direction", StraightDirectionChoices(),
                    m_straightDirection == YMBRA_TICKS_SECOND_SIDE ? u"Second Side" : u"First Side");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Start Point"), "TickMarks_Straight_StartPoint",
                                          m_straightStartPoint));
    YGridAppend(grid,
                new PGPointProperty(YGridLabel(u"End Point"), "TickMarks_Straight_EndPoint", m_straightEndPoint));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Length"), "TickMarks_Straight_Length", m_straightLength));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Label Position"), "TickMarks_Straight_LabelPosition",
                                          m_straightLabelPosition));
}

void YmbraTickMarks::OnPropertiesChanged(wxPropertyGrid* grid) {
    // The base class reads its own entries first, matching the order in AddProperties.
    YmbraObject::OnPropertiesChanged(grid);
    // Paired by position with kTypes, so "Circular" maps to YMBRA_TICKS_CIRCULAR and "Straight" to
    // YMBRA_TICKS_STRAIGHT.
    static const int32_t types[] = {YMBRA_TICKS_CIRCULAR, YMBRA_TICKS_STRAIGHT};
    // The current m_type is passed along with YMBRA_TICKS_CIRCULAR as the fall-back value.
    m_type = YGridEnumValue(grid, "TickMarks_Type", kTypes, types, 2, YMBRA_TICKS_CIRCULAR, m_type);
    // The grid's long value is narrowed to the 32-bit field.
    m_tickCount = static_cast<int32_t>(YGridLong(grid, "TickMarks_TickCount", m_tickCount));
    // Unlike the other entries, the list is not assigned from a return value; it is passed as the
    // argument itself.
    YGridUintList(grid, "TickMarks_SkipTickList", m_skipTickList);
    m_showTickLabels = YGridBool(grid, "TickMarks_ShowTickLabels", m_showTickLabels);
    m_labelStartRange = YGridDouble(grid, "TickMarks_LabelStartRange", m_labelStartRange);
    m_labelEndRange = YGridDouble(grid, "TickMarks_LabelEndRange", m_labelEndRange);
    m_labelStartRotation = YGridDouble(grid, "TickMarks_LabelStartRotation", m_labelStartRotation);
    m_labelEndRotation = YGridDouble(grid, "TickMarks_LabelEndRotation", m_labelEndRotation);

    // The count 4 lets this entry resolve through the shared four-entry table rather than through
    // its own two-entry choice list.
    m_circularDirection = YGridEnumValue(grid, "TickMarks_Circular_Direction", kDirections, kDirectionValues, 4,
                                         YMBRA_TICKS_INSIDE, m_circularDirection);
    m_circularCenterPoint = YGridPoint(grid, "TickMarks_Circular_CenterPoint", m_circularCenterPoint);
    m_circularHorizontalRadius = YGridDouble(grid, "TickMarks_Circular_HorizontalRadius", m_circularHorizontalRadius);
    m_circularVerticalRadius = YGridDouble(grid, "TickMarks_Circular_VerticalRadius", m_circularVerticalRadius);
    m_circularAngle = YGridDouble(grid, "TickMarks_Circular_Angle", m_circularAngle);
    m_circularSweep = YGridDouble(grid, "TickMarks_Circular_Sweep", m_circularSweep);
    m_circularLength = YGridDouble(grid, "TickMarks_Circular_Length", m_circularLength);
    m_circularLabelPosition = YGridDouble(grid, "TickMarks_Circular_LabelPosition", m_circularLabelPosition);

    // Reads through the same four-entry table, so "First Side" and "Second Side" resolve to their
    // own values at positions 2 and 3.
    m_straightDirection = YGridEnumValue(grid, "TickMarks_Straight_Direction", kDirections, kDirectionValues, 4,
                                         YMBRA_TICKS_INSIDE, m_straightDirection);
    m_straightStartPoint = YGridPoint(grid, "TickMarks_Straight_StartPoint", m_straightStartPoint);
    m_straightEndPoint = YGridPoint(grid, "TickMarks_Straight_EndPoint", m_straightEndPoint);
    m_straightLength = YGridDouble(grid, "TickMarks_Straight_Length", m_straightLength);
    m_straightLabelPosition = YGridDouble(grid, "TickMarks_Straight_LabelPosition", m_straightLabelPosition);
}
