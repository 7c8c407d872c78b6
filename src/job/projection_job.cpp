#include "job/projection_job.h"

#include <filesystem>
#include <system_error>

#include "params/parameter_file.h"
#include "params/parameter_values.h"
#include "params/working_name.h"
#include "run/projection_run.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;

// A name that exists in any form, a dangling symbolic link included.
bool Exists(const WorkingName& name) {
  std::error_code error;
  return fs::exists(fs::symlink_status(fs::path(name.fileName()), error));
}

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
    if (OutputIsInput(state)) {
      dialogs.OutputIsInput();
      continue;
    }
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
  return state.outputDxfName == state.inputDxfName ||
         NameTheSameFile(state.inputDxfName.text(), state.outputDxfName.text());
}

void RestoreParametersOfOutput(WorkingState& state) {
  if (!state.parametersLoaded && CanOpenForReading(state.parameterName.fileName())) RestoreParameterFile(state);
}

bool RadiusIsValid(const ProjectionParams& params) { return params.radius > 0; }

dxf::ModelFormat InputFormat(const WorkingState& state) { return dxf::ProbeModelFormat(state.inputDxfName.fileName()); }

std::string RefusedInputMessage(const WorkingState& state, dxf::ModelFormat format) {
  const std::string name(state.inputDxfName.fileName());
  const char* const what = format == dxf::ModelFormat::Dwg ? " è un disegno DWG, non un file DXF di testo."
                                                            : " è un file DXF binario, non un file DXF di testo.";
  return "Il file " + name + what + " Salvarlo come DXF di testo (ASCII) e riprovare.";
}

namespace {

struct OutcomeRow {
  JobEnd end;
  const char* text;
};

// Every refusal's text, once; a text ending in ": " is followed by the
// file's name.
constexpr OutcomeRow kOutcomeTexts[] = {
    {JobEnd::ParameterFileMissing, "NON ESISTE il file: "},
    {JobEnd::InputMissing, "NON ESISTE il file: "},
    {JobEnd::OutputIsInput, "Il nome del file di ingresso è uguale a quello di uscita. Annullo il comando."},
    {JobEnd::OutputExists, "Un file DXF con questo nome esiste già: "},
    {JobEnd::InvalidRadius, kRadiusNotPositive},
    {JobEnd::OutputNotCreated, "Non ho creato il file DXF di uscita."},
};

JobOutcome Ended(JobEnd end) {
  JobOutcome outcome;
  outcome.end = end;
  return outcome;
}

// What stopped a job.
JobOutcome Stopped(const Failure& failure) {
  JobOutcome outcome = Ended(JobEnd::Stopped);
  outcome.failure = failure;
  return outcome;
}

// The desktop program's part of the job: the dialogs, then the run.
JobEnd DesktopSteps(WorkingState& state, DesktopJobDialogs& dialogs, RunEvents& events,
                    dxf::EntityHandler* outputSink, DxfRunSummary& summary) {
  if (!ChooseInput(state, dialogs)) return JobEnd::Cancelled;
  if (!ChooseOutput(state, dialogs)) return JobEnd::OutputNotCreated;
  RestoreParametersOfOutput(state);
  dialogs.PromptParameters();
  dialogs.ChooseKind(state);
  const bool ok = dialogs.EditCentreAndRadius(state);
  SaveParameterFile(state);
  dialogs.ParametersDone();
  if (!ok) return JobEnd::Cancelled;
  summary = TransformDxf(state, events, outputSink);
  return JobEnd::Ran;
}

JobOutcome BatchSteps(WorkingState& state, const JobRequest& request, RunEvents& events,
                      dxf::EntityHandler* outputSink) {
  // As the menu's load command: the chosen parameter file first.
  if (request.parameterFile) {
    state.parameterName = DeriveWorkingName(*request.parameterFile, "prp");
    if (!CanOpenForReading(state.parameterName.fileName())) return Ended(JobEnd::ParameterFileMissing);
    state.parametersLoaded = true;
    RestoreParameterFile(state);
  }

  TakeInputName(state, request.input);
  if (!CanOpenForReading(state.inputDxfName.fileName())) return Ended(JobEnd::InputMissing);
  if (const dxf::ModelFormat format = InputFormat(state); format != dxf::ModelFormat::Text) {
    JobOutcome refused = Ended(JobEnd::InputNotText);
    refused.inputFormat = format;
    return refused;
  }
  TakeOutputName(state, request.output);
  if (OutputIsInput(state)) return Ended(JobEnd::OutputIsInput);
  if (!request.force && Exists(state.outputDxfName)) return Ended(JobEnd::OutputExists);

  // The options over the parameters in effect.
  RestoreParametersOfOutput(state);
  if (request.kind) state.params.kind = *request.kind;
  if (request.centre) state.params.centre = *request.centre;
  if (request.radius) state.params.radius = *request.radius;
  if (!RadiusIsValid(state.params)) return Ended(JobEnd::InvalidRadius);

  if (!CanCreate(state.outputDxfName.fileName())) return Ended(JobEnd::OutputNotCreated);
  SaveParameterFile(state);
  state.pointListing = request.listing;
  state.curves = {request.curves, request.tolerance.value_or(0), request.flat, request.faces};
  JobOutcome ran = Ended(JobEnd::Ran);
  ran.summary = TransformDxf(state, events, outputSink);
  return ran;
}

}  // namespace

std::string_view OutcomeText(JobEnd end) {
  for (const OutcomeRow& row : kOutcomeTexts)
    if (row.end == end) return row.text;
  return {};
}

std::string_view OutcomeFile(JobEnd end, const WorkingState& state) {
  switch (end) {
    case JobEnd::ParameterFileMissing: return state.parameterName.fileName();
    case JobEnd::InputMissing: return state.inputDxfName.fileName();
    case JobEnd::OutputExists: return state.outputDxfName.fileName();
    default: return {};
  }
}

std::string OutcomeMessage(const JobOutcome& outcome, const WorkingState& state) {
  if (outcome.end == JobEnd::InputNotText) return RefusedInputMessage(state, outcome.inputFormat);
  std::string message(OutcomeText(outcome.end));
  message += OutcomeFile(outcome.end, state);
  if (outcome.end == JobEnd::OutputExists) message += ". Usare --force per sostituirlo.";
  return message;
}

JobOutcome RunDesktopJob(WorkingState& state, DesktopJobDialogs& dialogs, RunEvents& events,
                         dxf::EntityHandler* outputSink) {
  JobOutcome outcome;
  if (const std::optional<Failure> failure =
          CatchFailure([&] { outcome.end = DesktopSteps(state, dialogs, events, outputSink, outcome.summary); })) {
    return Stopped(*failure);
  }
  return outcome;
}

JobOutcome RunBatchJob(WorkingState& state, const JobRequest& request, RunEvents& events,
                       dxf::EntityHandler* outputSink) {
  JobOutcome outcome;
  if (const std::optional<Failure> failure =
          CatchFailure([&] { outcome = BatchSteps(state, request, events, outputSink); })) {
    return Stopped(*failure);
  }
  return outcome;
}

}  // namespace quilmora
