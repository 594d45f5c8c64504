/*
 * Serves two name-keyed value sources. The first is a store with one internal number, the
 * brightness, whose name is matched on every read and write. The second is a table of user values
 * whose entries are created on first access, owned by the table and deleted by Clear.
 */
#include "skinrt/skinvalues.h"

#include <cmath>
#include <new>

#include "skinrt/skinset.h"

namespace {

// Asked for on every paint: the name is compared without making a string of it.
bool IsBrightness(const char16_t* name) {
    // Built once, on the first call; a null name never matches.
    static const PString brightness(u"INTERNAL.BRIGHTNESS");
    return name && brightness.CmpNoCase(name) == 0;
}

}  // namespace

// ---- SkinValueStore ----

SkinValueStore::SkinValueStore(SkinSet* skinSet) : m_skinSet(skinSet) {}

const char16_t* SkinValueStore::GetValueText(const char16_t*, int, int) { return u""; }

double SkinValueStore::GetValueNumber(const char16_t* name, int, int) {
    return IsBrightness(name) ? m_brightness : 0.0;
}

void SkinValueStore::SetValue(const char16_t* name, double value) {
    if (!IsBrightness(name)) return;
    // The NaN test is needed because NaN compares false both below 40 and above 100 and would
    // otherwise be stored. A value of 30 becomes 40, and 150 becomes 100.
    if (std::isnan(value) || value < 40.0) value = 40.0;
    if (value > 100.0) value = 100.0;
    m_brightness = value;
    if (m_skinSet) m_skinSet->RefreshValues();
}

// ---- SkinUserValues ----

SkinUserValues::SkinUserValues(SkinSet* skinSet) : m_skinSet(skinSet) {}

SkinUserValues::~SkinUserValues() { Clear(); }

SkinUserValue* SkinUserValues::GetEntry(const char16_t* name) {
    if (!name) name = u"";
    // The key: the first 99 units of the name, lower-cased (ASCII, as every name match here).
    char16_t key[kMaxNameLength + 1];
    int length = 0;
    // Only A to Z are folded, so "Speed" and "SPEED" share an entry while other letters must match
    // exactly; names longer than 99 units share one entry when their first 99 units match.
    for (; length < kMaxNameLength && name[length]; ++length) {
        char16_t c = name[length];
        key[length] = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    key[length] = 0;
    auto* entry = static_cast<SkinUserValue*>(m_values.Get(key));
    if (entry) return entry;
    entry = new (std::nothrow) SkinUserValue();
    if (!entry) return nullptr;
    // Reads create entries too, so GetCount also counts names that were only read.
    m_values.Insert(key, entry);
    return entry;
}

void SkinUserValues::SetString(const char16_t* name, const char16_t* text) {
    if (SkinUserValue* entry = GetEntry(name)) entry->text = text ? text : u"";
}

void SkinUserValues::SetNumber(const char16_t* name, double number) {
    if (SkinUserValue* entry = GetEntry(name)) entry->number = number;
}

const char16_t* SkinUserValues::GetString(const char16_t* name) {
    SkinUserValue* entry = GetEntry(name);
    return entry ? entry->text.c_str() : u"";
}

double SkinUserValues::GetNumber(const char16_t* name) {
    SkinUserValue* entry = GetEntry(name);
    return entry ? entry->number : 0.0;
}

void SkinUserValues::Clear() {
    uint32_t bucket = 0, element = 0;
    void* value = nullptr;
    for (bool more = m_values.GetFirst(bucket, element, &value); more;
         more = m_values.GetNext(bucket, element, &value)) {
        // Each value is deleted during the walk, before RemoveAll drops the slots that point to
        // them.
        delete static_cast<SkinUserValue*>(value);
    }
    m_values.RemoveAll();
}
