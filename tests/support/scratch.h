#pragma once

// What most tests share: a private temporary directory that is removed
// afterwards, whole-file reading and writing, and the stop as a test catches
// it, to assert the failure number and then look at the files on disk.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "textio/stop.h"

namespace quilmora::testing {

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A directory of its own under the system's temporary directory, made when
// the object is and removed with everything in it (read-only parts
// included) when it goes.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view prefix = "quilmora-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    dir_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // A name inside the directory (an absolute path is taken as it is).
  std::string PathOf(std::string_view name) const { return (dir_ / name).string(); }
  std::string Put(std::string_view name, std::string_view content) const {
    std::string path = PathOf(name);
    WriteWholeFile(path, content);
    return path;
  }
  std::string Contents(std::string_view name) const { return ReadWholeFile(PathOf(name)); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir_ / name); }

 protected:
  std::filesystem::path dir_;
};

// A stop, as a test catches it.
using Stopped = Failure;

}  // namespace quilmora::testing
