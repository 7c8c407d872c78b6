#pragma once

// The two kinds of path behind the real formatter and the real reader, apart,
// so that the tests can hold every fast route against the general path.
// Callers outside the tests use textio/real_format.h.
//
//   general (real_format.cpp, real_parse.cpp): every value and every word;
//   fast (real_format_fast.cpp, real_parse_fast.cpp): the fixed form with
//   3 or 6 decimals in at most 16 characters; plain decimals of at most 16
//   characters, 16 bytes at a time; Clinger's conversion of the other
//   mantissas of at most 19 digits.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "geometry/real.h"

namespace quilmora::detail {

// ---- the formatter ----

// RealToChars through the general path only: the 18 digits from the C
// library's correctly rounded conversion, then the cut and the layout.
std::size_t RealToCharsGeneral(char* out, Real value, int formDigits);

// RealToCharsGeneral's text with blanks in front up to `width` (a longer
// text kept whole), into `out` of kRealFieldCapacity bytes: RealToFieldChars
// through the general path only.
std::size_t RealToFieldCharsGeneral(char* out, Real value, int width, int formDigits);

// The fast fixed form, for the files' decimals (3 and 6): the text with
// blanks in front up to `width` (0 for the bare text), by exact integer
// arithmetic, stored as one block of 16 bytes. Returns the field's length,
// or 0 for other decimals, a field longer than 16 characters, or a value
// where the result is not proven to equal the general path's; then what it
// wrote into `out` (at least 16 bytes) is scratch.
std::size_t RealToFieldCharsFast(char* out, const Real& value, int width, int decimals);

// ---- the reader ----

// ParseRealWord through the general path only: the grammar, then strtold on
// a normalised copy of the digits.
bool ParseRealWordGeneral(std::string_view word, Real& value);

// ParseRealWord for every word, through the grammar's scan: what the quick
// path of plain decimals leaves. Sets `value` to 0 on failure.
bool ParseRealWordScanned(std::string_view word, Real& value);

// Clinger's conversion: `digits` (the `digitCount` significant digits of a
// mantissa) times 10^power into `value`, when the digits are below 2^63 and
// 10^|power| is exact in an extended real, so that one correctly rounded
// product or quotient of two exact operands is the nearest value. False,
// with `value` unchanged, otherwise.
bool ConvertExactly(std::uint64_t digits, long long digitCount, long long power, bool negative, Real& value);

}  // namespace quilmora::detail
