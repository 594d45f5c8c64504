#pragma once
// How a GTK text field lays its text out, as the toolkit itself measures it: the width of the text as
// drawn and of the area it is drawn in (the field without its padding and border). A field shows its
// text in full when the text is no wider (and no taller) than that area.
#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace entry_fit {

// Zero widths until the field has been given its place on the display.
struct EntryFit {
    int text = 0;
    int area = 0;
    int textHeight = 0;
    int areaHeight = 0;
};

inline EntryFit MeasureEntry(wxTextCtrl* field) {
    EntryFit fit;
    GtkWidget* widget = field->GetHandle();
    if (!widget || !GTK_IS_ENTRY(widget) || !gtk_widget_get_mapped(widget)) return fit;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(widget)), nullptr, &logical);
    GdkRectangle area;
    gtk_entry_get_text_area(GTK_ENTRY(widget), &area);
    fit.text = logical.width;
    fit.area = area.width;
    fit.textHeight = logical.height;
    fit.areaHeight = area.height;
    return fit;
}

// The texts of a number shape with each '0' replaced by one digit, for every digit: in a font with
// proportional digits any of them may be the widest.
inline std::vector<std::string> EveryDigit(const std::string& shape) {
    std::vector<std::string> texts;
    for (char digit = '0'; digit <= '9'; ++digit) {
        std::string text = shape;
        for (char& c : text)
            if (c == '0') c = digit;
        texts.push_back(text);
    }
    return texts;
}

}  // namespace entry_fit
