/*
 * Drives a skin set while it plays. SkinPlayer holds the state (showing, transition or error) and,
 * for each frame and each input, picks which of the set's screens draw and which are offered the
 * input. Pointer input goes through the set's SkinPointerTracker: the first object hit by a left
 * press is captured, later moves drag it, and the left release clicks it only if the pointer is
 * still over it. Keys go through SkinHotKeys, which fires the first object of a screen whose hot
 * key matches. Errors queued on the set force the error state, and once none remain the player
 * goes back to showing.
 */
#include "skinrt/skinplayer.h"

#include "quorvi/ydash.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

// ---- SkinPlayer ----

SkinPlayer::SkinPlayer(SkinSet* skinSet) : m_skinSet(skinSet) {}

// Pending errors override the requested state, so a caller asking for SKIN_PLAYER_SHOWING while
// errors wait still ends up in the error state.
void SkinPlayer::SetState(int state) { m_state = m_skinSet->HasErrors() ? SKIN_PLAYER_ERROR : state; }

void SkinPlayer::StartTransition(SkinScreen* from, SkinScreen* to, const PString& transitionName) {
    // With either screen missing (for example no current screen yet), nothing is prepared and the
    // state stays as it was.
    if (!from || !to) return;
    // The transition object belongs to the set and is prepared anew for each switch.
    SkinTransition& transition = m_skinSet->GetTransition();
    const int type = transition.ParseType(transitionName);
    transition.Prepare(type, 500, from, to);
    SetState(SKIN_PLAYER_TRANSITION);
}

void SkinPlayer::Render(cairo_t* context, int width, int height) {
    SkinSet* set = m_skinSet;
    // Errors raised since the last frame (by loading or by input) show on this frame.
    if (set->HasErrors()) SetState(SKIN_PLAYER_ERROR);
    // The background is drawn under and the foreground over both the current screen and the
    // transition frame; the error state draws only the error screen.
    switch (m_state) {
        case SKIN_PLAYER_SHOWING:
            if (set->HasBackground()) set->GetBackground()->Render(context, width, height);
            if (set->GetCurrentScreen()) set->GetCurrentScreen()->Render(context, width, height);
            if (set->HasForeground()) set->GetForeground()->Render(context, width, height);
            break;
        case SKIN_PLAYER_TRANSITION:
            if (set->HasBackground()) set->GetBackground()->Render(context, width, height);
            set->GetTransition().RenderFrame(context, width, height);
            if (set->HasForeground()) set->GetForeground()->Render(context, width, height);
            // The transition's last frame is drawn before the state changes back, so the next
            // frame shows the destination as the current screen.
            if (set->GetTransition().IsFinished()) SetState(SKIN_PLAYER_SHOWING);
            break;
        case SKIN_PLAYER_ERROR:
            if (SkinScreen* errorScreen = set->GetErrorScreen()) {
                // While any message remains, the newest one is written into the error screen's
                // text object on each frame.
                if (set->HasErrors())
                    DashSetTextObjectString(errorScreen->GetDashboard(), SKIN_ERROR_TEXT_ID, set->GetLastError());
                errorScreen->Render(context, width, height);
            }
            // Once the error list is empty, the next frame shows the screens again.
            if (!set->HasErrors()) SetState(SKIN_PLAYER_SHOWING);
            break;
        default:
            break;
    }
    // Errors raised while this frame was drawn (for example by a screen without a dashboard)
    // switch to the error state now, so the next frame shows them.
    if (set->HasErrors()) SetState(SKIN_PLAYER_ERROR);
}

bool SkinPlayer::OnPointer(int kind, int width, int height, int x, int y) {
    // Dispatch runs first, so a screen gets the chance to end its own capture before the fallback
    // below.
    const bool taken = Dispatch(kind, width, height, x, y);
    // The left button is up: whatever shows now (another screen, the error screen, a transition), a
    // press still held from before ends here without its action, so that later moves with no button
    // held drag nothing and the object shows its released state.
    SkinPointerTracker& tracker = m_skinSet->GetPointerTracker();
    if (kind == SKIN_POINTER_LEFT_UP && tracker.IsCapturing()) {
        tracker.Release();
        // The release counts as taken even when no screen took it.
        return true;
    }
    return taken;
}

bool SkinPlayer::Dispatch(int kind, int width, int height, int x, int y) {
    SkinSet* set = m_skinSet;
    SkinPointerTracker& tracker = set->GetPointerTracker();
    switch (m_state) {
        case SKIN_PLAYER_SHOWING:
            // The topmost drawn layer gets the first chance: foreground, then current screen, then
            // background. The current screen is offered even when it is null, and the tracker
            // refuses a null screen.
            if (set->HasForeground() && tracker.OnPointer(set->GetForeground(), kind, width, height, x, y)) return true;
            if (tracker.OnPointer(set->GetCurrentScreen(), kind, width, height, x, y)) return true;
            if (set->HasBackground() && tracker.OnPointer(set->GetBackground(), kind, width, height, x, y)) return true;
            return false;
        case SKIN_PLAYER_ERROR:
            // In the error state input never reaches the normal screens, and it counts as taken
            // whether or not the error screen used it.
            tracker.OnPointer(set->GetErrorScreen(), kind, width, height, x, y);
            return true;
        // During a transition no screen is offered pointer input.
        default:
            return false;
    }
}

bool SkinPlayer::OnKey(int hotKey) {
    SkinSet* set = m_skinSet;
    SkinHotKeys& keys = set->GetHotKeys();
    switch (m_state) {
        case SKIN_PLAYER_SHOWING:
            // Same layer order and error-state rule as Dispatch.
            if (set->HasForeground() && keys.DispatchKey(set->GetForeground(), hotKey)) return true;
            if (keys.DispatchKey(set->GetCurrentScreen(), hotKey)) return true;
            if (set->HasBackground() && keys.DispatchKey(set->GetBackground(), hotKey)) return true;
            return false;
        case SKIN_PLAYER_ERROR:
            keys.DispatchKey(set->GetErrorScreen(), hotKey);
            return true;
        default:
            return false;
    }
}

// ---- SkinPointerTracker ----

SkinPointerTracker::SkinPointerTracker(SkinSet* skinSet) : m_skinSet(skinSet) {}

// Right-button and other kinds are not handled and give false.
bool SkinPointerTracker::OnPointer(SkinScreen* screen, int kind, int width, int height, int x, int y) {
    switch (kind) {
        case SKIN_POINTER_LEFT_DOWN: return OnLeftDown(screen, width, height, x, y);
        case SKIN_POINTER_LEFT_UP: return OnLeftUp(screen, width, height, x, y);
        case SKIN_POINTER_MOVE: return OnMotion(screen, width, height, x, y);
        default: return false;
    }
}

bool SkinPointerTracker::OnLeftDown(SkinScreen* screen, int width, int height, int x, int y) {
    // A capture still held from a release that never arrived is ended, with its release callback,
    // before the new press is tested.
    Release();
    if (!screen) return false;
    // Objects are tested in list order and the first hit wins, so where hit areas overlap the
    // earlier object takes the press.
    for (uint32_t i = 0; i < screen->GetObjectCount(); ++i) {
        SkinObject* object = screen->GetObject(i);
        if (!object->HitTest(width, height, x, y)) continue;
        m_capturing = true;
        // The press point is kept because OnDrag receives it with every move.
        m_pressX = x;
        m_pressY = y;
        m_screen = screen;
        m_object = object;
        object->OnPress();
        return true;
    }
    return false;
}

bool SkinPointerTracker::OnLeftUp(SkinScreen* screen, int width, int height, int x, int y) {
    // Only the screen that holds the capture may end it. A release offered to another layer is
    // refused, which leaves the capture for its own layer or for SkinPlayer::OnPointer.
    if (!m_capturing || !screen || screen != m_screen || !m_object) return false;
    SkinObject* object = m_object;
    // A release outside the object still ends the press, but no click fires.
    if (object->HitTest(width, height, x, y)) object->OnClick();
    // The click's action may have ended the capture (its screen went away); then nothing is left.
    if (m_capturing && m_object == object) object->OnRelease();
    // Forget rather than Release, because the object has already had its release or its screen has
    // dropped the capture.
    Forget();
    return true;
}

bool SkinPointerTracker::OnMotion(SkinScreen* screen, int width, int height, int x, int y) {
    if (!m_capturing || !screen || screen != m_screen || !m_object) return false;
    // Moves reach an object only while it is captured and only through its own screen, so moves
    // with no button held drag nothing.
    m_object->OnDrag(x, y, m_pressX, m_pressY, width, height);
    return true;
}

void SkinPointerTracker::Release() {
    if (m_capturing && m_object) m_object->OnRelease();
    Forget();
}

void SkinPointerTracker::Forget() {
    m_capturing = false;
    m_screen = nullptr;
    m_object = nullptr;
}

// ---- SkinHotKeys ----

bool SkinHotKeys::DispatchKey(SkinScreen* screen, int hotKey) {
    // A null screen (for example no current screen) takes no key.
    if (!screen) return false;
    for (uint32_t i = 0; i < screen->GetObjectCount(); ++i) {
        SkinObject* object = screen->GetObject(i);
        // A hot key of 0 marks an object without one, so a hotKey argument of 0 never fires
        // anything.
        if (object->GetHotKey() != 0 && object->GetHotKey() == hotKey) {
            object->OnHotKey();
            return true;
        }
    }
    return false;
}
