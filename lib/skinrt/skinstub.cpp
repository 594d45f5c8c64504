// Placeholder definitions so that callers link while the runtime is being written.
#include "skinrt/skindefault.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

// An empty type, so that code naming SkinTransitionEffect has a complete type to refer to.
class SkinTransitionEffect {};

// Keeps the owning skin set. Every lookup below answers an empty string or 0 whatever name and
// indexes it is given, and SetValue stores nothing.
SkinValueStore::SkinValueStore(SkinSet* s) : m_skinSet(s) {}
const char16_t* SkinValueStore::GetValueText(const char16_t*, int, int) { return u""; }
double SkinValueStore::GetValueNumber(const char16_t*, int, int) { return 0; }
void SkinValueStore::SetValue(const char16_t*, double) {}
// Keeps the owning skin set. The setters store nothing, so the getters always give an empty
// string, 0, or a null entry, and Clear has nothing to empty.
SkinUserValues::SkinUserValues(SkinSet* s) : m_skinSet(s) {}
SkinUserValues::~SkinUserValues() {}
void SkinUserValues::SetString(const char16_t*, const char16_t*) {}
void SkinUserValues::SetNumber(const char16_t*, double) {}
const char16_t* SkinUserValues::GetString(const char16_t*) { return u""; }
double SkinUserValues::GetNumber(const char16_t*) { return 0; }
SkinUserValue* SkinUserValues::GetEntry(const char16_t*) { return nullptr; }
void SkinUserValues::Clear() {}

// ParseType maps every name to 0. IsFinished reports true, so a caller waiting for the transition
// to end never waits. RenderScreenToSurface gives null, which a caller must check before using the
// surface.
SkinTransition::SkinTransition(SkinSet* s) : m_skinSet(s) {}
SkinTransition::~SkinTransition() {}
int SkinTransition::ParseType(const PString&) { return 0; }
void SkinTransition::Prepare(int, int, SkinScreen*, SkinScreen*) {}
void SkinTransition::RenderFrame(cairo_t*, int, int) {}
bool SkinTransition::IsFinished() { return true; }
cairo_surface_t* SkinTransition::RenderScreenToSurface(SkinScreen*, cairo_t*, int, int) { return nullptr; }
void SkinTransition::Reset() {}

// Drawing does nothing, and every pointer and key event reports false, as unhandled. SetState and
// StartTransition change nothing.
SkinPlayer::SkinPlayer(SkinSet* s) : m_skinSet(s) {}
void SkinPlayer::Render(cairo_t*, int, int) {}
bool SkinPlayer::OnPointer(int, int, int, int, int) { return false; }
bool SkinPlayer::OnKey(int) { return false; }
void SkinPlayer::SetState(int) {}
void SkinPlayer::StartTransition(SkinScreen*, SkinScreen*, const PString&) {}
// Each tracker entry reports the event unhandled. Release and Forget hold no capture to end.
SkinPointerTracker::SkinPointerTracker(SkinSet* s) : m_skinSet(s) {}
bool SkinPointerTracker::OnPointer(SkinScreen*, int, int, int, int, int) { return false; }
bool SkinPointerTracker::OnLeftDown(SkinScreen*, int, int, int, int) { return false; }
bool SkinPointerTracker::OnLeftUp(SkinScreen*, int, int, int, int) { return false; }
bool SkinPointerTracker::OnMotion(SkinScreen*, int, int, int, int) { return false; }
void SkinPointerTracker::Release() {}
void SkinPointerTracker::Forget() {}
// Reports every key as not dispatched, whatever the screen.
bool SkinHotKeys::DispatchKey(SkinScreen*, int) { return false; }

SkinObject::SkinObject() {}
SkinObject::~SkinObject() {}
void SkinObject::Reset() {}
// Load answers false for every section, and Execute, ExecuteAction and ExecuteMultipleActions
// report false.
bool SkinObject::Load(SkinSet*, PIniFile*, const PString&, SkinScreen*) { return false; }
void SkinObject::LoadHotKey() {}
bool SkinObject::GetRefreshPidList() const { return false; }
bool SkinObject::HitTest(int, int, int, int) { return false; }
void SkinObject::OnPress() {}
void SkinObject::OnRelease() {}
void SkinObject::OnClick() {}
void SkinObject::OnDrag(int, int, int, int, int, int) {}
void SkinObject::OnHotKey() {}
bool SkinObject::Execute() { return false; }
bool SkinObject::ExecuteAction() { return false; }
bool SkinObject::ExecuteMultipleActions() { return false; }

// Load and LoadErrorScreen answer false and Save answers 1. RenderToImage answers true with the
// image untouched, and FindObject finds nothing.
SkinScreen::SkinScreen() {}
SkinScreen::~SkinScreen() {}
bool SkinScreen::Load(SkinSet*, PFile*, PFile*, const PString&, const PString&, bool) { return false; }
bool SkinScreen::LoadErrorScreen(SkinSet*) { return false; }
void SkinScreen::Unload() {}
int SkinScreen::Save(PArchiveZip*) { return 1; }
void SkinScreen::Render(cairo_t*, int, int) {}
void SkinScreen::UpdateValues() {}
bool SkinScreen::RenderToImage(PGImage&, int, int) { return true; }
SkinObject* SkinScreen::FindObject(const PString&) const { return nullptr; }
void SkinScreen::AddObject(SkinObject*) {}
void SkinScreen::RemoveObject(uint32_t) {}

// Each member is given this skin set as its owner. The list follows the members' declaration
// order, which is the order C++ builds them in.
SkinSet::SkinSet()
    : m_pointer(this), m_hotKeys(this), m_transition(this), m_player(this), m_values(this), m_userValues(this) {}
SkinSet::~SkinSet() {}
// Answers false, and m_loaded stays false, so IsLoaded reports false.
bool SkinSet::Load(PArchive*, const PString&, const PString&, bool) { return false; }
void SkinSet::Clear() {}
void SkinSet::ReleaseArchive() {}
// Answers 1 whatever archive it is given.
int SkinSet::Save(PArchiveZip*) { return 1; }
PString SkinSet::GetSkinSetName() const { return PString(); }
void SkinSet::SetSkinSetName(const PString&) {}
PString SkinSet::GetVersion() const { return PString(); }
void SkinSet::SetVersion(const PString&) {}
PString SkinSet::GetTitle() const { return PString(); }
void SkinSet::SetTitle(const PString&) {}
PString SkinSet::GetShortDescription() const { return PString(); }
PString SkinSet::GetLongDescription() const { return PString(); }
PString SkinSet::GetTags() const { return PString(); }
void SkinSet::SetShortDescription(const PString&) {}
void SkinSet::SetLongDescription(const PString&) {}
void SkinSet::SetTags(const PString&) {}
// The ratio is fixed at 16:9, with either or not, and the setters leave it so.
double SkinSet::GetAspectRatioX(bool) const { return 16; }
double SkinSet::GetAspectRatioY(bool) const { return 9; }
void SkinSet::SetAspectRatioX(double) {}
void SkinSet::SetAspectRatioY(double) {}
void SkinSet::GetUsableAspectRatio(double& x, double& y) const { x = 16; y = 9; }
// Appends each message to m_errors, so HasErrors, GetErrorCount and GetLastError see it.
// RemoveLastError leaves the list as it is.
void SkinSet::AddError(const PString& t) { m_errors.Add(t); }
void SkinSet::RemoveLastError() {}
bool SkinSet::HasBackground() const { return false; }
bool SkinSet::HasForeground() const { return false; }
// FindScreen and GetMainScreen answer null, and the list operations change nothing.
SkinScreen* SkinSet::FindScreen(const PString&) const { return nullptr; }
SkinScreen* SkinSet::GetMainScreen() const { return nullptr; }
void SkinSet::AddScreen(SkinScreen*) {}
void SkinSet::RemoveScreen(uint32_t) {}
bool SkinSet::IsFirstScreen(SkinScreen*) const { return false; }
bool SkinSet::IsLastScreen(SkinScreen*) const { return false; }
bool SkinSet::MoveScreenUp(SkinScreen*) { return false; }
bool SkinSet::MoveScreenDown(SkinScreen*) { return false; }
void SkinSet::SetValueCallback(int, YmbraCallbackFn, void*) {}
SkinScreen* SkinSet::LoadScreenFromSection(const PString&, bool, bool) { return nullptr; }
// Render draws nothing and leaves m_lastWidth and m_lastHeight as they were. Pointer and key
// events report false, and screen switches do nothing.
void SkinSet::Render(cairo_t*, int, int) {}
bool SkinSet::OnPointer(int, int, int, int, int) { return false; }
bool SkinSet::OnKey(int) { return false; }
void SkinSet::SwitchToScreen(SkinScreen*, const PString&) {}
bool SkinSet::SwitchToScreenById(const PString&, const PString&) { return false; }
bool SkinSet::SwitchToNextScreen(const PString&, bool) { return false; }
bool SkinSet::SwitchToPreviousScreen(const PString&, bool) { return false; }
void SkinSet::RefreshValues() {}

// Answers false, leaving the given skin set as it is.
bool CreateDefaultSkinSet(SkinSet&) { return false; }
