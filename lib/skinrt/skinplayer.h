#pragma once
// The play machinery of a skin set: the player state, the pointer capture of the screen objects and
// the hot-key dispatch.
#include <cairo.h>

#include "base/pstring.h"

class SkinSet;
class SkinScreen;
class SkinObject;

// Player states.
enum {
    SKIN_PLAYER_SHOWING = 1,     // background, current screen, foreground
    SKIN_PLAYER_TRANSITION = 2,  // a transition between two screens runs
    SKIN_PLAYER_ERROR = 3,       // the error screen shows the newest error
};

// Pointer kinds of SkinSet::OnPointer.
enum {
    SKIN_POINTER_LEFT_DOWN = 1,
    SKIN_POINTER_LEFT_UP = 2,
    SKIN_POINTER_RIGHT_DOWN = 3,
    SKIN_POINTER_RIGHT_UP = 4,
    SKIN_POINTER_MOVE = 7,
};

class SkinPlayer {
public:
    explicit SkinPlayer(SkinSet* skinSet);

    // One frame in the current state (without the pre-render pass and the brightness veil).
    void Render(cairo_t* context, int width, int height);
    // Input for the screens of the current state. A left release that none of them takes still ends
    // the press held since its left button went down (the object is let go without its action).
    bool OnPointer(int kind, int width, int height, int x, int y);
    bool OnKey(int hotKey);
    // Stores the state, or the error state whenever errors are waiting.
    void SetState(int state);
    int GetState() const { return m_state; }
    // Prepares a 500 ms transition when both screens exist and enters the transition state.
    void StartTransition(SkinScreen* from, SkinScreen* to, const PString& transitionName);

private:
    // Offers the input to the screens of the current state; true when one took it.
    bool Dispatch(int kind, int width, int height, int x, int y);

    SkinSet* m_skinSet;
    int m_state = SKIN_PLAYER_SHOWING;
};

// Which screen object holds the pointer between a press and its release.
class SkinPointerTracker {
public:
    explicit SkinPointerTracker(SkinSet* skinSet);

    bool OnPointer(SkinScreen* screen, int kind, int width, int height, int x, int y);
    bool OnLeftDown(SkinScreen* screen, int width, int height, int x, int y);
    bool OnLeftUp(SkinScreen* screen, int width, int height, int x, int y);
    bool OnMotion(SkinScreen* screen, int width, int height, int x, int y);
    // Ends a capture (the object gets its release first).
    void Release();
    // Ends a capture without telling the object (its screen is going away).
    void Forget();

    bool IsCapturing() const { return m_capturing; }
    SkinScreen* GetScreen() const { return m_screen; }
    SkinObject* GetObject() const { return m_object; }

private:
    SkinSet* m_skinSet;
    bool m_capturing = false;
    int m_pressX = 0;
    int m_pressY = 0;
    SkinScreen* m_screen = nullptr;
    SkinObject* m_object = nullptr;
};

// Hands a hot key code to the first object of a screen that carries it.
class SkinHotKeys {
public:
    explicit SkinHotKeys(SkinSet* skinSet) : m_skinSet(skinSet) {}
    bool DispatchKey(SkinScreen* screen, int hotKey);

private:
    SkinSet* m_skinSet;
};
