// A whole projection run over an arbitrary input model, in the specified
// mode or in curve mode. The run must end normally or through a stop with a
// known number, and the input is never changed. After a normal end in the
// specified mode the output is the input line for line, except for value
// lines of the entity section replaced by coordinates (and the rest of a
// group cut by the end of the input); in curve mode every line of the output
// ends CR LF and no value it writes is infinite or undefined. Either way
// the listing has one line per point after its header.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "params/working_state.h"
#include "run/projection_run.h"
#include "textio/real_format.h"
#include "textio/stop.h"

namespace {

using namespace quilmora;

constexpr std::size_t kListingHeaderLines = 13;
constexpr std::size_t kGroupLines = 6;

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A coordinate as the run writes it: at least 14 characters that read back
// as one number.
bool IsWrittenCoordinate(std::string_view line) {
  return line.size() >= 14 && ParseReal(line).errorPosition == 0;
}

void CheckOutput(std::string_view model, const std::string& output) {
  const std::vector<std::string_view> in = fuzz::ReaderLines(model);
  std::vector<std::string_view> out;
  if (!fuzz::WrittenLines(output, out)) std::abort();  // every line written ends with CR LF
  if (out.size() < in.size() || out.size() > in.size() + kGroupLines - 1) std::abort();
  bool inEntities = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool same = i < in.size() && out[i] == in[i];
    if (!same) {
      if (!inEntities) std::abort();  // the head is copied unchanged
      if (!IsWrittenCoordinate(out[i]) && !(i >= in.size() && out[i].empty())) std::abort();
    }
    if (!inEntities && i < in.size() && WithoutTrailingBlanks(in[i]) == "ENTITIES") inEntities = true;
  }
}

std::size_t CountLines(const std::string& text) {
  std::vector<std::string_view> lines;
  if (!fuzz::WrittenLines(text, lines)) std::abort();
  return lines.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& scratch = fuzz::ScratchDirectory();
  std::string_view model(reinterpret_cast<const char*>(data), size);
  const std::string input = scratch + "/modello.dxf";
  fuzz::WriteWholeFile(input, model);

  // The parameters vary with the size, so that every kind and both states of
  // the listing meet every kind of model.
  WorkingState state;
  state.params.kind = static_cast<ProjectionKind>(size % 14);
  state.params.centre = {0, -10, 0};
  state.params.radius = 5;
  state.pointListing = (size / 14) % 2 == 0;
  state.curves.on = (size / 28) % 2 == 1;
  state.curves.tolerance = (size / 56) % 2 == 1 ? 0.5L : 0;
  if (state.curves.on && fuzz::TooManyBlockCopies(model)) return 0;
  const std::string output = fuzz::NameRunFiles(state);

  SilentRunEvents events;
  try {
    const DxfRunSummary summary = TransformDxf(state, events);
    if (state.curves.on) {
      if (!fuzz::CurveOutputIsSound(model, fuzz::ReadWholeFile(output))) std::abort();
    } else {
      CheckOutput(model, fuzz::ReadWholeFile(output));
    }
    if (state.pointListing &&
        CountLines(fuzz::ReadWholeFile(scratch + "/uscita.cdr")) != kListingHeaderLines + static_cast<std::size_t>(summary.pointCount)) {
      std::abort();
    }
    if (summary.notTransformed > summary.pointCount || summary.someNotTransformed != (summary.notTransformed > 0)) {
      std::abort();
    }
  } catch (const fuzz::Stopped& stop) {
    if (stop.failureNumber != kFailureInvalidNumber && stop.failureNumber != kFailureOverflow &&
        stop.failureNumber != kFailureInvalidOperation &&
        !(state.curves.on && (stop.failureNumber == kFailureBlockCycle || stop.failureNumber == kFailureTooManyEntities)))
      std::abort();
  }
  if (fuzz::ReadWholeFile(input) != model) std::abort();
  return 0;
}
