// The word reader's quickest path, 16 bytes at a time, against the general
// path byte for byte: ParseRealWord on words with nothing readable behind
// them, both forms of ParseRealWordPadded on words followed by bytes that
// look like more of the number, and ReadReal on files of such words.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/random_text.h"
#include "text_file_fixture.h"
#include "textio/byte_scan.h"
#include "textio/real_format.h"
#include "textio/real_format_detail.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

using testing::RandomDigits;

std::string Hex(Real value) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", value);
  return text;
}

bool SameReal(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

std::string Joined(std::string_view a, std::string_view b) {
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined.append(a);
  joined.append(b);
  return joined;
}

// What may follow a word in a buffer: more digits, a point, a sign, an
// exponent, a line end, zeros, bytes that are no characters.
const std::string_view kBehind[] = {
    std::string_view("9999999999999999", 16), std::string_view(".5.5.5.5.5.5.5.5", 16),
    std::string_view("e+12-3E4e5e6e7e8", 16), std::string_view("\r\n 20\r\n123.4567", 16),
    std::string_view("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), std::string_view("\xff\x80\x7f\x01/:0123456789", 16),
};

// Holds ParseRealWord and ParseRealWordPadded against the general path for
// each word; reports the first few differences.
class WordComparison {
 public:
  void Check(std::string_view word) {
    Real general = 2;
    const bool generalValid = detail::ParseRealWordGeneral(word, general);
    // The word alone in an allocation of its own size: a read past its end
    // shows under the address sanitizer.
    std::unique_ptr<char[]> alone(new char[word.size() + (word.empty() ? 1 : 0)]);
    std::memcpy(alone.get(), word.data(), word.size());
    Real value = 1;
    const bool valid = ParseRealWord(std::string_view(alone.get(), word.size()), value);
    Compare("ParseRealWord", word, valid, value, generalValid, general, {});
    for (const std::string_view behind : kBehind) {
      std::string padded(word);
      padded.append(behind);
      const std::string_view view(padded.data(), word.size());
      Real paddedValue = 1;
      const bool paddedValid = ParseRealWordPadded(view, paddedValue);
      Compare("ParseRealWordPadded", word, paddedValid, paddedValue, generalValid, general, behind);
      bool returnedValid = !generalValid;
      const Real returned = ParseRealWordPadded(view, returnedValid);
      Compare("ParseRealWordPadded (returning)", word, returnedValid, returned, generalValid, general, behind);
    }
  }
  long failures() const { return failures_; }

 private:
  void Compare(const char* path, std::string_view word, bool valid, Real value, bool generalValid, Real general,
               std::string_view behind) {
    if (valid == generalValid && SameReal(value, general)) return;
    if (++failures_ <= 10) {
      ADD_FAILURE() << path << " reads \"" << word << "\" (followed by \"" << behind << "\") as " << Hex(value)
                    << " (" << valid << ") but the general path gives " << Hex(general) << " (" << generalValid
                    << ")";
    }
  }

  long failures_ = 0;
};

// Coordinates as drawing programs write them: an optional sign, up to 8
// integer digits (leading zeros now and then), 0 to 10 decimals, a point
// alone at either end sometimes; mostly within 16 characters.
std::string RandomCoordinate(std::mt19937_64& random) {
  std::string word;
  const unsigned sign = random() % 4;
  if (sign == 0) word += '-';
  if (sign == 1) word += '+';
  const int integerDigits = static_cast<int>(random() % 9);
  word += RandomDigits(random, integerDigits);
  if (integerDigits > 0 && random() % 8 == 0) word[word.size() - static_cast<std::size_t>(integerDigits)] = '0';
  const unsigned form = random() % 8;
  if (form != 0) {
    word += '.';
    const int decimals = form == 1 ? static_cast<int>(random() % 17) : static_cast<int>(random() % 11);
    word += RandomDigits(random, decimals);
  }
  if (random() % 16 == 0) word.assign(word.size(), '0');
  if (word.empty()) word.push_back('0');
  return word;
}

// The portable build (scripts/portable.sh) must really take the portable
// branches, or its run would test the vector code a second time.
TEST(RealWordSixteenTest, TheBuildTakesTheBranchesItWasConfiguredFor) {
#if defined(QUILMORA_PORTABLE) || !defined(__SSE2__)
  EXPECT_FALSE(kByteVectors);
#else
  EXPECT_TRUE(kByteVectors);
#endif
}

TEST(RealWordSixteenTest, RandomCoordinatesMatchTheGeneralPath) {
  std::mt19937_64 random(2024);
  WordComparison comparison;
  for (int i = 0; i < 2000000 && comparison.failures() == 0; ++i) comparison.Check(RandomCoordinate(random));
}

// Every word of up to five characters over the characters that matter: the
// grammar's corners (lone signs and points, two points, signs inside) all
// appear.
TEST(RealWordSixteenTest, EveryShortWordOfDigitsPointsSignsAndExponents) {
  static constexpr char kAlphabet[] = {'0', '5', '9', '.', '-', '+', 'e', ' '};
  constexpr std::size_t kLetters = sizeof kAlphabet;
  WordComparison comparison;
  comparison.Check("");
  for (std::size_t length = 1; length <= 5; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= kLetters;
    for (std::size_t n = 0; n < combinations && comparison.failures() == 0; ++n) {
      std::string word;
      for (std::size_t rest = n, i = 0; i < length; ++i, rest /= kLetters) word += kAlphabet[rest % kLetters];
      comparison.Check(word);
    }
  }
}

// The point, or a stray character, at every place of words of every length
// from 1 to 20 characters, with and without a sign: 16 and 17 characters are
// the ends of the quickest path.
TEST(RealWordSixteenTest, PointsAndStrayCharactersAtEveryPlace) {
  static constexpr char kStray[] = {'.', '-', '+', 'e', 'a', '/', ':', ' ', '\0', '\x80'};
  std::mt19937_64 random(31);
  WordComparison comparison;
  for (int length = 1; length <= 20; ++length) {
    for (int place = 0; place <= length; ++place) {
      for (const char* sign : {"", "-", "+"}) {
        for (int round = 0; round < 4; ++round) {
          std::string digits = RandomDigits(random, length);
          if (round == 1) digits = std::string(static_cast<std::size_t>(length), '0');
          if (round == 2) digits = std::string(static_cast<std::size_t>(length), '9');
          std::string word = Joined(sign, digits);
          word.insert(word.begin() + static_cast<std::ptrdiff_t>(std::strlen(sign)) + place, '.');
          comparison.Check(word);
          if (place < length) {
            std::string stray = Joined(sign, digits);
            stray[std::strlen(sign) + static_cast<std::size_t>(place)] = kStray[random() % sizeof kStray];
            comparison.Check(stray);
            comparison.Check(Joined(word, word.substr(word.find('.'))));  // two points
          }
        }
      }
    }
  }
}

// Every byte value in place of each character of typical words, and put in
// before each: the first character picks the sign, and the bytes next to the
// digits ('/', ':') and those that wrap around into them must not count as
// digits.
TEST(RealWordSixteenTest, EveryByteAtEveryPlace) {
  WordComparison comparison;
  for (const std::string_view word : {"-1003.3612091908", "989.050110", "+0.5", "12"}) {
    for (std::size_t place = 0; place <= word.size(); ++place) {
      for (int byte = 0; byte < 256 && comparison.failures() == 0; ++byte) {
        std::string inserted(word);
        inserted.insert(place, 1, static_cast<char>(byte));
        comparison.Check(inserted);
        if (place == word.size()) continue;
        std::string replaced(word);
        replaced[place] = static_cast<char>(byte);
        comparison.Check(replaced);
      }
    }
  }
}

// The digit integer at 2^63 and 2^64, 19 and 20 digits, and the scale at
// 10^27 and 10^28, with the point moved through them.
TEST(RealWordSixteenTest, RangeEndsOfTheDigitsAndTheScale) {
  WordComparison comparison;
  for (const std::string digits :
       {"9223372036854775807", "9223372036854775808", "18446744073709551615", "18446744073709551616",
        "9999999999999999", "10000000000000000", "9999999999999999999", "99999999999999999999", "1000000000000000000",
        "0000000000000000000001", "4503599627370497", "18446744073709551617"}) {
    for (std::size_t place = 0; place <= digits.size(); ++place) {
      std::string word = digits;
      word.insert(word.begin() + static_cast<std::ptrdiff_t>(place), '.');
      for (const char* sign : {"", "-", "+"}) comparison.Check(Joined(sign, word));
    }
    comparison.Check(digits);
    comparison.Check(Joined("-", digits));
  }
  for (int zeros = 24; zeros <= 30; ++zeros) {
    const std::string fraction = Joined("0.", std::string(static_cast<std::size_t>(zeros), '0'));
    for (const char* tail : {"1", "5", "123456789", "9999999999999999999"}) {
      comparison.Check(Joined(fraction, tail));
      comparison.Check(Joined("-", Joined(fraction, tail)));
    }
    comparison.Check(Joined(std::string(static_cast<std::size_t>(zeros), '0'), ".1"));
  }
  for (const char* word : {"0.", ".5", "-0", "+0", "-0.", "-.0", "+.", "-.", ".", "-", "+", "..", "-..", "00.00",
                           "-0.0000", "0.0000", "989.050110", "-1003.3612091908", "+1003.3612091908",
                           "-999999999999999", "-9999999999999999", "-.999999999999999", ".9999999999999999",
                           "9999999999999999.", "-9999999999999999.", "1.0000000000000001", "0.000000000000001"}) {
    comparison.Check(word);
  }
}

// ReadReal through a file: words of every kind behind runs of blanks and line
// ends of every length (0 to 40 bytes, so that the word and its blanks lie
// within the next 32 bytes or not), across the buffer's end, with the lines
// counted as the blanks are skipped.
using ReadRealFileTest = testing::TextFileTest;

TEST_F(ReadRealFileTest, MatchesTheGeneralPathAndCountsTheLines) {
  std::mt19937_64 random(77);
  static constexpr char kBlanks[] = {' ', ' ', ' ', '\t', '\r', '\n'};
  std::string content;
  std::vector<Real> expected;
  std::vector<long> lines;
  long lineEnds = 0;
  char previous = 'x';
  while (content.size() < 700 * 1024) {
    const std::size_t blanks = 1 + random() % (random() % 4 == 0 ? 40 : 6);
    for (std::size_t i = 0; i < blanks; ++i) {
      const char c = kBlanks[random() % sizeof kBlanks];
      lineEnds += c == '\r' || (c == '\n' && previous != '\r');
      content += c;
      previous = c;
    }
    std::string word = RandomCoordinate(random);
    if (random() % 16 == 0) word.append("E-").append(std::to_string(random() % 30));
    Real value = 0;
    if (!detail::ParseRealWordGeneral(word, value)) continue;
    content += word;
    previous = word.back();
    expected.push_back(value);
    lines.push_back(lineEnds);
  }
  TextFile file;
  OpenForReading(file, Put("words.txt", content));
  long failures = 0;
  for (std::size_t i = 0; i < expected.size() && failures < 10; ++i) {
    const Real value = ReadReal(file);
    if (!SameReal(value, expected[i]) || file.linesRead() != lines[i]) {
      ++failures;
      ADD_FAILURE() << "word " << i << " reads as " << Hex(value) << " on line " << file.linesRead() << ", expected "
                    << Hex(expected[i]) << " on line " << lines[i];
    }
  }
  EXPECT_EQ(ReadReal(file), 0);
  EXPECT_TRUE(AtEndOfFile(file));
  CloseFile(file);
}

}  // namespace
}  // namespace quilmora
