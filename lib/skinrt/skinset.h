#pragma once
// The skin set runtime's model: a whole skin set as read from its zip archive (master configuration,
// screens, side texts), its error list and the machinery that plays it (player, transition, pointer
// capture, hot keys, values). The editor edits it in place and saves it; the preview loads a copy and
// plays it by calling Render, OnPointer and OnKey; it has no timer or thread of its own.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "base/parchive.h"
#include "base/parray.h"
#include "base/pinifile.h"
#include "base/pstring.h"
#include "quorvi/yboard.h"
#include "skinrt/skinplayer.h"
#include "skinrt/skintransition.h"
#include "skinrt/skinvalues.h"

class PArchive;
class PArchiveZip;
class PFile;
class SkinScreen;

// The names every caller passes to SkinSet::Load.
#define SKIN_MASTER_ENTRY u"brantovelis.ini"
#define SKIN_MASTER_SECTION u"Brantovelis"

// Caps on what one archive entry may hold when a skin set is read (inclusive).
constexpr int64_t SKIN_MAX_TEXT_ENTRY = int64_t(16) << 20;        // INI and text entries
constexpr int64_t SKIN_MAX_DASHBOARD_ENTRY = int64_t(256) << 20;  // dashboard documents
// Caps on what one file may make the loader build: list screens of a skin set, objects of a screen.
constexpr uint32_t SKIN_MAX_SCREENS = 1024;
constexpr uint32_t SKIN_MAX_SCREEN_OBJECTS = 16384;

class SkinSet {
public:
    SkinSet();
    ~SkinSet();
    SkinSet(const SkinSet&) = delete;
    SkinSet& operator=(const SkinSet&) = delete;

    // ---- Loading, saving, clearing ----
    // Loads the skin set from the archive (released before returning; deleted when owned). False
    // with at least one message in the error list when the skin set is not usable. A side file that
    // is there but does not read back (a failed check sum) is reported and reads as empty, without
    // failing the load.
    bool Load(PArchive* archive, const PString& masterEntry, const PString& masterSection, bool ownsArchive);
    bool IsLoaded() const { return m_loaded; }
    // Empties the model. It also ends the pointer capture, drops a transition and returns the player
    // to showing screens, so that nothing keeps pointing at a deleted screen.
    void Clear();
    void ReleaseArchive();
    // Writes the whole skin set into an archive opened for writing (which stays the caller's): 0, 1
    // when not loaded or there is no screen for the preview image, 7 for a failed write, or the
    // archive's code. A side file that did not read back at load is written as the bytes it was
    // stored as; when even those could not be read (GetUnsavableSideFile), nothing is written and the
    // result is 6. A copy that is only to be played (forPlaying) needs no side file: every side file
    // that did not read back is then left out, so the copy loads without its error.
    int Save(PArchiveZip* archive, bool forPlaying = false);
    // The entry name of the first side file that neither read back at load nor could be kept as it
    // was stored (an encrypted entry), which Save refuses to drop; empty when there is none. Setting
    // another text for it (SetShortDescription...) replaces it.
    PString GetUnsavableSideFile() const;

    // ---- Master configuration and texts ----
    PIniFile& GetIniFile() { return m_config; }
    const PString& GetMasterEntryName() const { return m_masterEntry; }
    const PString& GetMasterSectionName() const { return m_masterSection; }
    PString GetSkinSetName() const;
    void SetSkinSetName(const PString& text);
    PString GetVersion() const;
    void SetVersion(const PString& text);
    PString GetTitle() const;
    void SetTitle(const PString& text);
    PString GetShortDescription() const;
    PString GetLongDescription() const;
    PString GetTags() const;
    void SetShortDescription(const PString& text);
    void SetLongDescription(const PString& text);
    void SetTags(const PString& text);
    // The desired aspect ratio. With either set each stored value is given as it is (16 or 9 when 0
    // and the other is set); without it both keys must be set for them to count, else 16:9.
    double GetAspectRatioX(bool either) const;
    double GetAspectRatioY(bool either) const;
    void SetAspectRatioX(double value);
    void SetAspectRatioY(double value);
    // The ratio used to size pictures: GetAspectRatioX/Y(false), 16:9 when either value or their
    // quotient is not a finite positive number.
    void GetUsableAspectRatio(double& x, double& y) const;

    // ---- Errors ----
    // Appends a message; beyond 10,000 messages or 16 M characters in all, messages are dropped.
    void AddError(const PString& text);
    bool IsErrorListFull() const;
    void RemoveLastError();
    bool HasErrors() const { return !m_errors.IsEmpty(); }
    const PString& GetLastError() const { return m_errors.Item(m_errors.GetCount() - 1); }
    uint32_t GetErrorCount() const { return m_errors.GetCount(); }
    const PString& GetError(uint32_t index) const { return m_errors.Item(index); }

    // ---- Screens ----
    uint32_t GetScreenCount() const { return m_screens.GetCount(); }
    SkinScreen* GetScreen(uint32_t index) const { return static_cast<SkinScreen*>(m_screens.Item(index)); }
    SkinScreen* GetBackground() const { return m_background; }
    SkinScreen* GetForeground() const { return m_foreground; }
    SkinScreen* GetErrorScreen() const { return m_errorScreen; }
    SkinScreen* GetCurrentScreen() const { return m_current; }
    SkinScreen* GetPreviousScreen() const { return m_previous; }
    // The background (foreground) screen exists and is enabled.
    bool HasBackground() const;
    bool HasForeground() const;
    // By id ignoring case: the enabled background, the enabled foreground, then the list screens.
    SkinScreen* FindScreen(const PString& id) const;
    // MainScreen when it names a screen, else the first enabled visible list screen, else null.
    SkinScreen* GetMainScreen() const;
    // Appends and takes ownership (the caller writes the Screen line and the section).
    void AddScreen(SkinScreen* screen);
    // Takes the screen out of the list and deletes it (the caller updates the configuration).
    void RemoveScreen(uint32_t index);
    bool IsFirstScreen(SkinScreen* screen) const;
    bool IsLastScreen(SkinScreen* screen) const;
    // Move the screen one place and rewrite the master section's Screen lines.
    bool MoveScreenUp(SkinScreen* screen);
    bool MoveScreenDown(SkinScreen* screen);
    // Installs a host value callback on every list screen and the enabled background and foreground.
    void SetValueCallback(int slot, YmbraCallbackFn function, void* userData);
    // Loads the screen described by a section of the master configuration; added to the list when
    // asked. Null (with errors) on failure.
    SkinScreen* LoadScreenFromSection(const PString& section, bool addToList, bool transparent);

    // ---- Playing ----
    // One frame into the context at width x height pixels. The values shown are brought up to date
    // first: a screen that became current pulls its values and shows them at once, a pull asked for
    // while the player was not showing screens is made once it is, and the glides of smoothed values
    // move on to the present, so that what is shown reaches what was set.
    void Render(cairo_t* context, int width, int height);
    // Drawing ahead of time: after loading and after each change of the frame size, every list screen
    // whose pre-rendering is not disabled is due to be drawn once at the size of the last frame, so that
    // later switches and transitions find its layer caches built. Render draws only what it shows (a
    // new size costs the first frame no more than that); the host draws the due screens one at a time
    // with PrerenderNext when it has nothing else to do. A screen drawn at that size meanwhile (by a
    // switch or a transition) is no longer due.
    bool HasPrerenderWork() const;
    // Draws the first due screen into the context at the size of the last frame; the caches are made
    // like the context's target, and what is drawn there is not meant to be shown. False when none
    // was due.
    bool PrerenderNext(cairo_t* context);
    bool OnPointer(int kind, int width, int height, int x, int y);
    bool OnKey(int hotKey);
    void SwitchToScreen(SkinScreen* screen, const PString& transitionName);
    bool SwitchToScreenById(const PString& id, const PString& transitionName);
    bool SwitchToNextScreen(const PString& transitionName, bool wrap);
    bool SwitchToPreviousScreen(const PString& transitionName, bool wrap);
    // The shown dashboards pull their values while screens are shown; asked for in another state,
    // the pull is made by the first frame that shows screens again.
    void RefreshValues();

    // ---- Members ----
    SkinPlayer& GetPlayer() { return m_player; }
    SkinPointerTracker& GetPointerTracker() { return m_pointer; }
    SkinHotKeys& GetHotKeys() { return m_hotKeys; }
    SkinTransition& GetTransition() { return m_transition; }
    SkinValueStore& GetValueStore() { return m_values; }
    SkinUserValues& GetUserValues() { return m_userValues; }

    // The depth of nested screen object action runs (kept by SkinObject::Execute).
    int& ActionDepth() { return m_actionDepth; }
    // The work done by the outermost action run now going on (runs started, list items walked).
    int& ActionSteps() { return m_actionSteps; }

private:
    bool ReadMasterSection();
    bool ReadSideFiles();
    // Opens an entry of the archive being read, refusing one whose declared or real size is beyond
    // the cap (tooBig is then set); null when it cannot be opened or is refused, with the status of
    // the failure in *status when given (14 for an entry that is not there).
    PFile* OpenEntryCapped(const PString& name, int64_t cap, bool& tooBig, int* status = nullptr);
    void SetSideText(int index, const PString& text);
    // The section that describes a list screen in the master configuration.
    PString ScreenSectionName(SkinScreen* screen) const;
    void RewriteScreenLines();
    int FindScreenIndex(SkinScreen* screen) const;
    bool IsPlayable(SkinScreen* screen) const;
    // Switches to the first playable screen after the current one going step (+1 or -1), wrapping
    // round to the far end when wrap is set; with no current screen, the first from that end.
    bool SwitchToPlayableScreen(const PString& transitionName, bool wrap, int step);
    // The values step of Render.
    void UpdateShownValues();
    // The first list screen due to be drawn ahead of time, or null.
    SkinScreen* NextPrerenderScreen() const;

    PArchive* m_archive = nullptr;
    bool m_ownsArchive = false;
    bool m_loaded = false;
    PIniFile m_config;
    PString m_masterEntry;
    PString m_masterSection;
    // A side file: its bytes exactly as read (a zero byte included). An entry that is in the archive
    // but does not read back is unreadable: its text is empty and, when kept, its stored bytes are
    // written back unchanged by Save until another text is set.
    struct SideFile {
        std::string text;
        bool unreadable = false;
        bool kept = false;
        PArchiveRawEntry stored;
    };
    enum { kShortDescription, kLongDescription, kTags, kSideFileCount };
    SideFile m_sides[kSideFileCount];
    PArrayPtr m_screens;  // owned SkinScreen*
    bool m_prerenderNeeded = true;
    int m_lastWidth = -1;
    int m_lastHeight = -1;
    SkinScreen* m_current = nullptr;
    SkinScreen* m_previous = nullptr;
    SkinScreen* m_valuesScreen = nullptr;  // the current screen as of the last frame's values step
    bool m_refreshPending = false;         // a pull was asked for while screens were not shown
    SkinScreen* m_errorScreen = nullptr;
    PArrayString m_errors;
    SkinScreen* m_background = nullptr;
    SkinScreen* m_foreground = nullptr;
    SkinPointerTracker m_pointer;
    SkinHotKeys m_hotKeys;
    SkinTransition m_transition;
    SkinPlayer m_player;
    SkinValueStore m_values;
    SkinUserValues m_userValues;
    int m_actionDepth = 0;
    int m_actionSteps = 0;
    size_t m_errorUnits = 0;  // characters held by the error list
    bool m_errorsDropped = false;
};
