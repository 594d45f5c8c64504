#pragma once
// The title bar and borders that the X window manager puts around a top-level window, known before
// the window first appears.
#include <wx/gdicmn.h>

class wxTopLevelWindow;

// Realizes the window (not yet shown), asks the window manager for the extents of the frame it will
// give it (_NET_REQUEST_FRAME_EXTENTS) and waits for them (_NET_FRAME_EXTENTS) at most a tenth of a
// second. Sets decoration to their sums (left plus right, top plus bottom). False when there is no
// window manager that answers such requests, or it did not answer in time.
bool RequestFrameExtents(wxTopLevelWindow* window, wxSize& decoration);
