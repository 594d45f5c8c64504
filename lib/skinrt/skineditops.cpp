#include "skinrt/skineditops.h"

#include <memory>
#include <new>

#include "base/pfile.h"
#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "skinrt/skinini.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

namespace {

const char16_t kScreenSection[] = u"Screen";

// Entries of the archive that belong to the skin set itself, besides its master entry.
const char16_t* const kReservedEntries[] = {u"short_description.txt", u"long_description.txt", u"tags.txt",
                                            u"preview.png"};

bool Same(const PString& a, const PString& b) { return a.CmpNoCase(b.c_str()) == 0; }

bool IsBlank(char16_t c) { return c <= u' ' || PIsWideSpace(c); }

// Whether a non-empty id survives everything it goes through: UTF-8 (INI documents and entry names),
// a section header and a key's value of an INI document written and read back. ID_BLANKS: blanks at
// either end, which the reader trims; ID_CHARACTERS: line breaks, a ']', a leading quote and the like.
enum IdForm { ID_FITS, ID_BLANKS, ID_CHARACTERS };

IdForm CheckIdForm(const PString& id) {
    if (IsBlank(id[0]) || IsBlank(id[id.Length() - 1])) return ID_BLANKS;
    for (int i = 0; i < id.Length(); ++i)
        if (id[i] < u' ' || id[i] == 0x7f) return ID_CHARACTERS;
    if (Utf8ToWide(WideToUtf8(id.c_str()).c_str()) != id) return ID_CHARACTERS;
    // As a value, and as a section name, each in a document of its own.
    PIniFile asValue, asSection;
    asValue.AddEntry(u"Line", id.c_str(), u"Probe", u"", false);
    asSection.SetString(u"Key", u"1", id.c_str());
    PString valueText, sectionText;
    if (!asValue.SaveToText(valueText) || !asSection.SaveToText(sectionText)) return ID_CHARACTERS;
    PIniFile value, section;
    if (!value.LoadFromText(valueText.c_str(), false) || !section.LoadFromText(sectionText.c_str(), false))
        return ID_CHARACTERS;
    const PIniSection* found = section.FindSection(id.c_str());
    const bool same = value.GetString(u"Line", u"Probe") == id && section.GetSectionCount() == 1 && found &&
                      found->name == id && section.GetString(u"Key", id.c_str()) == u"1";
    return same ? ID_FITS : ID_CHARACTERS;
}

PString IniEntryName(const PString& id) { return PString::Format(u"%s.ini", id); }
PString DashboardEntryName(const PString& id) { return PString::Format(u"%s.qvx", id); }

// Every screen of the skin set: background, foreground, then the list.
template <typename F>
void ForEachScreen(SkinSet& skinSet, F f) {
    if (skinSet.GetBackground()) f(skinSet.GetBackground());
    if (skinSet.GetForeground()) f(skinSet.GetForeground());
    for (uint32_t i = 0; i < skinSet.GetScreenCount(); ++i) f(skinSet.GetScreen(i));
}

// The master section that describes the screen: the one it was loaded from, else its id.
PString SectionOf(const SkinScreen& screen) {
    return screen.GetSectionName().IsEmpty() ? screen.GetScreenId() : screen.GetSectionName();
}

// Another screen than this one is described by the same master section (a hand-edited file).
bool SectionShared(SkinSet& skinSet, const SkinScreen* screen, const PString& section) {
    bool shared = false;
    ForEachScreen(skinSet, [&](SkinScreen* other) {
        if (other != screen && Same(SectionOf(*other), section)) shared = true;
    });
    return shared;
}

bool IsListScreen(SkinSet& skinSet, const SkinScreen* screen) {
    for (uint32_t i = 0; i < skinSet.GetScreenCount(); ++i)
        if (skinSet.GetScreen(i) == screen) return true;
    return false;
}

// Index of the first key line of the section with the key and the value (both ignoring case), or -1.
int FindKeyLine(PIniFile& ini, const char16_t* section, const char16_t* key, const PString& value) {
    const uint32_t count = ini.GetEntryCount(section);
    for (uint32_t i = 0; i < count; ++i) {
        if (SkinIsKeyLine(ini, section, i, key) && Same(ini.GetEntryValue(section, i), value))
            return static_cast<int>(i);
    }
    return -1;
}

// The object's section in its screen's document: the one it was loaded from, else its id.
PString SectionOf(const SkinObject& object) {
    return object.GetSectionName().IsEmpty() ? object.GetObjectId() : object.GetSectionName();
}

bool ObjectSectionShared(SkinScreen& screen, const SkinObject* object, const PString& section) {
    for (uint32_t i = 0; i < screen.GetObjectCount(); ++i) {
        const SkinObject* other = screen.GetObject(i);
        if (other != object && Same(SectionOf(*other), section)) return true;
    }
    return false;
}

}  // namespace

const char16_t* SkinEditMessageText(int result) {
    switch (result) {
        case SKIN_EDIT_NO_SCREEN_ID: return u"You must enter a dashboard id!";
        case SKIN_EDIT_SCREEN_ID_USED: return u"That dashboard id is already used by another dashboard screen!";
        case SKIN_EDIT_CREATE_SCREEN_1: return u"Error 1 creating dashboard screen!";
        case SKIN_EDIT_CREATE_SCREEN_2: return u"Error 2 creating dashboard screen!";
        case SKIN_EDIT_CREATE_SCREEN_3: return u"Error 3 creating dashboard screen!";
        case SKIN_EDIT_CREATE_SCREEN_4: return u"Error 4 creating dashboard screen!";
        case SKIN_EDIT_CREATE_SCREEN_5: return u"Error 5 creating dashboard screen!";
        case SKIN_EDIT_CREATE_SCREEN_6: return u"Error 6 creating dashboard screen!";
        case SKIN_EDIT_CREATE_SCREEN_7: return u"Error 7 creating dashboard screen!";
        case SKIN_EDIT_DELETE_BACKGROUND: return u"You cannot delete the background dashboard screen!";
        case SKIN_EDIT_DELETE_FOREGROUND: return u"You cannot delete the foreground dashboard screen!";
        case SKIN_EDIT_DELETE_LAST:
            return u"You cannot delete the last dashboard screen!\nThere must always be at least one dashboard "
                   u"screen (in addition to the background and foreground dashboards, if any).";
        case SKIN_EDIT_SCREEN_ID_EMPTY: return u"The dashboard id cannot be empty!";
        case SKIN_EDIT_SCREEN_ID_TAKEN: return u"That dashboard id is already used by another dashboard!";
        case SKIN_EDIT_OBJECT_ID_EMPTY: return u"The object id cannot be empty!";
        case SKIN_EDIT_OBJECT_ID_TAKEN:
            return u"That object id is already used by another object in this dashboard screen!";
        case SKIN_EDIT_NO_OBJECT_ID: return u"You must enter an object id!";
        case SKIN_EDIT_OBJECT_ID_USED: return u"That object id is already used by another object!";
        case SKIN_EDIT_CREATE_OBJECT: return u"Error creating dashboard screen object!";
        case SKIN_EDIT_SCREEN_ID_BLANKS: return u"A dashboard id cannot begin or end with a space!";
        case SKIN_EDIT_SCREEN_ID_SEPARATOR: return u"A dashboard id cannot contain \"/\" or \"\\\"!";
        case SKIN_EDIT_SCREEN_ID_CHARACTERS: return u"That dashboard id contains characters that cannot be saved!";
        case SKIN_EDIT_SCREEN_ID_TOO_LONG: return u"That dashboard id is too long!";
        case SKIN_EDIT_SCREEN_ID_RESERVED: return u"That dashboard id is reserved for the skin set's own settings!";
        case SKIN_EDIT_SCREEN_ID_FILE_USED: return u"Another dashboard screen is already saved under that name!";
        case SKIN_EDIT_OBJECT_ID_BLANKS: return u"An object id cannot begin or end with a space!";
        case SKIN_EDIT_OBJECT_ID_CHARACTERS: return u"That object id contains characters that cannot be saved!";
        case SKIN_EDIT_OBJECT_ID_RESERVED:
            return u"That object id is reserved for the dashboard screen's own settings!";
        default: return u"";
    }
}

// ---- Ids ----

int SkinEditCheckScreenId(SkinSet& skinSet, const SkinScreen* screen, const PString& id) {
    if (id.IsEmpty()) return SKIN_EDIT_SCREEN_ID_EMPTY;
    const IdForm form = CheckIdForm(id);
    if (form == ID_BLANKS) return SKIN_EDIT_SCREEN_ID_BLANKS;
    // The id names the screen's archive entries: no folders.
    if (id.FindFirstOf(u"/\\") >= 0) return SKIN_EDIT_SCREEN_ID_SEPARATOR;
    if (form != ID_FITS) return SKIN_EDIT_SCREEN_ID_CHARACTERS;
    // "ID.ini" must fit the 16-bit name length of a zip entry.
    if (WideToUtf8(id.c_str()).Length() + 4 > 0xFFFF) return SKIN_EDIT_SCREEN_ID_TOO_LONG;

    bool used = false;
    ForEachScreen(skinSet, [&](SkinScreen* other) {
        if (other != screen && (Same(other->GetScreenId(), id) || Same(SectionOf(*other), id))) used = true;
    });
    if (used) return SKIN_EDIT_SCREEN_ID_TAKEN;

    // Any other master section would be taken over: the master section itself, or one no screen is
    // read from. A section shared with another screen is not the screen's alone: a rename copies it.
    PIniFile& master = skinSet.GetIniFile();
    const PString own = screen && !SectionShared(skinSet, screen, SectionOf(*screen)) ? SectionOf(*screen) : PString();
    for (uint32_t i = 0; i < master.GetSectionCount(); ++i) {
        const PIniSection* section = master.GetSection(i);
        if (Same(section->name, id) && !(!own.IsEmpty() && Same(section->name, own)))
            return SKIN_EDIT_SCREEN_ID_RESERVED;
    }
    if (Same(skinSet.GetMasterSectionName(), id)) return SKIN_EDIT_SCREEN_ID_RESERVED;

    // The archive entries the screen would be saved as must be its own.
    const PString names[] = {IniEntryName(id), DashboardEntryName(id)};
    for (const PString& name : names) {
        if (Same(name, skinSet.GetMasterEntryName()) || Same(name, PString(SKIN_MASTER_ENTRY)))
            return SKIN_EDIT_SCREEN_ID_RESERVED;
        for (const char16_t* reserved : kReservedEntries)
            if (Same(name, PString(reserved))) return SKIN_EDIT_SCREEN_ID_RESERVED;
        ForEachScreen(skinSet, [&](SkinScreen* other) {
            if (other != screen && (Same(name, other->GetIniFileName()) || Same(name, other->GetDashboardFileName())))
                used = true;
        });
    }
    return used ? SKIN_EDIT_SCREEN_ID_FILE_USED : SKIN_EDIT_OK;
}

int SkinEditCheckObjectId(SkinScreen& screen, const SkinObject* object, const PString& id) {
    if (id.IsEmpty()) return SKIN_EDIT_OBJECT_ID_EMPTY;
    const IdForm form = CheckIdForm(id);
    if (form == ID_BLANKS) return SKIN_EDIT_OBJECT_ID_BLANKS;
    if (form != ID_FITS) return SKIN_EDIT_OBJECT_ID_CHARACTERS;
    for (uint32_t i = 0; i < screen.GetObjectCount(); ++i) {
        const SkinObject* other = screen.GetObject(i);
        if (other != object && (Same(other->GetObjectId(), id) || Same(SectionOf(*other), id)))
            return SKIN_EDIT_OBJECT_ID_TAKEN;
    }
    // Any other section of the document: the screen's own section, or one left over.
    PIniFile& ini = screen.GetIniFile();
    const PString own = object ? SectionOf(*object) : PString();
    for (uint32_t i = 0; i < ini.GetSectionCount(); ++i) {
        const PIniSection* section = ini.GetSection(i);
        if (Same(section->name, id) && !(object && Same(section->name, own))) return SKIN_EDIT_OBJECT_ID_RESERVED;
    }
    return Same(id, PString(kScreenSection)) ? SKIN_EDIT_OBJECT_ID_RESERVED : SKIN_EDIT_OK;
}

// ---- Grid write-back ----

void SkinEditWriteGeneral(SkinSet& skinSet, const SkinGeneralValues& values) {
    skinSet.SetSkinSetName(values.skinSetName);
    skinSet.SetVersion(values.version);
    skinSet.SetTitle(values.title);
    skinSet.SetShortDescription(values.shortDescription);
    skinSet.SetLongDescription(values.longDescription);
    skinSet.SetTags(values.tags);
    if (values.mainScreenSet)
        skinSet.GetIniFile().SetString(u"MainScreen", values.mainScreen.c_str(),
                                       skinSet.GetMasterSectionName().c_str(), u"");
    skinSet.SetAspectRatioX(values.aspectRatioX);
    skinSet.SetAspectRatioY(values.aspectRatioY);
}

namespace {

// Gives the screen the new id: its INI, its entry names, its master section, its Screen line (or
// Background / Foreground key) and MainScreen. The id has been checked.
void RenameScreen(SkinSet& skinSet, SkinScreen& screen, const PString& id) {
    PIniFile& master = skinSet.GetIniFile();
    const char16_t* masterSection = skinSet.GetMasterSectionName().c_str();
    const PString oldId = screen.GetScreenId();
    const PString oldSection = SectionOf(screen);
    const PString iniName = IniEntryName(id);
    const PString dashboardName = DashboardEntryName(id);

    screen.SetScreenId(id);
    screen.GetIniFile().SetString(u"ScreenId", id.c_str(), kScreenSection, u"");
    screen.SetIniFileName(iniName);
    screen.SetDashboardFileName(dashboardName);

    // A section that another screen also names stays for that screen; this one gets a copy.
    if (SectionShared(skinSet, &screen, oldSection))
        master.CopySection(master, oldSection.c_str(), id.c_str());
    else
        master.RenameSection(oldSection.c_str(), id.c_str());
    master.SetString(u"IniFile", iniName.c_str(), id.c_str(), u"");
    master.SetString(u"DashboardFile", dashboardName.c_str(), id.c_str(), u"");
    screen.SetSectionName(id);

    if (IsListScreen(skinSet, &screen)) {
        const int line = FindKeyLine(master, masterSection, u"Screen", oldSection);
        if (line >= 0) master.SetEntryValue(static_cast<uint32_t>(line), id.c_str(), masterSection);
    } else {
        const char16_t* key = &screen == skinSet.GetBackground() ? u"Background" : u"Foreground";
        if (Same(master.GetString(key, masterSection), oldSection)) master.SetString(key, id.c_str(), masterSection, u"");
    }
    // MainScreen names a screen by its id, matched ignoring case like everywhere else.
    if (Same(master.GetString(u"MainScreen", masterSection), oldId))
        master.SetString(u"MainScreen", id.c_str(), masterSection, u"");
}

}  // namespace

int SkinEditWriteScreen(SkinSet& skinSet, SkinScreen& screen, const SkinScreenValues& values) {
    int result = SKIN_EDIT_OK;
    if (values.id != screen.GetScreenId()) {
        result = SkinEditCheckScreenId(skinSet, &screen, values.id);
        if (result == SKIN_EDIT_OK) RenameScreen(skinSet, screen, values.id);
    }
    PIniFile& ini = screen.GetIniFile();
    screen.SetDisabled(values.disabled);
    ini.SetBool(u"Disabled", screen.IsDisabled(), kScreenSection, u"");
    screen.SetHidden(values.hidden);
    ini.SetBool(u"Hidden", screen.IsHidden(), kScreenSection, u"");
    screen.SetDisablePrerendering(values.disablePrerendering);
    ini.SetBool(u"DisablePrerendering", screen.IsPrerenderingDisabled(), kScreenSection, u"");
    return result;
}

int SkinEditWriteObject(SkinScreen& screen, SkinObject& object, const SkinObjectValues& values) {
    PIniFile& ini = screen.GetIniFile();
    int result = SKIN_EDIT_OK;
    if (values.id.IsEmpty()) {
        result = SKIN_EDIT_OBJECT_ID_EMPTY;
    } else if (values.id != object.GetObjectId()) {
        result = SkinEditCheckObjectId(screen, &object, values.id);
        if (result == SKIN_EDIT_OK) {
            const PString& id = values.id;
            const PString oldSection = SectionOf(object);
            // Every Object line naming the section, and every object read from it, follow.
            const uint32_t count = ini.GetEntryCount(kScreenSection);
            for (uint32_t i = 0; i < count; ++i) {
                if (SkinIsKeyLine(ini, kScreenSection, i, u"Object") &&
                    Same(ini.GetEntryValue(kScreenSection, i), oldSection))
                    ini.SetEntryValue(i, id.c_str(), kScreenSection);
            }
            for (uint32_t i = 0; i < screen.GetObjectCount(); ++i) {
                SkinObject* other = screen.GetObject(i);
                if (other != &object && Same(SectionOf(*other), oldSection)) {
                    other->SetObjectId(id);
                    other->SetSectionName(id);
                }
            }
            ini.SetString(u"ObjectId", id.c_str(), oldSection.c_str(), u"");
            ini.RenameSection(oldSection.c_str(), id.c_str());
            object.SetObjectId(id);
            object.SetSectionName(id);
        }
    }

    const PString section = SectionOf(object);
    const char16_t* s = section.c_str();
    ini.SetString(u"ObjectType", values.objectType.c_str(), s, u"");
    ini.SetString(u"ObjectAction", values.objectAction.c_str(), s, u"");
    ini.SetString(u"ActionTarget", values.actionTarget.c_str(), s, u"");
    ini.SetString(u"ActionValue", values.actionValue.c_str(), s, u"");
    ini.SetString(u"TransitionEffect", values.transitionEffect.c_str(), s, u"");
    ini.SetString(u"HotKey", values.hotKey.c_str(), s, u"");
    object.LoadHotKey();
    ini.SetBool(u"RefreshPidList", values.refreshPidList, s, u"");

    // The type just written counts, read back as the next load reads it: an object made a slider here
    // keeps the slider settings typed for it, although the runtime object keeps its loaded type.
    const bool slider = Same(ini.GetString(u"ObjectType", s), PString(u"Slider"));
    const struct {
        const char16_t* key;
        const PString* value;
    } sliderKeys[] = {{u"NeedleId", &values.needleId},
                      {u"MappingType", &values.mappingType},
                      {u"MappingTarget", &values.mappingTarget}};
    for (const auto& k : sliderKeys)
        if (slider || ini.HasKey(k.key, s)) ini.SetString(k.key, k.value->c_str(), s, u"");
    return result;
}

// ---- Screens ----

int SkinEditAddScreen(SkinSet& skinSet, const PString& id, SkinScreen** added) {
    if (added) *added = nullptr;
    if (id.IsEmpty()) return SKIN_EDIT_NO_SCREEN_ID;
    const int check = SkinEditCheckScreenId(skinSet, nullptr, id);
    if (check != SKIN_EDIT_OK) return check == SKIN_EDIT_SCREEN_ID_TAKEN ? SKIN_EDIT_SCREEN_ID_USED : check;
    const PString iniName = IniEntryName(id);
    const PString dashboardName = DashboardEntryName(id);

    // The screen INI as UTF-8, written by the INI writer so that the id reads back as it is.
    PIniFile settings;
    settings.SetString(u"ScreenId", id.c_str(), kScreenSection, u"");
    PString text;
    settings.SaveToText(text);
    const PStringA bytes = WideToUtf8(text.c_str());

    PFileMemoryBuffer iniFile;
    if (iniFile.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW) != PFILE_OK)
        return SKIN_EDIT_CREATE_SCREEN_1;
    uint32_t written = 0;
    if (iniFile.Write(bytes.c_str(), static_cast<uint32_t>(bytes.Length()), &written) != PFILE_OK ||
        written != static_cast<uint32_t>(bytes.Length()))
        return SKIN_EDIT_CREATE_SCREEN_2;
    if (iniFile.Seek(0, PFILE_SEEK_START) != PFILE_OK) return SKIN_EDIT_CREATE_SCREEN_3;

    Ymbraboard board;
    PFileMemoryBuffer dashboardFile;
    if (dashboardFile.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW) != PFILE_OK)
        return SKIN_EDIT_CREATE_SCREEN_4;
    if (!DashSave(&board, &dashboardFile)) return SKIN_EDIT_CREATE_SCREEN_5;
    if (dashboardFile.Seek(0, PFILE_SEEK_START) != PFILE_OK) return SKIN_EDIT_CREATE_SCREEN_6;

    std::unique_ptr<SkinScreen> screen(new (std::nothrow) SkinScreen());
    if (!screen || !screen->Load(&skinSet, &iniFile, &dashboardFile, iniName, dashboardName, true))
        return SKIN_EDIT_CREATE_SCREEN_7;

    PIniFile& master = skinSet.GetIniFile();
    const char16_t* masterSection = skinSet.GetMasterSectionName().c_str();
    master.AddEntry(u"Screen", id.c_str(), masterSection, u"", false);
    master.SetString(u"IniFile", iniName.c_str(), id.c_str(), u"");
    master.SetString(u"DashboardFile", dashboardName.c_str(), id.c_str(), u"");
    screen->SetSectionName(id);
    if (added) *added = screen.get();
    skinSet.AddScreen(screen.release());
    return SKIN_EDIT_OK;
}

int SkinEditCheckDeleteScreen(SkinSet& skinSet, int entry) {
    if (entry == 0) return SKIN_EDIT_DELETE_BACKGROUND;
    if (entry == 1) return SKIN_EDIT_DELETE_FOREGROUND;
    if (skinSet.GetScreenCount() == 1) return SKIN_EDIT_DELETE_LAST;
    return SKIN_EDIT_OK;
}

bool SkinEditDeleteScreen(SkinSet& skinSet, uint32_t index) {
    if (index >= skinSet.GetScreenCount() || skinSet.GetScreenCount() < 2) return false;
    SkinScreen* screen = skinSet.GetScreen(index);
    PIniFile& master = skinSet.GetIniFile();
    const char16_t* masterSection = skinSet.GetMasterSectionName().c_str();
    const PString section = SectionOf(*screen);
    // A section that another screen is also read from stays (a hand-edited file).
    if (!SectionShared(skinSet, screen, section)) master.RemoveSection(section.c_str());
    const int line = FindKeyLine(master, masterSection, u"Screen", section);
    if (line >= 0) master.RemoveEntry(static_cast<uint32_t>(line), masterSection);
    PString main;
    if (master.GetString(u"MainScreen", main, masterSection) && Same(main, screen->GetScreenId()))
        master.SetString(u"MainScreen", u"", masterSection, u"");
    skinSet.RemoveScreen(index);
    return true;
}

// ---- Screen objects ----

int SkinEditAddObject(SkinSet& skinSet, SkinScreen& screen, const PString& id, const SkinObjectClipboard* paste) {
    if (id.IsEmpty()) return SKIN_EDIT_NO_OBJECT_ID;
    const int check = SkinEditCheckObjectId(screen, nullptr, id);
    if (check != SKIN_EDIT_OK) return check == SKIN_EDIT_OBJECT_ID_TAKEN ? SKIN_EDIT_OBJECT_ID_USED : check;
    PIniFile& ini = screen.GetIniFile();
    ini.AddEntry(u"Object", id.c_str(), kScreenSection, u"", false);
    if (paste && !paste->section.IsEmpty()) ini.CopySection(paste->document, paste->section.c_str(), id.c_str());
    ini.SetString(u"ObjectId", id.c_str(), id.c_str(), u"");

    std::unique_ptr<SkinObject> object(new (std::nothrow) SkinObject());
    if (!object || !object->Load(&skinSet, &ini, id, &screen)) {
        // The lines written above would make the screen fail to load; they go again.
        const int line = FindKeyLine(ini, kScreenSection, u"Object", id);
        if (line >= 0) ini.RemoveEntry(static_cast<uint32_t>(line), kScreenSection);
        ini.RemoveSection(id.c_str());
        return SKIN_EDIT_CREATE_OBJECT;
    }
    screen.AddObject(object.release());
    return SKIN_EDIT_OK;
}

bool SkinEditDeleteObject(SkinScreen& screen, SkinObject* object) {
    uint32_t index = 0;
    while (index < screen.GetObjectCount() && screen.GetObject(index) != object) ++index;
    if (!object || index >= screen.GetObjectCount()) return false;
    PIniFile& ini = screen.GetIniFile();
    const PString section = SectionOf(*object);
    const int line = FindKeyLine(ini, kScreenSection, u"Object", section);
    if (line >= 0) ini.RemoveEntry(static_cast<uint32_t>(line), kScreenSection);
    // Never the screen's own section; a section another object is also read from stays.
    if (!Same(section, PString(kScreenSection)) && !ObjectSectionShared(screen, object, section))
        ini.RemoveSection(section.c_str());
    screen.RemoveObject(index);
    return true;
}

bool SkinEditCopyObject(const SkinObject& object, SkinObjectClipboard& clipboard) {
    PIniFile* ini = object.GetIniFile();
    if (!ini) return false;
    PString text;
    if (!ini->SaveToText(text)) return false;
    if (!clipboard.document.LoadFromText(text.c_str(), false)) return false;
    clipboard.id = object.GetObjectId();
    clipboard.section = SectionOf(object);
    return true;
}
