// The fast paths against the general ones, byte for byte: the fixed forms by
// 128-bit integer arithmetic against the 18 digits of the C library, and
// Clinger's conversion of short decimals against strtold. Millions of random
// values plus the ones at the edges of each fast path's range.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/random_text.h"
#include "text_file_fixture.h"
#include "textio/real_format.h"
#include "textio/real_format_detail.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

using testing::RandomDigits;

using Limits = std::numeric_limits<Real>;
using testing::ReadWholeFile;
using testing::TextFileTest;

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

// The widths of the fields checked beside each text: the files' forms
// first, then a field of no width, one shorter than most texts, fields
// around the files' widths that take the general path, and one beyond the
// capacity.
struct FieldWidthList {
  std::vector<int> widths;
  std::size_t filesForms;  // how many of the first widths are the files' forms
};

const FieldWidthList& FieldWidths(int decimals) {
  static const FieldWidthList six = {{14, 16, 0, 9, 13, 15, 100}, 2};
  static const FieldWidthList three = {{12, 0, 8, 13, 100}, 1};
  static const FieldWidthList other = {{0, 14, 23}, 0};
  return decimals == 6 ? six : decimals == 3 ? three : other;
}

// Holds RealToChars and RealToFieldChars against the general path padded by
// hand (blanks in front up to the width, as far as the field's capacity),
// byte for byte; counts the values the fast fixed form took. The field is
// written into a buffer of exactly its capacity followed by a guard that
// must stay untouched. With `sparse`, only every fourth value is also held
// in the fields that are not the files' forms (they differ from those by
// their padding alone), which keeps millions of values within the time.
class FormatComparison {
 public:
  explicit FormatComparison(bool sparse = false) : sparse_(sparse) {}

  // The fixed form with `decimals`, as a text and in each of FieldWidths.
  void Check(Real value, int decimals) {
    char general[kRealTextCapacity];
    const std::size_t generalLength = detail::RealToCharsGeneral(general, value, decimals);
    char fast[kRealTextCapacity];
    const std::size_t fastLength = RealToChars(fast, value, decimals);
    if (fastLength != generalLength || std::memcmp(fast, general, fastLength) != 0) {
      Fail(value, decimals, 0, "RealToChars gives \"" + std::string(fast, fastLength) + '"', general, generalLength);
    }
    char direct[kRealTextCapacity];
    if (detail::RealToFieldCharsFast(direct, value, 0, decimals) != 0) ++taken_;
    const FieldWidthList& list = FieldWidths(decimals);
    const std::size_t count = sparse_ && checked_ % 4 != 0 ? list.filesForms : list.widths.size();
    for (std::size_t i = 0; i < count; ++i) CheckField(value, list.widths[i], decimals, general, generalLength);
    ++checked_;
  }

  // The exponent form of a field of `width`.
  void CheckExponentField(Real value, int width) {
    char general[kRealTextCapacity];
    CheckField(value, width, -1, general, detail::RealToCharsGeneral(general, value, FormDigitsFor(width, -1)));
  }

  long taken() const { return taken_; }
  long checked() const { return checked_; }
  long failures() const { return failures_; }

 private:
  static constexpr std::size_t kGuard = 32;

  void CheckField(Real value, int width, int decimals, const char* general, std::size_t generalLength) {
    char expected[kRealFieldCapacity + kGuard];
    const std::size_t target = std::min(static_cast<std::size_t>(std::max(width, 0)), kRealFieldCapacity);
    const std::size_t blanks = target > generalLength ? target - generalLength : 0;
    std::memset(expected, ' ', blanks);
    std::memcpy(expected + blanks, general, generalLength);
    const std::size_t expectedLength = blanks + generalLength;

    char buffer[kRealFieldCapacity + kGuard];
    std::memset(buffer, '#', sizeof buffer);
    const std::size_t length = RealToFieldChars(buffer, value, width, decimals);
    if (length != expectedLength || std::memcmp(buffer, expected, length) != 0) {
      Fail(value, decimals, width, "RealToFieldChars gives \"" + std::string(buffer, std::min(length, sizeof buffer)) + '"',
           expected, expectedLength);
    }
    if (std::any_of(buffer + kRealFieldCapacity, buffer + sizeof buffer, [](char c) { return c != '#'; })) {
      Fail(value, decimals, width, "RealToFieldChars wrote beyond its capacity", expected, expectedLength);
    }
    if (width == 14 && decimals == 6) {
      std::memset(buffer, '#', sizeof buffer);
      const std::size_t entryLength = RealToFieldChars14x6(buffer, value);
      if (entryLength != expectedLength || std::memcmp(buffer, expected, entryLength) != 0) {
        Fail(value, decimals, width,
             "RealToFieldChars14x6 gives \"" + std::string(buffer, std::min(entryLength, sizeof buffer)) + '"', expected,
             expectedLength);
      }
      if (std::any_of(buffer + kRealFieldCapacity, buffer + sizeof buffer, [](char c) { return c != '#'; })) {
        Fail(value, decimals, width, "RealToFieldChars14x6 wrote beyond its capacity", expected, expectedLength);
      }
    }
  }

  void Fail(Real value, int decimals, int width, const std::string& got, const char* expected, std::size_t length) {
    if (++failures_ <= 10) {
      ADD_FAILURE() << Hex(value) << " (" << RealToText(value, -18) << ") width " << width << " decimals "
                    << decimals << ": " << got << " but the general path \"" << std::string(expected, length) << '"';
    }
  }

  bool sparse_;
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

// A long double from its 64-bit mantissa and its sign and exponent bits.
Real FromBits(std::uint64_t mantissa, std::uint16_t signAndExponent) {
  Real value = 0;
  std::memcpy(&value, &mantissa, sizeof mantissa);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent, sizeof signAndExponent);
  return value;
}

TEST(FixedFormFastPathTest, RandomValuesWithSixDecimals) {
  std::mt19937_64 random(101);
  FormatComparison comparison(true);
  for (int i = 0; i < 1200000 && comparison.failures() == 0; ++i) comparison.Check(RandomCoordinate(random), 6);
  for (int i = 0; i < 300000 && comparison.failures() == 0; ++i) comparison.Check(RandomAcrossTheRange(random), 6);
  // Coordinates almost always take the fast path.
  EXPECT_GT(comparison.taken(), comparison.checked() * 9 / 10);
}

TEST(FixedFormFastPathTest, RandomValuesWithThreeDecimals) {
  std::mt19937_64 random(103);
  FormatComparison comparison(true);
  for (int i = 0; i < 400000 && comparison.failures() == 0; ++i) comparison.Check(RandomCoordinate(random), 3);
  for (int i = 0; i < 200000 && comparison.failures() == 0; ++i) comparison.Check(RandomAcrossTheRange(random), 3);
  EXPECT_GT(comparison.taken(), comparison.checked() * 9 / 10);
}

TEST(FixedFormFastPathTest, RandomValuesWithEveryNumberOfDecimals) {
  std::mt19937_64 random(107);
  FormatComparison comparison(true);
  for (int i = 0; i < 200000 && comparison.failures() == 0; ++i) {
    comparison.Check(RandomAcrossTheRange(random), static_cast<int>(random() % 19));
  }
}

TEST(FixedFormFastPathTest, RandomValuesInTheExponentForm) {
  std::mt19937_64 random(131);
  FormatComparison comparison;
  for (int i = 0; i < 20000 && comparison.failures() == 0; ++i) {
    const Real value = RandomAcrossTheRange(random);
    for (const int width : {23, 12, 0}) comparison.CheckExponentField(value, width);
  }
}

constexpr int kEveryForm = -1;

struct Edge {
  Real value;
  int decimals;  // the number of decimals it was made for, or kEveryForm
};

// The values where a fast path could part from the general one.
std::vector<Edge> EdgeValues() {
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
    // Where the text grows by a digit: 10^k less half a unit of the last
    // decimal rounds up to 10^k (texts of exactly a field's width and one
    // longer, for every width).
    for (int k = 0; k <= 18; ++k) {
      const Real carry = Power(10, k) - 0.5L / unit;
      for (int steps = -3; steps <= 3; ++steps) add(Neighbour(carry, steps), decimals);
    }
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
  // The binary limits: every power of two from the shifts of more than 128
  // bits to 2^70 (the value 1 at a shift of 64 bits, 2^63 the largest
  // integer part, the bit lengths of the integer part), and subnormals.
  for (int e = -140; e <= 70; ++e) {
    for (int steps = -3; steps <= 3; ++steps) add(Neighbour(std::ldexp(Real{1}, e), steps), kEveryForm);
  }
  for (const Real edge : {std::ldexp(Real{1}, 63), std::ldexp(Real{1}, -63), std::ldexp(Real{1}, -64),
                          std::ldexp(Real{1}, -65), Limits::min(), Limits::denorm_min()}) {
    for (int steps = -40; steps <= 40; ++steps) add(Neighbour(edge, steps), kEveryForm);
  }
  for (int i = 0; i < 300; ++i) {
    add(Limits::denorm_min() * static_cast<Real>(random() >> (random() % 64)), kEveryForm);
    add(std::ldexp(static_cast<Real>(random() | 1), -127 - static_cast<int>(random() % 3)), kEveryForm);
  }
  // Encodings no arithmetic makes: unnormals (no integer bit, exponent not
  // zero), a pseudo-denormal and a pseudo-infinity. The fast path leaves them
  // to the general one.
  for (const std::uint16_t exponent : {0x3FFF, 0x3FF0, 0x4010, 0x0001, 0x7FFE}) {
    add(FromBits(0x4000000000000000ULL, exponent), kEveryForm);
    add(FromBits(0x0000000123456789ULL, exponent), kEveryForm);
    add(FromBits(0, exponent), kEveryForm);
  }
  add(FromBits(0x8000000000000001ULL, 0), kEveryForm);
  add(FromBits(0x4000000000000000ULL, 0x7FFF), kEveryForm);
  return edges;
}

TEST(FixedFormFastPathTest, ValuesAtTheEdges) {
  FormatComparison comparison;
  for (const Edge& edge : EdgeValues()) {
    for (const Real value : {edge.value, -edge.value}) {
      for (int decimals = 0; decimals <= 18; ++decimals) {
        if (edge.decimals == kEveryForm || edge.decimals == decimals) comparison.Check(value, decimals);
      }
      if (edge.decimals == kEveryForm) {
        for (const int width : {23, 12}) comparison.CheckExponentField(value, width);
      }
    }
    if (comparison.failures() > 10) break;
  }
}

TEST(FixedFormFastPathTest, AroundTheHalvesOfEveryBinaryExponent) {
  // The fast route scales by one product and leaves to the general path the
  // values just below a half of the last decimal, by a window whose width
  // depends on the binary exponent (a few to some fifty ulps). For the
  // files' decimals and each exponent from below the field of 0 to beyond
  // the route's largest text: values stepped ulp by ulp across
  // (n + 1/2) / 10^d, the exact halves themselves (odd multiples of
  // 2^-(d + 1)), and the values one ulp around the binary limits of the
  // exponent.
  std::mt19937_64 random(139);
  FormatComparison comparison(true);
  for (const int decimals : {6, 3}) {
    const Real unit = Power(10, decimals);
    // 10^d is about 2^(3.32 d); the route ends at texts of 16 characters.
    for (int e = -(decimals * 10 / 3) - 5; e <= (15 - decimals) * 10 / 3 + 2 && comparison.failures() == 0; ++e) {
      const Real low = std::ldexp(Real{1}, e);
      for (int i = 0; i < 16; ++i) {
        const Real start = low + std::ldexp(static_cast<Real>(random() >> 1), e - 63);
        const Real middle = (std::floor(start * unit) + 0.5L) / unit;
        for (int steps = -70; steps <= 70; ++steps) {
          const Real value = Neighbour(middle, steps);
          comparison.Check(random() % 2 ? -value : value, decimals);
        }
        if (e >= -(decimals + 1)) {
          comparison.Check(std::ldexp(std::floor(std::ldexp(start, decimals)) + 0.5L, -decimals), decimals);
        }
      }
      for (const Real edge : {low, std::ldexp(Real{1}, e + 1)}) {
        for (int steps = -2; steps <= 2; ++steps) {
          comparison.Check(Neighbour(edge, steps), decimals);
          comparison.Check(-Neighbour(edge, steps), decimals);
        }
      }
    }
  }
}

TEST(FixedFormFastPathTest, FieldsAtTheirWidth) {
  // The files' forms, a text exactly of the field's width and one longer,
  // with both signs: the longer one is kept whole.
  struct FieldCase {
    Real value;
    int width;
    int decimals;
    const char* field;
  };
  const FieldCase cases[] = {
      {9999999.9999994L, 14, 6, "9999999.999999"},     {9999999.9999996L, 14, 6, "10000000.000000"},
      {-999999.9999994L, 14, 6, "-999999.999999"},     {-999999.9999996L, 14, 6, "-1000000.000000"},
      {99999999.9994L, 12, 3, "99999999.999"},         {-9999999.9996L, 12, 3, "-10000000.000"},
      {999999999.9999994L, 16, 6, "999999999.999999"}, {-99999999.9999996L, 16, 6, "-100000000.000000"},
      {-0.0L, 16, 6, "       -0.000000"},              {0.0000005L, 12, 3, "       0.000"},
      {-0.0005L, 12, 3, "      -0.001"},               {12.5L, 14, 6, "     12.500000"},
  };
  for (const FieldCase& c : cases) {
    char field[kRealFieldCapacity];
    const std::size_t length = RealToFieldChars(field, c.value, c.width, c.decimals);
    EXPECT_EQ(std::string(field, length), c.field) << c.width << '/' << c.decimals;
  }
}

TEST(FixedFormFastPathTest, FieldsBeyondTheCapacity) {
  // RealToFieldChars stops at its capacity; RealToFieldText puts the other
  // blanks in front.
  char field[kRealFieldCapacity];
  EXPECT_EQ(RealToFieldChars(field, 1.5L, 200, 6), kRealFieldCapacity);
  EXPECT_EQ(std::string(field + kRealFieldCapacity - 8, 8), "1.500000");
  EXPECT_EQ(RealToFieldText(1.5L, 200, 6), std::string(192, ' ') + "1.500000");
  EXPECT_EQ(RealToFieldText(-1.5L, 14, 6), "     -1.500000");
  EXPECT_EQ(RealToFieldText(-1.5L, 97, -1), std::string(71, ' ') + "-1.50000000000000000E+0000");
}

TEST(FixedFormFastPathTest, DeclinesWhereRoundingTwiceMattersAndBeyondSixteenCharacters) {
  // 1.2344999999999999999 rounds to 18 digits as 1.23450000000000000, whose
  // cut gives 1.235, while the value itself is below the half.
  char text[kRealTextCapacity];
  EXPECT_EQ(detail::RealToFieldCharsFast(text, 1.2344999999999999999L, 0, 3), 0u);
  EXPECT_EQ(RealToText(1.2344999999999999999L, 3), "1.235");
  EXPECT_EQ(detail::RealToFieldCharsFast(text, 1e11L, 0, 6), 0u) << "18 digits before the cut";
  std::size_t length = detail::RealToFieldCharsFast(text, -1234.5678L, 0, 6);
  EXPECT_EQ(std::string(text, length), "-1234.567800");
  // The route stores one block of 16 bytes: a longer text or a wider field
  // is left to the general path, which the entries then take.
  length = detail::RealToFieldCharsFast(text, -12345678.25L, 0, 6);
  EXPECT_EQ(std::string(text, length), "-12345678.250000");
  EXPECT_EQ(detail::RealToFieldCharsFast(text, -123456789.25L, 0, 6), 0u);
  EXPECT_EQ(RealToText(-123456789.25L, 6), "-123456789.250000");
  length = detail::RealToFieldCharsFast(text, 2.5L, 16, 6);
  EXPECT_EQ(std::string(text, length), "        2.500000");
  EXPECT_EQ(detail::RealToFieldCharsFast(text, 2.5L, 17, 6), 0u);
  EXPECT_EQ(RealToFieldText(2.5L, 17, 6), "         2.500000");
}

// WriteReal makes its field in place at the end of the write buffer: fields
// of every form across many buffer ends, and one wider than the capacity.
TEST_F(TextFileTest, WriteRealWritesTheGeneralPathsFieldsAcrossBufferEnds) {
  struct Form {
    int width;
    int decimals;
  };
  const Form forms[] = {{14, 6}, {12, 3}, {16, 6}, {23, -1}, {0, 6}, {120, 6}, {100, -1}};
  std::mt19937_64 random(137);
  TextFile file;
  const std::string path = PathOf("fields.txt");
  CreateForWriting(file, path);
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    const Form& form = forms[i % std::size(forms)];
    const Real value = i % 3 == 0 ? RandomAcrossTheRange(random) : RandomCoordinate(random);
    WriteReal(file, value, form.width, form.decimals);
    WriteText(file, i % 7 == 0 ? "\r\n" : "|");
    char general[kRealTextCapacity];
    const std::string text(general, detail::RealToCharsGeneral(general, value, FormDigitsFor(form.width, form.decimals)));
    expected += std::string(static_cast<std::size_t>(std::max(form.width - static_cast<int>(text.size()), 0)), ' ');
    expected += text + (i % 7 == 0 ? "\r\n" : "|");
  }
  CloseFile(file);
  const std::string written = ReadWholeFile(path);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "first difference at byte "
                                   << std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                          written.begin();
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
