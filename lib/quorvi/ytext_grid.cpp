#include "quorvi/ytext.h"

#include <wx/fontenum.h>

#include "pgraphics/fontcache.h"
#include "pgraphics/pgfont.h"
#include "quorvi/yboard.h"
#include "quorvi/ymbraproperties.h"

namespace {

// Choice texts (before translation) in the order the entries offer them.
const char16_t* const kHorizontal[] = {u"Left", u"Right", u"Center"};
const int32_t kHorizontalValues[] = {YMBRA_JUSTIFY_LEFT, YMBRA_JUSTIFY_RIGHT, YMBRA_JUSTIFY_CENTER};
const char16_t* const kVertical[] = {u"Top", u"Bottom", u"Center"};
const int32_t kVerticalValues[] = {YMBRA_JUSTIFY_TOP, YMBRA_JUSTIFY_BOTTOM, YMBRA_JUSTIFY_CENTER};
const char16_t* const kLayouts[] = {u"Character Size", u"Rectangle Size"};
const int32_t kLayoutValues[] = {PGFONT_LAYOUT_CHARACTER_SIZE, PGFONT_LAYOUT_RECTANGLE_SIZE};

const wxPGChoices& HorizontalChoices() {
    static const wxPGChoices choices = YGridChoices(kHorizontal, 3);
    return choices;
}
const wxPGChoices& VerticalChoices() {
    static const wxPGChoices choices = YGridChoices(kVertical, 3);
    return choices;
}
const wxPGChoices& LayoutChoices() {
    static const wxPGChoices choices = YGridChoices(kLayouts, 2);
    return choices;
}

// The face names offered, one list per process built on first use: the installed faces and the
// embedded fonts, sorted (case-sensitive), each once. Face names are not translated.
wxPGChoices& FaceNameChoices() {
    static wxPGChoices choices = [] {
        PArrayString names;
        for (const wxString& face : wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false))
            names.Add(ToPString(face));
        // The embedded list is fetched into its own array: the call empties the array it is given.
        PArrayString embedded;
        ListEmbeddedFonts(embedded);
        for (uint32_t i = 0; i < embedded.GetCount(); ++i) names.Add(embedded[i]);
        names.Sort(true, true);
        wxPGChoices list;
        for (uint32_t i = 0; i < names.GetCount(); ++i)
            if (i == 0 || !(names[i] == names[i - 1])) list.Add(ToWxString(names[i]));
        return list;
    }();
    return choices;
}

// Offers a face name that is neither installed nor embedded as well, so that it can be shown; it
// stays in the list.
void OfferFaceName(const PString& faceName) {
    if (faceName.IsEmpty()) return;
    wxPGChoices& choices = FaceNameChoices();
    const wxString name = ToWxString(faceName);
    if (choices.Index(name) == wxNOT_FOUND) choices.Add(name);
}

const char16_t* HorizontalText(int32_t code) {
    return code == YMBRA_JUSTIFY_LEFT ? u"Left" : code == YMBRA_JUSTIFY_RIGHT ? u"Right" : u"Center";
}
const char16_t* VerticalText(int32_t code) {
    return code == YMBRA_JUSTIFY_TOP ? u"Top" : code == YMBRA_JUSTIFY_BOTTOM ? u"Bottom" : u"Center";
}

}  // namespace

// The text's own entries, its data value's (used or not), the font, the pen and the brush.
void YmbraText::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"Text");
    YGridAppend(grid, new PGPointProperty(YGridLabel(u"Position"), "Text_Position", m_position));
    YGridAppendEnum(grid, "Text_HorzJustification", u"Horz Justify", HorizontalChoices(),
                    HorizontalText(m_horzJustification));
    YGridAppendEnum(grid, "Text_VertJustification", u"Vert Justify", VerticalChoices(),
                    VerticalText(m_vertJustification));
    YGridAppend(grid, new wxLongStringProperty(YGridLabel(u"Format String"), "Text_FormatString", ToWxString(m_text)));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Rotation Angle"), "Text_RotationAngle", m_rotationAngle));
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Use OBD-II Value"), "Text_UseObdiiValue", m_useObdiiValue));
    m_obdiiValue.AddProperties(grid);

    YGridAppendCategory(grid, u"Font");
    OfferFaceName(m_font.GetFaceName());
    wxPGProperty* face =
        YGridAppend(grid, new wxEnumProperty(YGridLabel(u"Face Name"), "Font_FaceName", FaceNameChoices()));
    // The face is selected by its exact name (a name that differs from an offered one in letter case
    // only is offered on its own). Without a face name the entry selects nothing rather than the first
    // face, and reading it back keeps the empty name.
    const wxString faceName = ToWxString(m_font.GetFaceName());
    const int index = faceName.empty() ? wxNOT_FOUND : face->GetChoices().Index(faceName);
    if (index != wxNOT_FOUND)
        face->SetChoiceSelection(index);
    else
        face->SetValueToUnspecified();
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Bold"), "Font_Bold", m_font.GetBold()));
    YGridAppend(grid, new wxBoolProperty(YGridLabel(u"Italic"), "Font_Italic", m_font.GetItalic()));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Height"), "Font_Height", m_font.GetHeight()));
    YGridAppend(grid, new wxFloatProperty(YGridLabel(u"Width"), "Font_Width", m_font.GetWidth()));
    YGridAppendEnum(grid, "Font_LayoutMethod", u"Layout Method", LayoutChoices(),
                    m_font.GetFitMode() == PGFONT_LAYOUT_RECTANGLE_SIZE ? u"Rectangle Size" : u"Character Size");

    GetPen().AddProperties(grid);
    GetBrush().AddProperties(grid);
}

void YmbraText::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_position = YGridPoint(grid, "Text_Position", m_position);
    m_horzJustification = YGridEnumValue(grid, "Text_HorzJustification", kHorizontal, kHorizontalValues, 3,
                                         YMBRA_JUSTIFY_CENTER, m_horzJustification);
    m_vertJustification = YGridEnumValue(grid, "Text_VertJustification", kVertical, kVerticalValues, 3,
                                         YMBRA_JUSTIFY_CENTER, m_vertJustification);
    // A typed backslash-n starts a new line, a backslash-t is a tab. An entry left as it was keeps
    // the text as it is, so that backslashes stored in it survive a change of another entry.
    PString text = YGridText(grid, "Text_FormatString", m_text);
    if (!(text == m_text)) {
        text.Replace(u"\\n", u"\n");
        text.Replace(u"\\t", u"\t");
        m_text = text;
    }
    m_rotationAngle = YGridDouble(grid, "Text_RotationAngle", m_rotationAngle);
    m_useObdiiValue = YGridBool(grid, "Text_UseObdiiValue", m_useObdiiValue);
    m_obdiiValue.OnPropertiesChanged(grid);

    wxPGProperty* face = grid ? grid->GetPropertyByName("Font_FaceName") : nullptr;
    if (face && !face->IsValueUnspecified()) {
        const PString faceName = ToPString(face->GetValueAsString());
        if (!(faceName == m_font.GetFaceName())) m_font.SetFaceName(faceName);
    }
    m_font.SetBold(YGridBool(grid, "Font_Bold", m_font.GetBold()));
    m_font.SetItalic(YGridBool(grid, "Font_Italic", m_font.GetItalic()));
    m_font.SetSizes(YGridDouble(grid, "Font_Height", m_font.GetHeight()),
                    YGridDouble(grid, "Font_Width", m_font.GetWidth()));
    m_font.SetFitMode(YGridEnumValue(grid, "Font_LayoutMethod", kLayouts, kLayoutValues, 2,
                                     PGFONT_LAYOUT_CHARACTER_SIZE, m_font.GetFitMode()));
    GetPen().OnPropertiesChanged(grid);
    GetBrush().OnPropertiesChanged(grid);

    // A clock read-out shows the time at once: the layout editor runs no value updates of its own.
    if (m_obdiiValue.IsBuiltIn()) {
        YmbraObject* board = GetParent();
        while (board && board->GetType() != YMBRA_TYPE_DASHBOARD) board = board->GetParent();
        UpdateValues(static_cast<Ymbraboard*>(board));
    }
}
