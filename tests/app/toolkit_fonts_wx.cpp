// The GUI test binary of the windows runs the toolkit, whose text drawing keeps Cairo font
// objects alive until the process ends; Cairo's static caches must then not be emptied at exit
// (pgraphics/pgpath.h).
#include "pgraphics/pgpath.h"

namespace {
const bool g_toolkitHoldsCairo = (PGCairoStaticReset::Hold(), true);
}  // namespace
