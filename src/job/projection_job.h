#pragma once

// One projection command around a run: the working names, the refusal of an
// output that is the input, the parameters in their order of precedence,
// the parameter file, and the run with its records. Each step is written
// once here; the two programs differ only in the order of the steps and in
// how they ask and tell, and each order is stated once below. A job returns
// how it ended (JobOutcome): a refusal, the run's summary, or the failure
// that stopped it; it never ends the process, and draws or prints nothing.

#include <optional>
#include <string>
#include <string_view>

#include "dxf/model_format.h"
#include "geometry/projection.h"
#include "params/parameter_file.h"
#include "params/working_state.h"
#include "run/run_events.h"
#include "textio/file_system.h"
#include "textio/stop.h"

namespace quilmora::dxf {
class EntityHandler;
}

namespace quilmora {

// ---- the steps ----

// The input's working name and the history's beside it.
void TakeInputName(WorkingState& state, std::string_view chosen);
// The output's working name and the parameter file's and listing's beside it.
void TakeOutputName(WorkingState& state, std::string_view chosen);
// The same name, or another path to the same file (by device and inode):
// projecting a model onto itself would empty it before it is read.
bool OutputIsInput(const WorkingState& state);
// The first of the other files the run writes (the history, the parameter
// file, the listing when it is on) that is the input under another name or
// through a link, compared as OutputIsInput does; empty when none is.
std::string_view RunFileThatIsInput(const WorkingState& state);
// What a name given as a file to read names when it is something else:
// WhatTheNameIs (textio/file_system.h).
// Once parameters were loaded from a chosen file they stay in effect;
// before that, each output starts from the parameters saved beside it.
// What the read found, when a file was read.
std::optional<ParameterFileRead> RestoreParametersOfOutput(WorkingState& state);
bool RadiusIsValid(const ProjectionParams& params);
// The run reads text DXF only: the input's format, probed before anything
// is written, and what the user is told of a model in another format.
dxf::ModelFormat InputFormat(const WorkingState& state);
std::string RefusedInputMessage(const WorkingState& state, dxf::ModelFormat format);

// ---- how a job ends ----

enum class JobEnd {
  Ran,
  Cancelled,             // the user cancelled a dialog (the desktop program)
  ParameterFileMissing,  // the chosen parameter file does not exist
  InputMissing,
  ParameterFileNotAFile,  // the chosen parameter file is a folder, a FIFO, a device: `notAFile`
  InputNotAFile,          // likewise the input
  InputNotText,  // a binary DXF or a drawing in the native format
  OutputIsInput,
  RunFileIsInput,  // another file of the run is the input (RunFileThatIsInput)
  OutputExists,  // and force was not given
  InvalidRadius,
  FieldOfViewBeyondKind,  // curve mode's field of view beyond the kind in effect (FieldOfViewBeyond)
  KindOutOfRange,           // the batch command's kind is not 1 to 12: `message` tells where it came from
  ParameterFileIncomplete,  // the batch command's parameter file lacks values the run needs: `message`
  TargetAtCentre,  // the point looked at is the centre: no direction
  OutputNotCreated,
  Stopped,  // an unrecoverable failure: `failure`
};

// What a stop tells of the output, after its own text (Failure::filesLeft):
// a file written under a temporary name is never half there.
inline constexpr const char* kOutputNotWritten = "Il file di uscita non è stato scritto.";
inline constexpr const char* kOutputLeftAsItWas =
    "Il file di uscita non è stato scritto: quello esistente resta com'era.";
inline constexpr const char* kOutputLeftIncomplete =
    "Il file di uscita, riscritto sul posto perché la sua cartella non accetta file nuovi, è rimasto incompleto.";
// What the shells tell of a file of the run written in place, before its name.
inline constexpr const char* kWrittenInPlaceLabel = "Riscritto sul posto (la cartella non accetta file nuovi): ";
// The stop the user asked for (kFailureStoppedByUser), as the shells tell it.
inline constexpr const char* kStoppedByUserText = "Interrotto dall'utente.";

struct JobOutcome {
  JobEnd end = JobEnd::Ran;
  DxfRunSummary summary;  // of the run, when it ran
  dxf::ModelFormat inputFormat = dxf::ModelFormat::Text;  // what InputNotText refused
  NotAFile notAFile = NotAFile::None;  // what the *NotAFile ends found
  std::string runFile;  // what RunFileIsInput found: the file of the run that is the input
  // What stopped the job, when it stopped, with what it left of the
  // output (Failure::filesLeft); why the output was not created.
  Failure failure;
  std::string message;  // the whole text of an end told with its values (KindOutOfRange, ParameterFileIncomplete, FieldOfViewBeyondKind)
};

// A job refused with `end`; for the *NotAFile ends, what the name is.
JobOutcome Refused(JobEnd end, NotAFile what = NotAFile::None);

// Whether a job ended by the user's stop rather than a failure.
inline bool StoppedByUser(const JobOutcome& outcome) {
  return outcome.end == JobEnd::Stopped && outcome.failure.failureNumber == kFailureStoppedByUser;
}

// What the programs tell of an end that is a refusal, from one table: the
// text, which for the ends that name a file is followed by its name
// (OutcomeFile); empty for Ran, Cancelled, InputNotText (RefusedInputMessage
// tells it), the ends told with their values (`message`) and Stopped
// (the stop texts tell it).
std::string_view OutcomeText(JobEnd end);
// The file an end names: the parameter file, the input, the output or the
// file of the run that is the input (`runFile`); empty for the others.
std::string_view OutcomeFile(const JobOutcome& outcome, const WorkingState& state);
// The whole message of a refusal, as the batch command prints it.
std::string OutcomeMessage(const JobOutcome& outcome, const WorkingState& state);

// ---- the desktop program's order ----

// How the desktop program asks and tells; each call shows what it says.
class DesktopJobDialogs {
 public:
  virtual ~DesktopJobDialogs() = default;
  // The file dialog for the input; false when the user cancels.
  virtual bool ChooseInput(std::string& chosen) = 0;
  virtual void InputMissing(const WorkingState& state) = 0;
  // The input names a folder, a FIFO or a device: the user is told
  // OutcomeMessage and chooses again.
  virtual void InputNotAFile(const std::string& message) = 0;
  // The input is a binary DXF or a drawing in the native format: the user
  // is told RefusedInputMessage and chooses again.
  virtual void InputNotText(const WorkingState& state, dxf::ModelFormat format) = 0;
  virtual void PromptOutput() = 0;
  // The file dialog for the output; false when the user cancels.
  virtual bool ChooseOutput(std::string& chosen) = 0;
  virtual void OutputIsInput() = 0;
  // Another file of the run is the input (OutcomeMessage of RunFileIsInput
  // tells which): the `history`, told when the input is chosen, which is
  // then chosen again; the parameter file or the listing, told when the
  // output is chosen, which is then chosen again.
  virtual void RunFileIsInput(bool history, const std::string& message) = 0;
  // Whether the output may be replaced: asked only when it `exists`; true
  // when it does not.
  virtual bool ConfirmOutput(bool exists) = 0;
  // The output was not created: `why` tells the failure of its creation
  // (the file and the system's reason), none when the user cancelled the
  // output dialog.
  virtual void OutputNotCreated(const std::optional<Failure>& why) = 0;
  // The kind dialog, then the centre and radius dialog: false when it was
  // cancelled. The parameter file is saved however it ended.
  virtual void PromptParameters() = 0;
  virtual void ChooseKind(WorkingState& state) = 0;
  virtual bool EditCentreAndRadius(WorkingState& state) = 0;
  virtual void ParametersDone() = 0;
};

// An existing output is left as it is when the user agrees: it is replaced
// only when the run has made the new one whole, and cancelling a later
// dialog leaves it (and a missing one missing); the parameter file is
// saved however the parameter dialogs end.
// `outputSink` as for TransformDxf. Ends Ran, Cancelled, OutputNotCreated
// (the dialogs have told it) or Stopped; the other refusals are told by the
// dialogs, which then ask again.
JobOutcome RunDesktopJob(WorkingState& state, DesktopJobDialogs& dialogs, RunEvents& events,
                   dxf::EntityHandler* outputSink = nullptr);

// ---- the batch command's order ----

// What the batch command asks for, its values already read and checked.
struct JobRequest {
  std::string input;
  std::string output;
  std::optional<ProjectionKind> kind;
  std::optional<Point3> centre;
  std::optional<Real> radius;
  std::optional<std::string> parameterFile;
  bool listing = false;
  bool force = false;  // replace an existing output
  bool curves = false;  // curve mode
  std::optional<Real> tolerance;  // curve mode's, > 0; otherwise the default
  bool flat = false;  // curve mode's picture with Z 0
  FaceOutput faces = kDefaultFaceOutput;  // how curve mode writes faces
  FieldOfView fieldOfView;  // curve mode's; off: the kind's whole view
  std::uint64_t maxEntities = kDefaultMaxEntities;  // curve mode's limit for the blocks; 0: none
  // The aim's angles in degrees, each over the one in effect; the pitch
  // from -90 to 90.
  std::optional<Real> yaw, pitch, roll;
  std::optional<Point3> lookAt;  // the point looked at: the yaw and pitch from it (never with them)
  HiddenLines hidden = HiddenLines::Shown;  // what curve mode does with hidden lines
  bool guides = false;      // curve mode's perspective guides
  Real guideStep = 10;      // their graticule's step in degrees, > 0
  unsigned threads = 0;     // curve mode's threads; 0: one on every core
};

// Everything is checked before any file is touched: the parameter file, the
// input, the output, the parameters; then the parameter file is saved and
// the run made, its files replaced only when complete. A failure or the
// user's stop on the way ends it Stopped, every file the run would have
// replaced staying as it was.
JobOutcome RunBatchJob(WorkingState& state, const JobRequest& request, RunEvents& events,
                       dxf::EntityHandler* outputSink = nullptr);

}  // namespace quilmora
