#include "app/transformbox.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "pgraphics/pgpath.h"
#include "quorvi/yboard.h"
#include "quorvi/ycondition.h"
#include "quorvi/ycontainer.h"
#include "quorvi/yneedle.h"
#include "quorvi/yobject.h"
#include "quorvi/yrender.h"
#include "quorvi/ytext.h"

namespace {

bool MatrixInvertible(const cairo_matrix_t& m) {
    if (!std::isfinite(m.xx) || !std::isfinite(m.yx) || !std::isfinite(m.xy) || !std::isfinite(m.yy) ||
        !std::isfinite(m.x0) || !std::isfinite(m.y0))
        return false;
    cairo_matrix_t copy = m;
    return cairo_matrix_invert(&copy) == CAIRO_STATUS_SUCCESS;
}

// A context to build geometry on, carrying a matrix. Paths, extents and hit tests do not depend on
// the size of the target, and nothing is ever drawn on it: one one-bit pixel is enough.
class Scratch {
public:
    explicit Scratch(const cairo_matrix_t* matrix) {
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
        m_context = cairo_create(m_surface);
        if (matrix) cairo_set_matrix(m_context, matrix);
    }
    ~Scratch() {
        cairo_destroy(m_context);
        cairo_surface_destroy(m_surface);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    cairo_t* Get() const { return m_context; }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_context;
};

// A copy of the path (null for null or a path in error).
cairo_path_t* CopyPath(const cairo_path_t* path) {
    if (!path || path->status != CAIRO_STATUS_SUCCESS) return nullptr;
    Scratch scratch(nullptr);
    cairo_append_path(scratch.Get(), path);
    cairo_path_t* copy = cairo_copy_path(scratch.Get());
    if (copy && copy->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(copy);
        return nullptr;
    }
    return copy;
}

bool IsGroupType(int32_t type) {
    return type == YMBRA_TYPE_LAYER || type == YMBRA_TYPE_CONTAINER || type == YMBRA_TYPE_NEEDLE ||
           type == YMBRA_TYPE_CONDITION || type == YMBRA_TYPE_STATE_TRACKER || type == YMBRA_TYPE_STATE_ITEM;
}

bool IsRotatableType(int32_t type) {
    return type == YMBRA_TYPE_LAYER || type == YMBRA_TYPE_CONTAINER;
}

bool MatricesEqual(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

bool NearIdentity(const cairo_matrix_t& m) {
    constexpr double e = 1e-9;
    return std::fabs(m.xx - 1) < e && std::fabs(m.yy - 1) < e && std::fabs(m.xy) < e && std::fabs(m.yx) < e &&
           std::fabs(m.x0) < e && std::fabs(m.y0) < e;
}

// The transform of the object's parent with every ancestor's: the space the object's own points
// (centres, corners, a container's rotation point) live in. The identity without a parent.
cairo_matrix_t ParentTransform(const YmbraObject* object) {
    cairo_matrix_t parent;
    cairo_matrix_init_identity(&parent);
    if (object && object->GetParent()) object->GetParent()->GetTransform(&parent, true);
    return parent;
}

// Transforms an object that moves its children by a transform of its own (a needle's turn or
// slide) by the matrix in its own points' space (local: the dashboard-space matrix board conjugated
// by the parent's transform). The children are turned about the object's points after the matrix
// reaches them, so they then take what is left for them to land, as drawn through that movement and
// the parent's transform, where board puts them. That holds when the object's own transform stays as
// it was too (a resize that keeps a turned needle's centre still): a scale does not commute with a
// turn. Children that keep no skew (a rectangle, an ellipse) follow as closely as their shape allows.
void TransformWithChildren(YmbraObject* object, const cairo_matrix_t& parent, const cairo_matrix_t& board,
                           const cairo_matrix_t& local) {
    double sx = 1, sy = 1;
    cairo_matrix_transform_distance(&local, &sx, &sy);
    cairo_matrix_t own, before, after;
    object->GetTransform(&own, false);
    cairo_matrix_multiply(&before, &own, &parent);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    if (!MatricesEqual(local, identity)) object->Transform(&local, sx, sy);
    object->GetTransform(&own, false);
    cairo_matrix_multiply(&after, &own, &parent);
    cairo_matrix_t undo = local;
    if (!MatrixInvertible(undo) || !MatrixInvertible(after)) return;
    cairo_matrix_invert(&undo);
    cairo_matrix_invert(&after);
    cairo_matrix_t rest, tmp;
    cairo_matrix_multiply(&rest, &undo, &before);
    cairo_matrix_multiply(&tmp, &rest, &board);
    cairo_matrix_multiply(&rest, &tmp, &after);
    if (NearIdentity(rest)) return;
    sx = 1;
    sy = 1;
    cairo_matrix_transform_distance(&rest, &sx, &sy);
    for (YmbraObject* child = object->GetFirstChild(); child; child = child->GetNextSibling()) {
        child->Transform(&rest, sx, sy);
        child->SetDirty(true);
    }
}

// The preview value an object shows, for the kinds that keep one; false for the others.
bool PreviewPercentOf(const YmbraObject* object, double* percent) {
    switch (object->GetType()) {
        case YMBRA_TYPE_NEEDLE: *percent = static_cast<const YmbraNeedle*>(object)->GetPreviewPercent(); return true;
        case YMBRA_TYPE_CONDITION:
            *percent = static_cast<const YmbraCondition*>(object)->GetPreviewPercent();
            return true;
        case YMBRA_TYPE_TEXT: *percent = static_cast<const YmbraText*>(object)->GetPreviewPercent(); return true;
        default: return false;
    }
}

// Gives the objects of a copy the preview values of the original's (a copy shows the live value).
// The trees are walked side by side without recursion: a deeply nested file must not exhaust the stack.
void CopyPreviewValues(const YmbraObject* from, YmbraObject* to, Ymbraboard* board) {
    std::vector<std::pair<const YmbraObject*, YmbraObject*>> pending{{from, to}};
    while (!pending.empty()) {
        const auto next = pending.back();
        pending.pop_back();
        double percent = -1;
        if (PreviewPercentOf(next.first, &percent)) next.second->SetPreviewPercent(board, percent);
        const YmbraObject* a = next.first->GetFirstChild();
        YmbraObject* b = next.second->GetFirstChild();
        for (; a && b; a = a->GetNextSibling(), b = b->GetNextSibling()) pending.emplace_back(a, b);
    }
}

enum : unsigned {
    FLAG_LEFT = 1,
    FLAG_RIGHT = 2,
    FLAG_TOP = 4,
    FLAG_BOTTOM = 8,
    FLAG_MOVE = 16,
    FLAG_ROTATE = 32,
};

}  // namespace

TransformBox::TransformBox() {
    cairo_matrix_init_identity(&m_accumulated);
    cairo_matrix_init_identity(&m_pivotSpace);
}

TransformBox::~TransformBox() {
    FreeOutline();
    FreeHandles();
    if (m_snapshotOutline) cairo_path_destroy(m_snapshotOutline);
}

void TransformBox::FreeOutline() {
    if (m_outline) cairo_path_destroy(m_outline);
    m_outline = nullptr;
}

void TransformBox::FreeHandles() {
    for (auto& handle : m_handles) {
        if (handle) cairo_path_destroy(handle);
        handle = nullptr;
    }
}

// ---- View ----

void TransformBox::SetViewSize(int width, int height) {
    m_viewWidth = width;
    m_viewHeight = height;
}

bool TransformBox::GetViewMatrix(cairo_matrix_t* out) const {
    cairo_matrix_init_identity(out);
    if (m_viewWidth <= 0 || m_viewHeight <= 0) return false;
    Scratch scratch(nullptr);
    cairo_t* cr = scratch.Get();
    cairo_scale(cr, m_viewWidth / 100.0, m_viewHeight / 100.0);
    if (m_board) m_board->ApplyAspectRatio(cr, m_viewWidth, m_viewHeight);
    cairo_matrix_t view;
    cairo_get_matrix(cr, &view);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || !MatrixInvertible(view)) return false;
    *out = view;
    return true;
}

bool TransformBox::HasView() const {
    cairo_matrix_t view;
    return GetViewMatrix(&view);
}

PGPoint TransformBox::UnitsToPixels(double x, double y) const {
    cairo_matrix_t view;
    if (GetViewMatrix(&view)) cairo_matrix_transform_point(&view, &x, &y);
    return PGPoint(x, y);
}

PGPoint TransformBox::PixelsToUnits(double x, double y) const {
    cairo_matrix_t view;
    if (GetViewMatrix(&view) && cairo_matrix_invert(&view) == CAIRO_STATUS_SUCCESS)
        cairo_matrix_transform_point(&view, &x, &y);
    return PGPoint(x, y);
}

PGPoint TransformBox::PixelDistanceToUnits(double dx, double dy) const {
    cairo_matrix_t view;
    if (GetViewMatrix(&view) && cairo_matrix_invert(&view) == CAIRO_STATUS_SUCCESS)
        cairo_matrix_transform_distance(&view, &dx, &dy);
    return PGPoint(dx, dy);
}

// ---- Selection ----

void TransformBox::SetSelection(YmbraObject* object, const TransformBoxOptions& options) {
    // The templates of tick marks are edited through their parent.
    if (object && object->GetParent() && object->GetParent()->GetType() == YMBRA_TYPE_TICK_MARKS)
        object = object->GetParent();
    m_selected = object;
    FreeOutline();
    m_boxX = m_boxY = m_boxWidth = m_boxHeight = 0;
    m_rotatable = false;
    cairo_matrix_init_identity(&m_pivotSpace);

    cairo_matrix_t view;
    if (!GetViewMatrix(&view)) {
        // No area to map onto: no geometry until the canvas has one.
        FreeHandles();
        return;
    }
    if (object && object->GetType() != YMBRA_TYPE_DASHBOARD) SetGeometryFrom(object, ParentTransform(object), options);

    if (object && IsRotatableType(object->GetType())) {
        auto* container = static_cast<YmbraContainer*>(object);
        m_rotationAngle = container->GetRotationAngle();
        m_rotationPoint = container->GetRotationPoint();
        m_rotatable = true;
        m_pivotSpace = ParentTransform(object);
    }
    RebuildHandles(options);
}

void TransformBox::SetGeometryFrom(YmbraObject* object, const cairo_matrix_t& parent,
                                   const TransformBoxOptions& options) {
    FreeOutline();
    m_boxX = m_boxY = m_boxWidth = m_boxHeight = 0;
    cairo_matrix_t view;
    if (!GetViewMatrix(&view)) return;
    Scratch scratch(&view);
    cairo_t* cr = scratch.Get();

    YmbraRenderInfo info(cr, m_viewWidth, m_viewHeight);
    cairo_path_t* path = object->GetPath(&info);
    cairo_set_matrix(cr, &view);
    if (path && path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        path = nullptr;
    }
    if (path) PGPathTransform(path, &parent);
    m_outline = path;

    if (m_outline) {
        cairo_new_path(cr);
        cairo_append_path(cr, m_outline);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_path_extents(cr, &x1, &y1, &x2, &y2);
        cairo_new_path(cr);
        if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)) {
            m_boxX = x1;
            m_boxY = y1;
            m_boxWidth = x2 - x1;
            m_boxHeight = y2 - y1;
        }
        if (IsGroupType(object->GetType()) && !options.highlightChildren) {
            FreeOutline();
            cairo_rectangle(cr, m_boxX, m_boxY, m_boxWidth, m_boxHeight);
            m_outline = cairo_copy_path(cr);
            cairo_new_path(cr);
        }
    }

    if (!options.showBoxes) m_boxX = m_boxY = m_boxWidth = m_boxHeight = 0;
    if (!options.highlightSelected) FreeOutline();
}

void TransformBox::Clear() {
    ResetDrag();
    m_selected = nullptr;
    FreeOutline();
    FreeHandles();
    m_boxX = m_boxY = m_boxWidth = m_boxHeight = 0;
    m_rotatable = false;
}

bool TransformBox::GetBoxPixels(double* x0, double* y0, double* x1, double* y1) const {
    if (!(m_boxWidth > 0) || !(m_boxHeight > 0) || !HasView()) return false;
    const PGPoint a = UnitsToPixels(m_boxX, m_boxY);
    const PGPoint b = UnitsToPixels(m_boxX + m_boxWidth, m_boxY + m_boxHeight);
    *x0 = a.x;
    *y0 = a.y;
    *x1 = b.x;
    *y1 = b.y;
    return true;
}

// ---- Handles ----

void TransformBox::RebuildHandles(const TransformBoxOptions& options) {
    FreeHandles();
    if (!(m_boxWidth > 0) || !(m_boxHeight > 0) || !options.showBoxes) return;
    cairo_matrix_t view;
    if (!GetViewMatrix(&view)) return;
    Scratch scratch(&view);
    cairo_t* cr = scratch.Get();

    const double x = m_boxX, y = m_boxY, w = m_boxWidth, h = m_boxHeight;
    const PGPoint size = PixelDistanceToUnits(7, 7);
    const double hx = std::fabs(size.x), hy = std::fabs(size.y);

    const double corners[8][2] = {
        {x - 2 * hx, y - 2 * hy},          {x + w / 2 - hx / 2, y - 2 * hy},         {x + w + hx, y - 2 * hy},
        {x - 2 * hx, y + h / 2 - hy / 2}, {x + w + hx, y + h / 2 - hy / 2},
        {x - 2 * hx, y + h + hy},          {x + w / 2 - hx / 2, y + h + hy},         {x + w + hx, y + h + hy},
    };
    for (int i = 0; i < 8; ++i) {
        const bool edge = i == TRANSFORM_HANDLE_TOP || i == TRANSFORM_HANDLE_LEFT || i == TRANSFORM_HANDLE_RIGHT ||
                          i == TRANSFORM_HANDLE_BOTTOM;
        if (edge && options.lockAspect) continue;
        cairo_new_path(cr);
        cairo_rectangle(cr, corners[i][0], corners[i][1], hx, hy);
        m_handles[i] = cairo_copy_path(cr);
    }

    // The move handle: a circle with a cross, kept inside the dashboard square.
    double px = x + 2 * hx, py = y + 2 * hy;
    if (px < hx) px = hx;
    if (py < hy) py = hy;
    if (px + hx >= 100) px = 100 - 2 * hx;
    if (py + hy >= 100) py = 100 - 2 * hy;
    const double cx = px + hx / 2, cy = py + hy / 2;
    cairo_new_path(cr);
    PGPathEllipse(cr, cx, cy, hx / 2, hy / 2);
    const double ends[4][2] = {{px - hx / 2, cy}, {px + 1.5 * hx, cy}, {cx, py - hy / 2}, {cx, py + 1.5 * hy}};
    for (const auto& end : ends) {
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, end[0], end[1]);
    }
    m_handles[TRANSFORM_HANDLE_MOVE] = cairo_copy_path(cr);

    // The rotate handle: the rotation point as drawn, a knob 200 pixels away in the direction the
    // angle turns the container's x axis to on the screen (through its parent's mapping and the view).
    if (m_rotatable) {
        const PGPoint pivot = GetPivot();
        const PGPoint d = UnitsToPixels(pivot.x, pivot.y);
        PGPoint u;
        RotatePoint(u, m_rotationAngle, 1, 0, 0, 0);
        cairo_matrix_transform_distance(&m_pivotSpace, &u.x, &u.y);
        cairo_matrix_transform_distance(&view, &u.x, &u.y);
        const double length = std::hypot(u.x, u.y);
        if (!(length > 0) || !std::isfinite(length)) {
            RotatePoint(u, m_rotationAngle, 1, 0, 0, 0);
        } else {
            u.x /= length;
            u.y /= length;
        }
        const PGPoint knob = PixelsToUnits(d.x + 200 * u.x, d.y + 200 * u.y);
        cairo_new_path(cr);
        PGPathEllipse(cr, pivot.x, pivot.y, hx / 2, hy / 2);
        PGPathEllipse(cr, knob.x, knob.y, hx / 2, hy / 2);
        cairo_move_to(cr, pivot.x, pivot.y);
        cairo_line_to(cr, knob.x, knob.y);
        m_handles[TRANSFORM_HANDLE_ROTATE] = cairo_copy_path(cr);
    }

    for (auto& handle : m_handles) {
        if (handle && handle->status != CAIRO_STATUS_SUCCESS) {
            cairo_path_destroy(handle);
            handle = nullptr;
        }
    }
}

PGPoint TransformBox::GetPivot() const {
    double x = m_rotationPoint.x, y = m_rotationPoint.y;
    cairo_matrix_transform_point(&m_pivotSpace, &x, &y);
    return PGPoint(x, y);
}

const cairo_path_t* TransformBox::GetHandlePath(int index) const {
    if (index < 0 || index >= TRANSFORM_HANDLE_COUNT) return nullptr;
    return m_handles[index];
}

bool TransformBox::HasAnyHandle() const {
    for (const auto* handle : m_handles)
        if (handle) return true;
    return false;
}

int TransformBox::HitTestHandle(int x, int y) const {
    cairo_matrix_t view;
    if (!HasAnyHandle() || !GetViewMatrix(&view)) return TRANSFORM_HANDLE_NONE;
    Scratch scratch(&view);
    cairo_t* cr = scratch.Get();
    double ux = x, uy = y;
    cairo_device_to_user(cr, &ux, &uy);
    for (int i = 0; i < TRANSFORM_HANDLE_COUNT; ++i) {
        if (!m_handles[i]) continue;
        cairo_new_path(cr);
        cairo_append_path(cr, m_handles[i]);
        if (cairo_in_fill(cr, ux, uy)) return i;
    }
    return TRANSFORM_HANDLE_NONE;
}

bool TransformBox::GetHandleCentre(int index, int* x, int* y) const {
    *x = -1;
    *y = -1;
    const cairo_path_t* path = GetHandlePath(index);
    cairo_matrix_t view;
    if (!path || !GetViewMatrix(&view)) return false;
    Scratch scratch(&view);
    cairo_t* cr = scratch.Get();
    cairo_append_path(cr, path);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    double cx = x1 + (x2 - x1) * 0.5, cy = y1 + (y2 - y1) * 0.5;
    cairo_user_to_device(cr, &cx, &cy);
    if (!std::isfinite(cx) || !std::isfinite(cy)) return false;
    *x = static_cast<int>(cx);
    *y = static_cast<int>(cy);
    return true;
}

unsigned TransformBox::HandleFlags(int index) {
    switch (index) {
        case TRANSFORM_HANDLE_TOP_LEFT: return FLAG_LEFT | FLAG_TOP;
        case TRANSFORM_HANDLE_TOP: return FLAG_TOP;
        case TRANSFORM_HANDLE_TOP_RIGHT: return FLAG_RIGHT | FLAG_TOP;
        case TRANSFORM_HANDLE_LEFT: return FLAG_LEFT;
        case TRANSFORM_HANDLE_RIGHT: return FLAG_RIGHT;
        case TRANSFORM_HANDLE_BOTTOM_LEFT: return FLAG_LEFT | FLAG_BOTTOM;
        case TRANSFORM_HANDLE_BOTTOM: return FLAG_BOTTOM;
        case TRANSFORM_HANDLE_BOTTOM_RIGHT: return FLAG_RIGHT | FLAG_BOTTOM;
        case TRANSFORM_HANDLE_MOVE: return FLAG_MOVE;
        case TRANSFORM_HANDLE_ROTATE: return FLAG_ROTATE;
        default: return 0;
    }
}

// ---- Drag ----

bool TransformBox::StartDrag(int x, int y, int handle) {
    if (!GetHandlePath(handle) || !m_selected) return false;
    m_dragStartX = x;
    m_dragStartY = y;
    m_startAngle = m_rotationAngle;
    m_dragHandle = handle;
    cairo_matrix_init_identity(&m_accumulated);
    m_dragging = true;
    m_applied = false;
    m_flags = HandleFlags(handle);
    TakeSnapshot();
    return true;
}

void TransformBox::TakeSnapshot() {
    if (m_snapshotOutline) cairo_path_destroy(m_snapshotOutline);
    m_snapshotOutline = CopyPath(m_outline);
    m_snapX = m_boxX;
    m_snapY = m_boxY;
    m_snapWidth = m_boxWidth;
    m_snapHeight = m_boxHeight;
    if (m_rotatable) {
        m_snapAngle = m_rotationAngle;
        m_snapRotationPoint = m_rotationPoint;
    } else {
        m_snapAngle = 0;
    }
}

void TransformBox::LockAspect(double* dx, double* dy) const {
    switch (m_dragHandle) {
        case TRANSFORM_HANDLE_BOTTOM_RIGHT:
        case TRANSFORM_HANDLE_TOP_LEFT: {
            const double a = std::max(*dx, *dy);
            *dx = a;
            *dy = a;
            break;
        }
        case TRANSFORM_HANDLE_TOP_RIGHT: {
            const double a = std::max(*dx, -*dy);
            *dx = a;
            *dy = -a;
            break;
        }
        case TRANSFORM_HANDLE_BOTTOM_LEFT: {
            const double a = std::max(-*dx, *dy);
            *dx = -a;
            *dy = a;
            break;
        }
        default: break;
    }
}

void TransformBox::ComputeDragMatrix(int x, int y, bool objectSpace, bool lockAspect, bool snap,
                                     cairo_matrix_t* out, double* angle) const {
    cairo_matrix_init_identity(out);
    *angle = m_rotationAngle;
    if (!HasView()) return;
    // The pointer back where it grabbed the handle: nothing changes (a resize of a box below the
    // minimum size does not grow it, a click on the knob does not turn by the grab's offset).
    if (x == m_dragStartX && y == m_dragStartY) {
        if (m_flags & FLAG_ROTATE) *angle = m_snapAngle;
        return;
    }

    const int ddx = x - m_dragStartX, ddy = y - m_dragStartY;
    const PGPoint m = PixelsToUnits(x, y);
    const PGPoint delta = PixelDistanceToUnits(ddx, ddy);
    double dx = delta.x, dy = delta.y;
    if (lockAspect) LockAspect(&dx, &dy);
    const PGPoint minimum = PixelDistanceToUnits(10, 10);
    const double minW = std::fabs(minimum.x), minH = std::fabs(minimum.y);

    double sx = 1, sy = 1, tx = 0, ty = 0;
    const double x0 = m_snapX, y0 = m_snapY, w0 = m_snapWidth, h0 = m_snapHeight;
    if ((m_flags & FLAG_LEFT) && w0 > 0) {
        sx = (w0 - dx) / w0;
        if (sx * w0 < minW) {
            sx = minW / w0;
            dx = w0 - minW;
        }
        tx = (1 - sx) * x0 + dx;
    }
    if ((m_flags & FLAG_TOP) && h0 > 0) {
        sy = (h0 - dy) / h0;
        if (sy * h0 < minH) {
            sy = minH / h0;
            dy = h0 - minH;
        }
        ty = (1 - sy) * y0 + dy;
    }
    if ((m_flags & FLAG_RIGHT) && w0 > 0) {
        sx = dx / w0 + 1;
        if (sx * w0 < minW) sx = minW / w0;
        tx = x0 - sx * x0;
    }
    if ((m_flags & FLAG_BOTTOM) && h0 > 0) {
        sy = dy / h0 + 1;
        if (sy * h0 < minH) sy = minH / h0;
        ty = y0 - sy * y0;
    }
    if (m_flags & FLAG_MOVE) {
        tx = dx;
        ty = dy;
    }

    // The drag in dashboard units: a point is scaled, then translated.
    cairo_matrix_t drag;
    cairo_matrix_init_identity(&drag);
    cairo_matrix_translate(&drag, tx, ty);
    cairo_matrix_scale(&drag, sx, sy);

    if (objectSpace) BoardToObject(drag, &drag);
    *out = drag;

    if (m_flags & FLAG_ROTATE) {
        // The angle turns about the rotation point in the container's parent's space: the pointer
        // is measured there too.
        PGPoint p = m;
        cairo_matrix_t fromBoard = m_pivotSpace;
        if (MatrixInvertible(fromBoard)) {
            cairo_matrix_invert(&fromBoard);
            cairo_matrix_transform_point(&fromBoard, &p.x, &p.y);
        }
        double a = LineAngleDegrees(&p, &m_snapRotationPoint);
        if (snap) a -= std::fmod(a, 15.0);
        *angle = a;
    }
}

void TransformBox::PreviewDrag(int x, int y, const TransformBoxOptions& options, bool snap) {
    if (!m_dragging) return;
    cairo_matrix_t drag;
    double angle = 0;
    ComputeDragMatrix(x, y, false, options.lockAspect, snap, &drag, &angle);
    if (PreviewOnCopy(drag, options)) {
        RebuildHandles(options);
        return;
    }
    FreeOutline();
    m_outline = CopyPath(m_snapshotOutline);
    if (m_outline) PGPathTransform(m_outline, &drag);
    double bx = m_snapX, by = m_snapY, bw = m_snapWidth, bh = m_snapHeight;
    cairo_matrix_transform_point(&drag, &bx, &by);
    cairo_matrix_transform_distance(&drag, &bw, &bh);
    m_boxX = bx;
    m_boxY = by;
    m_boxWidth = bw;
    m_boxHeight = bh;
    if (m_flags & FLAG_ROTATE) m_rotationAngle = angle;
    RebuildHandles(options);
}

bool TransformBox::BoardToObject(const cairo_matrix_t& board, cairo_matrix_t* out) const {
    *out = board;
    if (!m_selected) return false;
    // An object's own points (a shape's corners, a needle's centre) live in its parent's space. A
    // container transforms its children (its offset follows them, see ApplyMatrix): its drag is
    // taken into the children's space, that of its own transform with every ancestor's. Conjugated
    // by that mapping, the drag moves the drawn object exactly as the preview showed.
    cairo_matrix_t toBoard;
    if (IsRotatableType(m_selected->GetType()))
        m_selected->GetTransform(&toBoard, true);
    else
        toBoard = ParentTransform(m_selected);
    if (!MatrixInvertible(toBoard)) return false;
    cairo_matrix_t fromBoard = toBoard;
    cairo_matrix_invert(&fromBoard);
    cairo_matrix_t tmp;
    cairo_matrix_multiply(&tmp, &toBoard, &board);
    cairo_matrix_multiply(out, &tmp, &fromBoard);
    return true;
}

void TransformBox::ApplyBoardMatrix(const cairo_matrix_t* board, double angle) {
    if (!m_selected) return;
    cairo_matrix_t local;
    BoardToObject(*board, &local);
    if (IsRotatableType(m_selected->GetType()) || !m_selected->GetFirstChild()) {
        ApplyMatrix(&local, angle);
        return;
    }
    TransformWithChildren(m_selected, ParentTransform(m_selected), *board, local);
}

bool TransformBox::PreviewOnCopy(const cairo_matrix_t& drag, const TransformBoxOptions& options) {
    // Only a resize of an object that turns its children by a transform of its own: children that
    // keep no skew cannot take every change of a turned outline, and what they can take is shown.
    if (!(m_flags & (FLAG_LEFT | FLAG_RIGHT | FLAG_TOP | FLAG_BOTTOM))) return false;
    if (!m_selected || IsRotatableType(m_selected->GetType()) || !m_selected->GetFirstChild()) return false;
    cairo_matrix_t own;
    m_selected->GetTransform(&own, false);
    if (own.xy == 0 && own.yx == 0 && own.xx == 1 && own.yy == 1) return false;
    // What ApplyDrag would apply to the object as it stands: the drag less the steps committed.
    cairo_matrix_t undo = m_accumulated;
    if (!MatrixInvertible(undo)) return false;
    cairo_matrix_invert(&undo);
    cairo_matrix_t step;
    cairo_matrix_multiply(&step, &undo, &drag);
    std::unique_ptr<YmbraObject> copy(m_selected->Clone());
    if (!copy) return false;
    CopyPreviewValues(m_selected, copy.get(), m_board);
    cairo_matrix_t local;
    BoardToObject(step, &local);
    const cairo_matrix_t parent = ParentTransform(m_selected);
    TransformWithChildren(copy.get(), parent, step, local);
    SetGeometryFrom(copy.get(), parent, options);
    return true;
}

bool TransformBox::ApplyDrag(int x, int y, const TransformBoxOptions& options, bool snap) {
    if (!m_dragging || !m_selected || !HasView()) return false;
    // The drag is always measured from the grab point against the snapshot taken at its start;
    // what earlier committed steps applied is taken back in the same step, so the object follows
    // the pointer (minimum size and aspect lock included) exactly as a drag applied once would.
    cairo_matrix_t total;
    double angle = 0;
    ComputeDragMatrix(x, y, false, options.lockAspect, snap, &total, &angle);
    const bool turns = m_rotatable && (m_flags & FLAG_ROTATE) && IsRotatableType(m_selected->GetType());
    const bool turned = turns && angle != static_cast<YmbraContainer*>(m_selected)->GetRotationAngle();
    if (MatricesEqual(total, m_accumulated) && !turned) {
        Refresh(options);
        return false;
    }
    cairo_matrix_t undo = m_accumulated;
    if (!MatrixInvertible(undo)) return false;
    cairo_matrix_invert(&undo);
    cairo_matrix_t step;
    cairo_matrix_multiply(&step, &undo, &total);
    ApplyBoardMatrix(&step, angle);
    m_accumulated = total;
    m_applied = true;
    Refresh(options);
    return true;
}

void TransformBox::ApplyMatrix(const cairo_matrix_t* matrix, double angle) {
    double sx = 1, sy = 1;
    cairo_matrix_transform_distance(matrix, &sx, &sy);
    if (m_selected) {
        cairo_matrix_t applied = *matrix;
        if (IsRotatableType(m_selected->GetType())) {
            // A container scales its own offset by (sx, sy) besides transforming its children, which
            // would move the children away from where the matrix puts them. The offset's change,
            // seen in the children's coordinates, is a translation: take it back out beforehand.
            auto* container = static_cast<YmbraContainer*>(m_selected);
            const PGPoint r = container->GetRotationPoint();
            cairo_matrix_t own, unrotate;
            cairo_matrix_init_identity(&own);
            container->ApplyContainerTransform(&own);
            // own = T(r) R T(-r) T(offset) S; without the rotation part it is T(offset) S.
            cairo_matrix_init_identity(&unrotate);
            cairo_matrix_translate(&unrotate, r.x, r.y);
            cairo_matrix_rotate(&unrotate, -container->GetRotationAngle() * YMBRA_DEG_TO_RAD);
            cairo_matrix_translate(&unrotate, -r.x, -r.y);
            cairo_matrix_t offsetScale;
            cairo_matrix_multiply(&offsetScale, &own, &unrotate);
            const double ox = offsetScale.x0, oy = offsetScale.y0;
            const double scx = offsetScale.xx, scy = offsetScale.yy;
            if ((ox != 0 || oy != 0) && scx != 0 && scy != 0 && std::isfinite(scx) && std::isfinite(scy)) {
                cairo_matrix_t shift;
                cairo_matrix_init_translate(&shift, (ox - ox * sx) / scx, (oy - oy * sy) / scy);
                cairo_matrix_multiply(&applied, matrix, &shift);
            }
        }
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        if (!MatricesEqual(applied, identity)) m_selected->Transform(&applied, sx, sy);
        if (m_rotatable && (m_flags & FLAG_ROTATE) && IsRotatableType(m_selected->GetType()))
            static_cast<YmbraContainer*>(m_selected)->SetRotationAngle(angle);
    }
}

bool TransformBox::RevertApplied() {
    if (!m_applied) return false;
    cairo_matrix_t inverse = m_accumulated;
    if (!MatrixInvertible(inverse)) return false;
    cairo_matrix_invert(&inverse);
    ApplyBoardMatrix(&inverse, m_startAngle);
    cairo_matrix_init_identity(&m_accumulated);
    m_applied = false;
    return true;
}

void TransformBox::ResetDrag() {
    if (m_snapshotOutline) cairo_path_destroy(m_snapshotOutline);
    m_snapshotOutline = nullptr;
    m_dragHandle = TRANSFORM_HANDLE_NONE;
    m_dragging = false;
    m_flags = 0;
    m_applied = false;
    cairo_matrix_init_identity(&m_accumulated);
}
