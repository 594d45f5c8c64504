#pragma once
// YmbraboardView: the layout editor's canvas. It owns the dashboard being edited, paints it through
// an off-screen buffer with the selected object's marching-dashes outline, the transform box and its
// handles and a crosshair at the mouse, reports the mouse position in dashboard units to the
// position window, and moves, resizes and rotates the selected object by its handles (the geometry
// and maths live in TransformBox). While a highlight option is ticked and something is highlighted
// it redraws from its idle handler so that the dashes march; otherwise it stays idle.
//
// The canvas reads the Options ticks from its parent frame's menu bar by id when it needs them; a
// parent without that menu item gives the item's start state. Everything else it needs of the
// editor (the tree's selection, the property refresh, the position window, the modified flag) comes
// through a YmbraboardViewHost.
#include <wx/panel.h>
#include <wx/timer.h>

#include <cairo.h>

#include <vector>

#include "app/transformbox.h"
#include "quorvi/yboard.h"

class XYPosFrame;
class YmbraObject;
class wxDC;

// Ids of the editor's Options items the canvas reads.
enum : int {
    YMBRA_ID_HIGHLIGHT_SELECTED = 10027,   // "&Highlight Selected Object", ticked at start
    YMBRA_ID_HIGHLIGHT_CHILDREN = 10007,   // "Highlight &All Children of Selected Object", not ticked
    YMBRA_ID_SHOW_TRANSFORM_BOXES = 10035, // "&Show Transform Control Boxes", ticked
    YMBRA_ID_COMMIT_IMMEDIATELY = 10008,   // "&Commit Transformation Changes Immediately", not ticked
    YMBRA_ID_LOCK_ASPECT = 10009,          // "&Lock Aspect Ratio While Transforming", ticked
    YMBRA_ID_CANVAS = 10004,
};

// What the canvas needs of the editor frame.
class YmbraboardViewHost {
public:
    virtual ~YmbraboardViewHost() = default;
    // Whether the object tree window exists (without it the canvas has no selection).
    virtual bool HasObjectView() = 0;
    // The object of the tree's selected item, or null.
    virtual YmbraObject* GetSelectedObject() = 0;
    // The selected object changed: refill the property grid from it and call the canvas's
    // UpdateSelection.
    virtual void OnSelChanged() = 0;
    // The position window, or null.
    virtual XYPosFrame* GetXYPosFrame() = 0;
    // A drag changed the dashboard.
    virtual void SetModified(bool modified) = 0;
};

class YmbraboardView : public wxPanel {
public:
    YmbraboardView();
    YmbraboardView(wxWindow* parent, wxWindowID id = YMBRA_ID_CANVAS, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    ~YmbraboardView() override;

    bool Create(wxWindow* parent, wxWindowID id = YMBRA_ID_CANVAS, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxSUNKEN_BORDER | wxTAB_TRAVERSAL);

    // The host (not owned; null = no tree, no position window). A host that goes before the canvas
    // resets it to null first (e.g. in the frame's destructor).
    void SetHost(YmbraboardViewHost* host) { m_host = host; }
    YmbraboardViewHost* GetHost() const { return m_host; }

    // The dashboard being edited, owned by the canvas.
    Ymbraboard* GetDashboard() { return &m_dashboard; }

    // Recomputes the selection from the tree and the Options items, then the handles.
    void UpdateSelection();
    // Forgets the selection and ends any drag without applying it. Call it before deleting the
    // selected object or replacing the dashboard's tree.
    void ClearSelection();
    // Draws the crosshair for the position (on a client DC of the canvas without dc) and reports the
    // position to the position window.
    void DrawCrosshair(const wxPoint& position, wxDC* dc);

    // Whether an Options item is ticked (the parent frame's menu bar; else its start state).
    bool IsOptionTicked(int id) const;
    TransformBoxOptions GetOptions() const;

    // ---- Read-outs for the tests and the harness ----
    // The client area's top-left corner on the screen and its size.
    wxPoint GetCanvasOrigin() const;
    wxSize GetCanvasSize() const;
    // The transform box's corners in client pixels; false when the box is hidden or has no width or
    // height.
    bool GetBoxPixels(double* x0, double* y0, double* x1, double* y1) const;
    struct HandleInfo {
        int kind;  // 0..9
        int x, y;  // centre in client pixels, truncated
    };
    std::vector<HandleInfo> GetHandles() const;
    const TransformBox& GetTransformBox() const { return m_box; }
    YmbraObject* GetSelectedObject() const { return m_box.GetSelected(); }
    bool IsDragging() const { return m_box.IsDragging(); }
    bool IsCrosshairVisible() const { return m_crosshairVisible; }
    wxPoint GetMousePosition() const { return wxPoint(m_mouseX, m_mouseY); }
    // Paints the canvas as the paint handler does into an image surface of the client size (RGB24,
    // caller destroys); null when the canvas has no area.
    cairo_surface_t* RenderToSurface();
    // Number of paints so far (for the idle-redraw tests and benchmarks).
    uint64_t GetPaintCount() const { return m_paintCount; }

    // ---- Handles and drags ----
    void RebuildHandles();
    int HitTestHandle(const wxPoint& position) const;
    void SetHandleCursor(int handle);
    void StartDrag(const wxPoint& position, int handle);
    void TakeSnapshot();
    void PreviewDrag(const wxPoint& position);
    void ApplyDrag(const wxPoint& position);
    void ComputeDragMatrix(const wxPoint& position, bool objectSpace, cairo_matrix_t* matrix, double* angle) const;
    void LockAspect(double* dx, double* dy) const;
    void ApplyMatrix(const cairo_matrix_t* matrix, double angle);
    wxPoint GetHandleCentre(int handle) const;
    void EndDrag();
    void ResetDrag();

private:
    void Init();
    // Draws everything into the context at the client size.
    void PaintTo(cairo_t* context, int width, int height);
    // PaintTo on the image surface, flushed.
    void PaintInto(cairo_surface_t* surface, int width, int height);
    void DrawHighlight(cairo_t* context, int width, int height);
    void DrawCrosshairOn(cairo_t* context, int width, int height);
    void ReportPosition(int x, int y);
    // Whether the idle loop has something to animate.
    bool Animating() const;
    // Escape during a drag.
    void CancelDrag();

    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    Ymbraboard m_dashboard;
    int m_mouseX = -1;
    int m_mouseY = -1;
    bool m_crosshairVisible = true;
    wxTimer m_timer;
    TransformBox m_box;
    YmbraboardViewHost* m_host = nullptr;
    cairo_surface_t* m_buffer = nullptr;
    uint64_t m_paintCount = 0;
    uint64_t m_lastDashPhase = 0;

    wxDECLARE_DYNAMIC_CLASS(YmbraboardView);
    wxDECLARE_EVENT_TABLE();
};
