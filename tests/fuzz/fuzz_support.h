#pragma once

// Shared by the fuzz harnesses: a private scratch directory, and a stop that
// unwinds back into the harness instead of ending the process.

#include <string>
#include <string_view>
#include <vector>

namespace quilmora::fuzz {

struct Stopped {
  int failureNumber;
};

// Installs the unwinding stop handler and makes the scratch directory once;
// the directory is removed when the process ends normally.
const std::string& ScratchDirectory();

// Writes `data` to `path`, replacing it.
void WriteWholeFile(const std::string& path, std::string_view data);
std::string ReadWholeFile(const std::string& path);

// The lines of a file as the reader sees them: its readable content (up to
// the first Ctrl-Z) split at CR LF, a lone CR and a lone LF; a last line
// without a line end is kept.
std::vector<std::string_view> ReaderLines(std::string_view content);
// The lines of a file the system wrote, split at CR LF only; false when the
// text holds a lone CR or LF, or does not end with a line end.
bool WrittenLines(std::string_view text, std::vector<std::string_view>& lines);

}  // namespace quilmora::fuzz
