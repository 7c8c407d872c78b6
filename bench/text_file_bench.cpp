// The text file reader on the DXF hot path: words read as reals and whole
// lines read as views, from files in a private temporary directory.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "textio/text_file.h"

namespace quilmora {
namespace {

// Compares read speed on generated input. The first call of Files() writes four value files and
// one drawing file, and both benchmarks make that call before their timed loops, so generation is
// not measured. Each iteration then opens, reads to the end and closes one file, so opening and
// closing count in the times. Fixed seeds give the same values in every run.
constexpr int kValueCount = 200000;
constexpr int kValueFormCount = 4;
const char* const kValueForms[kValueFormCount] = {"width 14, 6 decimals", "15 significant digits",
                                                  "3 decimals", "exponent form, 15 digits"};

class BenchFiles {
 public:
  BenchFiles() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string, whose text is then
    // the directory's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir_ = pattern;
    for (int form = 0; form < kValueFormCount; ++form) {
      values_[form] = "values" + std::to_string(form) + ".txt";
      Write(values_[form], ValuesText(form));
    }
    Write(dxf_, DxfText());
  }
  ~BenchFiles() {
    // With an error code, remove_all reports a failed deletion without throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& values(int form) const { return values_[form]; }
  const std::string& dxf() const { return dxf_; }
  std::uintmax_t dxfSize() const { return std::filesystem::file_size(dxf_); }

 private:
  // `path` holds the file name and receives the full path.
  void Write(std::string& path, const std::string& content) {
    // Needs dir_ already set, and must run once per name, since it replaces the bare name with the
    // full path.
    path = (dir_ / path).string();
    // Binary mode keeps each "\r\n" as written; the stream closes on return, so the content is
    // flushed before a benchmark opens the file.
    std::ofstream out(path, std::ios::binary);
    out << content;
  }

  // The value lines of a DXF, in the forms drawing programs and this system
  // write them; `form` picks one (kValueForms names them).
  static std::string ValuesText(int form) {
    // The same seed for each form gives all four files the same sequence of values; only the
    // notation differs, and form 2 scales them to within 500.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> coordinate(-50000.0, 50000.0);
    std::string text;
    char line[64];
    for (int i = 0; i < kValueCount; ++i) {
      const double value = coordinate(random);
      switch (form) {
        case 0: std::snprintf(line, sizeof line, "%14.6f\r\n", value); break;
        case 1: std::snprintf(line, sizeof line, "%.15g\r\n", value); break;
        case 2: std::snprintf(line, sizeof line, "%.3f\r\n", value / 100); break;
        // One digit before the point and 14 after it make the 15 significant digits.
        default: std::snprintf(line, sizeof line, "%.14E\r\n", value); break;
      }
      text += line;
    }
    return text;
  }

  // An entity section of 3D faces: code lines and value lines in turn.
  static std::string DxfText() {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-50000.0, 50000.0);
    std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    char line[64];
    // Twelve coordinates a face: 200000 / 12 gives 16666 faces, so 199992 coordinates.
    for (int face = 0; face < kValueCount / 12; ++face) {
      text += "  0\r\n3DFACE\r\n  8\r\nMURI\r\n";
      for (int corner = 0; corner < 4; ++corner) {
        for (int axis = 1; axis <= 3; ++axis) {
          // The code is axis then corner: axis 3 of corner 2 gives " 32".
          std::snprintf(line, sizeof line, " %d%d\r\n%.6f\r\n", axis, corner, coordinate(random));
          text += line;
        }
      }
    }
    text += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    return text;
  }

  std::filesystem::path dir_;
  std::string values_[kValueFormCount];
  std::string dxf_ = "model.dxf";
};

const BenchFiles& Files() {
  static const BenchFiles files;
  return files;
}

void BM_ReadRealFromFile(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  const std::string& path = Files().values(form);
  state.SetLabel(kValueForms[form]);
  TextFile file;
  for (auto _ : state) {
    OpenForReading(file, path);
    Real sum = 0;
    // Relies on the file holding exactly kValueCount values; there is no end-of-file test here.
    for (int i = 0; i < kValueCount; ++i) sum += ReadReal(file);
    benchmark::DoNotOptimize(sum);
    CloseFile(file);
  }
  // Time per value read.
  state.counters["per_value"] =
      benchmark::Counter(kValueCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadRealFromFile)->DenseRange(0, kValueFormCount - 1)->Unit(benchmark::kMillisecond);

void BM_ReadLineViewThroughput(benchmark::State& state) {
  const std::string& path = Files().dxf();
  TextFile file;
  std::size_t lines = 0;
  for (auto _ : state) {
    OpenForReading(file, path);
    // Reset so that the count is of one pass; the counter below multiplies by the iterations
    // itself.
    lines = 0;
    std::size_t length = 0;
    while (!AtEndOfFile(file)) {
      length += ReadLineView(file).size();
      ++lines;
    }
    benchmark::DoNotOptimize(length);
    CloseFile(file);
  }
  // This total, unlike the counter, must cover all iterations, hence the product.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().dxfSize()));
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(lines),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadLineViewThroughput)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quilmora
