#pragma once
// TransformBox: the selection geometry and the drag maths of the layout editor's canvas, kept apart
// from any window so that it runs headless. It holds the selected object's outline and transform box
// in dashboard units (the 0..100 square), the ten handle paths, and the state of a handle drag (move,
// resize by an edge or corner, rotate a layer or container). The canvas feeds it pixel positions and
// the option ticks; it answers geometry and changes the selected object when a drag is applied.
//
// The view transform maps dashboard units to canvas pixels: a scale by (width / 100, height / 100),
// then the dashboard's aspect-ratio letterbox. It is built afresh from the dashboard's settings for
// every operation. A canvas with no area has no view transform: no geometry is computed then.
#include <cairo.h>

#include <cstdint>

#include "pgraphics/pgtypes.h"

class Ymbraboard;
class YmbraObject;

// Handle indexes.
enum : int {
    TRANSFORM_HANDLE_NONE = -1,
    TRANSFORM_HANDLE_TOP_LEFT = 0,
    TRANSFORM_HANDLE_TOP = 1,
    TRANSFORM_HANDLE_TOP_RIGHT = 2,
    TRANSFORM_HANDLE_LEFT = 3,
    TRANSFORM_HANDLE_RIGHT = 4,
    TRANSFORM_HANDLE_BOTTOM_LEFT = 5,
    TRANSFORM_HANDLE_BOTTOM = 6,
    TRANSFORM_HANDLE_BOTTOM_RIGHT = 7,
    TRANSFORM_HANDLE_MOVE = 8,
    TRANSFORM_HANDLE_ROTATE = 9,
    TRANSFORM_HANDLE_COUNT = 10,
};

// The editor options the geometry depends on (the canvas reads them from the frame's Options menu).
struct TransformBoxOptions {
    bool highlightSelected = true;   // the outline exists
    bool highlightChildren = false;  // group objects keep their children's outline, not a rectangle
    bool showBoxes = true;           // the box and its handles exist
    bool lockAspect = true;          // no edge handles; corner deltas equalised
};

class TransformBox {
public:
    TransformBox();
    ~TransformBox();
    TransformBox(const TransformBox&) = delete;
    TransformBox& operator=(const TransformBox&) = delete;

    // ---- View ----
    // The dashboard whose aspect-ratio settings shape the view (not owned; null = no letterbox).
    void SetBoard(Ymbraboard* board) { m_board = board; }
    // The canvas client size in pixels.
    void SetViewSize(int width, int height);
    int GetViewWidth() const { return m_viewWidth; }
    int GetViewHeight() const { return m_viewHeight; }
    // The view transform (dashboard units to pixels); false, with the identity, when the canvas has no
    // area or the transform cannot be inverted.
    bool GetViewMatrix(cairo_matrix_t* out) const;
    bool HasView() const;
    // Conversions through the view transform (unchanged values when there is no view).
    PGPoint UnitsToPixels(double x, double y) const;
    PGPoint PixelsToUnits(double x, double y) const;
    PGPoint PixelDistanceToUnits(double dx, double dy) const;

    // ---- Selection ----
    // Takes the object (null for none) and recomputes outline, box, rotation data and handles. A child
    // of tick marks selects the tick marks; the dashboard itself counts as no selection for geometry.
    void SetSelection(YmbraObject* object, const TransformBoxOptions& options);
    // Recomputes the geometry of the current selection.
    void Refresh(const TransformBoxOptions& options) { SetSelection(m_selected, options); }
    // Forgets the selection and any drag (before the selected object is deleted).
    void Clear();
    YmbraObject* GetSelected() const { return m_selected; }
    // The outline in dashboard units, or null.
    const cairo_path_t* GetOutline() const { return m_outline; }
    double GetBoxX() const { return m_boxX; }
    double GetBoxY() const { return m_boxY; }
    double GetBoxWidth() const { return m_boxWidth; }
    double GetBoxHeight() const { return m_boxHeight; }
    // The box's corners in pixels; false when the box has no width or height or there is no view.
    bool GetBoxPixels(double* x0, double* y0, double* x1, double* y1) const;
    bool IsRotatable() const { return m_rotatable; }
    // The rotation angle and point of a layer or container, in its parent's space as stored.
    double GetRotationAngle() const { return m_rotationAngle; }
    PGPoint GetRotationPoint() const { return m_rotationPoint; }
    // The rotation point in dashboard units, where the rotate handle's pivot is drawn.
    PGPoint GetPivot() const;

    // ---- Handles ----
    void RebuildHandles(const TransformBoxOptions& options);
    // The handle's path in dashboard units, or null when the handle does not exist.
    const cairo_path_t* GetHandlePath(int index) const;
    bool HasAnyHandle() const;
    // The first handle whose filled path holds the pixel position, or -1.
    int HitTestHandle(int x, int y) const;
    // The centre of the handle's extents in pixels, truncated; false (-1, -1) when it does not exist.
    bool GetHandleCentre(int index, int* x, int* y) const;
    // Edge flags of a handle: bit 0 left, 1 right, 2 top, 3 bottom, 4 move, 5 rotate.
    static unsigned HandleFlags(int index);

    // ---- Drag ----
    // Starts a drag of an existing handle grabbed at the pixel position; false otherwise.
    bool StartDrag(int x, int y, int handle);
    bool IsDragging() const { return m_dragging; }
    int GetDragHandle() const { return m_dragHandle; }
    // The snapshot the deltas apply to: outline, box and rotation data as they are now (taken when
    // the drag starts; every preview and apply of the drag is measured against it).
    void TakeSnapshot();
    // Equalises the deltas of a corner drag (only call it while the aspect lock is ticked).
    void LockAspect(double* dx, double* dy) const;
    // The drag matrix for the pointer at the pixel position. In dashboard space it maps the snapshot
    // onto the preview; in object space it is that matrix conjugated into the selected object's own
    // coordinates. angle receives the rotation of a rotate drag, measured about the rotation point in
    // the container's parent's space (snapped down to 15 degrees with snap). The pointer at the grab
    // point gives the identity and the start angle.
    void ComputeDragMatrix(int x, int y, bool objectSpace, bool lockAspect, bool snap, cairo_matrix_t* out,
                           double* angle) const;
    // Shows the drag on the outline, box and rotation angle; the object is not touched. A resize of
    // a turned needle shows what applying it gives (its children may keep no skew).
    void PreviewDrag(int x, int y, const TransformBoxOptions& options, bool snap);
    // Brings the object to the drag at the pixel position (the change from the snapshot, less what
    // earlier calls of this drag applied) and recomputes the geometry from it. Call it once at the
    // end of a drag, or on every move for immediate commits: the object ends where the pointer ends
    // either way. False when the object was left as it was (no drag, no selection, no view, or the
    // pointer where the last call or the grab left the object).
    bool ApplyDrag(int x, int y, const TransformBoxOptions& options, bool snap);
    // Transforms the selected object by an object-space matrix and sets a rotatable selection's angle
    // when the drag rotates.
    void ApplyMatrix(const cairo_matrix_t* matrix, double angle);
    // The same for a dashboard-space matrix (conjugated into the object's coordinates as it stands
    // now; the children of a turned needle land where the matrix puts them as drawn).
    void ApplyBoardMatrix(const cairo_matrix_t* matrix, double angle);
    // The dashboard-space matrix conjugated into the space of the selected object's own points (its
    // parent's; a container's children's); false (the matrix unchanged) when there is no selection
    // or that mapping cannot be inverted.
    bool BoardToObject(const cairo_matrix_t& board, cairo_matrix_t* out) const;
    // Undoes every step applied during this drag (the accumulated dashboard-space matrix inverted, the start angle
    // restored); false when nothing was applied or the matrix cannot be inverted.
    bool RevertApplied();
    // Whether a step of this drag has changed the object.
    bool HasApplied() const { return m_applied; }
    // Ends the drag state (the geometry keeps its last values).
    void ResetDrag();

private:
    void FreeOutline();
    void FreeHandles();
    // Outline and box of the object drawn through the parent's transform, as the options show them.
    void SetGeometryFrom(YmbraObject* object, const cairo_matrix_t& parent, const TransformBoxOptions& options);
    // The preview of a resize of a turned needle: outline and box of a copy of the object with the
    // drag applied as ApplyDrag would apply it. False (nothing changed) for other drags.
    bool PreviewOnCopy(const cairo_matrix_t& drag, const TransformBoxOptions& options);

    Ymbraboard* m_board = nullptr;
    int m_viewWidth = 0;
    int m_viewHeight = 0;

    YmbraObject* m_selected = nullptr;
    cairo_path_t* m_outline = nullptr;
    double m_boxX = 0, m_boxY = 0, m_boxWidth = 0, m_boxHeight = 0;
    double m_rotationAngle = 0;
    PGPoint m_rotationPoint;
    cairo_matrix_t m_pivotSpace;  // the rotatable selection's parent transform (units of the rotation point)
    bool m_rotatable = false;
    cairo_path_t* m_handles[TRANSFORM_HANDLE_COUNT] = {};

    cairo_path_t* m_snapshotOutline = nullptr;
    double m_snapX = 0, m_snapY = 0, m_snapWidth = 0, m_snapHeight = 0;
    double m_startAngle = 0;
    double m_snapAngle = 0;
    PGPoint m_snapRotationPoint;
    int m_dragStartX = 0, m_dragStartY = 0;
    cairo_matrix_t m_accumulated;  // the dashboard-space change the object carries from this drag
    int m_dragHandle = TRANSFORM_HANDLE_NONE;
    bool m_dragging = false;
    unsigned m_flags = 0;
    bool m_applied = false;
};
