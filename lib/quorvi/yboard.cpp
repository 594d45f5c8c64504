/*
 * Implements the dashboard root. The constructor adds the two starting layers. Copying rebuilds
 * the object-id index and forgets what was drawn. The file settings are saved to and read from
 * XML. Host callbacks are stored untyped and cast back per slot. The id index is filled by a
 * non-recursive pre-order walk. Rendering goes through RenderToContext: it paints the background
 * when no cache will, compares settings with those last drawn, maps into dashboard units in direct
 * mode, redraws layers upward from the first dirty or stale one, and in cached mode composites the
 * top visible layer's cache.
 */
#include "quorvi/yboard.h"

#include <cmath>
#include <cstring>

#include <wx/gdicmn.h>

#include "base/putil.h"
#include "platform/dccairo_wx.h"
#include "quorvi/yelements.h"
#include "quorvi/ylayer.h"
#include "quorvi/yrender.h"
#include "quorvi/ytranslate.h"

namespace {
// Checks the type before casting, so null and every non-layer child give null.
YmbraLayer* AsLayer(YmbraObject* object) {
    return object && object->GetType() == YMBRA_TYPE_LAYER ? dynamic_cast<YmbraLayer*>(object) : nullptr;
}

bool IsShownLayer(YmbraLayer* layer) { return layer && layer->IsVisible(false); }

// The letterbox as one matrix in dashboard units: translation, then scale. False when the aspect
// settings leave the 100 x 100 area as it is.
bool LetterboxMatrix(bool maintain, double ratioX, double ratioY, double viewWidth, double viewHeight,
                     cairo_matrix_t* out) {
    // c is the design ratio over the view ratio. Design 2:1 on a 100x100 view gives c = 2, so y
    // moves down 25 units and is halved (a 100 x 50 band at 25..75). Design 1:1 on 200x100 gives c
    // = 0.5, so x moves 25 units and is halved. Either way the result stays centred.
    if (!maintain || ratioX == 0.0 || ratioY == 0.0) return false;
    const double c = (ratioX / ratioY) / (viewWidth / viewHeight);
    if (c > 1.0) {
        cairo_matrix_init_translate(out, 0.0, (1.0 - 1.0 / c) * 100.0 * 0.5);
        cairo_matrix_scale(out, 1.0, 1.0 / c);
    } else {
        cairo_matrix_init_translate(out, (1.0 - c) * 100.0 * 0.5, 0.0);
        cairo_matrix_scale(out, c, 1.0);
    }
    return true;
}

// Appends the matrix to the context's when the result can still be drawn with (finite and
// invertible); otherwise leaves the context as it was, so that it never enters an error state.
bool AppendDrawable(cairo_t* context, const cairo_matrix_t& matrix) {
    cairo_matrix_t current;
    cairo_get_matrix(context, &current);
    cairo_matrix_t combined;
    // Multiplying the new matrix ahead of the current one, as cairo_transform does, applies it in
    // user space before the existing mapping.
    cairo_matrix_multiply(&combined, &matrix, &current);
    const double values[] = {combined.xx, combined.yx, combined.xy, combined.yy, combined.x0, combined.y0};
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    // The inverse is computed on a copy only to test invertibility; it is then discarded.
    cairo_matrix_t inverse = combined;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
    cairo_set_matrix(context, &combined);
    return true;
}

// Only the colour's red, green and blue are used, so the paint is opaque and covers the whole
// clip. Save and restore keep the source from leaking to the caller.
void PaintOpaque(cairo_t* context, const PGColor& color) {
    cairo_save(context);
    cairo_set_source_rgb(context, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
    cairo_paint(context);
    cairo_restore(context);
}
}  // namespace

// ---- Construction ----

Ymbraboard::Ymbraboard()
    : m_backgroundColor(128, 128, 128, 255),
      m_maintainAspectRatio(false),
      m_aspectRatioX(1.0),
      m_aspectRatioY(1.0),
      m_viewScaleX(1.0),
      m_viewScaleY(1.0),
      m_viewOffsetX(0.0),
      m_viewOffsetY(0.0),
      m_lastViewWidth(-1.0),
      m_lastViewHeight(-1.0),
      m_renderFlags(0),
      m_lastRenderTime(0) {
    // Every slot starts empty, so each host getter returns its default until SetCallback fills the
    // slot.
    for (int i = 0; i < YMBRA_CALLBACK_COUNT; ++i) {
        m_callbacks[i] = nullptr;
        m_callbackUserData[i] = nullptr;
    }
    // Children are drawn in order, so the layer appended first lies at the bottom.
    YmbraLayer* background = new YmbraLayer;
    background->SetDescription(YTr(u"Background"));
    AppendChild(background);
    YmbraLayer* foreground = new YmbraLayer;
    foreground->SetDescription(YTr(u"Foreground"));
    AppendChild(foreground);
}

// The index is rebuilt so its entries point into this copy's tree, not into the other board's.
Ymbraboard::Ymbraboard(const Ymbraboard& other) : YmbraObject(other) {
    CopySettingsFrom(other);
    RebuildObjectIndex();
}

Ymbraboard& Ymbraboard::operator=(const Ymbraboard& other) {
    if (this == &other) return *this;
    // The index is emptied before the base assignment replaces the tree, so it never holds
    // pointers to objects that are gone.
    ClearObjectIndex();
    YmbraObject::operator=(other);
    CopySettingsFrom(other);
    RebuildObjectIndex();
    return *this;
}

Ymbraboard::~Ymbraboard() {
    // The index is emptied before the children are deleted.
    ClearObjectIndex();
    DeleteAllChildren();
}

void Ymbraboard::CopySettingsFrom(const Ymbraboard& other) {
    m_version = other.m_version;
    m_openPassword = other.m_openPassword;
    m_editPassword = other.m_editPassword;
    m_backgroundColor = other.m_backgroundColor;
    m_maintainAspectRatio = other.m_maintainAspectRatio;
    m_aspectRatioX = other.m_aspectRatioX;
    m_aspectRatioY = other.m_aspectRatioY;
    m_viewScaleX = other.m_viewScaleX;
    m_viewScaleY = other.m_viewScaleY;
    m_viewOffsetX = other.m_viewOffsetX;
    m_viewOffsetY = other.m_viewOffsetY;
    m_renderFlags = other.m_renderFlags;
    for (int i = 0; i < YMBRA_CALLBACK_COUNT; ++i) {
        // Function pointers and user data are shared, not duplicated: both boards hand the same
        // user data to the host.
        m_callbacks[i] = other.m_callbacks[i];
        m_callbackUserData[i] = other.m_callbackUserData[i];
    }
    // The copy's first render measures and draws everything anew.
    m_lastRenderTime = 0;
    m_lastViewWidth = -1.0;
    m_lastViewHeight = -1.0;
    m_drawn.valid = false;
}

// ---- Virtual operations ----

int32_t Ymbraboard::GetType() const { return YMBRA_TYPE_DASHBOARD; }

PString Ymbraboard::GetTypeName() const { return YTr(u"Dashboard"); }

YmbraObject* Ymbraboard::Clone() const { return new Ymbraboard(*this); }

bool Ymbraboard::CanAddChild(const YmbraObject* candidate) const {
    return candidate && candidate->GetType() == YMBRA_TYPE_LAYER;
}

// Only file settings are written; the view scale and offset, render flags and callbacks are not
// persisted.
void Ymbraboard::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WriteTextElement(properties, u"version", m_version);
    WriteTextElement(properties, u"open_password", m_openPassword);
    WriteTextElement(properties, u"edit_password", m_editPassword);
    WriteColorElement(properties, u"background_color", m_backgroundColor);
    WriteBoolElement(properties, u"maintain_aspect_ratio", m_maintainAspectRatio);
    WriteDoubleElement(properties, u"aspect_ratio_x", m_aspectRatioX);
    WriteDoubleElement(properties, u"aspect_ratio_y", m_aspectRatioY);
}

void Ymbraboard::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_version = ReadTextElement(reader, properties, u"version");
    m_openPassword = ReadTextElement(reader, properties, u"open_password");
    m_editPassword = ReadTextElement(reader, properties, u"edit_password");
    m_backgroundColor = ReadColorElement(reader, properties, u"background_color");
    m_maintainAspectRatio = ReadBoolElement(reader, properties, u"maintain_aspect_ratio");
    m_aspectRatioX = ReadDoubleElement(reader, properties, u"aspect_ratio_x");
    m_aspectRatioY = ReadDoubleElement(reader, properties, u"aspect_ratio_y");
    // Only an exact zero is replaced; negative values are kept as read.
    if (m_aspectRatioX == 0.0 || m_aspectRatioY == 0.0) {
        m_aspectRatioX = 1.0;
        m_aspectRatioY = 1.0;
    }
}

// ---- Host values ----

void Ymbraboard::SetCallback(int32_t index, YmbraCallbackFn function, void* userData) {
    // Storing a null function empties the slot, so the matching getter below falls back to its
    // default.
    if (index < 0 || index >= YMBRA_CALLBACK_COUNT) return;
    m_callbacks[index] = function;
    m_callbackUserData[index] = userData;
}

YmbraCallbackFn Ymbraboard::GetCallback(int32_t index) const {
    return index >= 0 && index < YMBRA_CALLBACK_COUNT ? m_callbacks[index] : nullptr;
}

void* Ymbraboard::GetCallbackUserData(int32_t index) const {
    return index >= 0 && index < YMBRA_CALLBACK_COUNT ? m_callbackUserData[index] : nullptr;
}

PString Ymbraboard::GetValueString(const PString& name, int32_t valueType, int32_t unitSystem) {
    if (!m_callbacks[1]) return PString();
    // Slot 1 was stored as YmbraCallbackFn and is cast back to its own signature before the call.
    const auto fn = reinterpret_cast<YmbraValueStringFn>(m_callbacks[1]);
    return PString(fn(name.c_str(), valueType, unitSystem, m_callbackUserData[1]));
}

double Ymbraboard::GetValueNumber(const PString& name, int32_t valueType, int32_t unitSystem) {
    if (!m_callbacks[2]) return 0.0;
    const auto fn = reinterpret_cast<YmbraValueNumberFn>(m_callbacks[2]);
    return fn(name.c_str(), valueType, unitSystem, m_callbackUserData[2]);
}

PString Ymbraboard::GetUserString(const PString& name) {
    if (!m_callbacks[5]) return PString();
    const auto fn = reinterpret_cast<YmbraUserStringFn>(m_callbacks[5]);
    return PString(fn(name.c_str(), m_callbackUserData[5]));
}

double Ymbraboard::GetUserNumber(const PString& name) {
    if (!m_callbacks[6]) return 0.0;
    const auto fn = reinterpret_cast<YmbraUserNumberFn>(m_callbacks[6]);
    return fn(name.c_str(), m_callbackUserData[6]);
}

// ---- Object-id index ----

PString Ymbraboard::ObjectKey(const PString& id) {
    // An id longer than 99 characters is cut, so two ids sharing their first 99 characters get the
    // same key.
    PString key = id.Length() > YMBRA_OBJECT_KEY_LENGTH ? id.Left(YMBRA_OBJECT_KEY_LENGTH) : id;
    for (int i = 0; i < key.Length(); ++i) {
        // Only ASCII A-Z is lowered; other letters keep their case. For example, "Gauge_A" becomes
        // "gauge_a".
        if (key[i] >= u'A' && key[i] <= u'Z') key[i] = static_cast<char16_t>(key[i] - u'A' + u'a');
    }
    return key;
}

void Ymbraboard::ClearObjectIndex() { m_objectIndex.RemoveAll(); }

void Ymbraboard::RebuildObjectIndex() {
    ClearObjectIndex();
    // The walk starts at the board itself, so the board is indexed too when it has an id.
    IndexObjectTree(this);
}

void Ymbraboard::IndexObjectTree(YmbraObject* object) {
    // Pre-order without recursion: trees built in code are not bound in depth.
    YmbraObject* node = object;
    while (node) {
        const PString id = node->GetId();
        if (!id.IsEmpty()) m_objectIndex.Insert(ObjectKey(id).c_str(), node);
        if (node->GetFirstChild()) {
            node = node->GetFirstChild();
            continue;
        }
        while (node != object && !node->GetNextSibling()) node = node->GetParent();
        node = node == object ? nullptr : node->GetNextSibling();
    }
}

YmbraObject* Ymbraboard::FindObject(const PString& id) const {
    // The lookup key is built the same way, so the search ignores case and reads only the first 99
    // characters.
    return static_cast<YmbraObject*>(m_objectIndex.Get(ObjectKey(id).c_str()));
}

bool Ymbraboard::FindObjects(const PString& id, PArrayPtr& out) const {
    return m_objectIndex.GetAll(ObjectKey(id).c_str(), out);
}

// ---- Rendering ----

void Ymbraboard::UpdateTransform(double viewWidth, double viewHeight) {
    // A size change resets the view to the identity: ApplyTransform then translates by 0 and
    // scales by 1.
    m_viewScaleX = 1.0;
    m_viewScaleY = 1.0;
    m_viewOffsetX = 0.0;
    m_viewOffsetY = 0.0;
    m_lastViewWidth = viewWidth;
    m_lastViewHeight = viewHeight;
}

bool Ymbraboard::ApplyTransform(cairo_t* context) {
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, m_viewOffsetX, m_viewOffsetY);
    cairo_matrix_scale(&matrix, m_viewScaleX, m_viewScaleY);
    return AppendDrawable(context, matrix);
}

bool Ymbraboard::ApplyAspectRatio(cairo_t* context, double viewWidth, double viewHeight) {
    cairo_matrix_t matrix;
    if (!LetterboxMatrix(m_maintainAspectRatio, m_aspectRatioX, m_aspectRatioY, viewWidth, viewHeight, &matrix)) {
        // Without a letterbox there is nothing to append, which counts as success.
        return true;
    }
    return AppendDrawable(context, matrix);
}

bool Ymbraboard::ApplyDashboardUnits(cairo_t* context, double width, double height) {
    cairo_matrix_t saved;
    cairo_get_matrix(context, &saved);
    cairo_matrix_t scale;
    // For 800 x 600 pixels this scales by (8, 6), so 100 units span the output.
    cairo_matrix_init_scale(&scale, width * 0.01, height * 0.01);
    // Each step is appended in user space after the one before, so the letterbox and the view
    // transform act in 0..100 units. Each step changes the context only on success, but an earlier
    // step may already have succeeded; restoring the saved matrix undoes that partial mapping.
    if (AppendDrawable(context, scale) && ApplyAspectRatio(context, width, height) && ApplyTransform(context)) {
        return true;
    }
    cairo_set_matrix(context, &saved);
    return false;
}

PGPoint Ymbraboard::ViewToDashboard(const wxPoint& point, const wxRect& viewRect) {
    return ViewToDashboard(point.x, point.y, viewRect.x, viewRect.y, viewRect.width, viewRect.height);
}

PGPoint Ymbraboard::ViewToDashboard(int x, int y, int rectX, int rectY, int rectWidth, int rectHeight) {
    double ox = rectX, oy = rectY, ow = rectWidth, oh = rectHeight;
    cairo_matrix_t letterbox;
    if (LetterboxMatrix(m_maintainAspectRatio, m_aspectRatioX, m_aspectRatioY, rectWidth, rectHeight, &letterbox)) {
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, rectWidth * 0.01, rectHeight * 0.01);
        // Letterbox first, then the pixel scale, so the corners of the 0..100 area come out in
        // pixels. For a 200 x 100 rect with design 1:1, (0, 0) maps to (50, 0) and (100, 100) to
        // (150, 100). So ox = 50 and ow = 100, and x = 100 maps to 50.
        cairo_matrix_multiply(&matrix, &letterbox, &matrix);
        double x0 = 0.0, y0 = 0.0, x1 = 100.0, y1 = 100.0;
        cairo_matrix_transform_point(&matrix, &x0, &y0);
        cairo_matrix_transform_point(&matrix, &x1, &y1);
        // Truncated in doubles: a degenerate letterbox must not become an out-of-range integer.
        ox = std::trunc(x0);
        oy = std::trunc(y0);
        ow = std::trunc(x1) - ox;
        oh = std::trunc(y1) - oy;
    }
    // An area without width or height has no inside to map to.
    if (!(ow != 0.0 && oh != 0.0 && std::isfinite(ow) && std::isfinite(oh))) return PGPoint(0.0, 0.0);
    return PGPoint((x - ox) / ow * 100.0, (y - oy) / oh * 100.0);
}

YmbraLayer* Ymbraboard::FirstLayer() const {
    for (YmbraObject* o = GetFirstChild(); o; o = o->GetNextSibling()) {
        if (YmbraLayer* layer = AsLayer(o)) return layer;
    }
    return nullptr;
}

YmbraLayer* Ymbraboard::NextVisibleLayer(YmbraLayer* layer) {
    // Non-layers and hidden layers are skipped.
    for (YmbraObject* o = layer ? layer->GetNextSibling() : GetFirstChild(); o; o = o->GetNextSibling()) {
        YmbraLayer* candidate = AsLayer(o);
        if (IsShownLayer(candidate)) return candidate;
    }
    return nullptr;
}

YmbraLayer* Ymbraboard::TopVisibleLayer() {
    // The last child is drawn last, so the search runs backwards from it to find the topmost
    // visible layer.
    for (YmbraObject* o = GetLastChild(); o; o = o->GetPrevSibling()) {
        YmbraLayer* candidate = AsLayer(o);
        if (IsShownLayer(candidate)) return candidate;
    }
    return nullptr;
}

bool Ymbraboard::AnyLayerNeedsRedraw(YmbraRenderInfo* info) {
    for (YmbraLayer* layer = NextVisibleLayer(nullptr); layer; layer = NextVisibleLayer(layer)) {
        if (layer->IsDirty() || layer->GetCache()->IsStale(info, layer)) return true;
    }
    return false;
}

bool Ymbraboard::NeedsRedraw(YmbraRenderInfo* info) {
    // Direct mode keeps no pictures to reuse, so it always redraws.
    return IsDirty() || (m_renderFlags & YMBRA_RENDER_DIRECT) != 0 || AnyLayerNeedsRedraw(info);
}

YmbraLayer* Ymbraboard::FirstLayerToRedraw(YmbraRenderInfo* info) {
    if (m_renderFlags & YMBRA_RENDER_DIRECT) {
        // In direct mode drawing starts at the first layer, visible or not, marked dirty.
        YmbraLayer* first = FirstLayer();
        if (first) first->SetDirty(true);
        return first;
    }
    for (YmbraLayer* layer = NextVisibleLayer(nullptr); layer; layer = NextVisibleLayer(layer)) {
        if (layer->IsDirty() || layer->GetCache()->IsStale(info, layer)) return layer;
    }
    // Only the board itself is dirty here, so just the top visible layer is redrawn. The result is
    // null when no layer is visible.
    return TopVisibleLayer();
}

void Ymbraboard::RedrawLayers(YmbraRenderInfo* info) {
    YmbraLayer* first = FirstLayerToRedraw(info);
    if (!first) return;
    const bool direct = (m_renderFlags & YMBRA_RENDER_DIRECT) != 0;
    // The place of the first redrawn layer among the visible layers, counted from the bottom.
    int shown = 0;
    if (!direct) {
        for (YmbraLayer* layer = NextVisibleLayer(nullptr); layer && layer != first; layer = NextVisibleLayer(layer))
            ++shown;
    }
    YmbraLayer* top = direct ? nullptr : TopVisibleLayer();
    YmbraLayer* drop = nullptr;  // a picture no longer needed once the next visible layer is drawn
    // Each cache holds the picture of the one below it, so every layer above the first redrawn one
    // is redrawn too.
    for (YmbraObject* o = first; o; o = o->GetNextSibling()) {
        YmbraLayer* layer = AsLayer(o);
        if (!layer) continue;
        if (!layer->IsVisible(false)) {
            // A hidden layer is not drawn; it only loses its dirty mark.
            layer->SetDirty(false);
        } else if (direct) {
            cairo_t* context = info->GetContext();
            // Save and restore keep one layer's context changes from reaching the next.
            cairo_save(context);
            layer->Render(info);
            cairo_restore(context);
        } else {
            layer->GetCache()->RenderLayer(info, layer);
            // The layer just drawn has used the picture below it, so that picture can go.
            if (drop) drop->GetCache()->Release();
            // With a limit of 32, visible positions 0..30 keep their pictures and positions 31 and
            // up are dropped, except the top one: 31 + 1 = 32 kept.
            drop = shown >= YMBRA_MAX_KEPT_LAYER_CACHES - 1 && layer != top ? layer : nullptr;
            ++shown;
        }
    }
}

void Ymbraboard::MarkSettingsChanges() {
    // Everything the background and the mapping to pixels depend on; a change repaints every layer.
    const DrawnSettings now{true,
                            m_backgroundColor.red,
                            m_backgroundColor.green,
                            m_backgroundColor.blue,
                            m_maintainAspectRatio,
                            m_aspectRatioX,
                            m_aspectRatioY,
                            m_renderFlags};
    // The doubles are compared bit for bit, so a NaN ratio matches itself and does not count as a
    // change on every render.
    const bool same = m_drawn.valid && now.red == m_drawn.red && now.green == m_drawn.green &&
                      now.blue == m_drawn.blue && now.maintain == m_drawn.maintain &&
                      std::memcmp(&now.ratioX, &m_drawn.ratioX, sizeof(double)) == 0 &&
                      std::memcmp(&now.ratioY, &m_drawn.ratioY, sizeof(double)) == 0 && now.flags == m_drawn.flags;
    // The first call only records the settings. A later change marks the first layer dirty, which
    // makes the redraw start at the bottom.
    if (!same && m_drawn.valid) {
        YmbraLayer* first = FirstLayer();
        if (first) first->SetDirty(true);
    }
    m_drawn = now;
}

void Ymbraboard::RenderToContext(cairo_t* context, int width, int height) {
    // A context already in an error state would ignore every drawing call.
    if (!context || cairo_status(context) != CAIRO_STATUS_SUCCESS) return;
    YmbraRenderInfo info(context, width, height);
    const bool direct = (m_renderFlags & YMBRA_RENDER_DIRECT) != 0;
    const bool transparent = (m_renderFlags & YMBRA_RENDER_TRANSPARENT_CACHES) != 0;
    YmbraLayer* top = TopVisibleLayer();

    // In cached mode with a visible layer, the bottom cache holds the background, so it is painted
    // here only otherwise.
    if (!top || (direct && !transparent)) PaintOpaque(context, m_backgroundColor);
    // An output without pixels has nothing to draw into; everything stays dirty for a real size.
    if (width <= 0 || height <= 0) return;
    MarkSettingsChanges();
    // The last size starts at -1, so the first real render always calls UpdateTransform.
    if (static_cast<double>(width) != m_lastViewWidth || static_cast<double>(height) != m_lastViewHeight) {
        UpdateTransform(width, height);
    }

    // The dashboard-unit mapping applied below is undone at the matching restore.
    cairo_save(context);
    bool drawable = true;
    if (direct) drawable = ApplyDashboardUnits(context, width, height);
    if (NeedsRedraw(&info)) {
        // Only a real redraw is timed; a render with nothing to do keeps the previous time.
        const uint64_t start = GetMonotonicMs();
        if (drawable) {
            RedrawLayers(&info);
        } else {
            // A degenerate letterbox shows nothing of the layers.
            for (YmbraObject* o = GetFirstChild(); o; o = o->GetNextSibling()) o->SetDirty(false);
        }
        SetDirty(false);
        m_lastRenderTime = static_cast<int64_t>(GetMonotonicMs() - start);
    } else {
        SetDirty(false);
    }
    cairo_restore(context);

    // Direct mode drew onto the target; caches left from an earlier cached render are out of date.
    if (top && !direct) top->GetCache()->Composite(&info);
}

void Ymbraboard::RenderToHDC(void* handle, int width, int height) {
    cairo_t* context = static_cast<cairo_t*>(handle);
    if (!context) return;
    // Keeps the caller's context state whatever the render changes.
    cairo_save(context);
    RenderToContext(context, width, height);
    cairo_restore(context);
}

void Ymbraboard::RenderToDC(wxDC& dc) {
    // PDrawOnDC supplies the Cairo context and the pixel size that the render uses.
    PDrawOnDC(dc, [this](cairo_t* context, int width, int height) { RenderToHDC(context, width, height); });
}
