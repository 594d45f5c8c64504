/*
 * A panel that owns a Ymbraboard and paints it through a buffered DC; each resize marks the board
 * dirty and repaints it without erasing the background.
 */
#include "canvasplaceholder.h"

#include <wx/dcbuffer.h>

YmbraboardView::YmbraboardView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style, wxS("panel"));
    Bind(wxEVT_PAINT, &YmbraboardView::OnPaint, this);
    Bind(wxEVT_SIZE, &YmbraboardView::OnSize, this);
}

void YmbraboardView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    m_board.RenderToDC(dc);
}

void YmbraboardView::OnSize(wxSizeEvent& event) {
    m_board.SetDirty(true);
    Refresh(false);
    event.Skip();
}
