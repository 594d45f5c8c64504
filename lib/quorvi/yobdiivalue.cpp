/*
 * Keeps a dashboard object's data value current and eases numeric readings over time. Update pulls
 * text or a number from the board's callbacks, or computes a clock variable. Numeric readings pass
 * through YmbraValueSmoother when the host asked for smoothing and the user did not disable it,
 * and AdvanceGlide moves the shown number along the glide between readings. Both clocks go through
 * file-wide function pointers so tests can substitute them. The XML methods round-trip the binding
 * but never the current value or the samples.
 */
#include "quorvi/yobdiivalue.h"

#include "base/phashtable.h"
#include "base/putil.h"
#include "base/xmlwrite.h"
#include "quorvi/yboard.h"
#include "quorvi/yelements.h"

namespace {

// Shared by every data value and smoother; WallNow and MonotonicNow test them on each call, so a
// null pointer falls back to the system clock.
YmbraClockFn g_wallClock = nullptr;
YmbraClockFn g_monotonicClock = nullptr;

uint64_t WallNow() { return g_wallClock ? g_wallClock() : GetTimeMs(); }
uint64_t MonotonicNow() { return g_monotonicClock ? g_monotonicClock() : GetMonotonicMs(); }

}  // namespace

void YmbraSetValueClocks(YmbraClockFn wallClock, YmbraClockFn monotonicClock) {
    g_wallClock = wallClock;
    g_monotonicClock = monotonicClock;
}

// ---- YmbraValueSmoother ----

YmbraValueSmoother::YmbraValueSmoother() : m_enabled(true), m_averageInterval(100), m_maximumInterval(500) {}

YmbraValueSmoother::~YmbraValueSmoother() { Clear(); }

void YmbraValueSmoother::Clear() {
    m_samples.RemoveAll();
    m_stamps.RemoveAll();
}

void YmbraValueSmoother::AddSample(double value) {
    const uint32_t n = m_samples.GetCount();
    // A repeat of the newest number stores nothing, so it neither restarts a glide nor feeds its
    // interval into the average.
    if (n > 0 && AlmostEqualUlps(m_samples[n - 1], value, 2)) return;
    // Both lists drop their oldest entry together, keeping each sample and its stamp at the same
    // index.
    if (n >= kMaxSamples) {
        m_samples.RemoveAt(0);
        m_stamps.RemoveAt(0);
    }
    m_samples.Add(value);
    m_stamps.Add(MonotonicNow());
    const uint32_t count = m_samples.GetCount();
    if (m_enabled && count > 1) {
        // Unsigned on purpose: a clock that went back gives a huge interval, bounded below.
        const uint64_t interval = m_stamps[count - 1] - m_stamps[count - 2];
        // Example: an average of 100 ms and a sample 200 ms after the previous one give
        // (4*100+200)/5 = 120 ms, with integer division truncating; the cap then keeps the result
        // at or below the maximum.
        m_averageInterval = (4 * m_averageInterval + interval) / 5;
        if (m_averageInterval > m_maximumInterval) m_averageInterval = m_maximumInterval;
    }
}

// Only the two oldest samples are used: the glide from sample 0 to sample 1 starts at sample 1's
// arrival and lasts the smaller of their gap and the average. Example: samples 10 and 20 arriving
// at 1000 and 1080 ms with average 100 give a span of 80. At 1120 the elapsed 40 yields 15; at
// 1160 or later sample 0 is dropped and the loop returns 20.
double YmbraValueSmoother::GetValue() {
    for (;;) {
        const uint32_t n = m_samples.GetCount();
        if (n == 0) return 0.0;
        const uint64_t now = MonotonicNow();
        // A lone sample is the settled value and is never dropped, so it keeps being returned.
        if (n == 1) return m_samples[0];
        uint64_t span = m_stamps[1] - m_stamps[0];
        if (span > m_averageInterval) span = m_averageInterval;
        const uint64_t elapsed = now - m_stamps[1];
        if (elapsed < span) {
            const double fraction =
                span == 0 ? 0.0
                          : static_cast<double>(static_cast<int64_t>(elapsed)) / static_cast<double>(static_cast<int64_t>(span));
            return m_samples[0] + fraction * (m_samples[1] - m_samples[0]);
        }
        m_samples.RemoveAt(0);
        m_stamps.RemoveAt(0);
    }
}

// Only the flag and the cap change; an average above a lowered cap stays until AddSample next
// folds in an interval.
bool YmbraValueSmoother::Configure(int32_t /*unused*/, bool enable, uint32_t maxIntervalMs) {
    m_enabled = enable;
    m_maximumInterval = maxIntervalMs;
    return m_enabled;
}

// ---- YmbraObdiiValue ----

YmbraObdiiValue::YmbraObdiiValue()
    : m_name(u"SAE.RPM"),
      m_valueType(YMBRA_VALUE_NUMBER),
      m_unitSystem(YMBRA_UNIT_METRIC),
      m_text(u"DATA"),
      m_number(0.0),
      m_hostSmoothing(false),
      m_smoothingDisabled(false) {}

YmbraObdiiValue::YmbraObdiiValue(const YmbraObdiiValue& other) = default;

// Self-assignment returns early; the smoother is copied with its samples, so the target continues
// the source's glide.
YmbraObdiiValue& YmbraObdiiValue::operator=(const YmbraObdiiValue& other) {
    if (this == &other) return *this;
    m_name = other.m_name;
    m_valueType = other.m_valueType;
    m_unitSystem = other.m_unitSystem;
    m_text = other.m_text;
    m_number = other.m_number;
    m_smoother = other.m_smoother;
    m_hostSmoothing = other.m_hostSmoothing;
    m_smoothingDisabled = other.m_smoothingDisabled;
    return *this;
}

YmbraObdiiValue::~YmbraObdiiValue() = default;

bool YmbraObdiiValue::IsStringType() const {
    switch (m_valueType) {
        case YMBRA_VALUE_NAME_TEXT:
        case YMBRA_VALUE_UNIT_TEXT:
        case YMBRA_VALUE_TEXT:
        case YMBRA_VALUE_UNIT_FORMAT:
        case YMBRA_VALUE_USER_TEXT:
            return true;
        default:
            return false;
    }
}

bool YmbraObdiiValue::IsNumberType() const {
    switch (m_valueType) {
        case YMBRA_VALUE_NUMBER:
        case YMBRA_VALUE_MIN:
        case YMBRA_VALUE_MAX:
        case YMBRA_VALUE_AVERAGE:
        case YMBRA_VALUE_PID_SUPPORT:
        case YMBRA_VALUE_USER_NUMBER:
            return true;
        default:
            return false;
    }
}

bool YmbraObdiiValue::IsBuiltIn() const { return m_name.StartsWith(YMBRA_BUILTIN_PREFIX); }

// Built-in names are handled before the board check, so clock variables update even without a
// board.
bool YmbraObdiiValue::Update(Ymbraboard* board) {
    if (IsBuiltIn()) return UpdateBuiltIn();
    if (!board) return false;
    // A string type resets the number to 0; any other value type, including one in neither list,
    // reads a number.
    if (IsStringType()) {
        const PString text = m_valueType == YMBRA_VALUE_USER_TEXT
                                 ? board->GetUserString(m_name)
                                 : board->GetValueString(m_name, m_valueType, m_unitSystem);
        const bool changed = !(text == m_text);
        m_text = text;
        m_number = 0.0;
        return changed;
    }
    double number = m_valueType == YMBRA_VALUE_USER_NUMBER ? board->GetUserNumber(m_name)
                                                           : board->GetValueNumber(m_name, m_valueType, m_unitSystem);
    // A board reading is always offered to the smoother when smoothing applies, and the change
    // test compares the smoothed number.
    if (m_hostSmoothing && !m_smoothingDisabled) {
        m_smoother.AddSample(number);
        number = m_smoother.GetValue();
    }
    const bool changed = !AlmostEqualUlps(m_number, number, 2);
    m_text.Clear();
    m_number = number;
    return changed;
}

bool YmbraObdiiValue::UpdateBuiltIn() {
    PTimeOfDay t{};
    SplitTimeOfDay(t, WallNow());
    // The time is split once, so every variable reads the same snapshot. Numbers go through
    // SetNumber without smoothing, so clock digits jump rather than glide.
    const bool am = t.hour24 < 12;
    // Names match without regard to case here, though IsBuiltIn's prefix test is exact. SetNumber
    // and SetString refuse the wrong value type, so AMPM changes nothing while the value type is
    // numeric.
    if (m_name.CmpNoCase(u"QUORVI.TIME.HOUR12") == 0) return SetNumber(t.hour12, false);
    if (m_name.CmpNoCase(u"QUORVI.TIME.HOUR24") == 0) return SetNumber(t.hour24, false);
    if (m_name.CmpNoCase(u"QUORVI.TIME.MIN") == 0) return SetNumber(t.minute, false);
    if (m_name.CmpNoCase(u"QUORVI.TIME.SEC") == 0) return SetNumber(t.second, false);
    if (m_name.CmpNoCase(u"QUORVI.TIME.MS") == 0) return SetNumber(t.millisecond, false);
    if (m_name.CmpNoCase(u"QUORVI.TIME.AMPM") == 0) return SetString(am ? u"AM" : u"PM");
    if (m_name.CmpNoCase(u"QUORVI.TIME.CLOCK12") == 0) {
        return SetString(PString::Format(am ? u"%u:%02u:%02u AM" : u"%u:%02u:%02u PM", uint32_t(t.hour12),
                                         uint32_t(t.minute), uint32_t(t.second)));
    }
    if (m_name.CmpNoCase(u"QUORVI.TIME.CLOCK24") == 0) {
        // Example: hour24 13, minute 5 and second 9 give "13:05:09", with %02u padding minutes and
        // seconds to two digits.
        return SetString(
            PString::Format(u"%u:%02u:%02u", uint32_t(t.hour24), uint32_t(t.minute), uint32_t(t.second)));
    }
    // An unrecognised name under the prefix stores nothing and reports no change.
    return false;
}

bool YmbraObdiiValue::SetNumber(double number, bool smooth) {
    if (IsStringType()) return false;
    // The smooth flag is false for clock variables and true for live numbers forwarded by the
    // owner.
    if (m_hostSmoothing && smooth && !m_smoothingDisabled) {
        m_smoother.AddSample(number);
        number = m_smoother.GetValue();
    }
    const bool changed = !AlmostEqualUlps(m_number, number, 2);
    m_text.Clear();
    m_number = number;
    return changed;
}

bool YmbraObdiiValue::AdvanceGlide() {
    // IsGliding needs at least two samples, so once GetValue has dropped all but the last, further
    // calls return false. The text is left untouched.
    if (!m_hostSmoothing || m_smoothingDisabled || IsStringType() || !IsGliding()) return false;
    const double number = m_smoother.GetValue();
    const bool changed = !AlmostEqualUlps(m_number, number, 2);
    m_number = number;
    return changed;
}

bool YmbraObdiiValue::SetString(const PString& text) {
    if (!IsStringType()) return false;
    const bool changed = !(text == m_text);
    m_text = text;
    m_number = 0.0;
    return changed;
}

bool YmbraObdiiValue::SetSmoothing(bool hostEnable, int32_t unused, bool smootherEnable, uint32_t maxIntervalMs) {
    m_hostSmoothing = hostEnable;
    return m_smoother.Configure(unused, smootherEnable, maxIntervalMs);
}

void YmbraObdiiValue::GetValueNames(PArrayString& list) const {
    switch (m_valueType) {
        case YMBRA_VALUE_PID_SUPPORT:
        case YMBRA_VALUE_UNIT_FORMAT:
        case YMBRA_VALUE_USER_NUMBER:
        case YMBRA_VALUE_USER_TEXT:
            return;
        default:
            break;
    }
    if (IsBuiltIn()) return;
    list.Add(m_name);
}

const char16_t* YmbraObdiiValue::ValueTypeLabel(int32_t valueType) {
    switch (valueType) {
        case YMBRA_VALUE_NAME_TEXT: return u"Name (String)";
        case YMBRA_VALUE_UNIT_TEXT: return u"Unit (String)";
        case YMBRA_VALUE_TEXT: return u"Value (String)";
        case YMBRA_VALUE_NUMBER: return u"Value (Number)";
        case YMBRA_VALUE_MIN: return u"Value Min (Number)";
        case YMBRA_VALUE_MAX: return u"Value Max (Number)";
        case YMBRA_VALUE_AVERAGE: return u"Value Average (Number)";
        case YMBRA_VALUE_PID_SUPPORT: return u"PID Support Status (Number)";
        case YMBRA_VALUE_UNIT_FORMAT: return u"Unit/Format Setting (String)";
        case YMBRA_VALUE_USER_NUMBER: return u"User-Defined Value (Number)";
        case YMBRA_VALUE_USER_TEXT: return u"User-Defined Value (String)";
        default: return nullptr;
    }
}

void YmbraObdiiValue::WriteXml(TiXmlNode* parent, const char16_t* elementName) const {
    if (!parent || !elementName) return;
    // Existing children of that name are removed first, so repeated writes leave a single element.
    XmlRemoveChildElements(parent, elementName);
    TiXmlElement* element = XmlNewElement(elementName);
    if (!element) return;
    XmlLinkChild(parent, element);
    WriteTextElement(element, u"pid", m_name);
    WriteUIntElement(element, u"value_type", static_cast<uint32_t>(m_valueType));
    WriteUIntElement(element, u"unit_system", static_cast<uint32_t>(m_unitSystem));
    WriteBoolElement(element, u"disable_data_smoothing", m_smoothingDisabled);
}

void YmbraObdiiValue::ReadXml(PXml* reader, PXmlNode parent, const char16_t* elementName) {
    // A null argument or a missing child leaves the element null, yet every field below is still
    // overwritten with the read defaults.
    PXmlNode element = (reader && parent && elementName) ? reader->FindChildElement(parent, elementName) : nullptr;
    m_name = ReadTextElement(reader, element, u"pid");
    // The value type is stored unchecked; an unknown number falls outside both IsStringType and
    // IsNumberType.
    m_valueType = static_cast<int32_t>(ReadUIntElement(reader, element, u"value_type"));
    m_unitSystem = static_cast<int32_t>(ReadUIntElement(reader, element, u"unit_system"));
    m_smoothingDisabled = ReadBoolElement(reader, element, u"disable_data_smoothing");
}
