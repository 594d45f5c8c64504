#pragma once
// Stand-in for the layout editor's canvas until the real one is part of the build: a panel that owns
// the edited dashboard and paints it. It offers what the frame and the tree window use of the canvas.
#include <wx/panel.h>

#include "quorvi/yboard.h"

class YmbraboardView : public wxPanel {
public:
    YmbraboardView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    Ymbraboard* GetDashboard() { return &m_board; }
    // Follows the tree's selection (the stand-in keeps none).
    void UpdateSelection() {}

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    Ymbraboard m_board;
};
