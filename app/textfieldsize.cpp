#include "app/textfieldsize.h"

#include <algorithm>

#include <wx/font.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

wxString WidestDigitsText(const wxWindow* window, const wxString& shape) {
    wxChar widest = wxS('0');
    int widestWidth = -1;
    for (wxChar digit = wxS('0'); digit <= wxS('9'); ++digit) {
        const int width = window->GetTextExtent(wxString(digit)).x;
        if (width > widestWidth) {
            widestWidth = width;
            widest = digit;
        }
    }
    wxString text = shape;
    text.Replace(wxS("0"), wxString(widest));
    return text;
}

// A GTK entry draws its text inside its padding and border, and it has a height of its own; before
// the field is on the display the toolkit's estimate from a text size can be too small in both
// directions, while the entry's style is already known. The larger of the two is taken.
wxSize TextFieldSizeFor(wxTextCtrl* field, const wxString& text) {
    const int textWidth = field->GetTextExtent(text).x;
    int width = textWidth + 4;
    int height = -1;
    if (GtkWidget* widget = field->GetHandle()) {
        GtkStyleContext* style = gtk_widget_get_style_context(widget);
        const GtkStateFlags state = gtk_style_context_get_state(style);
        GtkBorder padding, border;
        gtk_style_context_get_padding(style, state, &padding);
        gtk_style_context_get_border(style, state, &border);
        width += padding.left + padding.right + border.left + border.right;
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_height(widget, &minimum, &natural);
        height = natural;
    }
    const wxSize estimate = field->GetSizeFromTextSize(textWidth);
    return wxSize(std::max(width, estimate.x), std::max(height, estimate.y));
}

void SizeTextFieldFor(wxTextCtrl* field, const wxString& widestShape) {
    field->SetInitialSize(TextFieldSizeFor(field, WidestDigitsText(field, widestShape)));
}

int TitleBarWidth(const wxTopLevelWindow* window) {
    // The window manager writes the title in a bold face beside its buttons (icon, close and the
    // like, each about as wide as the title bar is high).
    const wxFont bold = window->GetFont().Bold();
    int titleWidth = 0, titleHeight = 0;
    window->GetTextExtent(window->GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr, &bold);
    const int titleBar = titleHeight + 8;
    return titleWidth + window->GetCharWidth() * 2 + 4 * titleBar;
}
