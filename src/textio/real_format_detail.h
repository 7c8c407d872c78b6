#pragma once

// The two paths behind the real formatter and the real reader, apart, so that
// the tests can hold every fast path against the general one. Callers outside
// the tests use textio/real_format.h.

#include <cstddef>
#include <string_view>

#include "geometry/real.h"

namespace quilmora::detail {

// RealToChars through the general path only: the 18 digits from the C
// library's correctly rounded conversion, then the cut and the layout.
std::size_t RealToCharsGeneral(char* out, Real value, int digitSpec);

// The fixed form with `decimals` (0 to 18) by exact 128-bit integer
// arithmetic. Returns the length of the text written into `out` (at least
// kRealTextCapacity bytes), or 0 when the value lies outside the range where
// the result is proven to equal the general path's; then nothing is written.
std::size_t RealToCharsFixedFast(char* out, Real value, int decimals);

// ParseRealWord through the general path only: the grammar, then strtold on
// a normalised copy of the digits.
bool ParseRealWordGeneral(std::string_view word, Real& value);

}  // namespace quilmora::detail
