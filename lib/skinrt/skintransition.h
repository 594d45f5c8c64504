#pragma once
// The screen-to-screen transition of the player: it remembers the switch that was asked for, takes a
// picture of both screens on its first frame and hands them to the effect that mixes them.
#include <cairo.h>

#include <memory>

#include "base/pstring.h"

class SkinSet;
class SkinScreen;
class SkinTransitionEffect;

class SkinTransition {
public:
    explicit SkinTransition(SkinSet* skinSet);
    ~SkinTransition();
    SkinTransition(const SkinTransition&) = delete;
    SkinTransition& operator=(const SkinTransition&) = delete;

    // The transition type of a name (0 for an unknown or empty name, which also adds
    // "Unknown animation type: NAME" to the skin set's errors).
    int ParseType(const PString& name);
    // Remembers a transition to start on the next frame (the player passes 500 ms).
    void Prepare(int type, int durationMs, SkinScreen* from, SkinScreen* to);
    // One frame: takes the pictures when the transition is pending, then draws the effect. A switch
    // without effect ("None") draws the screen switched to instead, on its single frame.
    void RenderFrame(cairo_t* context, int width, int height);
    // False while pending, else whether the effect's time is over.
    bool IsFinished();
    // A new surface like the context's target, width x height, with the screen drawn on it.
    cairo_surface_t* RenderScreenToSurface(SkinScreen* screen, cairo_t* context, int width, int height);
    // Drops the pending request, the screens and the effect's pictures.
    void Reset();

    bool IsPending() const { return m_pending; }
    int GetType() const { return m_type; }
    SkinScreen* GetFromScreen() const { return m_from; }
    SkinScreen* GetToScreen() const { return m_to; }
    SkinTransitionEffect& GetEffect() { return *m_effect; }

private:
    SkinSet* m_skinSet;
    std::unique_ptr<SkinTransitionEffect> m_effect;
    bool m_pending = false;
    int m_type = 0;
    int m_duration = 0;
    SkinScreen* m_from = nullptr;
    SkinScreen* m_to = nullptr;
};
