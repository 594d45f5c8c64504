#pragma once
// A screen object: makes one object of a screen's dashboard interactive (a button, a slider or a
// plain object that only takes the pointer or a hot key) and carries one action. Its settings are a
// section of the screen's INI document; the action keys are read from it on every run.
#include "base/pstring.h"

class PIniFile;
class SkinSet;
class SkinScreen;

// Object types (ObjectType).
enum {
    SKIN_OBJECT_UNKNOWN = 0,
    SKIN_OBJECT_NONE = 1,
    SKIN_OBJECT_BUTTON = 2,
    SKIN_OBJECT_SLIDER = 3,
};

// How deep actions may run other objects' actions (nested Execute calls) before a run is refused.
constexpr int SKIN_MAX_ACTION_DEPTH = 64;

class SkinObject {
public:
    SkinObject();
    ~SkinObject();
    SkinObject(const SkinObject&) = delete;
    SkinObject& operator=(const SkinObject&) = delete;

    // Clears every field.
    void Reset();
    // Reads the object from its section of the screen's settings. False (with an error) only when
    // ObjectId is missing; an unknown type or a missing dashboard object is reported and kept.
    bool Load(SkinSet* skinSet, PIniFile* settings, const PString& sectionName, SkinScreen* screen);

    PIniFile* GetIniFile() const { return m_settings; }
    SkinScreen* GetScreen() const { return m_screen; }
    int GetObjectType() const { return m_type; }
    const PString& GetObjectId() const { return m_objectId; }
    const PString& GetSectionName() const { return m_sectionName; }
    int GetHotKey() const { return m_hotKey; }
    // Change only the held value; the caller writes the INI key.
    void SetObjectId(const PString& id) { m_objectId = id; }
    void SetSectionName(const PString& name) { m_sectionName = name; }
    // Reads HotKey from the section again.
    void LoadHotKey();
    // RefreshPidList of the section (it has no effect in this system).
    bool GetRefreshPidList() const;

    // The dashboard object with the object id is hit at the view point.
    bool HitTest(int width, int height, int x, int y);
    void OnPress();
    void OnRelease();
    void OnClick();
    void OnDrag(int x, int y, int pressX, int pressY, int width, int height);
    void OnHotKey();

    // Runs the object's action under the recursion guard and the depth cap.
    bool Execute();
    // Interprets the action keys once.
    bool ExecuteAction();
    // The ExecuteMultipleObjectActions action.
    bool ExecuteMultipleActions();

private:
    // Reads a key of the object's section (empty when absent).
    PString GetKey(const char16_t* key) const;
    // The screen id for messages (empty without a screen).
    PString ScreenId() const;
    void Error(const PString& message);

    SkinSet* m_skinSet = nullptr;
    SkinScreen* m_screen = nullptr;
    PIniFile* m_settings = nullptr;
    PString m_sectionName;
    PString m_objectId;
    int m_type = SKIN_OBJECT_UNKNOWN;
    int m_hotKey = 0;
    bool m_executing = false;
};
