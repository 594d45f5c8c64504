#pragma once
// One screen of a skin set: its INI document (the screen settings and its objects' sections), its
// dashboard and its screen objects.
#include <cairo.h>

#include "base/parray.h"
#include "base/pinifile.h"
#include "base/pstring.h"

class PArchiveZip;
class PFile;
class PGImage;
class Ymbraboard;
class SkinSet;
class SkinObject;

// The screen id of the built-in error screen and the ids its dashboard must hold.
#define SKIN_ERROR_SCREEN_ID u"InternalErrorMessageScreen"
#define SKIN_ERROR_TEXT_ID u"%ERROR_MSG_TEXT%"
#define SKIN_ERROR_OK_ID u"%OK_BUTTON%"

class SkinScreen {
public:
    SkinScreen();
    ~SkinScreen();
    SkinScreen(const SkinScreen&) = delete;
    SkinScreen& operator=(const SkinScreen&) = delete;

    // Reads the screen INI and the dashboard from the files' positions (both stay the caller's).
    // Every failure adds its message to the skin set's errors and gives false.
    bool Load(SkinSet* skinSet, PFile* iniFile, PFile* dashboardFile, const PString& iniName,
              const PString& dashboardName, bool transparent);
    // Loads the built-in error screen.
    bool LoadErrorScreen(SkinSet* skinSet);
    // Deletes the objects and the dashboard, clears the settings, the names, the id and the flags.
    void Unload();
    // Writes the screen INI (CRLF lines) and the dashboard into the archive: 0, 7 for a failed write,
    // or the archive's code for an entry that cannot be created.
    int Save(PArchiveZip* archive);

    // Draws the dashboard at width x height; without one, "Error loading dashboard file." is raised.
    void Render(cairo_t* context, int width, int height);
    // Whether the last Render was at this size (the dashboard's layer caches are then built for it).
    bool IsDrawnAt(int width, int height) const { return m_drawnWidth == width && m_drawnHeight == height; }
    // The dashboard pulls its data values.
    void UpdateValues();
    // The dashboard pulls its data values and shows them at once, without gliding from the values
    // it showed before (a screen that appears shows what the values are now).
    void UpdateValuesAtOnce();
    // Moves the dashboard's value glides on to the present; true while one has not ended.
    bool AdvanceGlides();
    // Background, this screen and foreground fitted within width x height at the skin set's aspect
    // ratio, on a transparent image (at least 1 x 1). Always true.
    bool RenderToImage(PGImage& image, int width, int height);

    PIniFile& GetIniFile() { return m_settings; }
    Ymbraboard* GetDashboard() const { return m_dashboard; }
    SkinSet* GetSkinSet() const { return m_skinSet; }
    const PString& GetScreenId() const { return m_screenId; }
    bool IsDisabled() const { return m_disabled; }
    bool IsHidden() const { return m_hidden; }
    bool IsPrerenderingDisabled() const { return m_prerenderingDisabled; }
    const PString& GetIniFileName() const { return m_iniName; }
    const PString& GetDashboardFileName() const { return m_dashboardName; }
    // The master configuration section the screen was loaded from (empty for a screen not loaded
    // from one); rewriting the Screen lines names it as long as that section still exists.
    const PString& GetSectionName() const { return m_sectionName; }
    void SetSectionName(const PString& name) { m_sectionName = name; }
    // Change only the held value; the caller writes the INI key.
    void SetScreenId(const PString& id) { m_screenId = id; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    void SetDisablePrerendering(bool disabled) { m_prerenderingDisabled = disabled; }
    void SetIniFileName(const PString& name) { m_iniName = name; }
    void SetDashboardFileName(const PString& name) { m_dashboardName = name; }

    uint32_t GetObjectCount() const { return m_objects.GetCount(); }
    SkinObject* GetObject(uint32_t index) const { return static_cast<SkinObject*>(m_objects.Item(index)); }
    // The first object whose id matches ignoring case, or null.
    SkinObject* FindObject(const PString& id) const;
    // Appends and takes ownership.
    void AddObject(SkinObject* object);
    // Removes and deletes; the caller updates the INI.
    void RemoveObject(uint32_t index);

private:
    void Error(const PString& message);

    SkinSet* m_skinSet = nullptr;
    PIniFile m_settings;
    Ymbraboard* m_dashboard = nullptr;
    PString m_iniName;
    PString m_dashboardName;
    PString m_screenId;
    bool m_disabled = false;
    bool m_hidden = false;
    bool m_prerenderingDisabled = false;
    PArrayPtr m_objects;  // owned SkinObject*
    PString m_sectionName;
    int m_drawnWidth = -1;  // the size of the last Render
    int m_drawnHeight = -1;
};
