#include "skinrt/skintransition.h"

#include <algorithm>

#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"
#include "skinrt/skintransitioneffect.h"

SkinTransition::SkinTransition(SkinSet* skinSet) : m_skinSet(skinSet), m_effect(new SkinTransitionEffect()) {}

SkinTransition::~SkinTransition() = default;

int SkinTransition::ParseType(const PString& name) {
    const int type = ParseTransitionType(name);
    if (type == SKIN_TRANSITION_UNKNOWN && m_skinSet)
        m_skinSet->AddError(PString::Format(u"Unknown animation type: %s", name));
    return type;
}

void SkinTransition::Prepare(int type, int durationMs, SkinScreen* from, SkinScreen* to) {
    m_type = type;
    m_duration = durationMs;
    m_from = from;
    m_to = to;
    m_pending = true;
}

void SkinTransition::RenderFrame(cairo_t* context, int width, int height) {
    if (m_type == SKIN_TRANSITION_NONE) {
        // Nothing to mix: the one frame of the switch shows the new screen itself, so that no frame
        // between the two screens is left empty (or shows the background screen alone). No pictures
        // are taken; the effect is started without them only to end at its first check.
        if (m_pending) {
            m_effect->Start(m_type, m_duration, nullptr, nullptr);
            m_pending = false;
        }
        if (m_to) m_to->Render(context, width, height);
        return;
    }
    if (m_pending) {
        cairo_surface_t* from = RenderScreenToSurface(m_from, context, width, height);
        cairo_surface_t* to = RenderScreenToSurface(m_to, context, width, height);
        m_effect->Start(m_type, m_duration, from, to);
        if (from) cairo_surface_destroy(from);
        if (to) cairo_surface_destroy(to);
        m_pending = false;
    }
    m_effect->Draw(context, width, height);
}

bool SkinTransition::IsFinished() { return m_pending ? false : m_effect->IsFinished(); }

cairo_surface_t* SkinTransition::RenderScreenToSurface(SkinScreen* screen, cairo_t* context, int width,
                                                       int height) {
    if (!context) return nullptr;
    const cairo_content_t content =
        (m_skinSet && m_skinSet->HasBackground()) ? CAIRO_CONTENT_COLOR_ALPHA : CAIRO_CONTENT_COLOR;
    cairo_surface_t* surface =
        cairo_surface_create_similar(cairo_get_target(context), content, std::max(width, 1), std::max(height, 1));
    cairo_t* cr = cairo_create(surface);
    if (screen) screen->Render(cr, width, height);
    cairo_destroy(cr);
    return surface;
}

void SkinTransition::Reset() {
    m_pending = false;
    m_type = 0;
    m_duration = 0;
    m_from = nullptr;
    m_to = nullptr;
    m_effect->ReleaseSurfaces();
}
