#pragma once
// The timed effect of a screen switch: holds the pictures of the screen before and after the switch
// and mixes them frame by frame (slides, fades, shutters) with an eased progress.
//
// Timing runs on the monotonic millisecond clock (GetMonotonicMs), so a change of the wall clock
// never freezes or skips a transition; tests drive it with the base library's test clock.
#include <cairo.h>

#include <cstdint>

#include "base/pstring.h"

enum {
    SKIN_TRANSITION_UNKNOWN = 0,  // draws nothing
    SKIN_TRANSITION_NONE = 1,
    SKIN_TRANSITION_SLIDE_LEFT = 2,
    SKIN_TRANSITION_SLIDE_RIGHT = 3,
    SKIN_TRANSITION_SLIDE_UP = 4,
    SKIN_TRANSITION_SLIDE_DOWN = 5,
    SKIN_TRANSITION_CROSS_FADE = 6,
    SKIN_TRANSITION_SWAP_FADE = 7,
    SKIN_TRANSITION_FADE_OUT = 8,
    SKIN_TRANSITION_FADE_IN = 9,
    SKIN_TRANSITION_ROUND_SHUTTER = 10,
    SKIN_TRANSITION_SQUARE_SHUTTER = 11,
    SKIN_TRANSITION_TYPE_COUNT = 12,
};

// The longest duration an effect runs, in milliseconds.
constexpr int SKIN_TRANSITION_MAX_DURATION = 5000;

// The type of a transition name ("None", "SlideLeft", ... "SquareShutter"), ignoring case; 0 for
// "Unknown", the empty text and any other text.
int ParseTransitionType(const PString& name);

// The name of a type (1..11, and "Unknown" for 0); null outside 0..11.
const char16_t* GetTransitionTypeName(int type);

class SkinTransitionEffect {
public:
    SkinTransitionEffect();
    ~SkinTransitionEffect();
    SkinTransitionEffect(const SkinTransitionEffect&) = delete;
    SkinTransitionEffect& operator=(const SkinTransitionEffect&) = delete;

    // Starts an effect of `type` over `durationMs` (capped at 5000; a negative one counts as 0) from
    // the picture `from` to the picture `to`. Releases the surfaces held before and holds a reference
    // to each new one (either may be null). Type None is finished at its first check.
    void Start(int type, int durationMs, cairo_surface_t* from, cairo_surface_t* to);

    // Draws the frame for the current time into `cr` at width x height output pixels. With both
    // pictures the effect of the type (types 0 and 1 draw nothing); with one picture that picture at
    // the origin; with none, black.
    void Draw(cairo_t* cr, int width, int height);

    // True once the clock has reached the end; the pictures are then released.
    bool IsFinished();

    void ReleaseSurfaces();

    // The eased progress 0..1: sin(t x 90 degrees) of the elapsed fraction t of the duration; 1 for a
    // duration of 0.
    double GetProgress() const;

    int GetType() const { return m_type; }
    int64_t GetStartTime() const { return m_start; }
    int64_t GetEndTime() const { return m_end; }
    int64_t GetDuration() const { return m_duration; }
    cairo_surface_t* GetFromSurface() const { return m_from; }
    cairo_surface_t* GetToSurface() const { return m_to; }

private:
    void DrawSlide(cairo_t* cr, int width, int height, double p);
    void DrawFade(cairo_t* cr, double p);
    void DrawShutter(cairo_t* cr, int width, int height, double p);

    int m_type = SKIN_TRANSITION_UNKNOWN;
    cairo_surface_t* m_from = nullptr;
    cairo_surface_t* m_to = nullptr;
    int64_t m_start = 0;
    int64_t m_end = 0;
    int64_t m_duration = 0;
};
