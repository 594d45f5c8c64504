#pragma once
// Layers: the dashboard's direct children, drawn bottom to top. A layer is a container that owns a
// cache: an off-screen surface of the output size holding this layer drawn over every visible layer
// below it, so the top visible layer's cache is the whole picture and a change costs only the redraw
// of its layer and the layers above.
#include <cairo.h>
#include <cstdint>

#include "quorvi/ycontainer.h"

class YmbraLayer;
class YmbraRenderInfo;

class YmbraLayerCache {
public:
    // No surface, size 0 x 0.
    YmbraLayerCache();
    YmbraLayerCache(const YmbraLayerCache&) = delete;
    YmbraLayerCache& operator=(const YmbraLayerCache&) = delete;
    // Releases the surface.
    virtual ~YmbraLayerCache();

    // Destroys the surface; size 0 x 0.
    void Release();
    // Keeps a surface of the render info's size, else makes a new one similar to the target of the
    // info's context (with alpha for transparent caches, colour only otherwise).
    void Ensure(YmbraRenderInfo* info, YmbraLayer* layer);
    // The layer is dirty, the size differs from the render info's, or there is no surface.
    bool IsStale(YmbraRenderInfo* info, YmbraLayer* layer) const;
    // The starting point of a redraw on the cache's own context: the nearest visible lower layer's
    // cache, else the dashboard's background made opaque (transparent caches: cleared).
    void Prepare(YmbraRenderInfo* info, YmbraLayer* layer);
    // Redraws the layer into the cache (made or renewed first when stale), in dashboard units.
    void RenderLayer(YmbraRenderInfo* info, YmbraLayer* layer);
    // Paints the surface onto the info's context at (0, 0); nothing without a surface.
    void Composite(YmbraRenderInfo* info);

    cairo_surface_t* GetSurface() const { return m_surface; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    cairo_surface_t* m_surface;
    int32_t m_width;
    int32_t m_height;
    cairo_content_t m_content;  // what the surface was made for: with alpha or colour only
};

class YmbraLayer : public YmbraContainer {
public:
    // A container with a new empty cache; a copy never shares or copies the cached picture.
    YmbraLayer();
    YmbraLayer(const YmbraLayer& other);
    YmbraLayer& operator=(const YmbraLayer& other);
    ~YmbraLayer() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    bool CanAddChild(const YmbraObject* candidate) const override;
    // True also marks the layer above (and so every layer above it), then the base behaviour.
    void SetDirty(bool dirty) override;
    void Render(YmbraRenderInfo* info) override;
    // The container entries under the category "Layer".
    void AddProperties(wxPropertyGrid* grid) override;

    YmbraLayerCache* GetCache() const { return m_cache; }

private:
    YmbraLayerCache* m_cache;
};
