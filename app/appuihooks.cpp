#include "appuihooks.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

#include "platform/pstring_wx.h"

namespace {

wxWindow* g_promptParent = nullptr;

// The window a scope named, while it is shown.
wxWindow* ScopeParent() {
    return g_promptParent && g_promptParent->IsShown() ? g_promptParent : nullptr;
}

// Message boxes sit on the window a scope named, else on the application's main window while it is
// shown.
wxWindow* MessageParent() {
    if (wxWindow* parent = ScopeParent()) return parent;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top->IsShown() ? top : nullptr;
}

// The width a message box needs for its caption: the caption in bold (as window frames commonly draw
// titles), the frame's icon and buttons beside it, at most nine tenths of the screen's work area.
int CaptionWidth(GtkWidget* box, const char* caption) {
    // A caption of a few hundred characters is wider than any screen already: the rest is not measured.
    const glong kMeasured = 400;
    const gchar* end = g_utf8_strlen(caption, -1) > kMeasured ? g_utf8_offset_to_pointer(caption, kMeasured)
                                                               : caption + strlen(caption);
    PangoLayout* layout = gtk_widget_create_pango_layout(box, nullptr);
    pango_layout_set_text(layout, caption, int(end - caption));
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    g_object_unref(layout);
    int width = textWidth + 6 * std::max(textHeight, 10);
    GdkDisplay* display = gtk_widget_get_display(box);
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (monitor) {
        GdkRectangle area;
        gdk_monitor_get_workarea(monitor, &area);
        if (area.width > 0) width = std::min(width, area.width * 9 / 10);
    }
    return width;
}

// Runs whenever a widget is about to be shown; message boxes get their width before they are mapped.
gboolean WidenShownMessageBox(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!object || !GTK_IS_MESSAGE_DIALOG(object)) return TRUE;
    GtkWidget* box = GTK_WIDGET(object);
    const char* caption = gtk_window_get_title(GTK_WINDOW(box));
    if (!caption || !*caption) return TRUE;
    int width = -1, height = -1;
    gtk_widget_get_size_request(box, &width, &height);
    const int wanted = CaptionWidth(box, caption);
    if (width < wanted) gtk_widget_set_size_request(box, wanted, height);
    return TRUE;  // stays installed
}

}  // namespace

YmbraPromptParent::YmbraPromptParent(wxWindow* window) : m_previous(g_promptParent) { g_promptParent = window; }

YmbraPromptParent::~YmbraPromptParent() { g_promptParent = m_previous; }

void WidenMessageBoxesToTheirCaption() {
    static const bool installed = [] {
        gpointer widgetClass = g_type_class_ref(GTK_TYPE_WIDGET);
        const guint show = g_signal_lookup("show", GTK_TYPE_WIDGET);
        if (show) g_signal_add_emission_hook(show, 0, WidenShownMessageBox, nullptr, nullptr);
        g_type_class_unref(widgetClass);
        return show != 0;
    }();
    (void)installed;
}

bool YmbraUiHooks::AskPassword(const PString& caption, const PString& message, PString& answer) {
    answer.Clear();
    wxPasswordEntryDialog dialog(ScopeParent(), ToWxString(message), ToWxString(caption), wxEmptyString,
                                 wxTextEntryDialogStyle | wxCENTRE);
    dialog.Centre();
    if (dialog.ShowModal() != wxID_OK) return false;
    answer = ToPString(dialog.GetValue());
    return true;
}

void YmbraUiHooks::ShowMessage(const PString& caption, const PString& text, PMessageIcon icon) {
    long style = wxOK;
    switch (icon) {
        case PMESSAGE_ERROR: style |= wxICON_ERROR; break;
        case PMESSAGE_WARNING: style |= wxICON_WARNING; break;
        default: style |= wxICON_INFORMATION; break;
    }
    wxMessageDialog dialog(MessageParent(), ToWxString(text), ToWxString(caption), style);
    dialog.ShowModal();
}

void YmbraUiHooks::BeginBusyCursor() { wxBeginBusyCursor(); }

void YmbraUiHooks::EndBusyCursor() {
    if (wxIsBusy()) wxEndBusyCursor();
}
