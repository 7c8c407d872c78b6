// The formatter and the reader against references written apart from them:
//   - RealToText against the exact decimal expansion of each value, computed
//     here with big-integer arithmetic, rounded to 18 digits and cut by
//     integer division (the formatter itself takes its digits from the C
//     library and cuts a digit string);
//   - ParseReal against a regular expression of the grammar and the C
//     library's strtold on the text itself.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/random_text.h"
#include "textio/real_format.h"
#include "textio/real_format_detail.h"

namespace quilmora {
namespace {

using testing::RandomDigits;

using Limits = std::numeric_limits<Real>;

// Just enough of an unsigned big integer for exact binary-to-decimal work.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t value) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
    Trim();
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void ShiftLeft(int bits) {
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
    for (int i = 0; i < bits % 32; ++i) Multiply(2);
  }

  // Divides in place and returns the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  std::string ToDecimal() const {
    BigUnsigned rest = *this;
    std::string reversed;
    while (!rest.limbs_.empty()) {
      std::uint32_t chunk = rest.Divide(1000000000);
      for (int i = 0; i < 9; ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    return std::string(reversed.rbegin(), reversed.rend());
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// The magnitude rounded to 18 significant digits, ties to even:
// digits * 10^(exponent - 17) with digits in [10^17, 10^18), or zero.
struct ReferenceDigits {
  bool negative = false;
  bool zero = true;
  std::uint64_t digits = 0;
  int exponent = 0;
};

constexpr std::uint64_t kTenTo17 = 100000000000000000ULL;

std::uint64_t PowerOfTen(int n) {
  std::uint64_t power = 1;
  while (n-- > 0) power *= 10;
  return power;
}

ReferenceDigits ExactDigits(Real value) {
  ReferenceDigits result;
  result.negative = std::signbit(value);
  if (value == 0) return result;
  result.zero = false;
  int binaryExponent = 0;
  const Real fraction = std::frexp(std::fabs(value), &binaryExponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const int power = binaryExponent - 64;  // |value| = mantissa * 2^power
  BigUnsigned exact(mantissa);
  int decimalShift = 0;  // |value| = exact * 10^-decimalShift
  if (power >= 0) {
    exact.ShiftLeft(power);
  } else {
    int fives = -power;
    for (; fives >= 13; fives -= 13) exact.Multiply(1220703125);  // 5^13
    for (; fives > 0; --fives) exact.Multiply(5);
    decimalShift = -power;
  }
  const std::string all = exact.ToDecimal();
  result.exponent = static_cast<int>(all.size()) - 1 - decimalShift;
  std::string head = all.substr(0, 18);
  head.append(18 - head.size(), '0');
  result.digits = std::stoull(head);
  if (all.size() > 18) {
    const char first = all[18];
    const bool beyondHalf = all.find_first_not_of('0', 19) != std::string::npos;
    const bool odd = (result.digits % 2) == 1;
    if (first > '5' || (first == '5' && (beyondHalf || odd))) ++result.digits;
    if (result.digits == 10 * kTenTo17) {
      result.digits = kTenTo17;
      ++result.exponent;
    }
  }
  return result;
}

// a / 10^n rounded half away from zero (n from 0 to 18).
std::uint64_t DivideRoundingHalfUp(std::uint64_t a, int n) {
  const std::uint64_t divisor = PowerOfTen(n);
  return a / divisor + (2 * (a % divisor) >= divisor ? 1 : 0);
}

std::string FourDigits(int n) {
  std::string text = std::to_string(n < 0 ? -n : n);
  return std::string(4 - text.size(), '0') + text;
}

// The system's text from the 18 digits: the cut as integer division.
std::string ReferenceText(const ReferenceDigits& d, int formDigits) {
  formDigits = std::max(-18, std::min(18, formDigits));
  if (formDigits >= 0 && (d.zero || d.exponent < 36)) {
    // value * 10^formDigits = digits * 10^shift
    const int shift = d.exponent - 17 + formDigits;
    std::string scaled;
    if (d.zero || shift < -18) {
      scaled = "0";
    } else if (shift >= 0) {
      scaled = std::to_string(d.digits) + std::string(static_cast<std::size_t>(shift), '0');
    } else {
      scaled = std::to_string(DivideRoundingHalfUp(d.digits, -shift));
    }
    if (scaled.size() < static_cast<std::size_t>(formDigits) + 1) {
      scaled.insert(0, static_cast<std::size_t>(formDigits) + 1 - scaled.size(), '0');
    }
    if (formDigits > 0) scaled.insert(scaled.size() - static_cast<std::size_t>(formDigits), ".");
    return (d.negative ? "-" : "") + scaled;
  }
  const int count = formDigits < 0 ? -formDigits : 18;
  std::string digits(static_cast<std::size_t>(count), '0');
  int exponent = 0;
  if (!d.zero) {
    std::uint64_t kept = DivideRoundingHalfUp(d.digits, 18 - count);
    exponent = d.exponent;
    if (kept == PowerOfTen(count)) {
      kept /= 10;
      ++exponent;
    }
    digits = std::to_string(kept);
  }
  std::string text(1, d.negative ? '-' : ' ');
  text += digits[0];
  if (count > 1) text += "." + digits.substr(1);
  return text + "E" + (exponent >= 0 ? "+" : "-") + FourDigits(exponent);
}

Real Neighbour(Real value, int steps) {
  const Real toward = steps > 0 ? Limits::infinity() : -Limits::infinity();
  for (int i = 0; i < std::abs(steps); ++i) value = std::nextafter(value, toward);
  return value;
}

Real FromText(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

// Values where a formatter goes wrong first.
std::vector<Real> AdversarialValues() {
  std::vector<Real> values = {0, Limits::max(), Limits::min(), Limits::denorm_min(), 1e36L, 1e4932L,
                              9.99999999999999999e35L, 9.999999999999999995e35L, 9.9999999999999999995e35L};
  std::mt19937_64 random(7);
  // Exact halves at the cut for d decimals: odd / 2^(d + 1).
  for (int decimals : {0, 3, 5, 6}) {
    for (int i = 0; i < 400; ++i) {
      const std::uint64_t odd = (random() >> (random() % 64)) | 1;
      values.push_back(std::ldexp(static_cast<Real>(odd), -(decimals + 1)));
    }
  }
  // Ties at the 18th digit: m * 2^-s whose exact expansion m * 5^s has 19
  // digits ending in 5.
  std::uint64_t five = 1;  // 5^s
  for (int s = 0; s <= 27; ++s, five *= 5) {
    const std::uint64_t low = (10 * kTenTo17 + five - 1) / five;
    const std::uint64_t high = (100 * kTenTo17 - 1) / five + 1;
    for (int i = 0; i < 60; ++i) {
      std::uint64_t m = low + random() % (high - low);
      m = s == 0 ? m / 10 * 10 + 5 : m | 1;
      if (m < high) values.push_back(std::ldexp(static_cast<Real>(m), -s));
    }
  }
  // Powers of ten and their neighbours: runs of nines below them.
  for (int p = -40; p <= 40; ++p) {
    const Real power = FromText("1e" + std::to_string(p));
    for (int steps = -3; steps <= 3; ++steps) values.push_back(Neighbour(power, steps));
  }
  // Runs of nines that round up at 6 and 3 decimals: 99...9.9999995 and the like.
  for (int integerDigits = 0; integerDigits <= 16; ++integerDigits) {
    for (const char* tail : {".9999995", ".9995", ".99999949999999999999", ".99949999999999999999"}) {
      const Real value = FromText(std::string(static_cast<std::size_t>(integerDigits), '9') + tail);
      for (int steps = -2; steps <= 2; ++steps) values.push_back(Neighbour(value, steps));
    }
  }
  // The windows where rounding twice differs from rounding once:
  // (n + 1/2) / 10^d and its neighbours, for n of every length.
  for (int decimals : {3, 5, 6}) {
    for (int length = 1; length <= 18; ++length) {
      for (int i = 0; i < 20; ++i) {
        const std::uint64_t n = PowerOfTen(length - 1) + random() % (9 * PowerOfTen(length - 1));
        const Real value = (static_cast<Real>(n) + 0.5L) / static_cast<Real>(PowerOfTen(decimals));
        for (int steps = -2; steps <= 2; ++steps) values.push_back(Neighbour(value, steps));
      }
    }
  }
  // The ends of the range and the fast path's binary limits.
  for (const Real edge : {Limits::max(), 1e4932L, Limits::min(), Limits::denorm_min(), std::ldexp(Real{1}, 63),
                          std::ldexp(Real{1}, -63), std::ldexp(Real{1}, -64), std::ldexp(Real{1}, -65),
                          1e17L, 1e14L, 1e11L}) {
    for (int steps = -4; steps <= 4; ++steps) values.push_back(Neighbour(edge, steps));
  }
  // Subnormals with random mantissas.
  for (int i = 0; i < 50; ++i) {
    values.push_back(Limits::denorm_min() * static_cast<Real>(random() >> (random() % 64)));
  }
  std::erase_if(values, [](Real value) { return !std::isfinite(value); });
  return values;
}

// Random bit patterns: most of them in the range the files see, some across
// the whole exponent range (whose exact expansions take thousands of digits).
std::vector<Real> RandomValues(int count, int wideCount) {
  std::mt19937_64 random(11);
  std::vector<Real> values;
  for (int i = 0; i < count + wideCount; ++i) {
    const std::uint64_t mantissa = random() | (std::uint64_t{1} << 63);
    const int exponent = i < count ? static_cast<int>(random() % 200) - 150
                                   : static_cast<int>(random() % 32700) - 16445;
    values.push_back(std::ldexp(static_cast<Real>(mantissa), exponent - 63));
  }
  return values;
}

void ExpectReferenceTexts(const std::vector<Real>& values) {
  // The form digits the system uses (width 14, 16 with 6 decimals, 12 with 3,
  // 23 and 0 in the exponent form, the dialog's 5), and the extremes.
  const int specs[] = {6, 3, -15, -2, 5, 0, 18, -18, -1};
  int failures = 0;
  for (const Real magnitude : values) {
    for (const Real value : {magnitude, -magnitude}) {
      const ReferenceDigits digits = ExactDigits(value);
      for (const int spec : specs) {
        const std::string expected = ReferenceText(digits, spec);
        char general[kRealTextCapacity];
        const std::size_t length = detail::RealToCharsGeneral(general, value, spec);
        const std::string text = RealToText(value, spec);
        if (text != expected || std::string(general, length) != expected) {
          ADD_FAILURE() << "value " << ReferenceText(digits, -18) << " spec " << spec << ": expected " << expected
                        << ", got " << text << " (general " << std::string(general, length) << ")";
          if (++failures > 20) return;
        }
      }
      const std::string field = ReferenceText(digits, 5).substr(0, 8);
      EXPECT_EQ(FormatRealInto(value, 1, 5, 8), field);
    }
  }
}

TEST(RealToTextReferenceTest, AdversarialValuesMatchTheExactDigits) { ExpectReferenceTexts(AdversarialValues()); }

TEST(RealToTextReferenceTest, RandomValuesMatchTheExactDigits) { ExpectReferenceTexts(RandomValues(40000, 150)); }

TEST(RealToTextReferenceTest, FieldsArePaddedNeverCut) {
  const struct {
    int width, decimals;
  } forms[] = {{14, 6}, {12, 3}, {16, 6}, {23, -1}, {0, -1}, {1, 5}};
  for (const Real value : RandomValues(2000, 50)) {
    const ReferenceDigits digits = ExactDigits(value);
    for (const auto& form : forms) {
      const std::string text = ReferenceText(digits, FormDigitsFor(form.width, form.decimals));
      const std::string field = RealToFieldText(value, form.width, form.decimals);
      const std::size_t blanks = text.size() < static_cast<std::size_t>(form.width) ? form.width - text.size() : 0;
      ASSERT_EQ(field, std::string(blanks, ' ') + text);
    }
  }
}

// ---------------------------------------------------------------------------
// The reader.

const std::regex& Grammar() {
  static const std::regex grammar(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]*)([eE][+-]?[0-9]+)?$)");
  return grammar;
}

// Whether the text's value is 10^4932 or more: the decimal exponent of its
// first significant digit, counted on the text.
bool BeyondRange(const std::string& text) {
  const std::size_t exponentAt = text.find_first_of("eE");
  const std::string mantissa = text.substr(0, exponentAt);
  const long long exponent = exponentAt == std::string::npos ? 0 : std::stoll(text.substr(exponentAt + 1));
  const std::size_t point = mantissa.find('.') == std::string::npos ? mantissa.size() : mantissa.find('.');
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string::npos) return false;
  const long long place = first < point ? static_cast<long long>(point - first) - 1
                                        : -static_cast<long long>(first - point);
  return place + exponent >= 4932;
}

bool ExponentInRange(const std::string& text) {
  const std::size_t exponentAt = text.find_first_of("eE");
  if (exponentAt == std::string::npos) return true;
  std::size_t digits = exponentAt + 1;
  if (text[digits] == '+' || text[digits] == '-') ++digits;
  const std::size_t significant = text.find_first_not_of('0', digits);
  if (significant == std::string::npos) return true;
  return text.size() - significant <= 4 && std::stoi(text.substr(significant)) <= 4998;
}

std::string RandomRealText(std::mt19937_64& random) {
  std::string text;
  if (random() % 3 == 0) text += random() % 2 ? '-' : '+';
  if (random() % 5 != 0) text += RandomDigits(random, static_cast<int>(random() % 24));
  if (random() % 4 != 0) text += '.' + RandomDigits(random, static_cast<int>(random() % 24));
  if (text.find_first_of("0123456789.") == std::string::npos) text += random() % 2 ? "." : "7";
  if (random() % 2 == 0) {
    text += random() % 2 ? 'E' : 'e';
    if (random() % 2 == 0) text += random() % 2 ? '-' : '+';
    static const int exponents[] = {0, 1, 9, 17, 27, 28, 300, 4920, 4930, 4931, 4932, 4933, 4950, 4970, 4998, 4999};
    const int choice = static_cast<int>(random() % 20);
    int exponent = choice < 16 ? exponents[choice] : static_cast<int>(random() % (choice == 16 ? 40 : 10000));
    exponent += choice < 16 ? static_cast<int>(random() % 3) - 1 : 0;
    text += std::string(random() % 4 == 0 ? random() % 3 : 0, '0') + std::to_string(std::abs(exponent));
  }
  return text;
}

std::string NearMiss(std::string text, std::mt19937_64& random) {
  static const char inserted[] = " ,.+-eE\tx0d";
  const std::size_t at = random() % (text.size() + 1);
  switch (random() % 4) {
    case 0:
      text.insert(at, 1, inserted[random() % (sizeof inserted - 1)]);
      break;
    case 1:
      if (!text.empty()) text.erase(random() % text.size(), 1);
      break;
    case 2:
      text += ' ';
      break;
    default:
      text = text.substr(0, at);
      break;
  }
  return text;
}

// ParseReal on `input` as the references read it: leading blanks skipped,
// then the grammar's expression, the exponent's range, and strtold.
void ExpectAsTheReference(const std::string& input) {
  const std::size_t blanks = std::min(input.find_first_not_of(' '), input.size());
  const std::string text = input.substr(blanks);
  const bool valid = std::regex_match(text, Grammar()) && ExponentInRange(text) && !BeyondRange(text);
  const ParsedReal parsed = ParseReal(input);
  ASSERT_EQ(parsed.errorPosition == 0, valid) << '"' << input << '"';
  Real word = 1;
  ASSERT_EQ(ParseRealWord(input, word), valid && blanks == 0) << '"' << input << '"';
  if (!valid) {
    ASSERT_EQ(parsed.value, 0) << '"' << input << '"';
    ASSERT_GT(parsed.errorPosition, static_cast<int>(blanks)) << '"' << input << '"';
    ASSERT_LE(parsed.errorPosition, static_cast<int>(input.size()) + 1) << '"' << input << '"';
    return;
  }
  // strtold reads no number without digits; such a text is a signed zero.
  const bool anyDigit = text.substr(0, text.find_first_of("eE")).find_first_of("0123456789") != std::string::npos;
  char* end = nullptr;
  const Real expected = anyDigit ? std::strtold(text.c_str(), &end) : (text[0] == '-' ? -0.0L : 0.0L);
  if (anyDigit) {
    ASSERT_EQ(*end, '\0') << '"' << text << '"';
  }
  ASSERT_EQ(std::memcmp(&parsed.value, &expected, 10), 0)
      << '"' << input << "\" gives " << RealToText(parsed.value, -18) << ", strtold " << RealToText(expected, -18);
  if (blanks == 0) {
    ASSERT_EQ(std::memcmp(&word, &expected, 10), 0) << '"' << input << '"';
  }
}

TEST(ParseRealReferenceTest, RandomTextsOfTheGrammarAndNearMisses) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 60000; ++i) {
    const std::string text = RandomRealText(random);
    ExpectAsTheReference(text);
    ExpectAsTheReference(NearMiss(text, random));
  }
}

TEST(ParseRealReferenceTest, LeadingBlanksOnlyAreSkipped) {
  std::mt19937_64 random(6);
  for (int i = 0; i < 2000; ++i) {
    const std::string text = RandomRealText(random);
    const std::size_t blanks = 1 + random() % 3;
    const ParsedReal bare = ParseReal(text);
    const ParsedReal padded = ParseReal(std::string(blanks, ' ') + text);
    ASSERT_EQ(std::memcmp(&bare.value, &padded.value, 10), 0) << text;
    ASSERT_EQ(padded.errorPosition, bare.errorPosition == 0 ? 0 : bare.errorPosition + static_cast<int>(blanks));
  }
}

}  // namespace
}  // namespace quilmora
