/*
 * Implements a condition object that draws one of its first two children, depending on a test of
 * live values. The first value is compared with a compare text using the first operator. When a
 * logic operator is set, a second value is compared too, and the two results are joined by AND or
 * OR. GetActiveChild picks the first child when the test holds and that child's next sibling
 * otherwise, and Render and GetPath pass on to that child. A preview percent, when set, overrides
 * the test; copying and reading from a file both turn it off.
 */
#include "quorvi/ycondition.h"

#include <cmath>
#include <new>

#include "base/phashtable.h"
#include "quorvi/yelements.h"
#include "quorvi/ytranslate.h"

namespace {

// -1 means no preview; any other percent, including 0, puts the condition into preview mode.
bool IsPreview(double percent) { return !AlmostEqualUlps(percent, -1.0, 2); }

// The result of a comparison c (negative, 0, positive) for the operator.
bool TextResult(int32_t op, int c) {
    // Only the sign of c matters; an unknown operator makes the comparison false.
    switch (op) {
        case YMBRA_COMPARE_EQUAL: return c == 0;
        case YMBRA_COMPARE_NOT_EQUAL: return c != 0;
        case YMBRA_COMPARE_GREATER: return c > 0;
        case YMBRA_COMPARE_GREATER_OR_EQUAL: return c >= 0;
        case YMBRA_COMPARE_LESS: return c < 0;
        case YMBRA_COMPARE_LESS_OR_EQUAL: return c <= 0;
        default: return false;
    }
}

}  // namespace

// Both values start as numbers and both compare texts as "0", so a new condition tests whether
// value 1 equals 0; the preview starts at -1, which is off.
YmbraCondition::YmbraCondition()
    : m_operator1(YMBRA_COMPARE_EQUAL),
      m_compareText1(u"0"),
      m_caseSensitive1(false),
      m_logicOperator(YMBRA_LOGIC_NONE),
      m_operator2(YMBRA_COMPARE_EQUAL),
      m_compareText2(u"0"),
      m_caseSensitive2(false),
      m_previewPercent(-1.0) {
    m_value1.SetValueType(YMBRA_VALUE_NUMBER);
    m_value2.SetValueType(YMBRA_VALUE_NUMBER);
}

YmbraCondition::YmbraCondition(const YmbraCondition& other)
    : YmbraObject(other),
      m_operator1(other.m_operator1),
      m_compareText1(other.m_compareText1),
      m_caseSensitive1(other.m_caseSensitive1),
      m_logicOperator(other.m_logicOperator),
      m_operator2(other.m_operator2),
      m_compareText2(other.m_compareText2),
      m_caseSensitive2(other.m_caseSensitive2),
      m_previewPercent(-1.0),
      m_value1(other.m_value1),
      m_value2(other.m_value2) {}

YmbraCondition& YmbraCondition::operator=(const YmbraCondition& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_operator1 = other.m_operator1;
    m_compareText1 = other.m_compareText1;
    m_caseSensitive1 = other.m_caseSensitive1;
    m_logicOperator = other.m_logicOperator;
    m_operator2 = other.m_operator2;
    m_compareText2 = other.m_compareText2;
    m_caseSensitive2 = other.m_caseSensitive2;
    m_previewPercent = -1.0;
    m_value1 = other.m_value1;
    m_value2 = other.m_value2;
    return *this;
}

YmbraCondition::~YmbraCondition() = default;

int32_t YmbraCondition::GetType() const { return YMBRA_TYPE_CONDITION; }

PString YmbraCondition::GetTypeName() const { return YTr(u"Condition"); }

// On allocation failure Clone returns null rather than throwing.
YmbraObject* YmbraCondition::Clone() const { return new (std::nothrow) YmbraCondition(*this); }

bool YmbraCondition::CanAddChild(const YmbraObject* candidate) const {
    if (!candidate) return false;
    const int32_t type = candidate->GetType();
    // A null candidate is refused, and so is a dashboard, a layer or a state item; any other type
    // may be added.
    return type != YMBRA_TYPE_DASHBOARD && type != YMBRA_TYPE_LAYER && type != YMBRA_TYPE_STATE_ITEM;
}

// ---- Values ----

void YmbraCondition::UpdateValues(Ymbraboard* board) {
    if (m_value1.Update(board)) SetDirty(true);
    // Value 2 is updated only when a logic operator uses it; a change in either value marks the
    // condition dirty.
    if (m_logicOperator != YMBRA_LOGIC_NONE && m_value2.Update(board)) SetDirty(true);
}

bool YmbraCondition::AdvanceGlides() {
    if (m_value1.AdvanceGlide()) SetDirty(true);
    if (m_logicOperator != YMBRA_LOGIC_NONE && m_value2.AdvanceGlide()) SetDirty(true);
    // True while value 1, or value 2 when it is in use, still reports gliding after this step.
    return m_value1.IsGliding() || (m_logicOperator != YMBRA_LOGIC_NONE && m_value2.IsGliding());
}

void YmbraCondition::EndGlides() {
    m_value1.EndGlide();
    // Both glides end, including value 2's when no logic operator uses it.
    m_value2.EndGlide();
}

void YmbraCondition::SetLiveNumber(double number) {
    // Live data only ever goes to value 1.
    if (m_value1.SetNumber(number, true)) SetDirty(true);
}

void YmbraCondition::SetLiveString(const PString& text) {
    if (m_value1.SetString(text)) SetDirty(true);
}

void YmbraCondition::SetDataSmoothing(bool hostEnable, int32_t unused, bool smootherEnable, uint32_t maxIntervalMs) {
    m_value1.SetSmoothing(hostEnable, unused, smootherEnable, maxIntervalMs);
    m_value2.SetSmoothing(hostEnable, unused, smootherEnable, maxIntervalMs);
}

PArrayString YmbraCondition::GetValueNames() const {
    PArrayString names;
    m_value1.GetValueNames(names);
    // Value 2's names are added only when a logic operator uses it.
    if (m_logicOperator != YMBRA_LOGIC_NONE) m_value2.GetValueNames(names);
    return names;
}

void YmbraCondition::SetPreviewPercent(Ymbraboard* /*board*/, double percent) {
    // A percent within two ULPs of the current one changes nothing and does not mark the condition
    // dirty; the board argument is not used.
    if (AlmostEqualUlps(m_previewPercent, percent, 2)) return;
    m_previewPercent = percent;
    SetDirty(true);
}

YmbraObdiiValue* YmbraCondition::GetObdiiValue() { return &m_value1; }

// ---- Test ----

bool YmbraCondition::CompareText(int32_t op, const PString& compareText, bool caseSensitive,
                                 const YmbraObdiiValue& value) {
    const PString& text = value.GetText();
    // The case-sensitive setting picks between Cmp and CmpNoCase; TextResult then reads the sign.
    const int c = caseSensitive ? text.Cmp(compareText.c_str()) : text.CmpNoCase(compareText.c_str());
    return TextResult(op, c);
}

bool YmbraCondition::CompareNumber(int32_t op, const PString& compareText, const YmbraObdiiValue& value) {
    const double x = value.GetNumber();
    // The compare text is parsed again on every call.
    const double y = compareText.ToDouble();
    // A NaN equals nothing (the tolerant comparison works on bit patterns and would let a NaN match
    // itself or an infinity next to it).
    const bool nan = std::isnan(x) || std::isnan(y);
    // With a NaN on either side, Equal, Greater and Greater-or-equal are false, while Not-equal,
    // Less and Less-or-equal are true.
    switch (op) {
        // Equality allows two ULPs, so 1.0 and the next double above it count as equal, while 1.0
        // and 1.0001 do not.
        case YMBRA_COMPARE_EQUAL: return !nan && AlmostEqualUlps(x, y, 2);
        case YMBRA_COMPARE_NOT_EQUAL: return nan || !AlmostEqualUlps(x, y, 2);
        case YMBRA_COMPARE_GREATER: return x > y;
        case YMBRA_COMPARE_GREATER_OR_EQUAL: return x >= y;
        case YMBRA_COMPARE_LESS: return nan || x < y;
        case YMBRA_COMPARE_LESS_OR_EQUAL: return nan || x <= y;
        default: return false;
    }
}

bool YmbraCondition::Evaluate() const {
    // In preview mode the percent alone decides: 50 or more holds, 49.9 does not.
    if (IsPreview(m_previewPercent)) return m_previewPercent >= 50.0;
    const bool r1 = m_value1.IsStringType() ? CompareText(m_operator1, m_compareText1, m_caseSensitive1, m_value1)
                                            : CompareNumber(m_operator1, m_compareText1, m_value1);
    // With no logic operator, value 2 is never looked at.
    if (m_logicOperator == YMBRA_LOGIC_NONE) return r1;
    const bool r2 = m_value2.IsStringType() ? CompareText(m_operator2, m_compareText2, m_caseSensitive2, m_value2)
                                            : CompareNumber(m_operator2, m_compareText2, m_value2);
    if (m_logicOperator == YMBRA_LOGIC_AND) return r1 && r2;
    if (m_logicOperator == YMBRA_LOGIC_OR) return r1 || r2;
    // An unknown logic operator returns the first result alone.
    return r1;
}

YmbraObject* YmbraCondition::GetActiveChild() const {
    YmbraObject* first = GetFirstChild();
    if (!first) return nullptr;
    // A failed test gives the first child's next sibling, whatever that is.
    return Evaluate() ? first : first->GetNextSibling();
}

// ---- Drawing ----

void YmbraCondition::Render(YmbraRenderInfo* info) {
    YmbraObject* active = GetActiveChild();
    // If the active child is missing or hidden, nothing is drawn, and the base class Render is
    // skipped as well.
    if (!active || !active->IsVisible(false)) return;
    active->Render(info);
    YmbraObject::Render(info);
}

cairo_path_t* YmbraCondition::GetPath(YmbraRenderInfo* info) {
    YmbraObject* active = GetActiveChild();
    if (!active || !active->IsVisible(false)) return nullptr;
    return active->GetPath(info);
}

// ---- Settings ----

void YmbraCondition::SetOperator1(int32_t op) {
    // Every setter marks the condition dirty so it is drawn again.
    m_operator1 = op;
    SetDirty(true);
}

void YmbraCondition::SetCompareText1(const PString& text) {
    m_compareText1 = text;
    SetDirty(true);
}

void YmbraCondition::SetCaseSensitive1(bool caseSensitive) {
    m_caseSensitive1 = caseSensitive;
    SetDirty(true);
}

void YmbraCondition::SetLogicOperator(int32_t logic) {
    m_logicOperator = logic;
    SetDirty(true);
}

void YmbraCondition::SetOperator2(int32_t op) {
    m_operator2 = op;
    SetDirty(true);
}

void YmbraCondition::SetCompareText2(const PString& text) {
    m_compareText2 = text;
    SetDirty(true);
}

void YmbraCondition::SetCaseSensitive2(bool caseSensitive) {
    m_caseSensitive2 = caseSensitive;
    SetDirty(true);
}

const char16_t* YmbraCondition::OperatorLabel(int32_t op) {
    switch (op) {
        case YMBRA_COMPARE_EQUAL: return u"Equal";
        case YMBRA_COMPARE_NOT_EQUAL: return u"Not Equal";
        case YMBRA_COMPARE_GREATER: return u"Greater Than";
        case YMBRA_COMPARE_GREATER_OR_EQUAL: return u"Greater Than Or Equal";
        case YMBRA_COMPARE_LESS: return u"Less Than";
        case YMBRA_COMPARE_LESS_OR_EQUAL: return u"Less Than Or Equal";
        // An unknown operator has no label and gives null.
        default: return nullptr;
    }
}

// ---- File elements ----

void YmbraCondition::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WriteUIntElement(properties, u"condition_operator1", static_cast<uint32_t>(m_operator1));
    WriteTextElement(properties, u"condition_value1", m_compareText1);
    WriteBoolElement(properties, u"condition_case_sensitive1", m_caseSensitive1);
    m_value1.WriteXml(properties, u"condition_obdii_value1");
    // The logic operator is stored under a name ending in 2, and the second comparison is written
    // only when a logic operator is set.
    WriteUIntElement(properties, u"condition_logic_operator2", static_cast<uint32_t>(m_logicOperator));
    if (m_logicOperator == YMBRA_LOGIC_NONE) return;
    WriteUIntElement(properties, u"condition_operator2", static_cast<uint32_t>(m_operator2));
    WriteTextElement(properties, u"condition_value2", m_compareText2);
    WriteBoolElement(properties, u"condition_case_sensitive2", m_caseSensitive2);
    m_value2.WriteXml(properties, u"condition_obdii_value2");
}

void YmbraCondition::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    // The preview is turned off before reading, so a loaded condition starts by testing live
    // values.
    m_previewPercent = -1.0;
    m_operator1 = static_cast<int32_t>(ReadUIntElement(reader, properties, u"condition_operator1"));
    m_compareText1 = ReadTextElement(reader, properties, u"condition_value1");
    m_caseSensitive1 = ReadBoolElement(reader, properties, u"condition_case_sensitive1");
    m_value1.ReadXml(reader, properties, u"condition_obdii_value1");
    m_logicOperator = static_cast<int32_t>(ReadUIntElement(reader, properties, u"condition_logic_operator2"));
    // With no logic operator, the second comparison's fields keep their earlier values.
    if (m_logicOperator == YMBRA_LOGIC_NONE) return;
    m_operator2 = static_cast<int32_t>(ReadUIntElement(reader, properties, u"condition_operator2"));
    m_compareText2 = ReadTextElement(reader, properties, u"condition_value2");
    m_caseSensitive2 = ReadBoolElement(reader, properties, u"condition_case_sensitive2");
    m_value2.ReadXml(reader, properties, u"condition_obdii_value2");
}
