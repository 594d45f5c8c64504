// The representative gauge dashboard of gauge_bench.cpp, for other benchmarks that draw it.
#pragma once

#include <memory>

class Ymbraboard;

namespace qvbench {

// Bottom layer: panel, hatch band, picture, gradient ring, dashed line, six tick scales, four
// read-outs; top layer: the two needles (children 0 and 1 of the second layer).
std::unique_ptr<Ymbraboard> MakeGaugeDashboard();

}  // namespace qvbench
