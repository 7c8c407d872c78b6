// The word reader on the coordinates of a generated model: plain decimals of
// up to 16 characters with 6, 4 or 10 decimals, signs and zeros as drawing
// programs write them. ParseRealWordPadded is given words with bytes behind
// them, as the text file's and the DXF run's buffers hold them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "textio/real_format.h"

namespace quilmora {
namespace {

constexpr std::size_t kWordCount = 4096;  // a power of two

class ModelWords {
 public:
  ModelWords() {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-3000.0, 3000.0);
    for (std::size_t i = 0; i < kWordCount; ++i) {
      const std::uint32_t r = random() % 10;
      const int decimals = r < 7 ? 6 : r < 9 ? 4 : 10;
      const double value = random() % 8 == 0 ? 0.0 : coordinate(random);
      char text[64];
      const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
      lengths_.push_back(static_cast<std::size_t>(length));
      // The next line of the file behind the word, as in a buffer.
      texts_.push_back(std::string(text) + "\r\n 20\r\n1234.567890\r\n");
    }
  }
  std::string_view operator[](std::size_t i) const {
    return {texts_[i % kWordCount].data(), lengths_[i % kWordCount]};
  }

 private:
  std::vector<std::string> texts_;
  std::vector<std::size_t> lengths_;
};

template <bool Padded>
void BM_ParseModelWord(benchmark::State& state) {
  const ModelWords words;
  std::size_t i = 0;
  for (auto _ : state) {
    Real value = 0;
    const bool valid = Padded ? ParseRealWordPadded(words[i++], value) : ParseRealWord(words[i++], value);
    benchmark::DoNotOptimize(valid);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ParseModelWord<false>)->Name("ParseRealWord/model_words");
BENCHMARK(BM_ParseModelWord<true>)->Name("ParseRealWordPadded/model_words");

// The dialogs' reader on the same values, as a field of width 14 holds them:
// leading blanks, then the word.
void BM_ParseRealField(benchmark::State& state) {
  const ModelWords words;
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < kWordCount; ++i) {
    const std::string_view word = words[i];
    fields.push_back(std::string(word.size() < 14 ? 14 - word.size() : 0, ' ') + std::string(word));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const ParsedReal parsed = ParseReal(fields[i++ % kWordCount]);
    benchmark::DoNotOptimize(parsed.value);
    benchmark::DoNotOptimize(parsed.errorPosition);
  }
}
BENCHMARK(BM_ParseRealField)->Name("ParseReal/model_fields");

}  // namespace
}  // namespace quilmora
