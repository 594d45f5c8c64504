#pragma once
// Ymbraboard: the root object of a dashboard. It holds the file's version and passwords, the
// background colour, the design aspect ratio, the host value callbacks, the index from object ids to
// objects, and the render entry that draws the whole dashboard through the layer caches. Its direct
// children are layers only. Everything below it is in logical units: the drawing area is 100 x 100
// whatever the output size, scaled on both axes, optionally letterboxed to the design ratio.
#include <cairo.h>
#include <cstdint>

#include "base/parray.h"
#include "base/phashtable.h"
#include "base/pstring.h"
#include "pgraphics/pgtypes.h"
#include "quorvi/yobject.h"

class YmbraLayer;
class YmbraRenderInfo;
class wxDC;
class wxPoint;
class wxRect;

// Render flags.
enum : int32_t {
    YMBRA_RENDER_DIRECT = 1,              // no caches: every layer drawn onto the target each time
    YMBRA_RENDER_TRANSPARENT_CACHES = 2,  // caches with alpha, no background painted
};

// Host value callbacks by slot. Texts are NUL-terminated UTF-16; the user data stored with the slot
// comes back as the last argument. A returned text is copied at once.
constexpr int32_t YMBRA_CALLBACK_COUNT = 7;
typedef void (*YmbraCallbackFn)();  // the stored form; cast to the slot's own type
typedef const char16_t* (*YmbraValueStringFn)(const char16_t* name, int32_t valueType, int32_t unitSystem,
                                              void* user);                                        // slot 1
typedef double (*YmbraValueNumberFn)(const char16_t* name, int32_t valueType, int32_t unitSystem,
                                     void* user);                                                 // slot 2
typedef void (*YmbraSetUserStringFn)(const char16_t* name, const char16_t* value, void* user);   // slot 3
typedef void (*YmbraSetUserNumberFn)(const char16_t* name, double value, void* user);            // slot 4
typedef const char16_t* (*YmbraUserStringFn)(const char16_t* name, void* user);                  // slot 5
typedef double (*YmbraUserNumberFn)(const char16_t* name, void* user);                           // slot 6

// Object ids are indexed by their first this many characters, lower-cased.
constexpr int YMBRA_OBJECT_KEY_LENGTH = 99;

// Layer pictures kept from one render to the next: those of the lowest visible layers and that of
// the top one. Above that number a layer's picture is dropped as soon as the layer above it has been
// drawn from it (it is drawn again on the next render), so that a file with thousands of layers
// cannot make the dashboard hold thousands of surfaces of the output size.
constexpr int YMBRA_MAX_KEPT_LAYER_CACHES = 32;

class Ymbraboard : public YmbraObject {
public:
    // The defaults and two layers, "Background" below "Foreground".
    Ymbraboard();
    // Deep copy of the tree and every setting; the copy renders everything anew on its first render
    // and has its own object-id index.
    Ymbraboard(const Ymbraboard& other);
    Ymbraboard& operator=(const Ymbraboard& other);
    ~Ymbraboard() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Only layers.
    bool CanAddChild(const YmbraObject* candidate) const override;
    // A change of the dashboard's own properties redraws every layer.
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    void WriteXml(TiXmlElement* properties) const override;
    // Either aspect ratio read as 0 sets both to 1.
    void ReadXml(PXml* reader, PXmlNode properties) override;

    // ---- Own virtual operations ----
    // Draws the whole dashboard at width x height pixels from the context's current user space.
    virtual void RenderToContext(cairo_t* context, int width, int height);
    // The same on a toolkit drawing handle (on GTK 3 the Cairo context that wxDC::GetHandle gives).
    virtual void RenderToHDC(void* handle, int width, int height);
    // The same on a toolkit device context, at the context's size.
    virtual void RenderToDC(wxDC& dc);

    // ---- Settings ----
    PString& GetOpenPasswordRef() { return m_openPassword; }
    PString& GetEditPasswordRef() { return m_editPassword; }
    PString GetVersion() const { return m_version; }
    PGColor GetBackgroundColor() const { return m_backgroundColor; }
    bool GetMaintainAspectRatio() const { return m_maintainAspectRatio; }
    double GetAspectRatioX() const { return m_aspectRatioX; }
    double GetAspectRatioY() const { return m_aspectRatioY; }
    // Milliseconds the last redraw of layers took.
    int64_t GetLastRenderTime() const { return m_lastRenderTime; }
    int32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(int32_t flags) { m_renderFlags = flags; }

    // ---- Host values ----
    // Slots 0..6; any other index is ignored.
    void SetCallback(int32_t index, YmbraCallbackFn function, void* userData);
    YmbraCallbackFn GetCallback(int32_t index) const;
    void* GetCallbackUserData(int32_t index) const;
    // Slot 1's answer, else the empty text.
    PString GetValueString(const PString& name, int32_t valueType, int32_t unitSystem);
    // Slot 2's answer, else 0.
    double GetValueNumber(const PString& name, int32_t valueType, int32_t unitSystem);
    // Slot 5's answer, else the empty text.
    PString GetUserString(const PString& name);
    // Slot 6's answer, else 0.
    double GetUserNumber(const PString& name);

    // ---- Object-id index (as of the last rebuild; ids compared without regard to case) ----
    void ClearObjectIndex();
    void RebuildObjectIndex();
    // Indexes the object (when it has an id) and then its subtree, in pre-order.
    void IndexObjectTree(YmbraObject* object);
    // The earliest indexed object with the id, or null.
    YmbraObject* FindObject(const PString& id) const;
    // Every indexed object with the id, in index order; false when none.
    bool FindObjects(const PString& id, PArrayPtr& out) const;
    // The index key of an id: its first 99 characters, lower-cased.
    static PString ObjectKey(const PString& id);

    // ---- Rendering steps ----
    // Scale (1, 1), offset (0, 0); the size becomes the last view size.
    void UpdateTransform(double viewWidth, double viewHeight);
    // Translates by the view offset, then scales by the view scale.
    // These return false, leaving the context unchanged, when the result could not be drawn with
    // (a non-finite or singular matrix, e.g. from an extreme aspect ratio): nothing is to be drawn then.
    bool ApplyTransform(cairo_t* context);
    // Letterboxes the 0..100 area to the design ratio on a context already scaled by (w/100, h/100).
    bool ApplyAspectRatio(cairo_t* context, double viewWidth, double viewHeight);
    // The whole mapping into dashboard units for an output of width x height pixels: the scale to
    // 100 x 100, the letterbox and the view transform.
    bool ApplyDashboardUnits(cairo_t* context, double width, double height);
    // A pixel position in dashboard units (0..100 across the dashboard area); with the aspect ratio
    // maintained the area is the letterbox, in whole pixels, placed from (0, 0).
    PGPoint ViewToDashboard(const wxPoint& point, const wxRect& viewRect);
    PGPoint ViewToDashboard(int x, int y, int rectX, int rectY, int rectWidth, int rectHeight);
    bool AnyLayerNeedsRedraw(YmbraRenderInfo* info);
    bool NeedsRedraw(YmbraRenderInfo* info);
    // The first visible layer after the given one (from the first with null); null when none.
    YmbraLayer* NextVisibleLayer(YmbraLayer* layer);
    YmbraLayer* TopVisibleLayer();
    YmbraLayer* FirstLayerToRedraw(YmbraRenderInfo* info);
    void RedrawLayers(YmbraRenderInfo* info);

private:
    // The settings the pictures in the layer caches were drawn with.
    struct DrawnSettings {
        bool valid;
        uint8_t red, green, blue;
        bool maintain;
        double ratioX, ratioY;
        int32_t flags;
    };

    void CopySettingsFrom(const Ymbraboard& other);
    // The first child that is a layer (children of other kinds are never drawn).
    YmbraLayer* FirstLayer() const;
    // Marks every layer dirty when a setting changed since the last render.
    void MarkSettingsChanges();

    PString m_version;
    PString m_openPassword;
    PString m_editPassword;
    PGColor m_backgroundColor;
    bool m_maintainAspectRatio;
    double m_aspectRatioX;
    double m_aspectRatioY;
    double m_viewScaleX;
    double m_viewScaleY;
    double m_viewOffsetX;
    double m_viewOffsetY;
    double m_lastViewWidth;
    double m_lastViewHeight;
    int32_t m_renderFlags;
    YmbraCallbackFn m_callbacks[YMBRA_CALLBACK_COUNT];
    void* m_callbackUserData[YMBRA_CALLBACK_COUNT];
    PHashTable m_objectIndex;
    int64_t m_lastRenderTime;
    DrawnSettings m_drawn{};
};
