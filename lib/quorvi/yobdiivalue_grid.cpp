/*
 * Builds the property-grid entries of an OBD-II data value and reads them back. AddProperties
 * appends a category holding PID, value type, unit system and smoothing entries whose names all
 * carry the same index suffix. OnPropertiesChanged looks up those same names, so both must be
 * called with the same index; the overloads without one use 0, which gives unsuffixed names. The
 * choice lists are built once in function-local statics and shared by every grid.
 */
#include "quorvi/yobdiivalue.h"

#include <string>

#include "quorvi/ymbraproperties.h"

namespace {

// The names the PID entry offers; any other text may be typed. The "INTERNAL." names are answered by
// the host like every other name.
const char16_t* const kPidNames[] = {
    u"QUORVI.TIME.HOUR12",     u"QUORVI.TIME.HOUR24",    u"QUORVI.TIME.MIN",         u"QUORVI.TIME.SEC",
    u"QUORVI.TIME.MS",         u"QUORVI.TIME.AMPM",      u"QUORVI.TIME.CLOCK12",     u"QUORVI.TIME.CLOCK24",
    u"INTERNAL.IS_MONITORING", u"INTERNAL.IS_RECORDING", u"INTERNAL.IS_PLAYING",     u"INTERNAL.IS_STOPPED",
    u"INTERNAL.IS_CONNECTED",
};
// Follows the table (13 names now), so a name added above is counted with no further change.
constexpr int kPidCount = sizeof(kPidNames) / sizeof(kPidNames[0]);

// sizeof counts elements only because YMBRA_VALUE_TYPE_ORDER is a true array visible here, not a
// pointer.
constexpr int kValueTypeCount = sizeof(YMBRA_VALUE_TYPE_ORDER) / sizeof(YMBRA_VALUE_TYPE_ORDER[0]);

// The value-type labels in the grid's order.
const char16_t* const* ValueTypeLabels() {
    static const char16_t* labels[kValueTypeCount];
    // Filled on the first call. Position i holds the label of YMBRA_VALUE_TYPE_ORDER[i], the
    // pairing OnPropertiesChanged relies on when it turns a chosen label back into a type.
    static bool filled = false;
    if (!filled) {
        for (int i = 0; i < kValueTypeCount; ++i) labels[i] = YmbraObdiiValue::ValueTypeLabel(YMBRA_VALUE_TYPE_ORDER[i]);
        filled = true;
    }
    return labels;
}

// Same order as the units array in OnPropertiesChanged: Metric pairs with YMBRA_UNIT_METRIC and
// English with YMBRA_UNIT_ENGLISH.
const char16_t* const kUnitSystems[] = {u"Metric", u"English"};

const wxPGChoices& PidChoices() {
    static const wxPGChoices choices = YGridValueChoices(kPidNames, kPidCount);
    return choices;
}
const wxPGChoices& ValueTypeChoices() {
    static const wxPGChoices choices = YGridChoices(ValueTypeLabels(), kValueTypeCount);
    return choices;
}
const wxPGChoices& UnitSystemChoices() {
    static const wxPGChoices choices = YGridChoices(kUnitSystems, 2);
    return choices;
}

// An entry name with the index appended ("Obdii_Pid1"); without an index the name itself.
std::string Indexed(const char* name, uint32_t index) {
    // The result is a temporary. Callers pass its c_str() straight into a call, where the text
    // lives until that statement ends.
    std::string out(name);
    if (index != 0) out += std::to_string(index);
    return out;
}

}  // namespace

void YmbraObdiiValue::AddProperties(wxPropertyGrid* grid) { AddProperties(grid, 0); }
void YmbraObdiiValue::OnPropertiesChanged(wxPropertyGrid* grid) { OnPropertiesChanged(grid, 0); }

void YmbraObdiiValue::AddProperties(wxPropertyGrid* grid, uint32_t index) {
    wxString category = YGridLabel(u"OBD-II Value");
    // Index 2 gives the heading "OBD-II Value 2"; index 0 leaves it plain.
    if (index != 0) category += wxString::Format(wxS(" %u"), index);
    grid->Append(new wxPropertyCategory(category));
    YGridAppendEditEnum(grid, Indexed("Obdii_Pid", index).c_str(), u"PID", PidChoices(), m_name);
    // A value type without a label (ValueTypeLabel gives null) is shown as the text type's label
    // instead.
    const char16_t* type = ValueTypeLabel(m_valueType);
    YGridAppendEnum(grid, Indexed("Obdii_ValueType", index).c_str(), u"Value Type", ValueTypeChoices(),
                    type ? type : ValueTypeLabel(YMBRA_VALUE_NAME_TEXT));
    YGridAppendEnum(grid, Indexed("Obdii_UnitSystem", index).c_str(), u"Unit System", UnitSystemChoices(),
                    m_unitSystem == YMBRA_UNIT_ENGLISH ? u"English" : u"Metric");
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Disable Data Smoothing"),
                                         Indexed("Obdii_DisableDataSmoothing", index), m_smoothingDisabled));
}

void YmbraObdiiValue::OnPropertiesChanged(wxPropertyGrid* grid, uint32_t index) {
    m_name = YGridChoiceText(grid, Indexed("Obdii_Pid", index).c_str(), m_name);
    // The labels and YMBRA_VALUE_TYPE_ORDER go in as parallel arrays of kValueTypeCount entries,
    // so the label at position i stands for the type at position i.
    m_valueType = YGridEnumValue(grid, Indexed("Obdii_ValueType", index).c_str(), ValueTypeLabels(),
                                 YMBRA_VALUE_TYPE_ORDER, kValueTypeCount, YMBRA_VALUE_NAME_TEXT, m_valueType);
    // Parallel to kUnitSystems position for position, and the count of 2 passed below matches both
    // arrays.
    static const int32_t units[] = {YMBRA_UNIT_METRIC, YMBRA_UNIT_ENGLISH};
    m_unitSystem = YGridEnumValue(grid, Indexed("Obdii_UnitSystem", index).c_str(), kUnitSystems, units, 2,
                                  YMBRA_UNIT_METRIC, m_unitSystem);
    m_smoothingDisabled =
        YGridBool(grid, Indexed("Obdii_DisableDataSmoothing", index).c_str(), m_smoothingDisabled);
}
