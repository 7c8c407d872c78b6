// The real formatter and the number readers on hand-written tables: the
// worked examples and edge cases of the system's number formats, each row
// with its expected text or value.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>

#include "textio/real_format.h"

namespace quilmora {
namespace {

using Limits = std::numeric_limits<Real>;

// Checks how extended-precision reals are turned into text and how texts are read back as reals or
// 32-bit integers, by comparing results exactly with hand-written rows. The field-text rows are
// instances of this struct and run through one parameterized test in three named groups. The later
// tests loop over local tables or make single calls, and stream the input into the message so that
// a failing row can be found. No state passes between tests, but the locale test changes a
// process-wide setting and has to put it back. Expected values at the range ends hold only where
// Real is the 80-bit extended type.
struct FieldCase {
  Real value;
  int width;
  int decimals;
  const char* text;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FieldCase. Without it a failing parameter is shown as the raw bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" (width " << c.width << ", decimals " << c.decimals << ")";
}

class RealFieldTextTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RealFieldTextTest, WritesTheExpectedText) {
  const FieldCase& c = GetParam();
  // The cast affects only the failure message. A value outside the range of double appears there
  // as infinity or zero, so the row's width, decimals and text identify it better.
  EXPECT_EQ(RealToFieldText(c.value, c.width, c.decimals), c.text)
      << "value " << static_cast<double>(c.value) << " width " << c.width << " decimals " << c.decimals;
}

// Width is a minimum: 1e13 with six decimals takes 21 characters in a field of 14 and is not cut.
// Negative decimals ask for the exponent form, where a positive number keeps a blank in the place
// of the sign. From 10^36 on that form is used even when decimals were asked for, here with 18
// digits.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, RealFieldTextTest,
    ::testing::Values(FieldCase{1.5L, 14, 6, "      1.500000"}, FieldCase{-1.5L, 14, 6, "     -1.500000"},
                      FieldCase{1.5L, 12, 3, "       1.500"}, FieldCase{1.5L, 16, 6, "        1.500000"},
                      FieldCase{1.5L, 23, -1, " 1.50000000000000E+0000"},
                      FieldCase{-123.456L, 23, -1, "-1.23456000000000E+0002"},
                      FieldCase{0, 23, -1, " 0.00000000000000E+0000"},
                      FieldCase{0.1L, 23, -1, " 1.00000000000000E-0001"}, FieldCase{1.5L, 0, -1, " 1.5E+0000"},
                      FieldCase{-0.0L, 14, 6, "     -0.000000"}, FieldCase{-0.0000004L, 14, 6, "     -0.000000"},
                      FieldCase{0.0078125L, 14, 6, "      0.007813"}, FieldCase{2.5L, 0, 0, "3"},
                      FieldCase{9.9999996L, 14, 6, "     10.000000"}, FieldCase{99999.9995L, 12, 3, "  100000.000"},
                      FieldCase{1e13L, 14, 6, "10000000000000.000000"},
                      FieldCase{1e36L, 14, 6, " 1.00000000000000000E+0036"}));

// The two roundings follow different rules, so the order matters. 0.5 without decimals is cut away
// from zero to 1, but 100000000000000000.5 already has 18 digits before its point, so the first
// rounding settles the half to even and leaves nothing for the cut. In the last row a width of 10
// leaves two digits, and 99.5 carries into 1.0E+0002.
INSTANTIATE_TEST_SUITE_P(
    Rounding, RealFieldTextTest,
    ::testing::Values(
        // Halves at the cut go away from zero, in both directions.
        FieldCase{-2.5L, 0, 0, "-3"}, FieldCase{0.5L, 0, 0, "1"}, FieldCase{0.0625L, 0, 3, "0.063"},
        FieldCase{-0.0625L, 0, 3, "-0.063"}, FieldCase{0.4999L, 0, 0, "0"},
        // A cut to nothing keeps the sign; at the first digit it may still round up.
        FieldCase{-0.0000005L, 0, 6, "-0.000001"}, FieldCase{0.00000049L, 0, 6, "0.000000"},
        FieldCase{1e-30L, 14, 6, "      0.000000"},
        // Rounded twice: first to 18 digits (…4999999999999999990 becomes
        // …45000000000000), then that half is cut away from zero.
        FieldCase{1.2344999999999999999L, 12, 3, "       1.235"},
        FieldCase{0.0000004999999999999999999L, 14, 6, "      0.000001"},
        FieldCase{1.2344999999999999L, 12, 3, "       1.234"},
        // Ties at the 18th digit go to even; digits past it are zeros.
        FieldCase{1000000000000000005.0L, 14, 6, "1000000000000000000.000000"},
        FieldCase{1000000000000000015.0L, 14, 6, "1000000000000000020.000000"},
        FieldCase{100000000000000000.5L, 0, 0, "100000000000000000"},
        FieldCase{100000000000000001.5L, 0, 0, "100000000000000002"},
        FieldCase{123456789012.3456789L, 14, 6, "123456789012.345679"},
        // Carries through nines.
        FieldCase{0.9999996L, 14, 6, "      1.000000"}, FieldCase{-999.9996L, 12, 3, "   -1000.000"},
        FieldCase{9.99999999999999999L, 23, -1, " 1.00000000000000E+0001"},
        FieldCase{99.5L, 10, -1, " 1.0E+0002"}));

// The form is chosen after the rounding to 18 digits, which is why the neighbour of 10^36 gets an
// exponent. Width 26 is the first to show 18 digits in the exponent form; width 40 only adds 14
// blanks in front. A negative width pads nothing, and the sign of the negative smallest subnormal
// survives although its six decimals are zeros.
INSTANTIATE_TEST_SUITE_P(
    RangeEnds, RealFieldTextTest,
    ::testing::Values(
        // The last 18-digit value below 10^36 keeps the fixed form; its
        // neighbour below 10^36 already rounds to 10^36 and does not.
        FieldCase{9.99999999999999999e35L, 14, 6, "999999999999999999000000000000000000.000000"},
        FieldCase{-9.99999999999999999e35L, 0, 18,
                  "-999999999999999999000000000000000000.000000000000000000"},
        FieldCase{std::nextafter(1e36L, Real{0}), 14, 6, " 1.00000000000000000E+0036"},
        FieldCase{-1e300L, 12, 3, "-1.00000000000000000E+0300"},
        FieldCase{Limits::max(), 23, -1, " 1.18973149535723E+4932"},
        FieldCase{-Limits::max(), 0, 5, "-1.18973149535723177E+4932"},
        FieldCase{Limits::min(), 23, -1, " 3.36210314311209E-4932"},
        FieldCase{Limits::denorm_min(), 23, -1, " 3.64519953188247E-4951"},
        FieldCase{-Limits::denorm_min(), 14, 6, "     -0.000000"},
        FieldCase{1.5L, 26, -1, " 1.50000000000000000E+0000"},
        FieldCase{1.5L, 40, -1, "               1.50000000000000000E+0000"},
        FieldCase{1.5L, 18, -1, " 1.500000000E+0000"}, FieldCase{1.5L, -3, 2, "1.50"},
        // Decimals beyond 18 are 18.
        FieldCase{1.5L, 0, 25, "1.500000000000000000"},
        // Not finite: a defined text all the same.
        FieldCase{Limits::infinity(), 14, 6, "           INF"}, FieldCase{-Limits::infinity(), 0, -1, "-INF"},
        FieldCase{Limits::quiet_NaN(), 5, 3, "  NAN"}));

// One signed number selects both form and precision: zero or more is the count of decimals, below
// zero is the count of significant digits in the exponent form. Beyond 18 either way it acts as
// 18.
TEST(RealToTextTest, FormDigitsChooseTheFormAndAreClamped) {
  EXPECT_EQ(RealToText(1.5L, 6), "1.500000");
  EXPECT_EQ(RealToText(1.5L, 0), "2");
  // One significant digit leaves no decimals, so the point is dropped too, and the half in 1.5
  // goes away from zero to 2.
  EXPECT_EQ(RealToText(-1.5L, -1), "-2E+0000");
  EXPECT_EQ(RealToText(1.5L, -30), RealToText(1.5L, -18));
  EXPECT_EQ(RealToText(1.5L, 30), RealToText(1.5L, 18));
  EXPECT_EQ(RealToText(-0.0L, -3), "-0.00E+0000");
}

TEST(RealToTextTest, NoTextIsLongerThanTheCapacity) {
  // The longest fixed text: a sign, 36 integer digits, the point and 18 decimals make 1 + 36 + 1 +
  // 18 = 56. Larger magnitudes switch to the shorter exponent form.
  EXPECT_EQ(RealToText(-9.99999999999999999e35L, 18).size(), 56u);
  EXPECT_LE(RealToText(-Limits::max(), -18).size(), kRealTextCapacity);
  EXPECT_LE(RealToText(-Limits::denorm_min(), 18).size(), kRealTextCapacity);
}

// The desktop program takes its locale from the environment; a decimal comma
// must change neither what is written nor what is read.
TEST(RealToTextTest, TheLocaleChangesNothing) {
  // A null argument only queries the locale. The result is copied because a later setlocale call
  // may overwrite the string it points to.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  const char* comma = nullptr;
  for (const char* name : {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if ((comma = std::setlocale(LC_NUMERIC, name)) != nullptr) break;
  }
  // A failed setlocale leaves the locale as it was, so skipping here has nothing to restore.
  if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
  // Results are collected first and checked only after the old locale is back, so that no failure
  // report is written under the decimal comma.
  const std::string exponentForm = RealToText(-123.456L, -15);
  const std::string general = RealToText(1e20L, 6);
  const ParsedReal parsed = ParseReal("12345678901234567890.5e-3");
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(exponentForm, "-1.23456000000000E+0002");
  EXPECT_EQ(general, "100000000000000000000.000000");
  EXPECT_EQ(parsed.errorPosition, 0);
  EXPECT_EQ(parsed.value, 12345678901234567890.5e-3L);
}

TEST(FormDigitsForTest, DecimalsOrTheExponentFormsDigits) {
  // Decimals of zero or more pass through unchanged, even 25; the limit of 18 is applied later, by
  // the formatter. Any negative count means width minus 8, held between 2 and 18: 23 gives 15
  // digits, 11 gives 3, 0 gives 2. The 8 places are the sign, the point, the E, the exponent's
  // sign and its four digits.
  const struct {
    int width, decimals, formDigits;
  } cases[] = {{14, 6, 6}, {12, 3, 3}, {0, 0, 0}, {1, 25, 25}, {23, -1, -15}, {10, -1, -2},
               {0, -1, -2}, {-5, -1, -2}, {11, -7, -3}, {26, -1, -18}, {40, -1, -18}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormDigitsFor(c.width, c.decimals), c.formDigits) << c.width << ", " << c.decimals;
  }
}

TEST(FormatRealIntoTest, TheDialogFieldShowsTheFirstEightCharacters) {
  // The text is cut, not rounded, at the capacity: 123.45678 loses its last 8 and shows 123.4567.
  // Padding stops at the capacity, since otherwise width 12 would leave eight blanks and no
  // number. The digits still follow the full width: 23 gives 1.50000, where a width first reduced
  // to 8 would show part of the exponent.
  const struct {
    Real value;
    int width, decimals;
    std::size_t capacity;
    const char* text;
  } cases[] = {
      {0, 1, 5, 8, "0.00000"},
      {123.45678L, 1, 5, 8, "123.4567"},
      {-1234.5L, 1, 5, 8, "-1234.50"},
      {12345678.9L, 1, 5, 8, "12345678"},
      {100, 1, 5, 8, "100.0000"},
      {-0.0L, 1, 5, 8, "-0.00000"},
      {1.5L, 12, 2, 8, "    1.50"},  // blanks only up to the capacity
      {1.5L, 6, 2, 8, "  1.50"},
      {1.5L, 23, -1, 8, " 1.50000"},
      {1e40L, 1, 5, 8, " 1.00000"},
      {1.5L, 5, 2, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatRealInto(c.value, c.width, c.decimals, c.capacity), c.text)
        << static_cast<double>(c.value) << " capacity " << c.capacity;
  }
}

struct ValidCase {
  const char* text;
  Real value;
};

TEST(ParseRealTest, ValidTextsGiveTheirNearestValue) {
  // A point without digits counts as zero, even before an exponent. Leading zeros in an exponent
  // do not count against its limit, and a result too small to represent is a valid zero, not an
  // error.
  const ValidCase cases[] = {
      {"5", 5},         {"5.", 5},          {".5", 0.5L},        {".", 0},          {"+.", 0},
      {"-.5e1", -5},    {"12.5", 12.5L},    {" 12.5", 12.5L},    {"   -1.25", -1.25L}, {"+1.5E+3", 1500},
      {"1e-3", 1e-3L},  {"00012", 12},      {"0.1", 0.1L},       {"1E4931", 1e4931L}, {"-9.9999E4931", -9.9999e4931L},
      {"1E0004931", 1e4931L}, {"1E-4998", 0}, {"0E4998", 0},    {"1e-4950", 1e-4950L},
      {"3.6451995318824746025e-4951", Limits::denorm_min()},
      {"1234567890123456789", 1234567890123456789.0L},
      {"12345678901234567890123", 12345678901234567890123.0L},
      {"0.30000000000000000001", 0.30000000000000000001L},
      {".E5", 0},
  };
  for (const ValidCase& c : cases) {
    const ParsedReal parsed = ParseReal(c.text);
    EXPECT_EQ(parsed.errorPosition, 0) << c.text;
    // Exact equality is intended: the compiler rounds the literal to the nearest value, so a
    // reader that is off by one unit in the last place fails.
    EXPECT_EQ(parsed.value, c.value) << c.text;
  }
}

TEST(ParseRealTest, ZerosKeepTheirSign) {
  for (const char* text : {"-0", "-.", "-0.000E-12", "-1e-4990"}) {
    const ParsedReal parsed = ParseReal(text);
    EXPECT_EQ(parsed.errorPosition, 0) << text;
    // Negative and positive zero compare equal, so the sign bit has to be tested separately.
    EXPECT_TRUE(parsed.value == 0 && std::signbit(parsed.value)) << text;
  }
}

TEST(ParseRealTest, InvalidTextsGiveZeroAndWhereReadingStopped) {
  // Positions count from 1 and include leading blanks; a text that ends too early gives its length
  // plus one. An exponent above 4998 stops at the digit that passes the limit, so 1E50000 gives 6,
  // even when the mantissa is zero. A number of 10^4932 or more is reported at its own start, sign
  // included: 3 for the one behind two blanks. Tabs are not skipped, and a trailing blank is an
  // error.
  const struct {
    const char* text;
    int position;
  } cases[] = {
      {"", 1},         {"   ", 4},      {"-", 2},        {"+", 2},         {"-a", 2},
      {"1,5", 2},      {"12abc", 3},    {"1.2.3", 4},    {"12.5 ", 5},     {" 12.5 ", 6},
      {"  1,5", 4},    {" \t1", 2},     {"1E", 3},       {"1E+", 4},       {"1Ex", 3},
      {"E5", 1},       {"e", 1},        {"1E4999", 6},   {"1E-4999", 7},   {"0E99999", 6},
      {"1E50000", 6},  {"1d5", 2},      {"inf", 1},      {"nan", 1},       {"0x1p3", 2},
      {"1e5.", 4},     {"--1", 2},      {"1e+-5", 4},    {"1E4932", 1},    {"  -1E4932", 3},
      {"10E4931", 1},  {"0.1E4933", 1}, {"99999E4928", 1},
      // The largest extended real lies beyond 10^4932 and cannot be read.
      {"1.18973149535723176502e4932", 1},
  };
  for (const auto& c : cases) {
    const ParsedReal parsed = ParseReal(c.text);
    EXPECT_EQ(parsed.errorPosition, c.position) << '"' << c.text << '"';
    EXPECT_EQ(parsed.value, 0) << '"' << c.text << '"';
    // Failure must give positive zero, even after a minus sign has been read.
    EXPECT_FALSE(std::signbit(parsed.value)) << '"' << c.text << '"';
  }
}

// `count` copies of `repeated` between `before` and `after`.
std::string Repeated(std::string before, std::size_t count, char repeated, const std::string& after) {
  before.append(count, repeated);
  before.append(after);
  return before;
}

TEST(ParseRealTest, LongMantissasAreReadWhole) {
  // 1 followed by 5000 zeros, scaled back to 100.
  EXPECT_EQ(ParseReal(Repeated("1", 5000, '0', "E-4998")).value, 100);
  EXPECT_EQ(ParseReal(Repeated("0.", 4999, '0', "1E4998")).value, 0.01L);
  // 5000 threes: 0.333... correctly rounded, as the C library reads it.
  const std::string thirds = Repeated(".", 5000, '3', "");
  const ParsedReal parsed = ParseReal(thirds);
  EXPECT_EQ(parsed.errorPosition, 0);
  EXPECT_EQ(parsed.value, std::strtold(thirds.c_str(), nullptr));
  // A halfway case decided only by the very last of many digits: 1 + 2^-64
  // lies exactly between two neighbours; one more digit far behind tips it.
  const std::string half = "1.0000000000000000000542101086242752217003726400434970855712890625";
  // The tie goes to the even neighbour, which is 1.
  EXPECT_EQ(ParseReal(half).value, 1);
  EXPECT_EQ(ParseReal(Repeated(half, 3000, '0', "1")).value, std::nextafter(Real{1}, Real{2}));
  EXPECT_EQ(ParseReal(Repeated("", 4000, '9', "e-4000")).value, 1);
  // Just below 10^4932 is valid, 10^4932 and beyond is not.
  EXPECT_EQ(ParseReal(Repeated("", 4000, '9', "e932")).value, 1e4932L);
  // The exponent 933 is well within its own limit; it is the magnitude, just below 10^4933, that
  // is refused, hence position 1 and not a place in the exponent.
  EXPECT_EQ(ParseReal(Repeated("", 4000, '9', "e933")).errorPosition, 1);
}

TEST(ParseRealWordTest, SkipsNoBlanksAndResetsTheValueOnFailure) {
  // Starting from 7 shows that a failed call really writes zero and does not leave the variable
  // alone.
  Real value = 7;
  EXPECT_FALSE(ParseRealWord(" 1", value));
  EXPECT_EQ(value, 0);
  value = 7;
  EXPECT_FALSE(ParseRealWord("", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(ParseRealWord("-12.75E-1", value));
  EXPECT_EQ(value, -1.275L);
}

TEST(ParseIntegerWordTest, SignedThirtyTwoBitDecimalsOnly) {
  // Leading zeros do not count towards overflow: the 27-character word reads as 12.
  const struct {
    const char* word;
    std::int32_t value;
  } valid[] = {{"0", 0},
               {"-3", -3},
               {"+7", 7},
               {"2147483647", 2147483647},
               {"-2147483648", std::numeric_limits<std::int32_t>::min()},
               {"-0", 0},
               {"000000000000000000000000012", 12}};
  for (const auto& c : valid) {
    std::int32_t value = 99;
    EXPECT_TRUE(ParseIntegerWord(c.word, value)) << c.word;
    EXPECT_EQ(value, c.value) << c.word;
  }
  // The bounds are tested one past each end, and the long run of nines must be refused, not
  // wrapped around to some 32-bit value. Blanks on either side are errors here too.
  for (const char* word : {"", "-", "+", "2147483648", "-2147483649", "99999999999999999999999", "1.0", "1e3",
                           " 1", "1 ", "--1", "12a", "0x10"}) {
    std::int32_t value = 99;
    EXPECT_FALSE(ParseIntegerWord(word, value)) << word;
    EXPECT_EQ(value, 0) << word;
  }
}

}  // namespace
}  // namespace quilmora
