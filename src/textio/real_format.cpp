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

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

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
// is m * 10^d / 2^s exactly. With n = floor(x) below 10^17, x has k <= 17
// digits before the point, so the general path cuts its 18-digit string
// (unit u = 10^(k-18) on the scale of x) at the point and writes N / 10^d,
// where N rounds R = round18(x) half away from zero. Since n, n + 0.5 and
// n + 1 all lie on the 18-digit grid, rounding R gives the same N as rounding
// x itself, except when x lies in [n + 0.5 - u/2, n + 0.5): there R can reach
// n + 0.5 and round up while x rounds down. That window (widened to cover
// every k of the same bit length) is left to the general path. A carry of
// round18 into a new leading digit happens only next to a power of ten, where
// x rounds to the same N anyway.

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
constexpr std::uint64_t kHalfFraction = std::uint64_t{1} << 63;

// The number of decimal digits of n (1 for 0), without a loop: the bit
// length gives the count or one less.
int DigitCount(std::uint64_t n) {
  const int guess = (std::bit_width(n | 1) * 1233) >> 12;
  return guess + (n >= kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// kRoundingWindow[b]: for n of b bits (k digits at most), the width of the
// window below the half, in units of 2^-64 of x, where the general path may
// round up while x rounds down: u/2 = 10^(k-18) / 2, rounded up, plus one for
// the bits of the fraction below 2^-64 that the scaling drops.
constexpr std::array<std::uint64_t, 65> kRoundingWindow = [] {
  std::array<std::uint64_t, 65> windows{};
  for (int b = 0; b <= 64; ++b) {
    int k = 0;  // the digits of 2^b - 1
    for (std::uint64_t top = b == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << b) - 1; top != 0; top /= 10) ++k;
    if (k > 17) {
      windows[static_cast<std::size_t>(b)] = kHalfFraction;  // beyond the fast range anyway
    } else {
      const std::uint64_t unit = kPowersOfTen[static_cast<std::size_t>(18 - k)];
      windows[static_cast<std::size_t>(b)] = (kHalfFraction + unit - 1) / unit + 1;
    }
  }
  return windows;
}();

struct ScaledValue {
  std::uint64_t units = 0;  // |value| * 10^decimals, rounded as the general path rounds it
  bool negative = false;
};

// Step 1 to 3 of the fast fixed form in one exact integer step: x is scaled
// to 64 integer and 64 fraction bits (m * 10^d shifted by 64 - s; bits below
// 2^-64 only ever dropped), then rounded at the half. False when the value
// lies outside the proven range: not finite or not a normal encoding, n of
// 10^17 or more, or x inside the rounding window. `unit` is 10^decimals.
[[gnu::always_inline]] inline bool ScaleToUnits(Real value, std::uint64_t unit, ScaledValue& scaled) {
  if constexpr (!kExtendedLayout) return false;
  std::uint64_t mantissa = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&mantissa, &value, sizeof mantissa);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof signAndExponent);
  scaled.negative = (signAndExponent & 0x8000) != 0;
  const int biased = signAndExponent & 0x7FFF;
  const bool unnormal = biased != 0 && (mantissa >> 63) == 0;
  // |value| = mantissa * 2^-shift. From a shift of 128 on (zero and the
  // subnormals among them), x < 2^124 / 2^128: it rounds to 0 far from the half.
  int shift = 16446 - biased;
  const bool tiny = shift > 127;
  mantissa = tiny ? 0 : mantissa;
  shift = tiny ? 64 : shift;
  // x = mantissa * unit * 2^(up - 64). From an `up` beyond the leading zeros
  // of unit on, x >= 2^63: far beyond the fast range (and so is a value not
  // finite).
  const int up = 64 - shift;
  if (unnormal || up > std::countl_zero(unit)) [[unlikely]] {
    return false;
  }
  const std::uint64_t factor = unit << (up > 0 ? up : 0);
  const int down = (up < 0 ? -up : 0) & 63;  // at most 63 as shift <= 127
  const Uint128 fixed = (static_cast<Uint128>(mantissa) * factor) >> down;
  const auto whole = static_cast<std::uint64_t>(fixed >> 64);
  const auto fraction = static_cast<std::uint64_t>(fixed);
  const std::uint64_t window = kRoundingWindow[static_cast<std::size_t>(std::bit_width(whole | 1))];
  if (whole >= kFastFixedLimit || fraction - (kHalfFraction - window) < window) [[unlikely]] {
    return false;
  }
  scaled.units = whole + (fraction >> 63);
  return true;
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

// The eight digit values of value (below 10^8), leading zeros included, one
// a byte of a little-endian integer, the first digit lowest: split in halves,
// quarters and eighths at once, each lane dividing by multiplication.
inline std::uint64_t EightDigitValues(std::uint32_t value) {
  std::uint64_t x = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  std::uint64_t q = ((x * 10486) >> 20) & 0x0000007F0000007FULL;  // lanes / 100 (exact below 10^4)
  x = q | ((x - q * 100) << 16);
  q = ((x * 103) >> 10) & 0x000F000F000F000FULL;  // lanes / 10 (exact below 100)
  return q | ((x - q * 10) << 8);
}

constexpr std::uint64_t kZeroCharacters = 0x3030303030303030ULL;

// The eight digits of value as characters.
inline std::uint64_t EightDigitCharacters(std::uint32_t value) { return EightDigitValues(value) + kZeroCharacters; }

// A mask of the bytes [from, to) of a 16-byte block within its low (word 0)
// or its high (word 1) eight bytes.
constexpr std::uint64_t ByteRangeWord(int from, int to, int word) {
  std::uint64_t mask = 0;
  for (int i = std::max(from, 8 * word); i < std::min(to, 8 * word + 8); ++i) {
    mask |= std::uint64_t{0xFF} << (8 * (i - 8 * word));
  }
  return mask;
}

// A field of Width characters with Decimals in 16 bytes, as two words: the
// integer part in front, the point, the decimals. The integer part has at
// most nine digits, so that its blanks and the sign lie in the low word.
template <int Width, int Decimals>
struct FieldLayout {
  static constexpr int kIntegerWidth = Width - 1 - Decimals;
  static_assert(Decimals >= 1 && kIntegerWidth >= 1 && kIntegerWidth <= 9 && Width <= 16);
  static constexpr std::uint64_t kIntegerBytes[2] = {ByteRangeWord(0, kIntegerWidth, 0),
                                                     ByteRangeWord(0, kIntegerWidth, 1)};
  static constexpr std::uint64_t kDecimalBytes[2] = {ByteRangeWord(kIntegerWidth + 1, Width, 0),
                                                     ByteRangeWord(kIntegerWidth + 1, Width, 1)};
  // Added to the digit values: '0' on every digit, the point between them.
  static constexpr std::uint64_t kCharacters[2] = {
      (kZeroCharacters & (kIntegerBytes[0] | kDecimalBytes[0])) |
          (kIntegerWidth < 8 ? std::uint64_t{'.'} << (8 * kIntegerWidth) : 0),
      (kZeroCharacters & (kIntegerBytes[1] | kDecimalBytes[1])) |
          (kIntegerWidth >= 8 ? std::uint64_t{'.'} << (8 * (kIntegerWidth - 8)) : 0)};
  // The last digit of the integer part, which is never a blank (bit i for
  // byte i).
  static constexpr unsigned kLastIntegerDigit = 1u << (kIntegerWidth - 1);
};

// kLeadSubtrahend[negative][blanks]: taken byte by byte from the characters
// of a field whose integer part has `blanks` leading zeros, it turns them
// into blanks ('0' - 0x10) and the last of them into the sign ('0' - 0x03).
// No byte borrows from the next.
constexpr std::array<std::array<std::uint64_t, 9>, 2> kLeadSubtrahend = [] {
  std::array<std::array<std::uint64_t, 9>, 2> subtrahends{};
  for (int negative = 0; negative < 2; ++negative) {
    for (int blanks = 0; blanks <= 8; ++blanks) {
      std::uint64_t subtrahend = 0;
      for (int i = 0; i < blanks; ++i) {
        const std::uint64_t change = negative != 0 && i == blanks - 1 ? '0' - '-' : '0' - ' ';
        subtrahend |= change << (8 * i);
      }
      subtrahends[static_cast<std::size_t>(negative)][static_cast<std::size_t>(blanks)] = subtrahend;
    }
  }
  return subtrahends;
}();

// MakeField<Width, Decimals>(units, negative): the field of
// units / 10^Decimals. The caller has checked that the text fits: units
// below 10^(Width - 1), or 10^(Width - 2) with a sign, so that a sign has a
// leading zero to take. The 16 digits of units are made at once; the
// integer part and the decimals are moved into place with constant shifts;
// the leading zeros of the integer part (all but its last digit) become
// blanks and the sign.

#if defined(__SSE2__) && defined(__x86_64__)

struct FieldBytes {
  __m128i bytes;
  int blanks;  // in front of the text
};

inline __m128i Constant(const std::uint64_t (&words)[2]) {
  return _mm_set_epi64x(static_cast<long long>(words[1]), static_cast<long long>(words[0]));
}

// The 16 digit values of units (below 10^16), one a byte, the first lowest:
// split at 10^8 and 10^4 in 64-bit lanes, then each group of four digits
// spread over four 16-bit lanes and divided there by 1000, 100, 10 and 1 at
// once (multiplications by reciprocals, exact below 10^4), each lane less
// ten times the one before it.
inline __m128i SixteenDigitValues(std::uint64_t units) {
  const __m128i halves =
      _mm_set_epi64x(static_cast<long long>(units % 100000000), static_cast<long long>(units / 100000000));
  const __m128i high = _mm_srli_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(static_cast<int>(0xD1B71759))), 45);
  const __m128i low = _mm_sub_epi32(halves, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
  const __m128i groups = _mm_slli_epi64(_mm_or_si128(high, _mm_slli_epi64(low, 16)), 2);
  const auto digits = [](__m128i pairs) {
    const __m128i spread = _mm_unpacklo_epi32(pairs, pairs);
    const __m128i prefixes =
        _mm_mulhi_epu16(_mm_mulhi_epu16(spread, _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768)),
                        _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768));
    return _mm_sub_epi16(prefixes, _mm_slli_epi64(_mm_mullo_epi16(prefixes, _mm_set1_epi16(10)), 16));
  };
  return _mm_packus_epi16(digits(_mm_unpacklo_epi16(groups, groups)), digits(_mm_unpackhi_epi16(groups, groups)));
}

template <int Width, int Decimals>
[[gnu::always_inline]] inline FieldBytes MakeField(std::uint64_t units, bool negative) {
  using Layout = FieldLayout<Width, Decimals>;
  const __m128i digits = SixteenDigitValues(units);
  const __m128i placed = _mm_or_si128(_mm_and_si128(_mm_srli_si128(digits, 17 - Width), Constant(Layout::kIntegerBytes)),
                                      _mm_and_si128(_mm_srli_si128(digits, 16 - Width), Constant(Layout::kDecimalBytes)));
  const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(placed, _mm_setzero_si128())));
  const int blanks = std::countr_zero(~zeros | Layout::kLastIntegerDigit);
  const __m128i lead = _mm_cvtsi64_si128(
      static_cast<long long>(kLeadSubtrahend[static_cast<std::size_t>(negative)][static_cast<std::size_t>(blanks)]));
  return {_mm_sub_epi8(_mm_add_epi8(placed, Constant(Layout::kCharacters)), lead), blanks};
}

inline void StoreField(char* out, const FieldBytes& field) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), field.bytes);
}

inline Uint128 FieldInteger(const FieldBytes& field) {
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(field.bytes, field.bytes)));
  return static_cast<Uint128>(high) << 64 | static_cast<std::uint64_t>(_mm_cvtsi128_si64(field.bytes));
}

#else

struct FieldBytes {
  Uint128 bytes;
  int blanks;
};

inline Uint128 Constant(const std::uint64_t (&words)[2]) { return static_cast<Uint128>(words[1]) << 64 | words[0]; }

template <int Width, int Decimals>
[[gnu::always_inline]] inline FieldBytes MakeField(std::uint64_t units, bool negative) {
  using Layout = FieldLayout<Width, Decimals>;
  const Uint128 digits = EightDigitValues(static_cast<std::uint32_t>(units / 100000000)) |
                         static_cast<Uint128>(EightDigitValues(static_cast<std::uint32_t>(units % 100000000))) << 64;
  const Uint128 placed = ((digits >> (8 * (17 - Width))) & Constant(Layout::kIntegerBytes)) |
                         ((digits >> (8 * (16 - Width))) & Constant(Layout::kDecimalBytes));
  // Below the lowest non-zero digit value, found as the lowest set bit,
  // every byte is a leading zero (bit 4 of a digit value from 1 to 9 never
  // lies below its lowest set bit).
  constexpr std::uint64_t kLastDigitBit =
      Layout::kIntegerWidth <= 8 ? std::uint64_t{1} << (8 * (Layout::kIntegerWidth - 1)) : 0;
  const std::uint64_t probe = static_cast<std::uint64_t>(placed) | kLastDigitBit;
  const std::uint64_t zeroMarks = ((probe & (0 - probe)) - 1) & 0x1010101010101010ULL;
  const int blanks = (std::bit_width(zeroMarks) + 3) >> 3;
  const std::uint64_t lead = kLeadSubtrahend[static_cast<std::size_t>(negative)][static_cast<std::size_t>(blanks)];
  return {placed + Constant(Layout::kCharacters) - lead, blanks};
}

inline void StoreField(char* out, const FieldBytes& field) { std::memcpy(out, &field.bytes, 16); }

inline Uint128 FieldInteger(const FieldBytes& field) { return field.bytes; }

#endif

// Writes the text through the general path and blanks in front up to
// `width`; the field's length.
[[gnu::noinline]] std::size_t WriteGeneralField(char* out, Real value, int width, int digitSpec);

// RealToFieldChars for one of the files' forms.
template <int Width, int Decimals>
std::size_t WriteFixedField(char* out, Real value) {
  ScaledValue scaled;
  if (ScaleToUnits(value, kPowersOfTen[Decimals], scaled) &&
      scaled.units < kPowersOfTen[Width - 1 - (scaled.negative ? 1 : 0)]) [[likely]] {
    StoreField(out, MakeField<Width, Decimals>(scaled.units, scaled.negative));
    return Width;
  }
  return WriteGeneralField(out, value, Width, Decimals);
}

// ---------------------------------------------------------------------------
// The 14/6 field, the DXF run's coordinates, by three-digit groups.
//
// For a normal |v| = m * 2^(e - 63) with e from -22 to 23, the scaling is the
// high word of one product, hi = floor(m * kField14x6Factor / 2^64), and
// x = |v| * 10^6 lies in [hi, hi + 1) / 2^s with s = 41 - e (18 to 63).
// With a = hi + 2^(s - 1), the units are a >> s. They are those of the
// general path unless x lies in the rounding window below a half (width
// 10^(k - 18) / 2 for the k digits of n, here those of 10^6 * 2^(e + 1),
// which has at least as many) or the dropped low word could carry x across a half: both
// together need a window of ceil(10^(k - 18) / 2 * 2^s) + 1 steps of hi,
// and a value whose a lies that close below a step of 2^s is left to the
// general path. Below e = -22, x < 0.477 and the field is that of 0; from
// e = 24 on, x >= 1.6 * 10^13: the text no longer fits 14 characters.

constexpr int kField14x6FirstExponent = -22;
constexpr int kField14x6LastExponent = 23;
constexpr unsigned kField14x6ExponentCount = kField14x6LastExponent - kField14x6FirstExponent + 1;
constexpr std::uint64_t kField14x6Factor = std::uint64_t{1000000} << 42;

struct Field14x6Scale {
  std::uint64_t half;    // 2^(s - 1)
  std::uint64_t window;  // the steps of hi below a multiple of 2^s left to the general path
};

constexpr std::array<Field14x6Scale, kField14x6ExponentCount> kField14x6Scales = [] {
  std::array<Field14x6Scale, kField14x6ExponentCount> scales{};
  for (int e = kField14x6FirstExponent; e <= kField14x6LastExponent; ++e) {
    const int s = 41 - e;
    // A bound of the integer part of x (below 10^6 * 2^(e + 1)) and its digits.
    const std::uint64_t largest = e + 1 >= 0 ? std::uint64_t{1000000} << (e + 1) : std::uint64_t{1000000} >> -(e + 1);
    int k = 1;
    for (std::uint64_t rest = largest / 10; rest != 0; rest /= 10) ++k;
    const std::uint64_t divisor = 2 * kPowersOfTen[static_cast<std::size_t>(18 - k)];
    const std::uint64_t step = std::uint64_t{1} << s;
    scales[static_cast<std::size_t>(e - kField14x6FirstExponent)] = {step >> 1, (step + divisor - 1) / divisor + 1};
  }
  return scales;
}();

// kThreeDigits[n]: the three digits of n (below 1000) as characters, the
// first lowest; the fourth byte is 0.
constexpr std::array<std::uint32_t, 1000> kThreeDigits = [] {
  std::array<std::uint32_t, 1000> digits{};
  for (std::uint32_t n = 0; n < 1000; ++n) {
    digits[n] = ('0' + n / 100) | ('0' + n / 10 % 10) << 8 | ('0' + n % 10) << 16;
  }
  return digits;
}();

// kField14x6Lead[negative * 8 + blanks]: taken from the first eight
// characters of the field, whose integer part has `blanks` leading zeros,
// it turns them into blanks and the last of them into the sign, and the
// eighth byte (0) into the point. No byte borrows from the next.
constexpr std::array<std::uint64_t, 16> kField14x6Lead = [] {
  std::array<std::uint64_t, 16> subtrahends{};
  for (int negative = 0; negative < 2; ++negative) {
    for (int blanks = 0; blanks < 8; ++blanks) {
      std::uint64_t subtrahend = std::uint64_t{0x100 - '.'} << 56;
      for (int i = 0; i < std::min(blanks, 7); ++i) {
        const std::uint64_t change = negative != 0 && i == blanks - 1 ? '0' - '-' : '0' - ' ';
        subtrahend |= change << (8 * i);
      }
      subtrahends[static_cast<std::size_t>(negative * 8 + blanks)] = subtrahend;
    }
  }
  return subtrahends;
}();

// Every value the groups do not take: through the 16-digit layout or the
// general path.
[[gnu::noinline, gnu::cold]] std::size_t WriteField14x6Rest(char* out, const Real& value) {
  return WriteFixedField<14, 6>(out, value);
}

[[gnu::always_inline]] inline std::size_t WriteField14x6(char* out, const Real& value) {
  if constexpr (!kExtendedLayout) {
    return WriteGeneralField(out, value, 14, 6);
  } else {
    std::uint64_t mantissa = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&mantissa, &value, sizeof mantissa);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof signAndExponent);
    // The exponent's place in the table; a mantissa without its integer bit
    // (an unnormal) goes with the values outside it.
    const unsigned index = static_cast<unsigned>(signAndExponent & 0x7FFF) - (16383 + kField14x6FirstExponent);
    if (index >= kField14x6ExponentCount || (mantissa >> 63) == 0) [[unlikely]] {
      return WriteField14x6Rest(out, value);
    }
    const Field14x6Scale& scale = kField14x6Scales[index];
    const unsigned shift = 63 - index;  // s = 41 - e
    const auto high = static_cast<std::uint64_t>((static_cast<Uint128>(mantissa) * kField14x6Factor) >> 64);
    const std::uint64_t rounded = high + scale.half;
    const std::uint64_t units = rounded >> shift;
    const unsigned negative = signAndExponent >> 15;
    if (((rounded + scale.window) >> shift) != units || units >= kPowersOfTen[13 - negative]) [[unlikely]] {
      return WriteField14x6Rest(out, value);
    }
    // [a][b b b][c c c] . [d d d][e e e]
    const auto integerPart = static_cast<std::uint32_t>(units / 1000000);
    const auto decimals = static_cast<std::uint32_t>(units % 1000000);
    const std::uint32_t thousands = integerPart / 1000;
    std::uint64_t front = ('0' + thousands / 1000) | std::uint64_t{kThreeDigits[thousands % 1000]} << 8 |
                          std::uint64_t{kThreeDigits[integerPart % 1000]} << 32;
    const std::uint64_t back = kThreeDigits[decimals / 1000] | std::uint64_t{kThreeDigits[decimals % 1000]} << 24;
    // The leading zeros: the lowest digit that is not 0, the last one of
    // the integer part at the latest.
    const int lowest = std::countr_zero((front ^ kZeroCharacters) | std::uint64_t{1} << 48);
    front -= kField14x6Lead[negative * 8 + static_cast<unsigned>(lowest >> 3)];
    std::memcpy(out, &front, 8);
    std::memcpy(out + 8, &back, 8);
    return 14;
  }
}

// The fixed form of scaled / 10^decimals. `out` has room for
// kRealTextCapacity bytes and what lies beyond the returned length does not
// count, so below 10^16 the text is put together in a 128-bit integer and
// stored at once when it fits in 16 bytes, else in pieces of 16 bytes: the
// integer part with the decimals behind it, then the point, then the
// decimals again after it.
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

// RealToChars's fixed form with Decimals: the widest field of 16 bytes whose
// integer part has at most nine digits, its blanks shifted away.
template <int Decimals>
std::size_t WriteFixedText(char* out, Real value) {
  constexpr int kWidth = std::min(16, 10 + Decimals);
  ScaledValue scaled;
  if (!ScaleToUnits(value, kPowersOfTen[Decimals], scaled)) [[unlikely]] {
    return detail::RealToCharsGeneral(out, value, Decimals);
  }
  if (scaled.units >= kPowersOfTen[kWidth - 1 - (scaled.negative ? 1 : 0)]) [[unlikely]] {
    return WriteScaled(out, scaled.negative, scaled.units, Decimals);
  }
  const FieldBytes field = MakeField<kWidth, Decimals>(scaled.units, scaled.negative);
  const int skipped = field.blanks - static_cast<int>(scaled.negative);
  const Uint128 text = FieldInteger(field) >> (8 * skipped);
  std::memcpy(out, &text, 16);
  return static_cast<std::size_t>(kWidth - skipped);
}

std::size_t WriteGeneralField(char* out, Real value, int width, int digitSpec) {
  char text[kRealTextCapacity];
  const std::size_t length = RealToChars(text, value, digitSpec);
  if (width <= 0 || length >= static_cast<std::size_t>(width)) {
    std::memcpy(out, text, length);
    return length;
  }
  const std::size_t size = std::min(static_cast<std::size_t>(width), kRealFieldCapacity);
  std::memset(out, ' ', size - length);
  std::memcpy(out + (size - length), text, length);
  return size;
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
    ScaledValue scaled;
    if (!ScaleToUnits(value, kPowersOfTen[static_cast<std::size_t>(decimals)], scaled)) return 0;
    return WriteScaled(out, scaled.negative, scaled.units, decimals);
  }
}

}  // namespace detail

std::size_t RealToChars(char* out, Real value, int digitSpec) {
  if constexpr (kExtendedLayout) {
    if (digitSpec == 6) return WriteFixedText<6>(out, value);
    if (digitSpec == 3) return WriteFixedText<3>(out, value);
  }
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

std::size_t RealToFieldChars(char* out, Real value, int width, int decimals) {
  if constexpr (kExtendedLayout) {
    if (decimals == 6) {
      if (width == 14) return WriteField14x6(out, value);
      if (width == 16) return WriteFixedField<16, 6>(out, value);
    } else if (decimals == 3 && width == 12) {
      return WriteFixedField<12, 3>(out, value);
    }
  }
  return WriteGeneralField(out, value, width, DigitSpecFor(width, decimals));
}

std::size_t RealToFieldChars14x6(char* out, const Real& value) { return WriteField14x6(out, value); }

std::string RealToFieldText(Real value, int width, int decimals) {
  char field[kRealFieldCapacity];
  const std::size_t length = RealToFieldChars(field, value, width, decimals);
  if (width <= static_cast<int>(kRealFieldCapacity)) return std::string(field, length);
  // The field stops at its capacity; the blanks beyond it come first.
  std::string text(static_cast<std::size_t>(width) - kRealFieldCapacity, ' ');
  text.append(field, length);
  return text;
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
