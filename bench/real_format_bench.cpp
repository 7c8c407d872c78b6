// The number formats on their own: the word parse behind ReadReal on DXF-like
// words, and the formatter in the forms the files use. Each has a twin
// through the general path alone, to show what the fast paths gain.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "textio/real_format.h"
#include "textio/real_format_detail.h"

namespace quilmora {
namespace {

constexpr std::size_t kSampleCount = 4096;  // a power of two

// Coordinates of a building: metres to a few kilometres, full precision.
std::vector<Real> Coordinates() {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> coarse(-5000.0, 5000.0);
  std::vector<Real> values;
  for (std::size_t i = 0; i < kSampleCount; ++i) {
    values.push_back(static_cast<Real>(coarse(random)) + static_cast<Real>(random() % 1000000) * 1e-16L);
  }
  return values;
}

// Words as DXF files carry them: width 14 with 6 decimals, 15 and 16
// significant digits, 3 decimals, and the exponent form.
std::vector<std::string> DxfWords() {
  std::vector<std::string> words;
  std::size_t form = 0;
  for (const Real value : Coordinates()) {
    switch (form++ % 5) {
      case 0:
        words.push_back(RealToText(value, 6));
        break;
      case 1:
        words.push_back(RealToText(value / 1000, 12));
        break;
      case 2:
        words.push_back(RealToText(value, 12));
        break;
      case 3:
        words.push_back(RealToText(value, 3));
        break;
      default: {
        std::string text = RealToText(value, -15);
        if (text.front() == ' ') text.erase(0, 1);
        words.push_back(text);
        break;
      }
    }
  }
  return words;
}

template <bool General>
void BM_ParseRealWord(benchmark::State& state) {
  const std::vector<std::string> words = DxfWords();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& word = words[i++ % kSampleCount];
    Real value = 0;
    const bool valid = General ? detail::ParseRealWordGeneral(word, value) : ParseRealWord(word, value);
    benchmark::DoNotOptimize(valid);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ParseRealWord<false>)->Name("ParseRealWord/dxf_words");
BENCHMARK(BM_ParseRealWord<true>)->Name("ParseRealWordGeneral/dxf_words");

void BM_RealToFieldText(benchmark::State& state) {
  const std::vector<Real> values = Coordinates();
  const int width = static_cast<int>(state.range(0));
  const int decimals = static_cast<int>(state.range(1));
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = RealToFieldText(values[i++ % kSampleCount], width, decimals);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_RealToFieldText)->ArgNames({"width", "decimals"})->Args({14, 6})->Args({12, 3})->Args({16, 6})->Args({23, -1});

// What WriteReal and the DXF run use: the field written in place.
void BM_RealToFieldChars(benchmark::State& state) {
  const std::vector<Real> values = Coordinates();
  const int width = static_cast<int>(state.range(0));
  const int decimals = static_cast<int>(state.range(1));
  std::size_t i = 0;
  char field[kRealFieldCapacity];
  for (auto _ : state) {
    const std::size_t length = RealToFieldChars(field, values[i++ % kSampleCount], width, decimals);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(BM_RealToFieldChars)
    ->Name("RealToFieldChars")
    ->ArgNames({"width", "decimals"})
    ->Args({14, 6})
    ->Args({12, 3})
    ->Args({16, 6})
    ->Args({23, -1});

// The DXF run's entry for its coordinates' field.
void BM_RealToFieldChars14x6(benchmark::State& state) {
  const std::vector<Real> values = Coordinates();
  std::size_t i = 0;
  char field[kRealFieldCapacity];
  for (auto _ : state) {
    const std::size_t length = RealToFieldChars14x6(field, values[i++ % kSampleCount]);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(BM_RealToFieldChars14x6)->Name("RealToFieldChars14x6");

// The text without a string, as the callers that pad it themselves use it.
template <bool General>
void BM_RealToChars(benchmark::State& state) {
  const std::vector<Real> values = Coordinates();
  const int formDigits = FormDigitsFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t i = 0;
  char text[kRealTextCapacity];
  for (auto _ : state) {
    const Real value = values[i++ % kSampleCount];
    const std::size_t length =
        General ? detail::RealToCharsGeneral(text, value, formDigits) : RealToChars(text, value, formDigits);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_RealToChars<false>)
    ->Name("RealToChars")
    ->ArgNames({"width", "decimals"})
    ->Args({14, 6})
    ->Args({12, 3})
    ->Args({16, 6})
    ->Args({23, -1});
BENCHMARK(BM_RealToChars<true>)
    ->Name("RealToCharsGeneral")
    ->ArgNames({"width", "decimals"})
    ->Args({14, 6})
    ->Args({12, 3})
    ->Args({16, 6})
    ->Args({23, -1});

}  // namespace
}  // namespace quilmora
