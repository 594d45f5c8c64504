/*
 * Owns a whole skin set while it is edited or played. Load reads the master configuration from an
 * archive, loads the built-in error screen and the background, foreground and list screens the
 * configuration names, and reads three optional side text files; the archive is let go when Load
 * returns. The set holds the shared pointer tracker, hot keys, transition, player, values and user
 * values, each built with a pointer back to the set. Errors from every part go into one capped
 * list, which the player shows on the error screen. Save writes the configuration, every screen,
 * the side files and a preview picture into a zip archive, and Render, input and screen switching
 * pass through to the player.
 */
#include "skinrt/skinset.h"

#include <cmath>
#include <new>

#include "base/parchive.h"
#include "base/pfile.h"
#include "pgraphics/pgimage.h"
#include "quorvi/ydash.h"
#include "skinrt/skinini.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"

namespace {

// The side files, in the order of SkinSet::m_sides.
const char16_t* const kSideFileNames[] = {u"short_description.txt", u"long_description.txt", u"tags.txt"};
const char16_t kPreviewEntry[] = u"preview.png";

// More messages than this are not kept: a crafted file could otherwise raise one per item of an
// endless object list.
constexpr uint32_t kMaxErrors = 10000;
// A second cap, on the summed Length of the kept messages, so a few huge messages cannot grow the
// list without bound either.
constexpr size_t kMaxErrorUnits = size_t(16) << 20;

PString ErrorOpening(const PString& name) { return PString::Format(u"Error opening file %s.", name); }

// Reads a whole entry file (already checked against its cap) into bytes.
bool ReadAll(PFile* file, std::string& out) {
    char buffer[65536];
    for (;;) {
        uint32_t count = 0;
        const int status = file->Read(buffer, sizeof buffer, &count);
        if (count > 0) out.append(buffer, count);
        // An end-of-file status or a successful read of zero bytes ends the loop. Any bytes that
        // arrive along with the final status are appended first.
        if (status == PFILE_ERR_EOF || (status == PFILE_OK && count == 0)) return true;
        if (status != PFILE_OK) return false;
    }
}

// Refuses zero, negative, infinite and NaN values.
bool Usable(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

SkinSet::SkinSet()
    : m_pointer(this), m_hotKeys(this), m_transition(this), m_player(this), m_values(this), m_userValues(this) {}

SkinSet::~SkinSet() { Clear(); }

// ---- Loading, saving, clearing ----

void SkinSet::ReleaseArchive() {
    // An archive that still belongs to the caller is only dropped, not deleted.
    if (m_archive && m_ownsArchive) delete m_archive;
    m_archive = nullptr;
    m_ownsArchive = false;
}

void SkinSet::Clear() {
    ReleaseArchive();
    m_loaded = false;
    m_config.Clear();
    m_masterEntry.Clear();
    m_masterSection.Clear();
    for (SideFile& side : m_sides) side = SideFile();
    // Nothing may keep pointing at the screens deleted below.
    m_pointer.Forget();
    m_transition.Reset();
    m_current = nullptr;
    m_previous = nullptr;
    m_valuesScreen = nullptr;
    m_refreshPending = false;
    // The screens are deleted only after every pointer into them has been cleared above.
    for (uint32_t i = 0; i < m_screens.GetCount(); ++i) delete GetScreen(i);
    m_screens.RemoveAll();
    delete m_errorScreen;
    m_errorScreen = nullptr;
    delete m_background;
    m_background = nullptr;
    delete m_foreground;
    m_foreground = nullptr;
    m_errors.RemoveAll();
    m_errorUnits = 0;
    m_errorsDropped = false;
    // The errors were removed just above, so SetState really stores SHOWING.
    m_player.SetState(SKIN_PLAYER_SHOWING);
    m_prerenderNeeded = true;
    m_lastWidth = m_lastHeight = -1;
    m_values.Reset();
    m_userValues.Clear();
    m_actionDepth = 0;
    m_actionSteps = 0;
}

PFile* SkinSet::OpenEntryCapped(const PString& name, int64_t cap, bool& tooBig, int* status) {
    tooBig = false;
    int ignored = 0;
    // Callers that pass no status get the result in a local instead, so result can always be
    // written.
    int& result = status ? *status : ignored;
    result = PFILE_ERR_NOTOPEN;
    if (!m_archive) return nullptr;
    // A declared size beyond the cap is refused before anything is extracted; the extraction itself
    // counts the real bytes, so a header that lies gets no further than its declared size.
    if (m_archive->GetType() == PARCHIVE_TYPE_ZIP) {
        int64_t declared = 0;
        // A failed GetEntryInfo is not an error here; the open and the size check below still
        // apply.
        if (static_cast<PArchiveZip*>(m_archive)->GetEntryInfo(name, &declared, nullptr) == PFILE_OK &&
            declared > cap) {
            tooBig = true;
            result = PFILE_ERR_TOOBIG;
            return nullptr;
        }
    }
    PFile* file = nullptr;
    result = m_archive->OpenEntry(name, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &file);
    if (result == PFILE_ERR_TOOBIG) tooBig = true;
    if (result != PFILE_OK || !file) {
        // An OK status without a file becomes PFILE_ERR_OPEN, so callers never see success with a
        // null file.
        if (result == PFILE_OK) result = PFILE_ERR_OPEN;
        delete file;
        return nullptr;
    }
    int64_t size = 0;
    result = file->GetSize(&size);
    if (result != PFILE_OK || size > cap) {
        // tooBig is set only when the size was read and exceeds cap; a failed GetSize keeps its
        // own code.
        tooBig = size > cap;
        if (result == PFILE_OK) result = PFILE_ERR_TOOBIG;
        delete file;
        return nullptr;
    }
    return file;
}

// Every failing path releases the archive and returns false after adding at least one error.
// m_loaded is set only on full success.
bool SkinSet::Load(PArchive* archive, const PString& masterEntry, const PString& masterSection, bool ownsArchive) {
    Clear();
    m_archive = archive;
    m_ownsArchive = ownsArchive;

    // The error screen loads before anything else, so the errors of the later steps have a screen
    // to show on.
    m_errorScreen = new (std::nothrow) SkinScreen();
    if (!m_errorScreen || !m_errorScreen->LoadErrorScreen(this)) {
        AddError(u"Failed to create error message screen.");
        ReleaseArchive();
        return false;
    }

    bool tooBig = false;
    PFile* master = OpenEntryCapped(masterEntry, SKIN_MAX_TEXT_ENTRY, tooBig);
    if (!master) {
        // An entry refused for its size is reported by name; any other failure gets a generic
        // message.
        AddError(tooBig ? ErrorOpening(masterEntry) : PString(u"Failed to open main configuration file."));
        ReleaseArchive();
        return false;
    }
    const bool parsed = m_config.Load(master, false);
    m_masterEntry = masterEntry;
    m_masterSection = masterSection;
    // The master entry is closed before the parse result is checked, and the names are stored
    // either way.
    delete master;
    if (!parsed) {
        AddError(u"Failed to load configuration settings.");
        ReleaseArchive();
        return false;
    }
    m_prerenderNeeded = true;
    // Until the first Render records a size, NextPrerenderScreen offers no screen.
    m_lastWidth = m_lastHeight = -1;
    if (!ReadMasterSection() || !ReadSideFiles()) {
        ReleaseArchive();
        return false;
    }
    m_loaded = true;
    // Every entry has been read by now, so the archive is not kept even on success; Save writes
    // into an archive of its own.
    ReleaseArchive();
    return true;
}

SkinScreen* SkinSet::LoadScreenFromSection(const PString& section, bool addToList, bool transparent) {
    PString iniName, dashboardName;
    // Both keys must be present in the named section before any entry is opened.
    if (!m_config.GetString(u"IniFile", iniName, section.c_str())) {
        AddError(PString::Format(u"%s key (in section %s) not found in .ini file.", u"IniFile", section));
        return nullptr;
    }
    if (!m_config.GetString(u"DashboardFile", dashboardName, section.c_str())) {
        AddError(PString::Format(u"%s key (in section %s) not found in .ini file.", u"DashboardFile", section));
        return nullptr;
    }
    bool tooBig = false;
    PFile* ini = OpenEntryCapped(iniName, SKIN_MAX_TEXT_ENTRY, tooBig);
    if (!ini) {
        AddError(ErrorOpening(iniName));
        return nullptr;
    }
    // The dashboard entry has a cap of its own, separate from the INI cap.
    PFile* dashboard = OpenEntryCapped(dashboardName, SKIN_MAX_DASHBOARD_ENTRY, tooBig);
    if (!dashboard) {
        delete ini;
        AddError(ErrorOpening(dashboardName));
        return nullptr;
    }
    SkinScreen* screen = new (std::nothrow) SkinScreen();
    // Both files are deleted whether or not the screen loaded.
    const bool loaded = screen && screen->Load(this, ini, dashboard, iniName, dashboardName, transparent);
    delete ini;
    delete dashboard;
    if (!loaded) {
        delete screen;
        return nullptr;
    }
    // The section name lets RewriteScreenLines keep naming this same section.
    screen->SetSectionName(section);
    // The background and the foreground never go into m_screens; the caller keeps them in their
    // own members.
    if (addToList) m_screens.Add(screen);
    return screen;
}

bool SkinSet::ReadMasterSection() {
    const char16_t* master = m_masterSection.c_str();
    // Empty Background= and Foreground= lines count as absent.
    const PString background = m_config.GetString(u"Background", master);
    if (!background.IsEmpty()) {
        // The background is never transparent and the foreground always is. List screens are
        // transparent only when a background exists beneath them.
        m_background = LoadScreenFromSection(background, false, false);
        if (!m_background) {
            AddError(PString::Format(u"Failed to load background screen from section: %s", background));
            return false;
        }
    }
    const PString foreground = m_config.GetString(u"Foreground", master);
    if (!foreground.IsEmpty()) {
        m_foreground = LoadScreenFromSection(foreground, false, true);
        if (!m_foreground) {
            AddError(PString::Format(u"Failed to load foreground screen from section: %s", foreground));
            return false;
        }
    }
    PString mainScreen;
    // hasMain separates a present MainScreen line, even an empty one, from a missing one.
    const bool hasMain = m_config.GetString(u"MainScreen", mainScreen, master);

    // The lines are copied first: the section's entries must not be walked while anything could
    // change them.
    PArrayString sections;
    const uint32_t count = m_config.GetEntryCount(master);
    for (uint32_t i = 0; i < count; ++i) {
        if (SkinIsKeyLine(m_config, master, i, u"Screen"))
            sections.Add(m_config.GetEntryValue(master, i));
    }
    bool first = true;
    for (uint32_t i = 0; i < sections.GetCount(); ++i) {
        // A file with more Screen lines than any skin set needs is refused at the first one too many.
        SkinScreen* screen =
            i < SKIN_MAX_SCREENS ? LoadScreenFromSection(sections.Item(i), true, HasBackground()) : nullptr;
        if (!screen) {
            AddError(PString::Format(u"Failed to load screen from section: %s", sections.Item(i)));
            return false;
        }
        if (hasMain) {
            // With MainScreen given, the last list screen whose id matches ignoring case becomes
            // current; without it, the first list screen does.
            if (screen->GetScreenId().CmpNoCase(mainScreen.c_str()) == 0) m_current = screen;
        } else if (first) {
            m_current = screen;
        }
        first = false;
    }
    if (m_screens.GetCount() == 0) {
        AddError(u"No dashboard screens loaded.");
        return false;
    }
    // The error is added but loading goes on: the first playable list screen is switched to, with
    // the transition name None. If none is playable, m_current stays null.
    if (!m_current) {
        AddError(u"Main screen not set.");
        SwitchToNextScreen(PString(u"None"), true);
    }
    // Brightness starts at 100, the value used unless GetDouble replaces it.
    double brightness = 100.0;
    m_config.GetDouble(u"Brightness", &brightness, master);
    m_values.SetBrightness(brightness);
    return true;
}

bool SkinSet::ReadSideFiles() {
    for (int i = 0; i < kSideFileCount; ++i) {
        SideFile& side = m_sides[i];
        bool tooBig = false;
        int status = PFILE_OK;
        PFile* file = OpenEntryCapped(kSideFileNames[i], SKIN_MAX_TEXT_ENTRY, tooBig, &status);
        if (!file && status == PFILE_ERR_NOTFOUND) continue;  // a missing side file reads as an empty text
        // A side file that is too big fails the load; the other read failures below do not.
        if (tooBig) {
            AddError(ErrorOpening(kSideFileNames[i]));
            return false;
        }
        const bool read = file && ReadAll(file, side.text);
        delete file;
        if (read) continue;
        // The entry is there but its bytes do not read back (a failed check sum, a method that cannot
        // be inflated): reported, shown as an empty text, and its stored bytes are kept so that a save
        // writes them back unchanged instead of an empty text.
        AddError(ErrorOpening(kSideFileNames[i]));
        side.text.clear();
        side.unreadable = true;
        // Stored bytes can be kept only from a zip archive. Otherwise kept stays false and Save
        // refuses to write until the text is set anew.
        side.kept = m_archive->GetType() == PARCHIVE_TYPE_ZIP &&
                    static_cast<PArchiveZip*>(m_archive)->ReadEntryRaw(kSideFileNames[i], SKIN_MAX_TEXT_ENTRY,
                                                                      &side.stored) == PFILE_OK;
    }
    return true;
}

PString SkinSet::GetUnsavableSideFile() const {
    for (int i = 0; i < kSideFileCount; ++i)
        if (m_sides[i].unreadable && !m_sides[i].kept) return PString(kSideFileNames[i]);
    return PString();
}

int SkinSet::Save(PArchiveZip* archive, bool forPlaying) {
    // Gives 1 when nothing is loaded or no archive is given.
    if (!m_loaded || !archive) return 1;
    // A side file that did not read back and whose stored bytes could not be kept either is not
    // replaced by an empty text: nothing is written until the text has been set anew.
    if (!forPlaying && !GetUnsavableSideFile().IsEmpty()) return PFILE_ERR_READ;
    int status = SkinSaveIniEntry(archive, m_masterEntry, m_config);
    if (status != PFILE_OK) return status;

    // Background, foreground, then list screens are saved; the first save that fails stops
    // everything and returns its code.
    if (m_background && (status = m_background->Save(archive)) != PFILE_OK) return status;
    if (m_foreground && (status = m_foreground->Save(archive)) != PFILE_OK) return status;
    for (uint32_t i = 0; i < m_screens.GetCount(); ++i)
        if ((status = GetScreen(i)->Save(archive)) != PFILE_OK) return status;

    for (int i = 0; i < kSideFileCount; ++i) {
        const SideFile& side = m_sides[i];
        // A copy to play needs no side file: one that did not read back is left out (it reads as
        // empty) rather than raising its load error again in the copy.
        if (side.unreadable && forPlaying) continue;
        if (side.unreadable) {
            // An unreadable side file is written back unchanged from its kept stored bytes.
            status = archive->AddEntryRaw(kSideFileNames[i], side.stored);
        } else {
            // WriteEntry takes a 32-bit length, so a longer text is refused.
            if (side.text.size() > UINT32_MAX) return PFILE_ERR_WRITE;
            status = archive->WriteEntry(kSideFileNames[i], side.text.data(), static_cast<uint32_t>(side.text.size()));
        }
        if (status != PFILE_OK) return status;
    }

    PFile* entry = nullptr;
    status = archive->OpenEntry(kPreviewEntry, PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &entry);
    if (status != PFILE_OK) return status;
    // Without a main screen (every list screen hidden or disabled) the picture shows the first list
    // screen, so that a usable skin set is not refused.
    SkinScreen* screen = GetMainScreen();
    if (!screen && GetScreenCount() > 0) screen = GetScreen(0);
    // With no list screen at all, the preview entry just opened is closed and 1 returned.
    if (!screen) {
        entry->Close();
        delete entry;
        return 1;
    }
    PGImage image;
    // A 100 x 100 box at the usual 16:9 gives a 100 x 56 preview that includes the background and
    // foreground.
    screen->RenderToImage(image, 100, 100);
    const bool png = image.SavePng(entry, PGIMAGE_FORMAT_PNG);
    const int pngClosed = entry->Close();
    delete entry;
    if (!png || pngClosed != PFILE_OK) return PFILE_ERR_WRITE;
    return PFILE_OK;
}

// ---- Master configuration and texts ----

PString SkinSet::GetSkinSetName() const { return m_config.GetString(u"SkinSetName", m_masterSection.c_str()); }
void SkinSet::SetSkinSetName(const PString& text) {
    m_config.SetString(u"SkinSetName", text.c_str(), m_masterSection.c_str(), u"");
}
PString SkinSet::GetVersion() const { return m_config.GetString(u"Version", m_masterSection.c_str()); }
void SkinSet::SetVersion(const PString& text) {
    m_config.SetString(u"Version", text.c_str(), m_masterSection.c_str(), u"");
}
PString SkinSet::GetTitle() const { return m_config.GetString(u"Title", m_masterSection.c_str()); }
void SkinSet::SetTitle(const PString& text) { m_config.SetString(u"Title", text.c_str(), m_masterSection.c_str(), u""); }

// The side texts are kept as UTF-8 bytes and converted on each read.
PString SkinSet::GetShortDescription() const { return Utf8ToWide(m_sides[kShortDescription].text.c_str()); }
PString SkinSet::GetLongDescription() const { return Utf8ToWide(m_sides[kLongDescription].text.c_str()); }
PString SkinSet::GetTags() const { return Utf8ToWide(m_sides[kTags].text.c_str()); }
void SkinSet::SetShortDescription(const PString& text) { SetSideText(kShortDescription, text); }
void SkinSet::SetLongDescription(const PString& text) { SetSideText(kLongDescription, text); }
void SkinSet::SetTags(const PString& text) { SetSideText(kTags, text); }

void SkinSet::SetSideText(int index, const PString& text) {
    const std::string bytes = WideToUtf8(text.c_str()).c_str();
    // The editor writes every general value back when any one changes: the empty text an unreadable
    // entry shows, set again, keeps its stored bytes; another text replaces them.
    SideFile& side = m_sides[index];
    if (side.unreadable && bytes == side.text) return;
    side = SideFile();
    side.text = bytes;
}

double SkinSet::GetAspectRatioX(bool either) const {
    const double x = m_config.GetDouble(u"DesiredAspectRatioX", m_masterSection.c_str());
    const double y = m_config.GetDouble(u"DesiredAspectRatioY", m_masterSection.c_str());
    // Example: X = 4 and Y = 0 give 16 when either is false but 4 when either is true; X = 0
    // always gives 16.
    return (x != 0.0 && (y != 0.0 || either)) ? x : 16.0;
}

double SkinSet::GetAspectRatioY(bool either) const {
    const double x = m_config.GetDouble(u"DesiredAspectRatioX", m_masterSection.c_str());
    const double y = m_config.GetDouble(u"DesiredAspectRatioY", m_masterSection.c_str());
    return (y != 0.0 && (x != 0.0 || either)) ? y : 9.0;
}

void SkinSet::SetAspectRatioX(double value) {
    m_config.SetDouble(u"DesiredAspectRatioX", value, m_masterSection.c_str(), u"");
}
void SkinSet::SetAspectRatioY(double value) {
    m_config.SetDouble(u"DesiredAspectRatioY", value, m_masterSection.c_str(), u"");
}

// Both values come from the forms with either false, so a pair is used only when both values are
// set. A pair that is negative or non-finite, or whose ratio overflows (say 1e300 over 1e-300),
// falls back to 16:9.
void SkinSet::GetUsableAspectRatio(double& x, double& y) const {
    x = GetAspectRatioX(false);
    y = GetAspectRatioY(false);
    if (!Usable(x) || !Usable(y) || !Usable(x / y)) {
        x = 16.0;
        y = 9.0;
    }
}

// ---- Errors ----

bool SkinSet::IsErrorListFull() const {
    // Once one message has been dropped, the list counts as full until RemoveLastError, so later,
    // shorter messages do not slip in after a gap.
    return m_errorsDropped || m_errors.GetCount() >= kMaxErrors || m_errorUnits >= kMaxErrorUnits;
}

void SkinSet::AddError(const PString& text) {
    const size_t units = static_cast<size_t>(text.Length());
    // The subtraction cannot wrap, because this check is reached only while m_errorUnits is below
    // kMaxErrorUnits.
    if (IsErrorListFull() || units > kMaxErrorUnits - m_errorUnits) {
        m_errorsDropped = true;  // until a message is removed
        return;
    }
    m_errors.Add(text);
    m_errorUnits += units;
}

void SkinSet::RemoveLastError() {
    if (m_errors.IsEmpty()) return;
    const uint32_t last = m_errors.GetCount() - 1;
    const size_t units = static_cast<size_t>(m_errors.Item(last).Length());
    // At most what is counted is subtracted, so the total never wraps below zero.
    m_errorUnits -= units < m_errorUnits ? units : m_errorUnits;
    m_errors.RemoveAt(last);
    // Removing any message opens the list to new ones again.
    m_errorsDropped = false;
}

// ---- Screens ----

bool SkinSet::HasBackground() const { return m_background && !m_background->IsDisabled(); }
bool SkinSet::HasForeground() const { return m_foreground && !m_foreground->IsDisabled(); }

bool SkinSet::IsPlayable(SkinScreen* screen) const { return screen && !screen->IsDisabled() && !screen->IsHidden(); }

int SkinSet::FindScreenIndex(SkinScreen* screen) const {
    uint32_t index = 0;
    // Gives -1 for null or for a screen outside the list (the background, the foreground or the
    // error screen).
    if (screen && m_screens.Find(screen, &index)) return static_cast<int>(index);
    return -1;
}

SkinScreen* SkinSet::FindScreen(const PString& id) const {
    // Lookup order is the enabled background, the enabled foreground, then list screens in order;
    // ids match ignoring case.
    if (HasBackground() && m_background->GetScreenId().CmpNoCase(id.c_str()) == 0) return m_background;
    if (HasForeground() && m_foreground->GetScreenId().CmpNoCase(id.c_str()) == 0) return m_foreground;
    for (uint32_t i = 0; i < m_screens.GetCount(); ++i)
        if (GetScreen(i)->GetScreenId().CmpNoCase(id.c_str()) == 0) return GetScreen(i);
    return nullptr;
}

SkinScreen* SkinSet::GetMainScreen() const {
    PString main;
    if (m_config.GetString(u"MainScreen", main, m_masterSection.c_str())) {
        // A screen found by the MainScreen id is returned even when it is hidden or is a disabled
        // list screen. Without a match, the first playable list screen is returned.
        if (SkinScreen* screen = FindScreen(main)) return screen;
    }
    for (uint32_t i = 0; i < m_screens.GetCount(); ++i)
        if (IsPlayable(GetScreen(i))) return GetScreen(i);
    return nullptr;
}

void SkinSet::AddScreen(SkinScreen* screen) {
    if (screen) m_screens.Add(screen);
}

void SkinSet::RemoveScreen(uint32_t index) {
    if (index >= m_screens.GetCount()) return;
    SkinScreen* screen = GetScreen(index);
    m_screens.RemoveAt(index);
    // Every reference to the screen (capture, transition, current, previous and values screen) is
    // cleared before it is deleted.
    if (m_pointer.GetScreen() == screen) m_pointer.Forget();
    if (m_transition.GetFromScreen() == screen || m_transition.GetToScreen() == screen) {
        m_transition.Reset();
        // A transition that lost one of its screens ends at once, and the player returns to
        // showing, or to the error state if errors wait.
        if (m_player.GetState() == SKIN_PLAYER_TRANSITION) m_player.SetState(SKIN_PLAYER_SHOWING);
    }
    if (m_current == screen) {
        // m_current is cleared first, so SwitchToNextScreen searches from the start of the list
        // and prepares no transition from the removed screen.
        m_current = nullptr;
        SwitchToNextScreen(PString(u"None"), true);
    }
    if (m_previous == screen) m_previous = nullptr;
    if (m_valuesScreen == screen) m_valuesScreen = nullptr;
    delete screen;
}

bool SkinSet::IsFirstScreen(SkinScreen* screen) const {
    return m_screens.GetCount() > 0 && FindScreenIndex(screen) == 0;
}

bool SkinSet::IsLastScreen(SkinScreen* screen) const {
    return m_screens.GetCount() > 0 && FindScreenIndex(screen) == static_cast<int>(m_screens.GetCount()) - 1;
}

bool SkinSet::MoveScreenUp(SkinScreen* screen) {
    const int index = FindScreenIndex(screen);
    // A screen not found gives -1 and the first screen gives 0; neither moves.
    if (m_screens.GetCount() < 2 || index < 1) return false;
    m_screens.RemoveAt(index);
    m_screens.InsertAt(screen, index - 1);
    // The master section's Screen lines are rewritten in the new order.
    RewriteScreenLines();
    return true;
}

bool SkinSet::MoveScreenDown(SkinScreen* screen) {
    const int index = FindScreenIndex(screen);
    if (m_screens.GetCount() < 2 || index < 0 || index > static_cast<int>(m_screens.GetCount()) - 2) return false;
    m_screens.RemoveAt(index);
    m_screens.InsertAt(screen, index + 1);
    RewriteScreenLines();
    return true;
}

PString SkinSet::ScreenSectionName(SkinScreen* screen) const {
    // The section the screen came from, while the configuration still has it; a screen the editor
    // added, or whose section it renamed after the screen id, is named by its id.
    const PString& section = screen->GetSectionName();
    if (!section.IsEmpty() && m_config.FindSection(section.c_str())) return section;
    return screen->GetScreenId();
}

void SkinSet::RewriteScreenLines() {
    const char16_t* master = m_masterSection.c_str();
    PArrayString names;
    for (uint32_t i = 0; i < m_screens.GetCount(); ++i) names.Add(ScreenSectionName(GetScreen(i)));
    // Removal runs from the last entry down, so the indices of entries not yet visited stay valid.
    for (uint32_t i = m_config.GetEntryCount(master); i-- > 0;) {
        if (SkinIsKeyLine(m_config, master, i, u"Screen"))
            m_config.RemoveEntry(i, master);
    }
    // The new lines are appended, so they follow every other key of the master section.
    for (uint32_t i = 0; i < names.GetCount(); ++i) m_config.AddEntry(u"Screen", names.Item(i).c_str(), master, u"", false);
}

void SkinSet::SetValueCallback(int slot, YmbraCallbackFn function, void* userData) {
    for (uint32_t i = 0; i < m_screens.GetCount(); ++i)
        DashSetCallback(GetScreen(i)->GetDashboard(), slot, function, userData);
    // A disabled background or foreground is skipped, so its dashboard keeps whatever callback it
    // had in this slot.
    if (HasBackground()) DashSetCallback(m_background->GetDashboard(), slot, function, userData);
    if (HasForeground()) DashSetCallback(m_foreground->GetDashboard(), slot, function, userData);
}

// ---- Playing ----

void SkinSet::Render(cairo_t* context, int width, int height) {
    if (!context) return;
    UpdateShownValues();
    if (m_prerenderNeeded || width != m_lastWidth || height != m_lastHeight) {
        // The screens are drawn ahead at this size later, one at a time (PrerenderNext), after this
        // frame has shown what it shows.
        m_prerenderNeeded = false;
        m_lastWidth = width;
        m_lastHeight = height;
    }
    m_player.Render(context, width, height);
    // A brightness b in [0, 100) darkens the frame with black at alpha (100 - b) / 100, so b = 75
    // gives 0.25. A value of 100 or more, or a negative one, leaves the frame unchanged.
    const double b = m_values.GetBrightness();
    if (b >= 0.0 && b < 100.0) {
        cairo_save(context);
        cairo_set_source_rgba(context, 0, 0, 0, (100.0 - b) * 0.01);
        cairo_paint(context);
        cairo_restore(context);
    }
}

SkinScreen* SkinSet::NextPrerenderScreen() const {
    // Nothing is offered until a Render has recorded a positive size. After that, the first list
    // screen in list order that allows prerendering and is not yet drawn at that size is offered.
    if (m_prerenderNeeded || m_lastWidth <= 0 || m_lastHeight <= 0) return nullptr;
    for (uint32_t i = 0; i < m_screens.GetCount(); ++i) {
        SkinScreen* screen = GetScreen(i);
        if (!screen->IsPrerenderingDisabled() && !screen->IsDrawnAt(m_lastWidth, m_lastHeight)) return screen;
    }
    return nullptr;
}

bool SkinSet::HasPrerenderWork() const { return NextPrerenderScreen() != nullptr; }

bool SkinSet::PrerenderNext(cairo_t* context) {
    SkinScreen* screen = context ? NextPrerenderScreen() : nullptr;
    if (!screen) return false;
    // Save and restore keep the screen's drawing from leaving state on the caller's context.
    cairo_save(context);
    screen->Render(context, m_lastWidth, m_lastHeight);
    cairo_restore(context);
    return true;
}

bool SkinSet::OnPointer(int kind, int width, int height, int x, int y) {
    return m_player.OnPointer(kind, width, height, x, y);
}

bool SkinSet::OnKey(int hotKey) { return m_player.OnKey(hotKey); }

void SkinSet::SwitchToScreen(SkinScreen* screen, const PString& transitionName) {
    if (!screen) return;
    // A disabled screen is refused with an error, which sends the player to the error screen on
    // the next frame. Hidden screens are accepted.
    if (screen->IsDisabled()) {
        AddError(PString::Format(u"Error: can't switch to disabled dashboard screen.\nScreen: %s",
                                 screen->GetScreenId()));
        return;
    }
    // The transition starts from the old current screen, and with none no transition runs. The
    // current screen changes at once either way.
    m_player.StartTransition(m_current, screen, transitionName);
    m_previous = m_current;
    m_current = screen;
}

bool SkinSet::SwitchToScreenById(const PString& id, const PString& transitionName) {
    for (uint32_t i = 0; i < m_screens.GetCount(); ++i) {
        // Only list screens are searched, so an id cannot switch to the background or the
        // foreground.
        if (GetScreen(i)->GetScreenId().CmpNoCase(id.c_str()) == 0) {
            SwitchToScreen(GetScreen(i), transitionName);
            return true;
        }
    }
    return false;
}

bool SkinSet::SwitchToPlayableScreen(const PString& transitionName, bool wrap, int step) {
    const int count = static_cast<int>(m_screens.GetCount());
    const int current = FindScreenIndex(m_current);
    const int first = step > 0 ? 0 : count - 1;
    // Example with 4 screens, current index 2, step +1 and wrap: indices 3, then 0 and 1 are
    // tried, stopping before 2, so the current screen itself is never retried. For step -1, 1 and
    // 0 are tried, then 3. With no current screen, the whole list is searched from the first end.
    auto tryAt = [&](int i) {
        if (!IsPlayable(GetScreen(i))) return false;
        SwitchToScreen(GetScreen(i), transitionName);
        return true;
    };
    if (current < 0) {
        for (int i = first; i >= 0 && i < count; i += step)
            if (tryAt(i)) return true;
        return false;
    }
    for (int i = current + step; i >= 0 && i < count; i += step)
        if (tryAt(i)) return true;
    if (wrap)
        for (int i = first; i != current; i += step)
            if (tryAt(i)) return true;
    return false;
}

bool SkinSet::SwitchToNextScreen(const PString& transitionName, bool wrap) {
    return SwitchToPlayableScreen(transitionName, wrap, +1);
}

bool SkinSet::SwitchToPreviousScreen(const PString& transitionName, bool wrap) {
    return SwitchToPlayableScreen(transitionName, wrap, -1);
}

void SkinSet::RefreshValues() {
    // Outside the showing state the pull is put off, and UpdateShownValues runs it on the first
    // frame back in the showing state.
    if (m_player.GetState() != SKIN_PLAYER_SHOWING) {
        m_refreshPending = true;
        return;
    }
    m_refreshPending = false;
    if (HasBackground()) m_background->UpdateValues();
    if (m_current) m_current->UpdateValues();
    if (HasForeground()) m_foreground->UpdateValues();
}

void SkinSet::UpdateShownValues() {
    // Pulls happen after value changes, but a smoothed value only glides towards what it pulled while
    // something moves the glide on: each frame does, until the glides have ended.
    if (m_current != m_valuesScreen) {
        if (m_current) m_current->UpdateValuesAtOnce();
        m_valuesScreen = m_current;
    }
    if (m_refreshPending && m_player.GetState() == SKIN_PLAYER_SHOWING) RefreshValues();
    if (HasBackground()) m_background->AdvanceGlides();
    if (m_current) m_current->AdvanceGlides();
    if (HasForeground()) m_foreground->AdvanceGlides();
}
