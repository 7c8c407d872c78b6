#pragma once

// Tests that check their outputs with programs of the system (python3 with
// ezdxf, an X server) need them installed. Where they are missing such a
// test is skipped, saying what to install; under CI (CI set, and not "false"
// or "0"), where scripts/install-deps.sh test installs them all, it fails
// instead, so that a missing program cannot pass for a green run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace quilmora::testing {

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  if (ci == nullptr) return false;
  const std::string_view value = ci;
  return !value.empty() && value != "false" && value != "0";
}

}  // namespace quilmora::testing

// In a test body or a fixture's SetUp: ends the test when `present` is
// false, a failure under CI and a skip elsewhere; `what` names what is
// missing and the package that brings it.
#define QUILMORA_NEEDS(present, what)                                                             \
  do {                                                                                            \
    if (!(present)) {                                                                             \
      if (::quilmora::testing::UnderCi()) {                                                       \
        GTEST_FAIL() << what << " is missing, and CI must have it (scripts/install-deps.sh test)"; \
      }                                                                                           \
      GTEST_SKIP() << what << " is missing (scripts/install-deps.sh test installs it)";           \
    }                                                                                             \
  } while (false)
