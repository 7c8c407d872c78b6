// A whole projection run over an arbitrary input model. The run must end
// normally or through a stop with a known number; the input is never changed.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "params/working_name.h"
#include "params/working_state.h"
#include "platform/scripted_platform.h"
#include "run/dxf_transformer.h"
#include "textio/stop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora;
  const std::string& scratch = fuzz::ScratchDirectory();
  std::string_view model(reinterpret_cast<const char*>(data), size);
  const std::string input = scratch + "/modello.dxf";
  fuzz::WriteWholeFile(input, model);

  WorkingState state;
  state.params.kind = static_cast<ProjectionKind>(size % 14);
  state.params.centre = {0, -10, 0};
  state.params.radius = 5;
  state.pointListing = (size % 2) == 0;
  state.inputDxfName = DeriveWorkingName(input, "dxf");
  state.historyName = DeriveWorkingName(input, "hst");
  const std::string output = scratch + "/uscita.dxf";
  state.outputDxfName = DeriveWorkingName(output, "dxf");
  state.parameterName = DeriveWorkingName(output, "prp");
  state.listingName = DeriveWorkingName(output, "cdr");
  std::remove((scratch + "/modello.hst").c_str());

  platform::ScriptedPlatform platform;
  try {
    TransformDxf(state, platform, 1, 5, 430);
  } catch (const fuzz::Stopped& stop) {
    if (stop.failureNumber != kFailureInvalidNumber && stop.failureNumber != kFailureOverflow &&
        stop.failureNumber != kFailureInvalidOperation)
      std::abort();
  }
  if (fuzz::ReadWholeFile(input) != model) std::abort();
  return 0;
}
