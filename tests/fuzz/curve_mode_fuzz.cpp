// Curve mode alone over an arbitrary input model: every kind (and the
// kinds outside 1 to 12), flat or with the depth, several tolerances and
// viewpoints, chosen from the input's first two bytes; the rest is the
// model. The run must end normally or through a stop with a known number,
// the input is never changed, and every line of the output ends CR LF with
// no infinite or undefined value in it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "params/working_state.h"
#include "run/projection_run.h"
#include "textio/stop.h"

namespace {

using namespace quilmora;

constexpr Real kTolerances[] = {0, 0.001L, 0.01L, 0.1L, 0.5L, 2, 20, 1e-6L};

struct Viewpoint {
  Point3 centre;
  Real radius;
};
constexpr Viewpoint kViewpoints[] = {{{0, -10, 0}, 5}, {{0, 0, 1.6L}, 3}, {{0, 0, 0}, 1}, {{100, 50, -20}, 40}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string& scratch = fuzz::ScratchDirectory();
  const std::string_view model(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (fuzz::TooManyBlockCopies(model)) return 0;
  const std::string input = scratch + "/modello.dxf";
  fuzz::WriteWholeFile(input, model);

  WorkingState state;
  state.params.kind = static_cast<ProjectionKind>(data[0] % 14);
  const Viewpoint& viewpoint = kViewpoints[(data[0] / 14) % 4];
  state.params.centre = viewpoint.centre;
  state.params.radius = viewpoint.radius;
  state.curves.on = true;
  state.curves.flat = (data[1] & 1) != 0;
  state.curves.tolerance = kTolerances[(data[1] >> 1) % 8];
  state.pointListing = (data[1] & 0x10) != 0;
  const std::string output = fuzz::NameRunFiles(state);

  SilentRunEvents events;
  try {
    const DxfRunSummary summary = TransformDxf(state, events);
    if (!fuzz::CurveOutputIsSound(model, fuzz::ReadWholeFile(output))) std::abort();
    if (summary.notTransformed > summary.pointCount || summary.someNotTransformed != (summary.notTransformed > 0))
      std::abort();
  } catch (const fuzz::Stopped& stop) {
    if (stop.failureNumber != kFailureInvalidNumber && stop.failureNumber != kFailureOverflow &&
        stop.failureNumber != kFailureInvalidOperation && stop.failureNumber != kFailureBlockCycle &&
        stop.failureNumber != kFailureTooManyEntities)
      std::abort();
  }
  if (fuzz::ReadWholeFile(input) != model) std::abort();
  return 0;
}
