#pragma once

// Shared by the text file tests: a private temporary directory per test,
// whole-file helpers, and a stop that throws so a test can assert the
// failure number and see what the files hold afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "textio/stop.h"

namespace quilmora::testing {

struct Stopped {
  int failureNumber;
  StopDetail detail;
};

[[noreturn]] inline void ThrowingStop(int failureNumber, const StopDetail& detail) {
  throw Stopped{failureNumber, detail};
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetStopHandler(ThrowingStop);
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-textio-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    SetStopHandler(previous_);
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(std::string_view name) const { return (dir_ / name).string(); }

  std::string Put(std::string_view name, std::string_view content) const {
    std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path dir_;

 private:
  StopHandler previous_ = nullptr;
};

// Runs `operation`, which must stop the program, and returns what it stopped with.
template <typename Operation>
Stopped StopOf(Operation&& operation) {
  try {
    operation();
  } catch (const Stopped& stopped) {
    return stopped;
  }
  ADD_FAILURE() << "the operation did not stop";
  return Stopped{0, {}};
}

}  // namespace quilmora::testing
