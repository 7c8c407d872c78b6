#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "textio/stop.h"

namespace quilmora::fuzz {
namespace {

void ThrowingStop(int failureNumber, const StopDetail&) { throw Stopped{failureNumber}; }

}  // namespace

const std::string& ScratchDirectory() {
  static const std::string directory = [] {
    SetStopHandler(ThrowingStop);
    char pattern[] = "/tmp/quilmora-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return std::string(made);
  }();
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

}  // namespace quilmora::fuzz
