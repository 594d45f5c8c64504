#pragma once
// The values a skin set's dashboards read besides the host's own: the internal value store (the
// display brightness under "INTERNAL.BRIGHTNESS") and the user-defined values that actions and
// sliders set by name.
#include "base/phashtable.h"
#include "base/pstring.h"

class SkinSet;

// The internal variables of the runtime; only the brightness exists.
class SkinValueStore {
public:
    explicit SkinValueStore(SkinSet* skinSet);

    // The empty text for every name (there are no internal text values).
    const char16_t* GetValueText(const char16_t* name, int valueType, int unitSystem);
    // The brightness for "INTERNAL.BRIGHTNESS" (any case), else 0.
    double GetValueNumber(const char16_t* name, int valueType, int unitSystem);
    // Sets the brightness, clamped to 40..100 (40 for NaN), then refreshes the shown dashboards.
    // Other names are ignored.
    void SetValue(const char16_t* name, double value);

    // The brightness as given (the master configuration's start value is not clamped).
    void SetBrightness(double brightness) { m_brightness = brightness; }
    double GetBrightness() const { return m_brightness; }
    // Brightness 100.
    void Reset() { m_brightness = 100.0; }

private:
    SkinSet* m_skinSet;
    double m_brightness = 100.0;
};

// One user-defined value: a text and a number kept side by side.
struct SkinUserValue {
    PString text;
    double number = 0.0;
};

// User-defined values by name. Names match ignoring case on their first 99 characters; reading a
// name never set creates it empty.
class SkinUserValues {
public:
    static constexpr int kMaxNameLength = 99;

    explicit SkinUserValues(SkinSet* skinSet);
    ~SkinUserValues();
    SkinUserValues(const SkinUserValues&) = delete;
    SkinUserValues& operator=(const SkinUserValues&) = delete;

    void SetString(const char16_t* name, const char16_t* text);
    void SetNumber(const char16_t* name, double number);
    // Valid until the value of that name is next changed or the values are cleared.
    const char16_t* GetString(const char16_t* name);
    double GetNumber(const char16_t* name);
    // The entry of the name, created (empty text, 0) when missing; null only without memory.
    SkinUserValue* GetEntry(const char16_t* name);
    // Deletes every entry.
    void Clear();
    uint32_t GetCount() const { return m_values.GetCount(); }

private:
    SkinSet* m_skinSet;
    PHashTable m_values;  // lower-cased name -> owned SkinUserValue*
};
