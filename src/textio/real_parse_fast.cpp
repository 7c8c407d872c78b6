// The fast routes of the real reader, held against the general path
// (real_parse.cpp) by the differential tests:
//   - a plain decimal (sign, digits, one point, no exponent) of 2 to 16
//     characters, or 16 after the sign, checked and valued as one group of
//     16 bytes without a loop (ParseRealWord, ParseRealWordPadded); every
//     other word goes to the general path's scan;
//   - Clinger's conversion, which the scan uses for a mantissa of at most 19
//     digits scaled by a power of ten that is exact in an extended real
//     (10^27 = 5^27 * 2^27 and 5^27 < 2^64): one correctly rounded
//     multiplication or division of two exact operands.

#include <array>
#include <cstdint>
#include <cstring>

#include "textio/byte_scan.h"
#include "textio/real_format.h"
#include "textio/real_format_detail.h"

namespace quilmora {
namespace {

constexpr int kFastDigits = 19;
constexpr int kFastPower = 27;

constexpr Real kExactPowersOfTen[kFastPower + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The tables of the quick paths, in one object so that one base address
// reaches them all.
//   - `window`: 16 bytes 0xFF, then 16 zeros; 16 bytes from `16 - n` on keep
//     the first n bytes of a group.
//   - `powers`: the exact powers with the sign of the result. Dividing or
//     multiplying by -10^p negates exactly, zeros included, and costs no
//     branch on the sign (signs of coordinates are random, so a branch would
//     be mispredicted half of the time). 32 positive powers, then 32 negative.
//   - `signs`: by the first character of a word, kSignCharacter for '+' and
//     '-', and from bit kRowShift up the index of 10^16 among the powers with
//     the word's sign.
constexpr unsigned kSignCharacter = 1;
constexpr unsigned kRowShift = 16;  // above the 16 bits of a group's byte mask
constexpr unsigned kPositiveSixteen = 16u << kRowShift;
constexpr unsigned kNegativeSixteen = (32u + 16u) << kRowShift;

struct QuickTables {
  std::array<unsigned char, 2 * kScanWidth> window;
  std::array<Real, 64> powers;
  std::array<std::uint32_t, 256> signs;
};

constexpr QuickTables kQuickTables = [] {
  QuickTables tables{};
  for (std::size_t i = 0; i < kScanWidth; ++i) tables.window[i] = 0xFF;
  for (int p = 0; p <= kFastPower; ++p) {
    tables.powers[static_cast<std::size_t>(p)] = kExactPowersOfTen[p];
    tables.powers[static_cast<std::size_t>(32 + p)] = -kExactPowersOfTen[p];
  }
  for (auto& sign : tables.signs) sign = kPositiveSixteen;
  tables.signs['+'] = kSignCharacter | kPositiveSixteen;
  tables.signs['-'] = kSignCharacter | kNegativeSixteen;
  return tables;
}();

// 10^p (p up to 27) with the sign of the result.
inline const Real& SignedPowerOfTen(bool negative, std::size_t p) {
  return kQuickTables.powers[(negative ? 32 : 0) + p];
}

// digits below 2^63 (converted as a signed integer, exactly) times 10^power.
Real ScaleExactly(std::uint64_t digits, long long power, bool negative) {
  const Real factor = SignedPowerOfTen(negative, static_cast<std::size_t>(power >= 0 ? power : -power));
  const auto exact = static_cast<Real>(static_cast<std::int64_t>(digits));
  return power >= 0 ? exact * factor : exact / factor;
}

}  // namespace

namespace detail {

bool ConvertExactly(std::uint64_t digits, long long digitCount, long long power, bool negative, Real& value) {
  if (digitCount > kFastDigits || power < -kFastPower || power > kFastPower || (digits >> 63) != 0) return false;
  value = ScaleExactly(digits, power, negative);
  return true;
}

}  // namespace detail

namespace {

// Eight characters of a word from `p` on, as a little-endian integer with
// zero bytes beyond `end`; never reads outside [p, end).
std::uint64_t LoadChunk(const char* p, const char* end) {
  const auto available = static_cast<std::size_t>(end - p);
  std::uint64_t chunk = 0;
  if (available >= 8) {
    std::memcpy(&chunk, p, 8);
  } else if (available >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, end - 4, 4);
    chunk = low | (std::uint64_t{high} << (8 * (available - 4)));
  } else if (available > 0) {
    chunk = static_cast<unsigned char>(p[0]) |
            std::uint64_t{static_cast<unsigned char>(p[available / 2])} << (8 * (available / 2)) |
            std::uint64_t{static_cast<unsigned char>(p[available - 1])} << (8 * (available - 1));
  }
  return chunk;
}

// The commonest word of all, a sign, digits and at most one point in 2 to
// 16 characters (the DXF coordinates "989.050110", "-1003.3612091908",
// "0.0000"), checked and valued as one group of 16 bytes, with no loop and no
// branch on its characters:
//   1. the bytes behind the word become zeros; one mask tells the digits,
//      one the points. The digits and the sign, counted from the start, end
//      at the first point or at the word's end, and the digits resume after
//      it: the characters up to there, that point and the digits behind it
//      must make the whole word. (Adding 1 to the mask of digits and sign
//      sets the bit of the first byte that is neither, and only there can it
//      meet a point.)
//   2. every byte that is no digit (the sign, the point, the zeros behind the
//      word) becomes the digit 0, and the characters after the point move one
//      place forward over it;
//   3. the 16 digits are valued as one integer below 10^16: pairs by one
//      16-bit product (the high byte of (a + 256 b) * (1 + 2560) is 10 a + b,
//      for digits a and b), fours and eights by multiply-add, and the two
//      eights by one 64-bit product. The sign's 0 leads, the zeros behind the
//      word scale it by 10^(16 - characters);
//   4. that integer is divided by 10^(16 - integer characters). The word's
//      own digits over 10^(decimals) are the same quotient of exact operands,
//      so the one rounding gives the same extended real. The divisor comes
//      from the powers that carry the sign.
// Only the first `size` (2 to 16) bytes count; `signBits` are those of
// `kQuickTables.signs` for the character that gives the sign (the first of
// the 16, or one before them, and then without kSignCharacter). A word of
// one character is left out: a lone sign is no real. Writes `value` only
// when the word is such a plain decimal.
#if QUILMORA_BYTE_VECTORS
using WordBytes = __m128i;

// Byte i is 0xFF for i < count (0 to 16), 0 from there on.
inline __m128i LeadingBytes(unsigned count) {
  const unsigned start = static_cast<unsigned>(kScanWidth) - count;
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kQuickTables.window.data() + start));
}

// `kZerosBehind`: the bytes behind the word are known to be zeros.
template <bool kZerosBehind>
[[gnu::always_inline]] inline bool ParseSixteen(WordBytes bytes, std::size_t size, unsigned signBits, Real& value) {
  // 32-bit counts throughout: no extension of a bit count to 64 bits.
  const auto characters = static_cast<unsigned>(size);
  if (!kZerosBehind) bytes = _mm_and_si128(bytes, LeadingBytes(characters));
  // '0' to '9' become 0x76 to 0x7F, the only bytes above 0x75 as signed bytes.
  const __m128i isDigit = _mm_cmpgt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x46)), _mm_set1_epi8(0x75));
  const auto digits = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
  const auto points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
  const unsigned leading = digits | signBits;
  const unsigned firstOther = leading + 1;  // the lowest bit set: the first byte that is no digit nor the sign
  const unsigned accepted = leading | (points & firstOther);
  // Neither operand is 0 (bit 31 of ~accepted is set).
  if (static_cast<unsigned>(__builtin_ctz(~accepted)) < characters) return false;
  const auto integerCharacters = static_cast<unsigned>(__builtin_ctz(firstOther));

  const __m128i values = _mm_subs_epu8(bytes, _mm_set1_epi8('0'));
  const __m128i before = LeadingBytes(integerCharacters);
  const __m128i squeezed =
      _mm_or_si128(_mm_and_si128(before, values), _mm_andnot_si128(before, _mm_srli_si128(values, 1)));

  // Little-endian: the lower byte, pair, four or eight of each holds the
  // earlier, more significant digits.
  // Opaque to the compiler, which would otherwise build the product from
  // shifts and additions, four instructions for one.
  __m128i pairWeight = _mm_set1_epi16(0x0A01);
  __asm__("" : "+x"(pairWeight));
  const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(squeezed, pairWeight), 8);
  const __m128i fours = _mm_madd_epi16(_mm_set1_epi32(0x00010064), pairs);                          // 100, 1
  const __m128i eights = _mm_madd_epi16(_mm_set1_epi32(0x00012710), _mm_packs_epi32(fours, fours));  // 10000, 1
  const __m128i sixteen =
      _mm_add_epi64(_mm_mul_epu32(eights, _mm_set1_epi64x(100000000)), _mm_srli_epi64(eights, 32));

  const auto exact = static_cast<Real>(_mm_cvtsi128_si64(sixteen));
  value = exact / kQuickTables.powers[(signBits >> kRowShift) - integerCharacters];
  return true;
}

inline WordBytes LoadSixteen(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

inline WordBytes MakeSixteen(std::uint64_t low, std::uint64_t high) {
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}
#else
// Without vector registers: the same words, one character at a time, valued
// directly as digits over 10^(decimals).
struct WordBytes {
  unsigned char bytes[kScanWidth];
};

template <bool kZerosBehind>
bool ParseSixteen(const WordBytes& bytes, std::size_t size, unsigned signBits, Real& value) {
  std::uint64_t digits = 0;
  std::size_t decimals = 0;
  bool point = false;
  for (std::size_t i = signBits & kSignCharacter; i < size; ++i) {
    const unsigned char c = bytes.bytes[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + (c - '0');
      decimals += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  value = static_cast<Real>(static_cast<std::int64_t>(digits)) /
          kQuickTables.powers[(signBits >> kRowShift) - kScanWidth + decimals];
  return true;
}

inline WordBytes LoadSixteen(const char* p) {
  WordBytes bytes;
  std::memcpy(bytes.bytes, p, kScanWidth);
  return bytes;
}

inline WordBytes MakeSixteen(std::uint64_t low, std::uint64_t high) {
  WordBytes bytes;
  for (std::size_t i = 0; i < 8; ++i) {
    bytes.bytes[i] = static_cast<unsigned char>(low >> (8 * i));
    bytes.bytes[8 + i] = static_cast<unsigned char>(high >> (8 * i));
  }
  return bytes;
}
#endif

// The `size` (1 to 16) characters from `p` as 16 bytes, zeros behind them,
// reading nothing outside them.
inline WordBytes LoadWord(const char* p, std::size_t size) {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  if (size >= 8) {
    std::memcpy(&low, p, 8);
    if (size > 8) {
      std::memcpy(&high, p + size - 8, 8);
      high >>= 8 * (16 - size);
    }
  } else {
    low = LoadChunk(p, p + size);
  }
  return MakeSixteen(low, high);
}

// The signs' bits of a word's first character.
inline unsigned SignBits(char first) { return kQuickTables.signs[static_cast<unsigned char>(first)]; }

// Whether a size of 2 to 16 characters.
inline bool QuickSize(std::size_t size) { return size - 2 < kScanWidth - 1; }

}  // namespace

bool ParseRealWord(std::string_view word, Real& value) {
  const std::size_t size = word.size();
  const char* const p = word.data();
  if (QuickSize(size)) {
    if (ParseSixteen<true>(LoadWord(p, size), size, SignBits(p[0]), value)) return true;
  } else if (size == kScanWidth + 1 && (p[0] == '-' || p[0] == '+')) {
    // Sixteen characters after the sign.
    if (ParseSixteen<true>(LoadSixteen(p + 1), kScanWidth, SignBits(p[0]) & ~kSignCharacter, value)) return true;
  }
  return detail::ParseRealWordScanned(word, value);
}

namespace {

[[gnu::always_inline]] inline bool ParseQuickPadded(std::string_view word, Real& value) {
  const char* const p = word.data();
  return QuickSize(word.size()) && ParseSixteen<false>(LoadSixteen(p), word.size(), SignBits(p[0]), value);
}

// The padded reader's words that the quick path leaves; out of line, and
// reached by a jump, so that the quick path keeps no frame.
[[gnu::noinline]] bool ParsePaddedRest(std::string_view word, Real& value) {
  return QuickSize(word.size()) ? detail::ParseRealWordScanned(word, value) : ParseRealWord(word, value);
}

[[gnu::noinline]] Real ParsePaddedRest(std::string_view word, bool& valid) {
  Real value;
  valid = ParsePaddedRest(word, value);
  return value;
}

}  // namespace

bool ParseRealWordPadded(std::string_view word, Real& value) {
  if (ParseQuickPadded(word, value)) return true;
  return ParsePaddedRest(word, value);
}

Real ParseRealWordPadded(std::string_view word, bool& valid) {
  Real value;
  if (ParseQuickPadded(word, value)) {
    valid = true;
    return value;
  }
  return ParsePaddedRest(word, valid);
}

}  // namespace quilmora
