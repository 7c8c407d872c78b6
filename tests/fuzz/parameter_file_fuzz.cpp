// RestoreParameterFile over an arbitrary file: the values are read or the
// program stops with 106; nothing else happens.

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
  }
  return 0;
}
