/*
 * Keeps one off-screen picture per dashboard layer and rebuilds it from the bottom up. RenderLayer
 * makes or renews the cache surface when it is stale. Prepare then starts it from the nearest
 * visible lower layer's cache, or from the background, or from a cleared surface when the
 * dashboard asks for transparent caches. The layer is then drawn on top in dashboard units.
 * Because each cache holds everything up to its own layer, lower caches must be rendered before
 * the ones above them. SetDirty(true) on a layer marks every later sibling dirty as well, because
 * their pictures contain this one.
 */
#include "quorvi/ylayer.h"

#include "quorvi/yboard.h"
#include "quorvi/yrender.h"
#include "quorvi/ytranslate.h"

namespace {
// Null for a null layer or for one whose parent is not a dashboard; the type is checked before the
// cast.
Ymbraboard* BoardOf(const YmbraLayer* layer) {
    YmbraObject* parent = layer ? layer->GetParent() : nullptr;
    return parent && parent->GetType() == YMBRA_TYPE_DASHBOARD ? dynamic_cast<Ymbraboard*>(parent) : nullptr;
}

bool TransparentCaches(const YmbraLayer* layer) {
    const Ymbraboard* board = BoardOf(layer);
    return board && (board->GetRenderFlags() & YMBRA_RENDER_TRANSPARENT_CACHES) != 0;
}

cairo_content_t WantedContent(const YmbraLayer* layer) {
    return TransparentCaches(layer) ? CAIRO_CONTENT_COLOR_ALPHA : CAIRO_CONTENT_COLOR;
}

// The nearest visible layer below the given one.
YmbraLayer* LowerVisibleLayer(YmbraLayer* layer) {
    // Steps back through the earlier siblings, which are drawn below this layer, and skips
    // children that are not layers as well as hidden ones.
    for (YmbraObject* o = layer->GetPrevSibling(); o; o = o->GetPrevSibling()) {
        if (o->GetType() != YMBRA_TYPE_LAYER || !o->IsVisible(false)) continue;
        if (YmbraLayer* lower = dynamic_cast<YmbraLayer*>(o)) return lower;
    }
    return nullptr;
}
}  // namespace

// ---- Cache ----

YmbraLayerCache::YmbraLayerCache() : m_surface(nullptr), m_width(0), m_height(0), m_content(CAIRO_CONTENT_COLOR) {}

YmbraLayerCache::~YmbraLayerCache() { Release(); }

void YmbraLayerCache::Release() {
    if (m_surface) cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_width = 0;
    m_height = 0;
}

void YmbraLayerCache::Ensure(YmbraRenderInfo* info, YmbraLayer* layer) {
    const int width = info->GetWidth();
    const int height = info->GetHeight();
    // A surface of the wrong kind (the transparency setting changed) is renewed like one of the wrong size.
    const cairo_content_t content = WantedContent(layer);
    if (m_surface && m_width == width && m_height == height && m_content == content) return;
    Release();
    // A zero or negative size leaves the cache without a surface, so RenderLayer draws nothing and
    // Composite paints nothing.
    if (width <= 0 || height <= 0) return;
    cairo_surface_t* surface = cairo_surface_create_similar(cairo_get_target(info->GetContext()), content, width, height);
    // Too large for the target, or a target in error: no cache, and nothing to composite.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    m_surface = surface;
    m_width = width;
    m_height = height;
    m_content = content;
}

// A dirty layer counts as stale here, although Ensure then keeps a surface whose size and content
// still fit.
bool YmbraLayerCache::IsStale(YmbraRenderInfo* info, YmbraLayer* layer) const {
    return (layer && layer->IsDirty()) || m_width != info->GetWidth() || m_height != info->GetHeight() ||
           !m_surface || m_content != WantedContent(layer);
}

void YmbraLayerCache::Prepare(YmbraRenderInfo* info, YmbraLayer* layer) {
    cairo_t* context = info->GetContext();
    YmbraLayer* lower = LowerVisibleLayer(layer);
    const bool transparent = TransparentCaches(layer);
    // Transparent caches start fully cleared, so the surface's old contents cannot show through
    // the transparent parts of the lower picture.
    if (transparent) {
        cairo_save(context);
        cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
        cairo_paint(context);
        cairo_restore(context);
    }
    // The lower layer's cache already holds every layer beneath it, so one composite gives the
    // whole backdrop.
    if (lower) {
        lower->GetCache()->Composite(info);
        return;
    }
    if (transparent) return;
    const Ymbraboard* board = BoardOf(layer);
    // Without a dashboard the backdrop is mid grey. The colour's alpha is ignored, so the backdrop
    // is always opaque and covers the whole cache in pixels.
    const PGColor color = board ? board->GetBackgroundColor() : PGColor(128, 128, 128, 255);
    cairo_save(context);
    cairo_set_source_rgb(context, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
    cairo_rectangle(context, 0, 0, m_width, m_height);
    cairo_fill(context);
    cairo_restore(context);
}

void YmbraLayerCache::RenderLayer(YmbraRenderInfo* info, YmbraLayer* layer) {
    // Ensure runs only when the cache is stale, but the layer is redrawn in full either way.
    if (IsStale(info, layer)) Ensure(info, layer);
    if (!m_surface) {
        // With no surface (empty size or a Cairo failure), the layer is marked clean although
        // nothing was drawn.
        layer->SetDirty(false);
        return;
    }
    cairo_t* context = cairo_create(m_surface);
    YmbraRenderInfo cacheInfo(context, m_width, m_height);
    // Prepare runs before the unit transform below, so the backdrop is drawn in device pixels.
    Prepare(&cacheInfo, layer);
    Ymbraboard* board = BoardOf(layer);
    bool drawable = true;
    if (board) {
        drawable = board->ApplyDashboardUnits(context, m_width, m_height);
    } else {
        // Without a dashboard, units are percent of the cache: at 800 x 600, x 50 lands on pixel
        // 400 and y 50 on pixel 300.
        cairo_scale(context, m_width * 0.01, m_height * 0.01);
    }
    if (drawable) {
        layer->Render(&cacheInfo);
    } else {
        // The dashboard area has no extent at this size: the layer shows nothing.
        layer->SetDirty(false);
    }
    cairo_destroy(context);
}

void YmbraLayerCache::Composite(YmbraRenderInfo* info) {
    if (!m_surface) return;
    cairo_t* context = info->GetContext();
    cairo_save(context);
    cairo_set_source_surface(context, m_surface, 0, 0);
    cairo_paint(context);
    cairo_restore(context);
}

// ---- Layer ----

YmbraLayer::YmbraLayer() : m_cache(new YmbraLayerCache) {}

YmbraLayer::YmbraLayer(const YmbraLayer& other) : YmbraContainer(other), m_cache(new YmbraLayerCache) {}

YmbraLayer& YmbraLayer::operator=(const YmbraLayer& other) {
    if (this == &other) return *this;
    YmbraContainer::operator=(other);
    // The picture belongs to the old contents.
    m_cache->Release();
    return *this;
}

YmbraLayer::~YmbraLayer() { delete m_cache; }

int32_t YmbraLayer::GetType() const { return YMBRA_TYPE_LAYER; }

PString YmbraLayer::GetTypeName() const { return YTr(u"Layer"); }

YmbraObject* YmbraLayer::Clone() const { return new YmbraLayer(*this); }

bool YmbraLayer::CanAddChild(const YmbraObject* candidate) const { return YmbraContainer::CanAddChild(candidate); }

void YmbraLayer::SetDirty(bool dirty) {
    if (dirty) {
        // Every layer above holds this one's picture. Walked rather than recursed, so that a dashboard
        // with very many layers cannot exhaust the stack.
        for (YmbraObject* above = GetNextSibling(); above; above = above->GetNextSibling()) {
            // Later layers get the base SetDirty, so that each one does not walk its own followers
            // again; other siblings get their own override.
            YmbraLayer* layer = above->GetType() == YMBRA_TYPE_LAYER ? dynamic_cast<YmbraLayer*>(above) : nullptr;
            if (layer) {
                layer->YmbraContainer::SetDirty(true);
            } else {
                above->SetDirty(true);
            }
        }
    }
    // A false value clears only this layer, and the layers above keep their flags.
    YmbraContainer::SetDirty(dirty);
}

void YmbraLayer::Render(YmbraRenderInfo* info) { YmbraContainer::Render(info); }
