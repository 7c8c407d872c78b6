#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/real.h"

namespace quilmora {

// The longest text RealToChars can produce (a fixed form just below 10^36
// with 18 decimals and a sign is 56 characters), rounded up.
inline constexpr std::size_t kRealTextCapacity = 64;

// The system's one real formatter. `formDigits` holds the form and its
// digits in one number: 0 or more, the fixed form with that many decimals;
// negative, the exponent form with -formDigits significant digits. Writes
// the text without padding into `out` (at least kRealTextCapacity bytes,
// not terminated) and returns its length.
// A value that is not finite gives "INF", "-INF" or "NAN"; callers never write
// such a value to a file.
std::size_t RealToChars(char* out, Real value, int formDigits);
std::string RealToText(Real value, int formDigits);

// The formDigits that WriteReal uses for a width and a number of decimals:
// the decimals when they are 0 or more, otherwise the exponent form with
// width - 8 significant digits, at least 2 and at most 18.
int FormDigitsFor(int width, int decimals);

// The capacity RealToFieldChars needs.
inline constexpr std::size_t kRealFieldCapacity = 96;

// WriteReal's field: RealToChars's text with FormDigitsFor(width, decimals), blanks in front up to `width`
// (a longer text kept whole), written into `out` (at least kRealFieldCapacity bytes; bytes past the
// returned length are scratch and may be overwritten). Returns the field's length.
// A width beyond kRealFieldCapacity pads only up to it: the caller puts the other blanks in front.
std::size_t RealToFieldChars(char* out, Real value, int width, int decimals);

// RealToFieldChars(out, value, 14, 6), the DXF coordinate's field, for the
// hot loop: the value is read where it lies, the form needs no dispatch.
// The same contract: `out` holds at least kRealFieldCapacity bytes, those
// past the returned length are scratch; always 14 characters or more (a
// longer text kept whole).
std::size_t RealToFieldChars14x6(char* out, const Real& value);

// WriteReal's text: RealToText with FormDigitsFor, blanks in front up to
// `width`; a longer text is kept whole.
std::string RealToFieldText(Real value, int width, int decimals);

// The dialogs' conversion: RealToText with FormDigitsFor, cut to `capacity`
// characters, blanks in front up to `width` but never beyond `capacity`.
std::string FormatRealInto(Real value, int width, int decimals, std::size_t capacity);

struct ParsedReal {
  Real value = 0;
  // 0 when the whole text is one valid real; otherwise the position, counted
  // from 1 and including skipped leading blanks, where reading stopped: the
  // offending character, one past the end when the text ended too early,
  // the exponent digit that took it beyond 4998, or the number's first
  // character when its value is 10^4932 or more.
  int errorPosition = 0;
};

// The dialogs' reader: leading blanks (0x20) are skipped, the rest must be
// exactly one real of the system's grammar.
ParsedReal ParseReal(std::string_view text);

// The grammar alone, on a whole word (no blanks skipped). True and the
// nearest extended real when the word is a valid real; false otherwise, with
// `value` set to 0. Values from 10^4932 up are out of range (1E4932 is
// invalid, 1E4931 valid); smaller ones than the extended range holds become
// subnormal or zero without error.
bool ParseRealWord(std::string_view word, Real& value);

// ParseRealWord for a word with at least 16 readable bytes from its start (bytes past the word are ignored).
bool ParseRealWordPadded(std::string_view word, Real& value);
// The same returning the value (0 when `valid` is false), which then passes
// through no memory on its way to the caller.
Real ParseRealWordPadded(std::string_view word, bool& valid);

// The integer grammar on a whole word: optional sign, one or more digits,
// within the signed 32-bit range.
bool ParseIntegerWord(std::string_view word, std::int32_t& value);

}  // namespace quilmora
