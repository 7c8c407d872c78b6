// The general path of the readers of reals and integers: the whole grammar,
// which also gives the error position, then the conversion. A mantissa of at
// most 19 significant digits whose power of ten is exact in an extended real
// takes Clinger's conversion (real_parse_fast.cpp); any other valid word is
// converted by strtold from a normalised copy (sign, digits, exponent: no
// point, so the locale plays no part), which glibc rounds correctly.
// ParseRealWord and ParseRealWordPadded (real_parse_fast.cpp) try the plain
// decimals of at most 16 characters first and hand every other word here.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "textio/real_format.h"
#include "textio/real_format_detail.h"

namespace quilmora {
namespace {

constexpr long long kExponentLimit = 4998;
// A value of 10^4932 or more is out of the system's range.
constexpr long long kOverflowExponent = 4932;
// The leading digits the scan keeps as an integer.
constexpr int kLeadingDigits = 19;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct ScannedReal {
  int errorPosition = 0;  // counted from 1 within the word; 0 when valid
  bool negative = false;
  std::uint64_t leadingDigits = 0;    // the first 19 significant digits as an integer
  long long significantDigits = 0;    // from the first non-zero digit to the last digit
  long long power = 0;                // value = (significant digits) * 10^power
  std::size_t firstSignificant = 0;   // index of the first non-zero digit
  std::size_t mantissaEnd = 0;        // index just past the last mantissa digit or point
};

ScannedReal Invalid(std::size_t index) {
  ScannedReal scanned;
  scanned.errorPosition = static_cast<int>(index) + 1;
  return scanned;
}

ScannedReal ScanReal(std::string_view word) {
  ScannedReal scanned;
  const std::size_t size = word.size();
  std::size_t i = 0;
  if (i < size && (word[i] == '+' || word[i] == '-')) scanned.negative = word[i++] == '-';

  bool anyDigitOrPoint = false;
  long long fractionDigits = 0;
  bool inFraction = false;
  for (; i < size; ++i) {
    const char c = word[i];
    if (IsDigit(c)) {
      const unsigned digit = static_cast<unsigned>(c - '0');
      if (scanned.significantDigits == 0) {
        if (digit != 0) {
          scanned.firstSignificant = i;
          scanned.leadingDigits = digit;
          scanned.significantDigits = 1;
        }
      } else {
        if (scanned.significantDigits < kLeadingDigits) scanned.leadingDigits = scanned.leadingDigits * 10 + digit;
        ++scanned.significantDigits;
      }
      if (inFraction) ++fractionDigits;
    } else if (c == '.' && !inFraction) {
      inFraction = true;
    } else {
      break;
    }
    anyDigitOrPoint = true;
  }
  if (!anyDigitOrPoint) return Invalid(i);
  scanned.mantissaEnd = i;

  long long exponent = 0;
  if (i < size && (word[i] == 'E' || word[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < size && (word[i] == '+' || word[i] == '-')) negativeExponent = word[i++] == '-';
    if (i >= size || !IsDigit(word[i])) return Invalid(i);
    for (; i < size && IsDigit(word[i]); ++i) {
      exponent = exponent * 10 + (word[i] - '0');
      if (exponent > kExponentLimit) return Invalid(i);
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != size) return Invalid(i);

  // The digits dropped from the fraction's end do not count; the power puts
  // the point back.
  scanned.power = exponent - fractionDigits;
  if (scanned.significantDigits > 0 && scanned.power + scanned.significantDigits - 1 >= kOverflowExponent) {
    return Invalid(0);
  }
  return scanned;
}

bool ConvertGeneral(std::string_view word, const ScannedReal& scanned, Real& value) {
  std::string normalised;
  normalised.reserve(static_cast<std::size_t>(scanned.significantDigits) + 16);
  if (scanned.negative) normalised += '-';
  for (std::size_t i = scanned.firstSignificant; i < scanned.mantissaEnd; ++i) {
    if (word[i] != '.') normalised += word[i];
  }
  normalised += 'e';
  normalised += std::to_string(scanned.power);
  errno = 0;
  const Real converted = std::strtold(normalised.c_str(), nullptr);
  // Below 10^4932 nothing overflows; an underflow to zero or below the normal
  // range is a valid result.
  if (std::isinf(converted)) return false;
  value = converted;
  return true;
}

// Whole-word conversion; `general` bypasses the fast path.
ScannedReal ParseWord(std::string_view word, Real& value, bool general) {
  value = 0;
  ScannedReal scanned = ScanReal(word);
  if (scanned.errorPosition != 0) return scanned;
  if (scanned.significantDigits == 0) {
    value = scanned.negative ? -Real{0} : Real{0};
    return scanned;
  }
  if (!general && detail::ConvertExactly(scanned.leadingDigits, scanned.significantDigits, scanned.power,
                                          scanned.negative, value)) {
    return scanned;
  }
  if (!ConvertGeneral(word, scanned, value)) {
    value = 0;
    return Invalid(0);
  }
  return scanned;
}

}  // namespace

namespace detail {

bool ParseRealWordGeneral(std::string_view word, Real& value) {
  return ParseWord(word, value, true).errorPosition == 0;
}

bool ParseRealWordScanned(std::string_view word, Real& value) {
  return ParseWord(word, value, false).errorPosition == 0;
}

}  // namespace detail

ParsedReal ParseReal(std::string_view text) {
  std::size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  ParsedReal result;
  const std::string_view word = text.substr(blanks);
  // A valid word takes the quick paths; only an invalid one is scanned again
  // for the place of its error.
  if (ParseRealWord(word, result.value)) return result;
  const ScannedReal scanned = ParseWord(word, result.value, false);
  if (scanned.errorPosition != 0) result.errorPosition = scanned.errorPosition + static_cast<int>(blanks);
  return result;
}

bool ParseIntegerWord(std::string_view word, std::int32_t& value) {
  value = 0;
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i >= word.size()) return false;
  constexpr std::int64_t kMagnitudeLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < word.size(); ++i) {
    if (!IsDigit(word[i])) return false;
    magnitude = magnitude * 10 + (word[i] - '0');
    if (magnitude > kMagnitudeLimit) return false;
  }
  if (!negative && magnitude == kMagnitudeLimit) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace quilmora
