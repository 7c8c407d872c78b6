#include "job/projection_job.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "params/field_of_view.h"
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

// Why `name` could not be created, as a stop tells it.
Failure CreationFailure(int failureNumber, const std::string& name) {
  Failure failure{failureNumber, {}};
  failure.detail.operation = "creazione";
  failure.detail.fileName = name;
  failure.detail.systemMessage = std::strerror(failureNumber);
  return failure;
}

JobOutcome Refused(JobEnd end, NotAFile what = NotAFile::None) {
  JobOutcome outcome;
  outcome.end = end;
  outcome.notAFile = what;
  return outcome;
}

bool ChooseInput(WorkingState& state, DesktopJobDialogs& dialogs) {
  for (;;) {
    std::string chosen;
    if (!dialogs.ChooseInput(chosen)) return false;
    TakeInputName(state, chosen);
    if (const NotAFile what = WhatTheNameIs(state.inputDxfName.fileName()); what != NotAFile::None) {
      dialogs.InputNotAFile(OutcomeMessage(Refused(JobEnd::InputNotAFile, what), state));
      continue;
    }
    if (!CanOpenForReading(state.inputDxfName.fileName())) {
      dialogs.InputMissing(state);
      continue;
    }
    const dxf::ModelFormat format = InputFormat(state);
    if (format != dxf::ModelFormat::Text) {
      dialogs.InputNotText(state, format);
      continue;
    }
    // Only the history goes with the input; the output's files are compared
    // when the output is chosen.
    const std::string_view same = RunFileThatIsInput(state);
    if (!same.empty() && same == state.historyName.fileName()) {
      dialogs.RunFileIsInput(state, OutcomeMessage(Refused(JobEnd::RunFileIsInput), state));
      continue;
    }
    return true;
  }
}

// Settles the output and creates it empty; `why` tells a failed creation.
bool ChooseOutput(WorkingState& state, DesktopJobDialogs& dialogs, std::optional<Failure>& why) {
  dialogs.PromptOutput();
  for (;;) {
    std::string chosen;
    if (!dialogs.ChooseOutput(chosen)) {
      dialogs.OutputNotCreated(std::nullopt);
      return false;
    }
    TakeOutputName(state, chosen);
    if (OutputIsInput(state)) {
      dialogs.OutputIsInput();
      continue;
    }
    if (!RunFileThatIsInput(state).empty()) {
      dialogs.RunFileIsInput(state, OutcomeMessage(Refused(JobEnd::RunFileIsInput), state));
      continue;
    }
    if (!dialogs.ConfirmOutput(CanOpenForReading(state.outputDxfName.fileName()))) continue;
    const std::string name(state.outputDxfName.fileName());
    const int failure = CreateFailure(name);
    if (failure == 0) return true;
    why = CreationFailure(failure, name);
    dialogs.OutputNotCreated(why);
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

std::string_view RunFileThatIsInput(const WorkingState& state) {
  const auto same = [&state](const WorkingName& name) {
    return !name.fileName().empty() &&
           (name == state.inputDxfName || NameTheSameFile(state.inputDxfName.text(), name.text()));
  };
  if (same(state.historyName)) return state.historyName.fileName();
  // The output's files, once the output is chosen.
  if (state.outputDxfName.fileName().empty()) return {};
  if (same(state.parameterName)) return state.parameterName.fileName();
  if (state.pointListing && same(state.listingName)) return state.listingName.fileName();
  return {};
}

NotAFile WhatTheNameIs(std::string_view fileName) {
  if (fileName.empty()) return NotAFile::None;
  struct stat status {};
  // A name that does not exist, or cannot be looked at, is told as missing.
  if (::stat(std::string(fileName).c_str(), &status) != 0) return NotAFile::None;
  if (S_ISREG(status.st_mode)) return NotAFile::None;
  if (S_ISDIR(status.st_mode)) return NotAFile::Folder;
  if (S_ISFIFO(status.st_mode)) return NotAFile::Fifo;
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return NotAFile::Device;
  return NotAFile::Other;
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
    {JobEnd::ParameterFileNotAFile, "NON È UN FILE il nome: "},
    {JobEnd::InputNotAFile, "NON È UN FILE il nome: "},
    {JobEnd::OutputIsInput, "Il nome del file di ingresso è uguale a quello di uscita. Annullo il comando."},
    {JobEnd::RunFileIsInput, "Il file di ingresso ha anche questo nome e sarebbe sovrascritto: "},
    {JobEnd::OutputExists, "Un file DXF con questo nome esiste già: "},
    {JobEnd::InvalidRadius, kRadiusNotPositive},
    {JobEnd::OutputNotCreated, "Non ho creato il file DXF di uscita."},
};

JobOutcome Ended(JobEnd end) { return Refused(end); }

// What a name that is no file names, after the file's name.
constexpr const char* NotAFileText(NotAFile what) {
  switch (what) {
    case NotAFile::Folder: return " (è una cartella)";
    case NotAFile::Fifo: return " (è una FIFO, un canale con nome)";
    case NotAFile::Device: return " (è un dispositivo)";
    case NotAFile::Other: return " (non è un file ordinario)";
    case NotAFile::None: break;
  }
  return "";
}

// What stopped a job.
JobOutcome Stopped(const Failure& failure) {
  JobOutcome outcome = Ended(JobEnd::Stopped);
  outcome.failure = failure;
  return outcome;
}

// The desktop program's part of the job: the dialogs, then the run.
JobEnd DesktopSteps(WorkingState& state, DesktopJobDialogs& dialogs, RunEvents& events,
                    dxf::EntityHandler* outputSink, DxfRunSummary& summary, Failure& notCreated) {
  if (!ChooseInput(state, dialogs)) return JobEnd::Cancelled;
  if (std::optional<Failure> why; !ChooseOutput(state, dialogs, why)) {
    if (why) notCreated = *why;
    return JobEnd::OutputNotCreated;
  }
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
    if (const NotAFile what = WhatTheNameIs(state.parameterName.fileName()); what != NotAFile::None) {
      return Refused(JobEnd::ParameterFileNotAFile, what);
    }
    if (!CanOpenForReading(state.parameterName.fileName())) return Ended(JobEnd::ParameterFileMissing);
    state.parametersLoaded = true;
    RestoreParameterFile(state);
  }

  TakeInputName(state, request.input);
  if (const NotAFile what = WhatTheNameIs(state.inputDxfName.fileName()); what != NotAFile::None) {
    return Refused(JobEnd::InputNotAFile, what);
  }
  if (!CanOpenForReading(state.inputDxfName.fileName())) return Ended(JobEnd::InputMissing);
  if (const dxf::ModelFormat format = InputFormat(state); format != dxf::ModelFormat::Text) {
    JobOutcome refused = Ended(JobEnd::InputNotText);
    refused.inputFormat = format;
    return refused;
  }
  TakeOutputName(state, request.output);
  if (OutputIsInput(state)) return Ended(JobEnd::OutputIsInput);
  state.pointListing = request.listing;
  if (!RunFileThatIsInput(state).empty()) return Ended(JobEnd::RunFileIsInput);
  if (!request.force && Exists(state.outputDxfName)) return Ended(JobEnd::OutputExists);

  // The options over the parameters in effect.
  RestoreParametersOfOutput(state);
  if (request.kind) state.params.kind = *request.kind;
  if (request.centre) state.params.centre = *request.centre;
  if (request.radius) state.params.radius = *request.radius;
  if (!RadiusIsValid(state.params)) return Ended(JobEnd::InvalidRadius);
  if (request.curves && request.fieldOfView.on && FieldOfViewBeyond(request.fieldOfView, state.params.kind)) {
    state.curves.fieldOfView = request.fieldOfView;  // for its message
    return Ended(JobEnd::FieldOfViewBeyondKind);
  }

  if (!CanCreate(state.outputDxfName.fileName())) return Ended(JobEnd::OutputNotCreated);
  SaveParameterFile(state);
  state.curves = {request.curves, request.tolerance.value_or(0), request.flat, request.faces, request.fieldOfView};
  state.curves.guides = request.guides;
  state.curves.guideStep = request.guideStep;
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
    case JobEnd::ParameterFileMissing:
    case JobEnd::ParameterFileNotAFile: return state.parameterName.fileName();
    case JobEnd::InputMissing:
    case JobEnd::InputNotAFile: return state.inputDxfName.fileName();
    case JobEnd::RunFileIsInput: return RunFileThatIsInput(state);
    case JobEnd::OutputExists: return state.outputDxfName.fileName();
    default: return {};
  }
}

std::string OutcomeMessage(const JobOutcome& outcome, const WorkingState& state) {
  if (outcome.end == JobEnd::InputNotText) return RefusedInputMessage(state, outcome.inputFormat);
  if (outcome.end == JobEnd::FieldOfViewBeyondKind) {
    return FieldOfViewBeyond(state.curves.fieldOfView, state.params.kind).value_or("");
  }
  std::string message(OutcomeText(outcome.end));
  message += OutcomeFile(outcome.end, state);
  message += NotAFileText(outcome.notAFile);
  if (outcome.end == JobEnd::OutputExists) message += ". Usare --force per sostituirlo.";
  if (outcome.end == JobEnd::RunFileIsInput) message += ". Annullo il comando.";
  return message;
}

JobOutcome RunDesktopJob(WorkingState& state, DesktopJobDialogs& dialogs, RunEvents& events,
                         dxf::EntityHandler* outputSink) {
  JobOutcome outcome;
  if (const std::optional<Failure> failure =
          CatchFailure([&] {
            outcome.end = DesktopSteps(state, dialogs, events, outputSink, outcome.summary, outcome.failure);
          })) {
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
