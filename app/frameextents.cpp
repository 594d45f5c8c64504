/*
 * Asks an X11 window manager, before a top-level window is first shown, how wide the frame it will
 * add is. It sends the EWMH _NET_REQUEST_FRAME_EXTENTS client message to the root window, then
 * polls the window's _NET_FRAME_EXTENTS property until the property appears or a deadline passes.
 * Builds without X11 windowing only return false.
 */
#include "app/frameextents.h"

#include <wx/toplevel.h>

#include <chrono>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

bool RequestFrameExtents(wxTopLevelWindow* window, wxSize& decoration) {
#ifdef GDK_WINDOWING_X11
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget) return false;
    // Realizing creates the X window without showing it; without that step there is no XID to send
    // the request for or to read the property from.
    gtk_widget_realize(widget);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow)) return false;
    GdkScreen* screen = gdk_window_get_screen(gdkWindow);
    // A window manager that does not list this hint as supported would never set the property, so
    // there is no point in waiting.
    if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
        return false;
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const Window xid = GDK_WINDOW_XID(gdkWindow);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);

    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = xid;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // Sent to the root window with the substructure masks, which is how EWMH client messages reach
    // the window manager; the request carries no data.
    XSendEvent(display, GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &request);
    XFlush(display);

    // The manager answers at once; the property is read until it is there (a few round trips), so
    // that no event is taken from the toolkit's queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    // Each pass reads the four values; an incomplete read frees any data and sleeps 2 ms, so
    // roughly fifty reads fit before the 100 ms deadline.
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(display, xid, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                              &after, &data);
        const bool complete = status == Success && type == XA_CARDINAL && format == 32 && count == 4 && data;
        if (complete) {
            // Format 32 comes as longs: left, right, top, bottom.
            const long* values = reinterpret_cast<const long*>(data);
            // Example: extents left 2, right 2, top 30, bottom 2 give a decoration of 4 by 32.
            decoration = wxSize(int(values[0] + values[1]), int(values[2] + values[3]));
        }
        if (data) XFree(data);
        if (complete) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        g_usleep(2000);
    }
#else
    (void)window;
    (void)decoration;
    return false;
#endif
}
