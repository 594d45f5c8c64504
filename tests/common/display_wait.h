#pragma once
// Waiting for the X display before the toolkit starts, for the GUI tests, qvtool and the benchmarks.
// On a loaded machine a display that is up may be slow to accept a connection; the toolkit gives up
// at the first refusal, and a test would fail though nothing is wrong. The display is therefore asked
// first, a few times with growing pauses, and the toolkit is started once it answers.
#include <string>

namespace qvdisplay {

// Connects to the X display named by DISPLAY: five tries with pauses of 1, 2, 3 and 4 seconds between
// them. False with the reason in why when DISPLAY is not set or the display never answered.
bool WaitForDisplay(std::string& why);

}  // namespace qvdisplay
