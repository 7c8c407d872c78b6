// The fast fixed form: the same text as the general path (real_format.cpp)
// for the files' forms (3 and 6 decimals) in at most 16 characters, by exact
// integer arithmetic. One route, in three steps:
//   Step 1: the sign, the binary exponent and the mantissa from the bits.
//   Steps 2 and 3 at once: |v| * 10^decimals by one 64 x 64-bit product,
//           rounded at the half, unless it lies in the window where the
//           general path's two roundings would differ.
//   Step 4: the integer part and the decimals in groups of three digits from
//           a table, put at their places in the field's two 8-byte words
//           with the point; the leading zeros become blanks and the sign.
// Every entry below is that route with its width and decimals fixed: the
// files' fields (14/6, 16/6, 12/3) at their width, anything else as a block
// of 16 characters cut to its length. Other decimals, and texts longer than
// 16 characters, take the general path.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "textio/real_format.h"
#include "textio/real_format_detail.h"

namespace quilmora {
namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr bool kExtendedLayout = std::numeric_limits<Real>::digits == 64 &&
                                 std::numeric_limits<Real>::max_exponent == 16384 &&
                                 std::numeric_limits<Real>::is_iec559 && sizeof(Real) >= 10;

constexpr int kBlockWidth = 16;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// ---------------------------------------------------------------------------
// Steps 1 to 3.
//
// Why rounding x = |v| * 10^d once at the half gives the general path's
// result: with n = floor(x) below 10^17, x has k <= 17 digits before the
// point, so the general path cuts its 18-digit string (unit u = 10^(k-18) on
// the scale of x) at the point and writes N / 10^d, where N rounds
// R = round18(x) half away from zero. Since n, n + 0.5 and n + 1 all lie on
// the 18-digit grid, rounding R gives the same N as rounding x itself, except
// when x lies in [n + 0.5 - u/2, n + 0.5): there R can reach n + 0.5 and
// round up while x rounds down. That window is left to the general path. A
// carry of round18 into a new leading digit happens only next to a power of
// ten, where x rounds to the same N anyway.
//
// How x is had: for a normal |v| = m * 2^(e - 63) (m the 64-bit mantissa,
// its top bit set), 10^d is shifted left by c(d) until its top bit is bit 62,
// and the high word H of m * (10^d << c) is taken: x = (H + f) / 2^s with
// s = c - 1 - e and 0 <= f < 1 the dropped low word. For s from 1 to 63 the
// units are (H + 2^(s - 1)) >> s, unless H + 2^(s - 1) lies within the
// window (in steps of H: u/2 * 2^s rounded up, plus one for f) below a
// multiple of 2^s. From s = 64 on, x < (10^d << c) / 2^127 < 0.49: the
// field of 0. Below s = 1, x >= 2^61: far beyond every field.

constexpr int kExponentBias = 16383;
constexpr int kLargestDecimals = 6;

// kScaleShift[d]: c(d), the shift that puts the top bit of 10^d at bit 62.
constexpr std::array<int, kLargestDecimals + 1> kScaleShift = [] {
  std::array<int, kLargestDecimals + 1> shifts{};
  for (std::size_t d = 0; d < shifts.size(); ++d) shifts[d] = std::countl_zero(kPowersOfTen[d]) - 1;
  return shifts;
}();

// kWindowSteps[s]: the window in steps of H for a shift of s (1 to 63).
// Whatever d, n < 10^d * 2^(e + 1) <= 2^(63 - s), so n has at most the k
// digits of 2^(63 - s) - 1.
constexpr std::array<std::uint64_t, 64> kWindowSteps = [] {
  std::array<std::uint64_t, 64> steps{};
  for (int s = 1; s < 64; ++s) {
    int k = 1;  // n = 0 counts as one digit (its grid is finer still)
    for (std::uint64_t top = ((std::uint64_t{1} << (63 - s)) - 1) / 10; top != 0; top /= 10) ++k;
    const std::uint64_t step = std::uint64_t{1} << s;
    if (k > 17) {
      steps[static_cast<std::size_t>(s)] = step;  // every value declined: beyond the fast range
    } else {
      const std::uint64_t divisor = 2 * kPowersOfTen[static_cast<std::size_t>(18 - k)];
      steps[static_cast<std::size_t>(s)] = (step + divisor - 1) / divisor + 1;
    }
  }
  return steps;
}();

struct ScaledValue {
  std::uint64_t units = 0;  // |value| * 10^decimals, rounded as the general path rounds it
  bool negative = false;
};

// False when the value lies outside the proven range: not finite, an
// encoding without its integer bit (other than zero and the subnormals), or
// x inside the window. The caller refuses units of 10^17 or more (its field
// holds fewer).
template <int Decimals>
[[gnu::always_inline]] inline bool ScaleToUnits(const Real& value, ScaledValue& scaled) {
  std::uint64_t mantissa = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&mantissa, &value, sizeof mantissa);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof signAndExponent);
  scaled.negative = (signAndExponent & 0x8000) != 0;
  const int biased = signAndExponent & 0x7FFF;
  const bool integerBit = (mantissa >> 63) != 0;
  constexpr int kScale = kScaleShift[Decimals];
  const int shift = kScale - 1 - (biased - kExponentBias);
  if (static_cast<unsigned>(shift - 1) > 62u || !integerBit) [[unlikely]] {
    // From a shift of 64 on, the field of 0 (zero and the subnormals among
    // them); an unnormal, or a shift below 1, to the general path.
    if (shift < 64 || (biased != 0 && !integerBit)) return false;
    scaled.units = 0;
    return true;
  }
  constexpr std::uint64_t kFactor = kPowersOfTen[Decimals] << kScale;
  const auto high = static_cast<std::uint64_t>((static_cast<Uint128>(mantissa) * kFactor) >> 64);
  const std::uint64_t rounded = high + (std::uint64_t{1} << (shift - 1));
  const std::uint64_t units = rounded >> shift;
  if (((rounded + kWindowSteps[static_cast<std::size_t>(shift)]) >> shift) != units) [[unlikely]] {
    return false;
  }
  scaled.units = units;
  return true;
}

// ---------------------------------------------------------------------------
// Step 4.

constexpr std::uint64_t kZeroCharacters = 0x3030303030303030ULL;

// kThreeDigits[n]: the three digits of n (below 1000) as characters, the
// first lowest.
constexpr std::array<std::uint32_t, 1000> kThreeDigits = [] {
  std::array<std::uint32_t, 1000> digits{};
  for (std::uint32_t n = 0; n < 1000; ++n) {
    digits[n] = ('0' + n / 100) | ('0' + n / 10 % 10) << 8 | ('0' + n % 10) << 16;
  }
  return digits;
}();

// kLeadSubtrahend[16 * negative + zeros]: taken from a field whose first
// `zeros` characters are zeros, it turns them into blanks ('0' - 0x10) and
// the last of them into the sign of a negative value ('0' - 0x03). No byte
// borrows from the next, nor the low word from the high one.
struct FieldWords {
  std::uint64_t low = 0;   // characters 0 to 7, the first lowest
  std::uint64_t high = 0;  // characters 8 to 15
};

constexpr std::array<FieldWords, 2 * kBlockWidth> kLeadSubtrahend = [] {
  std::array<FieldWords, 2 * kBlockWidth> subtrahends{};
  for (int negative = 0; negative < 2; ++negative) {
    for (int zeros = 0; zeros < kBlockWidth; ++zeros) {
      FieldWords& words = subtrahends[static_cast<std::size_t>(kBlockWidth * negative + zeros)];
      for (int i = 0; i < zeros; ++i) {
        const std::uint64_t change = negative != 0 && i == zeros - 1 ? '0' - '-' : '0' - ' ';
        (i < 8 ? words.low : words.high) |= change << (8 * (i % 8));
      }
    }
  }
  return subtrahends;
}();

// ORs the three characters `group` into the field so that they end just
// before character End; those that would fall in front of character 0 are
// dropped.
template <int End>
[[gnu::always_inline]] inline void PutGroup(FieldWords& field, std::uint64_t group) {
  constexpr int kStart = End - 3;
  if constexpr (kStart < 0) {
    field.low |= group >> (8 * -kStart);
  } else if constexpr (End <= 8) {
    field.low |= group << (8 * kStart);
  } else if constexpr (kStart >= 8) {
    field.high |= group << (8 * (kStart - 8));
  } else {
    field.low |= group << (8 * kStart);
    field.high |= group >> (8 * (8 - kStart));
  }
}

// The digits of `value` in groups of three from the last, ending before
// character End and going down to character Begin.
template <int Begin, int End, typename Unsigned>
[[gnu::always_inline]] inline void PutDigits(FieldWords& field, Unsigned value) {
  if constexpr (End > Begin) {
    PutGroup<End>(field, kThreeDigits[value % 1000]);
    PutDigits<Begin, End - 3>(field, static_cast<Unsigned>(value / 1000));
  }
}

// The field of units / 10^Decimals in Width characters; the caller has made
// sure that the text fits (units below 10^(Width - 1), or 10^(Width - 2)
// with a sign, so that a sign has a leading zero to take). The integer part
// ends before the point, at character Width - 1 - Decimals. `zeros` receives
// the number of blanks and sign in front of the text.
template <int Width, int Decimals>
[[gnu::always_inline]] inline FieldWords LayOutField(std::uint64_t units, bool negative, int& zeros) {
  static_assert(Decimals % 3 == 0 && Decimals > 0 && Width <= kBlockWidth && Width >= Decimals + 3);
  constexpr int kPoint = Width - 1 - Decimals;
  constexpr int kLastInteger = kPoint - 1;  // the integer part's last digit, never a blank
  constexpr std::uint64_t kUnit = kPowersOfTen[Decimals];
  FieldWords field;
  (kPoint < 8 ? field.low : field.high) |= std::uint64_t{'.'} << (8 * (kPoint % 8));
  PutDigits<kPoint + 1, Width>(field, static_cast<std::uint32_t>(units % kUnit));
  if constexpr (kPoint <= 9) {
    PutDigits<0, kPoint>(field, static_cast<std::uint32_t>(units / kUnit));
  } else {
    PutDigits<0, kPoint>(field, units / kUnit);
  }
  // The leading zeros: up to the first digit that is not 0, or the last
  // digit of the integer part.
  const std::uint64_t lowOthers = field.low ^ kZeroCharacters;
  if constexpr (kLastInteger < 8) {
    zeros = std::countr_zero(lowOthers | std::uint64_t{1} << (8 * kLastInteger)) >> 3;
  } else {
    const std::uint64_t highOthers = (field.high ^ kZeroCharacters) | std::uint64_t{1} << (8 * (kLastInteger - 8));
    zeros = (lowOthers != 0 ? std::countr_zero(lowOthers) : 64 + std::countr_zero(highOthers)) >> 3;
  }
  const FieldWords& lead = kLeadSubtrahend[static_cast<std::size_t>(kBlockWidth * (negative ? 1 : 0) + zeros)];
  field.low -= lead.low;
  if constexpr (kLastInteger >= 8) field.high -= lead.high;
  return field;
}

inline void StoreField(char* out, const FieldWords& field) {
  std::memcpy(out, &field.low, 8);
  std::memcpy(out + 8, &field.high, 8);
}

// The text of the scaled value with Decimals, blanks in front up to `width`
// (a longer text kept whole), from the block of 16 characters: its blanks in
// front beyond the field are shifted away. 0 for a text longer than 16
// characters or a width beyond 16.
template <int Decimals>
std::size_t WriteFromBlock(char* out, const ScaledValue& scaled, int width) {
  const int negative = scaled.negative ? 1 : 0;
  if (scaled.units >= kPowersOfTen[kBlockWidth - 1 - negative] || width > kBlockWidth) return 0;
  int zeros = 0;
  const FieldWords block = LayOutField<kBlockWidth, Decimals>(scaled.units, scaled.negative, zeros);
  const int length = kBlockWidth - zeros + negative;
  const int size = std::max(width, length);
  const Uint128 field = (static_cast<Uint128>(block.high) << 64 | block.low) >> (8 * (kBlockWidth - size));
  std::memcpy(out, &field, kBlockWidth);
  return static_cast<std::size_t>(size);
}

// RealToFieldChars's field of Width with Decimals, or 0 (with scratch in
// `out`) when it is left to the general path.
template <int Width, int Decimals>
[[gnu::always_inline]] inline std::size_t FixedField(char* out, const Real& value) {
  if constexpr (!kExtendedLayout) {
    return 0;
  } else {
    ScaledValue scaled;
    if (!ScaleToUnits<Decimals>(value, scaled)) [[unlikely]] {
      return 0;
    }
    if (scaled.units >= kPowersOfTen[Width - 1 - (scaled.negative ? 1 : 0)]) [[unlikely]] {
      return WriteFromBlock<Decimals>(out, scaled, Width);
    }
    int zeros = 0;
    StoreField(out, LayOutField<Width, Decimals>(scaled.units, scaled.negative, zeros));
    return Width;
  }
}

// Any other field (or the bare text, width 0 or less) with Decimals.
template <int Decimals>
std::size_t FixedFieldOfWidth(char* out, const Real& value, int width) {
  if constexpr (!kExtendedLayout) {
    return 0;
  } else {
    ScaledValue scaled;
    if (!ScaleToUnits<Decimals>(value, scaled)) return 0;
    return WriteFromBlock<Decimals>(out, scaled, width);
  }
}

}  // namespace

namespace detail {

std::size_t RealToFieldCharsFast(char* out, const Real& value, int width, int decimals) {
  if (decimals == 6) {
    if (width == 14) return FixedField<14, 6>(out, value);
    if (width == 16) return FixedField<16, 6>(out, value);
    return FixedFieldOfWidth<6>(out, value, width);
  }
  if (decimals == 3) {
    if (width == 12) return FixedField<12, 3>(out, value);
    return FixedFieldOfWidth<3>(out, value, width);
  }
  return 0;
}

}  // namespace detail

std::size_t RealToFieldChars14x6(char* out, const Real& value) {
  const std::size_t length = FixedField<14, 6>(out, value);
  if (length != 0) [[likely]] {
    return length;
  }
  return detail::RealToFieldCharsGeneral(out, value, 14, 6);
}

}  // namespace quilmora
