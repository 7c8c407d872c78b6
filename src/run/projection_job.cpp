/*
 * Prepares a working state for a projection run, either by asking through dialogs or from a ready
 * request, and starts it. Both ways settle the input, then the output, then the parameters, which
 * are saved before TransformDxf. The state carries the choices between the steps, so the order
 * matters: the names taken from the output decide which parameter file is looked for.
 */
#include "run/projection_job.h"

#include <filesystem>
#include <system_error>

#include "params/parameter_file.h"
#include "params/working_name.h"
#include "run/projection_run.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;

// A name that exists in any form, a dangling symbolic link included.
bool Exists(const WorkingName& name) {
  std::error_code error;
  // The link itself is examined, not its target; the error code keeps a failed query from
  // throwing.
  return fs::exists(fs::symlink_status(fs::path(name.fileName()), error));
}

// Asks until the input opens and is text; false only when the user gives up, and the names of the
// last refused choice then stay in the state.
bool ChooseInput(WorkingState& state, DesktopJobDialogs& dialogs) {
  for (;;) {
    std::string chosen;
    if (!dialogs.ChooseInput(chosen)) return false;
    TakeInputName(state, chosen);
    if (!CanOpenForReading(state.inputDxfName.fileName())) {
      dialogs.InputMissing(state);
      continue;
    }
    const dxf::ModelFormat format = InputFormat(state);
    if (format == dxf::ModelFormat::Text) return true;
    dialogs.InputNotText(state, format);
  }
}

// Settles the output and creates it empty.
bool ChooseOutput(WorkingState& state, DesktopJobDialogs& dialogs) {
  dialogs.PromptOutput();
  for (;;) {
    std::string chosen;
    if (!dialogs.ChooseOutput(chosen)) {
      dialogs.OutputNotCreated();
      return false;
    }
    TakeOutputName(state, chosen);
    // Compared before CanCreate below, since the output is created there and must not be the model
    // still to be read.
    if (OutputIsInput(state)) {
      dialogs.OutputIsInput();
      continue;
    }
    // A refusal here asks for another name, while a failed creation ends the job.
    if (!dialogs.ConfirmOutput(CanOpenForReading(state.outputDxfName.fileName()))) continue;
    if (CanCreate(state.outputDxfName.fileName())) return true;
    dialogs.OutputNotCreated();
    return false;
  }
}

}  // namespace

void TakeInputName(WorkingState& state, std::string_view chosen) {
  state.inputDxfName = DeriveWorkingName(chosen, "dxf");
  state.historyName = DeriveWorkingName(chosen, "hst");
}

void TakeOutputName(WorkingState& state, std::string_view chosen) {
  state.outputDxfName = DeriveWorkingName(chosen, "dxf");
  state.parameterName = DeriveWorkingName(chosen, "prp");
  state.listingName = DeriveWorkingName(chosen, "cdr");
}

bool OutputIsInput(const WorkingState& state) {
  // Equal names settle it at once; different names may still lead to one file.
  return state.outputDxfName == state.inputDxfName ||
         NameTheSameFile(state.inputDxfName.text(), state.outputDxfName.text());
}

void RestoreParametersOfOutput(WorkingState& state) {
  // Parameters already loaded win over those kept beside the output. The output's name must have
  // been taken first, as parameterName comes from it.
  if (!state.parametersLoaded && CanOpenForReading(state.parameterName.fileName())) RestoreParameterFile(state);
}

bool RadiusIsValid(const ProjectionParams& params) { return params.radius > 0; }

dxf::ModelFormat InputFormat(const WorkingState& state) { return dxf::ProbeModelFormat(state.inputDxfName.fileName()); }

std::string RefusedInputMessage(const WorkingState& state, dxf::ModelFormat format) {
  const std::string name(state.inputDxfName.fileName());
  // Every format but Dwg is described as binary DXF, so this is not to be called for Text.
  const char* const what = format == dxf::ModelFormat::Dwg ? " è un disegno DWG, non un file DXF di testo."
                                                            : " è un file DXF binario, non un file DXF di testo.";
  return "Il file " + name + what + " Salvarlo come DXF di testo (ASCII) e riprovare.";
}

void RunDesktopJob(WorkingState& state, DesktopJobDialogs& dialogs, RunEvents& events,
                   dxf::EntityHandler* outputSink) {
  if (!ChooseInput(state, dialogs)) return;
  if (!ChooseOutput(state, dialogs)) return;
  RestoreParametersOfOutput(state);
  dialogs.PromptParameters();
  dialogs.ChooseKind(state);
  // The answer is held until the parameters are saved: they are kept even when the job ends here
  // without a run.
  const bool ok = dialogs.EditCentreAndRadius(state);
  SaveParameterFile(state);
  dialogs.ParametersDone();
  if (!ok) return;
  TransformDxf(state, events, outputSink);
}

BatchJobResult RunBatchJob(WorkingState& state, const BatchJobRequest& request, RunEvents& events,
                           dxf::EntityHandler* outputSink) {
  // As the menu's load command: the chosen parameter file first.
  if (request.parameterFile) {
    state.parameterName = DeriveWorkingName(*request.parameterFile, "prp");
    if (!CanOpenForReading(state.parameterName.fileName())) return {BatchOutcome::ParameterFileMissing, {}};
    // Keeps RestoreParametersOfOutput from replacing the chosen parameters later on.
    state.parametersLoaded = true;
    RestoreParameterFile(state);
  }

  TakeInputName(state, request.input);
  if (!CanOpenForReading(state.inputDxfName.fileName())) return {BatchOutcome::InputMissing, {}};
  if (const dxf::ModelFormat format = InputFormat(state); format != dxf::ModelFormat::Text) {
    return {BatchOutcome::InputNotText, {}, format};
  }
  // From here parameterName follows the output and no longer names the chosen file.
  TakeOutputName(state, request.output);
  if (OutputIsInput(state)) return {BatchOutcome::OutputIsInput, {}};
  if (!request.force && Exists(state.outputDxfName)) return {BatchOutcome::OutputExists, {}};

  // The options over the parameters in effect.
  RestoreParametersOfOutput(state);
  if (request.kind) state.params.kind = *request.kind;
  if (request.centre) state.params.centre = *request.centre;
  if (request.radius) state.params.radius = *request.radius;
  // Checked after the options: a restored radius of 0 passes when the request gives 10.
  if (!RadiusIsValid(state.params)) return {BatchOutcome::InvalidRadius, {}};

  // Comes after every other refusal, so that a refused request creates no output.
  if (!CanCreate(state.outputDxfName.fileName())) return {BatchOutcome::OutputNotCreated, {}};
  SaveParameterFile(state);
  state.pointListing = request.listing;
  state.curves = {request.curves, request.tolerance.value_or(0), request.flat, request.faces};
  return {BatchOutcome::Ran, TransformDxf(state, events, outputSink)};
}

}  // namespace quilmora
