#include "cli/batch_command.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <signal.h>

#include <unistd.h>

#include "cli/progress_bar.h"
#include "params/parameter_values.h"
#include "params/working_state.h"
#include "picture/picture_builder.h"
#include "run/record_lines.h"
#include "run/run_summary.h"
#include "textio/file_system.h"
#include "textio/stop.h"

namespace quilmora::cli {
namespace {

namespace fs = std::filesystem;

void PrintError(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void PrintResult(std::string_view label, std::string_view value) {
  std::printf("%.*s%.*s\n", static_cast<int>(label.size()), label.data(), static_cast<int>(value.size()),
              value.data());
}

std::string Shown(const WorkingName& name) { return std::string(name.fileName()); }

// What a curve-mode run read and wrote, and what it left out.
void PrintCurveSummary(const DxfRunSummary& summary, bool flat) {
  PrintResult(kCurveToleranceLabel, ToleranceText(summary.tolerance));
  if (flat) PrintResult("", kFlatPictureText);
  PrintResult("Entità lette: ", std::to_string(summary.entities));
  PrintResult("Entità scritte: ", std::to_string(summary.entitiesWritten));
  PrintResult("Vertici scritti: ", std::to_string(summary.verticesWritten));
  for (const auto& [type, count] : summary.leftOut) {
    PrintResult("Entità tralasciate dietro l'occhio, " + type + ": ", std::to_string(count));
  }
  for (const auto& [type, count] : summary.malformed) {
    PrintResult(std::string(kMalformedLabel) + ", " + type + ": ", std::to_string(count));
  }
  for (const auto& [type, count] : summary.copied) {
    PrintResult("Entità copiate senza proiezione, " + type + ": ", std::to_string(count));
  }
  if (summary.undefinedBlocks > 0) {
    PrintResult("Inserimenti di blocchi non definiti, copiati: ", std::to_string(summary.undefinedBlocks));
  }
  if (summary.hatches > 0) {
    PrintResult("Tratteggi disegnati dal solo contorno, senza riempimento: ", std::to_string(summary.hatches));
  }
}

// What the run read and wrote.
void PrintSummary(const WorkingState& state, const DxfRunSummary& summary) {
  PrintResult(kInputModelLabel, Shown(state.inputDxfName));
  PrintResult(kOutputModelLabel, Shown(state.outputDxfName));
  PrintResult("File storico: ", Shown(state.historyName));
  PrintResult("File parametri: ", Shown(state.parameterName));
  if (state.pointListing) PrintResult("File punti: ", Shown(state.listingName));
  PrintResult("Tipo proiezione: ", ProjectionKindName(state.params.kind));
  // A saved aim comes back on the next run from the same parameter file.
  if (const std::string view = ViewSummaryText(state); !view.empty()) PrintResult("", view);
  if (const std::string_view note = NoEntitiesNote(summary); !note.empty()) PrintResult("", note);
  PrintResult("Punti elaborati: ", std::to_string(summary.pointCount));
  if (SomeNotTransformedShown(summary)) PrintResult("Punti non trasformati: ", std::to_string(summary.notTransformed));
  if (summary.curveMode) PrintCurveSummary(summary, state.curves.flat);
  if (const std::string warning = CutShortWarning(summary); !warning.empty()) PrintResult("", warning);
  PrintResult("", kEndText);
  if (SomeNotTransformedShown(summary)) PrintResult("", kSomeNotTransformedText);
}

// The signal that asked for the run's stop (SIGINT, SIGTERM), 0 while
// none has. The handler only sets it; the run looks at it now and then.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) { stopSignal.store(signal, std::memory_order_relaxed); }

// Ctrl-C and SIGTERM ask the run to stop while the command runs; a second
// one ends the program at once, as the signal's default does.
class StopSignals {
 public:
  StopSignals() {
    stopSignal.store(0, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM};
  struct sigaction previous_[std::size(kSignals)] {};
};

// The run on the terminal: the progress bar while it reads.
class BatchRunEvents final : public RunEvents {
 public:
  bool StopRequested() override { return stopSignal.load(std::memory_order_relaxed) != 0; }
  void OnWrittenInPlace(std::string_view fileName) override { inPlace_.emplace_back(fileName); }
  // The files written in place, told after the summary.
  const std::vector<std::string>& inPlace() const { return inPlace_; }

  void OnStarted(const WorkingState&) override {}
  void OnReading(const WorkingState& state) override {
    progress_.emplace(InputBytes(state));
  }
  void OnProgress(std::uint64_t bytesConsumed) override {
    if (progress_) progress_->OnProgress(bytesConsumed);
  }
  void OnFinished(const DxfRunSummary&) override {
    if (progress_) progress_->Finish();
  }

 private:
  std::optional<ProgressBar> progress_;
  std::vector<std::string> inPlace_;
};

// The exit status of a stop the user asked for: as a shell reports a
// program its signal ended, 128 and the signal's number (130 for Ctrl-C).
int StoppedByUserStatus() {
  const int signal = stopSignal.load(std::memory_order_relaxed);
  return kExitStoppedBase + (signal != 0 ? signal : SIGINT);
}

// The picture may be neither model, and must be writable where it goes: a
// file that can be replaced, or a new name, in a folder where the new
// picture can be made (it is made beside the name, then takes it).
int RefusePicture(const BatchRequest& request, const PictureRequest& picture) {
  std::error_code error;
  fs::path path(picture.file);
  for (const std::string& model : {request.input, request.output}) {
    if (fs::equivalent(path, fs::path(model), error) || fs::absolute(path, error) == fs::absolute(model, error)) {
      PrintError("Il file immagine non può essere uno dei modelli: " + picture.file);
      return kExitCannotCreate;
    }
  }
  if (fs::is_symlink(path, error)) {
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (!error) path = resolved;
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string reason;
  const auto refusedBy = [&reason](int number) {
    StopDetail detail;
    detail.systemMessage = std::strerror(number);
    reason = StopReason(number, detail);
  };
  if (const NotAFile what = WhatTheNameIs(path.string()); what == NotAFile::Folder) {
    refusedBy(EISDIR);
  } else if (what != NotAFile::None) {
    reason = kNotARegularFileText;
  } else if (fs::exists(path, error) && access(path.c_str(), W_OK) != 0) {
    refusedBy(errno);
  }
  if (reason.empty() && !fs::is_directory(folder, error)) {
    refusedBy(fs::exists(folder, error) ? ENOTDIR : ENOENT);
  } else if (reason.empty() && access(folder.c_str(), W_OK | X_OK) != 0) {
    refusedBy(errno);
  }
  if (!reason.empty()) {
    PrintError("Non posso scrivere il file immagine: " + picture.file + " (" + reason + ")");
    return kExitCannotCreate;
  }
  return 0;
}

int WritePicture(picture::DisplayList& list, const WorkingState& state, const PictureRequest& picture) {
  if (picture.frame) list.SetFrame(picture::FrameOfRun(state.params, state.curves));
  if (const picture::PictureWriteResult written =
          picture::WritePictureFile(list, picture.file, picture.format, picture.size,
                                    picture::DrawingThreads{static_cast<int>(state.threads)});
      !written) {
    PrintError("Non ho scritto il file immagine: " + picture.file + " (" +
               picture::DescribePictureFailure(written.failure) + ")");
    return kExitCannotCreate;
  }
  PrintResult("File immagine: ", picture.file);
  if (list.thinned()) {
    PrintResult("Immagine sfoltita: ", picture::ThinningText(list));
  }
  return 0;
}

}  // namespace

int RunBatchCommand(const BatchRequest& request, const std::optional<PictureRequest>& picture) {
  if (picture) {
    if (const int refused = RefusePicture(request, *picture)) return refused;
  }
  WorkingState state;
  BatchRunEvents events;
  picture::DisplayList list;
  picture::PictureBuilder builder(list);
  const StopSignals signals;
  const JobOutcome outcome = RunBatchJob(state, request, events, picture ? &builder : nullptr);
  switch (outcome.end) {
    case JobEnd::Ran: {
      PrintSummary(state, outcome.summary);
      // A model cut short was written as far as it goes, and said so: a
      // data error once everything is written.
      const int ran = outcome.summary.cut != DxfRunSummary::Cut::None ? kExitDataError : 0;
      for (const std::string& name : events.inPlace()) PrintResult(kWrittenInPlaceLabel, name);
      if (!picture) return ran;
      builder.Finish();
      if (const int failed = WritePicture(list, state, *picture)) return failed;
      return ran;
    }
    case JobEnd::Stopped:
      if (StoppedByUser(outcome)) {
        ProgressBar::BreakLine();
        std::fflush(stdout);
        PrintError(kStoppedByUserText);
        if (!outcome.failure.filesLeft.empty()) PrintError(outcome.failure.filesLeft);
        return StoppedByUserStatus();
      }
      PrintBatchStop(outcome.failure);
      return outcome.failure.failureNumber;
    case JobEnd::ParameterFileMissing:
    case JobEnd::ParameterFileNotAFile:
    case JobEnd::InputMissing:
    case JobEnd::InputNotAFile:
      PrintError(OutcomeMessage(outcome, state));
      return kExitNoInput;
    case JobEnd::InputNotText:
      PrintError(OutcomeMessage(outcome, state));
      return kExitDataError;
    case JobEnd::InvalidRadius:
    case JobEnd::FieldOfViewBeyondKind:
    case JobEnd::KindOutOfRange:
    case JobEnd::ParameterFileIncomplete:
    case JobEnd::TargetAtCentre:
      PrintError(OutcomeMessage(outcome, state));
      return kExitUsage;
    case JobEnd::OutputIsInput:
    case JobEnd::RunFileIsInput:
    case JobEnd::OutputExists:
    case JobEnd::OutputNotCreated:
      PrintError(OutcomeMessage(outcome, state));
      return kExitCannotCreate;
    case JobEnd::Cancelled:
      break;
  }
  return kExitUsage;
}

void PrintBatchStop(const Failure& failure) {
  // On a line of its own when a progress bar is drawn.
  ProgressBar::BreakLine();
  quilmora::PrintStop(failure);
}

}  // namespace quilmora::cli
