// The skin set editor's property grids: filling them from the skin set, and writing the General grid's
// values back.
#include <wx/listbox.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/textdlg.h>
#include <wx/time.h>
#include <wx/valtext.h>

#include <cstdint>

#include "platform/pstring_wx.h"
#include "skineditlistbox.h"
#include "skineditorframe.h"
#include "skinrt/skinhotkey.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"

namespace {

const char16_t kMaster[] = SKIN_MASTER_SECTION;

wxTextValidator IdentifierValidator() {
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes(wxS("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_."));
    return validator;
}

wxTextValidator VersionValidator() {
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes(wxS("0123456789."));
    return validator;
}

wxArrayString Choices(std::initializer_list<const char*> texts) {
    wxArrayString list;
    for (const char* t : texts) list.Add(wxString::FromUTF8(t));
    return list;
}

// The ids of the skin set's screen list, in list order.
wxArrayString ScreenIds(SkinSet& skinSet) {
    wxArrayString ids;
    for (uint32_t i = 0; i < skinSet.GetScreenCount(); ++i) ids.Add(ToWxString(skinSet.GetScreen(i)->GetScreenId()));
    return ids;
}

// A long text whose button opens a multi-line text dialog. Line breaks stay real line breaks in the value
// (the toolkit's own dialog turns them into escape sequences).
class MultiLineTextProperty : public wxLongStringProperty {
public:
    using wxLongStringProperty::wxLongStringProperty;

protected:
    bool DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value) override {
        wxTextEntryDialog dialog(grid, GetLabel(), GetLabel(), value.GetString(),
                                 wxTextEntryDialogStyle | wxTE_MULTILINE | wxRESIZE_BORDER);
        dialog.SetSize(grid->FromDIP(wxSize(400, 300)));
        if (dialog.ShowModal() != wxID_OK) return false;
        value = dialog.GetValue();
        return true;
    }
};

wxPGProperty* LongText(const wxString& label, const wxString& name, const PString& value) {
    return new MultiLineTextProperty(label, name, ToWxString(value));
}

wxPGProperty* EditChoice(const wxString& label, const wxString& name, const wxArrayString& choices,
                         const PString& value) {
    return new wxEditEnumProperty(label, name, choices, wxArrayInt(), ToWxString(value));
}

// The finishing steps every grid gets after it was filled.
void FinishGrid(wxPropertyGrid* grid) {
    grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    grid->SetSplitterLeft(false);
    grid->Refresh();
}

// A property's value as text, empty when the property is missing.
PString GridText(wxPropertyGrid* grid, const char* name) {
    wxPGProperty* p = grid->GetPropertyByName(name);
    return p ? ToPString(p->GetValueAsString()) : PString();
}

double GridNumber(wxPropertyGrid* grid, const char* name) {
    wxPGProperty* p = grid->GetPropertyByName(name);
    if (!p) return 0.0;
    wxVariant v = p->GetValue();
    return v.IsNull() ? 0.0 : v.GetDouble();
}

}  // namespace

void SkinEditorFrame::RefreshPropertyGrids() {
    // Screen list: one entry per screen plus the background and foreground entries.
    const size_t count = size_t(m_skinSet.GetScreenCount()) + 2;
    if (m_screenList->GetItemCount() != count) m_screenList->SetItemCount(count);
    m_screenList->RefreshAll();

    FillGeneralGrid();
    FillDashboardGrid();
    FillObjectList();
    FillObjectGrid();
}

void SkinEditorFrame::FillGeneralGrid() {
    wxPropertyGrid* grid = m_generalGrid;
    grid->Clear();
    grid->Append(new wxPropertyCategory(_("General Settings"), _("General Settings")));

    PString name = m_skinSet.GetSkinSetName();
    if (name.IsEmpty()) {
        const uint32_t low = uint32_t(uint64_t(wxGetUTCTimeMillis().GetValue()) & 0xffffffffu);
        name = PString::Format(u"Unnamed-%04u", unsigned(low % 10000u));
    }
    wxPGProperty* p = grid->Append(new wxStringProperty(_("Skin Set Identifier"), wxS("SkinSetName"), ToWxString(name)));
    p->SetValidator(IdentifierValidator());
    p = grid->Append(new wxStringProperty(_("Version"), wxS("Version"), ToWxString(m_skinSet.GetVersion())));
    p->SetValidator(VersionValidator());
    grid->Append(new wxStringProperty(_("Title"), wxS("Title"), ToWxString(m_skinSet.GetTitle())));
    grid->Append(LongText(_("Short Description"), wxS("ShortDescription"), m_skinSet.GetShortDescription()));
    grid->Append(LongText(_("Long Description"), wxS("LongDescription"), m_skinSet.GetLongDescription()));
    grid->Append(LongText(_("Tags"), wxS("Tags"), m_skinSet.GetTags()));

    const wxArrayString screens = ScreenIds(m_skinSet);
    const wxString mainScreen = ToWxString(m_skinSet.GetIniFile().GetString(u"MainScreen", kMaster));
    int selected = screens.Index(mainScreen, true);
    if (selected == wxNOT_FOUND) selected = 0;
    wxPGProperty* main = new wxEnumProperty(_("Main Screen"), wxS("MainScreen"), screens, wxArrayInt(), 0);
    if (!screens.IsEmpty()) main->SetChoiceSelection(selected);
    grid->Append(main);
    grid->Append(new wxFloatProperty(_("Desired Aspect Ratio X"), wxS("DesiredAspectRatioX"),
                                     m_skinSet.GetAspectRatioX(true)));
    grid->Append(new wxFloatProperty(_("Desired Aspect Ratio Y"), wxS("DesiredAspectRatioY"),
                                     m_skinSet.GetAspectRatioY(true)));
    FinishGrid(grid);
}

void SkinEditorFrame::FillDashboardGrid() {
    wxPropertyGrid* grid = m_dashboardGrid;
    grid->Clear();
    SkinScreen* screen = m_screenList->GetSelectedScreen();
    if (screen) {
        grid->Append(new wxPropertyCategory(_("Dashboard Settings"), _("Dashboard Settings")));
        wxPGProperty* id =
            grid->Append(new wxStringProperty(_("Dashboard Id"), wxS("DashboardId"), ToWxString(screen->GetScreenId())));
        if (screen == m_skinSet.GetBackground() || screen == m_skinSet.GetForeground()) grid->DisableProperty(id);
        id->SetValidator(IdentifierValidator());
        grid->Append(new wxBoolProperty(_("Disabled"), wxS("Disabled"), screen->IsDisabled()));
        grid->Append(new wxBoolProperty(_("Hidden"), wxS("Hidden"), screen->IsHidden()));
        grid->Append(new wxBoolProperty(_("Disable Pre-rendering"), wxS("DisablePrerendering"),
                                        screen->IsPrerenderingDisabled()));
    }
    FinishGrid(grid);
}

void SkinEditorFrame::FillObjectList() {
    wxString remembered;
    if (m_objectList->GetSelection() != wxNOT_FOUND) remembered = m_objectList->GetString(m_objectList->GetSelection());
    m_objectList->Clear();
    SkinScreen* screen = m_screenList->GetSelectedScreen();
    if (screen) {
        wxArrayString ids;
        for (uint32_t i = 0; i < screen->GetObjectCount(); ++i) ids.Add(ToWxString(screen->GetObject(i)->GetObjectId()));
        if (!ids.IsEmpty()) m_objectList->Append(ids);
    }
    int select = wxNOT_FOUND;
    for (unsigned i = 0; i < m_objectList->GetCount(); ++i) {
        if (m_objectList->GetString(i).CmpNoCase(remembered) == 0) {
            select = int(i);
            break;
        }
    }
    m_objectList->SetSelection(select);
}

void SkinEditorFrame::FillObjectGrid() {
    wxPropertyGrid* grid = m_objectGrid;
    grid->Clear();
    SkinObject* object = GetSelectedObject();
    if (object) {
        SkinScreen* screen = m_screenList->GetSelectedScreen();
        PIniFile& ini = screen->GetIniFile();
        // The object's own section, as the runtime read it.
        const PString section = object->GetSectionName();
        auto text = [&](const char16_t* key) { return ini.GetString(key, section.c_str()); };

        grid->Append(new wxPropertyCategory(_("Object Settings"), _("Object Settings")));
        grid->Append(new wxStringProperty(_("Object Id"), wxS("ObjectId"), ToWxString(object->GetObjectId())));
        grid->Append(EditChoice(_("Object Type"), wxS("ObjectType"), Choices({"None", "Button", "Slider"}),
                                text(u"ObjectType")));
        grid->Append(EditChoice(
            _("Object Action"), wxS("ObjectAction"),
            Choices({"SwitchScreen", "SetState", "CycleState", "SetTextObjectString", "HideObject", "ShowObject",
                     "ToggleObjectVisibility", "SetObjectPid", "SetObjectPidValue", "SetObjectPidValueType",
                     "SetObjectPidUnits", "ExecuteMultipleObjectActions", "ClearPidStateDataValues",
                     "SetPidStateDataValue", "SetUserDefinedValueNumber", "SetUserDefinedValueString"}),
            text(u"ObjectAction")));
        wxArrayString targets = ScreenIds(m_skinSet);
        targets.Add(wxS("$SPECIAL_TARGET_NEXT_SCREEN$"));
        targets.Add(wxS("$SPECIAL_TARGET_PREVIOUS_SCREEN$"));
        grid->Append(EditChoice(_("Action Target"), wxS("ActionTarget"), targets, text(u"ActionTarget")));
        grid->Append(EditChoice(_("Action Value"), wxS("ActionValue"),
                                Choices({"English", "Metric", "Name (String)", "Unit (String)", "Value (String)",
                                         "Value (Number)", "Value Min (Number)", "Value Max (Number)",
                                         "Value Average (Number)", "Unit/Format Setting (String)",
                                         "User-Defined Value (Number)", "User-Defined Value (String)"}),
                                text(u"ActionValue")));
        grid->Append(EditChoice(_("Transition Effect"), wxS("TransitionEffect"),
                                Choices({"None", "SlideLeft", "SlideRight", "SlideUp", "SlideDown", "CrossFade",
                                         "SwapFade", "FadeOut", "FadeIn", "RoundShutter", "SquareShutter"}),
                                text(u"TransitionEffect")));
        PArrayString keyNames;
        GetHotKeyNames(keyNames);
        wxArrayString hotKeys;
        for (uint32_t i = 0; i < keyNames.GetCount(); ++i) hotKeys.Add(ToWxString(keyNames.Item(i)));
        grid->Append(EditChoice(_("Hot Key"), wxS("HotKey"), hotKeys, text(u"HotKey")));
        grid->Append(new wxBoolProperty(_("Refresh PID List"), wxS("RefreshPidList"),
                                        ini.GetBool(u"RefreshPidList", section.c_str())));

        grid->Append(new wxPropertyCategory(_("Slider Settings"), _("Slider Settings")));
        grid->Append(new wxStringProperty(_("Needle Id"), wxS("NeedleId"), ToWxString(text(u"NeedleId"))));
        grid->Append(EditChoice(_("Mapping Type"), wxS("MappingType"),
                                Choices({"InternalVariable", "UserDefinedValueNumber"}), text(u"MappingType")));
        grid->Append(EditChoice(_("Mapping Target"), wxS("MappingTarget"), Choices({"INTERNAL.BRIGHTNESS"}),
                                text(u"MappingTarget")));
    }
    FinishGrid(grid);
}

void SkinEditorFrame::OnPropertyChanged(wxPropertyGridEvent&) {
    // General settings: every value the grid shows is written back, whichever changed.
    wxPropertyGrid* grid = m_generalGrid;
    m_skinSet.SetSkinSetName(GridText(grid, "SkinSetName"));
    m_skinSet.SetVersion(GridText(grid, "Version"));
    m_skinSet.SetTitle(GridText(grid, "Title"));
    m_skinSet.SetShortDescription(GridText(grid, "ShortDescription"));
    m_skinSet.SetLongDescription(GridText(grid, "LongDescription"));
    m_skinSet.SetTags(GridText(grid, "Tags"));
    m_skinSet.GetIniFile().SetString(u"MainScreen", GridText(grid, "MainScreen").c_str(), kMaster, u"");
    m_skinSet.SetAspectRatioX(GridNumber(grid, "DesiredAspectRatioX"));
    m_skinSet.SetAspectRatioY(GridNumber(grid, "DesiredAspectRatioY"));
    // The selected screen's and object's values, renames included.
    WriteScreenAndObjectGrids();

    // The grids are rebuilt later: the property being edited must outlive this handler.
    wxQueueEvent(this, new wxCommandEvent(RefreshGridsEventType, GetId()));
    SetModified(true);
}
