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

// A character-list filter for a grid's text editor that leaves keys typed with Ctrl or Alt alone: the
// toolkit's filter swallows a refused character whatever the modifiers, so Alt+F never opened the
// File menu from the Version field.
class CharListValidator : public wxTextValidator {
public:
    explicit CharListValidator(const wxString& characters) : wxTextValidator(wxFILTER_INCLUDE_CHAR_LIST) {
        SetCharIncludes(characters);
        Bind(wxEVT_CHAR, &CharListValidator::OnMenuKey, this);
    }
    CharListValidator(const CharListValidator& other) : wxTextValidator(other) {
        Bind(wxEVT_CHAR, &CharListValidator::OnMenuKey, this);
    }
    wxObject* Clone() const override { return new CharListValidator(*this); }

private:
    // Runs before the filter: a key with Ctrl or Alt is no character for the text, so the filter
    // leaves it to the menus.
    void OnMenuKey(wxKeyEvent& event) {
        if (event.HasModifiers()) event.m_uniChar = WXK_NONE;
        event.Skip();
    }
};

CharListValidator IdentifierValidator() {
    return CharListValidator(wxS("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_."));
}

CharListValidator VersionValidator() { return CharListValidator(wxS("0123456789.")); }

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

// A fixed choice that can show no choice at all: its drop-down then starts on no entry, so that any
// entry chosen, the first one included, is a change.
class StoredChoiceProperty : public wxEnumProperty {
public:
    using wxEnumProperty::wxEnumProperty;
    void ShowNoChoice() {
        SetValueToUnspecified();
        SetIndex(-1);
    }
};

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

// The editor's property grid. With no row selected, the toolkit's grid takes any key as the request to
// select its first row and reports the key handled: a menu key (Ctrl+S, Alt+F) pressed while such a
// grid has the focus, as it has after a rebuild removed the editor it was typed in, never reached the
// menu bar. Keys with Ctrl or Alt go on to the menus there.
class SkinEditorGrid : public wxPropertyGrid {
public:
    SkinEditorGrid(wxWindow* parent, wxWindowID id, const wxSize& size)
        : wxPropertyGrid(parent, id, wxDefaultPosition, size, wxBORDER_SIMPLE, wxS("wxPropertyGrid")) {}

    bool ProcessEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if ((type == wxEVT_KEY_DOWN || type == wxEVT_CHAR) && !GetSelection() &&
            static_cast<wxKeyEvent&>(event).HasModifiers())
            return false;
        return wxPropertyGrid::ProcessEvent(event);
    }

    // What a rebuild of the grid keeps: the selected row (by property name) and the scroll position.
    struct View {
        wxString selected;
        wxPoint start;
    };
    View GetView() const {
        View view;
        if (wxPGProperty* p = GetSelection()) view.selected = p->GetName();
        view.start = GetViewStart();
        return view;
    }
    // Scrolls back to the position and selects the row again (when the refilled grid has it), without
    // focusing its editor and without a selection event.
    void SetView(const View& view) {
        RecalculateVirtualSize();
        Scroll(view.start);
        if (view.selected.empty()) return;
        if (wxPGProperty* p = GetPropertyByName(view.selected))
            DoSelectProperty(p, wxPG_SEL_NONVISIBLE | wxPG_SEL_DONT_SEND_EVENT);
    }
};

SkinEditorGrid* EditorGrid(wxPropertyGrid* grid) { return static_cast<SkinEditorGrid*>(grid); }

}  // namespace

wxPropertyGrid* SkinEditorFrame::CreateGrid(wxWindow* parent, wxWindowID id, const wxSize& size) {
    return new SkinEditorGrid(parent, id, size);
}

void SkinEditorFrame::CommitGridEdits() {
    if (m_fillingGrids) return;
    for (wxPropertyGrid* grid : {m_generalGrid, m_dashboardGrid, m_objectGrid})
        if (grid && grid->GetEditorControl()) grid->CommitChangesFromEditor();
}

void SkinEditorFrame::DetachGrids() {
    CommitGridEdits();
    m_gridScreen = nullptr;
    m_gridObject = nullptr;
    m_gridsShowModel = false;
}

void SkinEditorFrame::RefreshPropertyGrids() {
    if (m_writingBack) {
        wxQueueEvent(this, new wxCommandEvent(RefreshGridsEventType, GetId()));
        return;
    }
    // A value still in an editor belongs to the screen and object the grids show now, not to
    // whatever the lists have selected by this time.
    CommitGridEdits();
    if (m_fillingGrids) return;
    m_fillingGrids = true;
    // Screen list: one entry per screen plus the background and foreground entries.
    const size_t count = size_t(m_skinSet.GetScreenCount()) + 2;
    if (m_screenList->GetItemCount() != count) m_screenList->SetItemCount(count);
    m_screenList->RefreshAll();

    // Each grid that shows the same thing again keeps its scroll position and selected row, so that the
    // row just edited stays in view: the General grid always, the other two while they show the same
    // screen and object of the same model.
    const SkinEditorGrid::View generalView = EditorGrid(m_generalGrid)->GetView();
    const SkinEditorGrid::View screenView = EditorGrid(m_dashboardGrid)->GetView();
    const SkinEditorGrid::View objectView = EditorGrid(m_objectGrid)->GetView();
    const bool sameModel = m_gridsShowModel;
    const SkinScreen* shownScreen = m_gridScreen;
    const SkinObject* shownObject = m_gridObject;

    FillGeneralGrid();
    EditorGrid(m_generalGrid)->SetView(generalView);
    FillDashboardGrid();
    if (sameModel && m_gridScreen && m_gridScreen == shownScreen) EditorGrid(m_dashboardGrid)->SetView(screenView);
    FillObjectList();
    FillObjectGrid();
    if (sameModel && m_gridObject && m_gridObject == shownObject) EditorGrid(m_objectGrid)->SetView(objectView);
    m_fillingGrids = false;
    m_gridsShowModel = true;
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

    // Main Screen shows what is stored: the screen it names (matched as the runtime finds the main screen,
    // ignoring the case of ASCII letters only, whatever the process locale); nothing when the key is
    // empty or absent; any other text as it is, as one more choice, so that an edit of another value
    // leaves it alone and the user sees that it names no screen of the list.
    wxArrayString screens = ScreenIds(m_skinSet);
    const PString mainScreen =
        m_skinSet.GetIniFile().GetString(u"MainScreen", m_skinSet.GetMasterSectionName().c_str());
    int selected = wxNOT_FOUND;
    for (uint32_t i = 0; i < m_skinSet.GetScreenCount(); ++i)
        if (m_skinSet.GetScreen(i)->GetScreenId().CmpNoCase(mainScreen.c_str()) == 0) {
            selected = static_cast<int>(i);
            break;
        }
    if (selected == wxNOT_FOUND && !mainScreen.IsEmpty()) {
        selected = static_cast<int>(screens.size());
        screens.Add(ToWxString(mainScreen));
    }
    StoredChoiceProperty* main =
        new StoredChoiceProperty(_("Main Screen"), wxS("MainScreen"), screens, wxArrayInt(), 0);
    grid->Append(main);
    if (selected == wxNOT_FOUND)
        main->ShowNoChoice();
    else
        main->SetChoiceSelection(selected);
    m_shownMainScreen = selected == wxNOT_FOUND ? wxString() : screens[size_t(selected)];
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
    m_gridScreen = screen;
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
    m_gridObject = object;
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

void SkinEditorFrame::OnPropertyChanged(wxPropertyGridEvent& event) {
    // What a rebuild sets off, and grids that still show a replaced model, are not written back.
    if (m_fillingGrids || !m_gridsShowModel || m_writingBack) return;
    m_writingBack = true;
    // General settings: every value the grid shows is written back, whichever changed; the Main Screen
    // only when the user chose one (an edit of another value leaves the key as stored).
    wxPropertyGrid* grid = m_generalGrid;
    SkinGeneralValues general;
    general.skinSetName = GridText(grid, "SkinSetName");
    general.version = GridText(grid, "Version");
    general.title = GridText(grid, "Title");
    general.shortDescription = GridText(grid, "ShortDescription");
    general.longDescription = GridText(grid, "LongDescription");
    general.tags = GridText(grid, "Tags");
    general.mainScreen = GridText(grid, "MainScreen");
    general.mainScreenSet = ToWxString(general.mainScreen) != m_shownMainScreen ||
                            (event.GetProperty() && event.GetProperty()->GetName() == wxS("MainScreen"));
    general.aspectRatioX = GridNumber(grid, "DesiredAspectRatioX");
    general.aspectRatioY = GridNumber(grid, "DesiredAspectRatioY");
    SkinEditWriteGeneral(m_skinSet, general);
    // The screen's and object's values the other two grids show, renames included.
    WriteScreenAndObjectGrids();
    m_writingBack = false;

    // The grids are rebuilt later: the property being edited must outlive this handler.
    wxQueueEvent(this, new wxCommandEvent(RefreshGridsEventType, GetId()));
    SetModified(true);
}
