#pragma once
// Running the toolkit's events from a window test (there is no main loop: the tests run between
// wxEntryStart and wxEntryCleanup) until a condition holds.
#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <thread>

namespace gui_test {

// Runs queued, native and idle events until the condition holds or the time is up; the condition's
// last answer.
inline bool PumpUntil(const std::function<bool()>& condition, int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace gui_test
