#pragma once
// The skin set editor's thumbnail list: entry 0 the background screen, entry 1 the foreground screen,
// then one entry per screen of the skin set, each a 128 x 128 picture drawn live from the screen's
// dashboard with a caption below it. Missing screens are crossed out in red; so are disabled ones.
#include <wx/vlbox.h>

class SkinEditorFrame;
class SkinScreen;

class SkinEditListBox : public wxVListBox {
public:
    SkinEditListBox();
    // The string list and the validator are accepted and ignored.
    SkinEditListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                    const wxArrayString& strings, long style, const wxValidator& validator = wxDefaultValidator);

    void SetFrame(SkinEditorFrame* frame) { m_frame = frame; }
    SkinEditorFrame* GetFrame() const { return m_frame; }

    // "Background Dashboard", "Foreground Dashboard", the screen id, or "Invalid Dashboard".
    wxString GetItemText(size_t index) const;
    SkinScreen* GetScreenForItem(size_t index) const;
    SkinScreen* GetSelectedScreen() const;
    // The caption drawn below the entry's thumbnail: its text, with the middle left out ("...") when
    // it is wider than the list's rows.
    wxString GetItemCaption(size_t index) const;
    // The captions' font.
    static wxFont CaptionFont();
    // The entry is drawn crossed out: it has no screen, or its screen is disabled.
    bool IsItemCrossed(size_t index) const;
    // Selects an entry as a click does: the selection event follows (the grids are rebuilt).
    void SelectItem(int index);

    // The thumbnail area of an entry whose rectangle is rect (128 x 128 pixels).
    static wxRect ThumbnailRect(const wxRect& rect);
    // Renders the thumbnail of a screen into a new 128 x 128 image surface (the caller destroys it):
    // a light grey lattice on white, the screen's dashboard over it.
    static struct _cairo_surface* RenderThumbnail(SkinScreen* screen);

protected:
    wxCoord OnMeasureItem(size_t index) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t index) const override;
    void OnDrawSeparator(wxDC& dc, wxRect& rect, size_t index) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const override;

private:
    // The text as it fits a row of that width, drawn with the dc's font.
    static wxString FitCaption(wxDC& dc, const wxString& text, int width);
    void OnSelected(wxCommandEvent& event);

    SkinEditorFrame* m_frame = nullptr;

    wxDECLARE_DYNAMIC_CLASS(SkinEditListBox);
    wxDECLARE_EVENT_TABLE();
};
