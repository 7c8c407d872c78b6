#pragma once

#include <limits>

namespace quilmora {

// Every coordinate, parameter and intermediate result of the system is an
// extended real: the x87 80-bit format with its 64-bit mantissa.
using Real = long double;

static_assert(std::numeric_limits<Real>::digits >= 64,
              "Quilmora needs an extended real with at least a 64-bit mantissa");

}  // namespace quilmora
