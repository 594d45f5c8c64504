#pragma once
// The skin set editor's changes to the skin set model, without windows: what a grid change writes back,
// screen renames, adding, deleting and moving screens, and adding, deleting, copying and pasting screen
// objects. Each keeps the model (screens, objects) and the INI documents that SkinSet::Save writes in
// step. Screens and objects are found in the INI documents by the section names they were loaded from
// (SkinScreen::GetSectionName, SkinObject::GetSectionName), so files whose section names differ from
// their ids stay consistent. The editor frame asks the user, shows the messages and rebuilds the grids.
#include <cstdint>

#include "base/pinifile.h"
#include "base/pstring.h"

class SkinSet;
class SkinScreen;
class SkinObject;

// Results of the operations: 0 for done, else the message the editor shows (SkinEditMessageText).
enum SkinEditResult {
    SKIN_EDIT_OK = 0,
    SKIN_EDIT_NO_SCREEN_ID,        // Add Dashboard: empty or cancelled id
    SKIN_EDIT_SCREEN_ID_USED,      // Add Dashboard: the id of another screen
    SKIN_EDIT_CREATE_SCREEN_1,     // memory file for the screen INI not opened
    SKIN_EDIT_CREATE_SCREEN_2,     // ... not written
    SKIN_EDIT_CREATE_SCREEN_3,     // ... not rewound
    SKIN_EDIT_CREATE_SCREEN_4,     // memory file for the dashboard not opened
    SKIN_EDIT_CREATE_SCREEN_5,     // dashboard not written
    SKIN_EDIT_CREATE_SCREEN_6,     // ... not rewound
    SKIN_EDIT_CREATE_SCREEN_7,     // the new screen did not load
    SKIN_EDIT_DELETE_BACKGROUND,   // Delete Dashboard on the background entry
    SKIN_EDIT_DELETE_FOREGROUND,   // ... on the foreground entry
    SKIN_EDIT_DELETE_LAST,         // ... on the only list screen
    SKIN_EDIT_SCREEN_ID_EMPTY,     // grid rename of a screen to an empty id
    SKIN_EDIT_SCREEN_ID_TAKEN,     // grid rename of a screen to the id of another screen
    SKIN_EDIT_OBJECT_ID_EMPTY,     // grid rename of an object to an empty id
    SKIN_EDIT_OBJECT_ID_TAKEN,     // grid rename of an object to the id of another object
    SKIN_EDIT_NO_OBJECT_ID,        // Add / Paste Object: empty or cancelled id
    SKIN_EDIT_OBJECT_ID_USED,      // Add / Paste Object: the id of another object
    SKIN_EDIT_CREATE_OBJECT,       // the new object did not load
    // Ids refused for what they are rather than for a duplicate (new screens, renames, new objects).
    SKIN_EDIT_SCREEN_ID_BLANKS,      // blanks at either end
    SKIN_EDIT_SCREEN_ID_SEPARATOR,   // a "/" or "\\" (the id names archive entries)
    SKIN_EDIT_SCREEN_ID_CHARACTERS,  // characters that do not read back from the saved file
    SKIN_EDIT_SCREEN_ID_TOO_LONG,    // too long for an archive entry name
    SKIN_EDIT_SCREEN_ID_RESERVED,    // the master section, or a section of the master file that is no screen's
    SKIN_EDIT_SCREEN_ID_FILE_USED,   // "ID.ini" or "ID.qvx" is an entry another screen or the skin set is saved as
    SKIN_EDIT_OBJECT_ID_BLANKS,      // blanks at either end
    SKIN_EDIT_OBJECT_ID_CHARACTERS,  // characters that do not read back from the saved file
    SKIN_EDIT_OBJECT_ID_RESERVED,    // "Screen", or a section of the screen's file that is no object's
};

// The untranslated message text of a result (empty for SKIN_EDIT_OK).
const char16_t* SkinEditMessageText(int result);

// The values the General grid shows.
struct SkinGeneralValues {
    PString skinSetName;
    PString version;
    PString title;
    PString shortDescription;
    PString longDescription;
    PString tags;
    PString mainScreen;         // empty when the choice list is empty
    bool mainScreenSet = true;  // false: the choice was left as shown, MainScreen stays as stored
    double aspectRatioX = 16.0;
    double aspectRatioY = 9.0;
};

// The values the Dashboard grid shows for the selected screen.
struct SkinScreenValues {
    PString id;
    bool disabled = false;
    bool hidden = false;
    bool disablePrerendering = false;
};

// The values the Object grid shows for the selected object.
struct SkinObjectValues {
    PString id;
    PString objectType;
    PString objectAction;
    PString actionTarget;
    PString actionValue;
    PString transitionEffect;
    PString hotKey;
    bool refreshPidList = false;
    PString needleId;
    PString mappingType;
    PString mappingTarget;
};

// The object clipboard: a copy of the INI document of the copied object's screen, the object's id
// and the section its settings are in.
struct SkinObjectClipboard {
    PIniFile document;
    PString id;
    PString section;
};

// ---- Grid write-back ----
// Every general value into the master configuration and the side texts.
void SkinEditWriteGeneral(SkinSet& skinSet, const SkinGeneralValues& values);
// The screen takes the id when it differs (with case) and is usable; its flags are written in every
// case. SKIN_EDIT_OK, SKIN_EDIT_SCREEN_ID_EMPTY or SKIN_EDIT_SCREEN_ID_TAKEN (the id then stays).
int SkinEditWriteScreen(SkinSet& skinSet, SkinScreen& screen, const SkinScreenValues& values);
// The object takes the id when it is usable; its keys are written in every case (the slider keys
// only when the object type written is Slider, or where its section has them already). SKIN_EDIT_OK, SKIN_EDIT_OBJECT_ID_EMPTY
// or SKIN_EDIT_OBJECT_ID_TAKEN (the id then stays).
int SkinEditWriteObject(SkinScreen& screen, SkinObject& object, const SkinObjectValues& values);

// ---- Ids ----
// Whether a new screen (screen null) or the screen may take the id, compared ignoring case:
// SKIN_EDIT_OK, else why not. It must not be empty (SKIN_EDIT_SCREEN_ID_EMPTY), have no blanks at
// either end, no "/" or "\\", and read back unchanged as a section name and as a value; it must not
// be the id of another screen nor the name of the master section another screen is read from
// (SKIN_EDIT_SCREEN_ID_TAKEN), nor the name of any other master section but the screen's own; and
// "ID.ini" and "ID.qvx" must not be an entry another screen or the skin set itself is saved as.
int SkinEditCheckScreenId(SkinSet& skinSet, const SkinScreen* screen, const PString& id);
// Whether a new object (object null) or the object of the screen may take the id, compared ignoring
// case: SKIN_EDIT_OK, else why not. Not empty (SKIN_EDIT_OBJECT_ID_EMPTY), no blanks at either end,
// reads back unchanged; not the id or the section of another object (SKIN_EDIT_OBJECT_ID_TAKEN); not
// "Screen" nor another section of the screen's INI document.
int SkinEditCheckObjectId(SkinScreen& screen, const SkinObject* object, const PString& id);

// ---- Screens ----
// Adds a list screen with an empty dashboard, its Screen line and its section; the new screen is
// handed out through added. On a refusal or failure nothing is changed.
int SkinEditAddScreen(SkinSet& skinSet, const PString& id, SkinScreen** added = nullptr);
// Whether the screen list entry (0 background, 1 foreground, n >= 2 list screen n - 2) may be deleted:
// SKIN_EDIT_OK or the refusal.
int SkinEditCheckDeleteScreen(SkinSet& skinSet, int entry);
// Deletes list screen index with its Screen line and its section; a MainScreen naming it becomes empty.
bool SkinEditDeleteScreen(SkinSet& skinSet, uint32_t index);

// ---- Screen objects ----
// Adds an object to the screen: its Object line and a section holding ObjectId, or (with a clipboard)
// a copy of the clipboard's section under the new id. The object is appended to the screen's objects.
int SkinEditAddObject(SkinSet& skinSet, SkinScreen& screen, const PString& id,
                      const SkinObjectClipboard* paste = nullptr);
// Removes the object's Object line and its section, then the object (deleted).
bool SkinEditDeleteObject(SkinScreen& screen, SkinObject* object);
// Copies the object's screen INI document and its id into the clipboard; false (clipboard unchanged)
// when that fails.
bool SkinEditCopyObject(const SkinObject& object, SkinObjectClipboard& clipboard);
