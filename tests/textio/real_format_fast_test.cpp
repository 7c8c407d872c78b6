// The fast paths against the general ones, byte for byte: the fixed forms by
// 128-bit integer arithmetic against the 18 digits of the C library, and
// Clinger's conversion of short decimals against strtold. Millions of random
// values plus the ones at the edges of each fast path's range.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "textio/real_format.h"
#include "textio/real_format_detail.h"

namespace quilmora {
namespace {

using Limits = std::numeric_limits<Real>;

Real Neighbour(Real value, int steps) {
  const Real toward = steps > 0 ? Limits::infinity() : -Limits::infinity();
  for (int i = 0; i < std::abs(steps); ++i) value = std::nextafter(value, toward);
  return value;
}

Real Power(Real base, int exponent) {
  Real result = 1;
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

// The exact binary value, for messages.
std::string Hex(Real value) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", value);
  return text;
}

// Returns true when RealToChars and the general path write the same text;
// counts the values the fast path took.
class FixedFormComparison {
 public:
  bool Check(Real value, int decimals) {
    char fast[kRealTextCapacity];
    char general[kRealTextCapacity];
    const std::size_t fastLength = RealToChars(fast, value, decimals);
    const std::size_t generalLength = detail::RealToCharsGeneral(general, value, decimals);
    char direct[kRealTextCapacity];
    if (detail::RealToCharsFixedFast(direct, value, decimals) != 0) ++taken_;
    ++checked_;
    if (fastLength == generalLength && std::memcmp(fast, general, fastLength) == 0) return true;
    if (++failures_ <= 10) {
      ADD_FAILURE() << RealToText(value, -18) << " with " << decimals << " decimals: "
                    << std::string(fast, fastLength) << " but the general path writes "
                    << std::string(general, generalLength);
    }
    return false;
  }
  long taken() const { return taken_; }
  long checked() const { return checked_; }
  long failures() const { return failures_; }

 private:
  long taken_ = 0;
  long checked_ = 0;
  long failures_ = 0;
};

// Coordinates as the files carry them: a few units to a few million, with
// every bit of the mantissa random.
Real RandomCoordinate(std::mt19937_64& random) {
  const std::uint64_t mantissa = random() | (std::uint64_t{1} << 63);
  const int exponent = static_cast<int>(random() % 44) - 20;
  const Real value = std::ldexp(static_cast<Real>(mantissa), exponent - 63);
  return random() % 2 ? -value : value;
}

// Any bit pattern from 2^-80 to 2^70: across every limit of the fast path.
Real RandomAcrossTheRange(std::mt19937_64& random) {
  const std::uint64_t mantissa = random() | (std::uint64_t{1} << 63);
  const int exponent = static_cast<int>(random() % 150) - 80;
  const Real value = std::ldexp(static_cast<Real>(mantissa), exponent - 63);
  return random() % 2 ? -value : value;
}

TEST(FixedFormFastPathTest, RandomValuesWithSixDecimals) {
  std::mt19937_64 random(101);
  FixedFormComparison comparison;
  for (int i = 0; i < 1200000 && comparison.failures() == 0; ++i) comparison.Check(RandomCoordinate(random), 6);
  for (int i = 0; i < 300000 && comparison.failures() == 0; ++i) comparison.Check(RandomAcrossTheRange(random), 6);
  // Coordinates almost always take the fast path.
  EXPECT_GT(comparison.taken(), comparison.checked() * 9 / 10);
}

TEST(FixedFormFastPathTest, RandomValuesWithThreeDecimals) {
  std::mt19937_64 random(103);
  FixedFormComparison comparison;
  for (int i = 0; i < 400000 && comparison.failures() == 0; ++i) comparison.Check(RandomCoordinate(random), 3);
  for (int i = 0; i < 200000 && comparison.failures() == 0; ++i) comparison.Check(RandomAcrossTheRange(random), 3);
  EXPECT_GT(comparison.taken(), comparison.checked() * 9 / 10);
}

TEST(FixedFormFastPathTest, RandomValuesWithEveryNumberOfDecimals) {
  std::mt19937_64 random(107);
  FixedFormComparison comparison;
  for (int i = 0; i < 200000 && comparison.failures() == 0; ++i) {
    comparison.Check(RandomAcrossTheRange(random), static_cast<int>(random() % 19));
  }
}

TEST(FixedFormFastPathTest, ValuesAtTheEdges) {
  constexpr int kEveryForm = -1;
  struct Edge {
    Real value;
    int decimals;  // the number of decimals it was made for, or kEveryForm
  };
  std::mt19937_64 random(109);
  std::vector<Edge> edges;
  const auto add = [&edges](Real value, int decimals) { edges.push_back({value, decimals}); };
  for (const Real value : {Real{0}, Limits::denorm_min(), Limits::min(), Limits::max(), 1e36L}) add(value, kEveryForm);
  for (int decimals : {0, 3, 5, 6}) {
    const Real unit = Power(10, decimals);
    // Exact halves at the cut: odd / 2^(decimals + 1).
    for (int i = 0; i < 2000; ++i) {
      add(std::ldexp(static_cast<Real>((random() >> (random() % 64)) | 1), -(decimals + 1)), decimals);
    }
    // Where rounding twice differs from rounding once: (n + 1/2) / 10^d
    // and its neighbours, for n of every length up to the fast path's limit.
    for (int length = 1; length <= 18; ++length) {
      const auto low = static_cast<std::uint64_t>(Power(10, length - 1));
      for (int i = 0; i < 200; ++i) {
        const Real middle = (static_cast<Real>(low + random() % (9 * low)) + 0.5L) / unit;
        for (int steps = -3; steps <= 3; ++steps) add(Neighbour(middle, steps), decimals);
      }
    }
    // The decimal limit of the fast path: 10^17 units of the last decimal.
    for (int steps = -20; steps <= 20; ++steps) add(Neighbour(1e17L / unit, steps), decimals);
  }
  // Ties at the 18th digit: m * 2^-s with m * 5^s of 19 digits ending in 5.
  std::uint64_t five = 1;
  for (int s = 0; s <= 27; ++s, five *= 5) {
    const std::uint64_t low = (1000000000000000000ULL + five - 1) / five;
    const std::uint64_t high = (10000000000000000000ULL - 1) / five + 1;
    for (int i = 0; i < 100; ++i) {
      std::uint64_t m = low + random() % (high - low);
      m = s == 0 ? m / 10 * 10 + 5 : m | 1;
      if (m < high) add(std::ldexp(static_cast<Real>(m), -s), kEveryForm);
    }
  }
  // Runs of nines and powers of ten.
  for (int p = -30; p <= 40; ++p) {
    const Real power = std::strtold(("1e" + std::to_string(p)).c_str(), nullptr);
    for (int steps = -5; steps <= 5; ++steps) add(Neighbour(power, steps), kEveryForm);
    for (const Real below : {power - power * 5e-7L, power - power * 5e-4L, power - power * 5e-19L}) {
      for (int steps = -3; steps <= 3; ++steps) add(Neighbour(below, steps), kEveryForm);
    }
  }
  // The binary limits: 2^63 (the largest integer part), the shifts of 127
  // and 128 bits, and subnormals.
  for (const Real edge : {std::ldexp(Real{1}, 63), std::ldexp(Real{1}, -63), std::ldexp(Real{1}, -64),
                          std::ldexp(Real{1}, -65), Limits::min(), Limits::denorm_min()}) {
    for (int steps = -40; steps <= 40; ++steps) add(Neighbour(edge, steps), kEveryForm);
  }
  for (int i = 0; i < 300; ++i) {
    add(Limits::denorm_min() * static_cast<Real>(random() >> (random() % 64)), kEveryForm);
    add(std::ldexp(static_cast<Real>(random() | 1), -127 - static_cast<int>(random() % 3)), kEveryForm);
  }

  FixedFormComparison comparison;
  for (const Edge& edge : edges) {
    if (!std::isfinite(edge.value)) continue;
    for (int decimals = 0; decimals <= 18; ++decimals) {
      if (edge.decimals != kEveryForm && edge.decimals != decimals) continue;
      comparison.Check(edge.value, decimals);
      comparison.Check(-edge.value, decimals);
    }
    if (comparison.failures() > 10) break;
  }
}

TEST(FixedFormFastPathTest, DeclinesWhereRoundingTwiceMatters) {
  // 1.2344999999999999999 rounds to 18 digits as 1.23450000000000000, whose
  // cut gives 1.235, while the value itself is below the half.
  char text[kRealTextCapacity];
  EXPECT_EQ(detail::RealToCharsFixedFast(text, 1.2344999999999999999L, 3), 0u);
  EXPECT_EQ(RealToText(1.2344999999999999999L, 3), "1.235");
  EXPECT_EQ(detail::RealToCharsFixedFast(text, 1e11L, 6), 0u) << "18 digits before the cut";
  const std::size_t length = detail::RealToCharsFixedFast(text, -1234.5678L, 6);
  EXPECT_EQ(std::string(text, length), "-1234.567800");
}

// ---------------------------------------------------------------------------
// The reader.

class WordComparison {
 public:
  void Check(const std::string& word) {
    Real fast = 1;
    Real general = 2;
    const bool fastValid = ParseRealWord(word, fast);
    const bool generalValid = detail::ParseRealWordGeneral(word, general);
    if (fastValid == generalValid && std::memcmp(&fast, &general, 10) == 0) return;
    if (++failures_ <= 10) {
      ADD_FAILURE() << '"' << word << "\" reads as " << Hex(fast) << " (" << fastValid
                    << ") but the general path gives " << Hex(general) << " (" << generalValid << ")";
    }
  }
  long failures() const { return failures_; }

 private:
  long failures_ = 0;
};

std::string RandomDigits(std::mt19937_64& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
  return digits;
}

// Words as DXF files carry them: 6 to 16 significant digits, signs, now and
// then an exponent; and some up to 22 digits with exponents around ±27.
std::string RandomWord(std::mt19937_64& random) {
  std::string word;
  const unsigned sign = random() % 4;
  if (sign == 0) word += '-';
  if (sign == 1) word += '+';
  const int integerDigits = static_cast<int>(random() % 9);
  const int total = random() % 8 == 0 ? static_cast<int>(random() % 23) : 6 + static_cast<int>(random() % 11);
  word += RandomDigits(random, integerDigits);
  if (random() % 8 != 0) word += '.' + RandomDigits(random, std::max(0, total - integerDigits));
  if (word.find_first_of("0123456789") == std::string::npos) word += '0';
  if (random() % 4 == 0) {
    word += random() % 2 ? 'E' : 'e';
    const int exponent = static_cast<int>(random() % 71) - 35;
    if (exponent >= 0 && random() % 2) word += '+';
    word += std::to_string(exponent);
  }
  return word;
}

TEST(RealWordFastPathTest, RandomDxfWords) {
  std::mt19937_64 random(113);
  WordComparison comparison;
  for (int i = 0; i < 1500000 && comparison.failures() == 0; ++i) comparison.Check(RandomWord(random));
}

TEST(RealWordFastPathTest, WordsAtTheEdges) {
  WordComparison comparison;
  std::mt19937_64 random(127);
  // 19 significant digits (the most the fast path takes) and 20, scaled by
  // powers up to 10^27 (the largest exact one) and beyond.
  for (const char* digits : {"9999999999999999999", "18446744073709551615", "18446744073709551616",
                             "1000000000000000000", "10000000000000000000", "1", "5", "4503599627370497",
                             "0000000000000000000000123", "1.0000000000000000000", "0.0000000000000000001"}) {
    for (int exponent = -32; exponent <= 32; ++exponent) {
      std::string word = digits;
      word += 'e';
      word += std::to_string(exponent);
      comparison.Check(word);
      word[word.find('e')] = 'E';
      comparison.Check("-" + word);
    }
  }
  // Points at every place of 19 and 20 digits, and zeros in every form.
  for (int i = 0; i < 20000; ++i) {
    std::string word = RandomDigits(random, 19 + static_cast<int>(random() % 2));
    const auto point = static_cast<std::ptrdiff_t>(random() % (word.size() + 1));
    word.insert(word.begin() + point, '.');
    comparison.Check(word);
    word += "e-";
    word += std::to_string(random() % 30);
    comparison.Check(word);
  }
  // Plain decimals of every length around the 16 characters of the quickest
  // path, the point at every place, and one stray character anywhere.
  static const char stray[] = {'\0', '.', 'a', '/', ':', ' ', '-', '+', 'e', 'E', '\x80', '\xff'};
  for (int length = 1; length <= 19; ++length) {
    for (int i = 0; i < 400; ++i) {
      std::string word = RandomDigits(random, length);
      if (i % 4 != 0) word[random() % word.size()] = '.';
      if (i % 3 == 0) word[random() % word.size()] = stray[random() % sizeof stray];
      if (i % 2 == 0) word.insert(word.begin(), random() % 2 ? '-' : '+');
      comparison.Check(word);
    }
  }
  for (const char* zero : {"0", "-0", "+0", ".", "-.", "0.000", "-0e27", "0e-28", "-000.000E+4998"}) {
    comparison.Check(zero);
  }
  // Halfway cases: 2^-64 above 1 and below 2, and their neighbours in the last digit.
  for (const char* word : {"1.0000000000000000000542101086242752217", "1.00000000000000000005421010862427522",
                           "1.0000000000000000001084202172485504434", "9007199254740993", "36893488147419103231",
                           "36893488147419103233", "1e4931", "1e-4951", "3.6e-4951"}) {
    comparison.Check(word);
  }
}

}  // namespace
}  // namespace quilmora
