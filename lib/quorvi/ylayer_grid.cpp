#include "quorvi/ylayer.h"
#include "quorvi/ytranslate.h"

// A layer shows the container's entries under its own category.
void YmbraLayer::AddProperties(wxPropertyGrid* grid) { AddContainerProperties(grid, YTr(u"Layer")); }
