// The text file reader over arbitrary bytes: a script taken from the input's
// first bytes picks the reading operations. Every call must return or stop
// with 106, never crash, and reading must always make progress to the end.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "textio/stop.h"
#include "textio/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora;
  const std::string& scratch = fuzz::ScratchDirectory();
  if (size < 1) return 0;
  std::size_t scriptLength = data[0] % 16 + 1;
  if (scriptLength > size - 1) scriptLength = size - 1;
  const std::uint8_t* script = data + 1;
  std::string_view content(reinterpret_cast<const char*>(data + 1 + scriptLength), size - 1 - scriptLength);
  const std::string path = scratch + "/input.txt";
  fuzz::WriteWholeFile(path, content);

  TextFile file;
  OpenForReading(file, path);
  std::string line;
  try {
    // Each round consumes at least one character or reaches the end, so the
    // bound is the content's size plus one round per script step.
    for (std::size_t round = 0; round <= content.size() + scriptLength + 1 && !AtEndOfFile(file); ++round) {
      std::uint8_t op = scriptLength > 0 ? script[round % scriptLength] % 6 : 0;
      switch (op) {
        case 0: (void)ReadReal(file); SkipToNextLine(file); break;
        case 1: (void)ReadInteger(file); SkipToNextLine(file); break;
        case 2: ReadLineInto(file, line, op + 7); SkipToNextLine(file); break;
        case 3: line = ReadLineText(file); SkipToNextLine(file); break;
        case 4: (void)ReadLineView(file); break;
        default: SkipToNextLine(file); break;
      }
    }
    if (!AtEndOfFile(file)) std::abort();  // no progress: a hang in the making
    if (ReadReal(file) != 0 || ReadInteger(file) != 0 || !ReadLineText(file).empty()) std::abort();
    CloseFile(file);
  } catch (const fuzz::Stopped& stop) {
    if (stop.failureNumber != kFailureInvalidNumber) std::abort();
  }
  return 0;
}
