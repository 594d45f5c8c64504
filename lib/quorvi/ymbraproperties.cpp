#include "quorvi/ymbraproperties.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/weakref.h>
#include <wx/xlocale.h>

#include "base/numtext.h"
#include "base/phashtable.h"
#include "platform/pstring_wx.h"
#include "quorvi/ytranslate.h"

// ---- Variant data ----
//
// The toolkit's property-grid variant-data macros, with an equality of our own: tolerant for the
// geometry values, the list's own for the lists. Eq is only ever given data of the same type by
// wxVariant; data of another type compares unequal instead of being taken for ours.

#define YMBRA_IMPLEMENT_VARIANT_DATA(T)                                               \
    WX_PG_IMPLEMENT_VARIANT_DATA_EXPORTED_NO_EQ_NO_GETTER(T, wxEMPTY_PARAMETER_VALUE) \
    WX_PG_IMPLEMENT_VARIANT_DATA_GETTER(T, wxEMPTY_PARAMETER_VALUE)                   \
    bool T##VariantData::Eq(wxVariantData& data) const {                              \
        wxASSERT(GetType() == data.GetType());                                        \
        if (data.GetType() != GetType()) return false;                                \
        return ValuesEqual(m_value, static_cast<T##VariantData&>(data).GetValue());   \
    }

namespace {

bool Same(double a, double b) { return AlmostEqualUlps(a, b, 2); }

bool ValuesEqual(const PGSize& a, const PGSize& b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool ValuesEqual(const PGPoint& a, const PGPoint& b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool ValuesEqual(const PGRect& a, const PGRect& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.width, b.width) && Same(a.height, b.height);
}
template <class List>
bool ValuesEqual(const List& a, const List& b) {
    return a == b;
}

}  // namespace

YMBRA_IMPLEMENT_VARIANT_DATA(PGSize)
YMBRA_IMPLEMENT_VARIANT_DATA(PGPoint)
YMBRA_IMPLEMENT_VARIANT_DATA(PGRect)
YMBRA_IMPLEMENT_VARIANT_DATA(wxArrayPGPoint)
YMBRA_IMPLEMENT_VARIANT_DATA(YmbraPathStructArray)
YMBRA_IMPLEMENT_VARIANT_DATA(YmbraColorStopArray)
YMBRA_IMPLEMENT_VARIANT_DATA(PArrayUint32)
YMBRA_IMPLEMENT_VARIANT_DATA(PArrayFloat64)

namespace {

// The value inside a variant when the variant holds that type, else null; the reference accessors
// themselves take any variant for theirs.
#define YMBRA_VALUE_OF(T)                                                                    \
    const T* ValueOf(const wxVariant& variant, const T*) {                                  \
        return (!variant.IsNull() && variant.GetType() == wxS(#T)) ? &T##RefFromVariant(variant) \
                                                                   : nullptr;               \
    }
YMBRA_VALUE_OF(PGSize)
YMBRA_VALUE_OF(PGPoint)
YMBRA_VALUE_OF(PGRect)
YMBRA_VALUE_OF(wxArrayPGPoint)
YMBRA_VALUE_OF(YmbraPathStructArray)
YMBRA_VALUE_OF(YmbraColorStopArray)
YMBRA_VALUE_OF(PArrayUint32)
YMBRA_VALUE_OF(PArrayFloat64)
#undef YMBRA_VALUE_OF

template <class T>
const T* ValueOf(const wxVariant& variant) {
    return ValueOf(variant, static_cast<const T*>(nullptr));
}

// A variant made from a value: new variant data holding a copy.
template <class T>
wxVariant MakeVariant(const T& value) {
    wxVariant variant;
    variant << value;
    return variant;
}

wxString Format(const char16_t* format, double value) { return ToWxString(PString::Format(format, value)); }

}  // namespace

// ---- DoubleToString ----

wxString& DoubleToString(wxString& target, double value, int precision, bool trimZeros, wxString* precTemplate) {
    if (precision < 0) {
        target = Format(u"%f", value);
    } else {
        wxString local;
        wxString& format = precTemplate ? *precTemplate : local;
        if (format.empty()) format = ToWxString(PString::Format(u"%%.%if", precision));
        target = ToWxString(PString::Format(ToPString(format).c_str(), value));
    }
    if (!trimZeros || precision == 0) return target;
    // Without a decimal point (a template without decimals, "inf") there is nothing to trim: the
    // zeros would be digits of the integer part.
    wxASSERT(target.Find(L'.') != wxNOT_FOUND);
    if (target.Find(L'.') == wxNOT_FOUND) return target;
    size_t end = target.length() - 1;
    while (end > 0 && target[end] == L'0') --end;
    target.Truncate(target[end] == L'.' ? end : end + 1);
    return target;
}

// ---- Editors outside the object model ----

YmbraPropertyEditors::~YmbraPropertyEditors() = default;
bool YmbraPropertyEditors::EditPoints(wxPropertyGrid*, wxPGProperty*, wxArrayPGPoint&) { return false; }
bool YmbraPropertyEditors::EditPathItems(wxPropertyGrid*, wxPGProperty*, YmbraPathStructArray&) { return false; }
bool YmbraPropertyEditors::EditColorStops(wxPropertyGrid*, wxPGProperty*, YmbraColorStopArray&) { return false; }
bool YmbraPropertyEditors::PickPoint(wxPropertyGrid*, wxPGProperty*, PGPoint&) { return false; }

namespace {
YmbraPropertyEditors g_defaultEditors;
YmbraPropertyEditors* g_editors = &g_defaultEditors;
}  // namespace

YmbraPropertyEditors& YGetPropertyEditors() { return *g_editors; }

YmbraPropertyEditors* YSetPropertyEditors(YmbraPropertyEditors* editors) {
    YmbraPropertyEditors* previous = g_editors == &g_defaultEditors ? nullptr : g_editors;
    g_editors = editors ? editors : &g_defaultEditors;
    return previous;
}

// ---- Composite geometry properties ----

namespace {

// The child value as a double (a float child holds one; an integer is taken as its number).
double ChildDouble(const wxVariant& value) {
    if (value.IsNull()) return 0.0;
    if (value.GetType() == wxS("double")) return value.GetDouble();
    if (value.GetType() == wxS("long")) return static_cast<double>(value.GetLong());
    double d = 0.0;
    value.Convert(&d);
    return d;
}

void SetChild(wxPGProperty* parent, unsigned int index, double value) {
    if (index < parent->GetChildCount()) parent->Item(index)->SetValue(wxVariant(value));
}

}  // namespace

wxPG_IMPLEMENT_PROPERTY_CLASS(PGSizeProperty, wxPGProperty, TextCtrl)

PGSizeProperty::PGSizeProperty(const wxString& label, const wxString& name, const PGSize& value)
    : wxPGProperty(label, name) {
    SetValue(MakeVariant(value));
    AddPrivateChild(new wxFloatProperty(YGridLabel(u"X"), wxPG_LABEL, value.x));
    AddPrivateChild(new wxFloatProperty(YGridLabel(u"Y"), wxPG_LABEL, value.y));
}

PGSizeProperty::~PGSizeProperty() = default;

wxVariant PGSizeProperty::ChildChanged(wxVariant& thisValue, int childIndex, wxVariant& childValue) const {
    const PGSize* current = ValueOf<PGSize>(thisValue);
    PGSize size = current ? *current : PGSize();
    if (childIndex == 0) size.x = ChildDouble(childValue);
    if (childIndex == 1) size.y = ChildDouble(childValue);
    return MakeVariant(size);
}

void PGSizeProperty::RefreshChildren() {
    const PGSize* size = ValueOf<PGSize>(m_value);
    if (!GetChildCount() || !size) return;
    SetChild(this, 0, size->x);
    SetChild(this, 1, size->y);
}

wxPG_IMPLEMENT_PROPERTY_CLASS(PGPointProperty, wxPGProperty, TextCtrlAndButton)

PGPointProperty::PGPointProperty(const wxString& label, const wxString& name, const PGPoint& value)
    : wxPGProperty(label, name) {
    SetValue(MakeVariant(value));
    AddPrivateChild(new wxFloatProperty(YGridLabel(u"X"), wxPG_LABEL, value.x));
    AddPrivateChild(new wxFloatProperty(YGridLabel(u"Y"), wxPG_LABEL, value.y));
}

PGPointProperty::~PGPointProperty() = default;

bool PGPointProperty::OnEvent(wxPropertyGrid* propgrid, wxWindow* /*primary*/, wxEvent& event) {
    if (!propgrid || !propgrid->IsMainButtonEvent(event)) return false;
    const PGPoint* current = ValueOf<PGPoint>(m_value);
    PGPoint point = current ? *current : PGPoint();
    if (!YGetPropertyEditors().PickPoint(propgrid, this, point)) return false;
    wxVariant picked = MakeVariant(point);
    if (picked == m_value) return false;
    SetValueInEvent(picked);
    return true;
}

wxVariant PGPointProperty::ChildChanged(wxVariant& thisValue, int childIndex, wxVariant& childValue) const {
    const PGPoint* current = ValueOf<PGPoint>(thisValue);
    PGPoint point = current ? *current : PGPoint();
    if (childIndex == 0) point.x = ChildDouble(childValue);
    if (childIndex == 1) point.y = ChildDouble(childValue);
    return MakeVariant(point);
}

void PGPointProperty::RefreshChildren() {
    const PGPoint* point = ValueOf<PGPoint>(m_value);
    if (!GetChildCount() || !point) return;
    SetChild(this, 0, point->x);
    SetChild(this, 1, point->y);
}

wxPG_IMPLEMENT_PROPERTY_CLASS(PGRectProperty, wxPGProperty, TextCtrl)

PGRectProperty::PGRectProperty(const wxString& label, const wxString& name, const PGRect& value)
    : wxPGProperty(label, name) {
    SetValue(MakeVariant(value));
    AddPrivateChild(new wxFloatProperty(YGridLabel(u"X"), wxPG_LABEL, value.x));
    AddPrivateChild(new wxFloatProperty(YGridLabel(u"Y"), wxPG_LABEL, value.y));
    AddPrivateChild(new wxFloatProperty(YGridLabel(u"Width"), wxPG_LABEL, value.width));
    AddPrivateChild(new wxFloatProperty(YGridLabel(u"Height"), wxPG_LABEL, value.height));
}

PGRectProperty::~PGRectProperty() = default;

wxVariant PGRectProperty::ChildChanged(wxVariant& thisValue, int childIndex, wxVariant& childValue) const {
    const PGRect* current = ValueOf<PGRect>(thisValue);
    PGRect rect = current ? *current : PGRect();
    switch (childIndex) {
        case 0: rect.x = ChildDouble(childValue); break;
        case 1: rect.y = ChildDouble(childValue); break;
        case 2: rect.width = ChildDouble(childValue); break;
        case 3: rect.height = ChildDouble(childValue); break;
        default: break;
    }
    return MakeVariant(rect);
}

void PGRectProperty::RefreshChildren() {
    const PGRect* rect = ValueOf<PGRect>(m_value);
    if (!GetChildCount() || !rect) return;
    SetChild(this, 0, rect->x);
    SetChild(this, 1, rect->y);
    SetChild(this, 2, rect->width);
    SetChild(this, 3, rect->height);
}

// ---- List properties: tokens and numbers ----

namespace {

// The tokens of a typed list text: consecutive delimiters count as one, every token is trimmed of
// blanks, and a token asked for when none is left is empty.
class Tokens {
public:
    Tokens(const wxString& text, const wxString& delimiters) : m_tokenizer(text, delimiters, wxTOKEN_STRTOK) {}
    bool HasMore() const { return m_peeked || m_tokenizer.HasMoreTokens(); }
    wxString Next() {
        if (m_peeked) {
            m_peeked = false;
            return m_next;
        }
        wxString token = m_tokenizer.GetNextToken();
        token.Trim(true).Trim(false);
        return token;
    }
    // The token that Next will give, left in place.
    const wxString& Peek() {
        if (!m_peeked) {
            m_next = Next();
            m_peeked = true;
        }
        return m_next;
    }

private:
    wxStringTokenizer m_tokenizer;
    wxString m_next;
    bool m_peeked = false;
};

// The C library's reading of a double in the "C" locale. `read` tells whether it read anything
// (a number within the range of doubles), `whole` whether the whole token was that number.
double ReadDouble(const wxString& token, bool& read, bool& whole) {
    const wchar_t* start = token.wc_str();
    wchar_t* end = nullptr;
    errno = 0;
    const double value = wxStrtod_l(start, &end, wxCLocale);
    read = end != start && errno != ERANGE;
    whole = read && *end == 0;
    return value;
}

// A whole token as a finite double. Not-a-number and infinite texts are refused: no coordinate or
// offset of a drawing may hold them.
bool WholeDouble(const wxString& token, double& out) {
    bool read = false, whole = false;
    const double value = ReadDouble(token, read, whole);
    if (!whole || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// A whole token as a base-10 integer.
bool WholeLong(const wxString& token, long& out) {
    const wchar_t* start = token.wc_str();
    wchar_t* end = nullptr;
    errno = 0;
    const long value = wxStrtol_l(start, &end, 10, wxCLocale);
    if (end == start || *end != 0 || errno == ERANGE) return false;
    out = value;
    return true;
}

// A coordinate or number token: an empty one keeps the value, a non-empty one must convert whole.
bool ReadInto(Tokens& tokens, double& value) {
    const wxString token = tokens.Next();
    return token.empty() || WholeDouble(token, value);
}

// Keyword comparison folding ASCII letters only (the result must not depend on the user's locale).
bool SameKeyword(const wxString& token, const char* keyword) {
    size_t i = 0;
    for (; keyword[i]; ++i) {
        if (i >= token.length()) return false;
        wxUniChar c = token[i];
        if (!c.IsAscii()) return false;
        char a = static_cast<char>(c.GetValue());
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != keyword[i]) return false;
    }
    return i == token.length();
}

// The word of a path item of a type that has no word of its own (read from a file of another
// version), followed by the type number: unknown_9. The types 1 to 5 have their own words.
const char kUnknownPathWord[] = "unknown_";

bool UnknownPathType(const wxString& token, int32_t& type) {
    const size_t length = sizeof kUnknownPathWord - 1;
    if (token.length() <= length || !SameKeyword(token.Left(length), kUnknownPathWord)) return false;
    long value = 0;
    if (!WholeLong(token.Mid(length), value) || value < INT32_MIN || value > INT32_MAX) return false;
    if (value >= YMBRA_PATH_MOVE && value <= YMBRA_PATH_ARC) return false;
    type = static_cast<int32_t>(value);
    return true;
}

bool ParsePoints(const wxString& text, wxArrayPGPoint& list) {
    Tokens tokens(text, wxS("[], "));
    while (tokens.HasMore()) {
        PGPoint point;
        if (!ReadInto(tokens, point.x) || !ReadInto(tokens, point.y)) return false;
        list.Add(point);
    }
    return true;
}

bool ParsePathItems(const wxString& text, YmbraPathStructArray& list) {
    Tokens tokens(text, wxS("(),; "));
    while (tokens.HasMore()) {
        PGPoint current;
        const wxString keyword = tokens.Next();
        YmbraPathStruct item;
        auto readPoint = [&]() { return ReadInto(tokens, current.x) && ReadInto(tokens, current.y); };
        if (SameKeyword(keyword, "move_to") || SameKeyword(keyword, "line_to")) {
            item.type = SameKeyword(keyword, "move_to") ? YMBRA_PATH_MOVE : YMBRA_PATH_LINE;
            if (!readPoint()) return false;
            item.points.Add(current);
        } else if (SameKeyword(keyword, "curve_to")) {
            item.type = YMBRA_PATH_CURVE;
            for (int i = 0; i < 3; ++i) {
                if (!readPoint()) return false;
                item.points.Add(current);
            }
        } else if (SameKeyword(keyword, "close_path")) {
            item.type = YMBRA_PATH_CLOSE;
        } else if (SameKeyword(keyword, "arc_to")) {
            item.type = YMBRA_PATH_ARC;
            if (!readPoint()) return false;
            item.points.Add(current);
            // Rotation, large-arc flag and sweep flag; a missing one reads as 0.
            for (int i = 0; i < 3; ++i) {
                double number = 0.0;
                if (!ReadInto(tokens, number)) return false;
                item.points.Add(PGPoint(number, 0.0));
            }
            if (!readPoint()) return false;
            item.points.Add(current);
        } else if (UnknownPathType(keyword, item.type)) {
            // Its points as pairs of numbers, up to the next word or the end of the text; a number
            // without its partner leaves the text unread.
            for (;;) {
                while (tokens.HasMore() && tokens.Peek().empty()) tokens.Next();
                double x = 0.0, y = 0.0;
                if (!tokens.HasMore() || !WholeDouble(tokens.Peek(), x)) break;
                tokens.Next();
                if (!WholeDouble(tokens.Next(), y)) return false;
                item.points.Add(PGPoint(x, y));
            }
        } else {
            // No keyword where one must stand (a stray number, say): the text is not a path.
            return false;
        }
        list.Add(item);
    }
    return true;
}

bool ParseColorStops(const wxString& text, YmbraColorStopArray& list) {
    Tokens tokens(text, wxS("[](), "));
    while (tokens.HasMore()) {
        YmbraColorStop stop(0.0, PGColor(0, 0, 0, 255));
        if (!ReadInto(tokens, stop.offset)) return false;
        uint8_t* channels[] = {&stop.color.red, &stop.color.green, &stop.color.blue, &stop.color.alpha};
        for (uint8_t* channel : channels) {
            const wxString token = tokens.Next();
            if (token.empty()) continue;
            long value = 0;
            if (!WholeLong(token, value)) return false;
            *channel = static_cast<uint8_t>(static_cast<unsigned long>(value) & 0xFF);
        }
        list.Add(stop);
    }
    return true;
}

void ParseUint32s(const wxString& text, PArrayUint32& list) {
    Tokens tokens(text, wxS(", "));
    while (tokens.HasMore()) {
        const wxString token = tokens.Next();
        if (token.empty()) continue;
        list.Add(static_cast<uint32_t>(StrToInt64(ToPString(token).c_str())));
    }
}

void ParseFloat64s(const wxString& text, PArrayFloat64& list) {
    Tokens tokens(text, wxS(", "));
    while (tokens.HasMore()) {
        const wxString token = tokens.Next();
        if (token.empty()) continue;
        bool read = false, whole = false;
        const double value = ReadDouble(token, read, whole);
        if (read && std::isfinite(value)) list.Add(value);
    }
}

// The grid edits a list's text in a GTK text entry, which keeps at most 65,534 bytes of it and cuts
// the rest without a word; the entry also counts as changed once it has had the focus. A text that
// long may be such a cut copy of a longer list: taking it would drop the rest of the list, so it is
// not taken (the list editors behind the buttons edit lists of any length).
bool MayBeCutByTheCellEditor(const wxString& text) { return text.utf8_str().length() >= 65534; }

// Parser outcome shared by the list properties: the new list becomes the out variant unless it
// equals the current one.
template <class List>
bool ChangedValue(wxVariant& out, const List& parsed, const wxVariant& current) {
    const List* now = ValueOf<List>(current);
    if (now && *now == parsed) return false;
    out = MakeVariant(parsed);
    return true;
}

// The button of a list property: the list editor gets a copy of the uncommitted list (an empty one
// when there is none) and its accepted result becomes the value.
template <class List>
bool EditListOnButton(wxPGProperty* property, wxPropertyGrid* propgrid, wxEvent& event,
                      bool (YmbraPropertyEditors::*edit)(wxPropertyGrid*, wxPGProperty*, List&)) {
    if (!propgrid || !propgrid->IsMainButtonEvent(event)) return false;
    const wxVariant value = propgrid->GetUncommittedPropertyValue();
    const List* current = ValueOf<List>(value);
    List list = current ? *current : List();
    if (!(YGetPropertyEditors().*edit)(propgrid, property, list)) return false;
    property->SetValueInEvent(MakeVariant(list));
    return true;
}

// The cell editor of the three lists: the toolkit's text field with the button, except for a list
// whose text is longer than the cell may hold (YmbraPrecisionListProperty::FitsTheCellEditor). GTK
// takes seconds to size a one-line field holding such a text, each time the cell opens and closes, and
// keeps only the first 64 KiB of it: such a list shows its text in the cell, drawn by the grid, with
// the button alone, which opens the list editor. Nothing is ever read back from a field holding a list
// that has grown too long meanwhile; the cell is made again without it.
class ListCellEditor : public wxPGTextCtrlAndButtonEditor {
public:
    wxString GetName() const override { return wxS("YmbraListCell"); }

    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override {
        if (Fits(property)) return wxPGTextCtrlAndButtonEditor::CreateControls(grid, property, pos, size);
        wxWindow* button = nullptr;
        grid->GenerateEditorTextCtrlAndButton(pos, size, &button, 1, property);
        return wxPGWindowList(nullptr, button);
    }

    void UpdateControl(wxPGProperty* property, wxWindow* ctrl) const override {
        if (Fits(property)) {
            wxPGTextCtrlAndButtonEditor::UpdateControl(property, ctrl);
            return;
        }
        // The list grew too long while its field was open (the list editor's result): the field is
        // left as it is and hidden, and the cell made again once the event that changed the value has
        // ended (its button may be the sender).
        if (ctrl) ctrl->Hide();
        wxPropertyGrid* grid = property->GetGrid();
        if (!grid) return;
        wxWeakRef<wxPropertyGrid> alive(grid);
        grid->CallAfter([alive, property] {
            if (!alive || alive->GetSelection() != property || Fits(property)) return;
            if (alive->GetEditorControl()) alive->RefreshProperty(property);
        });
    }

    bool GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* ctrl) const override {
        if (!Fits(property)) return false;
        return wxPGTextCtrlAndButtonEditor::GetValueFromControl(variant, property, ctrl);
    }

private:
    static bool Fits(const wxPGProperty* property) {
        const auto* list = dynamic_cast<const YmbraPrecisionListProperty*>(property);
        return !list || list->FitsTheCellEditor();
    }
};

const wxPGEditor* TheListCellEditor() {
    // The grid's editor registry owns it.
    static wxPGEditor* const editor = wxPropertyGrid::RegisterEditorClass(new ListCellEditor);
    return editor;
}

}  // namespace

// ---- YmbraPrecisionListProperty ----

YmbraPrecisionListProperty::YmbraPrecisionListProperty(const wxString& label, const wxString& name)
    : wxPGProperty(label, name), m_precision(-1), m_fitsCell(true) {}

void YmbraPrecisionListProperty::OnSetValue() { UpdateDisplay(); }

void YmbraPrecisionListProperty::UpdateDisplay() {
    BuildDisplayText(m_display, m_precision, true);
    m_fitsCell = m_display.length() <= kLongestCellText;
    ShortenForDisplay(m_display);
}

void YmbraPrecisionListProperty::ShortenForDisplay(wxString& text) {
    if (text.length() <= kLongestCellText) return;
    // At the gap between two items, so that no item shows cut.
    size_t end = text.rfind(wxS("  "), kShownTextOfLongList);
    if (end == wxString::npos || end == 0) end = kShownTextOfLongList;
    text.erase(end);
    text += wxS("  ");
    text += wxUniChar(0x2026);
}

wxString YmbraPrecisionListProperty::ValueToString(wxVariant& value, int argFlags) const {
    wxString text;
    if (argFlags & wxPG_FULL_VALUE) {
        BuildDisplayText(text, -1, false);
        return text;
    }
    // The text to edit is always the whole list; the text shown is cut when it is long.
    const bool whole = (argFlags & wxPG_EDITABLE_VALUE) != 0;
    if (value.GetData() == m_value.GetData() && (m_fitsCell || !whole)) return m_display;
    BuildDisplayText(text, m_precision, true);
    if (!whole) ShortenForDisplay(text);
    return text;
}

bool YmbraPrecisionListProperty::FitsTheCellEditor() const { return m_fitsCell; }

bool YmbraPrecisionListProperty::DoSetAttribute(const wxString& name, wxVariant& value) {
    if (name != wxPG_FLOAT_PRECISION) return false;
    m_precision = static_cast<int>(value.GetLong());
    UpdateDisplay();
    return true;
}

// ---- YmbraNumberListProperty ----

YmbraNumberListProperty::YmbraNumberListProperty(const wxString& label, const wxString& name)
    : wxPGProperty(label, name) {}

void YmbraNumberListProperty::OnSetValue() { BuildDisplayText(m_display); }

wxString YmbraNumberListProperty::ValueToString(wxVariant& value, int argFlags) const {
    if (!(argFlags & wxPG_FULL_VALUE) && value.GetData() == m_value.GetData()) return m_display;
    wxString text;
    BuildDisplayText(text);
    return text;
}

// ---- wxArrayPGPointProperty ----

wxIMPLEMENT_DYNAMIC_CLASS(wxArrayPGPointProperty, wxPGProperty);

const wxPGEditor* wxArrayPGPointProperty::DoGetEditorClass() const { return TheListCellEditor(); }

wxArrayPGPointProperty::wxArrayPGPointProperty(const wxString& label, const wxString& name,
                                               const wxArrayPGPoint& value)
    : YmbraPrecisionListProperty(label, name) {
    SetValue(MakeVariant(value));
}

wxArrayPGPointProperty::~wxArrayPGPointProperty() = default;

void wxArrayPGPointProperty::BuildDisplayText(wxString& target, int precision, bool trimZeros) const {
    target.clear();
    const wxArrayPGPoint* list = ValueOf<wxArrayPGPoint>(m_value);
    if (!list) return;
    wxString format, number;
    const uint32_t count = list->GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        const PGPoint* p = list->Item(i);
        if (i > 0) target += wxS(' ');
        target += wxS('[');
        target += DoubleToString(number, p->x, precision, trimZeros, &format);
        target += wxS(", ");
        target += DoubleToString(number, p->y, precision, trimZeros, &format);
        target += wxS(']');
        if (i + 1 < count) target += wxS(' ');
    }
}

bool wxArrayPGPointProperty::StringToValue(wxVariant& variant, const wxString& text, int /*argFlags*/) const {
    if (MayBeCutByTheCellEditor(text)) return false;
    wxArrayPGPoint list;
    if (!ParsePoints(text, list)) return false;
    return ChangedValue(variant, list, m_value);
}

bool wxArrayPGPointProperty::OnEvent(wxPropertyGrid* propgrid, wxWindow* /*primary*/, wxEvent& event) {
    return EditListOnButton<wxArrayPGPoint>(this, propgrid, event, &YmbraPropertyEditors::EditPoints);
}

// ---- YmbraPathStructArrayProperty ----

wxIMPLEMENT_DYNAMIC_CLASS(YmbraPathStructArrayProperty, wxPGProperty);

const wxPGEditor* YmbraPathStructArrayProperty::DoGetEditorClass() const { return TheListCellEditor(); }

YmbraPathStructArrayProperty::YmbraPathStructArrayProperty(const wxString& label, const wxString& name,
                                                           const YmbraPathStructArray& value)
    : YmbraPrecisionListProperty(label, name) {
    SetValue(MakeVariant(value));
}

YmbraPathStructArrayProperty::~YmbraPathStructArrayProperty() = default;

void YmbraPathStructArrayProperty::BuildDisplayText(wxString& target, int precision, bool trimZeros) const {
    target.clear();
    const YmbraPathStructArray* list = ValueOf<YmbraPathStructArray>(m_value);
    if (!list) return;
    wxString format, number;
    auto num = [&](double v) -> const wxString& { return DoubleToString(number, v, precision, trimZeros, &format); };
    // The numbers of an item, separated by ", ". An item holding fewer points than its type uses
    // (as a file may give it) shows the numbers of the points it holds and no more.
    bool first = true;
    auto add = [&](const wxString& text) {
        if (!first) target += wxS(", ");
        target += text;
        first = false;
    };
    const uint32_t count = list->GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        const YmbraPathStruct& item = *list->Item(i);
        const uint32_t held = item.points.GetCount();
        auto point = [&](uint32_t index) {
            if (index >= held) return;
            add(num(item.points.Item(index)->x));
            add(num(item.points.Item(index)->y));
        };
        first = true;
        if (i > 0) target += wxS(' ');
        switch (item.type) {
            case YMBRA_PATH_MOVE:
                target += wxS("move_to(");
                point(0);
                break;
            case YMBRA_PATH_LINE:
                target += wxS("line_to(");
                point(0);
                break;
            case YMBRA_PATH_CURVE:
                target += wxS("curve_to(");
                for (uint32_t k = 0; k < 3; ++k) point(k);
                break;
            case YMBRA_PATH_CLOSE:
                target += wxS("close_path(");
                break;
            case YMBRA_PATH_ARC:
                target += wxS("arc_to(");
                point(0);
                if (held > 1) add(num(item.points.Item(1)->x));
                for (uint32_t k = 2; k < 4 && k < held; ++k) add(item.points.Item(k)->x >= 1.0 ? wxS("1") : wxS("0"));
                point(4);
                break;
            default:
                // A type of another version keeps its number and every point it holds.
                target += wxString::FromAscii(kUnknownPathWord) + ToWxString(PString::Format(u"%d", item.type)) +
                          wxS("(");
                for (uint32_t k = 0; k < held; ++k) point(k);
                break;
        }
        target += wxS(");");
        if (i + 1 < count) target += wxS(' ');
    }
}

bool YmbraPathStructArrayProperty::StringToValue(wxVariant& variant, const wxString& text, int /*argFlags*/) const {
    if (MayBeCutByTheCellEditor(text)) return false;
    YmbraPathStructArray list;
    if (!ParsePathItems(text, list)) return false;
    return ChangedValue(variant, list, m_value);
}

bool YmbraPathStructArrayProperty::OnEvent(wxPropertyGrid* propgrid, wxWindow* /*primary*/, wxEvent& event) {
    return EditListOnButton<YmbraPathStructArray>(this, propgrid, event, &YmbraPropertyEditors::EditPathItems);
}

// ---- YmbraColorStopArrayProperty ----

wxIMPLEMENT_DYNAMIC_CLASS(YmbraColorStopArrayProperty, wxPGProperty);

const wxPGEditor* YmbraColorStopArrayProperty::DoGetEditorClass() const { return TheListCellEditor(); }

YmbraColorStopArrayProperty::YmbraColorStopArrayProperty(const wxString& label, const wxString& name,
                                                         const YmbraColorStopArray& value)
    : YmbraPrecisionListProperty(label, name) {
    SetValue(MakeVariant(value));
}

YmbraColorStopArrayProperty::~YmbraColorStopArrayProperty() = default;

void YmbraColorStopArrayProperty::BuildDisplayText(wxString& target, int precision, bool trimZeros) const {
    target.clear();
    const YmbraColorStopArray* list = ValueOf<YmbraColorStopArray>(m_value);
    if (!list) return;
    wxString format, number;
    const uint32_t count = list->GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        const YmbraColorStop& stop = *list->Item(i);
        if (i > 0) target += wxS(' ');
        target += wxS('[');
        target += DoubleToString(number, stop.offset, precision, trimZeros, &format);
        target += wxS(", ");
        target += ToWxString(PString::Format(u"(%d, %d, %d)", int(stop.color.red), int(stop.color.green),
                                             int(stop.color.blue)));
        target += wxS(", ");
        target += ToWxString(PString::Format(u"%d", int(stop.color.alpha)));
        target += wxS(']');
        if (i + 1 < count) target += wxS(' ');
    }
}

bool YmbraColorStopArrayProperty::StringToValue(wxVariant& variant, const wxString& text, int /*argFlags*/) const {
    if (MayBeCutByTheCellEditor(text)) return false;
    YmbraColorStopArray list;
    if (!ParseColorStops(text, list)) return false;
    return ChangedValue(variant, list, m_value);
}

bool YmbraColorStopArrayProperty::OnEvent(wxPropertyGrid* propgrid, wxWindow* /*primary*/, wxEvent& event) {
    return EditListOnButton<YmbraColorStopArray>(this, propgrid, event, &YmbraPropertyEditors::EditColorStops);
}

// ---- PArrayUint32Property ----

wxPG_IMPLEMENT_PROPERTY_CLASS(PArrayUint32Property, wxPGProperty, TextCtrl)

PArrayUint32Property::PArrayUint32Property(const wxString& label, const wxString& name, const PArrayUint32& value)
    : YmbraNumberListProperty(label, name) {
    SetValue(MakeVariant(value));
}

PArrayUint32Property::~PArrayUint32Property() = default;

void PArrayUint32Property::BuildDisplayText(wxString& target) const {
    target.clear();
    const PArrayUint32* list = ValueOf<PArrayUint32>(m_value);
    if (!list) return;
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
        if (i > 0) target += wxS(',');
        target += ToWxString(PString::Format(u"%u", list->Item(i)));
    }
}

bool PArrayUint32Property::StringToValue(wxVariant& variant, const wxString& text, int /*argFlags*/) const {
    if (MayBeCutByTheCellEditor(text)) return false;
    PArrayUint32 list;
    ParseUint32s(text, list);
    return ChangedValue(variant, list, m_value);
}

// ---- PArrayFloat64Property ----

wxPG_IMPLEMENT_PROPERTY_CLASS(PArrayFloat64Property, wxPGProperty, TextCtrl)

PArrayFloat64Property::PArrayFloat64Property(const wxString& label, const wxString& name,
                                             const PArrayFloat64& value)
    : YmbraNumberListProperty(label, name) {
    SetValue(MakeVariant(value));
}

PArrayFloat64Property::~PArrayFloat64Property() = default;

void PArrayFloat64Property::BuildDisplayText(wxString& target) const {
    target.clear();
    const PArrayFloat64* list = ValueOf<PArrayFloat64>(m_value);
    if (!list) return;
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
        if (i > 0) target += wxS(',');
        target += Format(u"%g", list->Item(i));
    }
}

bool PArrayFloat64Property::StringToValue(wxVariant& variant, const wxString& text, int /*argFlags*/) const {
    if (MayBeCutByTheCellEditor(text)) return false;
    PArrayFloat64 list;
    ParseFloat64s(text, list);
    return ChangedValue(variant, list, m_value);
}

// ---- YmbraIntProperty ----

namespace {

// The cell editor of whole-number entries: a text that is not a whole number is handed to the grid
// as it is (a text value), so that the grid's validation refuses it with its message, on Return as
// well as when the cell loses the focus, instead of dropping it as no change.
class WholeNumberEditor : public wxPGTextCtrlEditor {
public:
    wxString GetName() const override { return wxS("YmbraWholeNumber"); }
    bool GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* ctrl) const override {
        wxTextCtrl* text = wxDynamicCast(ctrl, wxTextCtrl);
        if (!text) return wxPGTextCtrlEditor::GetValueFromControl(variant, property, ctrl);
        long value = 0;
        if (!YmbraIntProperty::ReadWholeNumber(text->GetValue(), value)) {
            variant = wxVariant(text->GetValue());
            return true;
        }
        return property->StringToValue(variant, text->GetValue(), wxPG_EDITABLE_VALUE);
    }
};

const wxPGEditor* TheWholeNumberEditor() {
    // The grid's editor registry owns it.
    static wxPGEditor* const editor = wxPropertyGrid::RegisterEditorClass(new WholeNumberEditor);
    return editor;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(YmbraIntProperty, wxIntProperty);

const wxPGEditor* YmbraIntProperty::DoGetEditorClass() const { return TheWholeNumberEditor(); }

YmbraIntProperty::YmbraIntProperty(const wxString& label, const wxString& name, long value)
    : wxIntProperty(label, name, value) {}

YmbraIntProperty::~YmbraIntProperty() = default;

bool YmbraIntProperty::ReadWholeNumber(const wxString& text, long& value, wxString* error) {
    wxString digits = text;
    digits.Trim(true).Trim(false);
    size_t i = digits.length() && (digits[0] == wxS('-') || digits[0] == wxS('+')) ? 1 : 0;
    bool whole = i < digits.length();
    for (; whole && i < digits.length(); ++i) whole = digits[i] >= wxS('0') && digits[i] <= wxS('9');
    if (!whole) {
        if (error) *error = wxString::Format(YGridLabel(u"\"%s\" is not a whole number."), text);
        return false;
    }
    if (!WholeLong(digits, value)) {
        if (error) *error = wxString::Format(YGridLabel(u"\"%s\" is beyond the range of whole numbers."), text);
        return false;
    }
    return true;
}

bool YmbraIntProperty::StringToValue(wxVariant& variant, const wxString& text, int /*argFlags*/) const {
    long value = 0;
    if (!ReadWholeNumber(text, value)) return false;
    if (variant.GetType() == wxPG_VARIANT_TYPE_LONG && variant.GetLong() == value) return false;
    variant = wxVariant(value);
    return true;
}

bool YmbraIntProperty::ValidateValue(wxVariant& value, wxPGValidationInfo& validationInfo) const {
    // A text the cell editor handed on because it is no whole number.
    if (value.GetType() == wxPG_VARIANT_TYPE_STRING) {
        long number = 0;
        wxString error;
        ReadWholeNumber(value.GetString(), number, &error);
        validationInfo.SetFailureMessage(error);
        return false;
    }
    return wxIntProperty::ValidateValue(value, validationInfo);
}

wxValidator* YmbraIntProperty::DoGetValidator() const { return nullptr; }

// ---- wxImageProperty ----

wxPG_IMPLEMENT_PROPERTY_CLASS(wxImageProperty, wxPGProperty, TextCtrlAndButton)

wxImageProperty::wxImageProperty(const wxString& label, const wxString& name, const wxImage& value)
    : wxPGProperty(label, name) {
    wxVariant variant;
    variant << value;
    SetValue(variant);
}

wxImageProperty::~wxImageProperty() = default;

void wxImageProperty::OnSetValue() {
    if (m_value.IsNull() || m_value.GetType() != wxS("wxImage")) return;
    wxImage image;
    image << m_value;
    if (image.IsOk()) m_thumbnail = image.Scale(64, 64, wxIMAGE_QUALITY_NORMAL);
}

wxString wxImageProperty::ValueToString(wxVariant& /*value*/, int /*argFlags*/) const { return wxString(); }

wxSize wxImageProperty::OnMeasureImage(int /*item*/) const { return wxPG_DEFAULT_IMAGE_SIZE; }

wxString wxImageProperty::BuildFileFilter() {
    wxString all = YGridLabel(u"All Image Files|");
    wxString types;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node; node = node->GetNext()) {
        const wxImageHandler* handler = static_cast<const wxImageHandler*>(node->GetData());
        const wxString ext = handler->GetExtension();
        const wxString upper = ext.Upper();
        types += upper + wxS(" files (*.") + upper + wxS(")|*.") + ext + wxS("|");
        all += wxS("*.") + ext + wxS(";");
    }
    types += wxS("All Files (*.*)|*.*");
    all += wxS("|");
    return all + types;
}

bool wxImageProperty::OnEvent(wxPropertyGrid* propgrid, wxWindow* /*primary*/, wxEvent& event) {
    if (!propgrid || !propgrid->IsMainButtonEvent(event)) return false;
    wxFileDialog dialog(propgrid, YGridLabel(u"Load Image File"), wxString(), wxString(), BuildFileFilter(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (dialog.ShowModal() != wxID_OK) return false;
    wxImage image;
    image.LoadFile(dialog.GetPath(), wxBITMAP_TYPE_ANY, -1);
    wxVariant variant;
    variant << image;
    SetValueInEvent(variant);
    return true;
}

void wxImageProperty::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintdata) {
    if (!m_thumbnail.IsOk()) {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(rect);
        return;
    }
    if (rect.width <= 0 || rect.height <= 0) return;
    const wxImage scaled = m_thumbnail.Scale(rect.width, rect.height, wxIMAGE_QUALITY_NORMAL);
    const wxBitmap bitmap(scaled);
    dc.DrawBitmap(bitmap, rect.x, rect.y, false);
    paintdata.m_drawnWidth = rect.width;
}

// ---- QuorviColourProperty ----

namespace {
// The one choice is the toolkit's custom-colour entry (its value marks it so): it never matches a
// colour, so every colour, black included, is shown as its numbers.
const char* const g_colourLabels[] = {wxTRANSLATE("Custom"), nullptr};
const long g_colourValues[] = {wxPG_COLOUR_CUSTOM};
wxPGChoices g_colourChoicesCache;
}  // namespace

wxPG_IMPLEMENT_PROPERTY_CLASS(QuorviColourProperty, wxSystemColourProperty, TextCtrlAndButton)

QuorviColourProperty::QuorviColourProperty(const wxString& label, const wxString& name, const wxColour& value)
    : wxSystemColourProperty(label, name, g_colourLabels, g_colourValues, &g_colourChoicesCache, value) {
    const wxColour colour = value.IsOk() ? value : *wxWHITE;
    wxVariant variant;
    variant << colour;
    m_value = variant;
    int index = ColToInd(colour);
    if (index < 0) index = static_cast<int>(m_choices.GetCount()) - 1;
    SetIndex(index);
    m_flags |= wxPG_PROP_TRANSLATE_CUSTOM;
}

QuorviColourProperty::~QuorviColourProperty() = default;

wxString QuorviColourProperty::ValueToString(wxVariant& value, int argFlags) const {
    const wxPGEditor* editor = GetEditorClass();
    if (editor != wxPGEditor_Choice && editor != wxPGEditor_ChoiceAndButton && editor != wxPGEditor_ComboBox)
        argFlags |= wxPG_PROPERTY_SPECIFIC;
    return wxSystemColourProperty::ValueToString(value, argFlags);
}

wxColour QuorviColourProperty::GetColour(int /*index*/) const {
    // The colour table has a single entry, opaque black.
    return wxColour(0, 0, 0, 255);
}

wxVariant QuorviColourProperty::DoTranslateVal(wxColourPropertyValue& v) const {
    wxVariant variant;
    variant << v.m_colour;
    return variant;
}

// ---- Editable choice ----

wxPG_IMPLEMENT_PROPERTY_CLASS(YmbraEditChoiceProperty, wxEditEnumProperty, ComboBox)

YmbraEditChoiceProperty::YmbraEditChoiceProperty(const wxString& label, const wxString& name,
                                                 const wxPGChoices& choices, const wxString& value)
    : wxEditEnumProperty(label, name, const_cast<wxPGChoices&>(choices)) {
    SetValue(wxVariant(value));
}

YmbraEditChoiceProperty::~YmbraEditChoiceProperty() = default;

int YmbraEditChoiceProperty::ExactChoice(const wxString& text) const {
    for (unsigned int i = 0; i < m_choices.GetCount(); ++i)
        if (m_choices.GetLabel(i) == text) return static_cast<int>(i);
    return -1;
}

// A text is kept as text unless it is exactly a choice's label; a choice's value selects it.
void YmbraEditChoiceProperty::OnSetValue() {
    if (m_value.IsNull() || m_value.GetType() != wxPG_VARIANT_TYPE_STRING) {
        wxEditEnumProperty::OnSetValue();
        return;
    }
    const int index = ExactChoice(m_value.GetString());
    if (index >= 0) {
        m_value = wxVariant(static_cast<long>(m_choices.GetValue(static_cast<unsigned int>(index))));
        SetIndex(index);
    } else {
        SetIndex(-1);
    }
}

bool YmbraEditChoiceProperty::StringToValue(wxVariant& variant, const wxString& text, int /*argFlags*/) const {
    const int index = ExactChoice(text);
    const bool isText = !m_value.IsNull() && m_value.GetType() == wxPG_VARIANT_TYPE_STRING;
    if (index >= 0) {
        if (!isText && !m_value.IsNull() && GetIndex() == index) return false;
        variant = wxVariant(static_cast<long>(m_choices.GetValue(static_cast<unsigned int>(index))));
        return true;
    }
    if (isText && m_value.GetString() == text) return false;
    variant = wxVariant(text);
    return true;
}

// ---- Helpers of the objects' grid code ----

wxString YGridLabel(const char16_t* label) { return ToWxString(YTr(label)); }

wxPGProperty* YGridAppendCategory(wxPropertyGrid* grid, const char16_t* label) {
    return grid->Append(new wxPropertyCategory(YGridLabel(label)));
}

wxPGProperty* YGridAppend(wxPropertyGrid* grid, wxPGProperty* property) { return grid->Append(property); }

wxPGChoices YGridChoices(const char16_t* const* texts, int count) {
    wxPGChoices choices;
    for (int i = 0; i < count; ++i) choices.Add(YGridLabel(texts[i]));
    return choices;
}

wxPGProperty* YGridAppendEnum(wxPropertyGrid* grid, const char* name, const char16_t* label,
                              const wxPGChoices& choices, const char16_t* current) {
    wxPGProperty* property = grid->Append(new wxEnumProperty(YGridLabel(label), name, const_cast<wxPGChoices&>(choices)));
    property->SetValueFromString(YGridLabel(current));
    return property;
}

namespace {

wxVariant EntryValue(wxPropertyGrid* grid, const char* name) {
    wxPGProperty* property = grid ? grid->GetPropertyByName(name) : nullptr;
    return property ? property->GetValue() : wxVariant();
}

}  // namespace

int32_t YGridEnumValue(wxPropertyGrid* grid, const char* name, const char16_t* const* texts, const int32_t* values,
                       int count, int32_t fallback, int32_t current) {
    wxPGProperty* property = grid ? grid->GetPropertyByName(name) : nullptr;
    if (!property) return current;
    const wxString shown = property->GetValueAsString();
    for (int i = 0; i < count; ++i)
        if (shown == YGridLabel(texts[i])) return values[i];
    return fallback;
}

bool YGridBool(wxPropertyGrid* grid, const char* name, bool current) {
    const wxVariant value = EntryValue(grid, name);
    if (value.IsNull() || value.GetType() != wxS("bool")) return current;
    return value.GetBool();
}

namespace {
long Low32(uint64_t value) { return static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(value))); }
}  // namespace

long YGridLong(wxPropertyGrid* grid, const char* name, long current) {
    const wxVariant value = EntryValue(grid, name);
    if (value.IsNull()) return current;
    if (value.GetType() == wxS("long")) return Low32(static_cast<uint64_t>(value.GetLong()));
    if (value.GetType() == wxS("longlong")) return Low32(static_cast<uint64_t>(value.GetLongLong().GetValue()));
    if (value.GetType() == wxS("ulonglong")) return Low32(value.GetULongLong().GetValue());
    return current;
}

double YGridDouble(wxPropertyGrid* grid, const char* name, double current) {
    const wxVariant value = EntryValue(grid, name);
    if (value.IsNull()) return current;
    if (value.GetType() == wxS("double")) return value.GetDouble();
    if (value.GetType() == wxS("long")) return static_cast<double>(value.GetLong());
    return current;
}

PString YGridText(wxPropertyGrid* grid, const char* name, const PString& current) {
    const wxVariant value = EntryValue(grid, name);
    if (value.IsNull() || value.GetType() != wxS("string")) return current;
    return ToPString(value.GetString());
}

PGColor YGridColor(wxPropertyGrid* grid, const char* name, const PGColor& current) {
    const wxVariant value = EntryValue(grid, name);
    wxColour colour;
    if (!value.IsNull() && value.GetType() == wxS("wxColour")) {
        colour << value;
    } else if (!value.IsNull() && value.GetType() == wxS("wxColourPropertyValue")) {
        wxColourPropertyValue cpv;
        cpv << value;
        colour = cpv.m_colour;
    }
    if (!colour.IsOk()) return current;
    return PGColor(colour.Red(), colour.Green(), colour.Blue(), current.alpha);
}

PGPoint YGridPoint(wxPropertyGrid* grid, const char* name, const PGPoint& current) {
    const wxVariant value = EntryValue(grid, name);
    const PGPoint* point = ValueOf<PGPoint>(value);
    return point ? *point : current;
}

PGSize YGridSize(wxPropertyGrid* grid, const char* name, const PGSize& current) {
    const wxVariant value = EntryValue(grid, name);
    const PGSize* size = ValueOf<PGSize>(value);
    return size ? *size : current;
}

wxImage YGridImage(wxPropertyGrid* grid, const char* name) {
    const wxVariant value = EntryValue(grid, name);
    wxImage image;
    if (!value.IsNull() && value.GetType() == wxS("wxImage")) image << value;
    return image;
}

bool YGridFloatList(wxPropertyGrid* grid, const char* name, PArrayFloat64& out) {
    const wxVariant value = EntryValue(grid, name);
    const PArrayFloat64* list = ValueOf<PArrayFloat64>(value);
    if (!list) return false;
    out = *list;
    return true;
}

bool YGridColorStops(wxPropertyGrid* grid, const char* name, YmbraColorStopArray& out) {
    const wxVariant value = EntryValue(grid, name);
    const YmbraColorStopArray* list = ValueOf<YmbraColorStopArray>(value);
    if (!list) return false;
    out = *list;
    return true;
}

bool YGridUintList(wxPropertyGrid* grid, const char* name, PArrayUint32& out) {
    const wxVariant value = EntryValue(grid, name);
    const PArrayUint32* list = ValueOf<PArrayUint32>(value);
    if (!list) return false;
    out = *list;
    return true;
}

bool YGridPoints(wxPropertyGrid* grid, const char* name, wxArrayPGPoint& out) {
    const wxVariant value = EntryValue(grid, name);
    const wxArrayPGPoint* list = ValueOf<wxArrayPGPoint>(value);
    if (!list) return false;
    if (list != &out) out = *list;
    return true;
}

bool YGridPathItems(wxPropertyGrid* grid, const char* name, YmbraPathStructArray& out) {
    const wxVariant value = EntryValue(grid, name);
    const YmbraPathStructArray* list = ValueOf<YmbraPathStructArray>(value);
    if (!list) return false;
    if (list != &out) out = *list;
    return true;
}

wxPGProperty* YGridAppendEditEnum(wxPropertyGrid* grid, const char* name, const char16_t* label,
                                  const wxPGChoices& choices, const PString& current) {
    return grid->Append(new YmbraEditChoiceProperty(YGridLabel(label), name, choices, ToWxString(current)));
}

PString YGridChoiceText(wxPropertyGrid* grid, const char* name, const PString& current) {
    wxPGProperty* property = grid ? grid->GetPropertyByName(name) : nullptr;
    if (!property || property->IsValueUnspecified()) return current;
    return ToPString(property->GetValueAsString());
}

wxPGChoices YGridValueChoices(const char16_t* const* texts, int count) {
    wxPGChoices choices;
    for (int i = 0; i < count; ++i) choices.Add(ToWxString(PString(texts[i])));
    return choices;
}

wxColour YGridOpaque(const PGColor& color) { return wxColour(color.red, color.green, color.blue, 255); }

void YGridShowValues(wxPropertyGrid* grid, wxPropertyGrid* values) {
    if (!grid || !values) return;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it) {
        wxPGProperty* shown = *it;
        // Composite entries take their sub-entries along.
        if (!shown->GetParent() || !(shown->GetParent()->IsCategory() || shown->GetParent()->IsRoot())) continue;
        wxPGProperty* source = values->GetPropertyByName(shown->GetName());
        if (!source) continue;
        const wxVariant& now = shown->GetValueRef();
        const wxVariant& wanted = source->GetValueRef();
        // Images compare by identity, never equal; an object keeps the image it is given.
        if (!wanted.IsNull() && wanted.GetType() == wxS("wxImage")) continue;
        const bool same = now.IsNull() || wanted.IsNull() ? now.IsNull() == wanted.IsNull()
                                                          : now.GetType() == wanted.GetType() && now == wanted;
        if (!same) shown->SetValue(wanted);
    }
}
