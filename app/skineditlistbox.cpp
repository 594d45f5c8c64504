/*
 * Owner-draws every entry of a wxVListBox. Each row is a fixed 200 pixels tall and holds a framed,
 * shadowed thumbnail, rendered afresh from its screen on each paint, with a centred caption below
 * it. Rows map to screens through GetScreenForItem, which reads the skin set of the frame given by
 * SetFrame. With no frame set, every lookup yields null, so all rows draw crossed out. Selecting a
 * row, by a click or by SelectItem, sends the list event that makes the frame rebuild its property
 * grids.
 */
#include "skineditlistbox.h"

#include <algorithm>

#include <cairo.h>
#include <wx/control.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "platform/dccairo_wx.h"
#include "platform/pstring_wx.h"
#include "skineditorframe.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

wxIMPLEMENT_DYNAMIC_CLASS(SkinEditListBox, wxVListBox);

wxBEGIN_EVENT_TABLE(SkinEditListBox, wxVListBox)
    EVT_LISTBOX(SkinEditorFrame::ID_SCREEN_LIST, SkinEditListBox::OnSelected)
wxEND_EVENT_TABLE()

namespace {
const int kThumb = 128;
// Room left free on either side of a caption.
const int kCaptionMargin = 4;
const wxColour kGrey(128, 128, 128);
}  // namespace

SkinEditListBox::SkinEditListBox() = default;

SkinEditListBox::SkinEditListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 const wxArrayString&, long style, const wxValidator&) {
    Create(parent, id, pos, size, style, wxS("wxVListBox"));
    // The grey matches the fill of unselected rows in OnDrawBackground, so they blend with the
    // empty area below the last entry.
    SetBackgroundColour(kGrey);
}

wxString SkinEditListBox::GetItemText(size_t index) const {
    if (index == 0) return _("Background Dashboard");
    if (index == 1) return _("Foreground Dashboard");
    SkinScreen* screen = GetScreenForItem(index);
    return screen ? ToWxString(screen->GetScreenId()) : _("Invalid Dashboard");
}

SkinScreen* SkinEditListBox::GetScreenForItem(size_t index) const {
    if (!m_frame) return nullptr;
    SkinSet& skinSet = m_frame->GetSkinSet();
    if (index == 0) return skinSet.GetBackground();
    if (index == 1) return skinSet.GetForeground();
    // Indexes 0 and 1 returned above, so index - 2 cannot wrap here. Entry 2 is screen 0, and an
    // index past the last screen yields null.
    if (index - 2 < skinSet.GetScreenCount()) return skinSet.GetScreen(uint32_t(index - 2));
    return nullptr;
}

SkinScreen* SkinEditListBox::GetSelectedScreen() const {
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND) return nullptr;
    return GetScreenForItem(size_t(selection));
}

bool SkinEditListBox::IsItemCrossed(size_t index) const {
    SkinScreen* screen = GetScreenForItem(index);
    return !screen || screen->IsDisabled();
}

void SkinEditListBox::SelectItem(int index) {
    SetSelection(index);
    // SetSelection alone sends no selection event, so one is sent here to reach OnSelected the way
    // a click would.
    SendSelectedEvent();
}

void SkinEditListBox::OnSelected(wxCommandEvent&) {
    if (m_frame) m_frame->RefreshPropertyGrids();
}

// Every row is 200 pixels tall, which leaves room for the thumbnail, its shadow and the caption.
wxCoord SkinEditListBox::OnMeasureItem(size_t) const { return 200; }

void SkinEditListBox::OnDrawSeparator(wxDC&, wxRect&, size_t) const {}

// Selected rows keep the toolkit's highlight; all others get the flat grey fill.
void SkinEditListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t index) const {
    if (IsSelected(index)) {
        wxVListBox::OnDrawBackground(dc, rect, index);
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kGrey, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(rect);
}

wxFont SkinEditListBox::CaptionFont() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(9);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

wxString SkinEditListBox::FitCaption(wxDC& dc, const wxString& text, int width) {
    // Both ends stay readable: a caption wider than the row loses its middle.
    return wxControl::Ellipsize(text, dc, wxELLIPSIZE_MIDDLE, std::max(width - 2 * kCaptionMargin, 0),
                                wxELLIPSIZE_FLAGS_NONE);
}

wxString SkinEditListBox::GetItemCaption(size_t index) const {
    // The const_cast is there because a client DC needs a non-const window; the DC is only used
    // for measuring.
    wxClientDC dc(const_cast<SkinEditListBox*>(this));
    dc.SetFont(CaptionFont());
    return FitCaption(dc, GetItemText(index), GetClientSize().x);
}

wxRect SkinEditListBox::ThumbnailRect(const wxRect& rect) {
    const int cx = rect.x + rect.width / 2;
    const int cy = rect.y + rect.height / 2;
    // The thumbnail is centred horizontally (64 is half of 128) and raised 15 pixels above the
    // row's centre to leave room for the caption. Example: for a row at y 0 with height 200, the
    // thumbnail spans y 21 to 149, the frame ends at 150 and the caption starts at 158.
    return wxRect(cx - 64, cy - 79, kThumb, kThumb);
}

cairo_surface_t* SkinEditListBox::RenderThumbnail(SkinScreen* screen) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kThumb, kThumb);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The backdrop: a light grey diagonal lattice.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 192 / 255.0, 192 / 255.0, 192 / 255.0);
    cairo_set_line_width(cr, 1.0);
    // Diagonals run every 8 pixels in both directions. Starting one thumbnail width to the left
    // lets the lines also reach the corners, and all of them are stroked at once.
    for (int d = -kThumb; d < 2 * kThumb; d += 8) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + kThumb, kThumb);
        cairo_move_to(cr, d, kThumb);
        cairo_line_to(cr, d + kThumb, 0);
    }
    cairo_stroke(cr);
    // Restoring here keeps the lattice's colour and line width from carrying into the screen's own
    // rendering.
    cairo_restore(cr);
    if (screen) screen->Render(cr, kThumb, kThumb);
    cairo_destroy(cr);
    // Flushed so that pending drawing reaches the pixels before they are copied onto the DC.
    cairo_surface_flush(surface);
    return surface;
}

void SkinEditListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const {
    const wxRect thumb = ThumbnailRect(rect);
    const int L = thumb.x, T = thumb.y;
    const wxRect frame(L - 1, T - 1, kThumb + 2, kThumb + 2);

    // Shadow, then the frame.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(frame.x + 4, frame.y + 4, frame.width, frame.height);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(frame);

    // Caption.
    dc.SetFont(CaptionFont());
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString caption = FitCaption(dc, GetItemText(index), rect.width);
    const int w = dc.GetTextExtent(caption).x;
    dc.DrawText(caption, rect.x + rect.width / 2 - w / 2, frame.y + frame.height + 8);

    SkinScreen* screen = GetScreenForItem(index);
    // With no screen, the cross is 1 pixel wide. A disabled screen gets a 2-pixel cross over its
    // thumbnail, and an enabled screen gets no cross.
    int crossWidth = 1;
    bool cross = true;
    if (screen) {
        cairo_surface_t* surface = RenderThumbnail(screen);
        PPaintSurfaceOnDC(dc, surface, L, T);
        cairo_surface_destroy(surface);
        cross = screen->IsDisabled();
        crossWidth = 2;
    }
    if (cross) {
        dc.SetPen(wxPen(wxColour(255, 0, 0), crossWidth, wxPENSTYLE_SOLID));
        dc.DrawLine(L, T, L + kThumb, T + kThumb);
        // The second diagonal runs from the bottom-left to the top-right corner, set one pixel
        // higher than the thumbnail's edges.
        dc.DrawLine(L, T + kThumb - 1, L + kThumb, T - 1);
    }
}
