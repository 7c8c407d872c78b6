#pragma once

// Shared by the shell tests: a private temporary directory, the scripted
// platform and a created main window over a fresh
// working state.

#include <gtest/gtest.h>

#include <string_view>

#include "app/shell_window.h"
#include "params/working_state.h"
#include "support/scripted_platform.h"
#include "support/scratch.h"

namespace quilmora::testing {

// One point in front of a centre at the origin, and one behind it.
inline constexpr std::string_view kSmallModel =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nPOINT\r\n 10\r\n1.0\r\n 20\r\n5.0\r\n 30\r\n2.0\r\n"
    "  0\r\nPOINT\r\n 10\r\n1.0\r\n 20\r\n-5.0\r\n 30\r\n2.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

class ShellTest : public ::testing::Test, protected ScratchDirectory {
 protected:
  ShellTest() : ScratchDirectory("quilmora-shell") {}
  void SetUp() override {
    shell_.Create();
    platform_.ClearJournal();
  }

  platform::ScriptedPlatform platform_;
  WorkingState state_;
  ShellWindow shell_{state_, platform_};
};

}  // namespace quilmora::testing
