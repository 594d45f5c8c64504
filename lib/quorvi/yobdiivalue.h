#pragma once
// YmbraObdiiValue: the data value that binds a dashboard object to one live quantity: a vehicle
// value the host reads (by name, value type and unit system), a user-defined value the runtime keeps
// by name, or a built-in clock variable ("QUORVI.TIME.*"). It holds the binding, the latest text or
// number, and a smoother that lets numbers glide from one reading to the next.
//
// Needles hold one data value, conditions two, text objects one; the owner forwards the object
// base's value operations to it (UpdateValues -> Update, SetLiveNumber -> SetNumber with smoothing,
// SetLiveString -> SetString, SetDataSmoothing -> SetSmoothing, GetValueNames -> GetValueNames).
//
// Clocks: the clock variables read the local wall clock (GetTimeMs); the smoother measures its
// intervals on the monotonic clock, so a change of the wall clock never freezes or skips a glide.
// Tests may replace either clock (YmbraSetValueClocks).
#include <cstdint>

#include <tinyxml.h>

#include "base/parray.h"
#include "base/pstring.h"
#include "base/pxml.h"

class Ymbraboard;
class wxPropertyGrid;

// Value types: stored in files and passed to the host. There is no type 9; any value outside this
// list counts as neither text nor number.
enum : int32_t {
    YMBRA_VALUE_NAME_TEXT = 1,       // "Name (String)"
    YMBRA_VALUE_UNIT_TEXT = 2,       // "Unit (String)"
    YMBRA_VALUE_TEXT = 3,            // "Value (String)"
    YMBRA_VALUE_NUMBER = 4,          // "Value (Number)"
    YMBRA_VALUE_MIN = 5,             // "Value Min (Number)"
    YMBRA_VALUE_MAX = 6,             // "Value Max (Number)"
    YMBRA_VALUE_AVERAGE = 7,         // "Value Average (Number)"
    YMBRA_VALUE_PID_SUPPORT = 8,     // "PID Support Status (Number)"
    YMBRA_VALUE_UNIT_FORMAT = 10,    // "Unit/Format Setting (String)"
    YMBRA_VALUE_USER_NUMBER = 11,    // "User-Defined Value (Number)"
    YMBRA_VALUE_USER_TEXT = 12,      // "User-Defined Value (String)"
};

// The value types in the order the property grid lists them.
constexpr int32_t YMBRA_VALUE_TYPE_ORDER[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};

// Unit systems, passed to the host unchanged.
enum : int32_t {
    YMBRA_UNIT_METRIC = 1,
    YMBRA_UNIT_ENGLISH = 2,
};

// The prefix of the built-in clock variables (compared exactly, case included).
constexpr const char16_t* YMBRA_BUILTIN_PREFIX = u"QUORVI.";

// Eases a series of numbers: each new sample starts a straight glide from the sample before it,
// beginning at its arrival and lasting the smaller of the time since that sample and the running
// average of the time between samples (bounded by the maximum interval).
class YmbraValueSmoother {
public:
    // No samples, enabled, average interval 100 ms, maximum 500 ms.
    YmbraValueSmoother();
    ~YmbraValueSmoother();

    // Empties both lists.
    void Clear();
    // Stores the number with its arrival time unless it equals the newest sample (within 2 units in
    // the last place); when enabled, folds the time since the previous sample into the average.
    void AddSample(double value);
    // The current point of the glide; drops samples whose glide has ended. 0 without samples.
    double GetValue();
    // enabled := enable; maximum := maxIntervalMs. Samples and average stay. Returns enabled.
    bool Configure(int32_t unused, bool enable, uint32_t maxIntervalMs);

    uint32_t GetSampleCount() const { return m_samples.GetCount(); }
    bool IsEnabled() const { return m_enabled; }
    uint64_t GetAverageInterval() const { return m_averageInterval; }
    uint64_t GetMaximumInterval() const { return m_maximumInterval; }

    // The most samples held at once; beyond it the oldest is dropped (a flood of distinct numbers
    // inside one glide cannot grow the lists without limit).
    static constexpr uint32_t kMaxSamples = 4096;

private:
    PArrayFloat64 m_samples;  // oldest first
    PArrayUint64 m_stamps;    // arrival of each sample, monotonic ms
    bool m_enabled;
    uint64_t m_averageInterval;
    uint64_t m_maximumInterval;
};

class YmbraObdiiValue {
public:
    // "SAE.RPM", value type 4, unit system 1, text "DATA", number 0, smoothing neither asked for by
    // the host nor disabled.
    YmbraObdiiValue();
    // Copies every field, the smoother's samples and settings included.
    YmbraObdiiValue(const YmbraObdiiValue& other);
    YmbraObdiiValue& operator=(const YmbraObdiiValue& other);

    // ---- Virtual operations, in slot order ----
    virtual ~YmbraObdiiValue();
    // The entries without an index (needles and texts).
    virtual void AddProperties(wxPropertyGrid* grid);
    virtual void OnPropertiesChanged(wxPropertyGrid* grid);

    // ---- Binding ----
    PString GetName() const { return m_name; }
    void SetName(const PString& name) { m_name = name; }
    int32_t GetValueType() const { return m_valueType; }
    // Stored without a check.
    void SetValueType(int32_t valueType) { m_valueType = valueType; }
    int32_t GetUnitSystem() const { return m_unitSystem; }
    void SetUnitSystem(int32_t unitSystem) { m_unitSystem = unitSystem; }
    // Value types 1, 2, 3, 10, 12.
    bool IsStringType() const;
    // Value types 4, 5, 6, 7, 8, 11.
    bool IsNumberType() const;
    // The name begins with "QUORVI." (exact prefix).
    bool IsBuiltIn() const;

    // ---- Current value ----
    const PString& GetText() const { return m_text; }
    double GetNumber() const { return m_number; }
    // Pulls the value from the dashboard's host callbacks, or computes a clock variable; true when
    // it changed.
    bool Update(Ymbraboard* board);
    // Refused (false, nothing changed) for a string type. With smooth, host smoothing on and
    // smoothing not disabled, the number passes through the smoother. Stores the number and empties
    // the text; true when the number changed (beyond 2 units in the last place).
    bool SetNumber(double number, bool smooth);
    // Refused unless a string type. Stores the text and sets the number to 0; true when it changed.
    bool SetString(const PString& text);
    // A glide moves the shown number only when a number is taken. This moves it on to the present
    // without taking one: while smoothing applies (host smoothing on, not disabled, not a string
    // type) the number becomes the smoother's current point. True when the number changed.
    bool AdvanceGlide();
    // A glide that has not been seen to its end (the smoother holds more than one sample).
    bool IsGliding() const { return m_smoother.GetSampleCount() > 1; }
    // Forgets the samples, so that the next number taken is shown as it is, without a glide.
    void EndGlide() { m_smoother.Clear(); }

    // ---- Smoothing ----
    // host smoothing := hostEnable; the smoother's Configure with the rest; returns its enable flag.
    bool SetSmoothing(bool hostEnable, int32_t unused, bool smootherEnable, uint32_t maxIntervalMs);
    bool GetHostSmoothing() const { return m_hostSmoothing; }
    // The user's "Disable Data Smoothing", stored in the file.
    bool GetSmoothingDisabled() const { return m_smoothingDisabled; }
    void SetSmoothingDisabled(bool disabled) { m_smoothingDisabled = disabled; }
    YmbraValueSmoother& GetSmoother() { return m_smoother; }
    const YmbraValueSmoother& GetSmoother() const { return m_smoother; }

    // Appends the name for the host to provide: not for value types 8, 10, 11, 12 nor built-in names.
    // No duplicate check.
    void GetValueNames(PArrayString& list) const;

    // ---- Property grid ----
    // A category "OBD-II Value" and the entries "Obdii_Pid", "Obdii_ValueType", "Obdii_UnitSystem"
    // and "Obdii_DisableDataSmoothing". An index other than 0 is appended to the category label
    // (after a blank) and to every entry name (conditions pass 1 and 2); 0 means no index.
    void AddProperties(wxPropertyGrid* grid, uint32_t index);
    void OnPropertiesChanged(wxPropertyGrid* grid, uint32_t index);

    // ---- File element ----
    // Appends <elementName> with "pid", "value_type" (unsigned), "unit_system" (unsigned) and
    // "disable_data_smoothing" to the parent.
    void WriteXml(TiXmlNode* parent, const char16_t* elementName) const;
    // Reads the four back from the parent's child <elementName>; a missing element or child reads as
    // empty, 0 or false. Text, number and smoother keep their values.
    void ReadXml(PXml* reader, PXmlNode parent, const char16_t* elementName);

    // The grid's label of a value type ("Name (String)" ... "User-Defined Value (String)"); null
    // outside the table.
    static const char16_t* ValueTypeLabel(int32_t valueType);

private:
    bool UpdateBuiltIn();

    PString m_name;
    int32_t m_valueType;
    int32_t m_unitSystem;
    PString m_text;
    double m_number;
    YmbraValueSmoother m_smoother;
    bool m_hostSmoothing;
    bool m_smoothingDisabled;
};

// The clocks of the data values: wall (ms of local time, for the clock variables) and monotonic (ms,
// for the smoother). Null restores the system clock. For tests.
typedef uint64_t (*YmbraClockFn)();
void YmbraSetValueClocks(YmbraClockFn wallClock, YmbraClockFn monotonicClock);
