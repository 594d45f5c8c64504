#pragma once
// Printing of Cairo paths for the checks, one element a line: "M x y", "L x y", "C x1 y1 x2 y2 x3 y3",
// "Z", numbers with six decimals whatever the process locale.
#include <cairo.h>

namespace qvtool {

void PrintPath(const cairo_path_t* path);

}  // namespace qvtool
