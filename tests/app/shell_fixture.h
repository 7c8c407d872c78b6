#pragma once

// Shared by the shell tests: a private temporary directory, a stop that
// throws, the scripted platform and a created main window over a fresh
// working state.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/shell_window.h"
#include "params/working_state.h"
#include "platform/scripted_platform.h"
#include "textio/stop.h"

namespace quilmora::testing {

struct Stopped {
  int failureNumber;
};

[[noreturn]] inline void ThrowingStop(int failureNumber, const StopDetail&) { throw Stopped{failureNumber}; }

// One point in front of a centre at the origin, and one behind it.
inline constexpr std::string_view kSmallModel =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nPOINT\r\n 10\r\n1.0\r\n 20\r\n5.0\r\n 30\r\n2.0\r\n"
    "  0\r\nPOINT\r\n 10\r\n1.0\r\n 20\r\n-5.0\r\n 30\r\n2.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetStopHandler(ThrowingStop);
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-shell-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    shell_.Create();
    platform_.ClearJournal();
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
  std::string Contents(std::string_view name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir_ / name); }

  std::filesystem::path dir_;
  platform::ScriptedPlatform platform_;
  WorkingState state_;
  ShellWindow shell_{state_, platform_};

 private:
  StopHandler previous_ = nullptr;
};

}  // namespace quilmora::testing
