#pragma once
// The object model's own property-grid value types and property classes.
//
// Eight value types travel inside wxVariant: PGSize, PGPoint, PGRect, wxArrayPGPoint,
// YmbraPathStructArray, YmbraColorStopArray, PArrayUint32 and PArrayFloat64. For each T there is a
// variant data class TVariantData (type name "T", a deep copy of the value), `variant << value`,
// TRefFromVariant (a reference to the value inside the variant's data, shared by every variant that
// shares the data) and the wxAny conversions both ways. Sizes, points and rectangles compare equal
// when every component is within 2 units in the last place; the lists use their own equality.
//
// Ten property classes edit them, images and colours: the composite PGSizeProperty, PGPointProperty
// and PGRectProperty (one float child per component), five list properties shown as one line of text,
// wxImageProperty (a thumbnail) and QuorviColourProperty (a plain colour, no named colours). The
// editable choice YmbraEditChoiceProperty offers names (value names, state ids) and takes any text.
//
// The buttons of the point entry and of the three list entries open editors that live outside the
// object model (the canvas point picker, the list editor dialogs); they reach them through
// YmbraPropertyEditors, which the application installs.
#include <wx/image.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "base/parray.h"
#include "base/pstring.h"
#include "pgraphics/pgtypes.h"
#include "platform/pstring_wx.h"
#include "quorvi/ylists.h"

WX_PG_DECLARE_VARIANT_DATA(PGSize)
WX_PG_DECLARE_VARIANT_DATA(PGPoint)
WX_PG_DECLARE_VARIANT_DATA(PGRect)
WX_PG_DECLARE_VARIANT_DATA(wxArrayPGPoint)
WX_PG_DECLARE_VARIANT_DATA(YmbraPathStructArray)
WX_PG_DECLARE_VARIANT_DATA(YmbraColorStopArray)
WX_PG_DECLARE_VARIANT_DATA(PArrayUint32)
WX_PG_DECLARE_VARIANT_DATA(PArrayFloat64)

// Formats value into target and returns it. A negative precision gives six decimals ("%f");
// otherwise the template ("%.<precision>f", built into *precTemplate when that is empty, and used
// unchanged when it is not) decides. With trimZeros and a precision other than 0, trailing zeros go,
// and a decimal point left last goes too (12.500000 gives 12.5, 100.000000 gives 100). Numbers are
// written as in the "C" locale.
wxString& DoubleToString(wxString& target, double value, int precision, bool trimZeros,
                         wxString* precTemplate = nullptr);

// ---- Editors outside the object model ----

class YmbraPropertyEditors {
public:
    virtual ~YmbraPropertyEditors();
    // Each list editor works on its own copy of the list; true, with the edited list in `list`, only
    // when the user confirmed a changed list. The default changes nothing.
    virtual bool EditPoints(wxPropertyGrid* grid, wxPGProperty* property, wxArrayPGPoint& list);
    virtual bool EditPathItems(wxPropertyGrid* grid, wxPGProperty* property, YmbraPathStructArray& list);
    virtual bool EditColorStops(wxPropertyGrid* grid, wxPGProperty* property, YmbraColorStopArray& list);
    // Lets the user pick a point on the layout editor's canvas; on true `point` holds it in the
    // coordinates of the selected object's own points. The default changes nothing.
    virtual bool PickPoint(wxPropertyGrid* grid, wxPGProperty* property, PGPoint& point);
};

// The installed editors; never null (a default that changes nothing when none is installed).
YmbraPropertyEditors& YGetPropertyEditors();
// Installs editors (not owned; null restores the default). Returns the previous ones.
YmbraPropertyEditors* YSetPropertyEditors(YmbraPropertyEditors* editors);

// ---- Composite geometry properties ----

// "X" (width) and "Y" (height).
class PGSizeProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(PGSizeProperty)
public:
    PGSizeProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                   const PGSize& value = PGSize());
    ~PGSizeProperty() override;

    wxVariant ChildChanged(wxVariant& thisValue, int childIndex, wxVariant& childValue) const override;
    void RefreshChildren() override;
};

// "X" and "Y"; its button picks the point on the canvas (YmbraPropertyEditors::PickPoint).
class PGPointProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(PGPointProperty)
public:
    PGPointProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                    const PGPoint& value = PGPoint());
    ~PGPointProperty() override;

    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;
    wxVariant ChildChanged(wxVariant& thisValue, int childIndex, wxVariant& childValue) const override;
    void RefreshChildren() override;
};

// "X", "Y", "Width" and "Height".
class PGRectProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(PGRectProperty)
public:
    PGRectProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                   const PGRect& value = PGRect());
    ~PGRectProperty() override;

    wxVariant ChildChanged(wxVariant& thisValue, int childIndex, wxVariant& childValue) const override;
    void RefreshChildren() override;
};

// ---- List properties ----
//
// The value is shown as one line of text, rebuilt whenever the value is set:
//   points       [10, 20]  [30.5, 40]
//   path items   move_to(0, 0);  line_to(50, 0);  arc_to(10, 10, 0, 0, 1, 50, 20);  close_path();
//                an item of a type without a word (read from a file of another version) keeps its type
//                number and every point it holds: unknown_9(1, 2, 3, 4);
//   colour stops [50, (255, 0, 0), 128]  [100, (0, 0, 0), 255]
//   unsigned     1,5,7
//   doubles      0.5,1,2.25
// The numbers of the first three use DoubleToString at the "Precision" attribute (-1: six decimals,
// trimmed). A typed text that does not parse leaves the value as it is and shows no message; one
// that parses to the current list is no change.
//
// A list of the first three whose text is longer than kLongestCellText characters is edited in its
// list editor only: its cell has the button and no text field (the toolkit takes seconds to lay out a
// very long text, and its one-line field keeps only 64 KiB). The grid then shows the list's first items,
// about kShownTextOfLongList characters, followed by two blanks and an ellipsis (U+2026); the text to edit
// (wxPG_EDITABLE_VALUE) and the full value (wxPG_FULL_VALUE) stay whole.

// The base of the three lists whose numbers follow the "Precision" attribute: it keeps the display
// text and answers for the value's text; each list builds its own text, parses it and edits it.
// The two list bases are code shared, not classes of their own to the toolkit: the class registry
// names wxPGProperty as the base of every list property.
class YmbraPrecisionListProperty : public wxPGProperty {
public:
    void OnSetValue() override;
    wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
    bool DoSetAttribute(const wxString& name, wxVariant& value) override;
    virtual void BuildDisplayText(wxString& target, int precision, bool trimZeros) const = 0;

    // The longest text that the cell edits in a text field; a longer one gets the button alone.
    static const size_t kLongestCellText = 4096;
    // About how much of a longer one the grid shows.
    static const size_t kShownTextOfLongList = 512;
    // Whether the list's text is short enough to be edited in the cell's text field.
    bool FitsTheCellEditor() const;

protected:
    YmbraPrecisionListProperty(const wxString& label, const wxString& name);

    // The text shown (m_display) and whether it is the whole list, from the value.
    void UpdateDisplay();
    // Cuts a text longer than kLongestCellText after the last item that ends within the shown length.
    static void ShortenForDisplay(wxString& text);

    wxString m_display;
    int m_precision;
    bool m_fitsCell;
};

class wxArrayPGPointProperty : public YmbraPrecisionListProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(wxArrayPGPointProperty)
public:
    wxArrayPGPointProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                           const wxArrayPGPoint& value = wxArrayPGPoint());
    ~wxArrayPGPointProperty() override;

    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;
    void BuildDisplayText(wxString& target, int precision, bool trimZeros) const override;
};

class YmbraPathStructArrayProperty : public YmbraPrecisionListProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(YmbraPathStructArrayProperty)
public:
    YmbraPathStructArrayProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                                 const YmbraPathStructArray& value = YmbraPathStructArray());
    ~YmbraPathStructArrayProperty() override;

    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;
    void BuildDisplayText(wxString& target, int precision, bool trimZeros) const override;
};

class YmbraColorStopArrayProperty : public YmbraPrecisionListProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(YmbraColorStopArrayProperty)
public:
    YmbraColorStopArrayProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                                const YmbraColorStopArray& value = YmbraColorStopArray());
    ~YmbraColorStopArrayProperty() override;

    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;
    void BuildDisplayText(wxString& target, int precision, bool trimZeros) const override;
};

// The base of the two plain number lists: it keeps the display text and answers for the value's text.
class YmbraNumberListProperty : public wxPGProperty {
public:
    void OnSetValue() override;
    wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
    virtual void BuildDisplayText(wxString& target) const = 0;

protected:
    YmbraNumberListProperty(const wxString& label, const wxString& name);

    wxString m_display;
};

class PArrayUint32Property : public YmbraNumberListProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(PArrayUint32Property)
public:
    PArrayUint32Property(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                         const PArrayUint32& value = PArrayUint32());
    ~PArrayUint32Property() override;

    // Never fails: every token reads as the integer of its leading characters, modulo 2^32.
    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    void BuildDisplayText(wxString& target) const override;
};

class PArrayFloat64Property : public YmbraNumberListProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(PArrayFloat64Property)
public:
    PArrayFloat64Property(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                          const PArrayFloat64& value = PArrayFloat64());
    ~PArrayFloat64Property() override;

    // Each token gives the number its leading characters read as ("2.5x" gives 2.5); a token without
    // a leading number, or one beyond the range of doubles, is skipped.
    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    void BuildDisplayText(wxString& target) const override;
};

// ---- Whole numbers ----

// A whole-number entry. Every key typed reaches the text (the toolkit's own entry drops the keys that
// cannot be part of a number, turning "12.7" into 127). A text that is not a whole number (optional
// sign, decimal digits, blanks around them, within the range of long) is refused: typed into the
// cell, the grid shows its "Property Error" box with the reason and the value stays as it was; given
// to StringToValue it is no change.
class YmbraIntProperty : public wxIntProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(YmbraIntProperty)
public:
    YmbraIntProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL, long value = 0);
    ~YmbraIntProperty() override;

    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    bool ValidateValue(wxVariant& value, wxPGValidationInfo& validationInfo) const override;
    wxValidator* DoGetValidator() const override;

    // The number the text holds; false, with the reason in *error, when it is not a whole number.
    static bool ReadWholeNumber(const wxString& text, long& value, wxString* error = nullptr);
};

// ---- Image and colour ----

// Shows a 64 x 64 thumbnail of the image and no text; its button loads an image file.
class wxImageProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(wxImageProperty)
public:
    wxImageProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                    const wxImage& value = wxImage());
    ~wxImageProperty() override;

    // A valid image renews the thumbnail; an invalid one leaves it as it was.
    void OnSetValue() override;
    wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
    wxSize OnMeasureImage(int item = -1) const override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;
    void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintdata) override;

    const wxImage& GetThumbnail() const { return m_thumbnail; }
    // The file dialog's type list: all image files first, then one entry per registered image
    // handler, then all files.
    static wxString BuildFileFilter();

protected:
    wxImage m_thumbnail;
};

// A plain colour (wxColour with alpha) shown as "(r,g,b)" ("(r,g,b,a)" with the full-value flag),
// with the toolkit's colour dialog on its button and no named colours: its only choice is "Custom".
class QuorviColourProperty : public wxSystemColourProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(QuorviColourProperty)
public:
    // An invalid colour becomes white.
    QuorviColourProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                         const wxColour& value = *wxWHITE);
    ~QuorviColourProperty() override;

    wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
    wxColour GetColour(int index) const override;

protected:
    wxVariant DoTranslateVal(wxColourPropertyValue& v) const override;
};

// ---- Editable choice ----

// A choice that also takes any typed text, as the toolkit's editable choice, but whose texts are
// values: a text that differs from a choice only in letter case stays as it is, whether it is set or
// typed (the toolkit would replace it by the choice).
class YmbraEditChoiceProperty : public wxEditEnumProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(YmbraEditChoiceProperty)
public:
    YmbraEditChoiceProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                            const wxPGChoices& choices = wxPGChoices(), const wxString& value = wxEmptyString);
    ~YmbraEditChoiceProperty() override;

    void OnSetValue() override;
    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;

private:
    // The index of the choice whose label is exactly the text; -1 when none is.
    int ExactChoice(const wxString& text) const;
};

// ---- Helpers of the objects' grid code ----
//
// Appending entries and reading them back by name. Labels and category labels pass through the
// translation lookup; names do not. A reader whose entry is missing, or holds a value of another
// type, returns the given current value, so a field is never overwritten with garbage.

// A category with the translated label (named by it), appended.
wxPGProperty* YGridAppendCategory(wxPropertyGrid* grid, const char16_t* label);
// Appends the property and returns it.
wxPGProperty* YGridAppend(wxPropertyGrid* grid, wxPGProperty* property);
// The translated label as a toolkit string.
wxString YGridLabel(const char16_t* label);
// The choice list of an enumeration entry from the translated texts (build it once per run).
wxPGChoices YGridChoices(const char16_t* const* texts, int count);
// An enumeration entry showing the given (untranslated) text among the choices.
wxPGProperty* YGridAppendEnum(wxPropertyGrid* grid, const char* name, const char16_t* label,
                              const wxPGChoices& choices, const char16_t* current);
// The value of the choice that the enumeration entry shows: values[i] for texts[i] (compared
// case-sensitively with the translated texts), the fall-back when no text matches.
int32_t YGridEnumValue(wxPropertyGrid* grid, const char* name, const char16_t* const* texts, const int32_t* values,
                       int count, int32_t fallback, int32_t current);

bool YGridBool(wxPropertyGrid* grid, const char* name, bool current);
// Integer entries; values beyond 32 bits are cut to their low 32 bits.
long YGridLong(wxPropertyGrid* grid, const char* name, long current);
double YGridDouble(wxPropertyGrid* grid, const char* name, double current);
PString YGridText(wxPropertyGrid* grid, const char* name, const PString& current);
// The red, green and blue of a colour entry (the current alpha kept).
PGColor YGridColor(wxPropertyGrid* grid, const char* name, const PGColor& current);
PGPoint YGridPoint(wxPropertyGrid* grid, const char* name, const PGPoint& current);
PGSize YGridSize(wxPropertyGrid* grid, const char* name, const PGSize& current);
// The image of an image entry; an invalid image when the entry is missing.
wxImage YGridImage(wxPropertyGrid* grid, const char* name);
// List entries: false (list untouched) when the entry is missing.
bool YGridFloatList(wxPropertyGrid* grid, const char* name, PArrayFloat64& out);
bool YGridColorStops(wxPropertyGrid* grid, const char* name, YmbraColorStopArray& out);
bool YGridUintList(wxPropertyGrid* grid, const char* name, PArrayUint32& out);
bool YGridPoints(wxPropertyGrid* grid, const char* name, wxArrayPGPoint& out);
bool YGridPathItems(wxPropertyGrid* grid, const char* name, YmbraPathStructArray& out);
// An editable choice (free text allowed) showing the given text; its choices are values, offered as
// they are (not translated). Read it back with YGridChoiceText.
wxPGProperty* YGridAppendEditEnum(wxPropertyGrid* grid, const char* name, const char16_t* label,
                                  const wxPGChoices& choices, const PString& current);
// The text an editable choice shows, whether a choice was picked (the entry then holds its index) or
// a text typed; the current text when the entry is missing or shows nothing.
PString YGridChoiceText(wxPropertyGrid* grid, const char* name, const PString& current);
// The choice list of an editable choice from untranslated texts.
wxPGChoices YGridValueChoices(const char16_t* const* texts, int count);
// The colour of a PGColor as the colour entries show it: its red, green and blue, opaque.
wxColour YGridOpaque(const PGColor& color);
// Gives every top-level entry of grid (a composite one with its sub-entries) the value of the entry of
// the same name in values where the two differ, so that the grid shows what an object kept of the
// values typed into it: build values from the object after it read grid. Image entries are left as
// they are. Sends no change events.
void YGridShowValues(wxPropertyGrid* grid, wxPropertyGrid* values);
