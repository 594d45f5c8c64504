/*
 * Maps transition names to type numbers and mixes two cairo pictures over time. Start takes a
 * reference to each surface and fixes start and end times on the monotonic clock. Each Draw reads
 * the eased progress from GetProgress and passes it to the slide, fade or shutter drawer picked by
 * the type's range. IsFinished compares the clock with the end time and lets the pictures go once
 * it is reached, as Start, ReleaseSurfaces and the destructor also do.
 */
#include "skinrt/skintransitioneffect.h"

#include <algorithm>
#include <cmath>

#include "base/putil.h"
#include "pgraphics/pgpath.h"

namespace {

// Indexed by type number, so the order must follow the enum values from 0 to 11.
const char16_t* const kTypeNames[SKIN_TRANSITION_TYPE_COUNT] = {
    u"Unknown",  u"None",     u"SlideLeft", u"SlideRight",   u"SlideUp",       u"SlideDown",
    u"CrossFade", u"SwapFade", u"FadeOut",   u"FadeIn",       u"RoundShutter",  u"SquareShutter",
};

int64_t Now() { return static_cast<int64_t>(GetMonotonicMs()); }

// These ranges rely on the enum numbering: slides are 2..5, fades 6..9, shutters 10 and 11.
bool IsSlide(int type) { return type >= SKIN_TRANSITION_SLIDE_LEFT && type <= SKIN_TRANSITION_SLIDE_DOWN; }
bool IsFade(int type) { return type >= SKIN_TRANSITION_CROSS_FADE && type <= SKIN_TRANSITION_FADE_IN; }
bool IsShutter(int type) {
    return type == SKIN_TRANSITION_ROUND_SHUTTER || type == SKIN_TRANSITION_SQUARE_SHUTTER;
}

// Sets the picture as source at the origin and paints it with the given alpha.
void PaintPicture(cairo_t* cr, cairo_surface_t* picture, double alpha = 1.0) {
    cairo_set_source_surface(cr, picture, 0, 0);
    if (alpha >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
}

void PaintBlack(cairo_t* cr, double alpha) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint_with_alpha(cr, alpha);
}

// Draws the picture as a width x height rectangle at the offset, filled with the picture placed there.
void FillPictureAt(cairo_t* cr, cairo_surface_t* picture, double x, double y, int width, int height) {
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_source_surface(cr, picture, x, y);
    cairo_fill(cr);
}

}  // namespace

int ParseTransitionType(const PString& name) {
    // The search starts at None, so the text "Unknown" finds no entry and falls through to the
    // same result 0 as any unmatched text.
    for (int type = SKIN_TRANSITION_NONE; type < SKIN_TRANSITION_TYPE_COUNT; ++type) {
        if (name.CmpNoCase(kTypeNames[type]) == 0) return type;
    }
    return SKIN_TRANSITION_UNKNOWN;
}

const char16_t* GetTransitionTypeName(int type) {
    return (type >= 0 && type < SKIN_TRANSITION_TYPE_COUNT) ? kTypeNames[type] : nullptr;
}

SkinTransitionEffect::SkinTransitionEffect() = default;

SkinTransitionEffect::~SkinTransitionEffect() { ReleaseSurfaces(); }

void SkinTransitionEffect::ReleaseSurfaces() {
    if (m_from) cairo_surface_destroy(m_from);
    if (m_to) cairo_surface_destroy(m_to);
    m_from = nullptr;
    m_to = nullptr;
}

void SkinTransitionEffect::Start(int type, int durationMs, cairo_surface_t* from, cairo_surface_t* to) {
    m_type = type;
    // Reference the new pictures before releasing the old ones: they may be the same surfaces.
    if (from) cairo_surface_reference(from);
    if (to) cairo_surface_reference(to);
    ReleaseSurfaces();
    m_from = from;
    m_to = to;

    // Capped first, then floored: 8000 ms runs 5000 ms, and -20 ms runs 0 ms.
    int64_t duration = std::min<int64_t>(durationMs, SKIN_TRANSITION_MAX_DURATION);
    if (duration < 0) duration = 0;
    // None gets an end time of 0, which a clock at 0 or later has already reached, so IsFinished
    // is true at its first call.
    if (type == SKIN_TRANSITION_NONE) {
        m_start = 0;
        m_end = 0;
        m_duration = 0;
    } else {
        m_start = Now();
        m_end = m_start + duration;
        m_duration = duration;
    }
}

bool SkinTransitionEffect::IsFinished() {
    // Finishing also lets the pictures go, so a Draw after a true result paints the black frame.
    if (Now() < m_end) return false;
    ReleaseSurfaces();
    return true;
}

double SkinTransitionEffect::GetProgress() const {
    // A clock set back before the start (only a test clock can be) counts as the start.
    const int64_t now = std::max(std::min(Now(), m_end), m_start);
    // With a zero duration this is 0/0, a NaN, which the finite check below turns into full
    // progress.
    const double t = static_cast<double>(now - m_start) / static_cast<double>(m_duration);
    // cos(t x 90 - 90 degrees), with the constant turning degrees into radians: t = 0 gives 0, t =
    // 0.5 about 0.707 and t = 1 gives 1, so the effect moves fast at first and slows near the end.
    const double p = std::cos((t * 90.0 - 90.0) * 0.017453292519943295);
    return std::isfinite(p) ? p : 1.0;
}

void SkinTransitionEffect::Draw(cairo_t* cr, int width, int height) {
    if (!cr) return;
    if (!m_from || !m_to) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        if (m_from || m_to)
            PaintPicture(cr, m_from ? m_from : m_to);
        else
            PaintBlack(cr, 1.0);
        cairo_restore(cr);
        return;
    }
    if (!IsSlide(m_type) && !IsFade(m_type) && !IsShutter(m_type)) return;

    const double p = GetProgress();
    // The identity matrix puts pictures and offsets in device pixels; the save and restore give
    // the caller back its matrix, source, clip and fill rule.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    if (IsSlide(m_type))
        DrawSlide(cr, width, height, p);
    else if (IsFade(m_type))
        DrawFade(cr, p);
    else
        DrawShutter(cr, width, height, p);
    cairo_restore(cr);
}

void SkinTransitionEffect::DrawSlide(cairo_t* cr, int width, int height, double p) {
    const double w = width;
    const double h = height;
    double fromX = 0, fromY = 0, toX = 0, toY = 0;
    switch (m_type) {
        case SKIN_TRANSITION_SLIDE_LEFT:
            // For SlideLeft at w = 400 and p = 0.25, the old picture sits at -100 and the new one
            // at 300, so the two meet edge to edge while both move left.
            fromX = std::trunc(-p * w);
            toX = std::trunc(w - p * w);
            break;
        case SKIN_TRANSITION_SLIDE_RIGHT:
            fromX = std::trunc(p * w);
            toX = std::trunc(p * w) - w;
            break;
        case SKIN_TRANSITION_SLIDE_UP:
            fromY = std::trunc(-p * h);
            toY = std::trunc(h - p * h);
            break;
        default:  // SlideDown
            fromY = std::trunc(p * h);
            toY = std::trunc(p * h - h);
            break;
    }
    FillPictureAt(cr, m_from, fromX, fromY, width, height);
    FillPictureAt(cr, m_to, toX, toY, width, height);
}

void SkinTransitionEffect::DrawFade(cairo_t* cr, double p) {
    switch (m_type) {
        case SKIN_TRANSITION_CROSS_FADE:
            PaintPicture(cr, m_from, 1.0 - p);
            PaintPicture(cr, m_to, p);
            break;
        case SKIN_TRANSITION_SWAP_FADE:
            // Through black and back: at p = 0.25 black of alpha 0.5 lies over the old picture, at
            // p = 0.5 it covers the picture fully, and at p = 0.75 the new picture shows under
            // black of alpha 0.5.
            if (p <= 0.5) {
                PaintPicture(cr, m_from);
                PaintBlack(cr, 2.0 * p);
            } else {
                PaintPicture(cr, m_to);
                PaintBlack(cr, 1.0 - (p - 0.5) * 2.0);
            }
            break;
        case SKIN_TRANSITION_FADE_OUT:
            PaintPicture(cr, m_from);
            PaintBlack(cr, p);
            break;
        default:  // FadeIn
            PaintPicture(cr, m_to);
            PaintBlack(cr, 1.0 - p);
            break;
    }
}

void SkinTransitionEffect::DrawShutter(cairo_t* cr, int width, int height, double p) {
    const double w = width;
    const double h = height;
    // d is the window's half size as a fraction of the surface. It shrinks from d0 to 0 over the
    // first half and grows back over the second, so at p = 0.25 it is d0 / 2.
    const double d0 = m_type == SKIN_TRANSITION_ROUND_SHUTTER ? 0.66 : 0.5;
    const double d = p < 0.5 ? d0 * (1.0 - 2.0 * p) : d0 * (p - 0.5) * 2.0;

    // The pictures swap at p = 0.5, where the window has closed to nothing, so the change is never
    // seen.
    PaintPicture(cr, p < 0.5 ? m_from : m_to);

    // The outer rectangle one way round, the window the other way: a hole under the winding rule.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_move_to(cr, -1, -1);
    cairo_line_to(cr, -1, h + 1);
    cairo_line_to(cr, w + 1, h + 1);
    cairo_line_to(cr, w + 1, -1);
    cairo_close_path(cr);
    if (m_type == SKIN_TRANSITION_SQUARE_SHUTTER)
        cairo_rectangle(cr, w / 2 - d * w, h / 2 - d * h, 2 * d * w, 2 * d * h);
    else
        PGPathEllipse(cr, w / 2, h / 2, d * w, d * h);
    cairo_clip(cr);
    PaintBlack(cr, 1.0);
}
