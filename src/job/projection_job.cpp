/*
 * Carries one projection job from the names of its files to the run, either through dialogs that
 * ask again after an unusable name or from a batch request that ends at the first condition not
 * met. Both ways fill the same WorkingState: the input's names, the output's names, then the
 * parameters, which are saved before TransformDxf is called. A refusal travels back as a JobEnd or
 * JobOutcome, from which OutcomeMessage makes the text. A failure raised on the way is caught
 * around the whole sequence and becomes a stopped outcome that also tells what became of the
 * output.
 */
#include "job/projection_job.h"

#include <cstring>
#include <filesystem>
#include <system_error>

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
  // The error code keeps the query from throwing; a name whose status cannot be read counts as not
  // existing.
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

// The refusal of `file`, a file of the run that is the input.
JobOutcome RunFileRefused(std::string_view file) {
  JobOutcome outcome = Refused(JobEnd::RunFileIsInput);
  outcome.runFile = file;
  return outcome;
}

// Asks until a name passes the checks or the user cancels. The name goes into `state` before it is
// checked, because the checks and the messages read it from there; a refused name therefore stays
// in `state` until the next choice replaces it.
bool ChooseInput(WorkingState& state, DesktopJobDialogs& dialogs) {
  for (;;) {
    std::string chosen;
    if (!dialogs.ChooseInput(chosen)) return false;
    TakeInputName(state, chosen);
    // Settled before the name is opened, since opening a FIFO for reading can wait for a writer.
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
    // The match can also be a parameter or listing file when `state` already holds an output name,
    // hence the comparison with the history's name.
    if (!same.empty() && same == state.historyName.fileName()) {
      dialogs.RunFileIsInput(true, OutcomeMessage(RunFileRefused(same), state));
      continue;
    }
    return true;
  }
}

// Settles the output and checks that it can be written, without creating
// or emptying it; `why` tells why it cannot.
bool ChooseOutput(WorkingState& state, DesktopJobDialogs& dialogs, std::optional<Failure>& why) {
  dialogs.PromptOutput();
  for (;;) {
    std::string chosen;
    // Cancelling leaves `why` empty, which is how DesktopSteps tells it from an output that could
    // not be created.
    if (!dialogs.ChooseOutput(chosen)) {
      dialogs.OutputNotCreated(std::nullopt);
      return false;
    }
    TakeOutputName(state, chosen);
    if (OutputIsInput(state)) {
      dialogs.OutputIsInput();
      continue;
    }
    if (const std::string_view same = RunFileThatIsInput(state); !same.empty()) {
      dialogs.RunFileIsInput(same == state.historyName.fileName(), OutcomeMessage(RunFileRefused(same), state));
      continue;
    }
    // Called for a new name too, with false; a refusal goes back to the choice of a name.
    if (!dialogs.ConfirmOutput(CanOpenForReading(state.outputDxfName.fileName()))) continue;
    const std::string name(state.outputDxfName.fileName());
    // Zero means that the output can be created. Another value is the system's error number, which
    // CreationFailure turns into a message, and it ends the choice instead of asking again.
    const int failure = CreateFailure(name);
    if (failure == 0) return true;
    why = CreationFailure(failure, name);
    dialogs.OutputNotCreated(why);
    return false;
  }
}

}  // namespace

// The history follows the input's name, while the other files of the run follow the output's, so
// both functions must have run before the names can be compared in full.
void TakeInputName(WorkingState& state, std::string_view chosen) {
  state.inputDxfName = DeriveWorkingName(chosen, "dxf");
  state.historyName = DeriveWorkingName(chosen, "hst");
}

// Replaces the parameter file's name as well: after a batch job has loaded a chosen parameter
// file, `state.parameterName` no longer names that file from here on.
void TakeOutputName(WorkingState& state, std::string_view chosen) {
  state.outputDxfName = DeriveWorkingName(chosen, "dxf");
  state.parameterName = DeriveWorkingName(chosen, "prp");
  state.listingName = DeriveWorkingName(chosen, "cdr");
}

bool OutputIsInput(const WorkingState& state) {
  // Equal working names settle it at once; NameTheSameFile is asked only about names that differ.
  return state.outputDxfName == state.inputDxfName ||
         NameTheSameFile(state.inputDxfName.text(), state.outputDxfName.text());
}

// Gives the first match in the order history, parameters, listing, or an empty view. The listing
// counts only while `state.pointListing` is set, so that flag must be settled before the call.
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

std::optional<ParameterFileRead> RestoreParametersOfOutput(WorkingState& state) {
  // Parameters already loaded take precedence over the file named after the output. No value means
  // that nothing was read here, so the caller keeps what it knew of an earlier read.
  if (state.parametersLoaded || !CanOpenForReading(state.parameterName.fileName())) return std::nullopt;
  return RestoreParameterFile(state);
}

// Zero, a negative radius and one that is not a number are all refused, the comparison being false
// for each.
bool RadiusIsValid(const ProjectionParams& params) { return params.radius > 0; }

dxf::ModelFormat InputFormat(const WorkingState& state) { return dxf::ProbeModelFormat(state.inputDxfName.fileName()); }

// Expects a format other than Text, as both checks of the input ensure: whatever is not Dwg is
// described as a binary DXF.
std::string RefusedInputMessage(const WorkingState& state, dxf::ModelFormat format) {
  const std::string name(state.inputDxfName.fileName());
  const char* const what = format == dxf::ModelFormat::Dwg ? " è un disegno DWG, non un file DXF di testo."
                                                            : " è un file DXF binario, non un file DXF di testo.";
  return "Il file " + name + what + " Salvarlo come DXF di testo (ASCII) e riprovare.";
}

namespace {

// An end whose message is built when it occurs, such as KindOutOfRange, has no row here.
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
    {JobEnd::TargetAtCentre, "Il punto da guardare (--look-at) coincide con il centro di proiezione: non dà una "
                             "direzione di vista."},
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
    // None yields the empty text, so OutcomeMessage can append the result without a test.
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

// The shell's events, and what the job learns from them of the output.
class JobEvents final : public RunEvents {
 public:
  JobEvents(RunEvents& shown, const WorkingState& state) : shown_(shown), state_(state) {}
  void OnStarted(const WorkingState& state) override { shown_.OnStarted(state); }
  void OnReading(const WorkingState& state) override { shown_.OnReading(state); }
  void OnProgress(std::uint64_t bytesConsumed) override { shown_.OnProgress(bytesConsumed); }
  void OnFinished(const DxfRunSummary& summary) override { shown_.OnFinished(summary); }
  bool StopRequested() override { return shown_.StopRequested(); }
  void OnWrittenInPlace(std::string_view fileName) override {
    if (fileName == state_.outputDxfName.fileName()) outputInPlace_ = true;
    shown_.OnWrittenInPlace(fileName);
  }
  bool outputInPlace() const { return outputInPlace_; }

 private:
  RunEvents& shown_;
  // Held by reference because this object is built before the output is chosen: OnWrittenInPlace
  // must compare with the name in force when the event arrives.
  const WorkingState& state_;
  bool outputInPlace_ = false;
};

// A stop the user asked for before the files are written.
void StopIfAsked(RunEvents& events) {
  // A wish to stop takes the same way out as a failure, so BatchSteps has no result to test and
  // RunBatchJob reports it like other stops.
  if (events.StopRequested()) UnrecoverableErrorStop(kFailureStoppedByUser);
}

// What a job that stopped tells of its output: only one written in place
// was touched; any other is as it was before the job, or still missing.
JobOutcome StoppedWithOutput(const Failure& failure, const WorkingState& state, const JobEvents& events) {
  JobOutcome outcome = Stopped(failure);
  // The job stopped before an output was chosen, so there is no file to tell about.
  if (state.outputDxfName.fileName().empty()) return outcome;
  // Asked before Exists, because an output written in place exists too and would otherwise be
  // reported as unchanged.
  if (events.outputInPlace()) outcome.failure.filesLeft = kOutputLeftIncomplete;
  else if (Exists(state.outputDxfName)) outcome.failure.filesLeft = kOutputLeftAsItWas;
  else outcome.failure.filesLeft = kOutputNotWritten;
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
  // The answer is acted on only after the save and ParametersDone, so cancelling here still saves
  // the parameters and closes this stage; only the run is left out.
  const bool ok = dialogs.EditCentreAndRadius(state);
  SaveParameterFile(state);
  dialogs.ParametersDone();
  if (!ok) return JobEnd::Cancelled;
  summary = TransformDxf(state, events, outputSink);
  return JobEnd::Ran;
}

// The batch command's refusal of parameters no run can take: the kind
// outside 1 to 12, told with where it came from, and a parameter file read
// without all its values (empty, or cut short as a full disk leaves it)
// when the run cannot go without them. Ran when the run can go.
JobOutcome RefusedParameters(const WorkingState& state, const JobRequest& request,
                             const std::optional<ParameterFileRead>& read, const std::string& readName) {
  // Judges the parameters after the options have been applied. A file cut short after the centre
  // is refused when it leaves the kind or the radius unusable, but the same file passes if the
  // request gives kind 5 and radius 2. A bad radius without an incomplete file is left to the
  // caller, which ends with InvalidRadius.
  const bool kindValid = FindProjectionKind(state.params.kind) != nullptr;
  if (read && !read->complete() && (!kindValid || !RadiusIsValid(state.params))) {
    JobOutcome refused = Ended(JobEnd::ParameterFileIncomplete);
    refused.message = "Il file parametri " + readName + " è vuoto o incompleto (valori letti: " +
                      std::to_string(read->valuesFound) + " di " + std::to_string(ParameterFileRead::kValues) +
                      ": centro X Y Z, raggio, tipo di proiezione). Annullo il comando.";
    return refused;
  }
  if (!kindValid) {
    JobOutcome refused = Ended(JobEnd::KindOutOfRange);
    // Follows the precedence by which the kind was set: the option, then the file, then the value
    // `state` already had. For a file the message shows `kindRead`, the number reported by the
    // read.
    const std::string from = request.kind ? std::to_string(state.params.kind) + " dato con --kind"
                             : read       ? std::to_string(read->kindRead) + " letto dal file " + readName
                                          : std::to_string(state.params.kind);
    refused.message = "Il tipo di proiezione " + from + " non è tra " + std::to_string(kFirstKind) + " e " +
                      std::to_string(kLastKind) + ".";
    return refused;
  }
  return Ended(JobEnd::Ran);
}

JobOutcome BatchSteps(WorkingState& state, const JobRequest& request, RunEvents& events,
                      dxf::EntityHandler* outputSink) {
  // The parameter file read, if any, and its name.
  std::optional<ParameterFileRead> read;
  // Kept apart from `state.parameterName`, which TakeOutputName replaces, so that a refusal names
  // the file the values really came from.
  std::string readName;
  // As the menu's load command: the chosen parameter file first.
  if (request.parameterFile) {
    state.parameterName = DeriveWorkingName(*request.parameterFile, "prp");
    if (const NotAFile what = WhatTheNameIs(state.parameterName.fileName()); what != NotAFile::None) {
      return Refused(JobEnd::ParameterFileNotAFile, what);
    }
    if (!CanOpenForReading(state.parameterName.fileName())) return Ended(JobEnd::ParameterFileMissing);
    // Makes RestoreParametersOfOutput skip the file named after the output, which would otherwise
    // replace the values of the chosen one.
    state.parametersLoaded = true;
    read = RestoreParameterFile(state);
    readName = state.parameterName.fileName();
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
  // Set before the next check, which compares the listing's name only when a listing is wanted.
  state.pointListing = request.listing;
  if (const std::string_view same = RunFileThatIsInput(state); !same.empty()) return RunFileRefused(same);
  // Exists is used and not CanOpenForReading, so that a file without read permission or a dangling
  // link also needs `force`.
  if (!request.force && Exists(state.outputDxfName)) return Ended(JobEnd::OutputExists);

  // The options over the parameters in effect.
  if (std::optional<ParameterFileRead> besideOutput = RestoreParametersOfOutput(state)) {
    read = besideOutput;
    readName = state.parameterName.fileName();
  }
  // Applied after both possible reads, so an option wins over a file, and an option not given
  // leaves the value in effect.
  if (request.kind) state.params.kind = *request.kind;
  if (request.centre) state.params.centre = *request.centre;
  if (request.radius) state.params.radius = *request.radius;
  if (JobOutcome refused = RefusedParameters(state, request, read, readName); refused.end != JobEnd::Ran) {
    return refused;
  }
  // Comes after RefusedParameters, so that a radius missing from an incomplete file is explained
  // by the file and not by the radius.
  if (!RadiusIsValid(state.params)) return Ended(JobEnd::InvalidRadius);
  if (request.yaw) state.aim.yaw = *request.yaw;
  if (request.pitch) state.aim.pitch = *request.pitch;
  if (request.roll) state.aim.roll = *request.roll;
  // Comes after the roll option because the roll is handed to AimTowards. The aim it returns
  // replaces the whole of `state.aim`, so a yaw or pitch given in the same request has no effect.
  if (request.lookAt) {
    // From the centre in effect, which the options may have moved.
    const std::optional<ViewAim> aim = AimTowards(state.params.centre, *request.lookAt, state.aim.roll);
    if (!aim) return Ended(JobEnd::TargetAtCentre);
    state.aim = *aim;
  }
  // Unlike the parameters and the aim, these settings are assigned without a test, so a request
  // that leaves them out resets what `state` held.
  state.curves.on = request.curves;
  state.curves.tolerance = request.tolerance.value_or(0);
  state.curves.flat = request.flat;
  state.curves.faces = request.faces;
  // The field of view kept from the parameter file, as the aim is, unless
  // the option gives one.
  if (request.fieldOfView.on) state.curves.fieldOfView = request.fieldOfView;
  state.curves.maxEntities = request.maxEntities;
  state.curves.hidden = request.hidden;
  state.curves.guides = request.guides;
  state.curves.guideStep = request.guideStep;
  state.threads = request.threads;
  // Needs the final kind, since the widest angles depend on it; with curves off, a field of view
  // kept from the parameter file is not checked.
  if (state.curves.on && state.curves.fieldOfView.on) {
    if (std::optional<std::string> beyond = FieldOfViewBeyond(state.curves.fieldOfView, state.params.kind)) {
      JobOutcome refused = Ended(JobEnd::FieldOfViewBeyondKind);
      refused.message = std::move(*beyond);
      return refused;
    }
  }

  if (!CanCreate(state.outputDxfName.fileName())) return Ended(JobEnd::OutputNotCreated);
  // The last chance to stop before SaveParameterFile; from there on the job writes files.
  StopIfAsked(events);
  SaveParameterFile(state);
  JobOutcome ran = Ended(JobEnd::Ran);
  ran.summary = TransformDxf(state, events, outputSink);
  return ran;
}

}  // namespace

JobOutcome Refused(JobEnd end, NotAFile what) {
  JobOutcome outcome;
  outcome.end = end;
  outcome.notAFile = what;
  return outcome;
}

std::string_view OutcomeText(JobEnd end) {
  for (const OutcomeRow& row : kOutcomeTexts)
    if (row.end == end) return row.text;
  return {};
}

// Apart from `runFile`, the names are read from `state`, so the message must be made before
// another choice changes them. RunFileIsInput alone does not tell which of the run's files
// matched, hence the name carried in the outcome.
std::string_view OutcomeFile(const JobOutcome& outcome, const WorkingState& state) {
  switch (outcome.end) {
    case JobEnd::ParameterFileMissing:
    case JobEnd::ParameterFileNotAFile: return state.parameterName.fileName();
    case JobEnd::InputMissing:
    case JobEnd::InputNotAFile: return state.inputDxfName.fileName();
    case JobEnd::RunFileIsInput: return outcome.runFile;
    case JobEnd::OutputExists: return state.outputDxfName.fileName();
    default: return {};
  }
}

std::string OutcomeMessage(const JobOutcome& outcome, const WorkingState& state) {
  if (outcome.end == JobEnd::InputNotText) return RefusedInputMessage(state, outcome.inputFormat);
  if (!outcome.message.empty()) return outcome.message;
  std::string message(OutcomeText(outcome.end));
  message += OutcomeFile(outcome, state);
  message += NotAFileText(outcome.notAFile);
  if (outcome.end == JobEnd::OutputExists) message += ". Usare --force per sostituirlo.";
  if (outcome.end == JobEnd::RunFileIsInput) message += ". Annullo il comando.";
  return message;
}

JobOutcome RunDesktopJob(WorkingState& state, DesktopJobDialogs& dialogs, RunEvents& events,
                         dxf::EntityHandler* outputSink) {
  JobOutcome outcome;
  // Lives outside the lambda, so that what it recorded of the output can still be read after a
  // failure has ended the steps.
  JobEvents jobEvents(events, state);
  if (const std::optional<Failure> failure =
          CatchFailure([&] {
            // The steps fill the summary and the failure in place; an output that could not be
            // created thus leaves its reason in `outcome.failure`, though the end is
            // OutputNotCreated and not Stopped.
            outcome.end = DesktopSteps(state, dialogs, jobEvents, outputSink, outcome.summary, outcome.failure);
          })) {
    return StoppedWithOutput(*failure, state, jobEvents);
  }
  return outcome;
}

JobOutcome RunBatchJob(WorkingState& state, const JobRequest& request, RunEvents& events,
                       dxf::EntityHandler* outputSink) {
  JobOutcome outcome;
  JobEvents jobEvents(events, state);
  if (const std::optional<Failure> failure =
          CatchFailure([&] { outcome = BatchSteps(state, request, jobEvents, outputSink); })) {
    return StoppedWithOutput(*failure, state, jobEvents);
  }
  return outcome;
}

}  // namespace quilmora
