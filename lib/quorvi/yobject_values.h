#pragma once
// The object base's value setters, written over the data value's type so that the rules can be
// checked with a stand-in value. The data value needs GetName, SetName, IsNumberType, GetNumber,
// SetNumber (number, smooth), IsStringType, GetText, SetString, SetUnitSystem and SetValueType.
// Each setter returns false when there is no data value (or its kind does not fit) and marks the
// object dirty only when something changed.
#include <cstdint>

#include "base/phashtable.h"
#include "base/pstring.h"
#include "quorvi/yobject.h"

namespace yobject_values {

template <class Value>
bool SetValueName(YmbraObject& object, Value* value, const PString& name) {
    if (!value) return false;
    if (!(value->GetName() == name)) {
        value->SetName(name);
        object.SetDirty(true);
    }
    return true;
}

template <class Value>
bool SetNumber(YmbraObject& object, Value* value, double number) {
    if (!value || !value->IsNumberType()) return false;
    if (!AlmostEqualUlps(value->GetNumber(), number, 2)) {
        value->SetNumber(number, false);
        object.SetDirty(true);
    }
    return true;
}

template <class Value>
bool SetString(YmbraObject& object, Value* value, const PString& text) {
    if (!value || !value->IsStringType()) return false;
    if (!(value->GetText() == text)) {
        value->SetString(text);
        object.SetDirty(true);
    }
    return true;
}

template <class Value>
bool SetUnitSystem(YmbraObject& object, Value* value, int32_t unitSystem) {
    if (!value) return false;
    value->SetUnitSystem(unitSystem);
    object.SetDirty(true);
    return true;
}

template <class Value>
bool SetValueType(YmbraObject& object, Value* value, int32_t valueType) {
    if (!value) return false;
    value->SetValueType(valueType);
    object.SetDirty(true);
    return true;
}

// A text in double quotes (the closing quote may be missing) sets the text between them. A string
// value takes the text as it is. Otherwise, with blanks, tabs and line breaks removed, a leading
// '+', '-', '*' or '/' applies the number after it to the current number ("-5" subtracts 5);
// anything else is read as the new number (text that is no number reads as 0).
template <class Value>
bool SetValueFromText(YmbraObject& object, Value* value, const PString& text) {
    if (text.StartsWith(u'"')) {
        PString rest = text.Mid(1, text.Length() - 1);
        if (rest.EndsWith(u'"')) rest.RemoveLast(1);
        return SetString(object, value, rest);
    }
    if (!value) return false;
    if (value->IsStringType()) return SetString(object, value, text);

    PString compact;
    compact.Reserve(text.Length());
    for (int i = 0; i < text.Length(); i++) {
        const char16_t c = text[i];
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') compact.Append(c);
    }
    const char16_t op = compact.IsEmpty() ? u'\0' : compact[0];
    if (op != u'+' && op != u'-' && op != u'*' && op != u'/') return SetNumber(object, value, compact.ToDouble());

    const double operand = compact.Mid(1, compact.Length() - 1).ToDouble();
    const double current = value->GetNumber();
    double result;
    switch (op) {
        case u'+': result = current + operand; break;
        case u'-': result = current - operand; break;
        case u'*': result = current * operand; break;
        default: result = current / operand; break;
    }
    return SetNumber(object, value, result);
}

}  // namespace yobject_values
