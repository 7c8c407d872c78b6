#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/reader_lines.h"
#include "textio/stop.h"

namespace quilmora::fuzz {
namespace {

void ThrowingStop(int failureNumber, const StopDetail&) { throw Stopped{failureNumber}; }

std::string* madeDirectory = nullptr;

// Long runs with -fork start many processes: none may leave its directory.
void RemoveScratchDirectory() {
  if (madeDirectory == nullptr) return;
  std::error_code ignored;
  std::filesystem::remove_all(*madeDirectory, ignored);
}

}  // namespace

const std::string& ScratchDirectory() {
  static const std::string directory = [] {
    SetStopHandler(ThrowingStop);
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return pattern;
  }();
  if (madeDirectory == nullptr) {
    madeDirectory = new std::string(directory);
    std::atexit(RemoveScratchDirectory);
  }
  return directory;
}

void WriteWholeFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string_view> ReaderLines(std::string_view content) {
  return quilmora::testing::ReaderLines(content);
}

bool WrittenLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos || text[end] != '\r' || end + 1 >= text.size() || text[end + 1] != '\n') {
      return false;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return true;
}

}  // namespace quilmora::fuzz
