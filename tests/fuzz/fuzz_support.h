#pragma once

// Shared by the fuzz harnesses: a private scratch directory, and a stop that
// unwinds back into the harness instead of ending the process.

#include <string>
#include <string_view>

namespace quilmora::fuzz {

struct Stopped {
  int failureNumber;
};

// Installs the unwinding stop handler and makes the scratch directory once.
const std::string& ScratchDirectory();

// Writes `data` to `path`, replacing it.
void WriteWholeFile(const std::string& path, std::string_view data);
std::string ReadWholeFile(const std::string& path);

}  // namespace quilmora::fuzz
