/*
 * Loads, saves and draws one screen of a skin set. Load reads the screen's INI settings and its
 * dashboard, wires the dashboard's user-value callbacks to the owning skin set, and builds one
 * SkinObject for each Object line of the Screen section. The skin set pointer serves error
 * reporting, the pointer tracker and the shared background and foreground. Unload clears that
 * pointer along with everything else, but first makes the tracker forget any capture on this
 * screen, so no pointer into deleted objects remains. Render records the size it drew at, and the
 * set's prerender pass uses that to skip screens already drawn at that size.
 */
#include "skinrt/skinscreen.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/parchive.h"
#include "base/pfile.h"
#include "data/qv_embedded.h"
#include "pgraphics/pgimage.h"
#include "quorvi/ydash.h"
#include "skinrt/skinini.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinset.h"

// Provides qv_skin_error_dashboard and qv_skin_error_dashboard_size, the built-in error screen's
// dashboard bytes that LoadErrorScreen reads.
QV_DECLARE_EMBEDDED(qv_skin_error_dashboard)

namespace {

const char16_t kScreenSection[] = u"Screen";

// The settings of the built-in error screen.
const char kErrorScreenIni[] =
    "[Screen]\n"
    "ScreenId=InternalErrorMessageScreen\n"
    "Object=OkButton\n"
    "\n"
    "[OkButton]\n"
    "ObjectId=%OK_BUTTON%\n"
    "ObjectType=Button\n"
    "ObjectAction=DismissErrorScreen\n"
    "HotKey=Enter\n";

// The user-defined value callbacks every screen's dashboard gets; the skin set is the user data.
void SetUserText(const char16_t* name, const char16_t* value, void* user) {
    // The user data is the SkinSet that Load passed to DashSetCallback. Each callback forwards to
    // the set's single user-value store, so every screen of the set reads and writes the same
    // values.
    static_cast<SkinSet*>(user)->GetUserValues().SetString(name, value);
}
void SetUserNumber(const char16_t* name, double value, void* user) {
    static_cast<SkinSet*>(user)->GetUserValues().SetNumber(name, value);
}
const char16_t* GetUserText(const char16_t* name, void* user) {
    return static_cast<SkinSet*>(user)->GetUserValues().GetString(name);
}
double GetUserNumber(const char16_t* name, void* user) {
    return static_cast<SkinSet*>(user)->GetUserValues().GetNumber(name);
}

}  // namespace

SkinScreen::SkinScreen() = default;

SkinScreen::~SkinScreen() { Unload(); }

void SkinScreen::Error(const PString& message) {
    if (m_skinSet) m_skinSet->AddError(message);
}

void SkinScreen::Unload() {
    // Forget, not Release: the captured object is about to be deleted and must not be called back.
    if (m_skinSet && m_skinSet->GetPointerTracker().GetScreen() == this) m_skinSet->GetPointerTracker().Forget();
    // The screen owns its objects, so each one is deleted before the array is emptied.
    for (uint32_t i = 0; i < m_objects.GetCount(); ++i) delete static_cast<SkinObject*>(m_objects.Item(i));
    m_objects.RemoveAll();
    DashDelete(m_dashboard);
    m_dashboard = nullptr;
    m_settings.Clear();
    m_iniName.Clear();
    m_dashboardName.Clear();
    m_screenId.Clear();
    m_disabled = m_hidden = m_prerenderingDisabled = false;
    // At -1, IsDrawnAt is false for every size until the next Render.
    m_drawnWidth = m_drawnHeight = -1;
    m_skinSet = nullptr;
}

bool SkinScreen::Load(SkinSet* skinSet, PFile* iniFile, PFile* dashboardFile, const PString& iniName,
                      const PString& dashboardName, bool transparent) {
    // Earlier content is dropped first. A failed Load can therefore leave this attempt's settings
    // or dashboard in place until the next Unload.
    Unload();
    m_skinSet = skinSet;
    if (!iniFile || !m_settings.Load(iniFile, false)) {
        Error(u"Error reading .ini file.");
        return false;
    }
    // A null dashboard file fails with the same message as a dashboard that does not load.
    m_dashboard = dashboardFile ? DashLoad(dashboardFile) : nullptr;
    if (!m_dashboard) {
        Error(u"Error loading dashboard file.");
        return false;
    }
    // Without a skin set no callbacks are wired, and Error drops its messages.
    if (skinSet) {
        DashSetCallback(m_dashboard, 3, reinterpret_cast<YmbraCallbackFn>(&SetUserText), skinSet);
        DashSetCallback(m_dashboard, 4, reinterpret_cast<YmbraCallbackFn>(&SetUserNumber), skinSet);
        DashSetCallback(m_dashboard, 5, reinterpret_cast<YmbraCallbackFn>(&GetUserText), skinSet);
        DashSetCallback(m_dashboard, 6, reinterpret_cast<YmbraCallbackFn>(&GetUserNumber), skinSet);
    }
    DashSetDataSmoothing(m_dashboard, true, 500, true, 500);
    m_iniName = iniName;
    m_dashboardName = dashboardName;
    // SkinSet asks for this for the foreground, and for list screens when a background exists
    // beneath them.
    if (transparent) DashSetRenderFlags(m_dashboard, YMBRA_RENDER_TRANSPARENT_CACHES);

    // An empty ScreenId counts as not specified.
    m_screenId = m_settings.GetString(u"ScreenId", kScreenSection);
    if (m_screenId.IsEmpty()) {
        Error(PString::Format(u"%s not specified.", u"ScreenId"));
        return false;
    }
    m_disabled = m_settings.GetBool(u"Disabled", kScreenSection);
    m_hidden = m_settings.GetBool(u"Hidden", kScreenSection);
    m_prerenderingDisabled = m_settings.GetBool(u"DisablePrerendering", kScreenSection);

    // Each Object line names the INI section of one object. They load in line order, which is also
    // the order used for hit tests and hot keys.
    const uint32_t count = m_settings.GetEntryCount(kScreenSection);
    for (uint32_t i = 0; i < count; ++i) {
        if (!SkinIsKeyLine(m_settings, kScreenSection, i, u"Object")) continue;
        const PString section = m_settings.GetEntryValue(kScreenSection, i);
        // Objects loaded before the limit was reached stay owned by the screen until the next
        // Unload.
        if (m_objects.GetCount() >= SKIN_MAX_SCREEN_OBJECTS) return false;  // the caller reports the screen
        SkinObject* object = new (std::nothrow) SkinObject();
        if (!object) return false;
        // Only the failed object is deleted here; the ones before it stay in m_objects.
        if (!object->Load(skinSet, &m_settings, section, this)) {
            delete object;
            return false;
        }
        m_objects.Add(object);
    }
    return true;
}

bool SkinScreen::LoadErrorScreen(SkinSet* skinSet) {
    PFileMemoryBuffer ini;
    PFileMemoryBuffer dashboard;
    // Subtracting one from sizeof leaves out the string's terminating zero.
    if (ini.OpenOnBuffer(kErrorScreenIni, sizeof kErrorScreenIni - 1) != PFILE_OK) return false;
    if (dashboard.OpenOnBuffer(qv_skin_error_dashboard, static_cast<int64_t>(qv_skin_error_dashboard_size)) !=
        PFILE_OK)
        return false;
    // The empty names mean the error screen carries no archive entry names.
    return Load(skinSet, &ini, &dashboard, PString(), PString(), false);
}

int SkinScreen::Save(PArchiveZip* archive) {
    if (!archive) return PFILE_ERR_NOTOPEN;
    // The INI entry is written first, and a failure there stops before the dashboard entry is
    // created.
    int status = SkinSaveIniEntry(archive, m_iniName, m_settings);
    if (status != PFILE_OK) return status;
    PFile* entry = nullptr;
    status = archive->OpenEntry(m_dashboardName, PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &entry);
    if (status != PFILE_OK) return status;
    const bool written = DashSave(m_dashboard, entry);
    // The entry is closed and deleted even when DashSave failed, and a failed write and a failed
    // close both give PFILE_ERR_WRITE.
    const int closed = entry->Close();
    delete entry;
    if (!written || closed != PFILE_OK) return PFILE_ERR_WRITE;
    return PFILE_OK;
}

void SkinScreen::Render(cairo_t* context, int width, int height) {
    // The size is recorded before the null check, so a screen without a dashboard still counts as
    // drawn at this size and prerendering does not pick it again.
    m_drawnWidth = width;
    m_drawnHeight = height;
    if (!m_dashboard) {
        Error(u"Error loading dashboard file.");
        return;
    }
    DashRender(m_dashboard, context, width, height);
}

void SkinScreen::UpdateValues() {
    if (m_dashboard) DashUpdateValues(m_dashboard);
}

void SkinScreen::UpdateValuesAtOnce() {
    if (!m_dashboard) return;
    // Ending the glides first makes the newly pulled values show at once.
    DashEndGlides(m_dashboard);
    DashUpdateValues(m_dashboard);
}

bool SkinScreen::AdvanceGlides() { return m_dashboard && DashAdvanceGlides(m_dashboard); }

bool SkinScreen::RenderToImage(PGImage& image, int width, int height) {
    // Example: a 100 x 100 box at 16:9 gives r = 1.78, iw = 100 and ih = 100 / 1.78 = 56.25, so
    // the image is 100 x 56; at 9:16, r = 0.5625 and the image is 56 x 100.
    double ratioX = 16.0, ratioY = 9.0;
    if (m_skinSet) m_skinSet->GetUsableAspectRatio(ratioX, ratioY);
    // Box sides count as at least 1, so a zero or negative size cannot divide by zero.
    const double w = std::max(width, 1), h = std::max(height, 1);
    const double r = (ratioX / ratioY) / (w / h);
    double iw = w * std::min(r, 1.0);
    double ih = h * (r > 1.0 ? 1.0 / r : 1.0);
    // Truncated, at least one pixel, and never beyond what the box asked for.
    int imageWidth = std::isfinite(iw) ? static_cast<int>(std::min(iw, w)) : 1;
    int imageHeight = std::isfinite(ih) ? static_cast<int>(std::min(ih, h)) : 1;
    imageWidth = std::max(imageWidth, 1);
    imageHeight = std::max(imageHeight, 1);
    image.SetSize(imageWidth, imageHeight);
    // If the image did not take the requested size or has no pixel data, nothing is drawn and the
    // result is still true.
    if (image.GetWidth() != imageWidth || image.GetHeight() != imageHeight || !image.GetData()) return true;

    cairo_surface_t* surface = image.CreateCairoSurface();
    cairo_t* cr = cairo_create(surface);
    cairo_save(cr);
    // The CLEAR operator paints transparent pixels, so areas that no screen covers stay
    // transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    if (m_skinSet && m_skinSet->HasBackground()) m_skinSet->GetBackground()->Render(cr, imageWidth, imageHeight);
    Render(cr, imageWidth, imageHeight);
    if (m_skinSet && m_skinSet->HasForeground()) m_skinSet->GetForeground()->Render(cr, imageWidth, imageHeight);
    cairo_destroy(cr);
    // The surface is flushed before it is destroyed, so the drawn pixels are in the image's data.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return true;
}

SkinObject* SkinScreen::FindObject(const PString& id) const {
    for (uint32_t i = 0; i < m_objects.GetCount(); ++i) {
        SkinObject* object = GetObject(i);
        // Ids compare ignoring case, and among duplicates the earliest object wins.
        if (object->GetObjectId().CmpNoCase(id.c_str()) == 0) return object;
    }
    return nullptr;
}

void SkinScreen::AddObject(SkinObject* object) {
    if (object) m_objects.Add(object);
}

void SkinScreen::RemoveObject(uint32_t index) {
    // An index out of range is ignored.
    if (index >= m_objects.GetCount()) return;
    SkinObject* object = GetObject(index);
    m_objects.RemoveAt(index);
    if (m_skinSet) {
        SkinPointerTracker& tracker = m_skinSet->GetPointerTracker();
        // The tracker forgets a capture on this object before it is deleted, so later moves or
        // releases do not reach it.
        if (tracker.GetObject() == object) tracker.Forget();
    }
    delete object;
}
