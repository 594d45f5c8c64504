/*
 * Checks that the X display named by DISPLAY accepts a connection, retrying with growing pauses;
 * on failure it puts a reason in why, and for a local display adds whether its socket exists.
 */
#include "display_wait.h"

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace qvdisplay {

bool WaitForDisplay(std::string& why) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        why = "DISPLAY is not set";
        return false;
    }
    const int kTries = 5;
    for (int attempt = 1;; ++attempt) {
        if (::Display* display = XOpenDisplay(name)) {
            XCloseDisplay(display);
            return true;
        }
        if (attempt == kTries) break;
        // The pauses after the first four failures are 1, 2, 3 and 4 s, 10 s in all; the fifth
        // failure breaks out without sleeping.
        std::this_thread::sleep_for(std::chrono::seconds(attempt));
    }
    why = std::string("the X display ") + name + " did not accept a connection in " + std::to_string(kTries) +
          " tries over 10 s";
    // A local display ":N" listens on a socket of that number: say whether it is there at all.
    const std::string display(name);
    if (display.size() > 1 && display[0] == ':') {
        // For ":1.0" this takes the digits between ':' and '.', giving /tmp/.X11-unix/X1; with no
        // '.', find returns npos and the whole rest is taken.
        const std::string socket = "/tmp/.X11-unix/X" + display.substr(1, display.find('.') - 1);
        struct stat info;
        why += stat(socket.c_str(), &info) == 0 ? " (its socket " + socket + " exists)"
                                                 : " (no X server: " + socket + " does not exist)";
    }
    return false;
}

}  // namespace qvdisplay
