// The real formatter. The text of a value is made in four steps:
//   Step 1: the sign and the clamp of the digit spec.
//   Step 2: the 18 most significant digits, rounded to nearest with ties to
//           even, and the decimal exponent of the first of them.
//   Step 3: the cut to the digits the form keeps, halves away from zero, on
//           that 18-digit string (so a value is rounded twice, visibly).
//   Step 4: the layout of the fixed or the exponent form.
// The fixed forms of the files also have a fast path (RealToCharsFixedFast)
// that reaches the same text by exact integer arithmetic.

#include "textio/real_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "textio/real_format_detail.h"

namespace quilmora {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kMaxDigitSpec = 18;
// From this decimal exponent on, the fixed form gives way to the exponent form.
constexpr int kFixedFormExponentLimit = 36;

struct DecimalDigits {
  char digit[kSignificantDigits] = {};
  int count = 0;     // 0 for a zero value and for a fixed form cut to nothing
  int exponent = 0;  // decimal exponent of digit[0]
};

std::size_t WriteNonFinite(char* out, Real value) {
  const char* text = std::isnan(value) ? "NAN" : (std::signbit(value) ? "-INF" : "INF");
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return length;
}

// Step 2 for a finite magnitude above zero. The C library's %Le conversion is
// correctly rounded (ties to even on the exact binary value); only its digits
// and its exponent are read, since its decimal point is the locale's.
void TakeSignificantDigits(Real magnitude, DecimalDigits& digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*Le", kSignificantDigits - 1, magnitude);
  const char* p = text;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && digits.count < kSignificantDigits) digits.digit[digits.count++] = *p;
  }
  bool negativeExponent = false;
  int exponent = 0;
  if (*p == 'e') {
    ++p;
    if (*p == '-' || *p == '+') negativeExponent = *p++ == '-';
    for (; *p >= '0' && *p <= '9'; ++p) exponent = exponent * 10 + (*p - '0');
  }
  digits.exponent = negativeExponent ? -exponent : exponent;
}

// Step 3: keep the first `keep` digits; a first dropped digit of 5 or more
// adds one to the last kept digit, carrying through nines, which are dropped.
void CutDigits(DecimalDigits& digits, int keep) {
  if (digits.count == 0 || keep >= digits.count) return;
  if (keep < 0) {
    digits.count = 0;
    return;
  }
  const bool roundUp = digits.digit[keep] >= '5';
  digits.count = keep;
  if (!roundUp) return;
  while (digits.count > 0 && digits.digit[digits.count - 1] == '9') --digits.count;
  if (digits.count == 0) {
    digits.digit[0] = '1';
    digits.count = 1;
    ++digits.exponent;
  } else {
    ++digits.digit[digits.count - 1];
  }
}

// Digits beyond the end of the string are written as zeros.
char DigitAt(const DecimalDigits& digits, int index) { return index < digits.count ? digits.digit[index] : '0'; }

// Step 4, fixed form.
std::size_t WriteFixedForm(char* out, bool negative, const DecimalDigits& digits, int decimals) {
  char* p = out;
  if (negative) *p++ = '-';
  int next = 0;
  if (digits.exponent >= 0) {
    for (int i = 0; i <= digits.exponent; ++i) *p++ = DigitAt(digits, next++);
  } else {
    *p++ = '0';
  }
  if (decimals > 0) {
    *p++ = '.';
    int written = 0;
    if (digits.exponent < 0) {
      const int zeros = std::min(-digits.exponent - 1, decimals);
      for (; written < zeros; ++written) *p++ = '0';
    }
    for (; written < decimals; ++written) *p++ = DigitAt(digits, next++);
  }
  return static_cast<std::size_t>(p - out);
}

// Step 4, exponent form: a sign position, the digits, E, the exponent's sign
// and four exponent digits.
std::size_t WriteExponentForm(char* out, bool negative, const DecimalDigits& digits, int asked) {
  char* p = out;
  *p++ = negative ? '-' : ' ';
  *p++ = DigitAt(digits, 0);
  if (asked > 1) {
    *p++ = '.';
    for (int i = 1; i < asked; ++i) *p++ = DigitAt(digits, i);
  }
  *p++ = 'E';
  *p++ = digits.exponent >= 0 ? '+' : '-';
  int magnitude = digits.exponent >= 0 ? digits.exponent : -digits.exponent;
  for (int divisor = 1000; divisor > 0; divisor /= 10) {
    *p++ = static_cast<char>('0' + magnitude / divisor % 10);
  }
  return static_cast<std::size_t>(p - out);
}

int ClampDigitSpec(int digitSpec) { return std::clamp(digitSpec, -kMaxDigitSpec, kMaxDigitSpec); }

// ---------------------------------------------------------------------------
// The fast fixed form.
//
// For |v| = m * 2^-s (m the 64-bit mantissa) and d decimals, x = |v| * 10^d
// is m * 10^d / 2^s exactly, and m * 10^d < 2^64 * 10^18 < 2^124 fits in 128
// bits. With n = floor(x) below 10^17, x has k <= 17 digits before the
// point, so the general path cuts its 18-digit string (unit u = 10^(k-18) on
// the scale of x) at the point and writes N / 10^d, where N rounds
// R = round18(x) half away from zero. Since n, n + 0.5 and n + 1 all lie on
// the 18-digit grid, rounding R gives the same N as rounding x itself, except
// when x lies in [n + 0.5 - u/2, n + 0.5): there R can reach n + 0.5 and
// round up while x rounds down. That window (widened to a power of two) is
// left to the general path. A carry of round18 into a new leading digit
// happens only next to a power of ten, where x rounds to the same N anyway.

__extension__ typedef unsigned __int128 Uint128;

constexpr bool kExtendedLayout = std::numeric_limits<Real>::digits == 64 &&
                                 std::numeric_limits<Real>::max_exponent == 16384 &&
                                 std::numeric_limits<Real>::is_iec559 && sizeof(Real) >= 10;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

constexpr std::uint64_t kFastFixedLimit = kPowersOfTen[17];

// kDangerShift[k]: the largest j with 2^j <= 10^(18-k), so that 2^-j bounds
// the unit of the 18th digit, 10^(k-18), from above.
constexpr std::array<int, 18> kDangerShift = [] {
  std::array<int, 18> shifts{};
  for (int k = 0; k < 18; ++k) shifts[k] = std::bit_width(kPowersOfTen[18 - k]) - 1;
  return shifts;
}();

// The number of decimal digits of n (1 for 0), without a loop: the bit
// length gives the count or one less.
int DigitCount(std::uint64_t n) {
  const int guess = (std::bit_width(n | 1) * 1233) >> 12;
  return guess + (n >= kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `value` as exactly `width` digits ending just before `end`.
void WriteDigitsBackward(char* end, std::uint64_t value, int width) {
  while (width >= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
    width -= 2;
  }
  if (width == 1) *--end = static_cast<char>('0' + value % 10);
}

// The eight digits of value (below 10^8), leading zeros included, as eight
// characters in a little-endian integer: split in halves, quarters and
// eighths at once, each lane dividing by multiplication.
std::uint64_t EightDigitCharacters(std::uint32_t value) {
  std::uint64_t x = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  std::uint64_t q = ((x * 10486) >> 20) & 0x0000007F0000007FULL;  // lanes / 100 (exact below 10^4)
  x = q | ((x - q * 100) << 16);
  q = ((x * 103) >> 10) & 0x000F000F000F000FULL;  // lanes / 10 (exact below 100)
  x = q | ((x - q * 10) << 8);
  return x + 0x3030303030303030ULL;
}

// The fixed form of scaled / 10^decimals. `out` has room for
// kRealTextCapacity bytes and what lies beyond the returned length does not
// count, so below 10^16 the text is put together in a 128-bit integer and
// stored at once when it fits in 16 bytes (as in the files' forms), else in
// pieces of 16 bytes: the integer part with the decimals behind it, then the
// point, then the decimals again after it. A single store also lets the
// caller's copy of the text be served from it without waiting.
std::size_t WriteScaled(char* out, bool negative, std::uint64_t scaled, int decimals) {
  const int integerDigits = std::max(1, DigitCount(scaled) - decimals);
  const int kept = integerDigits + decimals;
  if (scaled < kPowersOfTen[16] && decimals < 16) {
    const Uint128 characters =
        EightDigitCharacters(static_cast<std::uint32_t>(scaled / 100000000)) |
        static_cast<Uint128>(EightDigitCharacters(static_cast<std::uint32_t>(scaled % 100000000))) << 64;
    Uint128 text = characters >> (8 * (16 - kept));  // the integer part, then the decimals
    const int length = static_cast<int>(negative) + kept + (decimals > 0 ? 1 : 0);
    if (length <= 16) {
      if (decimals > 0) {
        const Uint128 integerPart = text & ((static_cast<Uint128>(1) << (8 * integerDigits)) - 1);
        text = integerPart | static_cast<Uint128>('.') << (8 * integerDigits) |
               (text >> (8 * integerDigits)) << (8 * (integerDigits + 1));
      }
      text = text << (negative ? 8 : 0) | (negative ? static_cast<Uint128>('-') : 0);
      std::memcpy(out, &text, 16);
      return static_cast<std::size_t>(length);
    }
    char* p = out;
    *p = '-';
    p += negative;
    std::memcpy(p, &text, 16);
    p += integerDigits;
    if (decimals > 0) {
      const Uint128 fraction = characters >> (8 * (16 - decimals));
      *p++ = '.';
      std::memcpy(p, &fraction, 16);
      p += decimals;
    }
    return static_cast<std::size_t>(p - out);
  }
  char* p = out;
  *p = '-';
  p += negative;
  const std::uint64_t unit = kPowersOfTen[static_cast<std::size_t>(decimals)];
  p += integerDigits;
  WriteDigitsBackward(p, scaled / unit, integerDigits);
  if (decimals > 0) {
    *p++ = '.';
    p += decimals;
    WriteDigitsBackward(p, scaled % unit, decimals);
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace

namespace detail {

std::size_t RealToCharsGeneral(char* out, Real value, int digitSpec) {
  if (!std::isfinite(value)) return WriteNonFinite(out, value);
  // Step 1.
  digitSpec = ClampDigitSpec(digitSpec);
  const bool negative = std::signbit(value);
  // Step 2.
  DecimalDigits digits;
  if (value != 0) TakeSignificantDigits(std::fabs(value), digits);
  if (digitSpec >= 0 && digits.exponent >= kFixedFormExponentLimit) digitSpec = -kSignificantDigits;
  // Step 3.
  CutDigits(digits, digitSpec < 0 ? -digitSpec : digitSpec + digits.exponent + 1);
  // Step 4.
  return digitSpec < 0 ? WriteExponentForm(out, negative, digits, -digitSpec)
                       : WriteFixedForm(out, negative, digits, digitSpec);
}

std::size_t RealToCharsFixedFast(char* out, Real value, int decimals) {
  if constexpr (!kExtendedLayout) {
    return 0;
  } else {
    if (decimals < 0 || decimals > kMaxDigitSpec) return 0;
    std::uint64_t mantissa = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&mantissa, &value, sizeof mantissa);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof signAndExponent);
    const bool negative = (signAndExponent & 0x8000) != 0;
    const int biased = signAndExponent & 0x7FFF;
    if (biased == 0x7FFF) return 0;  // not finite
    if (biased != 0 && (mantissa >> 63) == 0) return 0;  // not a normal encoding
    // |value| = mantissa * 2^-shift.
    const int shift = biased == 0 ? 16445 : 16446 - biased;
    if (shift <= 0) return 0;  // |value| >= 2^63
    std::uint64_t scaled = 0;
    if (shift < 128) {
      const Uint128 exact = static_cast<Uint128>(mantissa) * kPowersOfTen[decimals];
      const Uint128 whole = exact >> shift;
      if (whole >= kFastFixedLimit) return 0;
      const Uint128 fraction = exact & ((static_cast<Uint128>(1) << shift) - 1);
      const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
      const std::uint64_t n = static_cast<std::uint64_t>(whole);
      if (fraction < half) {
        const int k = n == 0 ? 0 : DigitCount(n);
        const int j = kDangerShift[static_cast<std::size_t>(k)];
        const Uint128 window = shift - 1 >= j ? static_cast<Uint128>(1) << (shift - 1 - j) : 0;
        if (fraction + window >= half) return 0;
        scaled = n;
      } else {
        scaled = n + 1;
      }
    }
    // Otherwise x < 2^124 / 2^128: the cut leaves nothing.
    return WriteScaled(out, negative, scaled, decimals);
  }
}

}  // namespace detail

std::size_t RealToChars(char* out, Real value, int digitSpec) {
  if (digitSpec >= 0) {
    const std::size_t length = detail::RealToCharsFixedFast(out, value, ClampDigitSpec(digitSpec));
    if (length != 0) return length;
  }
  return detail::RealToCharsGeneral(out, value, digitSpec);
}

std::string RealToText(Real value, int digitSpec) {
  char text[kRealTextCapacity];
  return std::string(text, RealToChars(text, value, digitSpec));
}

int DigitSpecFor(int width, int decimals) {
  if (decimals >= 0) return decimals;
  return -std::clamp(width - 8, 2, kMaxDigitSpec);
}

std::string RealToFieldText(Real value, int width, int decimals) {
  char text[kRealTextCapacity];
  const std::size_t length = RealToChars(text, value, DigitSpecFor(width, decimals));
  const std::size_t size = width > 0 ? std::max(static_cast<std::size_t>(width), length) : length;
  std::string field(size, ' ');
  std::memcpy(field.data() + (size - length), text, length);
  return field;
}

std::string FormatRealInto(Real value, int width, int decimals, std::size_t capacity) {
  char text[kRealTextCapacity];
  const std::size_t length = std::min(RealToChars(text, value, DigitSpecFor(width, decimals)), capacity);
  const std::size_t target = width > 0 ? std::min(static_cast<std::size_t>(width), capacity) : 0;
  std::string field(target > length ? target - length : 0, ' ');
  field.append(text, length);
  return field;
}

}  // namespace quilmora
