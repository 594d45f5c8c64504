/*
 * Implements the flat dashboard interface as thin null-tolerant wrappers over Ymbraboard and
 * YmbraObject. Tree-wide operations run through an iterative pre-order walk. Hit tests share one
 * PointProbe: a tiny Cairo context whose user space is the dashboard's 0..100 space scaled to the
 * view. The probe maps each object's outline through its ancestors' transform and the view
 * transform V, then asks cairo_in_fill and cairo_in_stroke about the test point. Covering is
 * decided by probing the later siblings of the object and of each of its ancestors.
 */
#include "quorvi/ydash.h"

#include <cmath>
#include <new>

#include "base/pfile.h"
#include "pgraphics/pgpath.h"
#include "quorvi/ybrush.h"
#include "quorvi/yneedle.h"
#include "quorvi/yobject.h"
#include "quorvi/ypen.h"
#include "quorvi/yrender.h"
#include "quorvi/ystatetracker.h"
#include "quorvi/ytext.h"
#include "quorvi/yxmlfile.h"

namespace {

// The stroke test's widest band, in dashboard units: a hundred thousand times the dashboard's size is
// as good as infinite and keeps Cairo's stroker away from absurd widths read from a file.
constexpr double kMaxHitLineWidth = 1e7;

// Line width of the stroke test for an object with children.
constexpr double kChildrenLineWidth = 2.0;

// True only when all six coefficients are finite; one NaN or infinity would spread to every point
// mapped through the matrix.
bool Finite(const cairo_matrix_t& m) {
    return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
           std::isfinite(m.x0) && std::isfinite(m.y0);
}

// Whether every point of the path is finite, so that Cairo can take it without a complaint.
bool PathUsable(const cairo_path_t* path) {
    // A null path or one carrying an error status is rejected before any of its data is read.
    if (!path || path->status != CAIRO_STATUS_SUCCESS) return false;
    // Cairo path data is a run of headers, each followed by length-1 point entries, so the step is
    // the header's length; a length below 1 would loop forever and is rejected.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& header = path->data[i];
        if (header.header.length < 1) return false;
        // The bound i + j < num_data keeps a header whose length runs past the end from reading
        // outside the array.
        for (int j = 1; j < header.header.length && i + j < path->num_data; ++j)
            if (!std::isfinite(path->data[i + j].point.x) || !std::isfinite(path->data[i + j].point.y)) return false;
    }
    return true;
}

// The common setup of the point functions: a context on which the dashboard's 0..100 space is
// scaled to the view, the letterbox and view transform V read off the dashboard, and the test point
// in dashboard units. One probe serves any number of objects of the same dashboard.
class PointProbe {
public:
    // Starts invalid with an identity V, so every early return leaves a probe whose Hits answers
    // false.
    PointProbe(Ymbraboard* board, int width, int height, int x, int y)
        : m_width(width), m_height(height), m_valid(false), m_surface(nullptr), m_cr(nullptr) {
        cairo_matrix_init_identity(&m_view);
        if (!board || width <= 0 || height <= 0) return;
        if (!CreateContext()) return;
        // V is read on the unscaled context: it is the mapping inside the 0..100 space.
        cairo_save(m_cr);
        cairo_identity_matrix(m_cr);
        // Both steps must succeed; a letterbox or transform that cannot be applied makes the view
        // show nothing and the probe stay invalid.
        const bool drawable = board->ApplyAspectRatio(m_cr, width, height) && board->ApplyTransform(m_cr);
        cairo_get_matrix(m_cr, &m_view);
        // Restoring brings back the 0..100-to-pixels scale set in CreateContext, which the later
        // tests run under.
        cairo_restore(m_cr);
        if (!drawable || !Finite(m_view)) return;
        // Pixel to dashboard units: x = 200 in a view 400 wide gives 200 / 400 * 100 = 50.
        m_x = static_cast<double>(x) / width * 100.0;
        m_y = static_cast<double>(y) / height * 100.0;
        m_valid = true;
    }
    ~PointProbe() { DestroyContext(); }
    PointProbe(const PointProbe&) = delete;
    PointProbe& operator=(const PointProbe&) = delete;

    // Whether the view can show anything (a view with pixels and a usable letterbox).
    bool IsValid() const { return m_valid; }
    double X() const { return m_x; }
    double Y() const { return m_y; }

    // The mapping of the object's own coordinates into the test space: its ancestors' transform
    // (none for a child of the dashboard), then V. False when it is not finite.
    bool ObjectMatrix(const YmbraObject* object, cairo_matrix_t* out) const {
        cairo_matrix_t ancestors;
        cairo_matrix_init_identity(&ancestors);
        const YmbraObject* parent = object->GetParent();
        // The dashboard's own transform is already inside V, so a parent that is the dashboard
        // adds nothing here.
        if (parent && parent->GetType() != YMBRA_TYPE_DASHBOARD) parent->GetTransform(&ancestors, true);
        cairo_matrix_multiply(out, &ancestors, &m_view);
        return Finite(*out);
    }

    // Whether the point falls on the object's outline.
    bool Hits(YmbraObject* object) {
        if (!m_valid || !object || !EnsureContext()) return false;
        cairo_save(m_cr);
        // Clears any path left by an earlier test so that GetPath starts from nothing.
        cairo_new_path(m_cr);
        YmbraRenderInfo info(m_cr, m_width, m_height);
        cairo_path_t* outline = object->GetPath(&info);
        // GetPath may leave its own drawing on the context; only the returned copy, transformed,
        // is tested.
        cairo_new_path(m_cr);
        if (outline) {
            cairo_matrix_t matrix;
            if (ObjectMatrix(object, &matrix) && PathUsable(outline)) {
                // The transform can push finite points to infinity, so the path is checked again
                // before Cairo is given it.
                PGPathTransform(outline, &matrix);
                if (PathUsable(outline)) cairo_append_path(m_cr, outline);
            }
            // The outline is owned here and freed whether or not it was appended.
            cairo_path_destroy(outline);
        }

        const bool hasChildren = object->GetFirstChild() != nullptr;
        bool fillTest = true, strokeTest = true;
        // Objects with children always take both tests, whatever their pen and brush.
        if (!hasChildren) {
            if (object->GetBrush().GetStyle() == YMBRA_BRUSH_TRANSPARENT) fillTest = false;
            if (object->GetPen().GetStyle() == YMBRA_PEN_STYLE_TRANSPARENT) strokeTest = false;
            if (!fillTest && !strokeTest) fillTest = true;
        }
        bool hit = fillTest && cairo_in_fill(m_cr, m_x, m_y);
        if (!hit && strokeTest) {
            double lineWidth = hasChildren ? kChildrenLineWidth : object->GetPen().GetWidth();
            // The negated comparison also catches NaN, which fails every comparison.
            if (!(lineWidth > 0.0)) lineWidth = 0.0;  // negative and NaN
            if (lineWidth > kMaxHitLineWidth) lineWidth = kMaxHitLineWidth;
            cairo_set_line_width(m_cr, lineWidth);
            hit = cairo_in_stroke(m_cr, m_x, m_y);
        }
        // Clearing the path and restoring the state leaves the context ready for the next object
        // of the same probe.
        cairo_new_path(m_cr);
        cairo_restore(m_cr);
        return hit;
    }

private:
    bool CreateContext() {
        // Only cairo_in_fill and cairo_in_stroke are asked, which ignore the surface's extent: a
        // one-pixel surface serves any view size.
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
        m_cr = cairo_create(m_surface);
        if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) return false;
        // Scales user space so that 0..100 spans the view, e.g. 0.01 * 400 = 4 pixels per unit for
        // a width of 400; line widths are measured in dashboard units under this scale.
        cairo_scale(m_cr, m_width * 0.01, m_height * 0.01);
        return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
    }
    void DestroyContext() {
        if (m_cr) cairo_destroy(m_cr);
        if (m_surface) cairo_surface_destroy(m_surface);
        m_cr = nullptr;
        m_surface = nullptr;
    }
    // A context that an object's GetPath left in an error state is replaced before the next test.
    bool EnsureContext() {
        // A context still in good state is kept; only an errored one is rebuilt, with the same
        // scale.
        if (m_cr && cairo_status(m_cr) == CAIRO_STATUS_SUCCESS) return true;
        DestroyContext();
        return CreateContext();
    }

    int m_width;
    int m_height;
    // Set only at the end of a fully successful constructor.
    bool m_valid;
    double m_x = 0.0;
    double m_y = 0.0;
    // V: the letterbox and the dashboard's view transform, both expressed inside the 0..100 space.
    cairo_matrix_t m_view;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Whether a later visible sibling of the object or of one of its ancestors is hit.
bool IsCovered(PointProbe& probe, YmbraObject* object) {
    // Climbs one level per pass: object B inside group G first has B's later siblings tested, then
    // G's, and so on up to the root. The root has no parent, which ends the loop.
    for (YmbraObject* level = object; level; level = level->GetParent()) {
        for (YmbraObject* sibling = level->GetNextSibling(); sibling; sibling = sibling->GetNextSibling())
            if (sibling->IsVisible(false) && probe.Hits(sibling)) return true;
    }
    return false;
}

// Visits root, then its subtree depth first. The root's own siblings are never visited. For root R
// with children A (child A1) and B, the order is R, A, A1, B.
template <class Fn>
void ForEachPreOrder(YmbraObject* root, Fn fn) {
    // Iterative, so that no tree depth can exhaust the stack.
    YmbraObject* object = root;
    while (object) {
        fn(object);
        if (YmbraObject* child = object->GetFirstChild()) {
            object = child;
            continue;
        }
        while (object && object != root && !object->GetNextSibling()) object = object->GetParent();
        if (!object || object == root) break;
        object = object->GetNextSibling();
    }
}

YmbraStateTracker* FindTracker(Ymbraboard* board, const PString& id) {
    YmbraObject* object = DashFindObject(board, id);
    // The type tag is checked first, and dynamic_cast still guards against an object whose class
    // does not match its tag.
    if (!object || object->GetType() != YMBRA_TYPE_STATE_TRACKER) return nullptr;
    return dynamic_cast<YmbraStateTracker*>(object);
}

}  // namespace

// ---- Dashboards ----

Ymbraboard* DashLoad(PFile* file) {
    // Allocation failure gives null instead of throwing across the flat interface.
    Ymbraboard* board = new (std::nothrow) Ymbraboard();
    if (!board) return nullptr;
    YmbraXmlFile reader;
    if (reader.Load(file, board, true, false) != YMBRA_FILE_OK) {
        // On a failed load the half-filled dashboard is freed, so the caller never sees it.
        delete board;
        return nullptr;
    }
    // Id lookups read the index rather than the tree, so the index must be rebuilt after the tree
    // is replaced.
    board->RebuildObjectIndex();
    return board;
}

bool DashLoadInto(Ymbraboard* board, PFile* file) {
    if (!board) return false;
    YmbraXmlFile reader;
    const int code = reader.Load(file, board, true, false);
    // Rebuilt even after a failure, so the index matches whatever part of the tree was read.
    board->RebuildObjectIndex();
    return code == YMBRA_FILE_OK;
}

bool DashSave(Ymbraboard* board, PFile* file) {
    if (!board) return false;
    YmbraXmlFile writer;
    return writer.Save(file, board) == YMBRA_FILE_OK;
}

void DashDelete(Ymbraboard* board) {
    delete board;
}

void DashRender(Ymbraboard* board, cairo_t* context, int width, int height) {
    if (board) board->RenderToContext(context, width, height);
}

void DashSetRenderFlags(Ymbraboard* board, int32_t flags) {
    if (board) board->SetRenderFlags(flags);
}

int32_t DashSetCallback(Ymbraboard* board, int32_t index, YmbraCallbackFn function, void* userData) {
    if (board) board->SetCallback(index, function, userData);
    // The index is returned unchanged, even when the board is null.
    return index;
}

void DashUpdateValues(Ymbraboard* board) {
    // The board serves as both callback provider and root of the walk.
    DashUpdateValuesOf(board, board);
}

void DashUpdateValuesOf(Ymbraboard* provider, YmbraObject* object) {
    ForEachPreOrder(object, [provider](YmbraObject* o) { o->UpdateValues(provider); });
}

bool DashAdvanceGlides(Ymbraboard* board) {
    bool gliding = false;
    // The call comes before ||, so every object advances even after one has already reported a
    // glide in progress.
    ForEachPreOrder(board, [&gliding](YmbraObject* o) { gliding = o->AdvanceGlides() || gliding; });
    return gliding;
}

void DashEndGlides(Ymbraboard* board) {
    ForEachPreOrder(board, [](YmbraObject* o) { o->EndGlides(); });
}

void DashSetDataSmoothing(YmbraObject* object, bool hostEnable, int32_t unused, bool smootherEnable,
                          uint32_t maxIntervalMs) {
    ForEachPreOrder(object, [&](YmbraObject* o) { o->SetDataSmoothing(hostEnable, unused, smootherEnable, maxIntervalMs); });
}

// ---- Finding objects ----

YmbraObject* DashFindObject(Ymbraboard* board, const PString& id) {
    return board ? board->FindObject(id) : nullptr;
}

void DashFindObjects(Ymbraboard* board, PArrayPtr& out, const PString& id, bool visibleOnly) {
    out.RemoveAll();
    if (!board) return;
    board->FindObjects(id, out);
    if (!visibleOnly) return;
    // Walks backwards so that RemoveAt shifts only entries already checked: removing entry 1 of 3
    // moves entry 2 down to a place the loop has passed.
    for (uint32_t i = out.GetCount(); i-- > 0;)
        if (!static_cast<YmbraObject*>(out[i])->IsVisible(false)) out.RemoveAt(i);
}

int32_t DashObjectExists(Ymbraboard* board, const PString& id) {
    return DashFindObject(board, id) ? 1 : 0;
}

// ---- Changing objects ----

int32_t DashHideObject(Ymbraboard* board, const PString& id) {
    YmbraObject* object = DashFindObject(board, id);
    if (!object) return 0;
    object->SetVisible(false);
    return 1;
}

int32_t DashShowObject(Ymbraboard* board, const PString& id) {
    YmbraObject* object = DashFindObject(board, id);
    if (!object) return 0;
    object->SetVisible(true);
    return 1;
}

int32_t DashToggleObjectVisibility(Ymbraboard* board, const PString& id) {
    YmbraObject* object = DashFindObject(board, id);
    if (!object) return 0;
    // IsVisible(true) reads the object's own flag, so a hidden parent does not stop the toggle.
    object->SetVisible(!object->IsVisible(true));
    return 1;
}

int32_t DashSetObjectValueName(Ymbraboard* board, const PString& id, const PString& name) {
    YmbraObject* object = DashFindObject(board, id);
    // Parsed as (object && setter) ? 1 : 0, so the setter runs only for a found object.
    return object && object->SetValueName(name) ? 1 : 0;
}

int32_t DashSetObjectValueFromText(Ymbraboard* board, const PString& id, const PString& text) {
    YmbraObject* object = DashFindObject(board, id);
    return object && object->SetValueFromText(text) ? 1 : 0;
}

int32_t DashSetObjectUnitSystem(Ymbraboard* board, const PString& id, int32_t unitSystem) {
    YmbraObject* object = DashFindObject(board, id);
    return object && object->SetUnitSystem(unitSystem) ? 1 : 0;
}

int32_t DashSetObjectValueType(Ymbraboard* board, const PString& id, int32_t valueType) {
    YmbraObject* object = DashFindObject(board, id);
    return object && object->SetValueType(valueType) ? 1 : 0;
}

int32_t DashSetTextObjectString(Ymbraboard* board, const PString& id, const PString& text) {
    YmbraObject* object = DashFindObject(board, id);
    if (!object || object->GetType() != YMBRA_TYPE_TEXT) return 0;
    YmbraText* textObject = dynamic_cast<YmbraText*>(object);
    if (!textObject) return 0;
    textObject->SetText(text);
    return 1;
}

int32_t DashIsStateTracker(Ymbraboard* board, const PString& id) {
    return FindTracker(board, id) ? 1 : 0;
}

int32_t DashSetTrackerState(Ymbraboard* board, const PString& id, const PString& state) {
    YmbraStateTracker* tracker = FindTracker(board, id);
    // The tracker's own result is passed through as the return value.
    return tracker ? tracker->SetCurrentState(state) : 0;
}

int32_t DashCycleTrackerState(Ymbraboard* board, const PString& id) {
    YmbraStateTracker* tracker = FindTracker(board, id);
    return tracker ? tracker->CycleState() : 0;
}

// ---- Hit tests and sliders ----

int32_t DashHitTestOne(Ymbraboard* board, int width, int height, int x, int y, YmbraObject* object) {
    PointProbe probe(board, width, height, x, y);
    // An invalid probe, or a null object, makes Hits false without any drawing.
    return probe.Hits(object) ? 1 : 0;
}

int32_t DashIsPointCovered(Ymbraboard* board, int width, int height, int x, int y, YmbraObject* object) {
    // A null object is answered before a Cairo context is built.
    if (!object) return 0;
    PointProbe probe(board, width, height, x, y);
    if (!probe.IsValid()) return 0;
    return IsCovered(probe, object) ? 1 : 0;
}

int32_t DashHitTestObject(Ymbraboard* board, int width, int height, int x, int y, const PString& id) {
    PArrayPtr objects;
    DashFindObjects(board, objects, id, true);
    if (objects.IsEmpty()) return 0;
    // The probe is built only once there is an object to test, and is shared by every candidate
    // and its covering tests.
    PointProbe probe(board, width, height, x, y);
    if (!probe.IsValid()) return 0;
    for (uint32_t i = 0; i < objects.GetCount(); ++i) {
        YmbraObject* object = static_cast<YmbraObject*>(objects[i]);
        // The first candidate in index order that is hit and not covered decides the answer.
        if (probe.Hits(object) && !IsCovered(probe, object)) return 1;
    }
    return 0;
}

double DashNeedleValueAtPoint(Ymbraboard* board, int width, int height, int x, int y, const PString& id,
                              bool clamp) {
    PArrayPtr objects;
    DashFindObjects(board, objects, id, true);
    for (uint32_t i = 0; i < objects.GetCount(); ++i) {
        YmbraObject* object = static_cast<YmbraObject*>(objects[i]);
        if (object->GetType() != YMBRA_TYPE_NEEDLE) continue;
        const YmbraNeedle* needle = dynamic_cast<const YmbraNeedle*>(object);
        if (!needle) continue;
        // Only the first needle with the id is ever used: a non-linear first needle gives 0 even
        // when a linear needle follows it.
        if (needle->GetNeedleType() != YMBRA_NEEDLE_LINEAR) return 0.0;

        PointProbe probe(board, width, height, x, y);
        cairo_matrix_t matrix;
        if (!probe.IsValid() || !probe.ObjectMatrix(needle, &matrix)) return 0.0;
        PGPoint start = needle->GetLinearStartPoint();
        PGPoint end = needle->GetLinearEndPoint();
        // The endpoints are moved into the same 0..100 test space as the probe point.
        cairo_matrix_transform_point(&matrix, &start.x, &start.y);
        cairo_matrix_transform_point(&matrix, &end.x, &end.y);
        // A line without length (or one that Cairo mapped to nothing) leaves the needle at its start.
        double t = 0.0;
        // Start (10,50), end (90,50) and point (30,50) give t = 20 / 80 = 0.25; with a range of
        // 0..200 the value is 0 + 200 * 0.25 = 50.
        if (PointDistance(start, end) > 0.0) t = PointFractionAlongLine(start, end, PGPoint(probe.X(), probe.Y()));
        if (!std::isfinite(t)) t = 0.0;
        if (clamp) {
            if (t < 0.0) t = 0.0;
            if (t > 1.0) t = 1.0;
        }
        const double rangeStart = needle->GetRangeStart();
        const double value = rangeStart + (needle->GetRangeEnd() - rangeStart) * t;
        if (std::isfinite(value)) return value;
        // A non-finite range end, or an overflowing product, falls back to the range start, or to
        // 0 when the start is not finite either.
        return std::isfinite(rangeStart) ? rangeStart : 0.0;
    }
    return 0.0;
}

// ---- The layout editor ----

namespace {
// One handler for the whole process; while it is null, DashShowEditor does nothing.
DashShowEditorFn g_showEditor = nullptr;
}  // namespace

void DashShowEditor() {
    if (g_showEditor) g_showEditor();
}

DashShowEditorFn DashSetShowEditorHandler(DashShowEditorFn handler) {
    DashShowEditorFn previous = g_showEditor;
    // The previous handler is returned, so a caller can put it back later.
    g_showEditor = handler;
    return previous;
}
