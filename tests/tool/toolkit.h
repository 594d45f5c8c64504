#pragma once
// The GUI toolkit for the lifetime of one qvtool subcommand, started as the application starts it
// (assertions off, numbers in the "C" locale, all image handlers). Started() is false without a display.

namespace qvtool {

class Toolkit {
public:
    enum class Display {
        X11,      // needs DISPLAY and keeps the toolkit on X11
        Any,      // DISPLAY or WAYLAND_DISPLAY, whichever backend the toolkit picks
    };
    explicit Toolkit(Display display);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    bool Started() const { return m_started; }

private:
    bool m_started = false;
};

}  // namespace qvtool
