#pragma once

// Shared by the text file tests: a private temporary directory per test,
// whole-file helpers, and a stop that throws so a test can assert the
// failure number and see what the files hold afterwards.

#include <gtest/gtest.h>

#include <string>

#include "support/scratch.h"
#include "textio/stop.h"

namespace quilmora::testing {

class TextFileTest : public ::testing::Test, protected ScratchDirectory {
 protected:
  TextFileTest() : ScratchDirectory("quilmora-textio") {}

 private:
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
