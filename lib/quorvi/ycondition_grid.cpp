/*
 * Builds the property-grid entries for a condition's two tests and reads them back. AddProperties
 * appends the base entries, a "Condition 1" category (operator, compare text, case flag), a
 * "Condition 2" category (logic operator plus the same three), then each data value's own entries.
 * OnPropertiesChanged reads every entry back by the same names, so a name changed in one method
 * must change in the other. Stored operators become choice texts and back through parallel text
 * and value tables.
 */
#include "quorvi/ycondition.h"

#include "quorvi/ymbraproperties.h"

namespace {

// Choice texts (before translation) in the order the entries offer them.
const char16_t* const kOperators[] = {u"Equal",     u"Not Equal", u"Greater Than", u"Greater Than Or Equal",
                                      u"Less Than", u"Less Than Or Equal"};
// Parallel to kOperators: position i holds the stored value for the text at position i, so
// reordering one table without the other stores the wrong operator. Each value is its position
// plus one, which OperatorText relies on.
const int32_t kOperatorValues[] = {YMBRA_COMPARE_EQUAL,   YMBRA_COMPARE_NOT_EQUAL, YMBRA_COMPARE_GREATER,
                                   YMBRA_COMPARE_GREATER_OR_EQUAL, YMBRA_COMPARE_LESS, YMBRA_COMPARE_LESS_OR_EQUAL};
// Parallel to kLogicValues in the same way.
const char16_t* const kLogic[] = {u"None", u"And", u"Or"};
const int32_t kLogicValues[] = {YMBRA_LOGIC_NONE, YMBRA_LOGIC_AND, YMBRA_LOGIC_OR};

// Built once on first use and shared by both operator entries.
const wxPGChoices& OperatorChoices() {
    static const wxPGChoices choices = YGridChoices(kOperators, 6);
    return choices;
}
const wxPGChoices& LogicChoices() {
    static const wxPGChoices choices = YGridChoices(kLogic, 3);
    return choices;
}

// "Equal" for an operator outside the table.
const char16_t* OperatorText(int32_t op) { return op >= 1 && op <= 6 ? kOperators[op - 1] : kOperators[0]; }

// Any stored logic value other than And or Or shows as "None", e.g. 7 shows "None".
const char16_t* LogicText(int32_t logic) {
    return logic == YMBRA_LOGIC_AND ? u"And" : logic == YMBRA_LOGIC_OR ? u"Or" : u"None";
}

}  // namespace

void YmbraCondition::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Condition 1");
    // A stored operator outside 1..6, e.g. 9, shows as "Equal".
    YGridAppendEnum(grid, "Condition_Operator1", u"Operator", OperatorChoices(), OperatorText(m_operator1));
    YGridAppend(grid, new wxStringProperty(YGridLabel(u"Condition Value"), "Condition_ConditionValue1",
                                           ToWxString(m_compareText1)));
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Case Sensitive"), "Condition_CaseSensitive1", m_caseSensitive1));
    YGridAppendCategory(grid, u"Condition 2");
    YGridAppendEnum(grid, "Condition_LogicOperator2", u"Logic Operator", LogicChoices(), LogicText(m_logicOperator));
    YGridAppendEnum(grid, "Condition_Operator2", u"Operator", OperatorChoices(), OperatorText(m_operator2));
    YGridAppend(grid, new wxStringProperty(YGridLabel(u"Condition Value"), "Condition_ConditionValue2",
                                           ToWxString(m_compareText2)));
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Case Sensitive"), "Condition_CaseSensitive2", m_caseSensitive2));
    // Data value 1's entries, then data value 2's, each given its number; OnPropertiesChanged
    // passes the same numbers back.
    m_value1.AddProperties(grid, 1);
    m_value2.AddProperties(grid, 2);
}

void YmbraCondition::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    // The text table, value table and count must match those that built the entry. The test 2
    // fields are read even when the logic operator is None.
    m_operator1 = YGridEnumValue(grid, "Condition_Operator1", kOperators, kOperatorValues, 6, YMBRA_COMPARE_EQUAL,
                                 m_operator1);
    m_compareText1 = YGridText(grid, "Condition_ConditionValue1", m_compareText1);
    m_caseSensitive1 = YGridBool(grid, "Condition_CaseSensitive1", m_caseSensitive1);
    m_logicOperator =
        YGridEnumValue(grid, "Condition_LogicOperator2", kLogic, kLogicValues, 3, YMBRA_LOGIC_NONE, m_logicOperator);
    m_operator2 = YGridEnumValue(grid, "Condition_Operator2", kOperators, kOperatorValues, 6, YMBRA_COMPARE_EQUAL,
                                 m_operator2);
    m_compareText2 = YGridText(grid, "Condition_ConditionValue2", m_compareText2);
    m_caseSensitive2 = YGridBool(grid, "Condition_CaseSensitive2", m_caseSensitive2);
    m_value1.OnPropertiesChanged(grid, 1);
    m_value2.OnPropertiesChanged(grid, 2);
}
