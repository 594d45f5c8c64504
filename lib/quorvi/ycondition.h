#pragma once
// YmbraCondition: shows its first child while its test holds and its second child while it does not;
// further children are never shown. The test compares a data value with a fixed compare text and may
// be combined by And or Or with a second comparison on a second data value. Texts are compared as
// texts and everything else as numbers, by the data value's value type alone.
//
// A child of a condition counts as visible only while it is the active child (the object base asks
// GetActiveChild), so the inactive branch is hidden wherever visibility is asked. The layout editor's
// preview percent overrides the test: 50 and above selects the first child.
#include <cstdint>

#include "quorvi/yobdiivalue.h"
#include "quorvi/yobject.h"

// Comparison operators (stored in files).
enum : int32_t {
    YMBRA_COMPARE_EQUAL = 1,
    YMBRA_COMPARE_NOT_EQUAL = 2,
    YMBRA_COMPARE_GREATER = 3,
    YMBRA_COMPARE_GREATER_OR_EQUAL = 4,
    YMBRA_COMPARE_LESS = 5,
    YMBRA_COMPARE_LESS_OR_EQUAL = 6,
};

// How test 2 joins test 1; any other stored value acts like None.
enum : int32_t {
    YMBRA_LOGIC_NONE = 1,
    YMBRA_LOGIC_AND = 2,
    YMBRA_LOGIC_OR = 3,
};

class YmbraCondition : public YmbraObject {
public:
    // Both tests "Equal" to "0", case-insensitive, logic None, preview -1, both data values with
    // their defaults (value type 4).
    YmbraCondition();
    // Copies both tests, the logic operator and both data values; the preview percent becomes -1.
    YmbraCondition(const YmbraCondition& other);
    YmbraCondition& operator=(const YmbraCondition& other);
    ~YmbraCondition() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Anything but dashboards, layers and state items.
    bool CanAddChild(const YmbraObject* candidate) const override;
    // Data value 1, and data value 2 unless the logic operator is None; dirty when one changed.
    void UpdateValues(Ymbraboard* board) override;
    // Data value 1 only.
    void SetLiveNumber(double number) override;
    void SetLiveString(const PString& text) override;
    void SetDataSmoothing(bool hostEnable, int32_t unused, bool smootherEnable, uint32_t maxIntervalMs) override;
    bool AdvanceGlides() override;
    void EndGlides() override;
    // Data value 1's names, then data value 2's unless the logic operator is None.
    PArrayString GetValueNames() const override;
    // Stores the percent (and marks the condition dirty) when it differs beyond 2 units in the last place.
    void SetPreviewPercent(Ymbraboard* board, double percent) override;
    // Data value 1.
    YmbraObdiiValue* GetObdiiValue() override;
    // The active child when it is visible, else nothing (and the dirty flag stays).
    void Render(YmbraRenderInfo* info) override;
    // The active child's outline when it is visible, else null.
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // The test 2 elements only when the logic operator is not None.
    void WriteXml(TiXmlElement* properties) const override;
    // A logic operator of None leaves the test 2 fields as they were.
    void ReadXml(PXml* reader, PXmlNode properties) override;

    // The test (or the preview when one is set).
    bool Evaluate() const;
    // The first child when Evaluate holds, else the second; null when that child does not exist.
    YmbraObject* GetActiveChild() const;
    // One comparison of the value's text with the compare text (the value's text first).
    static bool CompareText(int32_t op, const PString& compareText, bool caseSensitive, const YmbraObdiiValue& value);
    // One comparison of the value's number with the compare text read as a number (0 when it is
    // none). Less Than and Less Than Or Equal also hold when either side is NaN.
    static bool CompareNumber(int32_t op, const PString& compareText, const YmbraObdiiValue& value);

    // ---- Settings (each setter marks the condition dirty) ----
    int32_t GetOperator1() const { return m_operator1; }
    void SetOperator1(int32_t op);
    PString GetCompareText1() const { return m_compareText1; }
    void SetCompareText1(const PString& text);
    bool GetCaseSensitive1() const { return m_caseSensitive1; }
    void SetCaseSensitive1(bool caseSensitive);
    int32_t GetLogicOperator() const { return m_logicOperator; }
    void SetLogicOperator(int32_t logic);
    int32_t GetOperator2() const { return m_operator2; }
    void SetOperator2(int32_t op);
    PString GetCompareText2() const { return m_compareText2; }
    void SetCompareText2(const PString& text);
    bool GetCaseSensitive2() const { return m_caseSensitive2; }
    void SetCaseSensitive2(bool caseSensitive);
    double GetPreviewPercent() const { return m_previewPercent; }
    YmbraObdiiValue& GetObdiiValue1() { return m_value1; }
    const YmbraObdiiValue& GetObdiiValue1() const { return m_value1; }
    YmbraObdiiValue& GetObdiiValue2() { return m_value2; }
    const YmbraObdiiValue& GetObdiiValue2() const { return m_value2; }

    // The grid's label of an operator ("Equal" ... "Less Than Or Equal"); null outside 1..6.
    static const char16_t* OperatorLabel(int32_t op);

private:
    int32_t m_operator1;
    PString m_compareText1;
    bool m_caseSensitive1;
    int32_t m_logicOperator;
    int32_t m_operator2;
    PString m_compareText2;
    bool m_caseSensitive2;
    double m_previewPercent;
    YmbraObdiiValue m_value1;
    YmbraObdiiValue m_value2;
};
