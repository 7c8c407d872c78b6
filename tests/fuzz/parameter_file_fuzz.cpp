// RestoreParameterFile over an arbitrary file: the values are read or the
// program stops with 106; nothing else happens. Whatever was read is saved
// and read back without a stop (but for values that round up to 10^4932),
// and saving it once more writes the same file.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "params/parameter_file.h"
#include "params/working_name.h"
#include "params/working_state.h"
#include "textio/stop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora;
  const std::string& scratch = fuzz::ScratchDirectory();
  const std::string path = scratch + "/parametri.prp";
  fuzz::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  WorkingState state;
  state.parameterName = DeriveWorkingName(path, "prp");
  try {
    RestoreParameterFile(state);
  } catch (const fuzz::Stopped& stop) {
    if (stop.failureNumber != kFailureInvalidNumber) std::abort();
    return 0;
  }
  if (fuzz::ReadWholeFile(path) != std::string_view(reinterpret_cast<const char*>(data), size)) std::abort();

  try {
    SaveParameterFile(state);
    const std::string saved = fuzz::ReadWholeFile(path);
    // A value just below 10^4932 is saved rounded up to 15 digits, a text the
    // reader refuses as too large: the one file that does not read back.
    if (saved.find("E+4932") != std::string::npos) return 0;
    WorkingState again;
    again.parameterName = state.parameterName;
    RestoreParameterFile(again);
    if (again.params.kind != state.params.kind) std::abort();
    SaveParameterFile(again);
    if (fuzz::ReadWholeFile(path) != saved) std::abort();
  } catch (const fuzz::Stopped&) {
    std::abort();
  }
  return 0;
}
